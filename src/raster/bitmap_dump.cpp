#include "raster/bitmap_dump.h"

#include "devices/plot_stream.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/memory_raster.h"
#include "raster/raster_pixels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kalvot {

namespace {

constexpr int headerBytes = 80;
constexpr char rasterMagic[] = "!Bitmap KALVOT VIRT ";

enum DumpLayout : int {
    ReducedIndex = 0, // palette index b of a screen: colour 2 (b - offset) - 1, 0 for b = offset
    ColourIndex = 1,
    BlueGreenRed = 4, // 32 bits: blue, green, red, unused
    RedGreenBlue = 5, // red, green, blue (unused fourth byte at 32 bits)
    ReversedRgb = 6,  // 32 bits: unused, blue, green, red
    UnusedFirst = 7,  // 32 bits: unused, red, green, blue
};

struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t[], FreeDeleter>;

Bytes allocateBytes(size_t n) {
    return Bytes(static_cast<uint8_t*>(rtl::allocateZeroed(n, 1)));
}

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

// The nine numbers behind the magic, each right-aligned in five characters; false when one
// does not fit.
bool formatHeader(char (&header)[headerBytes + 1], const int (&fields)[9]) {
    std::memcpy(header, rasterMagic, 20);
    char* at = header + 20;
    for (int i = 0; i < 9; ++i) {
        if (fields[i] < -9999 || fields[i] > 99999) return false;
        at += std::snprintf(at, 7, i < 8 ? "%5d " : "%5d", fields[i]);
    }
    std::memset(at, ' ', static_cast<size_t>(header + headerBytes - at));
    header[headerBytes] = '\0';
    return true;
}

void writeDump(PlotContext* ctx, PlotStream* out, int* status) {
    const ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->currentBuffer == nullptr || out == nullptr) {
        *status = DumpCannotOpen;
        return;
    }
    const bool rgba = s->rgbaMode == 1;
    const int w = s->pageWidthPx, h = s->pageHeightPx;
    const int fileRow = rgba ? 3 * w : w;
    char header[headerBytes + 1];
    if (!formatHeader(header, {w, h, 8, fileRow, rgba ? 24 : 8, 32, 0,
                               rgba ? RedGreenBlue : ColourIndex, 0})) {
        *status = DumpCannotOpen; // a raster this large has no dump header
        return;
    }
    streamWrite(out, header, headerBytes);
    if (!rgba) {
        streamWrite(out, reinterpret_cast<const char*>(s->currentBuffer),
                    static_cast<size_t>(w) * static_cast<size_t>(h));
        return;
    }
    const Bytes row = allocateBytes(static_cast<size_t>(fileRow));
    if (!row) {
        *status = DumpNoMemory;
        return;
    }
    for (int y = 0; y < h; ++y) {
        rasterReadRect(ctx, row.get(), 0, y, w, 1, 1);
        streamWrite(out, reinterpret_cast<const char*>(row.get()), static_cast<size_t>(fileRow));
    }
}

struct DumpHeader {
    int width, height, sampleBits, rowBytes, bitsPerPixel, fixed32, fixed0, layout, offset;
};

// The colour index of a reduced palette index: 2 (b - offset) - 1, 0 for b = offset, kept
// within the table.
uint8_t mappedIndex(uint8_t b, int offset) {
    const int v = b - offset;
    return static_cast<uint8_t>(v == 0 ? 0 : std::clamp(2 * v - 1, 0, 255));
}

void mapRow(uint8_t* row, int n, const DumpHeader& d) {
    if (d.layout != ReducedIndex) return;
    for (int i = 0; i < n; ++i) row[i] = mappedIndex(row[i], d.offset);
}

// A 32-bit pixel as red, green, blue by the file's layout.
void rgbOf32(const uint8_t* p, int layout, uint8_t* rgb) {
    static constexpr int order[4][3] = {{0, 1, 2}, {3, 2, 1}, {1, 2, 3}, {2, 1, 0}};
    const int* o = layout == RedGreenBlue  ? order[0]
                   : layout == ReversedRgb ? order[1]
                   : layout == UnusedFirst ? order[2]
                                           : order[3];
    for (int k = 0; k < 3; ++k) rgb[k] = p[o[k]];
}

bool readExactly(std::FILE* f, uint8_t* to, size_t n) {
    return std::fread(to, 1, n, f) == n;
}

