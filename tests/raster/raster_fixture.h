// A plot on the memory raster (VIRT, which writes no file) or an image device, in a directory of
// its own, and the raster's pixels as a picture.
#pragma once

#include "common/page_pictures.h"
#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "platform/png_reader.h"
#include "raster/loaded_image.h"
#include "raster/memory_raster.h"
#include "raster/screen_driver_state.h"

#include <cstdint>
#include <string>
#include <vector>

class RasterFixture : public PlotFixture {
protected:
    // Opens the plot on the device with a raster of w x h pixels (the default size for 0), of
    // RGBA pixels or colour indices.
    bool openRaster(const char* keyword, bool rgba, int w = 0, int h = 0) {
        ctx->image.imageColourMode = rgba ? 1 : 0;
        if (w > 0) {
            ctx->session.windowGeometryMode = 2;
            ctx->session.userWindowGeometry[2] = w;
            ctx->session.userWindowGeometry[3] = h;
        }
        return openPlot(keyword);
    }

    ScreenDriverState* state() const { return ctx->screenDriver; }

    // The pixel's red, green and blue as 0xRRGGBB.
    uint32_t rgbAt(int x, int y) const {
        int value = 0;
        kalvot::rasterReadPixel(ctx, x, y, &value, 1);
        return win::pixelOfColour(static_cast<uint32_t>(value) & 0xFFFFFF);
    }
    uint8_t alphaAt(int x, int y) const {
        return state()->currentBuffer[4 * (y * state()->pageWidthPx + x) + 3];
    }
    int indexAt(int x, int y) const {
        int value = 0;
        kalvot::rasterReadPixel(ctx, x, y, &value, 0);
        return value;
    }

    // A line, two filled rectangles in explicit colours and a symbol, in two table colours:
    // a page of every kind of primitive for the image writers.
    void drawSomething() {
        kalvot::setColourDispatch(ctx, 255);
        kalvot::rasterLine(ctx, 0, 0, 30, 17);
        kalvot::rasterFillRect(ctx, 5, 5, 12, 9, 0x010000FF);
        kalvot::rasterFillRect(ctx, 20, 2, 26, 6, 0x01FFFFFF);
        kalvot::setColourDispatch(ctx, 120);
        kalvot::rasterSymbol(ctx, 1, 15, 12, 7);
    }

    // The loaded image's red, green and blue bytes, row by row; none without an image.
    std::vector<uint8_t> loadedRgb() const {
        const LoadedImage* image = ctx->loadedImage;
        if (image == nullptr) return {};
        return std::vector<uint8_t>(image->rgb, image->rgb + 3 * image->width * image->height);
    }

    // The whole raster as a picture.
    win::Surface picture() const {
        const ScreenDriverState* s = state();
        win::Surface image(s->pageWidthPx, s->pageHeightPx);
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x) image.row(y)[x] = rgbAt(x, y);
        return image;
    }
};

inline std::string fixturePath(const std::string& name) {
    return std::string(KALVOT_FIXTURES) + "/raster/" + name;
}

// The picture equals the reference picture pixel for pixel, or, when snapshots are updated on
// purpose (KALVOT_UPDATE_SNAPSHOTS=1), becomes it.
inline void expectSameAsReference(const win::Surface& picture, const std::string& name) {
    expectMatchesReference(picture, fixturePath(name), true);
}
