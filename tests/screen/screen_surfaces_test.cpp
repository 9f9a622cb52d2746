// The z-buffer and the device's triangle on a window of the window system.
#include "control/zbuffer_mode.h"
#include "platform/allocation.h"
#include "screen/screen_fixture.h"
#include "screen/screen_primitives.h"
#include "threed/surface_triangles.h"

#include <gtest/gtest.h>

namespace {

using namespace kalvot;

constexpr int red = 0x010000FF;

class ScreenSurfaces : public ScreenFixture {
protected:
    void TearDown() override {
        rtl::clearAllocationFault();
        ScreenFixture::TearDown();
    }
    uint32_t shownAt(int x, int y) const {
        return win::pixelOfColour(win::GetPixel(windows()->drawingDc, x, y) & 0xFFFFFF);
    }
    // A triangle over the pixels (10, 10), (200, 10), (10, 150).
    void triangle(int colour) {
        const float scale = ctx->session.deviceScale;
        const float x[3] = {10 / scale, 200 / scale, 10 / scale};
        const float y[3] = {10 / scale, 10 / scale, 150 / scale};
        filledTriangle(ctx, x, y, colour);
    }
};

} // namespace

// Straight onto the window, or through the raster of an open transparency group, mixed in at
// its end.
TEST_F(ScreenSurfaces, FilledTriangleOnTheWindowAndInATransparencyGroup) {
    ASSERT_TRUE(openScreen("XWIN"));
    triangle(red);
    EXPECT_EQ(shownAt(20, 20), 0xFF0000u);
    EXPECT_NE(shownAt(190, 140), 0xFF0000u);
    screenFillRect(ctx, 0, 0, state()->pageWidthPx, state()->pageHeightPx, 0x01FFFFFF);
    state()->currentAlpha = 255;
    enterLeaveTransparency(ctx, 1);
    triangle(red);
    enterLeaveTransparency(ctx, 2);
    EXPECT_EQ(shownAt(20, 20), 0xFF0000u);
    EXPECT_EQ(shownAt(190, 140), 0xFFFFFFu);
}

// zbfini copies the window's pixels for the z-buffer; when the copy cannot be made it fails
// without starting anything.
TEST_F(ScreenSurfaces, ZBufferOpensTheWindowsPixelCopyOrNothing) {
    ASSERT_TRUE(openScreen("XWIN"));
    EXPECT_EQ(zbfini(), 0);
    EXPECT_NE(windows()->pixelCopy, nullptr);
    EXPECT_NE(state()->zBuffer, nullptr);
    zbffin();
    EXPECT_EQ(windows()->pixelCopy, nullptr);
    EXPECT_EQ(state()->zBuffer, nullptr);

    rtl::failAllocation(0, true);
    EXPECT_EQ(zbfini(), 1);
    rtl::clearAllocationFault();
    EXPECT_NE(captured().find("Warning  53"), std::string::npos);
    EXPECT_EQ(ctx->view3d.zBufferActive, 0);
    EXPECT_EQ(ctx->image.imageModeActive, 0);
    EXPECT_EQ(ctx->image.zBufferImage, 0);
    EXPECT_EQ(state()->zBuffer, nullptr);
}
