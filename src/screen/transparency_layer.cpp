// Transparency groups: the layer opened and closed, primitives of a screen group sent through
// the memory raster into it, and the merge into the page of each kind of device.
#include "screen/transparency_layer.h"

#include "devices/device_dispatch.h"
#include "devices/device_operations.h"
#include "devices/engine_hooks.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "raster/memory_raster.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

// The device code a screen's group draws with: the memory raster's.
constexpr int layerDeviceCode = 601;

// How the merge finds a layer pixel's place on the page.
struct MergeBox {
    int x1, y1, w, h;
    int background; // page components equal to it are untouched background
    bool keepBackground;
};

uint8_t* layerAt(const ScreenDriverState* s, int x, int y) {
    return s->layerBuffer + static_cast<size_t>(y) * static_cast<size_t>(s->rowBytes) +
           static_cast<size_t>(x) * 4u;
}

// Mixes layer pixel `layer` into the page colour rgb and empties it; false when it was empty.
bool blendOver(uint8_t* layer, uint8_t rgb[3], const MergeBox& m) {
    const int a = layer[3];
    if (a == 0) return false;
    const bool onBackground = m.keepBackground && rgb[0] == m.background &&
                              rgb[1] == m.background && rgb[2] == m.background;
    for (int i = 0; i < 3; ++i)
        rgb[i] = a == 255 || onBackground ? layer[i] : blendComponent(layer[i], rgb[i], a);
    layer[3] = 0;
    return true;
}

// The layer's box mixed into bitmap bits whose pixel (0, 0) is page pixel (x0, y0), of
// bitsPixel bits a pixel, rows of stride bytes and at most columns x rows pixels: each pixel
// through its colour, so that 16-bit and palette pixels mix as well as 24- and 32-bit ones.
void blendIntoBits(ScreenDriverState* s, const MergeBox& m, uint8_t* bits, int x0, int y0,
                   int stride, int bitsPixel, int columns, int rows) {
    if (bitsPixel != 8 && bitsPixel != 16 && bitsPixel != 24 && bitsPixel != 32) return;
    const int bytes = bitsPixel / 8;
    const int x2 = std::min(m.x1 + m.w, x0 + columns), y2 = std::min(m.y1 + m.h, y0 + rows);
    for (int y = std::max(m.y1, y0); y < y2; ++y)
        for (int x = std::max(m.x1, x0); x < x2; ++x) {
            uint8_t* p = bits + static_cast<size_t>(y - y0) * static_cast<size_t>(stride) +
                         static_cast<size_t>(x - x0) * static_cast<size_t>(bytes);
            const ScreenRgb c = bitsColour(s, p, bitsPixel);
            uint8_t rgb[3] = {c.r, c.g, c.b};
            if (blendOver(layerAt(s, x, y), rgb, m))
                putBitsColour(s, p, bitsPixel, {rgb[0], rgb[1], rgb[2]});
        }
}

int mergeIntoRaster(ScreenDriverState* s, const MergeBox& m) {
    if (s->mainBuffer == nullptr) return 0;
    for (int y = m.y1; y < m.y1 + m.h; ++y)
        for (int x = m.x1; x < m.x1 + m.w; ++x) {
            uint8_t* layer = layerAt(s, x, y);
            const uint8_t alpha = layer[3];
            uint8_t* page = s->mainBuffer + (layer - s->layerBuffer);
            if (blendOver(layer, page, m)) page[3] = alpha;
        }
    return 0;
}

