// The pixels of a screen page for the image routines and writers: image mode (a copy of the
// window bitmap's bits in memory, written back at its end), single pixels, rows and rectangles
// written and read in the display's format, and with OpenGL straight from the page.
#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"
#include "screen/transparency_layer.h"

#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

// A transparentIndex of -1 means that no colour is transparent.
bool isTransparentIndex(const ScreenDriverState* s, int index) {
    return s->transparentIndex != -1 && index == s->transparentIndex;
}

// The colour must match exactly in all three parts, and the test is off as long as no transparent
// index is set.
bool isTransparentRgb(const ScreenDriverState* s, ScreenRgb c) {
    return s->transparentIndex != -1 && c.r == s->transparentRgb[0] &&
           c.g == s->transparentRgb[1] && c.b == s->transparentRgb[2];
}

ScreenRgb tableColour(const ScreenDriverState* s, int index) {
    return {s->redTable[index], s->greenTable[index], s->blueTable[index]};
}

ScreenRgb entryColour(const ScreenWindowBlock* b, int index) {
    const win::PALETTEENTRY& e = b->paletteEntries[index];
    return {e.peRed, e.peGreen, e.peBlue};
}

// A pixel's colour read from the page.
ScreenRgb readRgb(PlotContext* ctx, int x, int y, int* index, bool* isIndex) {
    // Picks the source by display: the GL page, the drawing context at 16 bits, otherwise the
    // pixel copy. Only the last can yield an index, on palette displays, and there the colour is
    // looked up from it. Pixels outside the copy, or read without one, come back black.
    ScreenDriverState* s = ctx->screenDriver;
    ScreenWindowBlock* b = s->windowBlock;
    *isIndex = false;
    if (s->openGl) {
        uint8_t rgb[3] = {};
        // GL's row 0 is the lowest: on a page 600 high, y = 0 reads row 599.
        glReadPixels(x, s->pageHeightPx - 1 - y, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    if (s->depthBits == 16) {
        int r = 0, g = 0, bl = 0;
        splitColorref(win::GetPixel(b->drawingDc, x, y), &r, &g, &bl);
        return {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(bl)};
    }
    const uint8_t* p = pixelCopyAt(s, x, y);
    if (p == nullptr) return {0, 0, 0};
    // The copy holds its bytes as blue, green, red, so they are turned round here.
    if (s->depthBits >= 24) return {p[2], p[1], p[0]};
    *index = colourIndex(paletteToColourIndex(s, *p));
    *isIndex = true;
    return tableColour(s, *index);
}

// The bitmap and memory context image mode made for a window without back buffer.
void releaseImageBitmap(ScreenWindowBlock* b) {
    // The displaced bitmap goes back first, because a bitmap still selected into a device context
    // cannot be deleted.
    win::SelectObject(b->imageDc, b->displacedBitmap);
    win::DeleteDC(b->imageDc);
    win::DeleteObject(b->currentBitmap);
    b->imageDc = nullptr;
    // Without this step currentBitmap would keep the handle just deleted.
    b->currentBitmap = b->windowBitmaps[b->currentWindowIndex];
}

} // namespace

// The bytes of a pixel of the pixel copy, null outside the bitmap.
uint8_t* pixelCopyAt(const ScreenDriverState* s, int x, int y) {
    const ScreenWindowBlock* b = s->windowBlock;
    const win::BITMAP& info = b->bitmapInfo;
    if (b->pixelCopy == nullptr || x < 0 || y < 0 || x >= info.bmWidth || y >= info.bmHeight)
        return nullptr;
    // bmWidthBytes is the length of a stored row with any padding at its end, so it must be used
    // in place of width times pixel size. With 100 bytes a row and 24 bits a pixel, (3, 2) lies at
    // 200 + 9 = 209.
    return b->pixelCopy + static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes) +
           static_cast<size_t>(x) * static_cast<size_t>(info.bmBitsPixel / 8);
}

