/*
 * Turns a character code of one of several character sets into the number of the glyph that draws
 * it and, for some sets, into the alphabet that holds the glyph. Strings of letters and keys state
 * the mapping in readable form, and constexpr functions search them during compilation to fill
 * index tables. At run time glyphOfCode only picks a table by set and indexes it by the code minus
 * the table's first code. In the tables 0 means that there is no glyph, and glyphOfCode turns it
 * into the blank, 32.
 */
#include "text/character_set_tables.h"

#include <string_view>

namespace kalvot {
namespace {

// The letters of glyph numbers 127..264 in order (see the header).
constexpr std::u32string_view ownGlyphLetters =
    U"ÄÖÜäöüßÅØÆåøæÑñÇçËÏëïÁÉÍÓÚáéíóúÀÈÌÒÙàèìòùÂÊÎÔÛâêîôûÃãÕõÝýÿ¡¿" // 127..186
    U"ÐðÞþ"                                                         // 187..190
    U"ĄŁĽŚŠŞŤŹŽŻąłľśšşťźžżŔĂĹĆČĘĚĎŃŇŐŘŮŰŢŕăĺćčęěďńňőřůűţ"           // 191..240
    U"Ğİğı"                                                         // 241..244
    U"ĦĤĴħĥĵĊĈĠĜŬŜċĉġĝŭŝ"                                           // 245..262
    U"¤©";                                                          // 263, 264
// A letter's glyph number is its position plus 127, so one added or dropped in the middle
// renumbers all that follow it. The length check catches that, but not two letters swapped.
static_assert(ownGlyphLetters.size() == 264 - 127 + 1);

// The Greek letters and their keys in alphabet 2; the accented letters and the final sigma
// are glyphs 127..147 of alphabet 2.
constexpr std::u32string_view greekLetters = U"ΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡΣΤΥΦΧΨΩαβγδεζηθικλμνξοπρστυφχψω";
// Matched to greekLetters by position, so both strings change together. A key need not resemble
// its letter: Γ is C, Χ is G and Ψ is U.
constexpr std::u32string_view greekKeys = U"ABCDEZHQIKLMNXOPRSTYFGUWabcdezhqiklmnxoprstyfguw";
constexpr std::u32string_view greekAccentedLetters = U"ΆΈΉΊΌΎΏΐΪΫάέήίΰϊϋόύώς";
static_assert(greekLetters.size() == greekKeys.size());

// The Cyrillic letters and their keys in alphabet 6.
constexpr std::u32string_view cyrillicLetters =
    U"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЁабвгдежзийклмнопрстуфхцчшщъыьэюяё";
// Matched by position as well: Е takes "[" because "E" is the key of Й.
constexpr std::u32string_view cyrillicKeys =
    U"ABVGD[HZIEKLMNOPRSTYFX]JQW$%&CU^\\abvgd{hzieklmnoprstyfx}jqw<=>cu~|";
static_assert(cyrillicLetters.size() == cyrillicKeys.size());

// Cyrillic letters outside alphabet 6 that look like Latin letters, and those letters.
constexpr std::u32string_view cyrillicLikeLatin = U"ЀѐЅІЇЈѕіїј";
constexpr std::u32string_view latinLikeCyrillic = U"ÈèSIÏJsiïj";
static_assert(cyrillicLikeLatin.size() == latinLikeCyrillic.size());

// The upper halves (codes 160..255) of the 8-bit sets; U+FFFD where a set has no character.
constexpr std::u32string_view latin1Upper =
    U"\u00A0¡¢£¤¥¦§¨©ª«¬\u00AD®¯°±²³´µ¶·¸¹º»¼½¾¿ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖ×ØÙÚÛÜÝÞß"
    U"àáâãäåæçèéêëìíîïðñòóôõö÷øùúûüýþÿ";
constexpr std::u32string_view latin2Upper =
    U"\u00A0Ą˘Ł¤ĽŚ§¨ŠŞŤŹ\u00ADŽŻ°ą˛ł´ľśˇ¸šşťź˝žżŔÁÂĂÄĹĆÇČÉĘËĚÍÎĎĐŃŇÓÔŐÖ×ŘŮÚŰÜÝŢß"
    U"ŕáâăäĺćçčéęëěíîďđńňóôőö÷řůúűüýţ˙";
constexpr std::u32string_view latin3Upper =
    U"\u00A0Ħ˘£¤\uFFFDĤ§¨İŞĞĴ\u00AD\uFFFDŻ°ħ²³´µĥ·¸ışğĵ½\uFFFDżÀÁÂ\uFFFDÄĊĈÇÈÉÊËÌÍÎÏ"
    U"\uFFFDÑÒÓÔĠÖ×ĜÙÚÛÜŬŜßàáâ\uFFFDäċĉçèéêëìíîï\uFFFDñòóôġö÷ĝùúûüŭŝ˙";
constexpr std::u32string_view cyrillicWindowsUpper =
    U"\u00A0ЎўЈ¤Ґ¦§Ё©Є«¬\u00AD®Ї°±Ііґµ¶·ё№є»јЅѕїАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"
    U"абвгдежзийклмнопрстуфхцчшщъыьэюя";
constexpr std::u32string_view cyrillicIsoUpper =
    U"\u00A0ЁЂЃЄЅІЇЈЉЊЋЌ\u00ADЎЏАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюя"
    U"№ёђѓєѕіїјљњћќ§ўџ";
constexpr std::u32string_view greekIsoUpper =
    U"\u00A0‘’£€₯¦§¨©ͺ«¬\u00AD\uFFFD―°±²³΄΅Ά·ΈΉΊ»Ό½ΎΏΐΑΒΓΔΕΖΗΘΙΚΛΜΝΞΟΠΡ\uFFFDΣΤΥΦΧΨΩΪΫάέήί"
    U"ΰαβγδεζηθικλμνξοπρςστυφχψωϊϋόύώ\uFFFD";
// The index is code - 160, so a missing character would shift the codes after it; this is why gaps
// are filled with U+FFFD, which no letter string contains and which therefore gives glyph 0.
static_assert(latin1Upper.size() == 96 && latin2Upper.size() == 96 && latin3Upper.size() == 96 &&
              cyrillicWindowsUpper.size() == 96 && cyrillicIsoUpper.size() == 96 &&
              greekIsoUpper.size() == 96);

// Glyph number of a character in alphabet 1 (0: none): ASCII as it is, then the own letters;
// Đ đ of ISO 8859-2 draw Ð ð.
constexpr int latinGlyphOf(char32_t c) {
    if (c >= 33 && c <= 126) return static_cast<int>(c);
    if (c == U'Đ') return 187;
    if (c == U'đ') return 188;
    auto at = ownGlyphLetters.find(c);
    return at == std::u32string_view::npos ? 0 : 127 + static_cast<int>(at);
}

// Base letters give the ASCII code of their key, the others 127 plus their position: Ά is 127 and
// ς, the last of 21, is 147.
constexpr int greekGlyphOf(char32_t c) {
    auto at = greekLetters.find(c);
    if (at != std::u32string_view::npos) return static_cast<int>(greekKeys[at]);
    at = greekAccentedLetters.find(c);
    return at == std::u32string_view::npos ? 0 : 127 + static_cast<int>(at);
}

constexpr int cyrillicGlyphOf(char32_t c) {
    auto at = cyrillicLetters.find(c);
    return at == std::u32string_view::npos ? 0 : static_cast<int>(cyrillicKeys[at]);
}

// The result is a glyph of alphabet 1, not 6, so the caller must switch alphabets with it: Ї
// becomes Ï, glyph 145.
constexpr int latinLookalikeOf(char32_t c) {
    auto at = cyrillicLikeLatin.find(c);
    return at == std::u32string_view::npos ? 0 : latinGlyphOf(latinLikeCyrillic[at]);
}

// Glyphs above largest become 0, which also keeps them within Entry. In the 8-bit table of ISO
// 8859-2 this drops ¤, whose number 263 exceeds the limit of 240.
template <typename Entry, typename GlyphOf>
constexpr std::array<Entry, 96> upperTable(std::u32string_view upper, GlyphOf glyphOf,
                                           int largest) {
    std::array<Entry, 96> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        int glyph = glyphOf(upper[k]);
        table[k] = static_cast<Entry>(glyph <= largest ? glyph : 0);
    }
    return table;
}

constexpr std::array<std::uint16_t, 96> makeUnicodeCyrillicGlyphs() {
    std::array<std::uint16_t, 96> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        auto c = static_cast<char32_t>(0x400 + k);
        int glyph = cyrillicGlyphOf(c);
        table[k] = static_cast<std::uint16_t>(glyph != 0 ? glyph : latinLookalikeOf(c));
    }
    return table;
}

