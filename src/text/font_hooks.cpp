// The window, bitmap and TrueType font back ends, user alphabets and the formula typesetter are
// not part of this build: characters of such a font draw nothing (no such font can be
// selected), no code is a shift character, and a formula measures and draws nothing.
#include "text/font_hooks.h"

namespace kalvot {

void windowFontCharacter(PlotContext*, int, float, float, float) {}
int windowCharacterWidth(PlotContext*, int) {
    return 0;
}
void drawTrueTypeCharacter(PlotContext*, int, float, float, float* width) {
    *width = 0.0f;
}

void selectStandardFont(PlotContext*, const char*) {}
const char* italicPartnerFont(int) {
    return nullptr;
}
void recreateWindowFont(PlotContext*) {}
void recreateBitmapFont(PlotContext*) {}

int detectAlphabetShift(PlotContext*, int, int*) {
    return 0;
}

int typesetTex(PlotContext*, int) {
    return 0;
}

} // namespace kalvot
