// A widget program written against the public header alone (widget_window.c), run in the X
// server of the tests: its window as a person sees it, and what a person's pointer and keys
// do with it.
//
// The reference is tests/fixtures/x11/widget_window.png. When the look changes on purpose,
// write it again with (on one line)
//   KALVOT_UPDATE_SNAPSHOTS=1 xvfb-run -a -s "-screen 0 1280x1024x24 -noreset"
//   build/test/tests/x11_tests
// and look at it before committing it.
#include "e2e/x11/x11_harness.h"

#include "common/temp_dir.h"

#include <gtest/gtest.h>

#include <string>

using namespace x11test;

namespace {

const std::string program = WIDGET_WINDOW_PROGRAM;
const std::string title = "Every widget";

// The program places its window's frame at (40, 30); the X window is the image inside the
// frame (4 pixels) and below the caption (22).
constexpr int kImageLeft = 44, kImageTop = 56;

} // namespace

TEST(WidgetWindow, ShowsEveryLeafWidgetKindWhereTheProgramPutsIt) {
    Program run(program);
    const unsigned long window = findWindow(title);
    ASSERT_NE(window, 0u) << "no window \"" << title << "\"; the program wrote:\n" << run.output();
    const Geometry g = geometryOf(window);
    EXPECT_EQ(g.x, kImageLeft);
    EXPECT_EQ(g.y, kImageTop);
    EXPECT_EQ(matchReference(title, std::string(KALVOT_FIXTURES) + "/x11/widget_window.png"), "");
}

TEST(WidgetWindow, ClicksKeysMenusAndTheModalFileDialogReachTheWidgets) {
    Program run(program);
    const unsigned long window = findWindow(title);
    ASSERT_NE(window, 0u) << run.output();
    const Geometry place = geometryOf(window);
    // The text field "text": End, "xyz" and Backspace give "textxy"; Home and Delete take
    // the first letter. The push button's callback writes the field.
    ASSERT_TRUE(clickAt(place, 215, 180));
    ASSERT_TRUE(xdotool("key End"));
    ASSERT_TRUE(xdotool("type xyz"));
    ASSERT_TRUE(xdotool("key BackSpace Home Delete"));
    ASSERT_TRUE(clickAt(place, 70, 108));
    EXPECT_TRUE(run.waitForLine("pushed: extxy, file: data.csv")) << run.output();
    // The menu "Greet" in the menu bar, then its entry "Hello" in the menu that opens.
    ASSERT_TRUE(clickAt(place, 45, 10));
    ASSERT_TRUE(clickAt(place, 60, 32));
    EXPECT_TRUE(run.waitForLine("chosen: Hello")) << run.output();
    // The file entry's "Open" in the menu "File": the file dialog, a window of its own
    // with the name selected, which is typed over. While the dialog is open the push button
    // beneath it takes no click.
    TempDir directory;
    directory.write("chosen.csv", "1;2\n");
    ASSERT_TRUE(clickAt(place, 90, 10));
    ASSERT_TRUE(clickAt(place, 100, 32));
    ASSERT_TRUE(clickAt(place, 70, 108));
    ASSERT_TRUE(xdotool("type " + directory.file("chosen.csv")));
    ASSERT_TRUE(xdotool("key Return"));
    ASSERT_TRUE(clickAt(place, 70, 108));
    const std::string expected = "pushed: extxy, file: " + directory.file("chosen.csv");
    EXPECT_TRUE(run.waitForLine(expected)) << run.output();
    EXPECT_EQ(run.output(), "pushed: extxy, file: data.csv\nchosen: Hello\n" + expected + "\n");
    // The check box, clicked and then toggled with the space bar where the focus is.
    ASSERT_TRUE(clickAt(place, 20, 84));
    EXPECT_TRUE(run.waitForLine("checked: 0")) << run.output();
    ASSERT_TRUE(xdotool("key space"));
    EXPECT_TRUE(run.waitForLine("checked: 1")) << run.output();
    // The close box ends the program at once, with status 0, as closing a main widget does.
    pressCloseBox(window);
    EXPECT_EQ(run.waitForExit(), 0);
    EXPECT_EQ(run.output().find("closed"), std::string::npos);
}

// Another program destroying the main widget's X window ends the program as its close box does.
TEST(WidgetWindow, AWindowDestroyedByAnotherProgramEndsTheProgramAsItsCloseBoxDoes) {
    Program run(program);
    const unsigned long window = findWindow(title);
    ASSERT_NE(window, 0u) << run.output();
    ASSERT_TRUE(xdotool("windowclose " + std::to_string(window)));
    EXPECT_EQ(run.waitForExit(10), 0) << run.output();
    EXPECT_EQ(run.output().find("closed"), std::string::npos);
}
