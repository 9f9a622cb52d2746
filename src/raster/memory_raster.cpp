// The memory raster's life (open, erase, free, crop), its colours and palette, and the pixels
// and rows that the image routines and image files write and read.
#include "raster/memory_raster.h"

#include "draw/colour_tables.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/raster_pixels.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace kalvot {

using raster::Box;
using raster::Pixel;

namespace raster {

// An explicit colour carries red in its low byte, then green, then blue; other values go through
// colourIndex. An index raster uses just the first byte of the pixel, so an explicit colour is
// replaced there by its nearest palette entry.
Pixel pixelOfColour(const ScreenDriverState* s, int colour) {
    if (isExplicitColour(colour)) {
        const auto r = static_cast<uint8_t>(colour & 0xFF);
        const auto g = static_cast<uint8_t>((colour >> 8) & 0xFF);
        const auto b = static_cast<uint8_t>((colour >> 16) & 0xFF);
        if (s->rgbaMode == 1) return {{r, g, b, s->currentAlpha}};
        return {{static_cast<uint8_t>(nearestScreenColour(*s, r, g, b)), 0, 0, 0}};
    }
    const int i = colourIndex(colour);
    if (s->rgbaMode == 1)
        return {{s->redTable[i], s->greenTable[i], s->blueTable[i], s->currentAlpha}};
    return {{static_cast<uint8_t>(i), 0, 0, 0}};
}

} // namespace raster

namespace {

// The state of an open raster, or null.
ScreenDriverState* openRaster(PlotContext* ctx) {
    // A state whose buffers were freed counts as closed, so the pixel routines that start here do
    // nothing or report zeros after rasterFree.
    ScreenDriverState* s = ctx->screenDriver;
    return s != nullptr && s->currentBuffer != nullptr ? s : nullptr;
}

size_t rasterBytes(const ScreenDriverState* s) {
    return static_cast<size_t>(s->rowBytes) * static_cast<size_t>(s->pageHeightPx);
}

// White and fully transparent for an RGBA raster of background mode 2, else zero bytes.
void clearBuffer(const ScreenDriverState* s, uint8_t* buffer) {
    const size_t n = rasterBytes(s);
    if (s->rgbaMode == 1 && s->backgroundMode == 2) {
        std::memset(buffer, 255, n);
        // Each pixel takes four bytes with the opacity last, so stepping from 3 by 4 clears the
        // opacities and leaves the white.
        for (size_t i = 3; i < n; i += 4) buffer[i] = 0;
    } else {
        std::memset(buffer, 0, n);
    }
}

// The explicit colour 0x01BBGGRR of a pixel.
int explicitColourAt(const ScreenDriverState* s, const uint8_t* at) {
    int r, g, b;
    if (s->rgbaMode == 1) {
        r = at[0];
        g = at[1];
        b = at[2];
    } else {
        // Index pixels hold no colour of their own: they are read through the present palette, so
        // a palette change alters what is read back.
        r = s->redTable[*at];
        g = s->greenTable[*at];
        b = s->blueTable[*at];
    }
    return 0x01000000 | b << 16 | g << 8 | r;
}

uint8_t indexAt(const ScreenDriverState* s, const uint8_t* at) {
    // The search may return another index than the one drawn with, for instance when two palette
    // entries share a colour.
    if (s->rgbaMode == 1) return static_cast<uint8_t>(nearestScreenColour(*s, at[0], at[1], at[2]));
    return *at;
}

} // namespace

