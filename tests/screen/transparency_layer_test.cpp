// Transparency groups merged into the memory raster, a window of the window system at 32, 16
// and 8 bits and an OpenGL window, against the integer blend d + (((s - d)(a + 1)) >> 8).
#include "devices/device_codes.h"
#include "raster/raster_fixture.h"
#include "screen/screen_fixture.h"
#include "screen/screen_primitives.h"
#include "screen/zbuffer.h"

#include <gtest/gtest.h>

using namespace kalvot;

namespace {

constexpr int white = 0x01FFFFFF, red = 0x010000FF, green = 0x0100FF00;

// The page component d under a layer component s of alpha a.
int mixed(int s, int d, int a) {
    if (a == 0) return d;
    if (a == 255) return s;
    return d + (((s - d) * (a + 1)) >> 8);
}
uint32_t mixedRgb(uint32_t s, uint32_t d, int a) {
    uint32_t out = 0;
    for (int shift : {16, 8, 0})
        out |= static_cast<uint32_t>(mixed(s >> shift & 0xFF, d >> shift & 0xFF, a)) << shift;
    return out;
}

class TransparencyRaster : public RasterFixture {
protected:
    void SetUp() override {
        RasterFixture::SetUp();
        ASSERT_TRUE(openRaster("VIRT", true, 40, 30));
        rasterFillRect(ctx, 0, 0, 39, 29, white);
    }
    void fill(int x1, int x2, int colour) { rasterFillRect(ctx, x1, 5, x2, 10, colour); }
};

} // namespace

TEST_F(TransparencyRaster, AGroupMixesIntoThePageByItsAlpha) {
    for (int a : {0, 1, 128, 200, 254, 255}) {
        rasterFillRect(ctx, 0, 0, 39, 29, white);
        state()->currentAlpha = static_cast<uint8_t>(a);
        enterLeaveTransparency(ctx, 1);
        fill(5, 10, red);
        enterLeaveTransparency(ctx, 2);
        EXPECT_EQ(rgbAt(7, 7), mixedRgb(0xFF0000, 0xFFFFFF, a)) << a;
        EXPECT_EQ(rgbAt(12, 7), 0xFFFFFFu) << a;
    }
    EXPECT_EQ(mixedRgb(0xFF0000, 0xFFFFFF, 128), 0xFF7E7Eu); // 255 - 129, not 127
    EXPECT_EQ(ctx->image.transparencyNesting, 0);
}

// Overlapping fills: the later one overwrites the earlier in the layer; nested groups merge at
// the outermost close; closing with no group open and a group drawing nothing change nothing.
TEST_F(TransparencyRaster, OnlyTheOutermostGroupMergesWhatItsPrimitivesLeft) {
    state()->currentAlpha = 100;
    enterLeaveTransparency(ctx, 2);
    enterLeaveTransparency(ctx, 1);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(rgbAt(7, 7), 0xFFFFFFu);
    enterLeaveTransparency(ctx, 1);
    enterLeaveTransparency(ctx, 1);
    fill(5, 10, red);
    fill(8, 14, green);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(state()->mainBuffer[4 * (7 * 40 + 7)], 255); // green 255: still in the layer
    EXPECT_EQ(state()->mainBuffer[4 * (7 * 40 + 7) + 1], 255);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(rgbAt(6, 7), mixedRgb(0xFF0000, 0xFFFFFF, 100));
    EXPECT_EQ(rgbAt(9, 7), mixedRgb(0x00FF00, 0xFFFFFF, 100));
    EXPECT_EQ(alphaAt(9, 7), 100);
    EXPECT_EQ(state()->layerBuffer[4 * (7 * 40 + 9) + 3], 0); // the layer is empty again
}

TEST_F(TransparencyRaster, KeptBackgroundTakesTheLayerColourUnmixed) {
    state()->backgroundMode = 2;
    state()->keepBackground = 1;
    state()->currentAlpha = 100;
    rasterFillRect(ctx, 0, 0, 6, 29, green);
    enterLeaveTransparency(ctx, 1);
    fill(5, 10, red);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(rgbAt(8, 7), 0xFF0000u);
    EXPECT_EQ(rgbAt(5, 7), mixedRgb(0xFF0000, 0x00FF00, 100));
}

