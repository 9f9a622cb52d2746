// User alphabets are not part of this build: no code is a shift character. The formula
// typesetter is in tex_typesetting.cpp. Window fonts are in window_fonts.cpp,
// TrueType fonts in truetype_fonts.cpp, the standard PostScript fonts in postscript_fonts.cpp,
// bitmap fonts in screen/bdf_fonts.cpp.
#include "text/font_hooks.h"

namespace kalvot {

int detectAlphabetShift(PlotContext*, int, int*) {
    return 0;
}

} // namespace kalvot
