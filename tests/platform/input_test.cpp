// A person's mouse and keys, delivered as a display delivers them (win::mouseInput,
// win::keyInput), driving dialogs, menus and controls.
#include "test_window.h"

#include "common/temp_dir.h"
#include "platform/menu_internal.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <fstream>

using namespace win;

namespace {

POINT centreOf(HWND hwnd) {
    RECT r;
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

POINT clientPoint(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
}

void press(POINT at) {
    mouseInput(WM_MOUSEMOVE, at);
    mouseInput(WM_LBUTTONDOWN, at);
    mouseInput(WM_LBUTTONUP, at);
}

void key(int virtualKey, wchar_t character = 0) {
    keyInput(virtualKey, true, character);
    keyInput(virtualKey, false);
}

void typeText(std::wstring_view text) {
    for (wchar_t c : text) key(VK_PACKET, c);
}

// A key pressed while Alt is held (Alt alone with 0).
void altKey(int virtualKey = 0, wchar_t character = 0) {
    keyInput(VK_MENU, true);
    if (virtualKey != 0) key(virtualKey, character);
    keyInput(VK_MENU, false);
}

std::vector<std::wstring> listItems(HWND list) {
    std::vector<std::wstring> items;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256];
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.emplace_back(text);
    }
    return items;
}

using Input = PlatformTest;

} // namespace

TEST_F(Input, AMessageBoxIsAnsweredByAClickOnItsButtonAndGivesTheActivationBack) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = child(main, L"edit", L"", WS_BORDER, 7);
    SetFocus(field);
    HWND box = nullptr;
    script::run([&] {
        box = GetActiveWindow();
        press(centreOf(GetDlgItem(box, IDNO)));
    });
    EXPECT_EQ(MessageBoxW(main, L"Replace?", L"Save", MB_YESNO), IDNO);
    EXPECT_NE(box, main);
    EXPECT_FALSE(IsWindow(box));
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(Input, AMessageBoxIsAnsweredByKeys) {
    struct Case {
        UINT style;
        std::vector<std::pair<int, wchar_t>> keys;
        int answer;
    } cases[] = {
        {MB_YESNO, {{'N', L'n'}}, IDNO},
        {MB_YESNO, {{VK_TAB, 0}, {VK_RETURN, 0}}, IDNO},
        {MB_YESNO | MB_DEFBUTTON2, {{VK_RETURN, 0}}, IDNO},
        {MB_YESNOCANCEL, {{VK_RIGHT, 0}, {VK_SPACE, L' '}}, IDNO},
        {MB_OK, {{VK_ESCAPE, 0}}, IDOK},
        {MB_OKCANCEL, {{VK_ESCAPE, 0}}, IDCANCEL},
        {MB_YESNO, {{VK_ESCAPE, 0}, {'Y', L'y'}}, IDYES}, // no Cancel: Escape does nothing
    };
    for (const Case& c : cases) {
        for (const auto& [virtualKey, character] : c.keys) {
            const int k = virtualKey;
            const wchar_t ch = character;
            script::run([k, ch] { key(k, ch); });
        }
        EXPECT_EQ(MessageBoxW(nullptr, L"Text", L"Caption", c.style), c.answer) << c.style;
    }
}