void readDump(PlotContext* ctx, const char* name, int* status) {
    std::unique_ptr<std::FILE, FileCloser> file(name != nullptr ? std::fopen(name, "rb") : nullptr);
    if (!file) {
        *status = DumpCannotOpen;
        return;
    }
    std::FILE* f = file.get();
    char header[headerBytes + 1] = {};
    DumpHeader d{};
    if (!readExactly(f, reinterpret_cast<uint8_t*>(header), headerBytes) ||
        std::memcmp(header, "!Bitmap", 7) != 0 ||
        std::sscanf(header + 20, "%5d %5d %5d %5d %5d %5d %5d %5d %5d", &d.width, &d.height,
                    &d.sampleBits, &d.rowBytes, &d.bitsPerPixel, &d.fixed32, &d.fixed0, &d.layout,
                    &d.offset) != 9 ||
        (d.bitsPerPixel != 8 && d.bitsPerPixel != 24 && d.bitsPerPixel != 32)) {
        *status = DumpBadHeader;
        return;
    }
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->currentBuffer == nullptr) {
        *status = DumpCannotOpen; // no raster to read into
        return;
    }
    const int W = s->pageWidthPx, H = s->pageHeightPx;
    const int rows = std::min(d.height, H), columns = std::min(d.width, W);
    // The header must describe rows of whole pixels, and the file must hold the rows read.
    std::fseek(f, 0, SEEK_END);
    const long fileSize = std::ftell(f);
    const long long pixelBytes = static_cast<long long>(d.width) * (d.bitsPerPixel / 8);
    if (d.width <= 0 || d.height <= 0 || d.rowBytes < pixelBytes || fileSize < headerBytes ||
        static_cast<long long>(d.rowBytes) * rows > fileSize - headerBytes ||
        std::fseek(f, headerBytes, SEEK_SET) != 0) {
        *status = DumpBadHeader;
        return;
    }
    if (s->bufferMode == 2) {
        s->layerBox[0] = s->layerBox[1] = 0;
        s->layerBox[2] = std::max(s->layerBox[2], columns - 1);
        s->layerBox[3] = std::max(s->layerBox[3], rows - 1);
    }
    const bool rgba = s->rgbaMode == 1;
    const size_t rowBytes = static_cast<size_t>(d.rowBytes);
    if (d.rowBytes == s->rowBytes && d.height == H && d.bitsPerPixel == 8 && !rgba) {
        // The whole buffer at once.
        if (!readExactly(f, s->currentBuffer, rowBytes * static_cast<size_t>(H))) {
            *status = DumpBadHeader;
            return;
        }
        for (int y = 0; y < H; ++y) mapRow(raster::pixelAt(s, 0, y), d.rowBytes, d);
        return;
    }
    const Bytes row = allocateBytes(rowBytes);
    const Bytes rgb = allocateBytes(3 * static_cast<size_t>(columns));
    if (!row || !rgb) {
        *status = DumpNoMemory;
        return;
    }
    const bool direct = ((d.bitsPerPixel == 8 && !rgba) || (d.bitsPerPixel == 24 && rgba)) &&
                        d.width <= W;
    for (int y = 0; y < rows; ++y) {
        if (!readExactly(f, row.get(), rowBytes)) {
            *status = DumpBadHeader;
            return;
        }
        if (d.bitsPerPixel == 8) mapRow(row.get(), columns, d);
        if (direct) {
            uint8_t* to = raster::pixelAt(s, 0, y);
            for (int x = 0; x < columns; ++x) {
                if (rgba) {
                    std::memcpy(to + 4 * x, row.get() + 3 * x, 3);
                    to[4 * x + 3] = s->currentAlpha;
                } else {
                    to[x] = row[x];
                }
            }
            continue;
        }
        if (d.bitsPerPixel == 8) {
            rasterWriteRow(ctx, row.get(), 0, y, columns, 0);
            continue;
        }
        const uint8_t* source = row.get();
        if (d.bitsPerPixel == 32) {
            for (int x = 0; x < columns; ++x) rgbOf32(row.get() + 4 * x, d.layout, rgb.get() + 3 * x);
            source = rgb.get();
        }
        rasterWriteRow(ctx, source, 0, y, columns, 1);
    }
}

} // namespace

void rasterImageFile(PlotContext* ctx, PlotStream* out, const char* name, int mode, int* status) {
    *status = DumpDone;
    if (mode == 0)
        writeDump(ctx, out, status);
    else
        readDump(ctx, name, status);
}

} // namespace kalvot
