// PNG files of surfaces: 8-bit RGB, non-interlaced, written chunk by chunk.
#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <string>
#include <vector>

namespace win {

// The whole PNG file of a surface; empty for a surface without pixels.
std::vector<uint8_t> encodePng(const Surface& surface);
// Writes the PNG file; false when the surface has no pixels or the file cannot be written.
bool writePng(const Surface& surface, const std::string& path);

} // namespace win