TEST_F(Input, TheCloseBoxOfAMessageBoxCancelsUnlessTheBoxHasNoWayToCancel) {
    script::run([] { PostMessageW(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_EQ(MessageBoxW(nullptr, L"Text", L"Caption", MB_OKCANCEL), IDCANCEL);
    script::run([] { PostMessageW(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    script::answerMessageBox(IDYES); // still open after the close box
    EXPECT_EQ(MessageBoxW(nullptr, L"Text", L"Caption", MB_YESNO), IDYES);
}

// A window disabled by a modal box takes no keys and no wheel, also where the focus still
// lies in it: they are refused, as its clicks are.
TEST_F(Input, KeysForADisabledWindowAreRefused) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = child(main, L"edit", L"", WS_BORDER, 7);
    EnableWindow(main, FALSE);
    SetFocus(field);
    script::run([] {
        typeText(L"ab");
        key(VK_RETURN);
        wheelInput(-WHEEL_DELTA, {50, 50});
    });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    wchar_t text[16] = {};
    GetWindowTextW(field, text, 16);
    EXPECT_EQ(std::wstring(text), L"");
    EXPECT_TRUE(messagesTo(main, {WM_KEYDOWN, WM_CHAR, WM_MOUSEWHEEL}).empty());
    EnableWindow(main, TRUE);
    SetFocus(field);
    script::run([] { typeText(L"ab"); });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    GetWindowTextW(field, text, 16);
    EXPECT_EQ(std::wstring(text), L"ab");
}

// A box whose text is taller than the screen lies on the screen with its caption and its
// buttons: the text is wrapped wider, and where it is still too tall it scrolls in a view.
TEST_F(Input, ABoxTallerThanTheScreenLiesOnItAndScrollsItsText) {
    struct Case {
        const char* name;
        std::wstring text;
        bool scrolls;
        int narrowest; // the box's width at least
    };
    std::wstring longLines, manyLines;
    for (int k = 0; k < 40; ++k)
        longLines += L"A line of help that is much wider than the text of a box usually is, and "
                     L"that would take two or three lines there: line number " +
                     std::to_wstring(k) + L".\n";
    for (int k = 0; k < 200; ++k) manyLines += L"Line " + std::to_wstring(k) + L"\n";
    const Case cases[] = {{"WrappedWider", longLines, false, 600},
                          {"Scrolled", manyLines, true, 0}};
    setScreenSize(1024, 768);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND box = nullptr, view = nullptr, text = nullptr;
        RECT first{};
        script::run([&] {
            box = GetActiveWindow();
            RECT r{}, button{};
            GetWindowRect(box, &r);
            GetWindowRect(GetDlgItem(box, IDOK), &button);
            EXPECT_GE(r.left, 0);
            EXPECT_GE(r.top, 0);
            EXPECT_LE(r.right, 1024);
            EXPECT_LE(r.bottom, 768);
            EXPECT_GE(r.right - r.left, c.narrowest);
            EXPECT_TRUE(button.top >= r.top && button.bottom <= r.bottom) << button.top;
            view = GetDlgItem(box, 0xFFFE);
            EXPECT_EQ(view != nullptr, c.scrolls);
            if (view == nullptr) return;
            // A click on the scroll bar's lower arrow moves the text up by a line.
            text = GetDlgItem(view, 0xFFFF);
            GetWindowRect(text, &first);
            RECT v{};
            GetWindowRect(view, &v);
            EXPECT_EQ(first.top, v.top);
            press({v.right - 3, v.bottom - 3});
        });
        script::run([&] {
            if (view == nullptr) return;
            RECT now{};
            GetWindowRect(text, &now);
            EXPECT_LT(now.top, first.top);
            EXPECT_GT(now.top, first.top - 30);
            first = now;
            wheelInput(-WHEEL_DELTA, centreOf(view)); // the wheel, at the focused OK button
        });
        script::run([&] {
            if (view == nullptr) return;
            RECT now{}, v{};
            GetWindowRect(text, &now);
            EXPECT_LT(now.top, first.top);
            // At the bottom of its range the last line shows.
            SendMessageW(view, WM_VSCROLL, SB_BOTTOM, 0);
            GetWindowRect(text, &now);
            GetWindowRect(view, &v);
            EXPECT_EQ(now.bottom, v.bottom);
        });
        script::run([&] { press(centreOf(GetDlgItem(box, IDOK))); });
        EXPECT_EQ(MessageBoxW(nullptr, c.text.c_str(), L"Help", MB_OK), IDOK);
    }
}

namespace {

class FileDialogInput : public Input {
protected:
    void SetUp() override {
        Input::SetUp();
        std::filesystem::create_directory(dir.path() / "data");
        for (const char* name : {"data/values.csv", "data/other.txt", "top.csv"})
            std::ofstream(dir.path() / name) << "x";
        initial = dir.path().wstring();
        ofn.lStructSize = 76;
        ofn.lpstrFilter = L"Mask (*.csv)\0*.csv\0All Files (*.*)\0*.*\0";
        ofn.lpstrFile = file;
        ofn.nMaxFile = 256;
        ofn.lpstrInitialDir = initial.c_str();
        ofn.Flags = OFN_NOCHANGEDIR;
    }
    HWND dialogItem(int id) { return GetDlgItem(GetActiveWindow(), id); }
    HWND list() { return dialogItem(0x460); }
    void pressRow(int row) { press(clientPoint(list(), 20, row * 16 + 8)); }

    TempDir dir;
    std::wstring initial;
    wchar_t file[256] = L"";
    OPENFILENAMEW ofn{};
};

} // namespace

TEST_F(FileDialogInput, APersonEntersADirectoryPicksAFileAndOpensIt) {
    script::run([&] {
        EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"data/", L"top.csv"}));
        pressRow(1);
        key(VK_RETURN);
    });
    script::run([&] {
        EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"values.csv"}));
        pressRow(1);
    });
    script::run([&] {
        wchar_t name[64];
        GetWindowTextW(dialogItem(0x480), name, 64);
        EXPECT_STREQ(name, L"values.csv");
        press(centreOf(dialogItem(IDOK)));
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::wstring(file), (dir.path() / "data" / "values.csv").wstring());
}

// A double-click on a line of the list, or Enter with the line picked there, enters a folder
// (".." too) and opens a file as OK does, whatever the name field holds.
TEST_F(FileDialogInput, ADoubleClickOrEnterOnALineEntersAFolderOrOpensAFile) {
    for (const bool doubleClick : {true, false}) {
        auto open = [&](int row) {
            pressRow(row);
            if (doubleClick)
                pressRow(row);
            else
                key(VK_RETURN);
        };
        script::run([&] {
            typeText(L"typed.csv");
            open(1); // data/
        });
        script::run([&] {
            EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"values.csv"}));
            open(0); // ../
        });
        script::run([&] {
            EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"data/", L"top.csv"}));
            open(2); // top.csv
        });
        file[0] = L'\0';
        ASSERT_TRUE(GetOpenFileNameW(&ofn)) << doubleClick;
        EXPECT_EQ(std::wstring(file), (dir.path() / "top.csv").wstring()) << doubleClick;
    }
}

TEST_F(FileDialogInput, ATypedNameIsTheAnswerAndATypedPatternFiltersTheList) {
    script::run([] {
        typeText(L"data");
        key(VK_RETURN); // a directory: entered
        typeText(L"*.txt");
        key(VK_RETURN); // a pattern: the list shows what matches
    });
    script::run([&] {
        EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"other.txt"}));
        typeText(L"new.csv");
        key(VK_RETURN);
    });
    ASSERT_TRUE(GetSaveFileNameW(&ofn));
    EXPECT_EQ(std::wstring(file), (dir.path() / "data" / "new.csv").wstring());
}

TEST_F(FileDialogInput, TheFilterListChangesTheFilesShownAndEscapeCancels) {
    script::run([&] {
        HWND types = dialogItem(0x470);
        press(centreOf(types)); // drops the list
        RECT r;
        GetWindowRect(types, &r);
        press({r.left + 10, r.bottom + 1 + 16 + 8}); // the second line
    });
    script::run([&] {
        EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"data/", L"top.csv"}));
        keyInput(VK_SHIFT, true);
        key(VK_TAB); // back to the name field, its text selected
        keyInput(VK_SHIFT, false);
        typeText(L"data");
        key(VK_RETURN);
    });
    script::run([&] {
        EXPECT_EQ(listItems(list()),
                  (std::vector<std::wstring>{L"../", L"other.txt", L"values.csv"}));
        key(VK_ESCAPE);
    });
    wcscpy(file, L"kept.csv");
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
    EXPECT_STREQ(file, L"kept.csv");
}

