// The character widths of the standard PostScript fonts, by width group 1 to 25: 51 words per
// group, each holding the widths of two codes from 32 to 133 (the first in its high byte), in
// units of which 84 are Courier's width.
#pragma once

#include <cstdint>

namespace kalvot {

extern const uint16_t standardFontWidthWords[25][51];

} // namespace kalvot
