// What the text layer asks of the layers that draw bitmap and TrueType fonts, of user alphabets
// and of the formula typesetter. The formula typesetter's are in text/tex_typesetting.cpp, the
// user alphabets' in text/instruction_alphabet.cpp, the window fonts' in text/window_fonts.cpp,
// the TrueType font's in text/truetype_fonts.cpp, the standard PostScript fonts' in
// text/postscript_fonts.cpp, the bitmap fonts' in screen/bdf_fonts.cpp.
#pragma once

struct PlotContext;

namespace kalvot {

// One character of a window or BDF font.
void windowFontCharacter(PlotContext* ctx, int code, float x, float y, float w);
// The width of a code from 256 on in the window font, in tenths of device units.
int windowCharacterWidth(PlotContext* ctx, int code);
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
// One character of the BDF font with its base point at the device pixel (x, y).
void drawBdfCharacter(PlotContext* ctx, int code, int x, int y);

// 1 when the code was a user alphabet's shift, terminator or instruction character and is
// not drawn; the shift may change alphabet.
int detectAlphabetShift(PlotContext* ctx, int code, int* alphabet);

// The formula typesetter on the decoded codes: pass 1 measures, pass 0 draws. 0 on success,
// any other value after the typesetter reported its error.
int typesetTex(PlotContext* ctx, int pass);

} // namespace kalvot
