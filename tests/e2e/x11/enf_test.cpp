// The real enf program in the X server of the tests, used as a person uses it: windows found
// by their titles, clicks at the controls' places, typed text; its console lines on standard
// output, its single-value screen against a reference screenshot, the batch road through the
// real file dialog and by the keyboard alone, the column names of a file drawn as written, its
// windows in front of its frame, its menus and screens by the keyboard (the menu bar by its
// arrows and the pointer over it, a menu and a dropped list closed when their window loses the
// activation, the file dialog's labels by their letters and its list of types dropped and
// chosen by the keyboard), keys while its main window is
// minimized, its way out, and its waiting without processor time.
//
// The references are tests/fixtures/x11/enf_single_value.png and enf_columns_missed.png; write
// them again as the widget window's (widget_window_test.cpp) says.
#include "e2e/x11/x11_harness.h"

#include "common/temp_dir.h"
#include "e2e/single_value_summary.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace x11test;

namespace {

const std::string program = ENF_PROGRAM;
const std::string mainTitle = "Age and Sex adjusted Epidermal Nerve Fiber Calculator ";
const std::string singleTitle = "Pointwise adjusting";
const std::string settingsTitle = "Settings age and sex for adjusting";
const std::string batchTitle = "Adjust Data from file";
const std::string columnsTitle = " Select NFS, Age and sex columns";

// Places of controls in the windows' images (menu bar and client area).
struct Point {
    int x, y;
};
constexpr Point kSingleData{250, 108}, kFromFile{250, 160}, kSettings{250, 212}; // main window
constexpr Point kExitMenu{15, 10}, kQuitEntry{32, 53}; // its menu bar, "&Exit", "&Quit"
constexpr Point kHelpMenu{55, 10};                     // and "&Help"
constexpr Point kEnfField{437, 92}, kAgeField{437, 116}, kMale{378, 139}, kCompute{309, 279},
    kSingleOk{551, 345}; // "Pointwise adjusting"
constexpr Point kPrevalenceBox{232, 173}, kPrevalenceField{745, 151}, kSettingsOk{399, 228};
constexpr Point kSelectFile{135, 90}, kBatchOk{399, 256}; // "Adjust Data from file"
constexpr Point kEnfColumn{216, 85}, kAgeColumn{266, 101}, kSexColumn{317, 118},
    kColumnsOk{180, 176}; // the column window: the check buttons of rows 1, 2 and 3

class Enf : public ::testing::Test {
protected:
    // The window with this title, as it lies on the screen (a screen being built anew may
    // be gone between finding it and asking for its place: it is looked for again).
    static Geometry window(const std::string& title) {
        Geometry g;
        for (int attempt = 0; attempt < 5 && g.width == 0; ++attempt)
            g = geometryOf(findWindow(title));
        return g;
    }

    static void click(const Geometry& window, Point at) {
        ASSERT_TRUE(clickAt(window, at.x, at.y));
    }
    // The pointer moved to a point of a window, once the X server has it there.
    static void pointTo(const Geometry& window, Point at) {
        ASSERT_TRUE(xdotool("mousemove --sync " + std::to_string(window.x + at.x) + " " +
                            std::to_string(window.y + at.y)));
    }

    // Keys as xdotool names them, typed one after another.
    static void keys(const std::string& names) {
        ASSERT_TRUE(xdotool("key --delay 60 " + names)) << names;
    }
    // Waits until the window has the keyboard.
    static void focused(unsigned long window) {
        ASSERT_TRUE(window != 0 && waitFor([&] { return hasFocus(window); }))
            << "the window does not take the keyboard";
    }

    // Answers a box by Return (its one button) and waits until it is gone.
    static void answerBox(unsigned long box) {
        focused(box);
        keys("Return");
        ASSERT_TRUE(waitFor([&] { return !isShown(box); })) << "the box is still open";
    }

    // Leaves the batch screen by the keyboard, from "Select File" to OK, and waits until it is
    // gone.
    static void leaveBatchScreen(unsigned long batchWindow) {
        focused(batchWindow);
        keys("Escape Tab Return");
        ASSERT_TRUE(waitFor([&] { return !isShown(batchWindow); })) << "the screen is still open";
    }

