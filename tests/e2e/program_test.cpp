// The enf program: its "Input/Output" frame shows every console line and writes it to
// standard output; after "&OK" the frame stays until the person closes it, and the process
// ends with status 0.
#include "calculator_fixture.h"

#include "e2e/single_value_summary.h"
#include "io_frame.h"
#include "platform/controls.h"

#include <algorithm>

namespace e2e {
namespace {

using Program = Calculator;

win::HWND frameWindow() {
    for (win::HWND w : script::visibleWindows())
        if (textOf(w) == L"enf") return w;
    return nullptr;
}

// The "Input/Output" window inside the frame, and its list of lines.
win::HWND ioWindow(win::HWND frame) {
    return win::GetDlgItem(frame, 1);
}

std::vector<std::string> linesShown(win::HWND frame) {
    win::HWND list = win::GetDlgItem(ioWindow(frame), 1);
    std::vector<std::string> lines;
    auto count = win::SendMessageW(list, win::LB_GETCOUNT, 0, 0);
    for (win::WPARAM k = 0; k < static_cast<win::WPARAM>(count); ++k) {
        wchar_t item[300] = {};
        win::SendMessageW(list, win::LB_GETTEXT, k, reinterpret_cast<win::LPARAM>(item));
        lines.emplace_back(item, item + std::wcslen(item));
    }
    return lines;
}

int runProgram() {
    try {
        enf::runEnfProgram();
    } catch (const script::ProcessExit& exit) {
        return exit.status;
    }
}

TEST_F(Program, AfterOkTheFrameStaysUntilItIsClosed) {
    script::click(L"Single data diagnostics");
    typeInto(cbalvetri.id_co_enf, L"10");
    typeInto(cbalvetri.id_cage, L"40");
    script::pick(L" M");
    script::click(L"COMPUTE");
    script::click(L"OK");
    chooseOk();
    // The calculator's windows are gone; the frame stays with the lines.
    std::vector<std::string> shown;
    check([&] {
        win::HWND frame = frameWindow();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(script::visibleWindows(), std::vector<win::HWND>{frame});
        EXPECT_TRUE(script::events(script::EventKind::Exit).empty());
        EXPECT_EQ(textOf(ioWindow(frame)), L"Input/Output");
        shown = linesShown(frame);
    });
    script::closeWindow(L"enf");
    testing::internal::CaptureStdout();
    int status = runProgram();
    std::string written = testing::internal::GetCapturedStdout();
    EXPECT_EQ(shown, summary);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(script::consoleLines(), summary);
    std::string expected;
    for (const std::string& line : summary) expected += line + "\r\n";
    EXPECT_EQ(written, expected);
    EXPECT_EQ(script::events(script::EventKind::Exit).size(), 1u);
}

TEST_F(Program, ClosingTheFrameWhileTheCalculatorRunsEndsIt) {
    script::closeWindow(L"enf");
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(script::events(script::EventKind::Exit).size(), 1u);
}

TEST_F(Program, QuitEndsItWithoutWaitingForTheFrame) {
    script::click(L"Quit");
    EXPECT_EQ(runProgram(), 0);
    EXPECT_EQ(script::events(script::EventKind::Exit).size(), 1u);
}

// A real run, outside a test's session: the "Input/Output" window keeps the latest 10,000
// lines, standard output gets every line, and no record of them is kept.
TEST(ProgramForReal, TheWindowKeepsTheLatestLinesAndNothingIsRecorded) {
    testing::internal::CaptureStdout();
    std::vector<std::string> shown;
    {
        enf::IoFrame frame;
        for (int k = 1; k <= 10050; ++k) rtl::consoleLine({"line", k});
        shown = linesShown(frame.frame());
    }
    const std::string written = testing::internal::GetCapturedStdout();
    ASSERT_EQ(shown.size(), 10000u);
    EXPECT_EQ(shown.front(), " line  51");
    EXPECT_EQ(shown.back(), " line  10050");
    EXPECT_EQ(std::count(written.begin(), written.end(), '\n'), 10050);
    EXPECT_TRUE(written.ends_with(" line  10050\r\n"));
    EXPECT_TRUE(script::journal().empty());
}

} // namespace
} // namespace e2e
