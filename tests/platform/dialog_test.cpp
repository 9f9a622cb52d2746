#include "test_window.h"

#include "common/temp_dir.h"

#include <filesystem>

using namespace win;

using Dialogs = PlatformTest;

TEST_F(Dialogs, AMessageBoxWaitsForItsAnswerWhileOtherWindowsKeepReceivingMessages) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    int answer = 0;
    handler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_USER) answer = MessageBoxW(nullptr, L"two\nlines", L"Question", MB_YESNO);
        return std::nullopt;
    };
    PostMessageW(main, WM_USER, 0, 0);
    script::run([&] { PostMessageW(main, WM_USER + 1, 0, 0); }, L"a message meanwhile");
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
    EXPECT_THROW(MessageBoxW(nullptr, L"text", L"caption", MB_OK), script::Stalled);
    script::clearActions();
    script::answerMessageBox(IDOK);
    try {
        runLoop();
        FAIL() << "the loop returned";
    } catch (const script::Stalled& stalled) {
        EXPECT_NE(std::string(stalled.what()).find("none is open"), std::string::npos);
    }
}

TEST_F(Dialogs, AQuitRequestEndsTheBoxAndReachesTheLoopOutside) {
    script::run([] { PostQuitMessage(4); });
    EXPECT_EQ(MessageBoxW(nullptr, L"", L"", MB_YESNO | MB_DEFBUTTON2), IDNO);
    MSG msg;
    EXPECT_FALSE(GetMessageW(&msg, nullptr, 0, 0));
    EXPECT_EQ(msg.wParam, 4u);
}

TEST_F(Dialogs, AnOwnerIsDisabledWhileItsBoxIsOpen) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    bool enabledMeanwhile = true;
    script::run([&] { enabledMeanwhile = IsWindowEnabled(main); });
    script::answerMessageBox();
    MessageBoxW(main, L"", L"", MB_OK);
    EXPECT_FALSE(enabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(main));
}

TEST_F(Dialogs, BeepsAreRecordedInOrder) {
    MessageBeep(0xFFFFFFFF);
    MessageBeep(MB_ICONHAND);
    MessageBeep(MB_ICONASTERISK);
    EXPECT_EQ(script::beeps(), (std::vector<UINT>{0xFFFFFFFF, 16, 64}));
}

struct FileDialogCase {
    OPENFILENAMEW ofn{};
    wchar_t file[256] = L"start.csv";
    FileDialogCase() {
        ofn.lStructSize = 76;
        ofn.lpstrFilter = L"Mask (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = 256;
        ofn.lpstrTitle = L"Select File";
        ofn.lpstrDefExt = L"";
    }
};

HWND hookParent = nullptr;
OPENFILENAMEW* hookBlock = nullptr;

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
    script::answerFileDialog(L"data/values.csv");
    ASSERT_TRUE(GetOpenFileNameW(&c.ofn));
    std::wstring expected = (dir.path() / "data" / "values.csv").wstring();
    EXPECT_EQ(std::wstring(c.file), expected);
    EXPECT_EQ(std::wstring(c.file + c.ofn.nFileOffset), L"values.csv");
    EXPECT_EQ(std::wstring(c.file + c.ofn.nFileExtension), L"csv");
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
    EXPECT_EQ(script::events(script::EventKind::FileDialog)[0].value, 1); // a save dialog
}

TEST_F(Dialogs, APathThatDoesNotFitIsRefusedAndTheBufferKept) {
    FileDialogCase c;
    c.ofn.nMaxFile = 8;
    c.ofn.Flags = OFN_NOCHANGEDIR;
    script::answerFileDialog(L"/tmp/a-long-name.csv");
    EXPECT_FALSE(GetOpenFileNameW(&c.ofn));
    EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
    EXPECT_STREQ(c.file, L"start.csv");
}

TEST_F(Dialogs, TheHookGetsInitDialogForAChildOfTheVisibleDialogFrame) {
    FileDialogCase c;
    c.ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
    c.ofn.lpfnHook = hookWindowParent;
    HWND frame = nullptr;
    script::run([&] {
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
