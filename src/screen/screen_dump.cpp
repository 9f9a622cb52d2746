// Bitmap dump files of a screen page: OpenGL pages as red, green, blue rows read from the front
// of the page, window-system pages as the whole pixel copy of image mode in the display's
// format; and both read back into the page. A file is refused before anything is drawn when its
// header does not describe the rows it holds.
#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"
#include "output/plot_stream.h"
#include "platform/regular_files.h"
#include "raster/bitmap_dump.h"
#include "raster/bitmap_dump_format.h"
#include "raster/image_bytes.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace kalvot {

namespace {

// Both names are padded to 20 characters. The readers compare only a leading part, so each of them
// takes files of either kind and goes by the header's depth and layout.
constexpr char openGlMagic[] = "!Bitmap KALVOT GL   ";
constexpr char windowMagic[] = "!Bitmap KALVOT WIN  ";
// Palette indices in the pixels of palette displays are the colour's entry plus this.
constexpr int paletteOffset = 10;

enum ScreenDumpStatus : int {
    DepthDiffers = 4, // the file's depth cannot be shown on this display
};

using dump::File;
using dump::readExactly;

// Writes the status only on failure, so it must hold DumpDone on entry and the caller must test it
// before sending rows.
void writeHeader(PlotStream* out, const char* magic, const dump::Header& fields, int* status) {
    char header[dump::headerBytes + 1];
    if (!dump::formatHeader(header, magic, fields)) {
        *status = DumpCannotOpen; // a page this large has no dump header
        return;
    }
    streamWrite(out, header, dump::headerBytes);
}

void writeOpenGlDump(ScreenDriverState* s, PlotStream* out, int* status) {
    const int w = s->pageWidthPx, h = s->pageHeightPx;
    // Allocated before the header goes out, so a lack of memory leaves nothing written.
    const ByteBuffer row = allocateBytes(3 * static_cast<size_t>(w));
    if (!row) {
        *status = DumpCannotOpen;
        return;
    }
    writeHeader(out, openGlMagic, {w, h, 8, 3 * w, 24, 32, 0, dump::RedGreenBlue, 0}, status);
    if (*status != DumpDone) return;
    // With OpenGL's default alignment of 4 a row 5 pixels wide would take 16 bytes instead of the
    // 15 that the buffer and the header count on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_FRONT);
    for (int y = 0; y < h; ++y) {
        // OpenGL counts rows from the bottom and the file runs from the top: for a height of 600,
        // y = 0 reads row 599.
        glReadPixels(0, h - 1 - y, w, 1, GL_RGB, GL_UNSIGNED_BYTE, row.get());
        streamWrite(out, reinterpret_cast<const char*>(row.get()), 3 * static_cast<size_t>(w));
    }
}

// The layout of the display's own pixels.
int displayLayout(const ScreenDriverState* s) {
    if (s->depthBits == 24) return dump::RedGreenBlue;
    if (s->depthBits == 32) return dump::BlueGreenRed;
    // On palette displays the reduction number itself serves as the layout code, which lets
    // readWindowDump tell by one comparison whether the file's bytes mean the same as the
    // display's.
    if (s->depthBits <= 8) return s->windowBlock->paletteReduction;
    return dump::ReducedIndex;
}

void writeWindowDump(ScreenDriverState* s, PlotStream* out, int* status) {
    const ScreenWindowBlock* b = s->windowBlock;
    if (!s->pixelCopyMode || b->pixelCopy == nullptr) {
        *status = DumpCannotOpen; // image mode is off: no pixels to write
        return;
    }
    const win::BITMAP& info = b->bitmapInfo;
    const int bits = info.bmBitsPixel;
    // The row length is the bitmap's own, with any padding, because the pixel copy is written
    // below in one piece. Palette pixels also record their shift, so that a reader with another
    // shift can correct them.
    writeHeader(out, windowMagic,
                {info.bmWidth, info.bmHeight, 8, info.bmWidthBytes, bits, 32, 0, displayLayout(s),
                 bits <= 8 ? paletteOffset : 0},
                status);
    if (*status == DumpDone)
        streamWrite(out, reinterpret_cast<const char*>(b->pixelCopy),
                    static_cast<size_t>(b->pixelCopySize));
}

// Opens and checks a dump for reading: the file positioned after its header, or null with the
// status.
File openDump(const char* name, const char* magicPrefix, int rowsOnPage, dump::Header* d,
              int* status) {
    File file(name != nullptr ? rtl::openRegularFile(name, "rb") : nullptr);
    if (!file) {
        *status = DumpCannotOpen;
        return nullptr;
    }
    std::FILE* f = file.get();
    char header[dump::headerBytes] = {};
    if (!readExactly(f, reinterpret_cast<uint8_t*>(header), dump::headerBytes) ||
        !dump::parseHeader(header, magicPrefix, d) || std::fseek(f, 0, SEEK_END) != 0) {
        *status = DumpBadHeader;
        return nullptr;
    }
    // The file is now at its end, so this is its full size, header included.
    const long size = std::ftell(f);
    // Only rows that fit on the page must be present: with 1000 rows in the file and 600 on the
    // page, 600 are enough. The second seek goes back to the first row.
    if (!dump::holdsRows(*d, size, std::min(d->height, rowsOnPage)) ||
        std::fseek(f, dump::headerBytes, SEEK_SET) != 0) {
        *status = DumpBadHeader;
        return nullptr;
    }
    return file;
}

void readOpenGlDump(ScreenDriverState* s, const char* name, int* status) {
    dump::Header d{};
    const File file = openDump(name, "!Bitmap", s->pageHeightPx, &d, status);
    if (!file) return;
    if (d.bitsPerPixel == 16) {
        *status = DumpBadHeader;
        return;
    }
    // A larger image loses its right and bottom parts, and a smaller one leaves the rest of the
    // page as it was.
    const int rows = std::min(d.height, s->pageHeightPx);
    const int columns = std::min(d.width, s->pageWidthPx);
    const ByteBuffer row = allocateBytes(static_cast<size_t>(d.rowBytes));
    const ByteBuffer pixels = allocateBytes(4 * static_cast<size_t>(columns));
    if (!row || !pixels) {
        *status = DumpNoMemory;
        return;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int y = 0; y < rows; ++y) {
        // The whole file row is read even when fewer columns are shown, so that the next read
        // begins at the next row. A failure here leaves the rows already drawn on the page.
        if (!readExactly(file.get(), row.get(), static_cast<size_t>(d.rowBytes))) {
            *status = DumpBadHeader;
            return;
        }
        for (int x = 0; x < columns; ++x) {
            uint8_t* to = pixels.get() + 4 * x;
            if (d.bitsPerPixel == 32) {
                dump::rgbOf32(row.get() + 4 * x, d.layout, to);
            } else if (d.bitsPerPixel == 24) {
                std::memcpy(to, row.get() + 3 * x, 3);
            } else {
                // A byte is a colour index, after mapping for the reduced layout, and is looked up
                // in the table loaded now; the same file can therefore show other colours under
                // another table.
                const uint8_t b = row[x];
                const uint8_t index =
                    d.layout == dump::ReducedIndex ? dump::mappedIndex(b, d.offset) : b;
                to[0] = s->redTable[index];
                to[1] = s->greenTable[index];
                to[2] = s->blueTable[index];
            }
            // The fourth byte is alpha; 255 makes the pixel opaque.
            to[3] = 255;
        }
        glDrawRgba(s, 0, y, columns, pixels.get());
    }
}

// 8-bit bytes of another palette offset moved onto the display's; layout 1 holds the colour
// indices themselves.
void mapPaletteBytes(const ScreenDriverState* s, uint8_t* bytes, size_t n, const dump::Header& d) {
    // The bytes are colours rather than pixels, so the display's full mapping applies, reduction
    // and shift together.
    if (d.layout == dump::ColourIndex) {
        for (size_t i = 0; i < n; ++i)
            bytes[i] = static_cast<uint8_t>(colourToPaletteIndex(s, bytes[i]));
        return;
    }
    // A file with offset 0 has 10 added, so byte 5 becomes 15; a file with offset 10 needs no
    // change. Sums are cut to eight bits.
    const int shift = paletteOffset - d.offset;
    if (shift != 0)
        for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(bytes[i] + shift);
}

void readWindowDump(PlotContext* ctx, ScreenDriverState* s, const char* name, int* status) {
    ScreenWindowBlock* b = s->windowBlock;
    const win::BITMAP& info = b->bitmapInfo;
    dump::Header d{};
    const File file = openDump(name, "!Bitmap KALVOT", info.bmHeight, &d, status);
    if (!file) return;
    std::FILE* f = file.get();
    const int depth = s->depthBits;
    // Files of 8, 24 or 32 bits can be converted for a display of another depth. A 16-bit file, or
    // one below 8 bits, is taken only when the display has the same depth.
    if (d.bitsPerPixel != depth && (d.bitsPerPixel < 8 || d.bitsPerPixel == 16)) {
        *status = DepthDiffers;
        return;
    }
    if (!s->pixelCopyMode || b->pixelCopy == nullptr) {
        *status = DumpCannotOpen; // image mode is off: no pixels to read into
        return;
    }
    const int layout = displayLayout(s);
    const bool sameFormat = d.bitsPerPixel == depth && d.layout == layout;
    // Equal format, row length and height mean the file's rows lie exactly as the pixel copy does,
    // so one read fills it.
    if (sameFormat && d.rowBytes == info.bmWidthBytes && d.height == info.bmHeight) {
        const size_t n = static_cast<size_t>(b->pixelCopySize);
        if (!readExactly(f, b->pixelCopy, n)) {
            *status = DumpBadHeader;
            return;
        }
        if (depth == 8) mapPaletteBytes(s, b->pixelCopy, n, d);
        return;
    }
    const int rows = std::min(d.height, static_cast<int>(info.bmHeight));
    const size_t rowBytes = static_cast<size_t>(d.rowBytes);
    // Rows no longer than the bitmap's are read straight into place. With file rows of 300 bytes
    // and bitmap rows of 400, row 2 starts at byte 800 and the last 100 bytes of each row keep
    // their old pixels.
    if (sameFormat && info.bmWidthBytes >= d.rowBytes) {
        for (int y = 0; y < rows; ++y) {
            uint8_t* to =
                b->pixelCopy + static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes);
            if (!readExactly(f, to, rowBytes)) {
                *status = DumpBadHeader;
                return;
            }
            // Colour-index bytes need no mapping here: equal layouts mean the display has
            // reduction 1, where a pixel is the colour index.
            if (depth == 8 && d.layout != dump::ColourIndex) mapPaletteBytes(s, to, rowBytes, d);
        }
        return;
    }
    // From here on the formats differ or the file's rows are too long, so each row passes through
    // a buffer and is cut to the bitmap's width.
    const int columns = std::min(d.width, static_cast<int>(info.bmWidth));
    const ByteBuffer row = allocateBytes(rowBytes);
    const ByteBuffer rgb = allocateBytes(3 * static_cast<size_t>(columns));
    if (!row || !rgb) {
        *status = DumpNoMemory;
        return;
    }
    for (int y = 0; y < rows; ++y) {
        if (!readExactly(f, row.get(), rowBytes)) {
            *status = DumpBadHeader;
            return;
        }
        if (d.bitsPerPixel == 16) {
            // Only on a 16-bit display: the row as it is.
            const size_t n = std::min(rowBytes, static_cast<size_t>(info.bmWidthBytes));
            std::memcpy(b->pixelCopy +
                            static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes),
                        row.get(), n);
            continue;
        }
        if (d.bitsPerPixel == 8) {
            // The mapping turns pixel bytes back into colour indices, which the row writer is
            // given with a last argument of 0; red, green, blue triples go with 1.
            if (d.layout == dump::ReducedIndex)
                for (int x = 0; x < columns; ++x) row[x] = dump::mappedIndex(row[x], d.offset);
            screenWritePixelRow(ctx, row.get(), 0, y, columns, 0);
            continue;
        }
        screenWritePixelRow(ctx, dump::rgbRow(row.get(), columns, d, rgb.get()), 0, y, columns, 1);
    }
}

} // namespace