    // The batch screen opened by the keyboard ("Multiple data from file") from the main window
    // of the program just started, which mainWindow receives; 0 when either does not open.
    static unsigned long batchScreenByKeys(const Program& run, unsigned long* mainWindow) {
        *mainWindow = findWindow(mainTitle);
        EXPECT_NE(*mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
        if (*mainWindow == 0) return 0;
        focused(*mainWindow);
        keys("Tab Return");
        return findWindow(batchTitle);
    }

    // Leaves the batch screen by the keyboard, then Quit on the main window: the program ends
    // with status 0.
    static void quitFromBatchScreen(Program& run, unsigned long batchWindow,
                                    unsigned long mainWindow) {
        leaveBatchScreen(batchWindow);
        focused(mainWindow);
        keys("Tab Tab Return"); // from "Multiple data from file" over "Settings" to Quit
        EXPECT_EQ(run.waitForExit(), 0) << run.output();
    }

    // Clicks the button that closes the screen of this title and waits until the screen is gone:
    // the main window's buttons take clicks again only once the screen has closed.
    static void closeScreen(const std::string& title, Point button) {
        click(window(title), button);
        EXPECT_TRUE(waitFor([&] { return findWindows(title).empty(); }))
            << "\"" << title << "\" is still open";
    }

    // ENF 10, age 40, male, COMPUTE.
    static void computeSingleValue() {
        const Geometry single = window(singleTitle);
        ASSERT_GT(single.width, 0) << "no window \"" << singleTitle << "\"";
        click(single, kEnfField);
        ASSERT_TRUE(xdotool("type 10"));
        click(single, kAgeField);
        ASSERT_TRUE(xdotool("type 40"));
        click(single, kMale);
        click(single, kCompute);
    }

    // A window with the batch screen's title other than the screen: its question, or a box;
    // 0 when none opens.
    static unsigned long secondBatchWindow(unsigned long batchWindow) {
        unsigned long other = 0;
        waitFor([&] {
            for (unsigned long w : findWindows(batchTitle))
                if (w != batchWindow) other = w;
            return other != 0;
        });
        return other;
    }

    // Chooses the file of the directory on the batch screen through the file dialog, which
    // opens with its name field's text selected: the path typed replaces it. False when the
    // dialog does not open or the keys cannot be sent.
    bool chooseFile(const Geometry& batch, const std::string& name) {
        click(batch, kSelectFile);
        return findWindow("Select file input") != 0 && xdotool("type " + directory_.file(name)) &&
               xdotool("key Return");
    }

    // Chooses the empty file empty.csv on the batch screen: the message box that refuses it
    // (it bears the screen's title), or 0 when none opens.
    unsigned long chooseEmptyFile(const Geometry& batch, unsigned long batchWindow) {
        directory_.write("empty.csv", "");
        return chooseFile(batch, "empty.csv") ? secondBatchWindow(batchWindow) : 0;
    }

    TempDir directory_;
};

} // namespace

TEST_F(Enf, ASingleValueComputedThenTheSettingsThenExitAndQuit) {
    Program run(program, {}, directory_.path().string());
    const Geometry main = window(mainTitle);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();

    click(main, kSingleData);
    computeSingleValue();
    ASSERT_TRUE(run.waitForLine(summary.back())) << run.output();
    std::string expected;
    for (const std::string& line : summary) expected += line + "\r\n";
    EXPECT_EQ(run.output(), expected);
    EXPECT_EQ(
        matchReference(singleTitle, std::string(KALVOT_FIXTURES) + "/x11/enf_single_value.png"),
        "");
    closeScreen(singleTitle, kSingleOk);

    // A reference of 30% female, which the single-value screen then adjusts to.
    click(main, kSettings);
    const Geometry settings = window(settingsTitle);
    ASSERT_GT(settings.width, 0) << "no window \"" << settingsTitle << "\"";
    click(settings, kPrevalenceBox);
    click(settings, kPrevalenceField);
    // The field holds blanks once the choice enables it: they are selected and typed over.
    ASSERT_TRUE(xdotool("key Home shift+End"));
    ASSERT_TRUE(xdotool("type 30"));
    closeScreen(settingsTitle, kSettingsOk);
    click(main, kSingleData);
    computeSingleValue();
    EXPECT_TRUE(run.waitForLine("    Adjusting age:   18                    Adjusting sex:  30% "
                                "Female         "))
        << run.output();
    closeScreen(singleTitle, kSingleOk);

    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// Escape on the settings screen, by the keyboard alone, does not go on: the age typed is not
// stored, the screen stays with the keyboard, and the keys that follow still reach it: a new
// age, Tab to the sex box and Enter, which presses OK. The reference is the age then stored.
TEST_F(Enf, EscapeOnTheSettingsStoresNothing) {
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    ASSERT_NE(mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
    ASSERT_TRUE(waitFor([&] { return hasFocus(mainWindow); }));
    keys("Tab Tab Return"); // "Settings"
    const unsigned long settingsWindow = findWindow(settingsTitle);
    ASSERT_TRUE(settingsWindow != 0 && waitFor([&] { return hasFocus(settingsWindow); }))
        << "the settings screen does not take the keyboard";
    keys("Home shift+End");
    ASSERT_TRUE(xdotool("type 80"));
    keys("Escape");
    EXPECT_TRUE(isShown(settingsWindow));
    keys("Home shift+End");
    ASSERT_TRUE(xdotool("type 65"));
    keys("Tab Return");
    ASSERT_TRUE(waitFor([&] { return !isShown(settingsWindow); })) << "the screen is still open";
    EXPECT_TRUE(run.output().empty()) << run.output();

    const Geometry main = geometryOf(mainWindow);
    click(main, kSingleData);
    computeSingleValue();
    EXPECT_TRUE(run.waitForLine("    Adjusting age:   65                    Adjusting sex: 100% "
                                "Female         "))
        << run.output();
    closeScreen(singleTitle, kSingleOk);
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

TEST_F(Enf, TheBatchRoadThroughTheFileDialogWritesTheAdjustedFile) {
    std::ifstream fixture(std::string(KALVOT_FIXTURES) + "/x11/subjects.csv", std::ios::binary);
    std::ostringstream subjects;
    subjects << fixture.rdbuf();
    directory_.write("subjects.csv", subjects.str());
    Program run(program, {}, directory_.path().string());
    const Geometry main = window(mainTitle);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();

    click(main, kFromFile);
    const Geometry batch = window(batchTitle);
    ASSERT_GT(batch.width, 0) << "no window \"" << batchTitle << "\"";
    ASSERT_TRUE(chooseFile(batch, "subjects.csv")) << run.output();
    const Geometry columns = window(columnsTitle);
    ASSERT_GT(columns.width, 0) << "no column window; enf wrote:\n" << run.output();
    click(columns, kEnfColumn);
    click(columns, kAgeColumn);
    click(columns, kSexColumn);
    click(columns, kColumnsOk);
    // The message box of the decimal separator, answered with Enter.
    ASSERT_TRUE(xdotool("key Return"));
    ASSERT_TRUE(
        run.waitForLine(" *- Created the file: " + directory_.file("subjects_ADJUSTED.csv")))
        << run.output();
    EXPECT_EQ(directory_.read("subjects_ADJUSTED.csv"),
              "ENF;Age;Sex;ENF_adjusted;Norm_treshold(obs);CI95%_low_(obs);CI95%_high_(obs);"
              "Norm_treshold(adjusted);CI95%_low_(adj);CI95%_high_(adj)\r\n"
              "10.0;40;0; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n"
              "11;50;1; 12.7; 10.6;10.1;11.1; 12.3;11.4;13.2\r\n");

    click(batch, kBatchOk);
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// A header saved in UTF-8 ("Et\u00e0") is shown as such in the column window, its names as
// written, each '&' drawn and no letter underlined as a mnemonic ("R&D", "a&&b", "Tom & Jerry"),
// and OK with nothing ticked brings the window back with its missed-selection line off the
// window's left edge: both against the reference screenshot. The columns then ticked (their
// rows 22 lower) give the output, whose header keeps the input's bytes.
TEST_F(Enf, AColumnWindowShowsAUtf8HeaderAndItsMissedSelectionLine) {
    const std::string names = "R&D;Et\xc3\xa0 a&&b;Tom & Jerry";
    directory_.write("italian.csv", names + "\n10.0;40;0\n");
    Program run(program, {}, directory_.path().string());
    const Geometry main = window(mainTitle);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();
    click(main, kFromFile);
    const Geometry batch = window(batchTitle);
    ASSERT_GT(batch.width, 0) << "no window \"" << batchTitle << "\"";
    ASSERT_TRUE(chooseFile(batch, "italian.csv")) << run.output();
    const unsigned long first = findWindow(columnsTitle);
    ASSERT_NE(first, 0u) << "no column window; enf wrote:\n" << run.output();
    click(geometryOf(first), kColumnsOk);
    unsigned long missed = 0;
    ASSERT_TRUE(waitFor([&] {
        for (unsigned long w : findWindows(columnsTitle))
            if (w != first) missed = w;
        return missed != 0;
    })) << "the column window did not come back";
    EXPECT_EQ(
        matchReference(columnsTitle, std::string(KALVOT_FIXTURES) + "/x11/enf_columns_missed.png"),
        "");
    const Geometry columns = geometryOf(missed);
    constexpr int down = 22; // below the missed-selection line
    click(columns, {kEnfColumn.x, kEnfColumn.y + down});
    click(columns, {kAgeColumn.x, kAgeColumn.y + down});
    click(columns, {kSexColumn.x, kSexColumn.y + down});
    click(columns, {kColumnsOk.x, kColumnsOk.y + down});
    ASSERT_TRUE(xdotool("key Return")); // the box of the decimal separator
    ASSERT_TRUE(run.waitForLine(" *- Created the file: " + directory_.file("italian_ADJUSTED.csv")))
        << run.output();
    const std::string header = names + ";ENF_adjusted;";
    EXPECT_EQ(directory_.read("italian_ADJUSTED.csv").substr(0, header.size()), header);
    click(batch, kBatchOk);
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// The column window of a file of 95 or 100 columns, whose fourth panel lies under the first,
// on a screen of 1280 x 1024, with a window manager and without one: it lies on the screen
// whole, as large as its layout (the X window is its client area and menu bar), also when it
// comes back with the missed-selection line 20 taller, so that every control lies on the
// screen. The controls at its edges take clicks: the Sex button of column 90 (the rightmost),
// those of the fourth panel's lowest row and its first, and OK below them; the columns so
// ticked give the output. (The test's 1024 x 768 screen is too small for the window.)
TEST_F(Enf, TheColumnWindowOfUpTo100ColumnsLiesOnTheScreen) {
    const Geometry screen = screenGeometry();
    ASSERT_TRUE(screen.width >= 1280 && screen.height >= 1024)
        << "a screen of " << screen.width << " x " << screen.height;
    Program run(program, {}, directory_.path().string());
    const Geometry main = window(mainTitle);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();
    click(main, kFromFile);
    const unsigned long batchWindow = findWindow(batchTitle);
    const Geometry batch = geometryOf(batchWindow);
    ASSERT_GT(batch.width, 0) << "no window \"" << batchTitle << "\"";

    for (const int columns : {95, 100}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        // ENF in the last column, age in column 91, sex in column 90.
        auto field = [columns](int i) -> std::string {
            if (i == columns) return "10.0";
            if (i == 91) return "40";
            return i == 90 ? "0" : "1";
        };
        std::string header = "C1", line = field(1);
        for (int i = 2; i <= columns; ++i) {
            header += ";C" + std::to_string(i);
            line += ";" + field(i);
        }
        const std::string name = "wide" + std::to_string(columns);
        directory_.write(name + ".csv", header + "\n" + line + "\n");
        ASSERT_TRUE(chooseFile(batch, name + ".csv")) << run.output();
        // A search that meets a window just destroyed (the last file's) fails: it is repeated.
        unsigned long first = 0;
        for (int attempt = 0; attempt < 5 && first == 0; ++attempt)
            first = findWindow(columnsTitle);
        ASSERT_NE(first, 0u) << "no column window; enf wrote:\n" << run.output();

        // The lowest row, in the fourth panel; the separator 31 below it (counted from the
        // panels' 5), then OK, 21 below that and 40 high, and 31 below OK the window's edge.
        const int lowestRow = 520 + 51 + 16 * (columns - 91);
        const int separator = lowestRow - 5 + 31;
        auto onTheScreen = [&](unsigned long w, int taller) {
            const Geometry g = geometryOf(w), frame = frameOf(w);
            EXPECT_EQ(g.width, 1070 - 2 * 4);
            EXPECT_EQ(g.height, 22 + separator + 21 + 40 + 31 + taller);
            EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screen.width &&
                        frame.y + frame.height <= screen.height)
                << frame.x << ", " << frame.y << ", " << frame.width << " x " << frame.height;
        };
        onTheScreen(first, 0);
        // OK with nothing ticked: the window comes back with the missed-selection line.
        click(geometryOf(first), {460, 22 + separator + 21 + 20});
        unsigned long missed = 0;
        ASSERT_TRUE(waitFor([&] {
            for (unsigned long w : findWindows(columnsTitle))
                if (w != first) missed = w;
            return missed != 0;
        })) << "the column window did not come back";
        constexpr int down = 22;
        onTheScreen(missed, 20);
        const Geometry g = geometryOf(missed);
        // The check button of a role (0 ENF, 1 Age, 2 Sex) in the row of a column.
        auto roleButton = [&](int column, int role) {
            const int panel = (column - 1) / 30, row = (column - 1) % 30;
            constexpr int containerX[] = {10, 350, 700, 10};
            const int x = containerX[panel] + 200 + 50 * role + 6;
            const int y = (panel == 3 ? 520 : 5) + 51 + down + 16 * row + 7;
            return Point{x, 22 + y};
        };
        click(g, roleButton(columns, 0));
        click(g, roleButton(91, 1));
        click(g, roleButton(90, 2));
        click(g, {460, 22 + separator + down + 21 + 20});
        // The message box of the decimal separator, answered with Enter.
        const unsigned long box = secondBatchWindow(batchWindow);
        ASSERT_TRUE(box != 0 && waitFor([&] { return hasFocus(box); })) << run.output();
        ASSERT_TRUE(xdotool("key Return"));
        ASSERT_TRUE(
            run.waitForLine(" *- Created the file: " + directory_.file(name + "_ADJUSTED.csv")))
            << run.output();
        const std::string output = directory_.read(name + "_ADJUSTED.csv");
        const std::string adjusted = line + "; 12.2; 10.1;9.5;10.6; 12.3;11.4;13.2\r\n";
        ASSERT_GE(output.size(), adjusted.size());
        EXPECT_EQ(output.substr(output.size() - adjusted.size()), adjusted);
        ASSERT_TRUE(waitFor([&] { return !isShown(box); })) << "the box is still open";
    }
    click(batch, kBatchOk);
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// A message box opened over a screen comes in front of it and takes the keyboard, with a
// window manager and without one: Enter and a click on its OK button answer it, and nothing
// reaches the screen behind it meanwhile (no second file dialog, no second box).
TEST_F(Enf, AnEmptyFileIsRefusedByABoxInFrontThatTakesTheKeysAndTheClicks) {
    Program run(program, {}, directory_.path().string());
    const Geometry main = window(mainTitle);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();
    click(main, kFromFile);
    const unsigned long batchWindow = findWindow(batchTitle);
    const Geometry batch = geometryOf(batchWindow);
    ASSERT_GT(batch.width, 0) << "no window \"" << batchTitle << "\"";
    for (const bool byClick : {false, true}) {
        SCOPED_TRACE(byClick ? "answered by a click" : "answered by Enter");
        const unsigned long box = chooseEmptyFile(batch, batchWindow);
        ASSERT_NE(box, 0u) << "no message box; enf wrote:\n" << run.output();
        EXPECT_TRUE(waitFor([&] { return isAbove(box, batchWindow) && hasFocus(box); }))
            << "the box is not in front with the keyboard";
        if (byClick) {
            const Geometry g = geometryOf(box);
            ASSERT_TRUE(clickAt(g, g.width / 2, g.height - 12 - 11)); // its OK button
        } else {
            ASSERT_TRUE(xdotool("key Return"));
        }
        EXPECT_TRUE(waitFor([&] { return !isShown(box); })) << "the box is still open";
    }
    EXPECT_EQ(findWindows("Select file input").size(), 0u);
    EXPECT_EQ(findWindows(batchTitle).size(), 1u);
    click(batch, kBatchOk);
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// While a message box waits for its answer, a click on the program's other windows brings the
// box forward with the keyboard instead of covering it: first on the screen behind it, then on
// the "Input/Output" frame, which covers every other window of the program. Without a window
// manager nothing else could raise the box again. Enter then answers it, and the screen is in
// front of the frame again, in use.
TEST_F(Enf, ClicksOnTheWindowsBehindABoxBringTheBoxForward) {
    Program run(program, {}, directory_.path().string());
    const Geometry main = window(mainTitle);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();
    const unsigned long frameWindow = findWindow("enf");
    click(main, kFromFile);
    const unsigned long batchWindow = findWindow(batchTitle);
    const Geometry batch = geometryOf(batchWindow);
    ASSERT_GT(batch.width, 0) << "no window \"" << batchTitle << "\"";
    const unsigned long box = chooseEmptyFile(batch, batchWindow);
    ASSERT_NE(box, 0u) << "no message box; enf wrote:\n" << run.output();
    auto boxInFront = [&] {
        return isAbove(box, batchWindow) && isAbove(box, frameWindow) && hasFocus(box);
    };
    EXPECT_TRUE(waitFor(boxInFront)) << "the box is not in front with the keyboard";

    // Points outside the box (in the middle of the screen) and outside the windows in front
    // of the one clicked.
    const Geometry frame = geometryOf(frameWindow);
    const struct {
        const char* what;
        Geometry window;
        Point at;
    } clicks[] = {{"the screen", batch, {10, batch.height - 10}}, {"the frame", frame, {10, 10}}};
    for (const auto& c : clicks) {
        SCOPED_TRACE(std::string("a click on ") + c.what);
        click(c.window, c.at);
        EXPECT_TRUE(waitFor(boxInFront)) << "the box is not in front with the keyboard";
    }
    ASSERT_TRUE(xdotool("key Return"));
    EXPECT_TRUE(waitFor([&] { return !isShown(box); })) << "the box is still open";
    EXPECT_TRUE(waitFor([&] { return isAbove(batchWindow, frameWindow); }));
    click(batch, kBatchOk);
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// The main window's help is taller than the screen: its box lies on the screen all the same,
// its caption and its OK button too, and a click on OK answers it.
TEST_F(Enf, TheHelpBoxLiesOnTheScreenWithItsOkButton) {
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    const Geometry main = geometryOf(mainWindow);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();
    click(main, kHelpMenu);
    unsigned long box = 0;
    ASSERT_TRUE(waitFor([&] {
        for (unsigned long w : findWindows(mainTitle))
            if (w != mainWindow) box = w;
        return box != 0;
    })) << "no help box";
    const Geometry screen = screenGeometry(), frame = frameOf(box);
    EXPECT_TRUE(frame.x >= 0 && frame.y >= 0 && frame.x + frame.width <= screen.width &&
                frame.y + frame.height <= screen.height)
        << frame.x << ", " << frame.y << ", " << frame.width << " x " << frame.height << " on "
        << screen.width << " x " << screen.height;
    const Geometry g = geometryOf(box);
    ASSERT_TRUE(clickAt(g, g.width / 2, g.height - 12 - 11)); // its OK button
    EXPECT_TRUE(waitFor([&] { return !isShown(box); })) << "the box is still open";
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

TEST_F(Enf, AWaitingEnfUsesNoProcessorTime) {
    Program run(program, {}, directory_.path().string());
    ASSERT_GT(window(mainTitle).width, 0) << run.output();
    const long used = run.idleTicks(5);
    EXPECT_LE(used, 2) << "clock ticks (" << sysconf(_SC_CLK_TCK)
                       << " a second) used in 5 seconds of waiting";
}

// The "Input/Output" frame is larger than the calculator's windows and holds them all. Without
// a window manager nothing but the program stacks the windows: a click on the frame leaves
// the main window and the screen in front of it. A window manager stacks the frame as any
// other window: the click brings it forward, and the manager brings the screen back. Once the
// screen is closed, the main window is in front of the frame with the keyboard, with a window
// manager and without one.
TEST_F(Enf, AClickOnTheFrameLeavesTheCalculatorsWindowsReachable) {
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    const Geometry main = geometryOf(mainWindow);
    ASSERT_GT(main.width, 0) << "no main window; enf wrote:\n" << run.output();
    const unsigned long frameWindow = findWindow("enf");
    const Geometry frame = geometryOf(frameWindow);
    const bool managed = windowManagerRuns();
    click(main, kFromFile);
    const unsigned long batchWindow = findWindow(batchTitle);
    const Geometry batch = geometryOf(batchWindow);
    ASSERT_GT(batch.width, 0) << "no window \"" << batchTitle << "\"";

    // A point of the frame outside the other windows; the frame takes the keyboard.
    click(frame, {10, frame.height - 10});
    ASSERT_TRUE(waitFor([&] { return hasFocus(frameWindow); })) << "the frame took no click";
    if (managed) {
        EXPECT_TRUE(waitFor([&] { return isAbove(frameWindow, batchWindow); }));
        ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(batchWindow)));
    }
    EXPECT_TRUE(waitFor([&] {
        return isAbove(batchWindow, frameWindow) && (managed || isAbove(mainWindow, frameWindow));
    })) << "the frame covers the calculator's windows";

    click(batch, kBatchOk);
    ASSERT_TRUE(waitFor([&] { return !isShown(batchWindow); })) << "the screen is still open";
    EXPECT_TRUE(waitFor([&] { return isAbove(mainWindow, frameWindow) && hasFocus(mainWindow); }))
        << "the main window is not in front of the frame with the keyboard";
    click(main, kExitMenu);
    click(main, kQuitEntry);
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// The batch road by the keyboard alone, in the screens' own keys: Tab from button to button,
// Enter on a button, the separator question answered by Tab, an arrow key, Space and Enter,
// the columns ticked by Tab and Space, the boxes answered by Enter. Escape does not go on: the
// column window with nothing ticked stays as it is (no missed-selection window instead), and
// so does the screen, which OK then leaves.
// A second file changed after its scan stops its run on the comma: no output is left, and no
// warning of a file to delete that is not there.
TEST_F(Enf, AFileIsAdjustedByTheKeyboardAlone) {
    directory_.write("integers.csv", "ENF;Age;Sex\n10;40;0\n11;50;1\n");
    directory_.write("changed.csv", "ENF;Age;Sex\n10.5;40;0\n");
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    ASSERT_NE(mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
    // Ticks ENF in row 1, Age in row 2 and Sex in row 3 and presses OK.
    auto tickColumns = [&] {
        focused(findWindow(columnsTitle));
        keys("Tab space Tab space Tab space Return");
    };
    auto chooseFile = [&](const std::string& name) {
        keys("Return");
        focused(findWindow("Select file input"));
        ASSERT_TRUE(xdotool("type " + directory_.file(name)));
        keys("Return");
    };

    focused(mainWindow);
    keys("Tab Return"); // "Multiple data from file"
    const unsigned long batchWindow = findWindow(batchTitle);
    focused(batchWindow);
    chooseFile("integers.csv");
    const unsigned long question = secondBatchWindow(batchWindow);
    focused(question);
    keys("Tab Down space Return"); // "comma (,)"
    const unsigned long columnsWindow = findWindow(columnsTitle);
    focused(columnsWindow);
    keys("Escape");
    EXPECT_EQ(findWindows(columnsTitle), std::vector<unsigned long>{columnsWindow})
        << "Escape changed the column window";
    tickColumns();
    const unsigned long box = secondBatchWindow(batchWindow);
    focused(box);
    keys("Return");
    ASSERT_TRUE(
        run.waitForLine(" *- Created the file: " + directory_.file("integers_ADJUSTED.csv")))
        << run.output();
    EXPECT_EQ(directory_.read("integers_ADJUSTED.csv"),
              "ENF;Age;Sex;ENF_adjusted;Norm_treshold(obs);CI95%_low_(obs);CI95%_high_(obs);"
              "Norm_treshold(adjusted);CI95%_low_(adj);CI95%_high_(adj)\r\n"
              "10;40;0; 12,2; 10,1;9,5;10,6; 12,3;11,4;13,2\r\n"
              "11;50;1; 12,7; 10,6;10,1;11,1; 12,3;11,4;13,2\r\n");

    focused(batchWindow);
    chooseFile("changed.csv");
    focused(findWindow(columnsTitle));
    directory_.write("changed.csv", "ENF;Age;Sex\n10.5;40;0\n9,5;40;0\n");
    tickColumns();
    const unsigned long error = secondBatchWindow(batchWindow);
    answerBox(error);
    EXPECT_FALSE(std::filesystem::exists(directory_.file("changed_ADJUSTED.csv")));

    leaveBatchScreen(batchWindow);
    focused(mainWindow);
    keys("Tab Tab Return"); // from "Multiple data from file" over "Settings" to Quit
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
    EXPECT_EQ(run.output().find("PURGE"), std::string::npos) << run.output();
}

// The menus and the single-value screen by the keyboard alone, as on a desktop: Alt+H shows
// the help, which Enter answers; on the single-value screen Escape presses OK, as its label
// "ESC -> OK" says; Alt+E opens the "&Exit" menu and Escape leaves it; F10 selects the menu
// bar, Down opens its first menu, and "&Quit" chosen with Enter ends the program.
TEST_F(Enf, TheMenusAndTheSingleValueScreenByTheKeyboardAlone) {
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    ASSERT_NE(mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
    focused(mainWindow);
    keys("alt+h");
    unsigned long help = 0;
    ASSERT_TRUE(waitFor([&] {
        for (unsigned long w : findWindows(mainTitle))
            if (w != mainWindow) help = w;
        return help != 0;
    })) << "Alt+H showed no help";
    focused(help);
    keys("Return");
    ASSERT_TRUE(waitFor([&] { return !isShown(help); })) << "the help is still shown";

    focused(mainWindow);
    keys("Return"); // "Single data diagnostics"
    const unsigned long single = findWindow(singleTitle);
    focused(single);
    keys("Escape");
    ASSERT_TRUE(waitFor([&] { return !isShown(single); })) << "Escape left the screen open";

    focused(mainWindow);
    const int shown = unmanagedWindowsShown(); // a window manager may show some of its own
    keys("alt+e");
    EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown + 1; }))
        << "Alt+E opened no menu";
    keys("Escape");
    EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown; }))
        << "the menu is still open";
    keys("F10 Down Down Return"); // "&Exit", its "&OK", its "&Quit"
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// The menu bar selected by Alt or F10: the arrows move the selection along it, round it, and
// open no menu; Down or Enter opens the selected entry's. On the single-value screen Alt,
// Right, Right and Down open "&Exit" with "&OK" highlighted, which Enter chooses: the screen
// closes and the program goes on (with the menus open on the way, Down would have reached
// "&Quit"). On the main window F10, Left, Left and Enter open "&Exit", whose "&Quit" ends it.
TEST_F(Enf, TheArrowsMoveAlongTheMenuBarAndDownOrEnterOpensAMenu) {
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    ASSERT_NE(mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
    focused(mainWindow);
    keys("Return"); // "Single data diagnostics"
    const unsigned long single = findWindow(singleTitle);
    focused(single);
    keys("alt Right Right Down Return");
    ASSERT_TRUE(waitFor([&] { return !isShown(single); })) << "the screen is still open";
    focused(mainWindow);
    ASSERT_EQ(run.waitForExit(0), -1) << "the program ended: " << run.output();

    const int shown = unmanagedWindowsShown(); // a window manager may show some of its own
    keys("F10 Left Left Return");
    EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown + 1; }))
        << "Enter opened no menu";
    keys("Escape");
    ASSERT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown; }))
        << "the menu is still open";

