// Graphics windows: placement and size on the display, titles, kept windows, the pen, the
// palette of 8-bit displays, OpenGL's fallback, and a driver without memory.
#include "platform/allocation.h"
#include "platform/opengl.h"
#include "screen/screen_fixture.h"

#include <gtest/gtest.h>

using namespace kalvot;
using win::script::EventKind;

namespace {

using ScreenWindows = ScreenFixture;

win::RECT outerRect(win::HWND window) {
    win::RECT r{};
    win::GetWindowRect(window, &r);
    return r;
}

} // namespace

TEST_F(ScreenWindows, APortraitPageOnA1024By768DisplayIsTwoThirdsOfItsHeight) {
    ctx->session.pageWidth = 2099.0f;
    ctx->session.pageHeight = 2969.0f;
    ASSERT_TRUE(openScreen("XWIN"));
    // 768 x 2 / 3 = 512 high, the page's aspect times 512 wide, at the bottom right.
    const win::SIZE client = clientSize(window());
    EXPECT_EQ(client.cy, 512);
    EXPECT_EQ(client.cx, static_cast<int>(512.0f * 2099.0f / 2969.0f + 0.5f));
    const win::RECT outer = outerRect(window());
    EXPECT_EQ(outer.right, 1024);
    EXPECT_EQ(outer.bottom, 768);
    EXPECT_EQ(state()->pageWidthPx, client.cx);
    EXPECT_EQ(titleOf(window()), L"KALVOT 1 / Working");
    EXPECT_EQ(ctx->session.colourDepthBits, 32);
}

TEST_F(ScreenWindows, XwndTakesTheDisplaysWidthLessTwoFrames) {
    ASSERT_TRUE(openScreen("XWND"));
    const int frame = win::GetSystemMetrics(win::SM_CXFRAME);
    EXPECT_EQ(clientSize(window()).cx, 1024 - 2 * frame);
    EXPECT_EQ(outerRect(window()).left, 0);
}

TEST_F(ScreenWindows, EachDeviceHasItsPlaceOnTheDisplay) {
    struct Case {
        const char* keyword;
        bool right, bottom; // at the display's right edge, at its bottom edge
    };
    const Case cases[] = {
        {"XWI1", true, true}, {"XWI2", true, false}, {"XWI3", false, false}, {"XWI4", false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keyword);
        ASSERT_TRUE(openScreen(c.keyword));
        const win::RECT r = outerRect(window());
        EXPECT_EQ(r.right == 1024, c.right);
        EXPECT_EQ(r.bottom == 768, c.bottom);
        EXPECT_EQ(r.left == 0, !c.right);
        kalfin();
    }
    // XWI5 in the middle, XWI6 a sixteenth of the display right of XWI3's place.
    ASSERT_TRUE(openScreen("XWI5"));
    const win::RECT centred = outerRect(window());
    EXPECT_NEAR(centred.left + centred.right, 1024, 1);
    kalfin();
    ASSERT_TRUE(openScreen("XWI6"));
    EXPECT_EQ(outerRect(window()).left, 1024 / 16);
}

TEST_F(ScreenWindows, AKeptWindowAnswersFreeAndTheNextPlotOfItsIndexClosesIt) {
    ASSERT_TRUE(openScreen("XWIN"));
    const win::HWND first = window();
    kalfin();
    // End mode 2: no wait, the window stays open, kept.
    EXPECT_TRUE(win::IsWindow(first));
    EXPECT_EQ(windows()->windowStates[0], 3);
    EXPECT_EQ(queryWindowState(ctx, 1), 0);
    EXPECT_EQ(queryWindowState(ctx, 0), 1);
    EXPECT_EQ(titleOf(first), L"KALVOT 1");
    ASSERT_TRUE(openScreen("XWIN"));
    EXPECT_FALSE(win::IsWindow(first));
    EXPECT_EQ(queryWindowState(ctx, 1), 1);
    // A window of another index stays.
    kalfin();
    ASSERT_TRUE(openScreen("XWI2"));
    EXPECT_EQ(win::script::visibleWindows().size(), 2u);
}

// The close box of a kept window that is not the current one closes that window alone; the
// current plot goes on in its own.
TEST_F(ScreenWindows, TheCloseBoxOfAnotherWindowClosesItAlone) {
    ASSERT_TRUE(openScreen("XWIN"));
    const win::HWND kept = window();
    kalfin();
    ASSERT_TRUE(openScreen("XWI2"));
    const win::HWND current = window();
    win::SendMessageW(kept, win::WM_CLOSE, 0, 0);
    EXPECT_FALSE(win::IsWindow(kept));
    EXPECT_EQ(windows()->windowStates[0], 0);
    EXPECT_TRUE(win::IsWindow(current));
    EXPECT_EQ(window(), current);
    EXPECT_EQ(queryWindowState(ctx, 2), 1);
}

