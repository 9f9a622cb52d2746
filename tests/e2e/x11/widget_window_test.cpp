// A widget program written against the public header alone (widget_window.c), run in the X
// server of the tests: its window as a person sees it, what a person's pointer and keys do
// with it, and that it waits without using the processor.
//
// The reference is tests/fixtures/x11/widget_window.png. When the look changes on purpose,
// write it again with
//   KALVOT_UPDATE_SNAPSHOTS=1 xvfb-run -a -s "-screen 0 1280x1024x24" build/test/tests/x11_tests
// and look at it before committing it.
#include "e2e/x11/x11_harness.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

using namespace x11test;

namespace {

const std::string program = WIDGET_WINDOW_PROGRAM;
const std::string title = "Every widget";

// The program places its window's frame at (40, 30); the X window is the image inside the
// frame (4 pixels) and below the caption (22).
constexpr int kImageLeft = 44, kImageTop = 56;

std::string clickAt(unsigned long window, int x, int y) {
    return "mousemove --window " + std::to_string(window) + " " + std::to_string(x) + " " +
           std::to_string(y) + " click 1";
}

} // namespace

TEST(WidgetWindow, ShowsEveryLeafWidgetKindWhereTheProgramPutsIt) {
    Program run(program);
    const unsigned long window = findWindow(title);
    ASSERT_NE(window, 0u) << "no window \"" << title << "\"; the program wrote:\n" << run.output();
    const Geometry g = geometryOf(window);
    EXPECT_EQ(g.x, kImageLeft);
    EXPECT_EQ(g.y, kImageTop);
    EXPECT_EQ(matchReference(window, std::string(KALVOT_FIXTURES) + "/x11/widget_window.png"), "");
}

TEST(WidgetWindow, ClicksKeysAndTheMenuReachTheWidgets) {
    Program run(program);
    const unsigned long window = findWindow(title);
    ASSERT_NE(window, 0u) << run.output();
    // The text field "text": End, "xyz" and Backspace give "textxy"; Home and Delete take
    // the first letter. The push button's callback writes the field.
    ASSERT_TRUE(xdotool(clickAt(window, 215, 180)));
    ASSERT_TRUE(xdotool("key End"));
    ASSERT_TRUE(xdotool("type xyz"));
    ASSERT_TRUE(xdotool("key BackSpace Home Delete"));
    ASSERT_TRUE(xdotool(clickAt(window, 70, 108)));
    EXPECT_TRUE(run.waitForLine("pushed: extxy")) << run.output();
    // The menu "Greet" in the menu bar, then its entry "Hello" in the menu that opens.
    ASSERT_TRUE(xdotool(clickAt(window, 45, 10)));
    ASSERT_TRUE(xdotool(clickAt(window, 60, 32)));
    EXPECT_TRUE(run.waitForLine("chosen: Hello")) << run.output();
    // The check box, clicked and then toggled with the space bar where the focus is.
    ASSERT_TRUE(xdotool(clickAt(window, 20, 84)));
    EXPECT_TRUE(run.waitForLine("checked: 0")) << run.output();
    ASSERT_TRUE(xdotool("key space"));
    EXPECT_TRUE(run.waitForLine("checked: 1")) << run.output();
    // The close box ends the program at once, with status 0, as closing a main widget does.
    pressCloseBox(window);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_EQ(run.output().find("closed"), std::string::npos);
}

TEST(WidgetWindow, AWaitingProgramUsesNoProcessorTime) {
    Program run(program);
    ASSERT_NE(findWindow(title), 0u) << run.output();
    // Once shown, the program settles: its processor time stops growing (a busy loop never
    // does, and then the measurement below fails).
    long before = run.cpuTicks();
    for (int second = 0; second < 10; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long now = run.cpuTicks();
        if (now == before) break;
        before = now;
    }
    std::this_thread::sleep_for(std::chrono::seconds(5));
    const long used = run.cpuTicks() - before;
    EXPECT_LE(used, 2) << "clock ticks (" << sysconf(_SC_CLK_TCK)
                       << " a second) used in 5 seconds of waiting";
}