// A pixel of the window system's page: an index on palette displays (below 9 bits), else its
// colour; indices take their palette entry's colour on deeper displays.
void writeWindowPixel(ScreenDriverState* s, int x, int y, bool isIndex, int index, ScreenRgb c) {
    ScreenWindowBlock* b = s->windowBlock;
    // At most one of the two conversions applies: an index becomes a colour on deep displays, a
    // colour becomes the nearest index on palette displays. After them the value has the form the
    // display stores.
    if (s->depthBits >= 9 && isIndex) c = entryColour(b, index);
    if (s->depthBits < 9 && !isIndex) index = nearestScreenColour(*s, c.r, c.g, c.b);
    // 16-bit pixels bypass the copy, just as readRgb reads them, which is why screenImageMode does
    // not write the copy back at that depth.
    if (s->depthBits == 16) {
        win::SetPixel(b->drawingDc, x, y, win::RGB(c.r, c.g, c.b));
        return;
    }
    uint8_t* p = pixelCopyAt(s, x, y);
    // A pixel outside the bitmap is dropped silently, and so is every pixel while no copy exists.
    if (p == nullptr) return;
    if (s->depthBits >= 24) {
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    } else {
        *p = static_cast<uint8_t>(colourToPaletteIndex(s, index));
    }
}

// Decodes one pixel from raw bytes whose depth the caller gives, with no regard to page or
// position; putBitsColour is its counterpart.
ScreenRgb bitsColour(const ScreenDriverState* s, const uint8_t* p, int bitsPixel) {
    switch (bitsPixel) {
    case 8:
        return tableColour(s, colourIndex(paletteToColourIndex(s, *p)));
    case 16: {
        // 5 bits red, 6 green, 5 blue, each widened by repeating its top bits.
        const unsigned v = p[0] | p[1] << 8;
        // Repeating the top bits makes the full value reach 255: red 31 gives 248 | 7 = 255, where
        // a plain shift would stop at 248. Red 16 gives 128 | 4 = 132.
        const unsigned r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
        return {static_cast<uint8_t>(r << 3 | r >> 2), static_cast<uint8_t>(g << 2 | g >> 4),
                static_cast<uint8_t>(b << 3 | b >> 2)};
    }
    default:
        return {p[2], p[1], p[0]};
    }
}

void putBitsColour(const ScreenDriverState* s, uint8_t* p, int bitsPixel, ScreenRgb c) {
    switch (bitsPixel) {
    case 8:
        *p = static_cast<uint8_t>(colourToPaletteIndex(s, nearestScreenColour(*s, c.r, c.g, c.b)));
        return;
    case 16: {
        // The low bits are lost: (255, 128, 0) packs to 0xFC00, stored as 00 then FC, and
        // bitsColour reads it back as (255, 130, 0).
        const unsigned v = (c.r >> 3u) << 11 | (c.g >> 2u) << 5 | (c.b >> 3u);
        p[0] = static_cast<uint8_t>(v & 0xFF);
        p[1] = static_cast<uint8_t>(v >> 8);
        return;
    }
    default:
        p[0] = c.b;
        p[1] = c.g;
        p[2] = c.r;
    }
}