// The labels "File &name:" and "Files of &type:" name the controls after them: Alt with
// their letter, or the letter alone where the focus is not in a field, moves the focus there,
// the name's text selected, so that what is typed replaces it.
TEST_F(FileDialogInput, ALabelsMnemonicMovesTheFocusToTheControlItNames) {
    constexpr int kName = 0x480, kTypes = 0x470;
    const struct Step {
        const char* what;
        std::function<void()> keys;
        int focus; // the control focused after the keys
    } steps[] = {
        {"Alt+T", [] { altKey('T', L't'); }, kTypes},
        {"Alt+N", [] { altKey('N', L'n'); }, kName},
        {"Tab, Alt+T", [] { key(VK_TAB), altKey('T', L't'); }, kTypes},
        {"N alone", [] { key('N', L'n'); }, kName},
        {"Shift+Tab, Alt+N",
         [] {
             keyInput(VK_SHIFT, true), key(VK_TAB), keyInput(VK_SHIFT, false);
             altKey('N', L'n');
         },
         kName},
    };
    const Step* previous = nullptr;
    auto focusAfter = [&](const Step* step) {
        if (step == nullptr) return;
        EXPECT_EQ(GetFocus(), dialogItem(step->focus)) << "after " << step->what;
    };
    for (const Step& step : steps) {
        script::run([&, before = previous] {
            focusAfter(before);
            step.keys();
        });
        previous = &step;
    }
    script::run([&] {
        focusAfter(previous);
        const HWND name = dialogItem(kName);
        DWORD start = 1, end = 0;
        SendMessageW(name, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, static_cast<DWORD>(textOf(name).size()));
        typeText(L"top.csv");
        key(VK_RETURN);
    });
    wcscpy(file, L"old.csv");
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::wstring(file), (dir.path() / "top.csv").wstring());
}

// The open list of file types closes when the dialog loses the activation, as menus do: to
// another of the program's windows, made active, or to another program, which the window
// system gave the keyboard (the dialog stays active then). Nothing is chosen in it: the list
// of files stays as the first type shows it.
TEST_F(FileDialogInput, TheListOfTypesClosesWhenTheDialogLosesTheActivation) {
    constexpr int kTypes = 0x470;
    for (const bool toOther : {true, false}) {
        SCOPED_TRACE(toOther ? "another window" : "another program");
        HWND dialog = nullptr, other = nullptr;
        size_t shown = 0;
        script::run([&] {
            dialog = GetActiveWindow();
            shown = script::visibleWindows().size();
            press(centreOf(dialogItem(kTypes)));
        });
        script::run([&] {
            EXPECT_TRUE(SendMessageW(dialogItem(kTypes), CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(script::visibleWindows().size(), shown + 1);
            if (toOther) {
                other = topLevel(L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
                SetForegroundWindow(other);
            } else {
                detail::lostActivation(dialog);
            }
            // Gone at once, and the mouse is no longer the list's.
            EXPECT_FALSE(SendMessageW(GetDlgItem(dialog, kTypes), CB_GETDROPPEDSTATE, 0, 0));
            EXPECT_EQ(script::visibleWindows().size(), shown + (toOther ? 1 : 0));
            EXPECT_EQ(GetCapture(), nullptr);
            EXPECT_EQ(GetActiveWindow(), toOther ? other : dialog);
        });
        script::run([&] {
            if (other != nullptr) DestroyWindow(other);
            SetForegroundWindow(dialog);
            EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"data/", L"top.csv"}));
            EXPECT_EQ(SendMessageW(dialogItem(kTypes), CB_GETCURSEL, 0, 0), 0);
            key(VK_ESCAPE);
        });
        EXPECT_FALSE(GetOpenFileNameW(&ofn));
    }
}

// "Files of type" by the keyboard alone: Alt+T takes the focus there, F4 drops the list and
// Escape takes it up with the type kept (the dialog stays open); Alt+Down drops it again, and
// Down and Enter choose "All Files (*.*)" (the dialog stays open), which shows notes.txt; the
// list of files, reached by Shift+Tab, gives it by Down and Enter.
TEST_F(FileDialogInput, TheListOfTypesIsDroppedAndChosenByTheKeyboard) {
    constexpr int kTypes = 0x470;
    std::ofstream(dir.path() / "notes.txt") << "x";
    size_t shown = 0;
    auto dropped = [&] { return SendMessageW(dialogItem(kTypes), CB_GETDROPPEDSTATE, 0, 0) != 0; };
    script::run([&] {
        shown = script::visibleWindows().size();
        altKey('T', L't');
        key(VK_F4);
    });
    script::run([&] {
        EXPECT_EQ(GetFocus(), dialogItem(kTypes));
        EXPECT_TRUE(dropped());
        EXPECT_EQ(script::visibleWindows().size(), shown + 1);
        key(VK_DOWN);
        key(VK_ESCAPE);
    });
    script::run([&] {
        EXPECT_FALSE(dropped());
        EXPECT_EQ(script::visibleWindows().size(), shown);
        EXPECT_EQ(SendMessageW(dialogItem(kTypes), CB_GETCURSEL, 0, 0), 0);
        EXPECT_EQ(listItems(list()), (std::vector<std::wstring>{L"../", L"data/", L"top.csv"}));
        altKey(VK_DOWN);
    });
    script::run([&] {
        EXPECT_TRUE(dropped());
        key(VK_DOWN);
        key(VK_RETURN);
    });
    script::run([&] {
        EXPECT_FALSE(dropped());
        EXPECT_EQ(SendMessageW(dialogItem(kTypes), CB_GETCURSEL, 0, 0), 1);
        EXPECT_EQ(listItems(list()),
                  (std::vector<std::wstring>{L"../", L"data/", L"notes.txt", L"top.csv"}));
        for (int k = 0; k < 2; ++k)
            keyInput(VK_SHIFT, true), key(VK_TAB), keyInput(VK_SHIFT, false);
        for (int k = 0; k < 3; ++k) key(VK_DOWN);
        key(VK_RETURN);
    });
    ASSERT_TRUE(GetOpenFileNameW(&ofn));
    EXPECT_EQ(std::wstring(file), (dir.path() / "notes.txt").wstring());
}

TEST_F(FileDialogInput, TheCloseBoxCancels) {
    script::run([] { PostMessageW(GetActiveWindow(), WM_SYSCOMMAND, SC_CLOSE, 0); });
    EXPECT_FALSE(GetOpenFileNameW(&ofn));
}