void screenImageFile(PlotContext* ctx, PlotStream* file, const char* name, int read, int* status) {
    *status = DumpDone;
    ScreenDriverState* s = ctx->screenDriver;
    // A stream is needed only for writing; reading opens the file by its name.
    if (s == nullptr || s->windowBlock == nullptr || (read == 0 && file == nullptr)) {
        *status = DumpCannotOpen;
        return;
    }
    if (s->openGl) {
        if (read == 0)
            writeOpenGlDump(s, file, status);
        else
            readOpenGlDump(s, name, status);
        return;
    }
    if (read == 0) {
        writeWindowDump(s, file, status);
        return;
    }
    readWindowDump(ctx, s, name, status);
    ScreenWindowBlock* b = s->windowBlock;
    // After a failed read the bitmap is left alone, though rows read before the failure remain in
    // the pixel copy.
    if (*status != DumpDone || s->depthBits != 16 || b->pixelCopy == nullptr) return;
    // A 16-bit display's pixels go into the bitmap at once (image mode does not write them back).
    win::SetBitmapBits(b->currentBitmap, static_cast<win::DWORD>(b->pixelCopySize), b->pixelCopy);
    // In this mode the bitmap is drawn off screen, so the client area is copied to the window for
    // the new pixels to be seen.
    if (b->backBufferMode == 1 && b->imageDc != nullptr) {
        win::HDC windowDc = win::GetDC(b->currentWindow);
        win::BitBlt(windowDc, 0, 0, b->clientSize.cx, b->clientSize.cy, b->imageDc, 0, 0,
                    win::SRCCOPY);
        win::ReleaseDC(b->currentWindow, windowDc);
    }
}

} // namespace kalvot
