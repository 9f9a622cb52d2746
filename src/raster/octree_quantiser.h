// The octree colour quantiser: a true-colour image reduced to at most 256 colours, for the
// writers that must put a deep device's pixels into a palette file.
#pragma once

#include <cstdint>

namespace kalvot {

// Quantises the width x height pixels of rgb (red, green, blue bytes, rows from the top) into
// indices (one byte a pixel) and the palette red, green, blue (256 bytes each). An image of up to
// 256 distinct colours keeps each colour exactly; entries past the colours found are 0. Pixels
// whose tree nodes cannot be allocated are left out of the palette and take the nearest colour
// the tree holds along their path (index 0 when none).
void quantizeOctree(const uint8_t* rgb, int width, int height, uint8_t* indices, uint8_t* red,
                    uint8_t* green, uint8_t* blue);

} // namespace kalvot