namespace {

class MenuInput : public Input {
protected:
    void SetUp() override {
        Input::SetUp();
        main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, sampleMenuBar());
        const RECT image = windowImageRect(main);
        fileEntry = {image.left + 12, image.top + 10};
        helpEntry = {image.left + 50, image.top + 10};
    }
    // The open pop-up menu: the topmost window shown.
    static HWND popup() { return script::visibleWindows().back(); }
    // The middle of an entry of the open pop-up menu (entries 19 pixels high, separators 9).
    static POINT popupEntry(int top) {
        RECT r;
        GetWindowRect(popup(), &r);
        return {r.left + 30, r.top + 3 + top + 9};
    }
    std::vector<WPARAM> commands() {
        std::vector<WPARAM> ids;
        for (const Received& r : commandsTo(main)) ids.push_back(r.wParam);
        return ids;
    }
    HWND main = nullptr;
    POINT fileEntry{}, helpEntry{};
};

} // namespace

TEST_F(MenuInput, APressOpensTheMenuAndAReleaseOnAnEntryChoosesIt) {
    press(fileEntry);
    script::run([&] { mouseInput(WM_MOUSEMOVE, popupEntry(19 + 9 + 19)); });
    script::run([&] {
        const script::SnapshotMatch match = script::matchSnapshot(
            main, std::string(KALVOT_FIXTURES) + "/snapshot_menu.png", 24, 40);
        EXPECT_TRUE(match.matches) << match.message; // the entry under the pointer highlighted
        mouseInput(WM_LBUTTONDOWN, popupEntry(19 + 9 + 19));
        mouseInput(WM_LBUTTONUP, popupEntry(19 + 9 + 19));
    });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{900}));
}

TEST_F(MenuInput, KeysMoveThroughTheEntriesPastSeparatorsAndGreyedEntriesAreNotChosen) {
    struct Case {
        std::vector<int> keys;
        std::vector<WPARAM> expected;
    } cases[] = {
        {{VK_DOWN, VK_RETURN}, {901}},
        {{VK_DOWN, VK_DOWN, VK_DOWN, VK_RETURN}, {900}},
        {{VK_UP, VK_RETURN}, {900}},
        {{VK_DOWN, VK_DOWN, VK_RETURN, VK_ESCAPE}, {}}, // Print is greyed
        {{VK_RIGHT, VK_ESCAPE}, {}},                    // to Help, which opens nothing
        {{VK_RIGHT, VK_RETURN}, {999}},
        {{VK_LEFT, VK_LEFT, VK_RETURN}, {901}}, // round the bar, back to File, its first entry
    };
    for (const Case& c : cases) {
        received().clear();
        press(fileEntry);
        script::run([keys = c.keys] {
            for (int k : keys) key(k);
        });
        script::run([] { PostQuitMessage(0); });
        runLoop();
        EXPECT_EQ(commands(), c.expected);
        EXPECT_EQ(script::visibleWindows().size(), 1u); // the menu is gone
    }
}

TEST_F(MenuInput, APressElsewhereClosesTheMenuAndABarEntryWithoutMenuIsChosenAtOnce) {
    press(fileEntry);
    script::run([&] { press(clientPoint(main, 200, 200)); });
    script::run([&] { press(helpEntry); });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{999}));
}

TEST_F(MenuInput, AMnemonicChoosesItsEntry) {
    press(fileEntry);
    script::run([] { key('Q', L'q'); });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    EXPECT_EQ(commands(), (std::vector<WPARAM>{900}));
}

