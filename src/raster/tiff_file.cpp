// TIFF files of the page: the header, one image file directory at byte 8, the tag data (strip
// offsets and byte counts, the resolutions, RGB's bits per sample or the ColorMap), then the
// rows, one uncompressed strip each, all numbers little-endian.
#include "raster/tiff_file.h"

#include "kernel/plot_context.h"
#include "output/plot_stream.h"
#include "raster/image_bytes.h"
#include "raster/image_export.h"

#include <algorithm>
#include <cstring>

namespace kalvot {

namespace {

enum TiffType : uint16_t { TiffShort = 3, TiffLong = 4, TiffRational = 5 };
enum TiffMode : int { PaletteMode = 0, RgbMode = 1, BilevelMode = 2 };

// Where everything lies in the file.
struct TiffLayout {
    int mode;
    uint32_t width, height;
    uint32_t samples;     // 3 for RGB, else 1
    uint32_t bytesPerRow; // one strip
    uint16_t entries;     // 14 with a ColorMap, else 13
    uint16_t countType;   // of the strip byte counts: SHORT, or LONG for longer rows
    uint32_t tagData;     // T: the strip offsets, behind the directory
    uint32_t byteCounts;  // the strip byte counts
    uint32_t resolutions; // X: XResolution, then YResolution
    uint32_t pixels;      // D: the first strip
};

// The layout of a w x h image; false when its offsets do not fit into 32 bits.
bool layoutOf(int mode, uint32_t w, uint32_t h, TiffLayout* l) {
    l->mode = mode;
    l->width = w;
    l->height = h;
    l->samples = mode == RgbMode ? 3 : 1;
    const uint64_t rowBytes =
        mode == BilevelMode ? (uint64_t{w} + 7) / 8 : uint64_t{w} * l->samples;
    l->entries = mode == PaletteMode ? 14 : 13;
    l->countType = rowBytes > 0xFFFF ? TiffLong : TiffShort;
    const uint64_t countSize = l->countType == TiffLong ? 4 : 2;
    const uint64_t tagData = 14 + 12 * uint64_t{l->entries};
    const uint64_t byteCounts = tagData + 4 * uint64_t{h};
    const uint64_t resolutions = byteCounts + countSize * h;
    const uint64_t extra = mode == RgbMode ? 6 : mode == PaletteMode ? 3 * 256 * 2 : 0;
    const uint64_t pixels = resolutions + 16 + extra;
    if (pixels + rowBytes * h > 0xFFFFFFFF) return false;
    l->bytesPerRow = static_cast<uint32_t>(rowBytes);
    l->tagData = static_cast<uint32_t>(tagData);
    l->byteCounts = static_cast<uint32_t>(byteCounts);
    l->resolutions = static_cast<uint32_t>(resolutions);
    l->pixels = static_cast<uint32_t>(pixels);
    return true;
}

void put16(PlotStream* file, uint32_t v) {
    const char b[2] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF)};
    streamWrite(file, b, 2);
}
void put32(PlotStream* file, uint32_t v) {
    const char b[4] = {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8 & 0xFF),
                       static_cast<char>(v >> 16 & 0xFF), static_cast<char>(v >> 24)};
    streamWrite(file, b, 4);
}

// "II", 42 and the directory's offset.
void tiffHeader(PlotStream* file) {
    streamWrite(file, "II", 2);
    put16(file, 42);
    put32(file, 8);
}

// One directory entry; the value field holds the value (a SHORT in its low half) or an offset.
void tiffEntry(PlotStream* file, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
    put16(file, tag);
    put16(file, type);
    put32(file, count);
    put32(file, value);
}

// A size as SHORT, or as LONG where it passes 65535.
void tiffSizeEntry(PlotStream* file, uint16_t tag, uint32_t size) {
    tiffEntry(file, tag, size > 0xFFFF ? TiffLong : TiffShort, 1, size);
}

// The image file directory: its entries in tag order and the end of the chain.
void tiffDirectory(PlotStream* file, const TiffLayout& l, int resolutionUnit) {
    const uint32_t extra = l.resolutions + 16;
    put16(file, l.entries);
    tiffEntry(file, 254, TiffLong, 1, 0); // NewSubfileType
    tiffSizeEntry(file, 256, l.width);    // ImageWidth
    tiffSizeEntry(file, 257, l.height);   // ImageLength
    if (l.mode == RgbMode)
        tiffEntry(file, 258, TiffShort, 3, extra); // BitsPerSample
    else
        tiffEntry(file, 258, TiffShort, 1, l.mode == BilevelMode ? 1 : 8);
    tiffEntry(file, 259, TiffShort, 1, 1); // Compression: none
    const uint32_t photometric = l.mode == RgbMode ? 2 : l.mode == PaletteMode ? 3 : 1;
    tiffEntry(file, 262, TiffShort, 1, photometric);
    tiffEntry(file, 273, TiffLong, l.height, l.tagData); // StripOffsets
    tiffEntry(file, 277, TiffShort, 1, l.samples);       // SamplesPerPixel
    tiffEntry(file, 278, TiffShort, 1, 1);               // RowsPerStrip
    tiffEntry(file, 279, l.countType, l.height, l.byteCounts);
    tiffEntry(file, 282, TiffRational, 1, l.resolutions);     // XResolution
    tiffEntry(file, 283, TiffRational, 1, l.resolutions + 8); // YResolution
    tiffEntry(file, 296, TiffShort, 1, static_cast<uint32_t>(resolutionUnit) & 0xFFFF);
    if (l.mode == PaletteMode) tiffEntry(file, 320, TiffShort, 3 * 256, extra); // ColorMap
    put32(file, 0);
}