// Must make the same test as makeUnicodeCyrillicGlyphs, since the two tables are read with one
// index: a lookalike glyph needs alphabet 1. Characters with no glyph also get 1.
constexpr std::array<std::uint8_t, 96> makeUnicodeCyrillicAlphabets() {
    std::array<std::uint8_t, 96> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = cyrillicGlyphOf(static_cast<char32_t>(0x400 + k)) != 0 ? 6 : 1;
    }
    return table;
}

// The 73 entries run from U+0386 to U+03CE, the range glyphOfCode checks before indexing.
constexpr std::array<std::uint16_t, 73> makeUnicodeGreekGlyphs() {
    std::array<std::uint16_t, 73> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = static_cast<std::uint16_t>(greekGlyphOf(static_cast<char32_t>(0x386 + k)));
    }
    return table;
}

constexpr std::array<std::uint8_t, 73> makeUnicodeGreekAlphabets() {
    std::array<std::uint8_t, 73> table{};
    for (std::size_t k = 0; k < table.size(); ++k) {
        table[k] = greekGlyphOf(static_cast<char32_t>(0x386 + k)) != 0 ? 2 : 1;
    }
    return table;
}

} // namespace

constexpr std::array<std::uint16_t, 96> latin1UpperGlyphs =
    upperTable<std::uint16_t>(latin1Upper, latinGlyphOf, 264);
