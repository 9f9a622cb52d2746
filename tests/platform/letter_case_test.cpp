// Case-blind comparisons of the platform's texts: one folding, Unicode's simple case folding,
// whatever locale the program has set.
#include "test_window.h"

#include "common/turkish_locale.h"
#include "platform/dialog_internal.h"
#include "platform/letter_case.h"

#include <fstream>
#include <map>
#include <sstream>

using namespace win;
using detail::foldCase;

namespace {

// The table of Unicode's case folding that Debian's unicode-data installs.
constexpr const char* caseFoldingFile = "/usr/share/unicode/CaseFolding.txt";

// Whether a character lies in the blocks that are folded: Basic Latin to Latin Extended-A,
// Greek and Coptic to the Cyrillic Supplement.
bool folded(char32_t c) {
    return c < 0x0180 || (c >= 0x0370 && c < 0x0530);
}

} // namespace

TEST(LetterCase, FoldsLettersAsUnicodesSimpleCaseFolding) {
    const struct Case {
        wchar_t letter, folded;
    } cases[] = {
        {L'I', L'i'},           {L'i', L'i'},           {L'Z', L'z'},
        {L'@', L'@'},           {L'[', L'['},           {L'\u00C4', L'\u00E4'}, // Ä
        {L'\u00DE', L'\u00FE'}, {L'\u00D7', L'\u00D7'}, {L'\u00DF', L'\u00DF'}, // Þ, ×, ß
        {L'\u00B5', L'\u03BC'}, {L'\u0178', L'\u00FF'}, {L'\u0130', L'\u0130'}, // µ, Ÿ, İ
        {L'\u0131', L'\u0131'}, {L'\u011E', L'\u011F'}, {L'\u015E', L'\u015F'}, // ı, Ğ, Ş
        {L'\u017F', L's'},      {L'\u0386', L'\u03AC'}, {L'\u03A3', L'\u03C3'}, // ſ, Ά, Σ
        {L'\u03C2', L'\u03C3'}, {L'\u03A2', L'\u03A2'}, {L'\u0401', L'\u0451'}, // ς, -, Ё
        {L'\u0416', L'\u0436'}, {L'\u0436', L'\u0436'}, {L'\u04C0', L'\u04CF'}, // Ж, ж, Ӏ
        {L'\u0524', L'\u0525'}, {L'\u0531', L'\u0531'}, {L'\u1E9E', L'\u1E9E'}, // Ԥ, Ա, ẞ
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<int>(foldCase(c.letter)), static_cast<int>(c.folded))
            << std::hex << static_cast<int>(c.letter);
    EXPECT_EQ(foldCase(std::wstring_view(L"\u0130stanbul \u00C7ALI\u015EMA")),
              L"\u0130stanbul \u00E7ali\u015Fma"); // İstanbul ÇALIŞMA
}

// Every character of the plane: folded as Unicode's table says (its common and simple
// mappings) in the blocks that are folded, itself elsewhere.
// The mnemonic is the character after the first single '&'; "&&" shows one '&' and marks
// nothing, so a name shown as written ("R&&D" for R&D) answers no key.
TEST(LetterCase, MnemonicIsTheCharacterAfterASingleAmpersand) {
    const struct Case {
        const wchar_t* text;
        wchar_t key;
        bool matches;
    } cases[] = {
        {L"&Exit", L'e', true},         {L"E&xit", L'X', true}, {L"&Exit", L'x', false},
        {L"R&&D", L'&', false},         {L"R&&D", L'd', false}, {L"a&&&b", L'b', true},
        {L"Tom && &Jerry", L'j', true}, {L"&&", L'&', false},   {L"end&", L'&', false},
        {L"none", L'n', false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detail::hasMnemonic(c.text, c.key), c.matches)
            << testing::PrintToString(std::wstring(c.text)) << " " << int{c.key};
}

TEST(LetterCase, AgreesWithUnicodesCaseFoldingTable) {
    std::ifstream in(caseFoldingFile);
    if (!in) GTEST_SKIP() << caseFoldingFile << " is missing (Debian's unicode-data has it)";
    std::map<char32_t, char32_t> simple;
    for (std::string line; std::getline(in, line);) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string code, status, mapping;
        std::getline(fields, code, ';');
        std::getline(fields, status, ';');
        std::getline(fields, mapping, ';');
        if (status == " C" || status == " S")
            simple[static_cast<char32_t>(std::stoul(code, nullptr, 16))] =
                static_cast<char32_t>(std::stoul(mapping, nullptr, 16));
    }
    ASSERT_GT(simple.size(), 1000u);
    int wrong = 0;
    for (char32_t c = 0; c < 0x10000; ++c) {
        const auto found = simple.find(c);
        const char32_t expected = folded(c) && found != simple.end() ? found->second : c;
        const auto got = static_cast<char32_t>(foldCase(static_cast<wchar_t>(c)));
        if (got != expected && ++wrong <= 10)
            ADD_FAILURE() << std::hex << "U+" << static_cast<unsigned>(c) << " folds to U+"
                          << static_cast<unsigned>(got) << ", not U+"
                          << static_cast<unsigned>(expected);
    }
    EXPECT_EQ(wrong, 0);
}