    // The pointer along the bar selected by F10, over "&Help" and back over "&Exit", selects
    // them and opens no menu: Enter then opens "&Exit" with "&OK" highlighted, and Down and
    // Enter choose "&Quit". (A menu opened by the pointer highlights no entry: Enter would
    // choose nothing in it, and Down and Enter "&OK", which leaves the program running.)
    const Geometry main = geometryOf(mainWindow);
    pointTo(main, {10, main.height - 10}); // off the bar
    keys("F10");
    pointTo(main, kHelpMenu);
    pointTo(main, kExitMenu);
    keys("Return");
    EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown + 1; }))
        << "Enter opened no menu";
    keys("Down Return"); // "&Quit"
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// A menu closes when its window loses the activation, as menus do everywhere: to another of
// the program's windows (its "Input/Output" frame) or to another program's window, given the
// keyboard by the window manager where one runs and by the X server's focus where none does,
// and by the window manager's Alt+Tab. The window made active again opens its menu again, and
// its "&Quit" ends the program.
TEST_F(Enf, AMenuClosesWhenItsWindowLosesTheActivation) {
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    ASSERT_NE(mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
    const unsigned long frameWindow = findWindow("enf");
    Program other(WIDGET_WINDOW_PROGRAM);
    const unsigned long otherWindow = findWindow("Every widget");
    ASSERT_NE(otherWindow, 0u) << "no window of the other program; it wrote:\n" << other.output();
    const bool managed = windowManagerRuns();
    const std::string activate = managed ? "windowactivate --sync " : "windowfocus --sync ";
    const struct {
        const char* what;
        unsigned long window; // 0: the window manager's Alt+Tab, to the window next in its turn
    } elsewhere[] = {
        {"the program's frame", frameWindow}, {"another program", otherWindow}, {"Alt+Tab", 0}};
    for (const auto& away : elsewhere) {
        if (away.window == 0 && !managed) continue;
        SCOPED_TRACE(away.what);
        ASSERT_TRUE(xdotool(activate + std::to_string(mainWindow)));
        focused(mainWindow);
        const int shown = unmanagedWindowsShown();
        keys("alt+e");
        ASSERT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown + 1; }))
            << "Alt+E opened no menu";
        if (away.window != 0)
            ASSERT_TRUE(xdotool(activate + std::to_string(away.window)));
        else
            keys("alt+Tab");
        EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown; }))
            << "the menu is still open";
        if (away.window != 0)
            focused(away.window);
        else
            EXPECT_TRUE(waitFor([&] { return !hasFocus(mainWindow); }));
    }

    // The list of file types dropped in the file dialog closes the same way, to another program
    // and by Alt+Tab (the dialog holds the program's other windows).
    ASSERT_TRUE(xdotool(activate + std::to_string(mainWindow)));
    focused(mainWindow);
    keys("Tab Return"); // "Multiple data from file"
    const unsigned long batchWindow = findWindow(batchTitle);
    focused(batchWindow);
    keys("Return"); // "Select File"
    const unsigned long dialog = findWindow("Select file input");
    for (const auto& away : elsewhere) {
        if (away.window == frameWindow || (away.window == 0 && !managed)) continue;
        SCOPED_TRACE(std::string("the list of types, ") + away.what);
        ASSERT_TRUE(xdotool(activate + std::to_string(dialog)));
        focused(dialog);
        const int shown = unmanagedWindowsShown();
        const Geometry g = geometryOf(dialog);
        click(g, {200, g.height - 28}); // "Files of type"
        ASSERT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown + 1; }))
            << "the click dropped no list";
        if (away.window != 0)
            ASSERT_TRUE(xdotool(activate + std::to_string(away.window)));
        else
            keys("alt+Tab");
        EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown; }))
            << "the list is still open";
    }
    ASSERT_TRUE(xdotool(activate + std::to_string(dialog)));
    focused(dialog);
    keys("Escape"); // no file chosen: a box says so
    const unsigned long box = secondBatchWindow(batchWindow);
    ASSERT_NE(box, 0u) << "no box; enf wrote:\n" << run.output();
    answerBox(box);
    leaveBatchScreen(batchWindow);
    focused(mainWindow);
    keys("alt+e Down Return"); // "&Quit"
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}