constexpr std::array<std::uint8_t, 96> latin2UpperGlyphs =
    upperTable<std::uint8_t>(latin2Upper, latinGlyphOf, 240);
constexpr std::array<std::uint16_t, 96> latin3UpperGlyphs =
    upperTable<std::uint16_t>(latin3Upper, latinGlyphOf, 264);
constexpr std::array<std::uint16_t, 96> cyrillicWindowsUpperGlyphs =
    upperTable<std::uint16_t>(cyrillicWindowsUpper, cyrillicGlyphOf, 126);
constexpr std::array<std::uint16_t, 96> cyrillicIsoUpperGlyphs =
    upperTable<std::uint16_t>(cyrillicIsoUpper, cyrillicGlyphOf, 126);
constexpr std::array<std::uint16_t, 96> greekIsoUpperGlyphs =
    upperTable<std::uint16_t>(greekIsoUpper, greekGlyphOf, 147);
constexpr std::array<std::uint16_t, 96> unicodeCyrillicGlyphs = makeUnicodeCyrillicGlyphs();
constexpr std::array<std::uint8_t, 96> unicodeCyrillicAlphabets = makeUnicodeCyrillicAlphabets();
constexpr std::array<std::uint16_t, 73> unicodeGreekGlyphs = makeUnicodeGreekGlyphs();
constexpr std::array<std::uint8_t, 73> unicodeGreekAlphabets = makeUnicodeGreekAlphabets();

// Ş ş of ISO 8859-2 are the glyphs that accent composition gives S and s with a cedilla.
static_assert(latin2UpperGlyphs[0xAA - 160] == 196 && latin2UpperGlyphs[0xBA - 160] == 206);

// alphabet is both input and output: it is changed only by sets 4, 5 and 7 for codes from 127 up,
// and by set 6 within its Cyrillic and Greek ranges. Otherwise the caller's value stays.
int glyphOfCode(int characterSet, int code, int& alphabet) {
    if (code < 32) code = 32;
    // ASCII must return before the switch, which has no entries for it and would give a blank. The
    // code is the glyph number in whatever alphabet the caller passed.
    if (code < 127 || characterSet == 0) return code;
    // Only alphabet 3 keeps 127; with the others it ends as a blank.
    if (code == 127 && alphabet == 3) return code;
    bool upper = code >= 160 && code <= 255;
    // Wraps to a huge value for codes below 160, so it may be used only where upper is true.
    auto upperIndex = static_cast<std::size_t>(code - 160);
    int glyph = 0;
    switch (characterSet) {
    case 1:
        if (upper) glyph = latin1UpperGlyphs[upperIndex];
        break;
    case 2:
        if (upper) glyph = latin2UpperGlyphs[upperIndex];
        break;
    case 3:
        if (upper) glyph = latin3UpperGlyphs[upperIndex];
        break;
    case 4:
    case 5:
        if (upper) {
            // The two sets order the same letters differently: А is code 192 in set 4 and 176 in
            // set 5, and both give key A, glyph 65. Characters without a key, such as №, end as a
            // blank in alphabet 6.
            glyph = (characterSet == 4 ? cyrillicWindowsUpperGlyphs
                                       : cyrillicIsoUpperGlyphs)[upperIndex];
            alphabet = 6;
        } else {
            alphabet = 1;
        }
        break;
    case 7:
        if (upper) {
            glyph = greekIsoUpperGlyphs[upperIndex];
            alphabet = 2;
        } else {
            alphabet = 1;
        }
        break;
    case 6:
        // Up to 255 Unicode agrees with ISO 8859-1, so that table serves here too. Larger codes
        // outside both ranges below keep glyph 0 and the caller's alphabet.
        if (code <= 255) {
            if (upper) glyph = latin1UpperGlyphs[upperIndex];
        } else if (code >= 0x400 && code <= 0x45F) {
            glyph = unicodeCyrillicGlyphs[static_cast<std::size_t>(code - 0x400)];
            alphabet = unicodeCyrillicAlphabets[static_cast<std::size_t>(code - 0x400)];
        } else if (code >= 0x386 && code <= 0x3CE) {
            glyph = unicodeGreekGlyphs[static_cast<std::size_t>(code - 0x386)];
            alphabet = unicodeGreekAlphabets[static_cast<std::size_t>(code - 0x386)];
        }
        break;
    default:
        break;
    }
    return glyph == 0 ? 32 : glyph;
}

} // namespace kalvot
