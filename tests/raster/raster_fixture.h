// A plot on the memory raster (VIRT, which writes no file) or an image device, in a directory of
// its own, and the raster's pixels as a picture.
#pragma once

#include "common/page_pictures.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "platform/png_reader.h"
#include "raster/memory_raster.h"
#include "raster/screen_driver_state.h"

#include <string>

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