// Starts a new raster, dropping the pixels of an earlier one. The status stays 1 until the end, so
// each early return reports failure. Returns after the buffers are dropped leave the raster
// closed.
void rasterOpen(PlotContext* ctx, int pageWidthUnits, int pageHeightUnits, int* width, int* height,
                int sizeGiven, uint8_t backgroundMode, int colourMode, int* status) {
    *status = 1;
    ScreenDriverState* s = screenDriverState(ctx);
    if (s == nullptr) return;
    s->screenOpen = 0;
    s->rgbaMode = colourMode == RasterRgba ? 1 : 0;
    s->backgroundMode = backgroundMode;
    // Without a given size the page's orientation picks one of two fixed sizes and hands it back
    // through width and height; a square page counts as portrait.
    if (sizeGiven == 0) {
        const bool landscape = pageWidthUnits > pageHeightUnits;
        *width = landscape ? 853 : 603;
        *height = landscape ? 603 : 853;
    }
    // A raster opened again starts afresh.
    std::free(s->mainBuffer);
    std::free(s->layerBuffer);
    // The pointer currentBuffer refers to one of the buffers and owns nothing, so it is cleared
    // with them rather than freed.
    s->mainBuffer = s->layerBuffer = s->currentBuffer = nullptr;
    s->layerBytes = 0;
    const int w = *width, h = *height;
    const int bytesPerPixel = s->rgbaMode == 1 ? 4 : 1;
    // Keeps rowBytes within an int: at four bytes a pixel, widths above 536870911 are refused.
    if (w <= 0 || h <= 0 || w > std::numeric_limits<int32_t>::max() / bytesPerPixel) return;
    // The height and rowBytes must be set before the allocation, because rasterBytes computes the
    // size from them.
    s->pageWidthPx = w;
    s->pageHeightPx = h;
    s->rowBytes = w * bytesPerPixel;
    auto* pixels = static_cast<uint8_t*>(rtl::allocateZeroed(rasterBytes(s), 1));
    if (pixels == nullptr) return;
    s->mainBuffer = s->currentBuffer = pixels;
    s->bufferMode = 1;
    clearBuffer(s, pixels);
    // The clip rectangle holds inclusive corners, hence w - 1 and h - 1.
    s->clipRect[0] = s->clipRect[1] = 0;
    s->clipRect[2] = w - 1;
    s->clipRect[3] = h - 1;
    *status = 0;
}

void rasterErase(PlotContext* ctx) {
    // Clears the current buffer without regard to the clip rectangle.
    if (ScreenDriverState* s = openRaster(ctx)) clearBuffer(s, s->currentBuffer);
}

// Sets the current colour in the state, which needs no open buffer.
void rasterColour(PlotContext* ctx, int colour) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    if (isExplicitColour(colour)) {
        s->currentRgb[0] = static_cast<uint8_t>(colour & 0xFF);
        s->currentRgb[1] = static_cast<uint8_t>((colour >> 8) & 0xFF);
        s->currentRgb[2] = static_cast<uint8_t>((colour >> 16) & 0xFF);
        // An RGBA raster keeps the exact colour, and currentIndex stays at its earlier value.
        if (s->rgbaMode == 1) return;
        // An index raster can show palette colours only, so the lines after the branch overwrite
        // currentRgb with the entry found.
        s->currentIndex =
            nearestScreenColour(*s, s->currentRgb[0], s->currentRgb[1], s->currentRgb[2]);
    } else {
        s->currentIndex = colourIndex(colour);
    }
    const int i = s->currentIndex;
    s->currentRgb[0] = s->redTable[i];
    s->currentRgb[1] = s->greenTable[i];
    s->currentRgb[2] = s->blueTable[i];
}

// Table entries have red in the high byte and blue in the low one, the reverse of explicit
// colours. The pixels in the buffer are not touched.
void rasterPalette(PlotContext* ctx, int kind, const uint32_t* table) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    s->paletteKind = kind;
    // Entries beyond n keep the values of the palette set before.
    const int n = kind == SmallTable ? 9 : kind == VgaTable ? 16 : 256;
    for (int i = 0; i < n; ++i) {
        s->redTable[i] = static_cast<uint8_t>(table[i] >> 16);
        s->greenTable[i] = static_cast<uint8_t>(table[i] >> 8);
        s->blueTable[i] = static_cast<uint8_t>(table[i]);
    }
}

