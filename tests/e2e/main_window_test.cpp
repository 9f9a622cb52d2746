// The main window: what it shows, its help, its buttons while a screen is open, and the ways
// out of the program.
#include "calculator_fixture.h"

#include "common/temp_dir.h"
#include "platform/input.h"
#include "platform/metrics.h"
#include "platform/sequential_files.h"

#include <algorithm>
#include <ostream>

namespace e2e {
namespace {

using MainWindow = Calculator;

// The blank at the end belongs to the title. The tests compare whole strings with it, for the
// window's text as for the help box's caption, so trimming it here would fail them.
const std::wstring mainTitle = L"Age and Sex adjusted Epidermal Nerve Fiber Calculator ";

TEST_F(MainWindow, ShowsItsTitlesButtonsAndRule) {
    // Queued now, run only inside runMai: the identifiers are read from the shared block once the
    // main window has been built, not while the script is being put together.
    check([] {
        const enf::Cbalvetri& b = cbalvetri;
        win::HWND main = topLevel(b.id_quit);
        EXPECT_EQ(textOf(main), mainTitle);
        win::RECT frame{};
        win::GetWindowRect(main, &frame);
        // Left, top, right, bottom on the screen, so the window is 500 wide and 340 high. The
        // buttons below are measured in its client area instead.
        EXPECT_EQ(frame, (win::RECT{250, 200, 750, 540}));
        EXPECT_NE(script::findControl(L"Age and Sex adjusted ENF cut off calculator"), nullptr);
        EXPECT_NE(script::findControl(L"(Site: distal leg 10 cm above lateral malleolus)"),
                  nullptr);
        // The three upper buttons are 200 by 40 and stand 52 apart (66, 118, 170); Quit is 90 by
        // 40.
        struct Button {
            int id;
            const wchar_t* text;
            win::RECT place;
        } buttons[] = {
            {b.idbut[1], L"Single data diagnostics", {150, 66, 350, 106}},
            {b.idbut[2], L"Multiple data from file", {150, 118, 350, 158}},
            {b.idbut[3], L"Settings", {150, 170, 350, 210}},
            {b.id_quit, L"Quit", {10, 234, 100, 274}},
        };
        for (const Button& button : buttons) {
            EXPECT_EQ(text(button.id), button.text);
            EXPECT_EQ(place(button.id), button.place) << textOf(window(button.id));
            EXPECT_TRUE(enabled(button.id));
        }
    });
    // Queued last because this choice makes mai return; runMai then expects that no action is left
    // over.
    chooseOk();
    runMai();
}

TEST_F(MainWindow, HelpShowsTheHelpTextCaptionedWithTheTitle) {
    script::chooseMenu({L"&Help"});
    // The box has to be answered before the next menu choice, so this step stands between the two.
    script::answerMessageBox();
    chooseOk();
    runMai();
    // An assertion that stops the test, since boxes()[0] below may not be read from an empty list.
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, mainTitle);
    const std::wstring help = boxes()[0].second;
    EXPECT_TRUE(help.starts_with(L"              Normal reference tresholds and age/sex adjusted "
                                 L"Epidermal Nerve Fiber (ENF) counts\n"));
    EXPECT_NE(help.find(L"the fit of the 5\u00B0 percentile of the ENFs"), std::wstring::npos);
    EXPECT_TRUE(help.ends_with(L"\n\nFor questions about this software, see the README of its "
                               L"source distribution.\n"));
    EXPECT_EQ(std::count(help.begin(), help.end(), L'\n'), 46);
}

// The menu bar by the keyboard: Alt+H shows the help, as "&Help" does.
TEST_F(MainWindow, AltHShowsTheHelp) {
    script::run([] {
        // Alt goes down first and up last, so that H arrives while it is held.
        win::keyInput(win::VK_MENU, true);
        win::keyInput('H', true, L'h');
        win::keyInput('H', false);
        win::keyInput(win::VK_MENU, false);
    });
    script::answerMessageBox();
    chooseOk();
    runMai();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, mainTitle);
    EXPECT_TRUE(boxes()[0].second.starts_with(L"              Normal reference tresholds"));
}

// On a screen of 1024 x 768 the help box lies wholly on it, its OK button clickable, its text
// scrolled.
TEST_F(MainWindow, TheHelpBoxFitsASmallScreen) {
    // Set before runMai, so the main window and the help box are both made on the small screen.
    win::setScreenSize(1024, 768);
    script::chooseMenu({L"&Help"});
    check([] {
        win::HWND ok = script::findControl(L"OK");
        // On failure this leaves only the lambda; the steps queued after it are not taken back.
        ASSERT_NE(ok, nullptr);
        const win::RECT box = screenRectOf(win::GetParent(ok)), button = screenRectOf(ok);
        EXPECT_EQ(textOf(win::GetParent(ok)), mainTitle);
        // A rectangle's right and bottom lie just outside it, so 1024 and 768 themselves still
        // fit.
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 1024 && box.bottom <= 768) << box;
        EXPECT_TRUE(button.top >= box.top && button.bottom <= box.bottom) << button;
        EXPECT_NE(win::GetDlgItem(win::GetParent(ok), 0xFFFE), nullptr); // the text's view
    });
    script::click(L"OK");
    chooseOk();
    runMai();
    EXPECT_EQ(boxes().size(), 1u);
}

