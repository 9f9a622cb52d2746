// The library's own reader of TrueType font files: the table directory and the five tables it
// needs (cmap with a Unicode subtable of format 4, loca, head, maxp, glyf), the glyph of a
// character code, and its quadratic contours flattened into closed polygons. Every read of the
// file's bytes is bounded; a glyph whose data do not hold together gives a status, never a
// read or write beyond its arrays.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>

#include "platform/allocation.h"

struct PlotContext;

namespace kalvot {

struct FreeBytes {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using FontArray = std::unique_ptr<T[], FreeBytes>;

// count zero-filled elements (at least one); null when there is no memory.
template <typename T> FontArray<T> allocateFontArray(size_t count) {
    return FontArray<T>(static_cast<T*>(rtl::allocateZeroed(count > 0 ? count : 1, sizeof(T))));
}

} // namespace kalvot

// The font of tffont, one per state block. The numbers of the file are big-endian; they are
// decoded as read, so the arrays hold host words.
struct TrueTypeFont {
    kalvot::FontArray<uint16_t> shortLoca; // numGlyphs + 1 offsets / 2 (indexToLocFormat 0)
    kalvot::FontArray<uint32_t> longLoca;  // numGlyphs + 1 offsets (indexToLocFormat 1)
    kalvot::FontArray<uint16_t> endCount, startCount, idDelta;
    // idRangeOffset followed by the glyphIdArray, as in the file: idRangeWords words.
    kalvot::FontArray<uint16_t> idRangeOffset;
    kalvot::FontArray<uint8_t> glyf;
    size_t glyfLength = 0;
    size_t idRangeWords = 0;
    int16_t indexToLocFormat = 0;
    int16_t capitalHeight = 0; // yMax of the glyph of "A", font units
    uint16_t numGlyphs = 0;
    uint16_t cmapFormat = 0;
    uint16_t cmapLength = 0;
    uint16_t segCount = 0;
};

namespace kalvot {

// Loader and glyph statuses.
enum TrueTypeStatus : int {
    TrueTypeOk = 0,
    TrueTypeCannotOpen = 1,
    TrueTypeNoMemory = 2,
    TrueTypeUnreadable = 3, // a table, or a glyph's data, cannot be read
    TrueTypeNoUnicodeCmap = 4,
    TrueTypeCmapNotFormat4 = 5,
    TrueTypePointOverflow = 6,
    TrueTypeBadContours = 7,
    TrueTypeBadGlyphIndex = 8,
    TrueTypeMissingCmap = 11, // 11..15: cmap, loca, head, maxp, glyf missing
    TrueTypeBadSizeCmap = 21, // 21..24: bad size of cmap, loca, head, maxp
    TrueTypeBadSizeLoca = 22,
    TrueTypeBadSizeHead = 23,
    TrueTypeBadSizeMaxp = 24
};

// The largest font file read. The largest TrueType fonts in use, the pan-Unicode and pan-CJK
// families near the format's 65,535 glyphs, take 20 to 60 MB (Arial Unicode MS 23 MB); 256 MiB
// leaves four times that. A larger file is refused with status 2 (no memory) before it is read.
inline constexpr long long trueTypeLargestFile = 1LL << 28;

// A font made from the bytes of a whole font file; null with the status on failure.
std::unique_ptr<TrueTypeFont> parseTrueTypeFont(std::span<const uint8_t> file, int* status);
// The same for a file on disk.
std::unique_ptr<TrueTypeFont> loadTrueTypeFont(const char* path, int* status);

// The Unicode (platform 3, encoding 1) format-4 subtable of a cmap table into the font:
// status 0, 2, 4, 5, or 21 when the table is shorter than its records say.
int parseCmapFormat4(TrueTypeFont& font, std::span<const uint8_t> cmap);

// The glyph index of a character code (the library's accented letters 127..187 first become
// Latin-1); status 8 when the map gives no glyph of the font.
int glyphIndexOf(const TrueTypeFont& font, int code, int* status);

// Where a glyph's outline goes. With capacities 0 only points and contours are counted.
struct GlyphOutlineTarget {
    float* xs = nullptr;
    float* ys = nullptr;
    int pointCapacity = 0;
    int* contourCounts = nullptr;
    int contourCapacity = 0;
    int pointCount = 0;
    int contourCount = 0;
    int sourcePoints = 0; // the glyph's own points before flattening
};

// The flattened contours of the glyph of code, in font units scaled by height / capitalHeight,
// appended to the target; the status (0, 2, 3, 6, 7, 8).
int loadGlyphOutline(const TrueTypeFont& font, int code, float height, GlyphOutlineTarget& out);

// A 2.14 fixed-point number.
float readF2Dot14(uint16_t word);

// Most points one glyph's flattened outline may have.
inline constexpr int maxGlyphOutlinePoints = 1 << 22;

} // namespace kalvot