namespace {

class NamesInTurkish : public PlatformTest,
                       public ::testing::WithParamInterface<TurkishLocaleName> {
protected:
    static void key(int virtualKey, wchar_t character = 0) {
        keyInput(virtualKey, true, character);
        keyInput(virtualKey, false);
    }
    static void altKey(int virtualKey, wchar_t character) {
        keyInput(VK_MENU, true);
        key(virtualKey, character);
        keyInput(VK_MENU, false);
    }
    // The commands a window's menu sent it after the keys.
    std::vector<WPARAM> menuCommands(HWND hwnd, const std::function<void()>& keys) {
        received().clear();
        script::run(keys);
        script::run([] { PostQuitMessage(0); });
        runLoop();
        std::vector<WPARAM> ids;
        for (const Received& r : commandsTo(hwnd))
            if (r.lParam == 0) ids.push_back(r.wParam);
        return ids;
    }
};

} // namespace

// Mnemonics, class names, list items, library names and file patterns are matched regardless
// of case as in the C locale, where the C library's case mapping pairs "i" with the dotted
// capital I and "I" with the dotless small i.
TEST_P(NamesInTurkish, MatchAsInTheCLocale) {
    const TurkishLocale locale(GetParam());
    if (!locale.active()) GTEST_SKIP() << locale.why();
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenuW(file, MF_STRING, 901, L"&OK");
    AppendMenuW(file, MF_STRING, 902, L"&index");
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
    AppendMenuW(bar, MF_STRING, 998, L"&Info...");
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, bar);
    SetFocus(main);

    const struct Case {
        const char* what;
        std::function<void()> check;
    } cases[] = {
        {"Alt+I chooses the bar's entry &Info...",
         [&] {
             EXPECT_EQ(menuCommands(main, [] { altKey('I', L'i'); }), (std::vector<WPARAM>{998}));
         }},
        {"a capital I chooses the entry &index of an open menu",
         [&] {
             EXPECT_EQ(menuCommands(main, [] { altKey('F', L'f'), key('I', L'I'); }),
                       (std::vector<WPARAM>{902}));
         }},
        {"Alt+I presses a dialog's button &Ignore",
         [&] {
             HWND dialog = topLevel(L"Dialog", WS_POPUP | WS_VISIBLE);
             HWND button = child(dialog, L"button", L"&Ignore", WS_TABSTOP | BS_PUSHBUTTON, 5);
             received().clear();
             MSG alt{};
             alt.hwnd = button;
             alt.message = WM_SYSCHAR;
             alt.wParam = L'i';
             EXPECT_TRUE(detail::dialogKey(dialog, alt));
             const std::vector<Received> commands = commandsTo(dialog);
             ASSERT_EQ(commands.size(), 1u);
             EXPECT_EQ(LOWORD(commands[0].wParam), 5);
             DestroyWindow(dialog);
         }},
        {"class names in capitals",
         [&] {
             HWND own = CreateWindowExW(0, L"RECORDING", L"Own", WS_OVERLAPPED, 0, 0, 50, 50,
                                        nullptr, nullptr, nullptr, nullptr);
             EXPECT_NE(own, nullptr);
             HWND list = child(main, L"LISTBOX", L"", 0, 8);
             EXPECT_NE(list, nullptr);
             DestroyWindow(own);
             DestroyWindow(list);
         }},
        {"a list's item found in capitals",
         [&] {
             HWND list = child(main, L"listbox", L"", 0, 9);
             SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Print"));
             SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Print file"));
             EXPECT_EQ(SendMessageW(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                    reinterpret_cast<LPARAM>(L"PRINT FILE")),
                       1);
             DestroyWindow(list);
         }},
        {"a library named in small letters",
         [] {
             HMODULE advapi = LoadLibraryW(L"advapi32.dll");
             EXPECT_NE(advapi, nullptr);
             EXPECT_NE(GetProcAddress(advapi, "RegOpenKeyExA"), nullptr);
             FreeLibrary(advapi);
         }},
        {"file names and patterns of either case",
         [] {
             EXPECT_TRUE(detail::matchesFilter(L"SETTINGS.INI", L"*.ini"));
             EXPECT_TRUE(detail::matchesFilter(L"notes.ini", L"*.txt;*.INI"));
             EXPECT_FALSE(detail::matchesFilter(L"notes.inf", L"*.INI"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.check();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, NamesInTurkish, ::testing::ValuesIn(turkishLocales),
                         [](const auto& info) {
                             return std::string(info.param.charmap) == "UTF-8" ? "Utf8"
                                                                               : "Iso8859_9";
                         });
