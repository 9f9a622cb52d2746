/*
 * Checks message boxes and file dialogs, which do not return until answered and meanwhile run a
 * message loop of their own. Answers and observations are therefore queued as script steps before
 * the call that opens the dialog, and the steps run inside the dialog's loop. Results seen while
 * it is open are stored in locals and mostly checked after it has closed. The script also keeps a
 * record of boxes, file dialogs and beeps, which the tests read through script::events() and
 * script::beeps().
 */
#include "test_window.h"

#include "common/temp_dir.h"
#include "platform/window_internal.h"

#include <filesystem>

using namespace win;

using Dialogs = PlatformTest;

// The box is opened from the handler of a posted message, so its loop runs nested inside
// runLoop(). The script steps that follow run in that inner loop until IDYES closes the box; the
// quit then ends the outer one.
TEST_F(Dialogs, AMessageBoxWaitsForItsAnswerWhileOtherWindowsKeepReceivingMessages) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    int answer = 0;
    handler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) answer = MessageBoxW(nullptr, L"two\nlines", L"Question", MB_YESNO);
        return std::nullopt;
    };
    PostMessageW(main, WM_USER, 0, 0);
    script::run([&] { PostMessageW(main, WM_USER + 1, 0, 0); }, L"a message meanwhile");
    // The message is posted in one step and looked for in the next, which gives the box's loop the
    // chance to deliver it in between.
    script::run([&] { EXPECT_EQ(messagesTo(main, {WM_USER + 1}).size(), 1u); });
    script::answerMessageBox(IDYES);
    script::run([] { PostQuitMessage(0); });
    runLoop();
    EXPECT_EQ(answer, IDYES);
    auto boxes = script::events(script::EventKind::MessageBox);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, L"Question");
    EXPECT_EQ(boxes[0].text, L"two\nlines");
    EXPECT_EQ(boxes[0].value, static_cast<long>(MB_YESNO));
    EXPECT_EQ(boxes[0].result, IDYES);
}

// answerMessageBox() without an argument presses the default button. With MB_YESNO that is Yes,
// with MB_DEFBUTTON2 the second button, No; adding MB_TOPMOST must not disturb the choice.
TEST_F(Dialogs, TheDefaultAnswerIsTheDefaultButton) {
    struct Case {
        UINT style;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_YESNO, IDYES},
                 {MB_YESNO | MB_DEFBUTTON2, IDNO},
                 {MB_YESNO | MB_DEFBUTTON2 | MB_TOPMOST, IDNO}};
    for (const Case& c : cases) {
        script::answerMessageBox();
        EXPECT_EQ(MessageBoxW(nullptr, L"", L"", c.style), c.answer) << c.style;
    }
}

TEST_F(Dialogs, AnAnswerTheBoxDoesNotOfferOrNoBoxFailsTheScript) {
    script::answerMessageBox(IDYES);
    // A box with only OK cannot be answered with Yes, and the exception leaves through MessageBoxW
    // itself.
    EXPECT_THROW(MessageBoxW(nullptr, L"text", L"caption", MB_OK), script::Stalled);
    // Empties the script after the failure, so that the next answer is its only step. With no box
    // open, that one fails in runLoop() instead.
    script::clearActions();
    script::answerMessageBox(IDOK);
    try {
        runLoop();
        FAIL() << "the loop returned";
    } catch (const script::Stalled& stalled) {
        EXPECT_NE(std::string(stalled.what()).find("none is open"), std::string::npos);
    }
}

// The quit arrives while the box is waiting. The box closes with No, its default button here, and
// must not swallow the request: the next GetMessageW still returns zero with the exit code 4.
TEST_F(Dialogs, AQuitRequestEndsTheBoxAndReachesTheLoopOutside) {
    script::run([] { PostQuitMessage(4); });
    EXPECT_EQ(MessageBoxW(nullptr, L"", L"", MB_YESNO | MB_DEFBUTTON2), IDNO);
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u);
}

// A filled-in request for the file dialogs. ofn.lpstrFile points at the file member of the same
// object, so a copy would still write into the original's buffer. The buffer is both the suggested
// name going in and the chosen path coming out.
struct FileDialogCase {
    OPENFILENAMEW ofn{};
    wchar_t file[256] = L"start.csv";
    FileDialogCase() {
        ofn.lStructSize = 76;
        // Pairs of label and pattern, each closed by a null; the literal's own final null supplies
        // the second one that ends the list.
        ofn.lpstrFilter = L"Mask (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = 256;
        ofn.lpstrTitle = L"Select File";
        ofn.lpstrDefExt = L"";
    }
};

