/*
 * Saves the pixels of the memory raster as a dump file, or loads a dump back into it. Both
 * directions work on the current buffer of the context's screen driver, which holds either colour
 * indices or four-byte pixels with alpha. Reading checks the header and the file's length before
 * it touches the raster, then takes one of three routes: the whole buffer in one read, rows copied
 * straight into the buffer, or rows handed to rasterWriteRow.
 */
#include "raster/bitmap_dump.h"

#include "raster/bitmap_dump_format.h"

#include "kernel/plot_context.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "platform/regular_files.h"
#include "raster/image_bytes.h"
#include "raster/memory_raster.h"
#include "raster/raster_pixels.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kalvot {

namespace {

constexpr char rasterMagic[] = "!Bitmap KALVOT VIRT ";

void writeDump(PlotContext* ctx, PlotStream* out, int* status) {
    const ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->currentBuffer == nullptr || out == nullptr) {
        *status = DumpCannotOpen;
        return;
    }
    const bool rgba = s->rgbaMode == 1;
    const int w = s->pageWidthPx, h = s->pageHeightPx;
    const int fileRow = rgba ? 3 * w : w;
    char header[dump::headerBytes + 1];
    // Formatted before anything is written, so a refused size leaves the stream untouched. An RGB
    // raster fits up to 33333 pixels wide; at 33334 a row has 100002 bytes, too many for five
    // characters.
    if (!dump::formatHeader(header, rasterMagic,
                            {w, h, 8, fileRow, rgba ? 24 : 8, 32, 0,
                             rgba ? dump::RedGreenBlue : dump::ColourIndex, 0})) {
        *status = DumpCannotOpen; // a raster this large has no dump header
        return;
    }
    streamWrite(out, header, dump::headerBytes);
    if (!rgba) {
        streamWrite(out, reinterpret_cast<const char*>(s->currentBuffer),
                    static_cast<size_t>(w) * static_cast<size_t>(h));
        return;
    }
    // The header is already out by now, so a failed allocation leaves a stream that holds the
    // header alone.
    const ByteBuffer row = allocateBytes(static_cast<size_t>(fileRow));
    if (!row) {
        *status = DumpNoMemory;
        return;
    }
    for (int y = 0; y < h; ++y) {
        rasterReadRect(ctx, row.get(), 0, y, w, 1, 1);
        streamWrite(out, reinterpret_cast<const char*>(row.get()), static_cast<size_t>(fileRow));
    }
}

void mapRow(uint8_t* row, int n, const dump::Header& d) {
    if (d.layout != dump::ReducedIndex) return;
    for (int i = 0; i < n; ++i) row[i] = dump::mappedIndex(row[i], d.offset);
}

void readDump(PlotContext* ctx, const char* name, int* status) {
    dump::File file(name != nullptr ? rtl::openRegularFile(name, "rb") : nullptr);
    if (!file) {
        *status = DumpCannotOpen;
        return;
    }
    std::FILE* f = file.get();
    char header[dump::headerBytes] = {};
    dump::Header d{};
    // The short prefix also admits dumps whose magic differs from rasterMagic after "!Bitmap". A
    // depth of 16 bits passes parseHeader but is refused here, since no route below converts it.
    if (!dump::readExactly(f, reinterpret_cast<uint8_t*>(header), dump::headerBytes) ||
        !dump::parseHeader(header, "!Bitmap", &d) || d.bitsPerPixel == 16) {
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
    // The file must hold the rows read.
    std::fseek(f, 0, SEEK_END);
    const long fileSize = std::ftell(f);
    // Only the rows to be read must be present: a 500-row dump read into a 400-row raster may lack
    // its last 100. A failed ftell gives -1, which holdsRows refuses as well.
    if (!dump::holdsRows(d, fileSize, rows) || std::fseek(f, dump::headerBytes, SEEK_SET) != 0) {
        *status = DumpBadHeader;
        return;
    }
    if (s->bufferMode == 2) {
        // The layer's box grows to cover the image and never shrinks: {10, 10, 50, 50} with 40
        // columns and 100 rows becomes {0, 0, 50, 99}.
        s->layerBox[0] = s->layerBox[1] = 0;
        s->layerBox[2] = std::max(s->layerBox[2], columns - 1);
        s->layerBox[3] = std::max(s->layerBox[3], rows - 1);
    }
    const bool rgba = s->rgbaMode == 1;
    const size_t rowBytes = static_cast<size_t>(d.rowBytes);
    if (d.rowBytes == s->rowBytes && d.height == H && d.bitsPerPixel == 8 && !rgba) {
        // The whole buffer at once.
        if (!dump::readExactly(f, s->currentBuffer, rowBytes * static_cast<size_t>(H))) {
            *status = DumpBadHeader;
            return;
        }
        for (int y = 0; y < H; ++y) mapRow(raster::pixelAt(s, 0, y), d.rowBytes, d);
        return;
    }
    const ByteBuffer row = allocateBytes(rowBytes);
    const ByteBuffer rgb = allocateBytes(3 * static_cast<size_t>(columns));
    if (!row || !rgb) {
        *status = DumpNoMemory;
        return;
    }
    // Rows are copied directly only when file and raster hold the same kind of pixel and the file
    // is no wider than the raster.
    const bool direct =
        ((d.bitsPerPixel == 8 && !rgba) || (d.bitsPerPixel == 24 && rgba)) && d.width <= W;
    for (int y = 0; y < rows; ++y) {
        // Reads the full file row even when fewer columns are kept, so that the next read starts
        // at the next row. On a short read the rows stored so far stay in the raster.
        if (!dump::readExactly(f, row.get(), rowBytes)) {
            *status = DumpBadHeader;
            return;
        }
        if (d.bitsPerPixel == 8) mapRow(row.get(), columns, d);
        if (direct) {
            uint8_t* to = raster::pixelAt(s, 0, y);
            for (int x = 0; x < columns; ++x) {
                if (rgba) {
                    std::memcpy(to + 4 * x, row.get() + 3 * x, 3);
                    // The file carries no alpha, so the pixels take the driver's current one.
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
        rasterWriteRow(ctx, dump::rgbRow(row.get(), columns, d, rgb.get()), 0, y, columns, 1);
    }
}

} // namespace

// The status is set to DumpDone first because writeDump and readDump store one only when they
// fail.
void rasterImageFile(PlotContext* ctx, PlotStream* out, const char* name, int mode, int* status) {
    *status = DumpDone;
    if (mode == 0)
        writeDump(ctx, out, status);
    else
        readDump(ctx, name, status);
}

} // namespace kalvot
