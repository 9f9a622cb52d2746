// The PNG writer: the signature, IHDR, PLTE (palette images), tRNS (when asked), the image data
// in IDAT chunks, IEND, each chunk with its length and CRC. One writer for the toolkit's
// pictures (surfaces, RGB) and the raster's image files (raster/png_file.cpp: palette or RGB,
// unfiltered, in one IDAT chunk).
#pragma once

#include "platform/surface.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace win {

namespace png {

// An image as it is written: 8 bits a sample, no interlace.
struct ImageLayout {
    uint32_t width = 0, height = 0;
    // Colour type 3 with the 256 entries 0x00RRGGBB of paletteTable as PLTE, else 2 (RGB).
    bool palette = false;
    const uint32_t* paletteTable = nullptr;
    // A tRNS chunk: palette entry 0, or white (RGB), transparent.
    bool transparent = false;
    // Each row filtered by the filter that gives the smallest sum of magnitudes; else every row
    // has filter type 0 (none).
    bool adaptiveFilters = false;
    // The zlib stream goes into IDAT chunks of at most this many bytes.
    size_t idatBytes = SIZE_MAX;
};

enum class WriteStatus {
    ok,
    noMemory,  // the buffers of the rows or of the compressed data cannot be had
    zlibSetUp, // deflateInit failed
    zlibData,  // deflate did not end the stream
    zlibEnd,   // deflateEnd failed after all else succeeded
};

// Writes the file through out, piece by piece in the file's order. rows(y, bytes) puts row y's
// palette indices or red, green, blue triples into bytes. On a failure what was written stays
// (the signature and IHDR without memory for the rows, the chunks before IDAT when the data
// cannot be compressed).
WriteStatus writeImage(const ImageLayout& layout, const std::function<void(int, uint8_t*)>& rows,
                       const std::function<void(const uint8_t*, size_t)>& out);

} // namespace png

// The whole PNG file of a surface (RGB, adaptive filters, IDAT chunks of 256 KiB); empty for a
// surface without pixels.
std::vector<uint8_t> encodePng(const Surface& surface);
// Writes the PNG file; false when the surface has no pixels or the file cannot be written.
bool writePng(const Surface& surface, const std::string& path);

} // namespace win