// The menu bar by the keyboard alone, as on Windows: Alt with an entry's underlined letter
// opens its menu with the first entry highlighted, or chooses an entry without a menu; F10, and
// Alt pressed and released alone, select the bar's first entry, which Enter or an arrow opens;
// the left and right arrows move the selection along the bar without opening a menu until one
// is open; Escape leaves, and so does Alt or F10 again. Keys typed in a field of the window open
// its menu the same way and type nothing into it. An Alt whose release the window system did not
// give (the window manager's Alt+Tab held the keyboard) opens nothing.
TEST_F(MenuInput, TheKeyboardOpensTheMenuBar) {
    HWND field = child(main, L"edit", L"", WS_BORDER, 7);
    const struct Case {
        const char* what;
        std::function<void()> keys;
        std::vector<WPARAM> expected;
    } cases[] = {
        {"Alt+F, Enter", [] { altKey('F', L'f'), key(VK_RETURN); }, {901}},
        {"Alt+F, its letter Q", [] { altKey('F', L'f'), key('Q', L'q'); }, {900}},
        {"Alt+H, an entry without a menu", [] { altKey('H', L'h'); }, {999}},
        {"Alt+F, Escape, Enter", [] { altKey('F', L'f'), key(VK_ESCAPE), key(VK_RETURN); }, {}},
        {"F10, Enter, Enter", [] { key(VK_F10), key(VK_RETURN), key(VK_RETURN); }, {901}},
        {"F10, Right, Enter", [] { key(VK_F10), key(VK_RIGHT), key(VK_RETURN); }, {999}},
        {"F10, Right, Right, Down, Enter",
         [] { key(VK_F10), key(VK_RIGHT), key(VK_RIGHT), key(VK_DOWN), key(VK_RETURN); },
         {901}},
        {"Alt, Left, Left, Enter, Enter",
         [] { altKey(), key(VK_LEFT), key(VK_LEFT), key(VK_RETURN), key(VK_RETURN); },
         {901}},
        {"F10, its letter H", [] { key(VK_F10), key('H', L'h'); }, {999}},
        {"F10, Escape, Enter", [] { key(VK_F10), key(VK_ESCAPE), key(VK_RETURN); }, {}},
        {"F10, F10, Enter", [] { key(VK_F10), key(VK_F10), key(VK_RETURN); }, {}},
        {"Alt, Down, Up, Enter", [] { altKey(), key(VK_DOWN), key(VK_UP), key(VK_RETURN); }, {900}},
        {"Alt, Alt, Enter", [] { altKey(), altKey(), key(VK_RETURN); }, {}},
        {"Alt+X, no such letter", [] { altKey('X', L'x'), key(VK_RETURN); }, {}},
        {"Alt let go elsewhere, H",
         [] { keyInput(VK_MENU, true), keyFoundInput(VK_MENU, false), key('H', L'h'); },
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        received().clear();
        SetFocus(field);
        script::run(c.keys);
        script::run([] { PostQuitMessage(0); });
        runLoop();
        std::vector<WPARAM> chosen; // the menu's commands, not the field's notifications
        for (const Received& r : commandsTo(main))
            if (r.lParam == 0) chosen.push_back(r.wParam);
        EXPECT_EQ(chosen, c.expected);
        EXPECT_EQ(script::visibleWindows().size(), 1u); // the menu is gone
        EXPECT_EQ(detail::openBarEntry(main), -1);
    }
    EXPECT_EQ(textOf(field), L"h"); // only the last H, typed without Alt
}

// While a menu is open by the keyboard, the bar shows its entry selected, and its pop-up
// menu its first entry highlighted. The arrows move the selection along the bar, round it,
// and open no menu.
TEST_F(MenuInput, AMenuOpenedByTheKeyboardShowsWhereItIs) {
    SetFocus(main);
    script::run([] { key(VK_F10); });
    for (const int expected : {0, 1, 0, 1}) {
        script::run([&, expected] {
            EXPECT_EQ(detail::openBarEntry(main), expected);
            EXPECT_EQ(script::visibleWindows().size(), 1u); // no pop-up menu
            key(expected == 1 ? VK_LEFT : VK_RIGHT);
        });
    }
    script::run([&] {
        EXPECT_EQ(detail::openBarEntry(main), 0);
        EXPECT_EQ(script::visibleWindows().size(), 1u);
        altKey(); // leaves
    });
    script::run([&] {
        EXPECT_EQ(detail::openBarEntry(main), -1);
        altKey('F', L'f');
    });
    script::run([&] {
        EXPECT_EQ(detail::openBarEntry(main), 0);
        EXPECT_EQ(script::visibleWindows().size(), 2u);
        key(VK_ESCAPE);
    });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    EXPECT_TRUE(commands().empty());
}

// With the bar selected by F10 or Alt and no menu open, the pointer over the bar selects the
// entry it is over and opens no menu, on its way along the bar too; then Down or Enter opens
// the selected entry's menu with its first entry highlighted, and a press opens it with none,
// as the mouse opens menus. A press on an entry without a menu chooses it.
TEST_F(MenuInput, ThePointerOverABarSelectedByTheKeyboardOpensNoMenu) {
    auto over = [](POINT at) { mouseInput(WM_MOUSEMOVE, at); };
    const struct Case {
        const char* what;
        std::function<void()> select; // leaves the bar's first entry, File, selected
        std::function<void()> open;
        std::function<void()> choose; // in the open menu
        std::vector<WPARAM> expected;
    } cases[] = {
        {"F10, over Help and File, Down",
         [&] { key(VK_F10), over(helpEntry), over(fileEntry); },
         [] { key(VK_DOWN); },
         [] { key(VK_RETURN); },
         {901}},
        {"F10, Right, over File, Enter",
         [&] { key(VK_F10), key(VK_RIGHT), over(fileEntry); },
         [] { key(VK_RETURN); },
         [] { key(VK_RETURN); },
         {901}},
        {"Alt, over Help and File, a press",
         [&] { altKey(), over(helpEntry), over(fileEntry); },
         [&] { mouseInput(WM_LBUTTONDOWN, fileEntry), mouseInput(WM_LBUTTONUP, fileEntry); },
         [] { key(VK_UP), key(VK_RETURN); },
         {900}},
        {"F10, over Help and File, a press on Help",
         [&] { key(VK_F10), over(helpEntry), over(fileEntry); },
         [&] { press(helpEntry); },
         nullptr,
         {999}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetFocus(main);
        received().clear();
        script::run(c.select);
        script::run([&] {
            EXPECT_EQ(detail::openBarEntry(main), 0);
            EXPECT_EQ(script::visibleWindows().size(), 1u); // no pop-up menu
            c.open();
        });
        if (c.choose) {
            script::run([&] {
                EXPECT_EQ(detail::openBarEntry(main), 0);
                EXPECT_EQ(script::visibleWindows().size(), 2u);
                c.choose();
            });
        }
        script::run([] { PostQuitMessage(0); });
        runLoop();
        EXPECT_EQ(commands(), c.expected);
        EXPECT_EQ(script::visibleWindows().size(), 1u);
        EXPECT_FALSE(detail::menuOpen());
    }
}

// A menu closes as soon as its window loses the activation, whether opened by the keyboard or
// by a press: to another window of the program, made active, or to another program, which the
// window system gave the keyboard (the window stays active then). The keys typed next go
// where the keyboard went and choose nothing in the menu.
TEST_F(MenuInput, AMenuClosesWhenItsWindowLosesTheActivation) {
    HWND other = topLevel(L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    const struct Case {
        const char* what;
        std::function<void()> open;
        bool toOther; // else to another program
    } cases[] = {
        {"Alt+F, another window", [] { altKey('F', L'f'); }, true},
        {"a press, another window", [this] { press(fileEntry); }, true},
        {"F10, Down, another window", [] { key(VK_F10), key(VK_DOWN); }, true},
        {"F10, another window", [] { key(VK_F10); }, true},
        {"Alt+F, another program", [] { altKey('F', L'f'); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetForegroundWindow(main);
        SetFocus(main);
        received().clear();
        script::run(c.open);
        script::run([&] {
            EXPECT_EQ(detail::openBarEntry(main), 0);
            if (c.toOther)
                SetForegroundWindow(other);
            else
                detail::closeMenuOf(main);
            // Gone at once, before the loop that follows the menu takes a message.
            EXPECT_EQ(script::visibleWindows().size(), 2u);
            EXPECT_EQ(detail::openBarEntry(main), -1);
        });
        script::run([] { key(VK_RETURN); });
        script::run([] { PostQuitMessage(0); });
        runLoop();
        EXPECT_TRUE(commands().empty());
        EXPECT_EQ(script::visibleWindows().size(), 2u);
        EXPECT_FALSE(detail::menuOpen());
        EXPECT_EQ(GetActiveWindow(), c.toOther ? other : main);
        EXPECT_EQ(messagesTo(c.toOther ? other : main, {WM_KEYDOWN}).size(), 1u);
    }
}

// A window the window manager minimized takes no keys: the activation goes to the next window
// shown, and made active again while minimized it holds no focus, so that its keys come as
// system keys, which press nothing in it and open none of its menus. Brought back, its focus
// is where it was.
TEST_F(MenuInput, AMinimizedWindowTakesNoKeys) {
    HWND other = topLevel(L"Other", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetForegroundWindow(main);
    HWND field = child(main, L"edit", L"", WS_BORDER, 7);
    SetFocus(field);
    detail::setMinimized(main, true);
    EXPECT_TRUE(IsIconic(main));
    EXPECT_EQ(GetActiveWindow(), other);
    SetForegroundWindow(main);
    EXPECT_EQ(GetActiveWindow(), main);
    EXPECT_EQ(GetFocus(), nullptr);
    received().clear();
    script::run([] {
        typeText(L"ab");
        key(VK_RETURN);
        altKey('F', L'f');
        key(VK_F10);
        key(VK_RETURN);
    });
    script::run([] { PostQuitMessage(0); });
    runLoop();
    EXPECT_EQ(textOf(field), L"");
    EXPECT_TRUE(commands().empty());
    EXPECT_TRUE(messagesTo(main, {WM_KEYDOWN, WM_CHAR}).empty());
    EXPECT_FALSE(messagesTo(main, {WM_SYSKEYDOWN}).empty());
    detail::setMinimized(main, false);
    EXPECT_FALSE(IsIconic(main));
    SetForegroundWindow(other);
    SetForegroundWindow(main);
    EXPECT_EQ(GetFocus(), field);
}

namespace {

struct Scroll {
    int code;
    int position;
    bool operator==(const Scroll&) const = default;
};

std::vector<Scroll> scrolls(const std::vector<Received>& messages) {
    std::vector<Scroll> out;
    for (const Received& r : messages)
        out.push_back({LOWORD(r.wParam), static_cast<int>(HIWORD(r.wParam))});
    return out;
}

} // namespace

TEST_F(Input, PressesOnAScrollBarSendItsParentRequestsAndTheThumbFollowsThePointer) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND bar = child(main, L"scrollbar", L"", SBS_HORZ, 5, {10, 10, 210, 27});
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    SetScrollPos(bar, SB_CTL, 50, FALSE);
    // 200 pixels: arrows of 17 at both ends, a track of 166 and a thumb of 17 at 91..108.
    struct Case {
        std::vector<std::pair<UINT, int>> events; // message, x in the bar
        std::vector<Scroll> expected;
    } cases[] = {
        {{{WM_LBUTTONDOWN, 5}, {WM_LBUTTONUP, 5}}, {{SB_LINEUP, 0}, {SB_ENDSCROLL, 0}}},
        {{{WM_LBUTTONDOWN, 195}, {WM_LBUTTONUP, 195}}, {{SB_LINEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {{{WM_LBUTTONDOWN, 150}, {WM_LBUTTONUP, 150}}, {{SB_PAGEDOWN, 0}, {SB_ENDSCROLL, 0}}},
        {{{WM_LBUTTONDOWN, 40}, {WM_LBUTTONUP, 40}}, {{SB_PAGEUP, 0}, {SB_ENDSCROLL, 0}}},
        {{{WM_LBUTTONDOWN, 99}, {WM_MOUSEMOVE, 129}, {WM_MOUSEMOVE, 400}, {WM_LBUTTONUP, 400}},
         {{SB_THUMBTRACK, 70}, {SB_THUMBTRACK, 100}, {SB_THUMBPOSITION, 100}, {SB_ENDSCROLL, 0}}},
    };
    for (const Case& c : cases) {
        received().clear();
        for (const auto& [message, x] : c.events) mouseInput(message, clientPoint(bar, x, 8));
        drain();
        EXPECT_EQ(scrolls(messagesTo(main, {WM_HSCROLL})), c.expected);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), 50); // the parent moves the thumb, nobody else
        EXPECT_EQ(GetCapture(), nullptr);
    }
}

TEST_F(Input, AListFollowsItsOwnScrollBarWhichShowsOnlyWhenTheLinesOverflow) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND list =
        child(main, L"listbox", L"", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, 5, {10, 10, 110, 108});
    SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    EXPECT_FALSE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL); // 1 line in 6
    for (int i = 0; i < 19; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"more"));
    EXPECT_TRUE(GetWindowLongPtrW(list, GWL_STYLE) & WS_VSCROLL);
    RECT r;
    GetWindowRect(list, &r);
    const POINT down{r.right - 1 - 8, r.bottom - 1 - 8};
    press(down);
    press(down);
    drain();
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2);
    int minimum = 0, maximum = 0;
    GetScrollRange(list, SB_VERT, &minimum, &maximum);
    EXPECT_EQ(maximum, 20 - 6);
    EXPECT_EQ(GetScrollPos(list, SB_VERT), 2);
}

TEST_F(Input, AButtonClicksOnlyWhenReleasedOverIt) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND button = child(main, L"button", L"Go", BS_PUSHBUTTON, 5, {10, 10, 90, 34});
    const POINT inside = clientPoint(button, 10, 10), outside = clientPoint(main, 200, 200);
    mouseInput(WM_LBUTTONDOWN, inside);
    drain();
    EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    mouseInput(WM_MOUSEMOVE, outside);
    drain();
    EXPECT_FALSE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    mouseInput(WM_LBUTTONUP, outside);
    drain();
    EXPECT_TRUE(commandsTo(main).empty());
    press(inside);
    drain();
    ASSERT_EQ(commandsTo(main).size(), 1u);
    EXPECT_EQ(HIWORD(commandsTo(main)[0].wParam), BN_CLICKED);
}

TEST_F(Input, ADropDownListOpensOnAPressAndAPressOnALineChoosesIt) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND combo = child(main, L"combobox", L"", WS_BORDER | CBS_DROPDOWNLIST, 5, {10, 10, 110, 120});
    for (const wchar_t* item : {L"a", L"b", L"c"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    RECT r;
    GetWindowRect(combo, &r);
    press(centreOf(combo));
    drain();
    EXPECT_TRUE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(script::visibleWindows().size(), 2u); // the dropped list is a window of its own
    press(clientPoint(main, 300, 300));             // elsewhere: closes, chooses nothing
    drain();
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
    EXPECT_EQ(notifications(main, combo), (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP}));
    received().clear();
    press(centreOf(combo));
    press({r.left + 10, r.bottom + 1 + 2 * 16 + 8});
    drain();
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(notifications(main, combo),
              (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(script::visibleWindows().size(), 1u);
}

// Two quick presses at one place are a double-click for a list, which tells its parent after
// the selection; a window whose class does not take double-clicks has two presses. A key
// between the presses, or a press elsewhere, makes them two presses for the list too.
TEST_F(Input, TwoQuickPressesAreADoubleClickForAListAlone) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND list = child(main, L"listbox", L"", LBS_NOTIFY, 5, {10, 10, 110, 90});
    for (const wchar_t* item : {L"a", L"b", L"c"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    const POINT second = clientPoint(list, 20, 16 + 8);
    press(second);
    press({second.x + 2, second.y - 2});
    drain();
    EXPECT_EQ(notifications(main, list), (std::vector<WORD>{LBN_SELCHANGE, LBN_DBLCLK}));
    received().clear();
    press(second); // a third press starts again
    key(VK_SHIFT);
    press(second);
    press(clientPoint(list, 20, 8));
    press(second);
    drain();
    EXPECT_EQ(notifications(main, list), (std::vector<WORD>{LBN_SELCHANGE, LBN_SELCHANGE}));
    received().clear();
    press(clientPoint(main, 300, 200));
    press(clientPoint(main, 300, 200));
    drain();
    EXPECT_EQ(messagesTo(main, {WM_LBUTTONDOWN}).size(), 2u);
    EXPECT_TRUE(messagesTo(main, {WM_LBUTTONDBLCLK}).empty());
}

// A list with no room below its box opens above it, as on a desktop, and a press on one of
// its lines there chooses that line.
TEST_F(Input, ADropDownListWithNoRoomBelowOpensAboveItsBox) {
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    struct Case {
        int top;    // of the window holding the box, from the screen's top
        bool above; // where the list opens
    } cases[] = {{0, false}, {screenHeight - 200, false}, {screenHeight - 60, true}};
    for (const Case& c : cases) {
        HWND main = CreateWindowExW(0, L"Recording", L"Main", WS_POPUP | WS_VISIBLE, 10, c.top, 400,
                                    60, nullptr, nullptr, nullptr, nullptr);
        HWND combo =
            child(main, L"combobox", L"", WS_BORDER | CBS_DROPDOWNLIST, 5, {10, 10, 110, 120});
        for (const wchar_t* item : {L"a", L"b", L"c", L"d", L"e"})
            SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        press(centreOf(combo));
        drain();
        HWND list = nullptr;
        for (HWND shown : script::visibleWindows())
            if (shown != main) list = shown;
        ASSERT_NE(list, nullptr);
        RECT box, dropped;
        GetWindowRect(combo, &box);
        GetWindowRect(list, &dropped);
        EXPECT_EQ(dropped.bottom - dropped.top, 5 * 16 + 2) << c.top;
        if (c.above) {
            EXPECT_EQ(dropped.bottom, box.top) << c.top;
        } else {
            EXPECT_EQ(dropped.top, box.bottom) << c.top;
        }
        EXPECT_LE(dropped.bottom, screenHeight) << c.top;
        press({dropped.left + 10, dropped.top + 1 + 3 * 16 + 8}); // the fourth line
        drain();
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 3) << c.top;
        EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) << c.top;
        DestroyWindow(main);
    }
}

// The keys drop a drop-down list and take it up, as on a desktop: F4, or Alt with Down or Up.
// While it is down the arrows, Home and End move the highlight; Enter, F4 or Alt with an arrow
// choose the highlighted line, Escape keeps the choice as it was. The parent hears of each
// (CBN_DROPDOWN, CBN_CLOSEUP, then CBN_SELCHANGE for a new choice). With the list up, Down
// chooses the next item at once.
TEST_F(Input, TheKeysDropADropDownListMoveItsHighlightAndChooseOrKeep) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND combo = child(main, L"combobox", L"", WS_BORDER | CBS_DROPDOWNLIST, 5, {10, 10, 110, 160});
    for (const wchar_t* item : {L"a", L"b", L"c", L"d"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    SetFocus(combo);
    constexpr WORD kDrop = CBN_DROPDOWN, kClose = CBN_CLOSEUP, kChange = CBN_SELCHANGE;
    const struct Case {
        const char* keys;
        std::function<void()> press;
        bool dropped;               // afterwards
        int selection;              // afterwards, from "b"
        std::vector<WORD> notified; // to the parent, in order
    } cases[] = {
        {"F4", [] { key(VK_F4); }, true, 1, {kDrop}},
        {"F4, Down, F4",
         [] { key(VK_F4), key(VK_DOWN), key(VK_F4); },
         false,
         2,
         {kDrop, kClose, kChange}},
        {"Alt+Down, Down, Enter",
         [] { altKey(VK_DOWN), key(VK_DOWN), key(VK_RETURN); },
         false,
         2,
         {kDrop, kClose, kChange}},
        {"Alt+Up, Down, Down, Escape",
         [] { altKey(VK_UP), key(VK_DOWN), key(VK_DOWN), key(VK_ESCAPE); },
         false,
         1,
         {kDrop, kClose}},
        {"Alt+Down, End, Alt+Up",
         [] { altKey(VK_DOWN), key(VK_END), altKey(VK_UP); },
         false,
         3,
         {kDrop, kClose, kChange}},
        {"F4, Home, Up, Enter",
         [] { key(VK_F4), key(VK_HOME), key(VK_UP), key(VK_RETURN); },
         false,
         0,
         {kDrop, kClose, kChange}},
        {"Alt+Down, Enter", [] { altKey(VK_DOWN), key(VK_RETURN); }, false, 1, {kDrop, kClose}},
        {"Down", [] { key(VK_DOWN); }, false, 2, {kChange}},
        {"Alt+Right", [] { altKey(VK_RIGHT); }, false, 1, {}},
        {"Alt+F4", [] { altKey(VK_F4); }, false, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
        SendMessageW(combo, CB_SETCURSEL, 1, 0);
        drain();
        received().clear();
        c.press();
        drain();
        EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0) != 0, c.dropped);
        EXPECT_EQ(script::visibleWindows().size(), c.dropped ? 2u : 1u);
        EXPECT_EQ(GetCapture(), c.dropped ? combo : nullptr);
        EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), c.selection);
        EXPECT_EQ(notifications(main, combo), c.notified);
    }
    // A program's request drops and takes up the list without a word to the parent.
    received().clear();
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    EXPECT_TRUE(notifications(main, combo).empty());
}