// An open dialog keeps its owner from a person's input, or without an owner every other window
// of the thread, which could otherwise come in front of it and cover it; a click on a window it
// holds leads to the dialog. When it is answered they take input again, but a window that the
// program had disabled itself stays so.
TEST_F(Dialogs, ADialogHoldsItsOwnerOrWithoutOneEveryWindowOfTheThreadUntilAnswered) {
    struct State {
        bool enabled;
        HWND holder;
    };
    const struct {
        const char* what;
        bool owned;
        std::function<void(HWND owner)> open;
    } dialogs[] = {{"a box of an owner", true,
                    [](HWND owner) {
                        script::answerMessageBox();
                        MessageBoxW(owner, L"", L"", MB_OK);
                    }},
                   {"a box without owner", false,
                    [](HWND) {
                        script::answerMessageBox();
                        MessageBoxW(nullptr, L"", L"", MB_OK);
                    }},
                   {"a file dialog without owner", false, [](HWND) {
                        FileDialogCase c;
                        c.ofn.Flags = OFN_NOCHANGEDIR;
                        script::cancelFileDialog();
                        GetOpenFileNameW(&c.ofn);
                    }}};
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND other = topLevel(L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        HWND hidden = topLevel(L"Hidden", WS_OVERLAPPEDWINDOW);
        HWND disabled = topLevel(L"Disabled", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
        EnableWindow(disabled, FALSE);
        const std::vector<HWND> windows{main, other, hidden, disabled};
        std::vector<State> meanwhile;
        HWND dialog = nullptr;
        // Runs while the dialog is open, when it is the active window. The states are only
        // collected here, in the order of windows, because they change back once open() returns.
        script::run([&] {
            dialog = GetActiveWindow();
            for (HWND h : windows)
                meanwhile.push_back({IsWindowEnabled(h) != 0, detail::windowHolding(h)});
        });
        d.open(main);
        ASSERT_EQ(meanwhile.size(), windows.size());
        EXPECT_FALSE(meanwhile[0].enabled);
        EXPECT_EQ(meanwhile[0].holder, dialog);
        // Indexes 1 and 2 are the other and the hidden window. A dialog with an owner leaves both
        // alone; one without an owner holds both, the invisible one included.
        for (size_t i : {1, 2}) {
            EXPECT_EQ(meanwhile[i].enabled, d.owned) << i;
            EXPECT_EQ(meanwhile[i].holder, d.owned ? nullptr : dialog) << i;
        }
        // It was disabled before the dialog opened, so the dialog is not named as its holder.
        EXPECT_FALSE(meanwhile[3].enabled);
        EXPECT_EQ(meanwhile[3].holder, nullptr);
        for (HWND h : {main, other, hidden}) EXPECT_TRUE(IsWindowEnabled(h));
        EXPECT_FALSE(IsWindowEnabled(disabled));
        // Leaves no windows behind, since the dialogs without an owner in later rounds would hold
        // those too.
        for (HWND h : windows) DestroyWindow(h);
    }
}

// A box opened while another is open holds the first one too: a click on the window behind
// both leads on to the second box, the one that takes input. A window the program disabled
// itself leads to a window it owns that takes input.
TEST_F(Dialogs, AWindowHeldByNestedBoxesLeadsToTheInnermost) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND first = nullptr, second = nullptr;
    HWND mainLeadsTo = nullptr, firstLeadsTo = nullptr;
    handler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Delivered by the loop of the first box, so the second one opens nested inside it.
        if (message == WM_USER) MessageBoxW(nullptr, L"", L"Second", MB_OK);
        return std::nullopt;
    };
    script::run([&] {
        first = GetActiveWindow();
        PostMessageW(main, WM_USER, 0, 0); // a held window still receives its messages
    });
    script::run([&] {
        second = GetActiveWindow();
        mainLeadsTo = detail::windowHolding(main);
        firstLeadsTo = detail::windowHolding(first);
    });
    // The first of these answers closes the second box, the innermost, and the next one closes the
    // first box, after which the outer MessageBoxW returns.
    script::answerMessageBox();
    script::answerMessageBox();
    MessageBoxW(nullptr, L"", L"First", MB_OK);
    EXPECT_NE(second, first);
    EXPECT_EQ(mainLeadsTo, second);
    EXPECT_EQ(firstLeadsTo, second);

    // The tool window is owned by main. Once it is disabled as well, there is no window left to
    // lead to.
    HWND tool = topLevel(L"Tool", WS_POPUP | WS_VISIBLE, main);
    EnableWindow(main, FALSE);
    EXPECT_EQ(detail::windowHolding(main), tool);
    EnableWindow(tool, FALSE);
    EXPECT_EQ(detail::windowHolding(main), nullptr);
}

