// Windows bitmap files: the page written as an 8-bit palette or 24-bit BMP file, BMP files of 1,
// 4, 8 and 24 bits (uncompressed, RLE8, RLE4) read back into the loaded image or straight onto a
// device, and one image of a Windows icon file decoded into an RGB array.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>

struct PlotContext;

namespace kalvot {

struct PlotStream;

enum BmpFileStatus : int {
    BmpDone = 0,
    BmpCannotOpen = -1, // reader: the file cannot be opened for reading
    BmpNoMemory = -2,   //
    BmpBadFile = -3,    // reader: a header, size, depth or compression the reader does not take,
                        // an RLE depth that does not fit the compression, or data ending early
};

enum IconFileResult : int {
    IconDone = 0,
    IconCannotOpen = 1,
    IconNoMemory = 2,
    IconNoSuchImage = 3, // the image number is not one of the file's
    IconBadFile = 4,     // not an icon file, or an image the reader does not take
};

// Writes the window x, y, w x h of the page: 24 bits in colour mode 1, else 8 bits with
// paletteSize entries (the colour table's, or an octree palette of the RGB pixels when the
// device is deeper than 8 bits). Pixels come from the raster for device codes above 100, else
// from the screen. The numbers of the file are little-endian on any host; hostLittleEndian and
// exportWindowOn are the image writers' common arguments. Status 0, or -2 when the pixels
// cannot be had (the headers stay written).
void writeBmp(PlotContext* ctx, PlotStream* file, const char* fileName, int deviceCode,
              int hostLittleEndian, int x, int y, int w, int h, int exportWindowOn,
              const uint32_t* colourTable, int paletteSize, int colourMode, int colourDepthBits,
              int pixelsPerMetre, int* status);

// The bytes from the start of a BMP file its header parse reads: the file and info headers.
inline constexpr size_t bmpHeaderBytes = 54;
// The size in the info header of the BMP file whose first bytes (bmpHeaderBytes, fewer when the
// file is shorter) are given, as the reader parses it: status 0 and its width and height (the
// rows however stored) when the reader takes the headers, else the reader's status for them
// (width and height 0).
int readBmpHeader(std::span<const uint8_t> first, int* width, int* height);

// Reads the BMP file: device 0 loads it into a new loaded image (targetWidth x targetHeight kept
// for drawing it later); any other device draws the rows with the image's top-left corner at
// (x, y), cut to targetWidth x targetHeight. The fourth argument is not used.
void readBmp(PlotContext* ctx, const char* fileName, int deviceCode, int unused, int targetWidth,
             int targetHeight, int x, int y, int* status);
// The same on an open file, read from its start.
void readBmpStream(PlotContext* ctx, std::FILE* file, int deviceCode, int targetWidth,
                   int targetHeight, int x, int y, int* status);

// The next byte of the file through the 80-byte buffer, of which `filled` bytes are the file's:
// the buffer is refilled when it is used up or refill is 1 (refill is then cleared); -1 once a
// refill reads nothing.
int rleReadByte(std::FILE* file, int* refill, int* position, int* filled, uint8_t* buffer);

// Decodes image imageNumber (1 for the first) of the icon file into rgb (red, green, blue, top
// row first; room for 256 x 256 pixels) and returns its width and height; the third argument
// is not used. Result: an IconFileResult.
int readIconFile(const char* fileName, uint8_t* rgb, int unused, int imageNumber, int* width,
                 int* height);
// The same on an open file, read from its start.
int readIconStream(std::FILE* file, uint8_t* rgb, int imageNumber, int* width, int* height);

} // namespace kalvot
