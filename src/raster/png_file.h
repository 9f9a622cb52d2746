// PNG files: the page written as one palette or RGB image with all its data in one IDAT chunk
// (also into memory), and PNG files of every colour type and bit depth read back, interlaced or
// not, into the loaded image or straight onto a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct PlotContext;

namespace kalvot {

struct PlotStream;

enum PngFileStatus : int {
    PngDone = 0,
    PngCannotOpen = -1,   // the file cannot be opened for reading
    PngNoMemory = -2,     //
    PngZlibSetUp = -3,    // deflateInit or inflateInit failed
    PngZlibData = -4,     // deflate did not end the stream; inflate found damaged data
    PngWriterEnd = -5,    // writer: deflateEnd failed
    PngPaletteIndex = -5, // reader: an index beyond the palette (read as entry 0)
    PngInflateEnd = -6,   // reader: inflateEnd failed when all else succeeded
    PngBadFile = -7,      // reader: a header, chunk or size that the image cannot have
};

// Writes the window x, y, w x h of the page: colour type 2 (RGB) in colour mode 1, else colour
// type 3 with the 256 entries of the colour table as palette (on a device deeper than 8 bits,
// colourDepthBits above 8, the pixels quantised to a palette of their own); with transparency 1 a
// tRNS chunk (palette entry 0, or white, transparent). Pixels come from the raster for device codes
// above 100, else from the screen. With memoryMode 1 the file goes to `memory` (capacity bytes; 0
// only counts) instead of `file`, writing stops at the first piece that does not fit, and the
// status is the byte count stored or counted (0 when a piece did not fit). hostLittleEndian,
// exportWindowOn and paletteSize are the image writers' common arguments; the numbers of the
// file are big-endian on any host.
void writePng(PlotContext* ctx, PlotStream* file, uint8_t* memory, int deviceCode,
              int hostLittleEndian, int x, int y, int w, int h, int exportWindowOn,
              const uint32_t* colourTable, int paletteSize, int colourMode, int colourDepthBits,
              int transparency, int memoryMode, long long capacity, long long* status);

// The largest PNG file read: the largest image the readers take (maxImagePixels) in the least
// dense coding, 16-bit RGBA with a filter byte a row of one pixel (9 bytes a pixel, 576 MiB)
// deflated into stored blocks, with 64 MiB for the other chunks. A larger file is refused (as no
// memory for it) before any of it is read.
inline constexpr long long pngLargestFile = 5LL << 27;

// The bytes from the start of a PNG file its header parse reads: signature and IHDR.
inline constexpr size_t pngHeaderBytes = 33;
// The size in IHDR of the PNG file whose first bytes (pngHeaderBytes, fewer when the file is
// shorter) are given, as the reader parses it: status 0 and its width and height when the reader
// takes them, else the reader's status for them (width and height 0).
int readPngHeader(std::span<const uint8_t> first, int* width, int* height);

// Reads the PNG file: device 0 loads it into a new loaded image (targetWidth x targetHeight
// kept for drawing it later); any other device draws the rows at (x, y) onward, cut to
// targetWidth x targetHeight. The fourth argument is not used.
void readPng(PlotContext* ctx, const char* fileName, int deviceCode, int unused, int targetWidth,
             int targetHeight, int x, int y, int* status);
// The same on the bytes of a file.
void readPngBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                  int targetHeight, int x, int y, int* status);

} // namespace kalvot
