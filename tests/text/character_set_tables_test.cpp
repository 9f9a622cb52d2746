// Character sets: the Latin-1 glyph numbers as the text drawing defines them, the Greek and
// Cyrillic key letters, the composed-accent codes of every set agreeing with the glyph numbers,
// and the 8-bit tables checked against the C library's own code pages (iconv).

#include "text/character_set_tables.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <array>
#include <map>
#include <string>
#include <string_view>

namespace {

// The characters of the upper codes 160..255 of an 8-bit character set as iconv decodes them;
// 0 where the set has none.
std::array<char32_t, 96> upperHalfOf(const char* charset) {
    std::array<char32_t, 96> characters{};
    iconv_t convert = iconv_open("UTF-32LE", charset);
    EXPECT_NE(convert, reinterpret_cast<iconv_t>(-1)) << charset;
    if (convert == reinterpret_cast<iconv_t>(-1)) return characters;
    for (int code = 160; code <= 255; ++code) {
        char in = static_cast<char>(code);
        unsigned char out[8] = {};
        char* inAt = &in;
        char* outAt = reinterpret_cast<char*>(out);
        std::size_t inLeft = 1, outLeft = sizeof out;
        iconv(convert, nullptr, nullptr, nullptr, nullptr);
        if (iconv(convert, &inAt, &inLeft, &outAt, &outLeft) == 0 && outLeft == 4) {
            characters[static_cast<std::size_t>(code - 160)] =
                out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<char32_t>(out[3]) << 24);
        }
    }
    iconv_close(convert);
    return characters;
}

// The code of a character in an 8-bit set, 0 when the set has none.
int codeIn(const std::array<char32_t, 96>& upperHalf, char32_t c) {
    for (std::size_t k = 0; k < upperHalf.size(); ++k) {
        if (upperHalf[k] == c) return static_cast<int>(160 + k);
    }
    return 0;
}

int glyphOf(int set, int code, int& alphabet) {
    return kalvot::glyphOfCode(set, code, alphabet);
}

// Latin-1 codes 161..255 with their glyph numbers, as the text drawing defines them.
const std::map<int, int> latin1Glyphs = {
    {0xA1, 185}, {0xA4, 263}, {0xA9, 264}, {0xBF, 186}, {0xC0, 158}, {0xC1, 148}, {0xC2, 168},
    {0xC3, 178}, {0xC4, 127}, {0xC5, 134}, {0xC6, 136}, {0xC7, 142}, {0xC8, 159}, {0xC9, 149},
    {0xCA, 169}, {0xCB, 144}, {0xCC, 160}, {0xCD, 150}, {0xCE, 170}, {0xCF, 145}, {0xD0, 187},
    {0xD1, 140}, {0xD2, 161}, {0xD3, 151}, {0xD4, 171}, {0xD5, 180}, {0xD6, 128}, {0xD7, 32},
    {0xD8, 135}, {0xD9, 162}, {0xDA, 152}, {0xDB, 172}, {0xDC, 129}, {0xDD, 182}, {0xDE, 189},
    {0xDF, 133}, {0xE0, 163}, {0xE1, 153}, {0xE2, 173}, {0xE3, 179}, {0xE4, 130}, {0xE5, 137},
    {0xE6, 139}, {0xE7, 143}, {0xE8, 164}, {0xE9, 154}, {0xEA, 174}, {0xEB, 146}, {0xEC, 165},
    {0xED, 155}, {0xEE, 175}, {0xEF, 147}, {0xF0, 188}, {0xF1, 141}, {0xF2, 166}, {0xF3, 156},
    {0xF4, 176}, {0xF5, 181}, {0xF6, 131}, {0xF7, 32},  {0xF8, 138}, {0xF9, 167}, {0xFA, 157},
    {0xFB, 177}, {0xFC, 132}, {0xFD, 183}, {0xFE, 190}, {0xFF, 184},
};