// Through a bitmap of the box compatible with the drawing context; while image mode keeps the
// page in the pixel copy (on displays other than 16-bit ones) the copy is mixed instead, so that
// writing the copy back does not undo the group.
int mergeIntoWindow(ScreenDriverState* s, const MergeBox& m) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr) return 1;
    if (b->pixelCopy != nullptr && s->depthBits != 16) {
        const win::BITMAP& info = b->bitmapInfo;
        blendIntoBits(s, m, b->pixelCopy, 0, 0, info.bmWidthBytes, info.bmBitsPixel, info.bmWidth,
                      info.bmHeight);
        return 0;
    }
    // Palette indices of the bits as image mode reads them.
    b->paletteReduced = b->paletteSize != 256 && s->paletteKind != 0 && s->paletteKind != 7;
    win::HDC dc = b->drawingDc;
    win::HBITMAP bitmap = win::CreateCompatibleBitmap(dc, m.w, m.h);
    if (bitmap == nullptr) return 1;
    win::HDC memory = win::CreateCompatibleDC(dc);
    win::HGDIOBJ displaced = win::SelectObject(memory, bitmap);
    win::BitBlt(memory, 0, 0, m.w, m.h, dc, m.x1, m.y1, win::SRCCOPY);
    win::BITMAP info{};
    win::GetObjectA(bitmap, sizeof info, &info);
    const size_t size = static_cast<size_t>(info.bmWidthBytes) *
                        static_cast<size_t>(info.bmHeight) * static_cast<size_t>(info.bmPlanes);
    auto* bits = static_cast<uint8_t*>(rtl::allocateZeroed(std::max<size_t>(size, 1), 1));
    int result = 1;
    if (bits != nullptr) {
        win::GetBitmapBits(bitmap, static_cast<win::LONG>(size), bits);
        blendIntoBits(s, m, bits, m.x1, m.y1, info.bmWidthBytes, info.bmBitsPixel, info.bmWidth,
                      info.bmHeight);
        win::SetBitmapBits(bitmap, static_cast<win::DWORD>(size), bits);
        win::BitBlt(dc, m.x1, m.y1, m.w, m.h, memory, 0, 0, win::SRCCOPY);
        std::free(bits);
        result = 0;
    }
    win::SelectObject(memory, displaced);
    win::DeleteDC(memory);
    win::DeleteObject(bitmap);
    return result;
}

int mergeIntoOpenGl(ScreenDriverState* s, const MergeBox& m) {
    if (!glRowBufferReady(s)) return 1;
    uint8_t* row = s->glRowBuffer;
    const int w = std::min(m.w, std::max(s->pageWidthPx, 1));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (int y = m.y1; y < m.y1 + m.h; ++y) {
        const int glY = s->pageHeightPx - 1 - y;
        glReadPixels(m.x1, glY, w, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
        for (int i = 0; i < w; ++i) {
            blendOver(layerAt(s, m.x1 + i, y), row + 4 * i, m);
            row[4 * i + 3] = 255;
        }
        glRasterPos2i(m.x1, glY);
        glDrawPixels(w, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    }
    return 0;
}

} // namespace

int mergeTransparencyLayer(ScreenDriverState* s) {
    if (s->layerBuffer == nullptr) return 0;
    const int x1 = std::max(s->layerBox[0], 0), y1 = std::max(s->layerBox[1], 0);
    const int x2 = std::min(s->layerBox[2], s->pageWidthPx - 1);
    const int y2 = std::min(s->layerBox[3], s->pageHeightPx - 1);
    if (x2 < x1 || y2 < y1) return 0;
    const MergeBox m{x1,
                     y1,
                     x2 - x1 + 1,
                     y2 - y1 + 1,
                     s->backgroundMode == 2 && s->rgbaMode == 1 ? 255 : 0,
                     s->keepBackground != 0};
    if (s->openGl) return mergeIntoOpenGl(s, m);
    if (s->screenOpen) return mergeIntoWindow(s, m);
    return mergeIntoRaster(s, m);
}

void copyDibRows(ScreenDriverState* s) {
    const ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr || b->pixelCopy == nullptr || s->currentBuffer == nullptr) return;
    const win::BITMAP& info = b->bitmapInfo;
    const int w = std::min(s->pageWidthPx, static_cast<int>(info.bmWidth));
    const int h = std::min(s->pageHeightPx, static_cast<int>(info.bmHeight));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const ScreenRgb c = bitsColour(s, pixelCopyAt(s, x, y), info.bmBitsPixel);
            uint8_t* p = s->currentBuffer +
                         static_cast<size_t>(y) * static_cast<size_t>(s->rowBytes) +
                         static_cast<size_t>(x) * 4u;
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 0;
        }
}