TEST_F(ScreenWindows, CapsThenJoinsKeepBothInThePenStyle) {
    ASSERT_TRUE(openScreen("XWIN"));
    EXPECT_EQ(windows()->penStyle, 0x11100u);
    windowOption(ctx, 27, 0); // flat caps
    windowOption(ctx, 28, 3); // miter joins
    EXPECT_EQ(windows()->penStyle, 0x10000u | 0x200u | 0x2000u);
    windowOption(ctx, 27, 1);
    EXPECT_EQ(windows()->penStyle, 0x10000u | 0x2000u);
    windowOption(ctx, 99, 0);
    EXPECT_EQ(windows()->penStyle, 0x11100u);
    EXPECT_EQ(windows()->penWidth, 1);
}

TEST_F(ScreenWindows, TheLineWidthBecomesAWidePen) {
    ASSERT_TRUE(openScreen("XWIN"));
    ctx->axisSystem.deviceLineWidthOption = 1;
    linwid(20);
    const int pixels = static_cast<int>(ctx->session.deviceScale * 20.0f);
    EXPECT_EQ(windows()->penWidth, std::max(1, pixels));
    EXPECT_EQ(ctx->pen.lineWidth, -20); // the window draws the width
    ctx->axisSystem.deviceLineWidthOption = 0;
    linwid(20);
    EXPECT_EQ(windows()->penWidth, 1);
    EXPECT_EQ(ctx->pen.lineWidth, 20); // the pen layer draws outlines
}

TEST_F(ScreenWindows, OpenGlWithoutPixelFormatsDrawsThroughTheWindowSystem) {
    win::setOpenGlAvailable(false);
    win::script::answerEveryMessageBox();
    ASSERT_TRUE(openScreen("GL"));
    const auto boxes = win::script::events(EventKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"dorude");
    EXPECT_EQ(boxes[0].text, L"Pixel format for OPENGL not available: 2000");
    EXPECT_EQ(state()->openGl, 0);
    // The same window, driven as a window of the window system.
    color("RED");
    fillRectangleDispatch(ctx, 100.0f, 100.0f, 1000.0f, 1000.0f, ctx->colour.currentColour);
    const win::Surface shown = shownPixels();
    const int x = static_cast<int>(500 * ctx->session.deviceScale);
    EXPECT_EQ(shown.row(x)[x] & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(titleOf(window()), L"KALVOT GL 1 / Working");
}

TEST_F(ScreenWindows, OpenGlWindowsAreTitledAsSuch) {
    ASSERT_TRUE(openScreen("GL"));
    EXPECT_EQ(state()->openGl, 1);
    EXPECT_EQ(titleOf(window()), L"KALVOT GL 1 / Working");
    const win::HWND gl = window();
    kalfin();
    EXPECT_EQ(titleOf(gl), L"KALVOT GL 1");
}

// A program's title is bytes of Latin-1: accented letters stay letters in the window's title,
// also when the page ends and its prompt follows the title.
TEST_F(ScreenWindows, ProgramTitlesKeepTheirAccentedLetters) {
    ASSERT_TRUE(openScreen("XWIN"));
    setWindowTitle(ctx, "Dur\xE9"
                        "e \xB5s");
    EXPECT_EQ(titleOf(window()), L"Dur\u00E9e \u00B5s");
}

// Without memory for the driver's state or its windows: warning 53, the plot stays closed, and
// the program goes on to the next plot.
TEST_F(ScreenWindows, NoMemoryForTheDriverLeavesTheDeviceClosed) {
    for (int skip : {0, 1}) {
        rtl::failAllocation(skip);
        const size_t before = captured().size();
        EXPECT_FALSE(openScreen("XWIN")) << skip;
        rtl::clearAllocationFault();
        EXPECT_EQ(captured().substr(before), " <<<< Warning  53: Not enough memory in dorude!\n");
        EXPECT_TRUE(win::script::events(EventKind::MessageBox).empty());
        EXPECT_TRUE(win::script::visibleWindows().empty());
    }
    EXPECT_TRUE(openScreen("XWIN"));
}

// On an 8-bit display the 256 colour indices show through a palette of 129 entries, index c
// on entry (c + 1) / 2, which the display shows shifted by its ten own colours.
TEST_F(ScreenWindows, APaletteDisplayShowsTheColourTableThroughItsPalette) {
    win::setDisplayDepth(8);
    ASSERT_TRUE(openScreen("XWIN"));
    EXPECT_EQ(windows()->screenColourKind, 1);
    EXPECT_EQ(windows()->paletteSize, 129);
    EXPECT_EQ(ctx->session.colourDepthBits, 8);
    setColourDispatch(ctx, 7);
    EXPECT_EQ(windows()->currentColorref, 0x01000000u + 4);
    EXPECT_EQ(colourToPaletteIndex(state(), 7), 7 + 10); // not reduced: as they are ...
    windows()->paletteReduced = 1;                       // ... reduced, as image mode finds it
    EXPECT_EQ(colourToPaletteIndex(state(), 7), 4 + 10);
    EXPECT_EQ(paletteToColourIndex(state(), 14), 7);
    // Entry 4 holds the colour of index 7 of the table.
    const uint32_t colour = ctx->colour.colourTable[7];
    const win::PALETTEENTRY& e = windows()->paletteEntries[4];
    EXPECT_EQ(win::RGB(e.peRed, e.peGreen, e.peBlue),
              win::RGB(colour >> 16 & 0xFF, colour >> 8 & 0xFF, colour & 0xFF));
}