// Glyphs 191..262: the further letters of ISO 8859-2 and 8859-3 (Ş = 196, ş = 206 and
// Ğ İ ğ ı = 241..244 are fixed by the composed-accent codes).
constexpr std::u32string_view extraLetters =
    U"ĄŁĽŚŠŞŤŹŽŻąłľśšşťźžżŔĂĹĆČĘĚĎŃŇŐŘŮŰŢŕăĺćčęěďńňőřůűţĞİğıĦĤĴħĥĵĊĈĠĜŬŜċĉġĝŭŝ";

// The glyph number a Latin character should have: 32 when it has none.
int expectedLatinGlyph(char32_t c) {
    if (c >= 0xA0 && c <= 0xFF) {
        auto known = latin1Glyphs.find(static_cast<int>(c));
        return known == latin1Glyphs.end() ? 32 : known->second;
    }
    if (c == U'Đ') return 187;
    if (c == U'đ') return 188;
    auto at = extraLetters.find(c);
    return at == std::u32string_view::npos ? 32 : 191 + static_cast<int>(at);
}

TEST(CharacterSets, Latin1CodesDrawTheirGlyphs) {
    for (int set : {1, 6}) {
        for (int code = 127; code <= 255; ++code) {
            auto known = latin1Glyphs.find(code);
            int alphabet = 1;
            EXPECT_EQ(glyphOf(set, code, alphabet),
                      known == latin1Glyphs.end() ? 32 : known->second)
                << "set " << set << " code " << code;
            EXPECT_EQ(alphabet, 1);
        }
    }
}

// The composed letters of the accent groups, by own code, with their codes in Latin-1 and in
// sets 2 and 3 (0 where the set has the blank): each set's code draws the own code's glyph.
TEST(CharacterSets, ComposedAccentCodesAgreeInEverySet) {
    struct Composed {
        int own, latin1, set2, set3;
    };
    const Composed composed[] = {
        // Ä Ö Ü ä ö ü ß
        {127, 0xC4, 0xC4, 0xC4},
        {128, 0xD6, 0xD6, 0xD6},
        {129, 0xDC, 0xDC, 0xDC},
        {130, 0xE4, 0xE4, 0xE4},
        {131, 0xF6, 0xF6, 0xF6},
        {132, 0xFC, 0xFC, 0xFC},
        {133, 0xDF, 0xDF, 0xDF},
        // Å Ø Æ å ø æ
        {134, 0xC5, 0, 0},
        {135, 0xD8, 0, 0},
        {136, 0xC6, 0, 0},
        {137, 0xE5, 0, 0},
        {138, 0xF8, 0, 0},
        {139, 0xE6, 0, 0},
        // Ñ ñ ¡ ¿
        {140, 0xD1, 0, 0xD1},
        {141, 0xF1, 0, 0xF1},
        {185, 0xA1, 0, 0},
        {186, 0xBF, 0, 0},
        // Ç ç Ë Ï ë ï
        {142, 0xC7, 0xC7, 0xC7},
        {143, 0xE7, 0xE7, 0xE7},
        {144, 0xCB, 0, 0xCB},
        {145, 0xCF, 0, 0xCF},
        {146, 0xEB, 0xEB, 0xEB},
        {147, 0xEF, 0, 0xEF},
        // acute Á É Í Ó Ú á é í ó ú
        {148, 0xC1, 0xC1, 0xC1},
        {149, 0xC9, 0xC9, 0xC9},
        {150, 0xCD, 0xCD, 0xCD},
        {151, 0xD3, 0xD3, 0xD3},
        {152, 0xDA, 0xDA, 0xDA},
        {153, 0xE1, 0xE1, 0xE1},
        {154, 0xE9, 0xE9, 0xE9},
        {155, 0xED, 0xED, 0xED},
        {156, 0xF3, 0xF3, 0xF3},
        {157, 0xFA, 0xFA, 0xFA},
        // grave À È Ì Ò Ù à è ì ò ù
        {158, 0xC0, 0, 0xC0},
        {159, 0xC8, 0, 0xC8},
        {160, 0xCC, 0, 0xCC},
        {161, 0xD2, 0, 0xD2},
        {162, 0xD9, 0, 0xD9},
        {163, 0xE0, 0, 0xE0},
        {164, 0xE8, 0, 0xE8},
        {165, 0xEC, 0, 0xEC},
        {166, 0xF2, 0, 0xF2},
        {167, 0xF9, 0, 0xF9},
        // circumflex Â Ê Î Ô Û â ê î ô û
        {168, 0xC2, 0xC2, 0xC2},
        {169, 0xCA, 0, 0xCA},
        {170, 0xCE, 0xCE, 0xCE},
        {171, 0xD4, 0xD4, 0xD4},
        {172, 0xDB, 0, 0xDB},
        {173, 0xE2, 0xE2, 0xE2},
        {174, 0xEA, 0, 0xEA},
        {175, 0xEE, 0xEE, 0xEE},
        {176, 0xF4, 0xF4, 0xF4},
        {177, 0xFB, 0, 0xFB},
        // Turkish marks: G g I i S s (Ç ç Ö ö Ü ü above)
        {241, 0, 0, 171},
        {243, 0, 0, 187},
        {242, 0, 0, 169},
        {244, 0, 0, 185},
        {196, 0, 0xAA, 170},
        {206, 0, 0xBA, 186},
    };
    for (const Composed& c : composed) {
        int set = 1;
        for (int code : {c.latin1, c.set2, c.set3}) {
            if (code != 0) {
                int alphabet = 1;
                EXPECT_EQ(glyphOf(set, code, alphabet), c.own) << "set " << set << " code " << code;
            }
            set += 1;
        }
    }
}

