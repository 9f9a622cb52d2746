// Reading PNG files into surfaces: 8-bit RGB and RGBA, non-interlaced (what the writer
// makes), every other kind refused with a status. The opacity goes to `alpha` when asked
// for (one byte a pixel, 255 for RGB images), else it is dropped.
#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace win {

enum class PngStatus {
    ok,
    cannotOpen,  // the file cannot be read
    notPng,      // no PNG signature
    truncated,   // the data ends inside a chunk or before IEND
    badCrc,      // a chunk's CRC does not match
    badHeader,   // IHDR missing, misplaced or invalid
    unsupported, // a valid PNG of a kind not read here
    badData,     // the image data do not inflate or unfilter to the image
    tooLarge,    // more pixels than a reference image may have
};

const char* pngStatusText(PngStatus status);

// An image wider or higher than largestSide is too large, found in its header before any of
// its data is decoded.
PngStatus decodePng(std::span<const uint8_t> bytes, Surface& out,
                    std::vector<uint8_t>* alpha = nullptr, uint32_t largestSide = 0x7FFFFFFF);
PngStatus readPng(const std::string& path, Surface& out);

} // namespace win
