// The formula typesetter is not part of this build: a formula measures and draws nothing.
// User alphabets are in instruction_alphabet.cpp, window fonts in window_fonts.cpp,
// TrueType fonts in truetype_fonts.cpp, the standard PostScript fonts in postscript_fonts.cpp,
// bitmap fonts in screen/bdf_fonts.cpp.
#include "text/font_hooks.h"

namespace kalvot {

int typesetTex(PlotContext*, int) {
    return 0;
}

} // namespace kalvot
