// The bitmap font back end, user alphabets and the formula typesetter are not part
// of this build: characters of those fonts draw nothing (no such font can be selected), no code
// is a shift character, and a formula measures and draws nothing. Window fonts are in
// window_fonts.cpp, TrueType fonts in truetype_fonts.cpp.
#include "text/font_hooks.h"

namespace kalvot {


int detectAlphabetShift(PlotContext*, int, int*) {
    return 0;
}

int typesetTex(PlotContext*, int) {
    return 0;
}

} // namespace kalvot
