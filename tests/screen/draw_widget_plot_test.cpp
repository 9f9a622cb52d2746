// A plot drawn into the draw widget of a main widget: the screen driver draws into the widget's
// window (the given window of the graphics windows) instead of a window of its own, and the
// main widget shows the plot among its controls.
//
// The reference is tests/fixtures/devices/draw_widget_plot.png. When the look changes on
// purpose, write it again with
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/devices_tests --gtest_filter='DrawWidgetPlot.*'
// and look at it before committing it.
#include "screen/screen_fixture.h"
#include "widgets/widget_state.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using namespace kalvot;
namespace script = win::script;

namespace {

class DrawWidgetPlot : public ScreenFixture {
protected:
    void TearDown() override {
        if (ctx->widgetState != nullptr) freeWidgetState(ctx);
        ScreenFixture::TearDown();
    }
};

// A sine curve in an axis system with a title, on a page erased to the background colour (the
// back buffer of a widget's window starts as the widget shows it).
void plotInto(PlotContext* ctx, win::HWND window) {
    ScreenWindowBlock* b = screenWithWindows(ctx)->windowBlock;
    b->givenWindow = window;
    b->drawIntoGivenWindow = 1;
    metafl("XWIN");
    dorude();
    erase();
    height(60);
    messag("In a draw widget", 500, 150);
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    const int n = 100;
    float x[n], y[n];
    for (int i = 0; i < n; ++i) {
        x[i] = 10.0f * static_cast<float>(i) / (n - 1);
        y[i] = std::sin(x[i]);
    }
    color("RED");
    curve(x, y, n);
    color("FORE");
    endgrf();
    kalfin();
}

} // namespace

TEST_F(DrawWidgetPlot, TheMainWidgetShowsThePlotInItsDrawWidget) {
    swgwth(40);
    const int main = wgini("VERT");
    wglab(main, "A plot below");
    swgdrw(0.75f);
    const int draw = wgdraw(main);
    win::HWND mainWindow = nullptr;
    script::SnapshotMatch match;
    script::run(
        [&] {
            mainWindow = ctx->widgetState->windows[main - 1];
            plotInto(ctx, ctx->widgetState->windows[draw - 1]);
            // Painting the main widget repaints the draw widget from the plot's back buffer.
            win::InvalidateRect(mainWindow, nullptr, win::TRUE);
            match = script::matchSnapshot(
                mainWindow, std::string(KALVOT_FIXTURES) + "/devices/draw_widget_plot.png", 8, 20);
            sendok();
        },
        L"plot into the draw widget");
    wgfin();
    EXPECT_TRUE(match.matches) << match.message;
    EXPECT_EQ(captured().find("Warning"), std::string::npos) << captured();
}
