/*
 * Converts between the dump header's text and its Header fields, and turns stored pixels into
 * colour indices or RGB triples. Parsing also checks that the fields agree with each other, so
 * callers can size buffers from them; whether the file is long enough is a separate question for
 * holdsRows.
 */
#include "raster/bitmap_dump_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kalvot::dump {

namespace {

constexpr long long largestPicture = 1LL << 31;

// A number right-aligned in five characters, as the header holds it; false when the text is
// not one.
bool readField(const char* text, int* value) {
    char field[6];
    std::memcpy(field, text, 5);
    field[5] = '\0';
    int consumed = 0;
    // The rest of the field after the number must be blank: "80   " passes, "80x  " and five
    // blanks do not.
    return std::sscanf(field, "%d%n", value, &consumed) == 1 &&
           std::strspn(field + consumed, " ") == std::strlen(field + consumed);
}

} // namespace

bool formatHeader(char (&header)[headerBytes + 1], const char* magic, const Header& h) {
    const int fields[9] = {h.width,   h.height, h.sampleBits, h.rowBytes, h.bitsPerPixel,
                           h.fixed32, h.fixed0, h.layout,     h.offset};
    std::memcpy(header, magic, 20);
    char* at = header + 20;
    for (int i = 0; i < 9; ++i) {
        if (fields[i] < -9999 || fields[i] > 99999) return false;
        // Eight fields of six characters and a last one of five end at byte 73; the blanks that
        // follow overwrite snprintf's terminator and fill up the 80 bytes.
        at += std::snprintf(at, 7, i < 8 ? "%5d " : "%5d", fields[i]);
    }
    std::memset(at, ' ', static_cast<size_t>(header + headerBytes - at));
    header[headerBytes] = '\0';
    return true;
}

// The fields are stored before their values are checked, so they count only when the result is
// true.
bool parseHeader(const char (&header)[headerBytes], const char* magicPrefix, Header* h) {
    if (std::memcmp(header, magicPrefix, std::strlen(magicPrefix)) != 0) return false;
    int fields[9];
    for (int i = 0; i < 9; ++i)
        if (!readField(header + 20 + 6 * i, &fields[i])) return false;
    *h = {fields[0], fields[1], fields[2], fields[3], fields[4],
          fields[5], fields[6], fields[7], fields[8]};
    const int bits = h->bitsPerPixel;
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32) return false;
    if (h->width <= 0 || h->height <= 0) return false;
    if (h->rowBytes < static_cast<long long>(h->width) * (bits / 8)) return false;
    // Multiplied in 64 bits, as two five-digit numbers can reach about 10^10.
    if (static_cast<long long>(h->rowBytes) * h->height > largestPicture) return false;
    if (bits == 32 && h->layout < BlueGreenRed) h->layout = BlueGreenRed;
    return true;
}

bool holdsRows(const Header& h, long long fileSize, int rows) {
    return fileSize >= headerBytes &&
           static_cast<long long>(h.rowBytes) * rows <= fileSize - headerBytes;
}

// With offset 16, 16 gives 0, 17 gives 1, 20 gives 7 and 200 gives 367, cut to 255; indices below
// the offset give 0.
uint8_t mappedIndex(uint8_t b, int offset) {
    const int v = b - offset;
    return static_cast<uint8_t>(v == 0 ? 0 : std::clamp(2 * v - 1, 0, 255));
}

void rgbOf32(const uint8_t* p, int layout, uint8_t* rgb) {
    // Each triple holds the byte positions of red, green and blue. Bytes 10, 20, 30, 40 give 40,
    // 30, 20 in layout 6; a layout not named below is read as blue first.
    static constexpr int order[4][3] = {{0, 1, 2}, {3, 2, 1}, {1, 2, 3}, {2, 1, 0}};
    const int* o = layout == RedGreenBlue  ? order[0]
                   : layout == ReversedRgb ? order[1]
                   : layout == UnusedFirst ? order[2]
                                           : order[3];
    for (int k = 0; k < 3; ++k) rgb[k] = p[o[k]];
}

// The result points into one of the caller's two buffers, so it holds only until that buffer is
// filled again.
const uint8_t* rgbRow(const uint8_t* row, int columns, const Header& fields, uint8_t* rgb) {
    if (fields.bitsPerPixel != 32) return row;
    for (int x = 0; x < columns; ++x) rgbOf32(row + 4 * x, fields.layout, rgb + 3 * x);
    return rgb;
}

bool readExactly(std::FILE* f, uint8_t* to, size_t n) {
    return std::fread(to, 1, n, f) == n;
}

} // namespace kalvot::dump
