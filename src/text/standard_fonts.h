// The 35 standard PostScript fonts that PostScript, PDF, SVG and IPE output draw text in (font
// kind 1), and one character of such a font on PostScript and PDF output. SVG and IPE take their
// characters in their own writers (svgText, ipeText).
#pragma once

struct PlotContext;

namespace kalvot {

inline constexpr int standardFontCount = 35;

// The font's name ("Times-Roman" to "Symbol") by its number 0 to 34, and its capital height
// in thousandths of the em (the size unit psFontUnits).
const char* standardFontName(int number);
int standardFontCapHeight(int number);

// One character of the selected standard font (glyph number, 32 to 187) on PostScript or PDF,
// at the base point (x, y) of its cell in plot units, w plot units wide.
void hardwareFontCharacter(PlotContext* ctx, int glyph, float x, float y, float w);

} // namespace kalvot
