// Snapshots of painted windows compared with reference images in tests/fixtures (the open
// menu's is taken in input_test.cpp). When the look changes on purpose, regenerate the
// references with
//   KALVOT_UPDATE_SNAPSHOTS=1 ctest --test-dir build/test -R 'Snapshots|MenuInput'
// and look at the new PNG files before committing them. A mismatch leaves the snapshot in
// the temporary directory and names it.
#include "test_window.h"

#include "platform/png_reader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

using namespace win;

namespace {

// Anti-aliased text may differ in its last bit between FreeType builds.
constexpr int kTolerance = 24;
// Both limits go into each matchSnapshot call below, so changing either one affects all the
// reference images at once.
constexpr long long kAllowedPixels = 40;

// KALVOT_FIXTURES is a macro set outside this file that names a directory without a trailing
// slash: "a.png" becomes that directory followed by "/a.png".
std::string fixture(const std::string& name) {
    return std::string(KALVOT_FIXTURES) + "/" + name;
}

// GoogleTest builds a new instance for each test, so every test starts from the same freshly made
// window. The texts, positions and states set here end up in the pictures, so a change to them
// calls for new references.
class Snapshots : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        HMENU bar = CreateMenu();
        HMENU file = CreatePopupMenu();
        AppendMenuW(file, MF_STRING, 901, L"&OK");
        AppendMenuW(file, MF_SEPARATOR, 0, nullptr);
        AppendMenuW(file, MF_STRING | MF_GRAYED, 902, L"&Print");
        AppendMenuW(file, MF_STRING, 900, L"&Quit");
        // With MF_POPUP the third argument carries the submenu handle instead of a command id,
        // hence the cast.
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"&File");
        AppendMenuW(bar, MF_STRING, 999, L"&Help");
        main = CreateWindowExW(0, L"Recording", L"Sample", WS_OVERLAPPEDWINDOW, 100, 100, 360, 330,
                               nullptr, bar, nullptr, nullptr);
        // A class background may be a system colour index plus one, which keeps index 0 distinct
        // from no brush. The value belongs to the window class, not to this window, so TearDown
        // has to put it back.
        SetClassLongW(main, GCL_HBRBACKGROUND,
                      static_cast<LONG_PTR>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
        child(main, L"static", L"Density of fibres:", SS_LEFT, 1, {10, 10, 170, 28});
        ok = child(main, L"button", L"&Compute", BS_PUSHBUTTON, 2, {190, 8, 280, 32});
        check = child(main, L"button", L"Show &grid", BS_AUTOCHECKBOX, 3, {10, 36, 170, 56});
        SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
        child(main, L"button", L"Female", BS_RADIOBUTTON, 4, {10, 60, 110, 80});
        HWND male = child(main, L"button", L"Male", BS_RADIOBUTTON, 5, {110, 60, 210, 80});
        // BS_RADIOBUTTON does not manage its group by itself, so the checked state is set here and
        // Female is simply left unchecked.
        SendMessageW(male, BM_SETCHECK, BST_CHECKED, 0);
        edit = child(main, L"edit", L"12.5", WS_BORDER | ES_AUTOHSCROLL, 6, {10, 88, 170, 110});
        list = child(main, L"listbox", L"", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 7,
                     {10, 120, 170, 220});
        for (const wchar_t* item : {L"Distal leg", L"Proximal thigh", L"Distal thigh", L"Calf",
                                    L"Foot", L"Ankle", L"Knee", L"Hip"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        // Indexes start at 0 and the list has no sort style, so 1 selects "Proximal thigh".
        SendMessageW(list, LB_SETCURSEL, 1, 0);
        combo = child(main, L"combobox", L"", WS_BORDER | CBS_DROPDOWNLIST, 8, {190, 88, 330, 198});
        for (const wchar_t* item : {L"Male", L"Female", L"Unknown"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        ShowWindow(main, SW_SHOW);
        SetFocus(edit);
    }
    // The class is reached through the window handle, so the background is reset before the base
    // class cleans up.
    void TearDown() override {
        SetClassLongW(main, GCL_HBRBACKGROUND, 0);
        PlatformTest::TearDown();
    }

    // A mismatch is reported without ending the test, so a caller still runs the steps that
    // follow, such as closing a dropped list.
    static void expectMatch(HWND window, const std::string& name) {
        const script::SnapshotMatch match =
            script::matchSnapshot(window, fixture(name), kTolerance, kAllowedPixels);
        EXPECT_TRUE(match.matches) << match.message;
    }

    HWND main = nullptr, ok = nullptr, check = nullptr, edit = nullptr, list = nullptr,
         combo = nullptr;
};

} // namespace

TEST_F(Snapshots, AWindowOfTheStandardControls) {
    expectMatch(main, "snapshot_controls.png");
}

TEST_F(Snapshots, TheDropDownListOpenAndAMenuOpen) {
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    expectMatch(main, "snapshot_dropped.png");
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
}

// The file is checked by an outside tool and by the project's own reader. The pixels must then be
// equal without tolerance, since both pictures come from the same window in the same process. A
// machine without pngcheck fails here too, because the shell then returns a nonzero status.
TEST_F(Snapshots, TheWrittenSnapshotIsAValidPng) {
    const std::string path = testing::TempDir() + "snapshot_check.png";
    ASSERT_TRUE(script::writeSnapshot(main, path));
    const std::string command = "pngcheck -q '" + path + "' > /dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0) << "pngcheck rejects " << path;
    Surface read;
    ASSERT_EQ(readPng(path, read), PngStatus::ok);
    const Surface shown = script::snapshot(main);
    EXPECT_EQ(read.pixels, shown.pixels);
}

TEST_F(Snapshots, AMessageBoxIsAWindowOfItsOwn) {
    // The snapshot step and the answer are set up before MessageBoxW, which is modal and returns
    // only once the box is answered. GetActiveWindow is called inside the step, because the box
    // does not exist yet at this point.
    script::run([] {
        const script::SnapshotMatch match = script::matchSnapshot(
            GetActiveWindow(), fixture("snapshot_message_box.png"), kTolerance, kAllowedPixels);
        EXPECT_TRUE(match.matches) << match.message;
    });
    script::answerMessageBox(IDNO);
    EXPECT_EQ(MessageBoxW(main, L"The file exists.\nReplace it?", L"Save",
                          MB_YESNO | MB_DEFBUTTON2 | MB_ICONQUESTION),
              IDNO);
}

TEST_F(Snapshots, TheFileDialogIsAWindowOfItsOwn) {
    // A directory of a fixed name, so that the path shown is the same on every machine.
    const std::filesystem::path dir = "/tmp/kalvot-snapshot-files";
    // Files left by an interrupted run would show up in the listing; a directory that does not
    // exist is no error.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "results");
    // Two names fit the first filter, *.csv, and notes.txt does not. Each temporary stream closes
    // its file at the end of the statement, before the dialog reads the directory.
    for (const char* name : {"left.csv", "right.csv", "notes.txt"})
        std::ofstream(dir / name) << "x";
    OPENFILENAMEW ofn{};
    wchar_t file[256] = L"";
    // The structure keeps only a pointer to the text, so this string must live until
    // GetOpenFileNameW returns.
    const std::wstring initial = dir.wstring();
    ofn.lStructSize = 76;
    // Descriptions and patterns alternate, each ended by a null; the literal's own terminator
    // supplies the second null that closes the list.
    ofn.lpstrFilter = L"Mask (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
    ofn.lpstrFile = file;
    // Counted in characters, not bytes, and must match the size of the array above.
    ofn.nMaxFile = 256;
    ofn.lpstrInitialDir = initial.c_str();
    ofn.lpstrTitle = L"Select File";
    ofn.Flags = OFN_NOCHANGEDIR;
    script::run([] {
        const script::SnapshotMatch match = script::matchSnapshot(
            GetActiveWindow(), fixture("snapshot_file_dialog.png"), kTolerance, kAllowedPixels);
        EXPECT_TRUE(match.matches) << match.message;
    });
    // Cancelling makes GetOpenFileNameW return FALSE, which is the result expected below.
    script::cancelFileDialog();
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    std::filesystem::remove_all(dir);
}