// Gives back the buffers but keeps the state with its palette and colour; calling it twice does no
// harm.
void rasterFree(PlotContext* ctx) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    std::free(s->mainBuffer);
    std::free(s->layerBuffer);
    s->mainBuffer = s->layerBuffer = s->currentBuffer = nullptr;
    s->layerBytes = 0;
}

void rasterFillRect(PlotContext* ctx, int x1, int y1, int x2, int y2, int colour) {
    ScreenDriverState* s = openRaster(ctx);
    if (s == nullptr) return;
    // Without clipping the caller keeps the rectangle inside the raster; the raster's own
    // bounds still hold.
    const Box box = s->clipRectOn == 1 ? raster::clipBox(s) : raster::rasterBox(s);
    // The corners are inclusive and must come in order, as a swapped pair draws nothing. With a
    // box of columns 0 to 9, a request for -5 to 20 becomes 0 to 9.
    x1 = std::max(x1, box.x1);
    y1 = std::max(y1, box.y1);
    x2 = std::min(x2, box.x2);
    y2 = std::min(y2, box.y2);
    if (x1 > x2 || y1 > y2) return;
    const Pixel p = raster::pixelOfColour(s, colour);
    // Two opposite corners are enough to take in the whole rectangle, and they are already cut to
    // the box.
    if (s->rgbaMode == 1) {
        raster::widenLayerBox(s, x1, y1);
        raster::widenLayerBox(s, x2, y2);
    }
    for (int y = y1; y <= y2; ++y) raster::putSpan(s, y, x1, x2, p);
}

void rasterPoint(PlotContext* ctx, int x, int y, int colour) {
    ScreenDriverState* s = openRaster(ctx);
    // The point is held to the clip box, while rasterWritePixel below is bound by the raster's
    // edges alone.
    if (s == nullptr || !raster::clipBox(s).contains(x, y)) return;
    if (s->rgbaMode == 1) raster::widenLayerBox(s, x, y);
    raster::putPixel(s, x, y, raster::pixelOfColour(s, colour));
}

void rasterWritePixel(PlotContext* ctx, int x, int y, int colour) {
    ScreenDriverState* s = openRaster(ctx);
    if (s == nullptr || !raster::rasterBox(s).contains(x, y)) return;
    // This comes before the test for transparency, so a pixel that is then skipped still widens
    // the box.
    raster::widenLayerBox(s, x, y);
    // The value -1 means that no colour is transparent. An explicit colour is compared by its red,
    // green and blue, an index by its number, so an index whose palette entry merely looks the
    // same is still drawn.
    if (s->transparentIndex != -1) {
        if (isExplicitColour(colour)) {
            if ((colour & 0xFF) == s->transparentRgb[0] &&
                ((colour >> 8) & 0xFF) == s->transparentRgb[1] &&
                ((colour >> 16) & 0xFF) == s->transparentRgb[2])
                return;
        } else if (colourIndex(colour) == s->transparentIndex) {
            return;
        }
    }
    raster::putPixel(s, x, y, raster::pixelOfColour(s, colour));
}

