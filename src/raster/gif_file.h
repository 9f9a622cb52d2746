// GIF files: the page written as one LZW-compressed image with a 256-entry global colour table
// (GIF87a, or GIF89a with a transparent colour), and the first image of a GIF file read back into
// the loaded image or straight onto a device.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

struct PlotContext;

namespace kalvot {

struct PlotStream;

enum GifFileStatus : int {
    GifDone = 0,
    GifCannotOpen = -1, // the file cannot be opened for reading
    GifNoMemory = -2,   // also an image too large to be held
    GifBadData = -3,    // a minimum code size outside 2..11, no image, a code that the table
                        // does not hold, data that end before the image does, or no block
                        // terminator after the image data
};

// Writes the window x, y, w x h of the page. The pixels are quantised to at most 256 colours
// when they are read as red, green and blue: from a screen (device code up to 100) deeper than 8
// bits, or from a raster of RGBA pixels (colour mode 1); else the colour indices are written with
// the colour table as palette. The low byte of backgroundIndex is the background colour and, with
// gif89a 1, the transparent one. hostLittleEndian, exportWindowOn and paletteSize are the image
// writers' common arguments; the file's numbers are little-endian on any host. Status 0, or -2
// when the buffers cannot be had (the header and screen descriptor stay written).
void writeGif(PlotContext* ctx, PlotStream* file, const char* fileName, int deviceCode,
              int hostLittleEndian, int x, int y, int w, int h, int exportWindowOn,
              const uint32_t* colourTable, int paletteSize, int colourMode, int colourDepthBits,
              int backgroundIndex, int gif89a, int* status);

// The largest GIF file read: the largest image the readers take (maxImagePixels) in the least
// dense coding, a 12-bit code a pixel in sub-blocks of 255 bytes (96.4 MiB), and the frames of an
// animation behind it. A larger file is refused (as no memory for it) before any of it is read.
inline constexpr long long gifLargestFile = 1LL << 28;

// The bytes from the start of a GIF file its header parse reads: the header and the logical
// screen descriptor.
inline constexpr size_t gifHeaderBytes = 13;
// The logical screen of the GIF file whose first bytes (gifHeaderBytes, fewer when the file is
// shorter) are given, as the reader parses it: status 0 and its width and height (the loaded
// image's size) when the reader takes it, else the reader's status for it (width and height 0).
int readGifHeader(std::span<const uint8_t> first, int* width, int* height);

// Reads the first image of the GIF file: device 0 loads it into a new loaded image of the
// logical screen's size (targetWidth x targetHeight kept for drawing it later; outside the image
// it stays black); any other device draws the rows at (x, y) onward, cut to targetWidth x
// targetHeight. The fourth argument is not used.
void readGif(PlotContext* ctx, const char* fileName, int deviceCode, int unused, int targetWidth,
             int targetHeight, int x, int y, int* status);
// The same on the bytes of a file.
void readGifBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                  int targetHeight, int x, int y, int* status);

} // namespace kalvot