TEST_F(Input, APressPutsTheCaretOfAFieldAndADragSelects) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND field = child(main, L"edit", L"abcdef", WS_BORDER, 5, {10, 10, 200, 32});
    HDC dc = GetDC(field);
    SIZE one{}, four{};
    GetTextExtentPoint32W(dc, L"a", 1, &one);
    GetTextExtentPoint32W(dc, L"abcd", 4, &four);
    ReleaseDC(field, dc);
    const int margin = 2, y = 10;
    mouseInput(WM_LBUTTONDOWN, clientPoint(field, margin + one.cx, y));
    mouseInput(WM_MOUSEMOVE, clientPoint(field, margin + four.cx, y));
    mouseInput(WM_LBUTTONUP, clientPoint(field, margin + four.cx, y));
    drain();
    DWORD start = 0, end = 0;
    SendMessageW(field, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 1u);
    EXPECT_EQ(end, 4u);
    EXPECT_EQ(GetFocus(), field);
}

TEST_F(Input, ATipShowsWhileThePointerRestsOnItsTool) {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    InitCommonControlsEx(&init);
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND button = child(main, L"button", L"Go", BS_PUSHBUTTON, 5, {10, 10, 90, 34});
    HWND tip = CreateWindowExW(WS_EX_TOPMOST, L"tooltips_class32", nullptr, WS_POPUP | 3,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, button,
                               nullptr, nullptr, nullptr);
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_SUBCLASS;
    tool.hwnd = button;
    GetClientRect(button, &tool.rect);
    wchar_t text[] = L"Starts the computation";
    tool.lpszText = text;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    mouseInput(WM_MOUSEMOVE, clientPoint(button, 5, 5));
    drain();
    EXPECT_TRUE(IsWindowVisible(tip));
    RECT r;
    GetWindowRect(tip, &r);
    EXPECT_GT(r.right - r.left, 100); // as wide as its text
    const Surface shown = script::snapshot(main);
    const RECT image = windowImageRect(main);
    const uint32_t inside = shown.row(r.top - image.top + 3)[r.left - image.left + 2];
    EXPECT_EQ(inside, 0x00FFFFE1u); // the tip's yellow
    mouseInput(WM_MOUSEMOVE, clientPoint(main, 300, 300));
    drain();
    EXPECT_FALSE(IsWindowVisible(tip));
}

