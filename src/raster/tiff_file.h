// TIFF files: the page written as one little-endian image of one row a strip, uncompressed, in
// palette, RGB or bilevel form; TIFF files of other programs read back (uncompressed, LZW or
// PackBits strips, grey, RGB or palette pixels) into the loaded image or straight onto a device;
// files of five 16-bit samples a pixel read into an array; and the files of the TIFF device
// decoded again for drawing them into the picture.
#pragma once

#include "raster/image_bytes.h"

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>

struct PlotContext;

namespace kalvot {

struct PlotStream;

enum TiffFileStatus : int {
    TiffDone = 0,
    TiffCannotOpen = -1,    // the file cannot be opened for reading
    TiffNoMemory = -2,      // also an image too large to be held
    TiffBadFile = -3,       // strip byte counts missing; a directory, array, size or strip not in
                            // the file, strips taking more bytes than the file holds, or strips
                            // that cannot hold the rows they stand for
    TiffPaletteIndex = -5,  // an index beyond the colour map (read as entry 0), or no colour map
    TiffNotSupported = -11, // compression, planar data, samples or bits not read here (samples
                            // not unsigned integers or of different sizes), fill order not 1, 2
    TiffOverrun = -12,      // a strip whose codes are corrupt, reach past its data or, in
                            // PackBits, its rows, or end before its rows are full
};

// Writes the window x, y, w x h of the page into the open file: colour mode 0 palette (the
// colour table's 256 entries as ColorMap; a device deeper than 8 bits has its colours reduced
// to a palette of its own), 1 RGB, 2 bilevel (the pixels equal to the reference colour, black,
// or white when colourMode is 2, against all others). Pixels come from the raster for device
// codes above 100, else from the screen. Status 0, or -2 when a buffer cannot be had (header
// and directory are written then). hostLittleEndian, exportWindowOn and paletteSize are the
// image writers' common arguments: the file's numbers are little-endian on any host.
void writeTiff(PlotContext* ctx, PlotStream* file, const char* fileName, int deviceCode,
               int hostLittleEndian, int x, int y, int w, int h, int exportWindowOn,
               const uint32_t* colourTable, int paletteSize, int imageColourMode,
               int colourDepthBits, int resolution, int resolutionUnit, int colourMode,
               int* status);

// The largest file of the TIFF device that wtiff reads whole: a page of the most pixels the
// image readers take (maxImagePixels) in RGB, 3 bytes a pixel (192 MiB), and its strip tables
// of up to 8 bytes a row, a page of single pixels having 2^26 rows (512 MiB). A larger file is
// refused (as no memory for it) before any of it is read. Other TIFF files are read where their
// directory points, never whole.
inline constexpr long long wtiffLargestFile = 1LL << 30;

// How both parsers of TIFF directories (the readers' and wtiff's) take an entry, as libtiff
// takes it. A tag given twice is read from its first entry, the later ones skipped ("ignoring
// later duplicates"), whatever they hold.
class TiffFirstEntries {
    std::bitset<65536> given_;

public:
    // Whether the tag's entry is its first in the directory (which marks it given).
    bool first(uint16_t tag) {
        if (given_[tag]) return false;
        given_[tag] = true;
        return true;
    }
};
// Whether values of the type are integers (BYTE, SHORT, LONG and their signed kinds): a value of
// any of them that holds what a tag says is read.
bool tiffIntegerType(uint32_t type);
// The bytes of one value of the type: LONG, SLONG and IFD 4, the byte types 1, all else 2.
size_t tiffTypeSize(uint32_t type);
// The one value of a single-valued entry from its 4-byte value field in the file's order: false
// when the entry is not one value of an integer type that holds it (another type or count, or a
// negative signed value).
bool tiffSingleValue(uint32_t type, uint32_t count, const uint8_t* field, bool littleEndian,
                     uint32_t* value);

// What the first directory says of the image, as the readers take it: its size, and whether it
// is of the five-sample kind (photometric 1, uncompressed, 5 samples a pixel).
struct TiffHeader {
    int width = 0, height = 0;
    bool fiveSamples = false;
};
// The first directory of the open TIFF file of size bytes, parsed by the readers' own parse:
// status 0 when its reader (readTiff, or readTiffFiveSamples for the five-sample kind) takes
// what it says, else that reader's status for it; the size is given only with status 0. The
// directory and the entries of its arrays that the image uses are read and checked as the reader
// checks them (the strips in the file, each holding its rows or data that can decode to them;
// five-sample strips of just the pixels of their rows), not the pixels.
int readTiffHeader(std::FILE* file, long long size, TiffHeader* header);

// Reads the TIFF file's first image: device 0 loads it into a new loaded image (targetWidth x
// targetHeight kept for drawing it later); any other device draws each row at (x, y + row), cut
// to targetWidth x targetHeight. The fourth argument is not used.
void readTiff(PlotContext* ctx, const char* fileName, int deviceCode, int unused, int targetWidth,
              int targetHeight, int x, int y, int* status);
// The same on the bytes of a file. Of the strip arrays the reader reads the entries of the
// strips the image's rows take, of a palette's colour map the entries its indices reach.
void readTiffBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                   int targetHeight, int x, int y, int* status);

