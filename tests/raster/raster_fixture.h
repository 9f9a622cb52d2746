// A plot on the memory raster (VIRT, which writes no file) or an image device, in a directory of
// its own, and the raster's pixels as a picture.
#pragma once

#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "devices/screen_driver_state.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "raster/memory_raster.h"
#include "script/image_compare.h"

#include <cstdlib>
#include <filesystem>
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
// purpose (KALVOT_UPDATE_SNAPSHOTS=1), becomes it. A picture that differs is kept in the
// temporary directory to look at.
inline void expectSameAsReference(const win::Surface& picture, const std::string& name) {
    const std::string reference = fixturePath(name);
    if (std::getenv("KALVOT_UPDATE_SNAPSHOTS") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(win::writePng(picture, reference)) << reference;
        return;
    }
    win::Surface expected;
    ASSERT_EQ(win::readPng(reference, expected), win::PngStatus::ok)
        << reference << " (KALVOT_UPDATE_SNAPSHOTS=1 writes it)";
    const win::ImageDifference difference = win::compareImages(picture, expected, 0);
    if (!difference.matches())
        win::writePng(picture, (std::filesystem::temp_directory_path() / name).string());
    EXPECT_TRUE(difference.matches()) << name << ": " << difference.differingPixels
                                      << " pixels differ; the picture is kept in the temporary "
                                         "directory";
}