TEST_F(Input, ADialogOpeningEndsAPressBeingFollowed) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND combo = child(main, L"combobox", L"", WS_BORDER | CBS_DROPDOWNLIST, 5, {10, 10, 110, 120});
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"a"));
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    EXPECT_EQ(GetCapture(), combo);
    script::run([] { press(centreOf(GetDlgItem(GetActiveWindow(), IDOK))); });
    EXPECT_EQ(MessageBoxW(nullptr, L"Text", L"Caption", MB_OK), IDOK); // the click reached it
    EXPECT_FALSE(SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0));
}

TEST_F(Input, KeysMoveTheSelectionOfAListByLinesAndPages) {
    HWND main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    HWND list = child(main, L"listbox", L"", LBS_NOTIFY, 5, {10, 10, 110, 10 + 6 * 16});
    for (int i = 0; i < 20; ++i)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"line"));
    SetFocus(list);
    struct Case {
        int key;
        int selection; // after the key, from the one before
    } cases[] = {{VK_DOWN, 0}, {VK_NEXT, 5},  {VK_NEXT, 10}, {VK_PRIOR, 5},
                 {VK_END, 19}, {VK_NEXT, 19}, {VK_HOME, 0},  {VK_UP, 0}};
    for (const Case& c : cases) {
        key(c.key);
        drain();
        EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), c.selection) << c.key;
    }
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 0);
}

