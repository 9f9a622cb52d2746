// Device-independent bitmaps, as .bmp files and icon entries hold them: little-endian numbers,
// the header (BITMAPINFOHEADER and its longer versions) and the pixels of every bit count the
// platform reads, for the platform's image files.
#pragma once

#include "platform/images.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace win::dib {

// Little-endian numbers at `at`, which the caller has checked to lie within the bytes.
inline uint16_t u16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}
inline uint32_t u32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
inline int32_t s32(std::span<const uint8_t> b, size_t at) {
    return static_cast<int32_t>(u32(b, at));
}

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t BI_BITFIELDS = 3;

struct DibHeader {
    uint32_t size = 0; // bytes of the header
    int32_t width = 0;
    int32_t height = 0; // negative: rows from the top
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha for BI_BITFIELDS
};

// The header at `at`; a core header (12 bytes) is unsupported.
ImageStatus readDibHeader(std::span<const uint8_t> b, size_t at, DibHeader& h);
// The bytes of a row of pixels, padded to four bytes.
size_t rowStride(uint64_t width, int bitCount);
// The pixels of a bitmap whose header is read: colour table at `tableAt` (for up to 8 bits
// per pixel), `rows` rows of `width` pixels at `pixelsAt`. With `alpha`, 32-bit pixels give
// their fourth byte as opacity.
ImageStatus readDibPixels(std::span<const uint8_t> b, const DibHeader& h, size_t tableAt,
                          size_t pixelsAt, int width, int rows, bool topDown, Surface& out,
                          std::vector<uint8_t>* alpha);

} // namespace win::dib
