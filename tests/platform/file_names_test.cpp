#include "platform/file_names.h"

#include "common/latin1_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

using namespace win;

namespace {

// A name as the file system holds it, the wide name that windows show and the Latin-1 text
// that the calculator's texts hold.
struct Name {
    const char* what;
    std::string system;
    std::wstring wide;
    std::string latin1;
};
void PrintTo(const Name& n, std::ostream* os) {
    *os << n.what;
}

class FileNames : public ::testing::TestWithParam<Name> {};

TEST_P(FileNames, CrossBothWays) {
    const Name& n = GetParam();
    EXPECT_EQ(filenames::fromSystem(n.system), n.wide);
    EXPECT_EQ(filenames::toSystem(n.wide), n.system);
    EXPECT_EQ(filenames::toLatin1(n.wide), n.latin1);
    EXPECT_EQ(filenames::fromLatin1(n.latin1), n.wide);
    EXPECT_EQ(filenames::latin1FromSystem(n.system), n.latin1);
    EXPECT_EQ(filenames::systemFromLatin1(n.latin1), n.system);
}

const Name names[] = {
    {"Ascii", "/tmp/in.csv", L"/tmp/in.csv", "/tmp/in.csv"},
    {"Accented", "dati_età.csv", L"dati_età.csv", latin1("dati_età.csv")},
    {"Cyrillic", "да.csv", L"да.csv", latin1("¤0434¤0430.csv")},
    {"Chinese", "数据.csv", L"数据.csv", latin1("¤6570¤636E.csv")},
    {"BeyondTheBasicPlane", "😀.csv", L"😀.csv", latin1("¤D83D¤DE00.csv")},
    // The escape sign of a name is escaped itself, so that no text reads two ways.
    {"EscapeSign", "10¤0041.csv", L"10¤0041.csv", latin1("10¤00A40041.csv")},
    // Characters that no text shows, but that Latin-1 holds.
    {"C1Control", "a\u0085", L"a\u0085", "a\x85"},
    // Blanks that end a name would be dropped with the padding of a text.
    {"TrailingBlanks", "notes  ", L"notes  ", latin1("notes¤0020¤0020")},
    {"InnerBlank", "my data.csv", L"my data.csv", "my data.csv"},
    // Bytes of another code page: each one a unit of its own and back.
    {"Latin1OnDisk", "caf\xE9.csv", L"caf\xDCE9.csv", latin1("caf¤DCE9.csv")},
    {"Overlong", "\xC0\xAF", L"\xDCC0\xDCAF", latin1("¤DCC0¤DCAF")},
    {"EncodedSurrogate", "\xED\xA0\x80", L"\xDCED\xDCA0\xDC80", latin1("¤DCED¤DCA0¤DC80")},
    {"BeyondUnicode", "\xF4\x90\x80\x80", L"\xDCF4\xDC90\xDC80\xDC80",
     latin1("¤DCF4¤DC90¤DC80¤DC80")},
    {"CutCharacter", "ab\xE2\x82", L"ab\xDCE2\xDC82", latin1("ab¤DCE2¤DC82")},
};

INSTANTIATE_TEST_SUITE_P(Platform, FileNames, ::testing::ValuesIn(names),
                         [](const auto& info) { return std::string(info.param.what); });

// A text that a program writes itself: a sign without four digits after it is the sign, and
// the digits may be small letters.
TEST(FileNameTexts, WrittenByAProgram) {
    const struct {
        std::string latin1;
        std::string system;
    } cases[] = {
        {latin1("prezzi¤.csv"), "prezzi¤.csv"},
        {latin1("¤12"), "¤12"},
        {latin1("¤12G4"), "¤12G4"},
        {latin1("¤044f"), "я"},
        // A unit of a pair without its other half is no character.
        {latin1("¤D83D.csv"), "\uFFFD.csv"},
    };
    for (const auto& c : cases) EXPECT_EQ(filenames::systemFromLatin1(c.latin1), c.system);
}

// Every name of up to three bytes taken from the bytes that start, continue or break UTF-8
// characters comes back as it was, through a Latin-1 text without trailing blanks.
TEST(FileNameTexts, EveryShortNameComesBack) {
    const std::string bytes = {'A',    ' ',    '\x80', '\x8F', '\x90', '\xA0',
                               '\xA4', '\xBF', '\xC2', '\xDF', '\xE0', '\xED',
                               '\xEF', '\xF0', '\xF4', '\xF5', '\xFF'};
    auto check = [](const std::string& name) {
        const std::string text = filenames::latin1FromSystem(name);
        EXPECT_EQ(filenames::systemFromLatin1(text), name) << testing::PrintToString(name);
        EXPECT_TRUE(text.empty() || text.back() != ' ') << testing::PrintToString(name);
    };
    for (char a : bytes) {
        check({a});
        for (char b : bytes) {
            check({a, b});
            for (char c : bytes) check({a, b, c});
        }
    }
}

} // namespace
