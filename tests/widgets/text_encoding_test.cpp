// Conversions between the user encodings and wide texts, and the verify masks.
#include "widgets/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace kalvot;

namespace {

// Runs the user text conversions, the bounded wide-text helpers and the character masks against
// tables of inputs and expected results. Texts that survive both ways are decoded and encoded in
// turn, while texts that lose something are only encoded, and there the bytes are the expected
// output rather than an input. The encoding is a plain int, which lets a row pass a code that
// names no encoding. The tables rely on wide units of 32 bits, since several rows keep a value
// above 0xFFFF in a single unit.
struct Conversion {
    int encoding;
    std::string bytes;
    std::wstring wide;
};

// Texts that go to wide and back unchanged.
const Conversion roundTrips[] = {
    {EncodingAnsi, "caf\xE9", L"caf\u00E9"},
    {EncodingAnsi, "\xFF\x80", L"\u00FF\u0080"},
    {EncodingRuss, "\xC0\xFF", L"\u0410\u044F"},
    {EncodingRuss, "\x88\xB9", L"\u20AC\u2116"},
    {EncodingRuss, "\x98", L"\u0098"}, // undefined in the code page: kept as its own value
    {EncodingRuss, "abc", L"abc"},
    {EncodingGree, "\xC1\xF9", L"\u0391\u03C9"},
    {EncodingGree, "\xA4\xA5\xAA", L"\u20AC\u20AF\u037A"},
    {EncodingGree, "\x85\x9F", L"\u0085\u009F"}, // below 0xA0 as they are
    {EncodingUtf8, "\xC3\xA9", L"\u00E9"},
    {EncodingUtf8, "\xE2\x82\xAC!", L"\u20AC!"},
    {EncodingUtf8, "\xF0\x9F\x98\x80", L"\U0001F600"}, // held whole in one wide unit
    {7, "\xC3\xA9", L"\u00E9"},                        // an unknown code reads as UTF-8
    {EncodingUtf8, "", L""},
};

TEST(TextEncoding, RoundTrips) {
    for (const auto& c : roundTrips) {
        std::wstring wide;
        EXPECT_EQ(decodeUserText(c.encoding, c.bytes, wide), ConversionError::None) << c.bytes;
        EXPECT_EQ(wide, c.wide) << c.encoding << " " << c.bytes;
        std::string bytes;
        // Encoding starts from the table's wide text and not from the decoded one, so a fault in
        // one direction does not show up as a failure of the other.
        EXPECT_EQ(encodeUserText(c.encoding, c.wide, bytes), ConversionError::None);
        EXPECT_EQ(bytes, c.bytes) << c.encoding;
    }
}

// Each undefined byte becomes one blank, so three bytes still give three units. The byte itself is
// lost, which is why these are not among the round trips.
TEST(TextEncoding, UndefinedGreekBytesReadAsBlanks) {
    std::wstring wide;
    decodeUserText(EncodingGree, "\xAE\xD2\xFF", wide);
    EXPECT_EQ(wide, L"   ");
}

// A character the code page lacks is replaced by a blank and the call still returns None, so a
// caller cannot learn of the loss from the result. ANSI replaces nothing and cuts each unit to its
// low byte: 0x0410 gives 0x10 and 0x0100 gives 0x00. That zero byte is why the expected string is
// built with an explicit length.
TEST(TextEncoding, CharactersOutsideTheCodePage) {
    const Conversion cases[] = {
        {EncodingRuss, "a ", L"a\u0391"},   // Greek alpha is not in Windows-1251
        {EncodingRuss, " ", L"\u0085"},     // nor is a C1 control other than U+0098
        {EncodingGree, " ", L"\u0410"},     // Cyrillic A is not in ISO 8859-7
        {EncodingGree, " ", L"\U0001F600"}, // beyond 16 bits
        {EncodingAnsi, std::string("\x10\x00", 2), L"\u0410\u0100"}, // ANSI: the low byte
        // Units whose low 16 bits name a character of the page but that are no characters
        // (found by fuzzing).
        {EncodingGree, " ", std::wstring(1, static_cast<wchar_t>(0xF50003C5))},
        {EncodingRuss, " ", std::wstring(1, static_cast<wchar_t>(0x80000410))},
    };
    for (const auto& c : cases) {
        std::string bytes;
        EXPECT_EQ(encodeUserText(c.encoding, c.wide, bytes), ConversionError::None);
        EXPECT_EQ(bytes, c.bytes) << c.encoding;
    }
}

TEST(TextEncoding, MalformedUtf8) {
    // In order: a continuation byte with no lead, one after a complete character, a lead byte for
    // a five-byte form, sequences cut short after one and two bytes, and lead bytes followed by
    // something that is no continuation.
    const char* cases[] = {"\x80",     "a\xBF", "\xF8\x80\x80\x80\x80", "\xC3",
                           "\xE2\x82", "\xC3(", "\xE2\x28\xA1"};
    for (const char* bytes : cases) {
        std::wstring wide;
        EXPECT_EQ(decodeUserText(EncodingUtf8, bytes, wide), ConversionError::BadUtf8Syntax)
            << bytes;
    }
}

TEST(TextEncoding, Utf8Lengths) {
    // Values on both sides of each length limit. Four bytes carry 21 bits, so 0x1FFFFF is still
    // accepted although Unicode ends at 0x10FFFF.
    const std::pair<wchar_t, size_t> cases[] = {{L'\x7F', 1},
                                                {L'\x80', 2},
                                                {L'\x7FF', 2},
                                                {L'\x800', 3},
                                                {L'\xFFFF', 3},
                                                {static_cast<wchar_t>(0x10000), 4},
                                                {static_cast<wchar_t>(0x1FFFFF), 4}};
    for (auto [unit, length] : cases) {
        std::string bytes;
        EXPECT_EQ(encodeUserText(EncodingUtf8, std::wstring(1, unit), bytes),
                  ConversionError::None);
        EXPECT_EQ(bytes.size(), length) << static_cast<long>(unit);
        std::wstring back;
        decodeUserText(EncodingUtf8, bytes, back);
        EXPECT_EQ(back, std::wstring(1, unit));
    }
    std::string bytes;
    // 0x200000 needs a 22nd bit, the first value that four bytes cannot hold.
    EXPECT_EQ(encodeUserText(EncodingUtf8, std::wstring(1, static_cast<wchar_t>(0x200000)), bytes),
              ConversionError::TooBigForUtf8);
}

TEST(WideText, BoundedCopyAppendAndUpperCase) {
    // The limit passed to both helpers leaves out the terminator: a copy with limit 4 writes five
    // units. The largest limit used here, 6, needs seven of the eight.
    wchar_t buffer[8];
    EXPECT_EQ(copyWide(buffer, L"abcdef", 0), 0);
    EXPECT_STREQ(buffer, L"");
    EXPECT_EQ(copyWide(buffer, L"abcdef", 4), 4);
    EXPECT_STREQ(buffer, L"abcd");
    EXPECT_EQ(appendWide(buffer, L"xyz", 4), 4); // already max units long: nothing added
    EXPECT_STREQ(buffer, L"abcd");
    // The limit bounds the whole text and not the part added: four units are there already, so
    // only two of the three fit. The result is the new length.
    EXPECT_EQ(appendWide(buffer, L"xyz", 6), 6);
    EXPECT_STREQ(buffer, L"abcdxy");
    // Only the letters a to z change; the accented letter stays as it is.
    wchar_t mixed[] = L"aZ\u00E9-q";
    upperCaseWide(mixed);
    EXPECT_STREQ(mixed, L"AZ\u00E9-Q");
}

// The result is 0 when the mask admits every character of the text, else 1.
struct MaskCase {
    int kind;
    const wchar_t* text;
    int result;
};

const MaskCase maskCases[] = {
    {MaskNone, L"anything goes ~!", 0},
    {99, L"kinds above 13 allow all", 0},
    {MaskInte, L"", 0},
    {MaskInte, L"-12+3", 0}, // characters only, not their order
    {MaskInte, L"1.5", 1},
    {MaskFloa, L"+1.5", 0},
    {MaskFloa, L"1e5", 1},
    {MaskDloa, L"1.5D-3d", 0},
    {MaskDloa, L"1.5E3", 1},
    {MaskEflo, L"1.5E-3e", 0},
    {MaskEflo, L"1.5D3", 1},
    {MaskDigi, L"0123456789", 0},
    {MaskDigi, L"-1", 1},
    {MaskAlph, L"Abc xyZ", 0},
    {MaskAlph, L"abc1", 1},
    {MaskAlph, L"\u00E9", 1},
    {MaskNalp, L"R2 D2", 0},
    {MaskNalp, L"R2-D2", 1},
    {MaskEmai, L"a.b-c@d9.org", 0},
    {MaskEmai, L"a b@c", 1},
    {MaskTime, L"12:30", 0},
    {MaskTime, L"12.30", 1},
    {MaskDate, L"31.12/2024", 0},
    {MaskDate, L"31-12", 1},
    {MaskPhon, L"0 12-34/5", 0},
    {MaskPhon, L"+39", 1},
    {MaskHexa, L"0x1F", 0},
    {MaskHexa, L"0XfaCE", 0},
    {MaskHexa, L"1G", 1},
    {MaskOct, L"0o17O", 0},
    {MaskOct, L"8", 1},
};

TEST(VerifyMask, Table) {
    for (const auto& c : maskCases)
        EXPECT_EQ(verifyMask(c.kind, c.text), c.result) << c.kind << " " << c.text;
}

} // namespace
