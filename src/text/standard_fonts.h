// The 35 standard PostScript fonts that PostScript, PDF, SVG and IPE output draw text in (font
// kind 1), and where a character of such a font stands on PostScript's and PDF's paper. The
// writers draw the characters themselves (the fontCharacter operation of their tables).
#pragma once

struct PlotContext;

namespace kalvot {

inline constexpr int standardFontCount = 35;

// The font's name ("Times-Roman" to "Symbol") by its number 0 to 34, and its capital height
// in thousandths of the em (the size unit psFontUnits).
const char* standardFontName(int number);
int standardFontCapHeight(int number);
// The font's width group: 0 for the Courier family, whose characters are all 84 wide, else
// 1 to 25.
int standardFontWidthGroup(int number);

// A character of the selected standard font on the paper of PostScript and PDF: its point in plot
// units from the bottom of the page and its angle, a landscape page turned onto the portrait
// paper (unless pageRotated is 2). The character's cell has its base point at (x, y) and is w
// plot units wide; centred gives the middle of the cell (fixed-width text: of the whole fixed
// cell), else the base point (fixed-width text: shifted into the middle of the fixed cell).
struct PaperCharacter {
    float u, v;
    int angle;
};
PaperCharacter placeStandardCharacter(const PlotContext* ctx, float x, float y, float w,
                                      bool centred);

} // namespace kalvot