void transparencyLayer(PlotContext* ctx, int mode, int* status) {
    *status = 0;
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    switch (mode) {
    case 1: {
        // An index raster has no four-byte pixels to mix: its group draws straight into it.
        if (!s->screenOpen && (s->rgbaMode != 1 || s->mainBuffer == nullptr)) return;
        if (s->screenOpen) {
            if (s->windowBlock != nullptr) screenPolyline(ctx, 0, 0, 999);
            s->rowBytes = s->pageWidthPx * 4;
            s->rgbaMode = 1;
        }
        const size_t need = static_cast<size_t>(s->rowBytes) * static_cast<size_t>(s->pageHeightPx);
        if (s->layerBuffer == nullptr || s->layerBytes < need) {
            std::free(s->layerBuffer);
            s->layerBuffer =
                static_cast<uint8_t*>(rtl::allocateZeroed(std::max<size_t>(need, 1), 1));
            s->layerBytes = s->layerBuffer != nullptr ? need : 0;
            if (s->layerBuffer == nullptr) {
                *status = 1;
                return;
            }
        }
        if (s->screenOpen) rasterColour(ctx, s->currentIndex);
        s->currentBuffer = s->layerBuffer;
        s->savedBufferMode = s->bufferMode;
        s->bufferMode = 2;
        s->layerBox[0] = s->pageWidthPx - 1;
        s->layerBox[1] = s->pageHeightPx - 1;
        s->layerBox[2] = s->layerBox[3] = 0;
        return;
    }
    case 2:
        if (s->bufferMode != 2) return;
        *status = mergeTransparencyLayer(s);
        // A layer that could not be merged is emptied, so that no later group shows it.
        if (*status != 0) std::memset(s->layerBuffer, 0, s->layerBytes);
        s->currentBuffer = s->mainBuffer;
        s->bufferMode = s->savedBufferMode;
        // The colour current in the dispatch, which the group's raster colours may have left.
        if (s->screenOpen) screenColour(ctx, ctx->colour.currentColour);
        return;
    case 3:
        s->alphaBlendOn = 1;
        if (s->openGl) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        return;
    case 4:
        s->alphaBlendOn = 0;
        if (s->openGl) glDisable(GL_BLEND);
        return;
    default:
        return;
    }
}

void enterLeaveTransparency(PlotContext* ctx, int mode) {
    ImageState& image = ctx->image;
    if (mode == 1 && image.transparencyNesting > 0) {
        ++image.transparencyNesting;
        return;
    }
    if (mode == 2 && image.transparencyNesting > 1) {
        --image.transparencyNesting;
        return;
    }
    flushPolyline(ctx);
    const bool zBuffer = ctx->view3d.zBufferActive != 0;
    int status = 0;
    transparencyLayer(ctx, zBuffer ? mode + 2 : mode, &status);
    if (status != 0) {
        warn(ctx, 53);
        if (mode == 1) return;
    }
    SessionState& session = ctx->session;
    if (mode == 1) {
        image.transparencyNesting = 1;
        image.savedDeviceCode = session.deviceCode;
        // Every primitive of a screen's group goes through the memory raster into the layer.
        if (session.deviceCode < 101 && !zBuffer && ctx->screenDriver != nullptr) {
            session.deviceCode = layerDeviceCode;
            ctx->deviceOperations = &rasterOperations;
        }
    } else if (mode == 2 && image.transparencyNesting == 1) {
        image.transparencyNesting = 0;
        if (session.deviceCode != image.savedDeviceCode) {
            session.deviceCode = image.savedDeviceCode;
            selectDevice(ctx);
        }
    }
}

} // namespace kalvot
