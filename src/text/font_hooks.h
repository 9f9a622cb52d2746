// What the text layer asks of the layers that draw hardware fonts, of the SVG and IPE
// writers, of user alphabets and of the formula typesetter. Each is defined in
// text/font_hooks.cpp, doing nothing, until its layer defines it: no PostScript, bitmap or
// TrueType font can be selected, no user alphabet defined and no formula mode switched on in
// this build. The window fonts' are in text/window_fonts.cpp.
#pragma once

struct PlotContext;

namespace kalvot {

// One character of the selected standard PostScript font (glyph number) on PostScript or
// PDF, at the text position (x, y) of its cell, width w plot units.
void hardwareFontCharacter(PlotContext* ctx, int glyph, float x, float y, float w);
// One character of a window or BDF font.
void windowFontCharacter(PlotContext* ctx, int code, float x, float y, float w);
// The width of a code from 256 on in the window font, in tenths of device units.
int windowCharacterWidth(PlotContext* ctx, int code);
// One character of the standard font on SVG and on IPE output.
void svgText(PlotContext* ctx, int code, float x, float y, float w);
void ipeText(PlotContext* ctx, int code, float x, float y, float w);
// One character of the TrueType font; its width in plot units.
void drawTrueTypeCharacter(PlotContext* ctx, int code, float x, float y, float* width);

// Selects the standard PostScript font of that name (psfont).
void selectStandardFont(PlotContext* ctx, const char* name);
// The italic or oblique partner of a standard font by its number, or null when it has none.
const char* italicPartnerFont(int fontNumber);
// Makes the window font (kind 2) or the bitmap font (kind 3) anew at the current height and
// angle.
void recreateWindowFont(PlotContext* ctx);
void recreateBitmapFont(PlotContext* ctx);

// The SVG writer's path operation (9: write out the path) and group switch (0: close the
// open group).
void svgVector(PlotContext* ctx, float x, float y, int op);
void svgGroup(PlotContext* ctx, int mode);

// 1 when the code was a user alphabet's shift, terminator or instruction character and is
// not drawn; the shift may change alphabet.
int detectAlphabetShift(PlotContext* ctx, int code, int* alphabet);

// The formula typesetter on the decoded codes: pass 1 measures, pass 0 draws. 0 on success,
// any other value after the typesetter reported its error.
int typesetTex(PlotContext* ctx, int pass);

} // namespace kalvot
