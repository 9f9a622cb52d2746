// The character sets of text: how a character code of a message becomes a glyph number of the
// stroked alphabets, and for Greek and Cyrillic letters which alphabet draws it.
//
// Glyph numbers 33..126 are ASCII; 127..186 are the accented letters in the order of the
// library's own codes (Ä Ö Ü ä ö ü ß Å Ø Æ å ø æ Ñ ñ Ç ç Ë Ï ë ï Á É Í Ó Ú á é í ó ú À È Ì Ò Ù
// à è ì ò ù Â Ê Î Ô Û â ê î ô û Ã ã Õ õ Ý ý ÿ ¡ ¿), 187..190 Ð ð Þ þ, 191..240 the further
// letters of ISO 8859-2 in the order of that set (its Đ đ draw Ð ð), 241..244 Ğ İ ğ ı,
// 245..262 the further letters of ISO 8859-3 in the order of that set, 263 ¤ and 264 ©.
// Greek letters are glyphs of alphabet 2 and Cyrillic letters glyphs of alphabet 6, keyed on
// Latin letters (text/stroked_font_tables.h).
#pragma once

#include <array>
#include <cstdint>

namespace kalvot {

// Glyph numbers of the upper codes 160..255 (index code - 160) of the 8-bit character sets;
// 0 where the set's character has no glyph (it is drawn as a blank).
// Sets 1 and 6 (codes up to 255): ISO 8859-1.
extern const std::array<std::uint16_t, 96> latin1UpperGlyphs;
// Set 2: ISO 8859-2, glyph numbers 127..240 (a byte table).
extern const std::array<std::uint8_t, 96> latin2UpperGlyphs;
// Set 3: ISO 8859-3, glyph numbers 127..262.
extern const std::array<std::uint16_t, 96> latin3UpperGlyphs;
// Set 4: Windows code page 1251, glyph numbers of alphabet 6.
extern const std::array<std::uint16_t, 96> cyrillicWindowsUpperGlyphs;
// Set 5: ISO 8859-5, glyph numbers of alphabet 6.
extern const std::array<std::uint16_t, 96> cyrillicIsoUpperGlyphs;
// Set 7: ISO 8859-7, glyph numbers of alphabet 2.
extern const std::array<std::uint16_t, 96> greekIsoUpperGlyphs;

// Set 6 (UTF-8) above 255: U+0400..U+045F and U+0386..U+03CE, each a glyph number (0: none)
// and the alphabet that draws it (6 for Cyrillic letters, 2 for Greek letters, 1 for the
// others, some of which look like Latin letters and draw those).
extern const std::array<std::uint16_t, 96> unicodeCyrillicGlyphs;
extern const std::array<std::uint8_t, 96> unicodeCyrillicAlphabets;
extern const std::array<std::uint16_t, 73> unicodeGreekGlyphs;
extern const std::array<std::uint8_t, 73> unicodeGreekAlphabets;

// The glyph number of a character code in a character set (0 own codes, 1 Latin-1, 2, 3, 4,
// 5, 7 the 8-bit sets above, 6 UTF-8); alphabet is the alphabet of the character, and becomes
// the alphabet that draws the glyph when the set says so. Codes below 32 are blanks.
int glyphOfCode(int characterSet, int code, int& alphabet);

} // namespace kalvot