// An index raster has no four-byte pixels: its group draws straight into it, opaque.
TEST_F(TransparencyRaster, AGroupOnAnIndexRasterDrawsStraightIn) {
    kalfin();
    ASSERT_TRUE(openRaster("VIRT", false, 40, 30));
    state()->currentAlpha = 100;
    enterLeaveTransparency(ctx, 1);
    EXPECT_EQ(state()->bufferMode, 1);
    fill(5, 10, 3);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(state()->layerBuffer, nullptr);
    EXPECT_EQ(indexAt(7, 7), 3);
    EXPECT_EQ(ctx->image.transparencyNesting, 0);
}

// A group left open is merged at kalfin.
TEST_F(TransparencyRaster, KalfinClosesAGroupLeftOpen) {
    state()->currentAlpha = 128;
    enterLeaveTransparency(ctx, 1);
    enterLeaveTransparency(ctx, 1);
    endRenderStates(ctx, 1);
    EXPECT_EQ(ctx->image.transparencyNesting, 1);
    fill(5, 10, red);
    endRenderStates(ctx, 1);
    EXPECT_EQ(rgbAt(7, 7), 0xFF7E7Eu);
}

namespace {

class TransparencyWindow : public ScreenFixture, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        ScreenFixture::TearDown();
        win::setDisplayDepth(32);
    }
};

// The colour a 16-bit display keeps of a colour: five bits red, six green, five blue.
uint32_t as565(uint32_t c) {
    const uint32_t r = (c >> 16 & 0xFF) >> 3, g = (c >> 8 & 0xFF) >> 2, b = (c & 0xFF) >> 3;
    return (r << 3 | r >> 2) << 16 | (g << 2 | g >> 4) << 8 | (b << 3 | b >> 2);
}

} // namespace

// The group's primitives go through the raster into the layer; at its end the window's pixels
// are mixed through their colours, whatever their size.
TEST_P(TransparencyWindow, AGroupMixesIntoTheWindowAtEveryDepth) {
    const int depth = GetParam();
    win::setDisplayDepth(depth);
    ASSERT_TRUE(openScreen("XWIN"));
    ScreenDriverState* s = state();
    screenFillRect(ctx, 0, 0, s->pageWidthPx, s->pageHeightPx, white);
    s->currentAlpha = 128;
    enterLeaveTransparency(ctx, 1);
    EXPECT_EQ(ctx->session.deviceCode, 601);
    rasterFillRect(ctx, 5, 5, 20, 20, red);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(ctx->session.deviceCode, 72);
    const uint32_t shown = win::GetPixel(windows()->drawingDc, 10, 10) & 0xFFFFFF;
    const uint32_t blend = mixedRgb(0xFF0000, 0xFFFFFF, 128);
    uint32_t expected = blend;
    if (depth == 16) expected = as565(blend);
    if (depth == 8) {
        // The palette entry (after the display's ten own colours) nearest to the blend.
        const int i = nearestScreenColour(*s, blend >> 16, blend >> 8 & 0xFF, blend & 0xFF);
        const win::PALETTEENTRY& e = windows()->paletteEntries[colourToPaletteIndex(s, i) - 10];
        expected = static_cast<uint32_t>(e.peRed) << 16 | e.peGreen << 8 | e.peBlue;
    }
    EXPECT_EQ(win::pixelOfColour(shown), expected) << depth;
    EXPECT_EQ(win::pixelOfColour(win::GetPixel(windows()->drawingDc, 30, 30) & 0xFFFFFF),
              0xFFFFFFu);
}

INSTANTIATE_TEST_SUITE_P(Depths, TransparencyWindow, ::testing::Values(32, 16, 8));

TEST_F(ScreenFixture, AGroupMixesIntoTheOpenGlFrame) {
    ASSERT_TRUE(openScreen("GL"));
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    state()->currentAlpha = 128;
    enterLeaveTransparency(ctx, 1);
    rasterFillRect(ctx, 5, 5, 20, 20, red);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(screenReadPixel(ctx, 10, 10, 1), 0x017E7EFF);
    EXPECT_EQ(screenReadPixel(ctx, 30, 30, 1), 0x01FFFFFF);
}