// Mode 0 takes one palette index a pixel, any other mode three bytes of red, green and blue. The
// clip rectangle is not consulted.
void rasterWriteRow(PlotContext* ctx, const uint8_t* data, int x, int y, int n, int mode) {
    ScreenDriverState* s = openRaster(ctx);
    if (s == nullptr || n <= 0) return;
    raster::widenLayerBox(s, x, y);
    // The last column is computed in 64 bits and held at INT_MAX, since x + n - 1 may exceed an
    // int.
    raster::widenLayerBox(s, static_cast<int>(std::min<int64_t>(int64_t{x} + n - 1, INT_MAX)), y);
    // The callers keep the row inside the raster; what lies outside is dropped.
    if (y < 0 || y >= s->pageHeightPx) return;
    // Cuts the row to the raster's columns. With x = -2, n = 6 and a width of 3, first is 2 and
    // end is min(6, 5) = 5, so data pixels 2 to 4 land in columns 0 to 2.
    const int first = std::max(0, -x);
    const int end =
        static_cast<int>(std::min<long long>(n, s->pageWidthPx - static_cast<long long>(x)));
    const int transparent = s->transparentIndex;
    const uint8_t* t = s->transparentRgb;
    for (int i = first; i < end; ++i) {
        Pixel p;
        if (mode == 0) {
            const uint8_t index = data[i];
            // A transparent pixel is left out, so what the raster holds there stays.
            if (transparent != -1 && index == transparent) continue;
            p = s->rgbaMode == 1 ? Pixel{{s->redTable[index], s->greenTable[index],
                                          s->blueTable[index], s->currentAlpha}}
                                 : Pixel{{index, 0, 0, 0}};
        } else {
            const uint8_t* rgb = data + 3 * static_cast<size_t>(i);
            // The comparison uses the colour as given, before the palette search could turn
            // another colour into the transparent one.
            if (transparent != -1 && rgb[0] == t[0] && rgb[1] == t[1] && rgb[2] == t[2]) continue;
            p = s->rgbaMode == 1
                    ? Pixel{{rgb[0], rgb[1], rgb[2], s->currentAlpha}}
                    : Pixel{{static_cast<uint8_t>(nearestScreenColour(*s, rgb[0], rgb[1], rgb[2])),
                             0, 0, 0}};
        }
        raster::putPixel(s, x + i, y, p);
    }
}

// Gives an explicit colour for a nonzero mode, else an index. Outside the raster the value is 0:
// explicit colours have 0x01000000 set and cannot be confused with it, but index 0 can.
void rasterReadPixel(PlotContext* ctx, int x, int y, int* value, int mode) {
    *value = 0;
    ScreenDriverState* s = openRaster(ctx);
    if (s == nullptr || !raster::rasterBox(s).contains(x, y)) return;
    const uint8_t* at = raster::pixelAt(s, x, y);
    *value = mode != 0 ? explicitColourAt(s, at) : indexAt(s, at);
}

// Fills the whole buffer of w x h pixels whatever happens: parts outside the raster, or everything
// when none is open, become zero bytes. Blending in storeImageRow relies on this to find a
// background for its row.
void rasterReadRect(PlotContext* ctx, uint8_t* buffer, int x, int y, int w, int h, int mode) {
    ScreenDriverState* s = openRaster(ctx);
    const size_t bytesPerPixel = mode == 0 ? 1 : 3;
    for (int row = 0; row < h; ++row) {
        uint8_t* out = buffer + static_cast<size_t>(row) * static_cast<size_t>(w) * bytesPerPixel;
        const int py = y + row;
        if (s == nullptr || py < 0 || py >= s->pageHeightPx) {
            std::memset(out, 0, static_cast<size_t>(w) * bytesPerPixel);
            continue;
        }
        // An index raster read as indices: the row as it is.
        if (mode == 0 && s->rgbaMode != 1 && x >= 0 && x + w <= s->pageWidthPx) {
            // Only a row that lies wholly within the width can be copied at once; others go pixel
            // by pixel so that the outside is zeroed.
            std::memcpy(out, raster::pixelAt(s, x, py), static_cast<size_t>(w));
            continue;
        }
        for (int i = 0; i < w; ++i, out += bytesPerPixel) {
            const int px = x + i;
            if (px < 0 || px >= s->pageWidthPx) {
                std::memset(out, 0, bytesPerPixel);
                continue;
            }
            const uint8_t* at = raster::pixelAt(s, px, py);
            if (mode == 0) {
                *out = indexAt(s, at);
            } else if (s->rgbaMode == 1) {
                // The fourth byte, the opacity, is left behind.
                std::memcpy(out, at, 3);
            } else {
                out[0] = s->redTable[*at];
                out[1] = s->greenTable[*at];
                out[2] = s->blueTable[*at];
            }
        }
    }
}