TEST_F(Input, TheMiddleButtonAndTheWheelReachTheirWindows) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND pane = child(main, L"Recording", L"", 0, 7, {10, 10, 110, 60});
    HWND other = child(main, L"Recording", L"", 0, 8, {150, 10, 250, 60});
    SetFocus(other);
    received().clear();
    const POINT at = clientPoint(pane, 5, 6);
    mouseInput(WM_MBUTTONDOWN, at);
    mouseInput(WM_MBUTTONUP, at);
    wheelInput(-WHEEL_DELTA, at);
    drain();
    const auto middle = messagesTo(pane, {WM_MBUTTONDOWN, WM_MBUTTONUP});
    ASSERT_EQ(middle.size(), 2u);
    EXPECT_EQ(middle[0].wParam, MK_MBUTTON);
    EXPECT_EQ(GET_X_LPARAM(middle[0].lParam), 5);
    EXPECT_EQ(GET_Y_LPARAM(middle[0].lParam), 6);
    EXPECT_EQ(middle[1].wParam, 0u);
    // The wheel turns at the focus, carrying the point of the screen.
    const auto wheels = messagesTo(other, {WM_MOUSEWHEEL});
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -WHEEL_DELTA);
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), at.x);
    EXPECT_TRUE(messagesTo(pane, {WM_MOUSEWHEEL}).empty());
}