// Off = 0 begins image mode, anything else ends it; status becomes 1 when there is no screen or
// when the bitmap or the copy cannot be made. In between, pixel routines work on pixelCopy, whose
// layout is in bitmapInfo. With OpenGL there is nothing to prepare.
void screenImageMode(PlotContext* ctx, int off, int* status) {
    *status = 0;
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) {
        *status = 1;
        return;
    }
    ScreenWindowBlock* b = s->windowBlock;
    screenPolyline(ctx, 0, 0, 999);
    if (s->openGl) return;
    const bool direct = b->backBufferMode == 1;
    if (off == 0) {
        // A window drawn directly has no bitmap whose bits could be fetched, so a temporary one of
        // the client size is made and serves as currentBitmap until releaseImageBitmap.
        if (direct) {
            win::HDC windowDc = win::GetDC(b->currentWindow);
            win::HBITMAP bitmap =
                win::CreateCompatibleBitmap(windowDc, b->clientSize.cx, b->clientSize.cy);
            if (bitmap == nullptr) {
                win::ReleaseDC(b->currentWindow, windowDc);
                *status = 1;
                return;
            }
            b->imageDc = win::CreateCompatibleDC(windowDc);
            b->displacedBitmap = win::SelectObject(b->imageDc, bitmap);
            b->currentBitmap = bitmap;
            // At 16 bits the pixel routines use the drawing context, so the temporary bitmap needs
            // no page contents.
            if (s->depthBits != 16)
                win::BitBlt(b->imageDc, 0, 0, b->clientSize.cx, b->clientSize.cy, windowDc, 0, 0,
                            win::SRCCOPY);
            win::ReleaseDC(b->currentWindow, windowDc);
        }
        // This must come before the allocation, as it supplies the size of the copy as well as the
        // bounds and row length that pixelCopyAt relies on.
        win::GetObjectA(b->currentBitmap, sizeof b->bitmapInfo, &b->bitmapInfo);
        b->pixelCopySize =
            b->bitmapInfo.bmWidthBytes * b->bitmapInfo.bmHeight * b->bitmapInfo.bmPlanes;
        // At least one byte is requested, so that null means failure and not merely an empty
        // bitmap.
        b->pixelCopy = static_cast<uint8_t*>(
            rtl::allocateZeroed(static_cast<size_t>(std::max(b->pixelCopySize, 1)), 1));
        if (b->pixelCopy == nullptr) {
            *status = 1;
            return;
        }
        win::GetBitmapBits(b->currentBitmap, b->pixelCopySize, b->pixelCopy);
        b->paletteReduced = b->paletteSize != 256 && s->paletteKind != 0 && s->paletteKind != 7;
        if (s->bufferMode == 2) {
            // A transparency group draws into its layer: the page's pixels go there as empty
            // pixels, to be read, and the copy is not needed.
            copyDibRows(s);
            std::free(b->pixelCopy);
            b->pixelCopy = nullptr;
            if (direct) releaseImageBitmap(b);
        }
        // Set even when the copy was freed for a transparency group; the end of image mode
        // recognises that case by the null pointer.
        s->pixelCopyMode = 1;
        return;
    }
    // Ending a mode that was never begun does nothing and leaves the status at 0.
    if (!s->pixelCopyMode) return;
    // An open transparency group is merged into the window once the copy (when image mode
    // began before the group) is back in place.
    const bool merge = s->bufferMode == 2;
    // Nothing is to be written back here: the group has been drawing into its layer, so only the
    // merge remains.
    if (b->pixelCopy == nullptr) {
        s->pixelCopyMode = 0;
        if (merge) *status = mergeTransparencyLayer(s);
        return;
    }
    if (s->depthBits != 16)
        win::SetBitmapBits(b->currentBitmap, static_cast<win::DWORD>(b->pixelCopySize),
                           b->pixelCopy);
    std::free(b->pixelCopy);
    b->pixelCopy = nullptr;
    if (direct && b->imageDc != nullptr) {
        if (s->depthBits != 16) {
            win::HDC windowDc = win::GetDC(b->currentWindow);
            // The bits just put into the temporary bitmap still have to reach the window, and this
            // must happen before the bitmap is released.
            win::BitBlt(windowDc, 0, 0, b->clientSize.cx, b->clientSize.cy, b->imageDc, 0, 0,
                        win::SRCCOPY);
            win::ReleaseDC(b->currentWindow, windowDc);
        }
        releaseImageBitmap(b);
    }
    // The flag is cleared before the merge, which runs last, when pixelCopy is already null and
    // the temporary bitmap is gone.
    s->pixelCopyMode = 0;
    if (merge) *status = mergeTransparencyLayer(s);
}

void screenWritePixel(PlotContext* ctx, int x, int y, int colour) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return;
    const bool isIndex = !isExplicitColour(colour);
    const int index = isIndex ? colourIndex(colour) : 0;
    // An explicit colour carries red in its lowest byte, then green, then blue: the bytes FF, 80,
    // 00 from the low end are (255, 128, 0).
    const ScreenRgb c = isIndex ? tableColour(s, index)
                                : ScreenRgb{static_cast<uint8_t>(colour & 0xFF),
                                            static_cast<uint8_t>((colour >> 8) & 0xFF),
                                            static_cast<uint8_t>((colour >> 16) & 0xFF)};
    // An index is compared by number and an explicit colour by its parts. Another index with the
    // same colour as the transparent one is therefore still drawn.
    if (isIndex ? isTransparentIndex(s, index) : isTransparentRgb(s, c)) return;
    if (s->openGl) {
        const uint8_t rgba[4] = {c.r, c.g, c.b, 255};
        glDrawRgba(s, x, y, 1, rgba);
        return;
    }
    writeWindowPixel(s, x, y, isIndex, index, c);
}