// Sets 2 and 3 give every character of ISO 8859-2 and 8859-3 its glyph (set 2 only glyphs up
// to 240, the range of its byte table).
TEST(CharacterSets, LatinSetsFollowTheirCodePages) {
    struct Case {
        int set;
        const char* charset;
        int largestGlyph;
    };
    for (const Case& c : {Case{2, "ISO-8859-2", 240}, Case{3, "ISO-8859-3", 264}}) {
        std::array<char32_t, 96> upper = upperHalfOf(c.charset);
        for (int code = 160; code <= 255; ++code) {
            char32_t character = upper[static_cast<std::size_t>(code - 160)];
            int expected = expectedLatinGlyph(character);
            if (expected > c.largestGlyph) expected = 32;
            int alphabet = 1;
            EXPECT_EQ(glyphOf(c.set, code, alphabet), expected)
                << c.charset << " code " << code << " U+" << std::hex
                << static_cast<unsigned>(character);
            EXPECT_EQ(alphabet, 1);
        }
    }
    int alphabet = 1;
    EXPECT_EQ(glyphOf(2, 0xA4, alphabet), 32); // ¤ is glyph 263, beyond the byte table
    EXPECT_EQ(glyphOf(3, 0xA4, alphabet), 263);
}

// Greek capitals and their key letters in alphabet 2; the small letters have the same keys in
// lower case, and the final sigma is glyph 147.
constexpr std::u32string_view greekCapitals = U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩ";
constexpr std::string_view greekKeys = "ABCDEZHQIKLMNXOPRSTYFGUW";

TEST(CharacterSets, GreekLettersDrawTheirKeysInAlphabet2) {
    std::array<char32_t, 96> iso = upperHalfOf("ISO-8859-7");
    auto expectKey = [&](char32_t letter, int key) {
        int alphabet = 1;
        EXPECT_EQ(glyphOf(6, static_cast<int>(letter), alphabet), key)
            << "U+" << std::hex << unsigned(letter);
        EXPECT_EQ(alphabet, 2);
        int code = codeIn(iso, letter);
        ASSERT_NE(code, 0);
        alphabet = 1;
        EXPECT_EQ(glyphOf(7, code, alphabet), key) << "ISO 8859-7 code " << code;
        EXPECT_EQ(alphabet, 2);
    };
    for (std::size_t k = 0; k < greekCapitals.size(); ++k) {
        expectKey(greekCapitals[k], greekKeys[k]);
        expectKey(greekCapitals[k] + 32, greekKeys[k] + 32);
    }
    expectKey(U'ς', 147);
    // The accented letters are glyphs 127..146, one each.
    std::u32string_view accented = U"ΆΈΉΊΌΎΏΐΪΫάέήίΰϊϋόύώ";
    for (std::size_t k = 0; k < accented.size(); ++k) {
        expectKey(accented[k], 127 + static_cast<int>(k));
    }
    // Latin text in set 7 switches back to alphabet 1.
    int alphabet = 2;
    EXPECT_EQ(glyphOf(7, 'A', alphabet), 'A');
    alphabet = 2;
    EXPECT_EQ(glyphOf(7, 150, alphabet), 32);
    EXPECT_EQ(alphabet, 1);
}