// A file of five 16-bit samples a pixel into the 16-bit array of size elements: selector -1
// the high bytes of samples 3, 2 and 1 of each pixel, packed; 0 the five samples as planes; 1
// to 5 that sample of every pixel. Status: the number of elements the file yields (size 0
// only counts them), or negative: -3 no "II" or "MM", no strip byte counts, strips not in the
// file or not of just the pixels of their rows (RowsPerStrip rows, the last strip those that
// remain), -11 not five uncompressed 16-bit samples, -12 the array is smaller than the count.
void readTiffFiveSamples(const char* fileName, uint16_t* array, int size, int selector,
                         int* status);
void readTiffFiveSamplesBytes(std::span<const uint8_t> file, uint16_t* array, int size,
                              int selector, int* status);

// The LZW codes of one strip decoded until out (the strip's rows) is full, or the codes end:
// the number of bytes produced, or -12 when a code read is corrupt. Codes after out is full
// (rows a writer padded the last strip with) are not read.
int tiffLzwDecode(std::span<const uint8_t> in, std::span<uint8_t> out);
// PackBits runs decoded until out is full: its size, or -12 when a run passes the input or
// out, or the input ends first.
int unpackBits(std::span<const uint8_t> in, std::span<uint8_t> out);

// A file of the TIFF device opened for drawing it back: its image as palette indices (the
// colour table then set from its ColorMap), RGB triples or black and white.
struct WtiffImage {
    enum Kind { Palette, Rgb, Bilevel };
    ByteBuffer bytes;
    size_t size = 0;
    Kind kind = Palette;
    int width = 0, height = 0;
    uint32_t stripOffsets = 0; // where the rows' offsets lie; a single row's own offset
    size_t bytesPerRow = 0;
    // Its rows are handed on as RGB triples, else as colour indices.
    bool rgbRows() const { return kind != Palette; }
};
// Checks the device and the file: warnings 40 (device 101 to 500 or above 700), 36 (cannot be
// read), 56 (too short or not a file of the TIFF device's kinds), 53 (no memory for it). A palette
// file's ColorMap becomes the colour table. False after a warning.
bool wtiffOpen(PlotContext* ctx, const char* fileName, WtiffImage& image);
// The checks of the file's bytes, already in image (bytes and size), as wtiffOpen makes them.
bool wtiffTake(PlotContext* ctx, WtiffImage& image);
// The image's rows (only the wtiff window of them while that is on), each read whole and handed
// from the window's first column on to row(pixels, x, y, n) at the wtiff position: n indices or
// n RGB triples. False after warning 53 when there is no memory for a row.
bool wtiffRows(PlotContext* ctx, const WtiffImage& image,
               const std::function<void(const uint8_t*, int, int, int)>& row);

} // namespace kalvot