// With rgb set, bytes holds three per pixel, otherwise one index per pixel. Transparent pixels are
// left out without moving the others: pixel i belongs at x + i.
void screenWritePixelRow(PlotContext* ctx, const uint8_t* bytes, int x, int y, int n, int rgb) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr || n <= 0) return;
    auto colourAt = [&](int i, int* index) -> ScreenRgb {
        if (rgb != 0) return {bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]};
        *index = bytes[i];
        return tableColour(s, bytes[i]);
    };
    auto skipped = [&](int i) {
        int index = 0;
        const ScreenRgb c = colourAt(i, &index);
        return rgb != 0 ? isTransparentRgb(s, c) : isTransparentIndex(s, index);
    };
    if (s->openGl) {
        if (!glRowBufferReady(s)) return;
        // The row is cut to the page width, whatever x is; pixels beyond that are not drawn.
        const int count = std::min(n, std::max(s->pageWidthPx, 1));
        for (int i = 0; i < count; ++i) {
            int index = 0;
            const ScreenRgb c = colourAt(i, &index);
            uint8_t* p = s->glRowBuffer + 4 * i;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
        }
        // Without a transparent colour the whole row can go out in a single draw.
        if (s->transparentIndex == -1) {
            glDrawRgba(s, x, y, count, s->glRowBuffer);
            return;
        }
        // Runs between the transparent pixels, each at its own place.
        for (int i = 0; i < count;) {
            if (skipped(i)) {
                ++i;
                continue;
            }
            // Pixel i is known to be drawn, so a run has at least one pixel and the loop advances.
            // If pixel 2 of 5 is transparent, the runs are 0 to 1 at x and 3 to 4 at x + 3.
            int end = i;
            while (end < count && !skipped(end)) ++end;
            glDrawRgba(s, x + i, y, end - i, s->glRowBuffer + 4 * i);
            i = end;
        }
        return;
    }
    for (int i = 0; i < n; ++i) {
        if (skipped(i)) continue;
        int index = 0;
        const ScreenRgb c = colourAt(i, &index);
        writeWindowPixel(s, x + i, y, rgb == 0, index, c);
    }
}

int screenReadPixel(PlotContext* ctx, int x, int y, int rgb) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return 0;
    int index = 0;
    bool isIndex = false;
    const ScreenRgb c = readRgb(ctx, x, y, &index, &isIndex);
    // Red sits lowest, below a set bit 24: (255, 128, 0) gives 0x010080FF.
    if (rgb == 1) return 0x01000000 | c.b << 16 | c.g << 8 | c.r;
    // On palette displays the index is the one stored; elsewhere it is the nearest table colour,
    // so several colours may give the same index.
    return isIndex ? index : nearestScreenColour(*s, c.r, c.g, c.b);
}

void screenReadPixels(PlotContext* ctx, uint8_t* bytes, int x, int y, int w, int h, int rgb) {
    ScreenDriverState* s = ctx->screenDriver;
    // Worked out before the tests, because the buffer is also filled, with zeros, when there is no
    // page. It must hold three bytes a pixel for rgb 1, else one.
    const size_t size = static_cast<size_t>(w) * static_cast<size_t>(h) * (rgb == 1 ? 3 : 1);
    if (s == nullptr || s->windowBlock == nullptr || (!s->openGl && !s->pixelCopyMode)) {
        std::memset(bytes, 0, size); // no page to read
        return;
    }
    if (s->openGl && rgb == 1) {
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // GL rows run upwards, so each page row gets its own call and lands 3 * w bytes after the
        // one above it. One call for the whole rectangle would deliver the rows in reverse order.
        for (int i = 0; i < h; ++i)
            glReadPixels(x, s->pageHeightPx - 1 - y - i, w, 1, GL_RGB, GL_UNSIGNED_BYTE,
                         bytes + 3 * static_cast<size_t>(w) * static_cast<size_t>(i));
        return;
    }
    // The remaining cases go pixel by pixel, left to right and top to bottom, including OpenGL
    // when indices are wanted, since each colour then needs its nearest table entry.
    uint8_t* out = bytes;
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column) {
            int index = 0;
            bool isIndex = false;
            const ScreenRgb c = readRgb(ctx, column, row, &index, &isIndex);
            if (rgb == 1) {
                *out++ = c.r;
                *out++ = c.g;
                *out++ = c.b;
            } else {
                *out++ =
                    static_cast<uint8_t>(isIndex ? index : nearestScreenColour(*s, c.r, c.g, c.b));
            }
        }
}

} // namespace kalvot