// The file dialog's labels "File &name:" and "Files of &type:" take the focus to the controls
// they name by Alt and their letter: from the list of types Alt+N goes back to the name, whose
// text is selected, and Alt+T goes to the types, from where Shift+Tab goes back. The path typed
// there is then the answer: the empty file, which a box refuses.
TEST_F(Enf, TheFileDialogsLabelsTakeTheFocusToTheirControlsByTheirLetters) {
    directory_.write("empty.csv", "");
    Program run(program, {}, directory_.path().string());
    unsigned long mainWindow = 0;
    const unsigned long batchWindow = batchScreenByKeys(run, &mainWindow);
    ASSERT_NE(batchWindow, 0u);
    for (const char* toTheName : {"Tab alt+n", "alt+t shift+Tab"}) {
        SCOPED_TRACE(toTheName);
        focused(batchWindow);
        keys("Return"); // "Select File"
        focused(findWindow("Select file input"));
        keys(toTheName);
        ASSERT_TRUE(xdotool("type " + directory_.file("empty.csv")));
        keys("Return");
        const unsigned long box = secondBatchWindow(batchWindow);
        ASSERT_NE(box, 0u) << "the file was not chosen; enf wrote:\n" << run.output();
        answerBox(box);
    }
    quitFromBatchScreen(run, batchWindow, mainWindow);
}

