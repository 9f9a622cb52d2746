// The example program window_plot (examples/window_plot.c) in the X server of the tests: its
// graphics window shows the plot, waits for the right mouse button without using the
// processor, and ends the page and the program when a person clicks it.
//
// The reference is tests/fixtures/x11/window_plot.png (KALVOT_UPDATE_SNAPSHOTS=1 writes it
// anew; look at it before committing it).
#include "e2e/x11/x11_harness.h"

#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

using namespace x11test;

namespace {

const std::string program = WINDOW_PLOT_PROGRAM;
const std::string waitingTitle = "KALVOT 1 / Click MB2 to continue ...";

class WindowPlot : public ::testing::Test {
protected:
    TempDir directory_;
};

} // namespace

TEST_F(WindowPlot, ShowsThePlotUntilTheRightButtonEndsThePage) {
    Program run(program, {}, directory_.path().string());
    const unsigned long window = findWindow(waitingTitle);
    ASSERT_NE(window, 0u) << run.output();
    EXPECT_EQ(matchReference(waitingTitle, std::string(KALVOT_FIXTURES) + "/x11/window_plot.png"),
              "");
    const Geometry place = geometryOf(window);
    // The left button does not end the wait.
    ASSERT_TRUE(clickAt(place, place.width / 2, place.height / 2));
    EXPECT_EQ(run.waitForExit(1), -1);
    EXPECT_TRUE(isShown(window));
    ASSERT_TRUE(xdotool("mousemove " + std::to_string(place.x + place.width / 2) + " " +
                        std::to_string(place.y + place.height / 2) + " click 3"));
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
    EXPECT_NE(run.output().find("Fileformat: XWIN"), std::string::npos) << run.output();
}

TEST_F(WindowPlot, AWaitingWindowUsesNoProcessorTime) {
    Program run(program, {}, directory_.path().string());
    ASSERT_NE(findWindow(waitingTitle), 0u) << run.output();
    const long used = run.idleTicks(5);
    EXPECT_LE(used, 2) << "clock ticks (" << sysconf(_SC_CLK_TCK)
                       << " a second) used in 5 seconds of waiting";
}

// The OpenGL window ends its page as the other windows do: by the right button, or by its close
// box, after which the program goes on to its end.
TEST_F(WindowPlot, AnOpenGlWindowEndsItsPageByTheRightButtonOrItsCloseBox) {
    const std::string openGlTitle = "KALVOT GL 1 / Click MB2 to continue ...";
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "right button");
        Program run(program, {"GL"}, directory_.path().string());
        const unsigned long window = findWindow(openGlTitle);
        ASSERT_NE(window, 0u) << run.output();
        if (closeBox) {
            pressCloseBox(window);
        } else {
            const Geometry place = geometryOf(window);
            ASSERT_TRUE(xdotool("mousemove " + std::to_string(place.x + place.width / 2) + " " +
                                std::to_string(place.y + place.height / 2) + " click 3"));
        }
        EXPECT_EQ(run.waitForExit(), 0) << run.output();
    }
}

// Another program destroying the waiting window (xdotool windowclose, or a window manager that
// destroys instead of asking) ends the page as the close box does: the program goes on to its
// end instead of waiting for a window that is gone.
TEST_F(WindowPlot, AWindowDestroyedByAnotherProgramEndsItsPage) {
    const struct {
        const char* device;
        const char* title;
    } windows[] = {{"XWIN", "KALVOT 1 / Click MB2 to continue ..."},
                   {"GL", "KALVOT GL 1 / Click MB2 to continue ..."}};
    for (const auto& w : windows) {
        SCOPED_TRACE(w.device);
        Program run(program, {w.device}, directory_.path().string());
        const unsigned long window = findWindow(w.title);
        ASSERT_NE(window, 0u) << run.output();
        ASSERT_TRUE(xdotool("windowclose " + std::to_string(window)));
        EXPECT_EQ(run.waitForExit(10), 0) << run.output();
    }
}

// The connection to the X server ending under a waiting program (the server going away, or
// xdotool windowkill ending the program's connection) ends the program with status 1 and a
// message saying why, instead of leaving it waiting.
TEST_F(WindowPlot, ALostConnectionEndsTheWaitingProgramWithAMessage) {
    // Standard error goes to the output too.
    Program run("/bin/sh", {"-c", "exec \"$0\" 2>&1", program}, directory_.path().string());
    const unsigned long window = findWindow(waitingTitle);
    ASSERT_NE(window, 0u) << run.output();
    ASSERT_TRUE(xdotool("windowkill " + std::to_string(window)));
    EXPECT_EQ(run.waitForExit(10), 1) << run.output();
    EXPECT_TRUE(run.hasLine("the connection to the X display was lost")) << run.output();
}
