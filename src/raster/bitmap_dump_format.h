// The bitmap dump file, the library's own raw image: an 80-byte text header (a 20-character
// magic, nine numbers of five characters separated by blanks: width, height, 8, bytes per row,
// bits per pixel, 32, 0, layout, index offset; blanks) and the rows from the top, each exactly
// bytes-per-row long. The memory raster and both kinds of screen write and read it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>

namespace kalvot::dump {

inline constexpr int headerBytes = 80;

enum Layout : int {
    ReducedIndex = 0, // palette index b of a screen: colour 2 (b - offset) - 1, 0 for b = offset
    ColourIndex = 1,
    ModuloIndex = 2,  // palette index of a palette that takes indices modulo 128
    BlueGreenRed = 4, // 32 bits: blue, green, red, unused
    RedGreenBlue = 5, // red, green, blue (unused fourth byte at 32 bits)
    ReversedRgb = 6,  // 32 bits: unused, blue, green, red
    UnusedFirst = 7,  // 32 bits: unused, red, green, blue
};

struct Header {
    int width, height, sampleBits, rowBytes, bitsPerPixel, fixed32, fixed0, layout, offset;
};

// The header of a file with this magic (20 characters) and fields; false when a number does not
// fit its five characters.
bool formatHeader(char (&header)[headerBytes + 1], const char* magic, const Header& fields);

// The nine numbers of a header whose first bytes are magicPrefix; false for another magic, a
// number that cannot be read, a depth other than 8, 16, 24 or 32 bits, sizes that are not
// positive, rows shorter than their pixels or a picture beyond 2^31 bytes. A 32-bit file with
// a layout below 4 is read as layout 4.
bool parseHeader(const char (&header)[headerBytes], const char* magicPrefix, Header* fields);

// Whether a file of fileSize bytes holds the header and `rows` rows.
bool holdsRows(const Header& fields, long long fileSize, int rows);

// The colour index of a reduced palette index: 2 (b - offset) - 1, 0 for b = offset, kept
// within the colour table.
uint8_t mappedIndex(uint8_t b, int offset);

// A 32-bit pixel as red, green, blue by the file's layout.
void rgbOf32(const uint8_t* pixel, int layout, uint8_t* rgb);
// The first columns of a row of 24 or 32 bits as red, green, blue: the row itself at 24 bits,
// at 32 bits its pixels converted into rgb (3 x columns bytes), which is returned.
const uint8_t* rgbRow(const uint8_t* row, int columns, const Header& fields, uint8_t* rgb);

// A dump file open for reading, closed with its owner.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Reads exactly n bytes; false when the file ends before them.
bool readExactly(std::FILE* f, uint8_t* to, size_t n);

} // namespace kalvot::dump