// The file dialog's "Files of type" by the keyboard alone, as on a desktop: F4 drops the list
// and Escape takes it up, the dialog staying open; Alt+Down drops it again, and Down and Enter
// choose "All Files (*.*)", which shows the file empty.txt that the mask *.csv hides. The list
// of files, reached by Shift+Tab, gives it by Down and Enter: the box that refuses an empty
// file shows that it was chosen.
TEST_F(Enf, TheFileDialogsListOfTypesIsDroppedAndChosenByTheKeyboard) {
    directory_.write("empty.txt", "");
    Program run(program, {}, directory_.path().string());
    unsigned long mainWindow = 0;
    const unsigned long batchWindow = batchScreenByKeys(run, &mainWindow);
    ASSERT_NE(batchWindow, 0u);
    focused(batchWindow);
    keys("Return"); // "Select File"
    const unsigned long dialog = findWindow("Select file input");
    focused(dialog);
    const int shown = unmanagedWindowsShown(); // a window manager may show some of its own
    const struct {
        const char* keys;
        int lists; // dropped lists shown afterwards
    } steps[] = {{"alt+t F4", 1}, {"Down Escape", 0}, {"alt+Down", 1}, {"Down Return", 0}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.keys);
        keys(step.keys);
        EXPECT_TRUE(waitFor([&] { return unmanagedWindowsShown() == shown + step.lists; }))
            << (step.lists == 1 ? "no list dropped" : "the list is still open");
        ASSERT_TRUE(isShown(dialog)) << "the dialog closed";
    }
    keys("shift+Tab shift+Tab Down Down Return"); // "../", then "empty.txt", opened
    const unsigned long box = secondBatchWindow(batchWindow);
    ASSERT_NE(box, 0u) << "empty.txt was not chosen; enf wrote:\n" << run.output();
    answerBox(box);
    quitFromBatchScreen(run, batchWindow, mainWindow);
}