// Cyrillic capitals and their key letters in alphabet 6; the small letters have the keys plus
// 32, except ъ ы ь on < = >. Ё ё are on \ and |.
constexpr std::u32string_view cyrillicCapitals = U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
constexpr std::string_view cyrillicKeys = "ABVGD[HZIEKLMNOPRSTYFX]JQW$%&CU^";

TEST(CharacterSets, CyrillicLettersDrawTheirKeysInAlphabet6) {
    std::array<char32_t, 96> windows = upperHalfOf("CP1251");
    std::array<char32_t, 96> iso = upperHalfOf("ISO-8859-5");
    auto expectKey = [&](char32_t letter, int key) {
        int alphabet = 1;
        EXPECT_EQ(glyphOf(6, static_cast<int>(letter), alphabet), key)
            << "U+" << std::hex << unsigned(letter);
        EXPECT_EQ(alphabet, 6);
        for (auto [set, upper] : {std::pair{4, &windows}, std::pair{5, &iso}}) {
            int code = codeIn(*upper, letter);
            ASSERT_NE(code, 0);
            alphabet = 1;
            EXPECT_EQ(glyphOf(set, code, alphabet), key) << "set " << set << " code " << code;
            EXPECT_EQ(alphabet, 6);
        }
    };
    for (std::size_t k = 0; k < cyrillicCapitals.size(); ++k) {
        char32_t capital = cyrillicCapitals[k];
        expectKey(capital, cyrillicKeys[k]);
        char32_t small = capital + 32;
        int smallKey = small == U'ъ'   ? '<'
                       : small == U'ы' ? '='
                       : small == U'ь' ? '>'
                                       : cyrillicKeys[k] + 32;
        expectKey(small, smallKey);
    }
    expectKey(U'Ё', '\\');
    expectKey(U'ё', '|');
    // Cyrillic letters that Russian does not use: those that look like Latin letters are drawn
    // from alphabet 1, the others are blanks.
    struct Other {
        char32_t letter;
        int glyph;
        int alphabet;
    };
    for (Other other : {Other{U'І', 'I', 1}, Other{U'ј', 'j', 1}, Other{U'Ї', 145, 1},
                        Other{U'Ђ', 32, 1}, Other{U'џ', 32, 1}}) {
        int alphabet = 6;
        EXPECT_EQ(glyphOf(6, static_cast<int>(other.letter), alphabet), other.glyph);
        EXPECT_EQ(alphabet, other.alphabet);
    }
}

TEST(CharacterSets, CodesOutsideTheTables) {
    struct Case {
        int set, code, alphabet, glyph, alphabetAfter;
    };
    const Case cases[] = {
        {0, 10, 1, 32, 1},     // control codes are blanks
        {0, 200, 1, 200, 1},   // own codes are glyph numbers
        {1, 127, 3, 127, 3},   // the centred dot of the symbol alphabet
        {1, 127, 1, 32, 1},    //
        {6, 0x4E00, 1, 32, 1}, // no glyph outside the Cyrillic and Greek ranges
        {6, 0x387, 2, 32, 1},  // Greek ano teleia
        {6, 0x3A2, 1, 32, 1},  // unassigned in the Greek range
        {4, 0x98, 6, 32, 1},   // below the upper codes, sets 4 and 5 return to alphabet 1
        {2, 'x', 1, 'x', 1},   // ASCII is ASCII in every set
    };
    for (const Case& c : cases) {
        int alphabet = c.alphabet;
        EXPECT_EQ(glyphOf(c.set, c.code, alphabet), c.glyph) << c.set << " " << c.code;
        EXPECT_EQ(alphabet, c.alphabetAfter) << c.set << " " << c.code;
    }
}

} // namespace