TEST_F(Dialogs, BeepsAreRecordedInOrder) {
    MessageBeep(0xFFFFFFFF);
    MessageBeep(MB_ICONHAND);
    MessageBeep(MB_ICONASTERISK);
    // The values are recorded as passed: MB_ICONHAND is 16 and MB_ICONASTERISK is 64.
    EXPECT_EQ(script::beeps(), (std::vector<UINT>{0xFFFFFFFF, 16, 64}));
}

// The hook is a plain function pointer without captured state, so it hands its findings to the
// test through these globals.
HWND hookParent = nullptr;
OPENFILENAMEW* hookBlock = nullptr;

// For WM_INITDIALOG, lParam is the address of the caller's own OPENFILENAMEW, which the test
// compares with its block. Returning 0 leaves the messages to the dialog.
UINT_PTR hookWindowParent(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        hookParent = GetParent(dialog);
        hookBlock = reinterpret_cast<OPENFILENAMEW*>(lParam);
    }
    return 0;
}

TEST_F(Dialogs, AnAnsweredFileDialogGivesTheFullPathAndMovesTheCurrentDirectory) {
    TempDir dir(true);
    std::filesystem::create_directory(dir.path() / "data");
    FileDialogCase c;
    // A relative answer is resolved against the current directory, which must be dir at this
    // point. The file is not created beforehand: the request does not ask for an existing one.
    script::answerFileDialog(L"data/values.csv");
    ASSERT_TRUE(GetOpenFileNameW(&c.ofn));
    std::wstring expected = (dir.path() / "data" / "values.csv").wstring();
    EXPECT_EQ(std::wstring(c.file), expected);
    // The two offsets index into the returned path: one to the start of the file name, the other
    // to the character behind the dot.
    EXPECT_EQ(std::wstring(c.file + c.ofn.nFileOffset), L"values.csv");
    EXPECT_EQ(std::wstring(c.file + c.ofn.nFileExtension), L"csv");
    // OFN_NOCHANGEDIR is not set, so choosing a file moves the whole process to its folder.
    EXPECT_EQ(std::filesystem::current_path(), dir.path() / "data");
    auto dialogs = script::events(script::EventKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].caption, L"Select File");
    EXPECT_EQ(dialogs[0].filters,
              (std::vector<std::wstring>{L"Mask (*.csv)", L"*.csv", L"All Files (*.*)", L"*.*"}));
    EXPECT_EQ(dialogs[0].result, 1);
    EXPECT_EQ(dialogs[0].text, expected);
}

TEST_F(Dialogs, ACancelledFileDialogReturnsZeroAndLeavesTheBuffer) {
    FileDialogCase c;
    script::cancelFileDialog();
    EXPECT_FALSE(GetSaveFileNameW(&c.ofn));
    EXPECT_STREQ(c.file, L"start.csv");
    // The cancelled dialog is recorded as well.
    EXPECT_EQ(script::events(script::EventKind::FileDialog)[0].value, 1); // a save dialog
}

TEST_F(Dialogs, APathThatDoesNotFitIsRefusedAndTheBufferKept) {
    FileDialogCase c;
    // The path has 20 characters and a closing null, far more than 8. The refusal must come before
    // anything is written, so the suggested name survives whole.
    c.ofn.nMaxFile = 8;
    c.ofn.Flags = OFN_NOCHANGEDIR;
    script::answerFileDialog(L"/tmp/a-long-name.csv");
    EXPECT_FALSE(GetOpenFileNameW(&c.ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(c.file, L"start.csv");
}

// The hook's window is not the dialog the user sees but a child of it. The script step notes the
// visible frame while it is open, and the parent seen by the hook must be that same window.
TEST_F(Dialogs, TheHookGetsInitDialogForAChildOfTheVisibleDialogFrame) {
    FileDialogCase c;
    c.ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
    c.ofn.lpfnHook = hookWindowParent;
    HWND frame = nullptr;
    script::run([&] {
        // The test opens no other window, so the last visible one is the dialog's frame.
        frame = script::visibleWindows().back();
        wchar_t title[64];
        GetWindowTextW(frame, title, 64);
        EXPECT_STREQ(title, L"Select File");
    });
    script::answerFileDialog(L"/tmp/x.csv");
    EXPECT_TRUE(GetOpenFileNameW(&c.ofn));
    EXPECT_EQ(hookParent, frame);
    EXPECT_EQ(hookBlock, &c.ofn);
    EXPECT_FALSE(IsWindow(frame)); // gone with the dialog
    EXPECT_TRUE(script::visibleWindows().empty());
}