// Finds the smallest rectangle around the pixels that differ from the background. An empty raster
// gives w, h, -1, -1, so x1 > x2 tells that there is no content. Content at (5, 2) and (3, 7)
// alone gives 3, 2, 5, 7.
void rasterContentBounds(PlotContext* ctx, int* x1, int* y1, int* x2, int* y2) {
    ScreenDriverState* s = openRaster(ctx);
    const int w = s != nullptr ? s->pageWidthPx : 0;
    const int h = s != nullptr ? s->pageHeightPx : 0;
    *x1 = w;
    *y1 = h;
    *x2 = -1;
    *y2 = -1;
    if (s == nullptr) return;
    const bool rgba = s->rgbaMode == 1;
    // Matches what clearBuffer writes. Opacity is not compared, so in background mode 2 an opaque
    // white pixel counts as background too.
    const uint8_t background = rgba && s->backgroundMode == 2 ? 255 : 0;
    auto content = [&](int x, int y) {
        const uint8_t* at = raster::pixelAt(s, x, y);
        if (!rgba) return *at != background;
        return at[0] != background || at[1] != background || at[2] != background;
    };
    // From the top, each row from the left up to the leftmost content found so far.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < *x1; ++x)
            if (content(x, y)) {
                // The value h still means that nothing was found, so only the topmost row with
                // content sets y1.
                if (*y1 == h) *y1 = y;
                *x1 = x;
                // Pixels further right cannot lower x1, and later rows stop short of the new x1,
                // which keeps the scan brief.
                break;
            }
    // Without content the second scan would find nothing either, and the starting values are the
    // answer.
    if (*y1 == h) return;
    // From the bottom, each row from the right down to the rightmost content found so far.
    for (int y = h - 1; y >= *y1; --y)
        for (int x = w - 1; x > *x2; --x)
            if (content(x, y)) {
                // The first hit from below fixes y2; rows above it can then only move x2 to the
                // right.
                if (*y2 == -1) *y2 = y;
                *x2 = x;
                break;
            }
}

void cropRaster(PlotContext* ctx, int x, int y, int w, int h, int* status) {
    ScreenDriverState* s = openRaster(ctx);
    // The sums with w and h are made in 64 bits, so a huge window is refused instead of wrapping
    // round to a small one.
    const long long W = s != nullptr ? s->pageWidthPx : 0;
    const long long H = s != nullptr ? s->pageHeightPx : 0;
    // An empty rectangle lies inside nothing.
    if (s == nullptr || x < 0 || y < 0 || x >= W || y >= H || w <= 0 || h <= 0 ||
        static_cast<long long>(x) + w > W || static_cast<long long>(y) + h > H) {
        *status = -3;
        return;
    }
    // Index rasters have rows of as many bytes as pixels; anything else is four bytes a pixel.
    const size_t bytesPerPixel = s->rowBytes == s->pageWidthPx ? 1 : 4;
    const size_t newRow = static_cast<size_t>(w) * bytesPerPixel;
    // The new buffer is obtained before the raster is changed, so a lack of memory leaves it as it
    // was.
    auto* pixels = static_cast<uint8_t*>(rtl::allocateZeroed(newRow * static_cast<size_t>(h), 1));
    if (pixels == nullptr) {
        *status = -2;
        return;
    }
    for (int row = 0; row < h; ++row)
        std::memcpy(pixels + static_cast<size_t>(row) * newRow,
                    s->mainBuffer + static_cast<size_t>(y + row) * s->rowBytes +
                        static_cast<size_t>(x) * bytesPerPixel,
                    newRow);
    // The old pixels may go only now that the rows are copied, and both pointers must move to the
    // new buffer.
    std::free(s->mainBuffer);
    s->mainBuffer = s->currentBuffer = pixels;
    s->pageWidthPx = w;
    s->pageHeightPx = h;
    // The row length has to change together with the page size, because rasterBytes and the next
    // crop work from it.
    s->rowBytes = static_cast<int>(newRow);
    s->clipRect[2] = w - 1;
    s->clipRect[3] = h - 1;
    *status = 0;
}

} // namespace kalvot