// Under a window manager, keys go to the window shown with the keyboard, never to a window
// that is out of view: the main window minimized while the batch screen is open stays so when
// the screen closes (as on Windows), and the keys typed then reach the frame, which does
// nothing with them; the main window's buttons are not pressed (no screen opens, the program
// goes on). Brought back, the main window has the keyboard on the button it had.
TEST_F(Enf, KeysWhileTheMainWindowIsMinimizedPressNothingInIt) {
    if (!windowManagerRuns()) GTEST_SKIP() << "only a window manager minimizes windows";
    Program run(program, {}, directory_.path().string());
    const unsigned long mainWindow = findWindow(mainTitle);
    ASSERT_NE(mainWindow, 0u) << "no main window; enf wrote:\n" << run.output();
    const unsigned long frameWindow = findWindow("enf");
    focused(mainWindow);
    keys("Tab Return"); // "Multiple data from file"
    const unsigned long batchWindow = findWindow(batchTitle);
    focused(batchWindow);
    ASSERT_TRUE(xdotool("windowminimize --sync " + std::to_string(mainWindow)));
    ASSERT_TRUE(waitFor([&] { return !isShown(mainWindow); })) << "the main window is shown";
    focused(batchWindow);
    keys("Tab Return"); // from "Select File" to OK
    ASSERT_TRUE(waitFor([&] { return !isShown(batchWindow); })) << "the screen is still open";
    focused(frameWindow);
    EXPECT_FALSE(isShown(mainWindow)) << "the main window came back";
    keys("Return Tab Tab Return"); // "Multiple data from file", then over "Settings" to Quit

    // Brought back: Enter on "Multiple data from file" opens the one batch screen.
    ASSERT_TRUE(xdotool("windowactivate --sync " + std::to_string(mainWindow)));
    focused(mainWindow);
    keys("Return");
    const unsigned long again = findWindow(batchTitle);
    focused(again);
    EXPECT_EQ(findWindows(batchTitle).size(), 1u);
    ASSERT_EQ(run.waitForExit(0), -1) << "the program ended: " << run.output();
    keys("Tab Return");
    ASSERT_TRUE(waitFor([&] { return !isShown(again); })) << "the screen is still open";
    focused(mainWindow);
    keys("Tab Tab Return");
    EXPECT_EQ(run.waitForExit(), 0) << run.output();
}