void tiffStripOffsets(PlotStream* file, const TiffLayout& l) {
    for (uint32_t i = 0; i < l.height; ++i) put32(file, l.pixels + i * l.bytesPerRow);
}

void tiffStripByteCounts(PlotStream* file, const TiffLayout& l) {
    for (uint32_t i = 0; i < l.height; ++i) {
        if (l.countType == TiffLong)
            put32(file, l.bytesPerRow);
        else
            put16(file, l.bytesPerRow);
    }
}

// XResolution and YResolution: resolution / 1 each.
void tiffResolutions(PlotStream* file, int resolution) {
    for (int i = 0; i < 2; ++i) {
        put32(file, static_cast<uint32_t>(resolution));
        put32(file, 1);
    }
}

void tiffBitsPerSample(PlotStream* file) {
    for (int i = 0; i < 3; ++i) put16(file, 8);
}

// 256 red, 256 green, then 256 blue values of 16 bits (each 8-bit component times 257) from
// 0x00RRGGBB entries.
void tiffColorMap(PlotStream* file, const uint32_t* table) {
    for (int shift : {16, 8, 0})
        for (int i = 0; i < 256; ++i) put16(file, (table[i] >> shift & 0xFF) * 257);
}

// One RGB row packed into bits, most significant first: the pixels equal to the reference
// colour get 0 when it is black and 1 when it is white, all others the opposite bit.
void packBilevelRow(const uint8_t* rgb, uint32_t w, bool whiteReference, uint8_t* bits) {
    const uint8_t reference = whiteReference ? 255 : 0;
    const int same = whiteReference ? 1 : 0;
    std::memset(bits, 0, (w + 7) / 8);
    for (uint32_t i = 0; i < w; ++i) {
        const uint8_t* p = rgb + 3 * i;
        const bool equal = p[0] == reference && p[1] == reference && p[2] == reference;
        if ((equal ? same : 1 - same) != 0) bits[i / 8] |= static_cast<uint8_t>(0x80 >> (i % 8));
    }
}

} // namespace

void writeTiff(PlotContext* ctx, PlotStream* file, const char* /*fileName*/, int deviceCode,
               int /*hostLittleEndian*/, int x, int y, int w, int h, int /*exportWindowOn*/,
               const uint32_t* colourTable, int /*paletteSize*/, int imageColourMode,
               int colourDepthBits, int resolution, int resolutionUnit, int colourMode,
               int* status) {
    *status = TiffDone;
    const int mode = imageColourMode == RgbMode || imageColourMode == BilevelMode ? imageColourMode
                                                                                  : PaletteMode;
    TiffLayout l;
    if (!layoutOf(mode, static_cast<uint32_t>(std::max(w, 0)),
                  static_cast<uint32_t>(std::max(h, 0)), &l)) {
        *status = TiffNoMemory;
        return;
    }
    tiffHeader(file);
    tiffDirectory(file, l, resolutionUnit);
    // A row as the device gives it (RGB for bilevel rows) and its bits.
    const bool readRgb = mode != PaletteMode;
    const ByteBuffer row = allocateBytes(static_cast<size_t>(l.width) * (readRgb ? 3 : 1));
    const ByteBuffer bits = allocateBytes(l.bytesPerRow);
    if (!row || !bits) {
        *status = TiffNoMemory;
        return;
    }
    // A palette image of a device deeper than 8 bits is quantised: its indices and palette are
    // made first, and the rows and the ColorMap are taken from them.
    const bool quantise = mode == PaletteMode && colourDepthBits > 8;
    ByteBuffer indices;
    uint32_t palette[256];
    if (quantise) {
        indices = quantisedWindow(ctx, deviceCode, x, y, w, h, palette);
        if (!indices) {
            *status = TiffNoMemory;
            return;
        }
    }
    tiffStripOffsets(file, l);
    tiffStripByteCounts(file, l);
    tiffResolutions(file, resolution);
    if (mode == RgbMode) tiffBitsPerSample(file);
    if (mode == PaletteMode) tiffColorMap(file, quantise ? palette : colourTable);
    for (uint32_t r = 0; r < l.height; ++r) {
        const uint8_t* bytes = row.get();
        if (quantise)
            bytes = indices.get() + size_t{r} * l.width;
        else
            readImagePixels(ctx, deviceCode, row.get(), x, y + static_cast<int>(r),
                            static_cast<int>(l.width), 1, readRgb ? 1 : 0);
        if (mode == BilevelMode) {
            packBilevelRow(row.get(), l.width, colourMode == 2, bits.get());
            bytes = bits.get();
        }
        streamWrite(file, reinterpret_cast<const char*>(bytes), l.bytesPerRow);
    }
}

} // namespace kalvot
