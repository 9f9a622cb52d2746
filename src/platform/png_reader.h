// The PNG reader: every colour type and bit depth of the PNG standard, Adam7 interlacing, tRNS
// transparency and the bKGD background. One reader for the toolkit's pictures (decodePng and
// readPng into surfaces) and the raster's image files (raster/png_file_reader.cpp, into the
// loaded image or straight onto a device). Outside data are checked before use: the header,
// every chunk's length against the bytes there are, the sizes of PLTE, tRNS and bKGD, and the
// image's size against what its compressed data can hold, before any buffer for it is made.
#pragma once

#include "platform/surface.h"

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace win {

enum class PngStatus {
    ok,
    cannotOpen,  // the file cannot be read
    notPng,      // no PNG signature
    truncated,   // the data end inside a chunk or before IEND
    badCrc,      // a chunk's CRC does not match
    badHeader,   // IHDR missing, misplaced or invalid; PLTE, tRNS or bKGD the image cannot have
    unsupported, // a critical chunk that is not read
    badData,     // the image data do not inflate or unfilter to the image
    tooLarge,    // more pixels than the reader takes
    // Of the raster's reading.
    noMemory,     // the image's or the rows' buffers cannot be had
    zlibSetUp,    // inflateInit failed
    zlibData,     // inflate found damaged data
    zlibEnd,      // inflateEnd failed when all else succeeded
    paletteIndex, // an index beyond the palette, read as entry 0
};

const char* pngStatusText(PngStatus status);

namespace png {

// How strictly a file is read. Strict (the toolkit's pictures): the signature, every chunk's CRC,
// IEND, the compression and filter methods, critical chunks, the row filters and the image data
// (exactly the image's bytes, indices within the palette) must be right. Lenient (the raster's
// image files, as other programs' files come): no signature or CRC is looked at, a chunk that
// runs past the end of the file ends the chunks with the image data it holds, unknown chunks and
// row filters are passed over, data that end early leave the rest of the image as it is, and an
// index beyond the palette is read as entry 0.
struct ReadPolicy {
    bool strict = true;
    uint64_t largestPixels = UINT64_MAX;
    uint32_t largestSide = UINT32_MAX;
    // Pixels of an image with an alpha channel and a bKGD colour are blended over it.
    bool blendOverBackground = false;
};

struct ImageInfo {
    int width = 0, height = 0;
    bool interlaced = false;
    bool transparency = false;      // an alpha channel or tRNS: the runs carry opacities
    bool backgroundPresent = false; // bKGD
};

// A run of decoded pixels: n pixels of row y at columns x, x + step, ... as red, green, blue
// triples, with their opacities (null without transparency).
using PixelRun =
    std::function<void(int y, int x, int step, int n, const uint8_t* rgb, const uint8_t* alpha)>;

class Decoder {
public:
    Decoder(std::span<const uint8_t> file, const ReadPolicy& policy);
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;

    // IHDR alone, read as readChunks reads it first: the image's size in info(). The reading of
    // the header that every caller asks, before any of the file's data is gathered.
    PngStatus readHeader();
    // IHDR and the chunks behind it; the image data are gathered.
    PngStatus readChunks();
    const ImageInfo& info() const;
    // Decodes the image (once readChunks succeeded): its rows from the top, an interlaced
    // image's pixels pass by pass; at most rowLimit rows of a plain image.
    PngStatus decode(const PixelRun& run, int rowLimit = INT32_MAX);

    struct State; // the reader's own

private:
    State* state_;
};

} // namespace png

// The image as a surface, strictly read; the opacity goes to `alpha` when asked for (one byte a
// pixel, 255 for images without transparency), else it is dropped. An image of more than 2^24
// pixels, or wider or higher than largestSide, is too large, found in its header before any of
// its data is decoded.
PngStatus decodePng(std::span<const uint8_t> bytes, Surface& out,
                    std::vector<uint8_t>* alpha = nullptr, uint32_t largestSide = 0x7FFFFFFF);
PngStatus readPng(const std::string& path, Surface& out);

} // namespace win
