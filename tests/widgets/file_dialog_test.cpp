// dwgfil and the file dialog machinery, answered by the script.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "common/latin1_text.h"
#include "common/temp_dir.h"
#include "kalvot.h"
#include "platform/library_loading.h"
#include "widgets/allocation.h"
#include "widgets/file_dialog.h"

#include <cstdlib>
#include <cwchar>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace kalvot;
namespace script = win::script;
namespace fs = std::filesystem;

namespace {

class FileDialogs : public Toolkit {
public:
    void TearDown() override {
        clearAllocationFault();
        Toolkit::TearDown();
    }
    // dwgfil's answer as a string; "(none)" when it gives nothing.
    static std::string fileChosen(const char* title, const std::string& file, const char* mask) {
        char* chosen = dwgfil(title, file.c_str(), mask);
        std::string text = chosen != nullptr ? chosen : "(none)";
        std::free(chosen);
        return text;
    }
    static std::vector<script::Event> dialogsShown() {
        return script::events(script::EventKind::FileDialog);
    }
    TempDir dir{true};
    std::string sub = (dir.path() / "sub").string();
    void SetUp() override {
        Toolkit::SetUp();
        fs::create_directory(sub);
    }
};

TEST_F(FileDialogs, ChosenFileComesBackAndTheStatusIsZero) {
    script::answerFileDialog((fs::path(sub) / "data.csv").wstring());
    EXPECT_EQ(fileChosen("Select file input", "", "*.csv"), sub + "/data.csv");
    EXPECT_EQ(dwgerr(), 0);
    auto shown = dialogsShown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, L"Select file input");
    EXPECT_EQ(shown[0].value, 0); // Open
    // The dialog may move the current directory; dwgfil puts it back.
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST_F(FileDialogs, CancelledDialogGivesTheNameGivenAndStatusOne) {
    script::cancelFileDialog();
    EXPECT_EQ(fileChosen("t", "old.csv", "*.csv"), "old.csv");
    EXPECT_EQ(dwgerr(), 1);
}

TEST_F(FileDialogs, FiltersFollowTheMaskOption) {
    struct Case {
        const char* option;
        const char* mask;
        std::vector<std::wstring> filters;
    } cases[] = {
        {"STAN", "*.csv", {L"Mask (*.csv)", L"*.csv", L"All Files (*.*)", L"*.*"}},
        {"USER", "Text+*.txt+Data+*.csv;*.dat", {L"Text", L"*.txt", L"Data", L"*.csv;*.dat"}},
    };
    for (const Case& c : cases) {
        swgopt(c.option, "MASK");
        script::cancelFileDialog();
        fileChosen("t", "", c.mask);
        EXPECT_EQ(dialogsShown().back().filters, c.filters) << c.option;
    }
}

TEST_F(FileDialogs, SaveKindRunsTheSaveDialog) {
    swgtyp("SAVE", "FILE");
    script::answerFileDialog(L"out.csv");
    EXPECT_EQ(fileChosen("Save", "", "*.csv"), (dir.path() / "out.csv").string());
    EXPECT_EQ(dialogsShown().back().value, 1);
}

// A name that ends in a directory separator opens the dialog in that directory; a cancelled
// dialog gives the directory back.
TEST_F(FileDialogs, DirectoryNameIsWhereTheDialogStarts) {
    script::answerFileDialog(L"data.csv");
    EXPECT_EQ(fileChosen("t", sub + "/", "*.csv"), sub + "/data.csv");
    script::cancelFileDialog();
    EXPECT_EQ(fileChosen("t", sub + "/", "*.csv"), sub + "/");
    EXPECT_EQ(dwgerr(), 1);
    EXPECT_EQ(fs::current_path(), dir.path());
}

// Without the dialog library or its entry no dialog is shown: a cancelled dialog.
TEST_F(FileDialogs, MissingDialogLibraryCountsAsCancelled) {
    int loads = win::libraryLoadCount(L"COMDLG32.DLL");
    win::failProcedure(L"COMDLG32.DLL", "GetOpenFileNameW");
    EXPECT_EQ(fileChosen("t", "old.csv", "*.csv"), "old.csv");
    EXPECT_EQ(dwgerr(), 1);
    EXPECT_EQ(win::libraryLoadCount(L"COMDLG32.DLL"), loads); // released again
    win::clearLibraryFaults();
    win::failLibrary(L"COMDLG32.DLL");
    EXPECT_EQ(fileChosen("t", "old.csv", "*.csv"), "old.csv");
    EXPECT_TRUE(dialogsShown().empty());
    win::clearLibraryFaults();
    script::cancelFileDialog();
    fileChosen("t", "", "*.csv");
    EXPECT_EQ(win::libraryLoadCount(L"COMDLG32.DLL"), loads + 1); // it stays loaded
}

TEST_F(FileDialogs, TopOptionPutsTheDialogAboveAllWindowsForThatDialogOnly) {
    swgopt("TOP", "DIAL");
    script::run([] {
        win::HWND frame = script::visibleWindows().back();
        EXPECT_NE(win::GetWindowLongPtrW(frame, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
        EXPECT_EQ(win::GetWindowLongPtrW(frame, win::GWL_STYLE) & win::WS_CHILD, 0u);
    });
    script::cancelFileDialog();
    fileChosen("t", "", "*.csv");
    const win::OPENFILENAMEW& block = state()->fileDialog;
    EXPECT_EQ(block.Flags, 0u);
    EXPECT_EQ(block.lpfnHook, nullptr);
    EXPECT_EQ(block.lpstrTitle, nullptr);
    EXPECT_EQ(block.lpstrFile, nullptr);
}

TEST_F(FileDialogs, HookCentresTheFrameOnTheScreen) {
    win::HWND frame = win::CreateWindowExW(0, L"static", L"frame", win::WS_POPUP, 5, 7, 300, 200,
                                           nullptr, nullptr, nullptr, nullptr);
    win::HWND inner = win::CreateWindowExW(0, L"static", L"", win::WS_CHILD, 0, 0, 10, 10, frame,
                                           nullptr, nullptr, nullptr);
    EXPECT_EQ(fileDialogHook(inner, win::WM_INITDIALOG, 0, 0), 0u);
    win::RECT r{};
    win::GetWindowRect(frame, &r);
    EXPECT_EQ(r.left, (win::GetSystemMetrics(win::SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(r.top, (win::GetSystemMetrics(win::SM_CYSCREEN) - 200) / 2);
    EXPECT_EQ(r.right - r.left, 300);
    EXPECT_NE(win::GetWindowLongPtrW(frame, win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
}

TEST_F(FileDialogs, NoMemoryShowsTheBoxAndGivesNothing) {
    ASSERT_NE(widgetContext("dwgfil"), nullptr); // the toolkit's block exists already
    for (int skip : {0, 1, 3}) {                 // the file name, the file buffer, the filter
        failAllocation(skip);
        std::string chosen;
        expectBox(L"dwgfil", L">>>> Not enough memory!",
                  [&] { chosen = fileChosen("t", "a", "*.csv"); });
        EXPECT_EQ(chosen, "(none)");
    }
    EXPECT_TRUE(dialogsShown().empty());
}

TEST_F(FileDialogs, NameThatCannotBeConvertedGivesNothing) {
    swgopt("UTF8", "CODI");
    std::string chosen;
    expectBox(L"dwgfil", L">>>> Syntax error in UTF string!",
              [&] { chosen = fileChosen("t", "\xff", "*.csv"); });
    EXPECT_EQ(chosen, "(none)");
    EXPECT_TRUE(dialogsShown().empty());
}

// A chosen name comes back so that the file system's name can be had from it: in ANSI as a
// Latin-1 text with escapes for what Latin-1 cannot hold, in UTF-8 as the system's own bytes.
TEST_F(FileDialogs, NamesOutsideLatin1ComeBackWhole) {
    const struct {
        const char* encoding;
        std::wstring name; // as the dialog lists it
        std::string chosen;
    } cases[] = {
        {"ANSI", L"dati_età.csv", latin1("dati_età.csv")},
        {"ANSI", L"да.csv", latin1("¤0434¤0430.csv")},
        {"ANSI", L"caf\xDCE9.csv", latin1("caf¤DCE9.csv")}, // a byte that is no UTF-8
        {"UTF8", L"да.csv", "да.csv"},
        {"UTF8", L"caf\xDCE9.csv", "caf\xE9.csv"},
    };
    for (const auto& c : cases) {
        swgopt(c.encoding, "CODI");
        script::answerFileDialog(fs::path(sub).wstring() + L"/" + c.name);
        EXPECT_EQ(fileChosen("t", "", "*.csv"), sub + "/" + c.chosen) << c.encoding;
    }
}

// A name given with escapes is shown in the dialog as its characters, and given back whole
// when the dialog is cancelled; the file widget's field does the same.
TEST_F(FileDialogs, EscapesOfAGivenNameAreItsCharacters) {
    const std::string given = latin1("¤0434.csv");
    std::wstring shown;
    script::run([&] { shown = textOf(script::findControlId(0x480)); });
    script::cancelFileDialog();
    EXPECT_EQ(fileChosen("t", given, "*.csv"), given);
    EXPECT_EQ(shown, L"д.csv");

    int main = wgini("VERT");
    int field = wgfil(main, "Open", given.c_str(), "*.csv");
    EXPECT_STREQ(buffer(field), L"д.csv");
    swgfil(field, latin1("¤0430.csv").c_str());
    EXPECT_STREQ(buffer(field), L"а.csv");
    char text[257] = {};
    gwgfil(field, text);
    EXPECT_EQ(text, latin1("¤0430.csv"));
}

// The menu entry of a file widget runs the dialog on the text field that follows it, with
// the field's mask; a chosen file goes into the field and reaches its callback.
TEST_F(FileDialogs, FileMenuEntryFillsItsTextField) {
    int main = wgini("VERT");
    int entry = addLeafRecord(state(), main, TypeFileEntry);
    int field = control(main, TypeFileText, L"edit", 0x50800080, L"old.txt");
    auto* mask = static_cast<wchar_t*>(std::calloc(133, sizeof(wchar_t)));
    std::wcscpy(mask, L"*.txt");
    record(field).secondValue = reinterpret_cast<intptr_t>(mask);
    std::wcscpy(reinterpret_cast<wchar_t*>(record(field).value), L"old.txt");
    onClick(field);
    int calls = 0;
    clickHandler = [&](int) { ++calls; };
    auto choose = [&] {
        win::SendMessageW(window(main), win::WM_COMMAND,
                          static_cast<win::WPARAM>(controlIdOf(entry)), 0);
    };
    script::cancelFileDialog();
    choose();
    EXPECT_EQ(calls, 0);
    EXPECT_STREQ(buffer(field), L"old.txt");
    std::wstring chosen = (fs::path(sub) / "notes.txt").wstring();
    script::answerFileDialog(chosen);
    choose();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(buffer(field), chosen);
    wchar_t shown[300] = {};
    win::GetWindowTextW(window(field), shown, 300);
    EXPECT_EQ(shown, chosen);
    std::vector<std::wstring> filters{L"Mask (*.txt)", L"*.txt", L"All Files (*.*)", L"*.*"};
    EXPECT_EQ(dialogsShown().back().filters, filters);
    EXPECT_EQ(fs::current_path(), dir.path());
}

TEST_F(FileDialogs, TheBlockIsFilledOnceWhenClassesAreRegistered) {
    wgini("VERT");
    const win::OPENFILENAMEW& block = state()->fileDialog;
    EXPECT_EQ(state()->fileDialogReady, 1);
    EXPECT_EQ(block.lStructSize, 76u);
    EXPECT_EQ(block.nMaxFile, 256u);
    EXPECT_EQ(block.nMaxFileTitle, 320u);
    EXPECT_STREQ(block.lpstrFilter, L"");
    EXPECT_STREQ(block.lpstrDefExt, L"");
    EXPECT_EQ(block.lpstrFile, nullptr);
}

} // namespace