// While a screen is open the main window's buttons are inactive; they are active again
// when it closes.
TEST_F(MainWindow, ButtonsAreInactiveWhileAScreenIsOpen) {
    // Reads the states anew at each call, in the order of the identifiers listed, so one helper
    // serves the checks before and after a screen closes.
    auto buttonsEnabled = [] {
        const enf::Cbalvetri& b = cbalvetri;
        std::vector<bool> states;
        for (int id : {b.idbut[1], b.idbut[2], b.idbut[3], b.id_quit})
            states.push_back(enabled(id));
        return states;
    };
    const std::vector<bool> inactive(4, false), active(4, true);
    for (const wchar_t* screen : {L"Single data diagnostics", L"Settings"}) {
        script::click(screen);
        check([&] { EXPECT_EQ(buttonsEnabled(), inactive) << "in " << screen; });
        script::click(L"OK");
        check([&] { EXPECT_EQ(buttonsEnabled(), active) << "after " << screen; });
    }
    // The single-value screen keeps them inactive over its rebuilds.
    script::click(L"Single data diagnostics");
    script::click(L"Show Adjusted data");
    check([&] { EXPECT_EQ(buttonsEnabled(), inactive); });
    script::click(L"OK");
    check([&] { EXPECT_EQ(buttonsEnabled(), active); });
    chooseOk();
    runMai();
}

// "&OK" of the main window returns from mai, which closes the files still open.
TEST_F(MainWindow, OkReturnsFromMaiWithTheFilesClosed) {
    TempDir dir;
    // Opened before mai runs, and asserted: had the opening failed, the unit would be unconnected
    // at the end anyway and the check below would prove nothing.
    ASSERT_EQ(rtl::openUnit(11, dir.file("open.txt"), rtl::OpenStatus::New), rtl::statusOk);
    chooseOk();
    runMai();
    EXPECT_FALSE(rtl::isConnected(11));
    // No exit event means that mai came back to its caller instead of ending the process.
    EXPECT_TRUE(script::events(script::EventKind::Exit).empty());
    EXPECT_EQ(cbalvetri.flag2, 0);
}

// One way to leave the program. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores. The actions are a function because they may be queued
// only after SetUp has made the session.
struct WayOut {
    const char* name;
    std::function<void()> actions;
};
// GoogleTest finds this by argument lookup and prints the name instead of the raw bytes of the
// struct.
void PrintTo(const WayOut& w, std::ostream* os) {
    *os << w.name;
}

class QuitPaths : public Calculator, public ::testing::WithParamInterface<WayOut> {};

TEST_P(QuitPaths, EndTheProcessAtOnceWithStatusZero) {
    GetParam().actions();
    // runMaiToExit gives -1 when mai merely returns, so 0 proves that the process was ended.
    EXPECT_EQ(runMaiToExit(), 0);
    ASSERT_EQ(script::events(script::EventKind::Exit).size(), 1u);
    EXPECT_EQ(script::events(script::EventKind::Exit)[0].value, 0);
}

// No entry queues chooseOk, as that would make mai return.
const WayOut waysOut[] = {
    {"QuitButton", [] { script::click(L"Quit"); }},
    {"MenuQuit",
     [] {
         script::chooseMenu({L"&Exit", L"&Quit"});
     }},
    {"CloseBox", [] { script::closeWindow(); }},
    {"MainCloseBoxWhileAScreenIsOpen",
     [] {
         script::click(L"Settings");
         // The title picks out the main window while the settings screen is open as well.
         script::closeWindow(mainTitle);
     }},
    {"SingleValueScreenCloseBox",
     [] {
         script::click(L"Single data diagnostics");
         script::closeWindow();
     }},
    {"SingleValueScreenMenuQuit",
     [] {
         script::click(L"Single data diagnostics");
         script::chooseMenu({L"&Exit", L"&Quit"});
     }},
    {"MenuQuitByTheKeyboard", // Alt+E opens "&Exit", Q chooses "&Quit"
     [] {
         script::run([] {
             win::keyInput(win::VK_MENU, true);
             win::keyInput('E', true, L'e');
             win::keyInput('E', false);
             // Alt is released before Q is pressed, so Q reaches the opened menu as a plain key
             // and not as Alt+Q.
             win::keyInput(win::VK_MENU, false);
             win::keyInput('Q', true, L'q');
             win::keyInput('Q', false);
         });
     }},
    {"SettingsCloseBox",
     [] {
         script::click(L"Settings");
         script::closeWindow();
     }},
};

INSTANTIATE_TEST_SUITE_P(MainWindow, QuitPaths, ::testing::ValuesIn(waysOut),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace e2e
