// The stroked fonts: the registry of up to six alphabets in FontState, the default font
// (kalalf) and the complex font (complx), the choice of the alphabet whose glyph scales are
// current, and the mapping of character codes to glyph numbers and of glyph indices of the
// reduced alphabets to their records.
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Starts a stroked font of font set n (1 default, 3 complex; 2, 7 and above 10 are known
// too): the stroked font kind, an empty registry, and each slot's design units, gap and
// blank width.
void setupStrokedFont(PlotContext* ctx, int n);

// Registers the next alphabet: nCoord coordinate words (0: slot 0's tables; negative: -nCoord
// unpacked words in each of coordX and coordY), nStroke stroke words (0: slot 0's table) and
// the number of glyphs. Registrations beyond the sixth slot are ignored.
void registerAlphabet(PlotContext* ctx, const std::int16_t* coordX, const std::int16_t* coordY,
                      int nCoord, const std::int16_t* strokes, int nStroke, int glyphs);

// The default font's and the complex font's six alphabets (the bodies of kalalf and complx).
void loadDefaultFont(PlotContext* ctx);
void loadComplexFont(PlotContext* ctx);

// Makes alphabet a (1 to 6) current: its tables, glyph scales and character gap, and on a
// standard PostScript font with variants the Symbol or italic font. Nothing when a is already
// selected (selectedAlphabet 0 forces the computation).
void selectAlphabet(PlotContext* ctx, int a);

// The glyph number of a code in the character set; alphabet becomes the alphabet that draws
// it where the set says so (Greek and Cyrillic letters).
int mapCodeToGlyph(PlotContext* ctx, int code, int* alphabet);

// The record of glyph index i in the current reduced alphabet: i changes in place; fromBase
// becomes 1 when alphabet 1 draws glyph i instead. Nothing for a full alphabet.
void mapAlphabetGlyph(PlotContext* ctx, int* glyphIndex, int* fromBase);

// The Symbol font's Latin keys of the Greek letters that differ from the library's keys: C and
// G, U and Y, c and g, u and y exchanged.
int swapSymbolGreek(int code);

} // namespace kalvot
