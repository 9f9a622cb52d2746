// A window with every leaf widget kind, painted and compared with a reference image.
//
// The reference is tests/fixtures/widgets/leaf_widgets.png. When the look changes on
// purpose, write it again with
//   KALVOT_UPDATE_SNAPSHOTS=1 build/test/tests/widgets_tests --gtest_filter='Snapshot.*'
// and look at it before committing it.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "script/image_compare.h"

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace kalvot;
namespace script = win::script;

namespace {

using Snapshot = Toolkit;

const std::string reference = std::string(KALVOT_FIXTURES) + "/widgets/leaf_widgets.png";

// The main widget's client area with its visible controls drawn over it, in record order.
win::Surface compose(WidgetState* s, int main) {
    win::Surface out = *win::windowSurface(s->windows[main - 1]);
    // An ID is one more than its record's index, so index main is the first record after the main
    // widget's own. Later records are drawn over earlier ones.
    for (int i = main; i < s->recordCount; ++i) {
        win::HWND w = liveWindow(s, i);
        // A control's place is relative to its parent, so only direct children of the main widget
        // can be drawn at these coordinates.
        if (w == nullptr || win::GetParent(w) != s->windows[main - 1] ||
            !(styleOf(w) & win::WS_VISIBLE))
            continue;
        const win::Surface* control = win::windowSurface(w);
        win::RECT at = placeOf(w);
        for (int y = 0; y < control->height; ++y)
            for (int x = 0; x < control->width; ++x) {
                int tx = at.left + x, ty = at.top + y;
                // Pixels outside the client area are dropped; without the test a control reaching
                // past an edge would write outside the picture.
                if (tx >= 0 && ty >= 0 && tx < out.width && ty < out.height)
                    out.row(ty)[tx] = control->row(y)[x];
            }
    }
    return out;
}

// Whether a painted label shows any dark pixel: controls paint themselves.
bool controlsPaint(win::HWND label) {
    const win::Surface* surface = win::windowSurface(label);
    // Only the lowest byte, one colour channel, is tested, and a single pixel below half
    // brightness is enough.
    for (uint32_t pixel : surface->pixels)
        if ((pixel & 0xFF) < 0x80) return true;
    return false;
}

TEST_F(Snapshot, EveryLeafWidgetKind) {
    const unsigned char rgb[4 * 4 * 3] = {
        255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 255, 0, 0, 255, 0, 0, 0, 0, 255, 0, 0, 255, 0,
        255, 0, 0, 255, 0, 9, 9, 9, 9,   9, 9, 0,   255, 0, 0, 255, 0, 9, 9, 9, 9,   9, 9};
    swgopt("LABE", "PBAR");
    int main = wgini("HORI");
    int left = wgbas(main, "VERT");
    int middle = wgbas(main, "VERT");
    int right = wgbas(main, "VERT");
    int label = wglab(left, "Label");
    wgimg(left, "", rgb, 4, 4);
    wgsep(left);
    wgbut(left, "Check box", 1);
    wgpbut(left, "Push");
    wgpimg(left, "", rgb, 4, 4);
    wgcmd(left, "Command", "true");
    wgok(left);
    wgquit(left);
    wglis(middle, "one|two|three", 2);
    wgdlis(middle, "small|large", 1);
    wgbox(middle, "left|right", 2);
    wgtxt(middle, "text");
    wgltxt(middle, "Name", "Smith", 50);
    wgfil(middle, "Open", "data.csv", "*.csv");
    int log = wgstxt(right, 2, 5);
    swgtxt(log, "first line");
    swgtxt(log, "second line");
    wgscl(right, "Scale", 0.0f, 10.0f, 2.5f, 1);
    int bar = wgpbar(right, 0.0f, 10.0f, 1.0f);
    wgdraw(right);
    // The bar's value is set after reawgt has put the window up, and before the repaint below, so
    // that the picture shows 6 of 10.
    reawgt();
    swgval(bar, 6.0f);
    // UpdateWindow paints at once instead of waiting for the message loop, which never runs here.
    // Each surface is therefore complete before compose reads it.
    for (int i = 0; i < state()->recordCount; ++i)
        if (win::HWND w = liveWindow(state(), i)) {
            win::InvalidateRect(w, nullptr, win::TRUE);
            win::UpdateWindow(w);
        }
    // Skipping comes before the update branch, so a picture of blank controls can never be written
    // as the reference.
    if (!controlsPaint(window(label))) GTEST_SKIP() << "controls do not paint themselves yet";

    win::Surface image = compose(state(), main);
    // After writing, the test goes on and reads the new file back, so an update run also checks
    // that the picture survives being saved and loaded.
    if (std::getenv("KALVOT_UPDATE_SNAPSHOTS") != nullptr) {
        std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
        ASSERT_TRUE(win::writePng(image, reference));
    }
    win::Surface expected;
    // A reference that cannot be read stops the test here as a failure, before anything is
    // compared with an empty picture.
    ASSERT_EQ(win::readPng(reference, expected), win::PngStatus::ok)
        << "no reference image " << reference << ": write it as the comment above says";
    win::ImageDifference difference = win::compareImages(image, expected, 8);
    // The limit handed over grows with the picture, one pixel in a thousand: 400 by 300 gives 120.
    // The division drops the remainder, so a picture below 1000 pixels gets a limit of 0.
    EXPECT_TRUE(difference.matches(image.width * image.height / 1000))
        << difference.differingPixels << " pixels differ; largest difference "
        << difference.largestDifference;
}

} // namespace
