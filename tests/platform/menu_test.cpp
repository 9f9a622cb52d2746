/*
 * Builds a small menu bar for each test and checks how its entries are inserted, enabled, chosen
 * from a script and destroyed with their window. Choices are queued as script actions first and
 * take effect while the message loop runs, so those tests read their results after the loop has
 * ended or thrown.
 */
#include "test_window.h"

using namespace win;

class Menus : public PlatformTest {
protected:
    // The menu bar of a main widget: "&Exit" ("&OK" 901, "&Quit" 900) and "&Help" 999.
    void SetUp() override {
        PlatformTest::SetUp();
        bar = CreateMenu();
        exitMenu = CreatePopupMenu();
        AppendMenuW(exitMenu, MF_STRING, 901, L"&OK");
        AppendMenuW(exitMenu, MF_STRING, 900, L"&Quit");
        AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(exitMenu), L"&Exit");
        AppendMenuW(bar, MF_STRING, 999, L"&Help");
    }
    std::vector<std::wstring> entries(HMENU menu) {
        std::vector<std::wstring> texts;
        // Read by position, since a popup entry such as "&Exit" is appended with a menu handle in
        // place of a command id.
        for (int i = 0; i < GetMenuItemCount(menu); ++i) {
            wchar_t text[64];
            GetMenuStringW(menu, static_cast<UINT>(i), text, 64, MF_BYPOSITION);
            texts.push_back(text);
        }
        return texts;
    }
    HMENU bar = nullptr;
    HMENU exitMenu = nullptr;
};

TEST_F(Menus, AnEntryInsertedByCommandGoesBeforeHelp) {
    HMENU file = CreatePopupMenu();
    // With MF_BYCOMMAND, 999 names the entry to insert before, so each call lands just ahead of
    // "&Help": File takes position 1, then Plain position 2.
    EXPECT_TRUE(
        InsertMenuW(bar, 999, MF_BYCOMMAND | MF_POPUP, reinterpret_cast<UINT_PTR>(file), L"File"));
    EXPECT_TRUE(InsertMenuW(bar, 999, MF_BYCOMMAND | MF_STRING, 12, L"Plain"));
    EXPECT_EQ(entries(bar), (std::vector<std::wstring>{L"&Exit", L"File", L"Plain", L"&Help"}));
    EXPECT_EQ(GetSubMenu(bar, 1), file);
    EXPECT_EQ(GetMenuItemID(bar, 2), 12u);
    // No entry has the id 555, so there is no place to insert at and the call fails.
    EXPECT_FALSE(InsertMenuW(bar, 555, MF_BYCOMMAND, 13, L"Nowhere"));
    EXPECT_TRUE(AppendMenuW(file, MF_SEPARATOR, 0, nullptr));
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION) & MF_SEPARATOR, MF_SEPARATOR);
}

TEST_F(Menus, EnablingAnEntryGivesItsPreviousState) {
    // 900 lies in the popup, not on the bar itself: a search by command goes down into submenus.
    // Each call returns the state it replaced, so the second one reports the greying done by the
    // first, and -1 means no such entry.
    EXPECT_EQ(EnableMenuItem(bar, 900, MF_BYCOMMAND | MF_GRAYED), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(bar, 900, MF_BYCOMMAND | MF_ENABLED), static_cast<int>(MF_GRAYED));
    EXPECT_EQ(EnableMenuItem(bar, 4242, MF_BYCOMMAND), -1);
}

TEST_F(Menus, ChoosingAnEntrySendsItsCommandToTheWindowOwningTheBar) {
    HWND frame = topLevel(L"Frame", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL | WS_VISIBLE,
                          nullptr, bar);
    HWND inner = child(frame, L"Recording", L"", 0, 0, {0, 0, 300, 200});
    SetFocus(inner);
    script::chooseMenu({L"&Exit", L"&OK"});
    script::chooseMenu({L"Help"}); // the mnemonic may be left out
    // Queued last, so both choices are made before the loop is told to end.
    script::run([] { PostQuitMessage(0); });
    runLoop();
    auto commands = commandsTo(frame);
    ASSERT_EQ(commands.size(), 2u);
    // A command from a menu has 0 in the high word of wParam and 0 in lParam.
    EXPECT_EQ(commands[0].wParam, MAKEWPARAM(901, 0));
    EXPECT_EQ(commands[0].lParam, 0);
    EXPECT_EQ(LOWORD(commands[1].wParam), 999);
    // The child has the focus, yet the command goes to the frame that holds the bar.
    EXPECT_TRUE(commandsTo(inner).empty());
}

TEST_F(Menus, AGreyedOrMissingEntryCannotBeChosen) {
    topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, bar);
    struct Case {
        std::initializer_list<std::wstring_view> path;
        const char* reason;
    } cases[] = {{{L"&Exit", L"&Quit"}, "is greyed"},
                 {{L"&Exit", L"&Cancel"}, "no menu entry"},
                 {{L"&Exit"}, "opens a menu"}};
    EnableMenuItem(bar, 900, MF_BYCOMMAND | MF_GRAYED);
    for (const Case& c : cases) {
        // Drops what the former case may have left queued, so that each case fails for its own
        // path.
        script::clearActions();
        script::chooseMenu(c.path);
        try {
            runLoop();
            ADD_FAILURE() << "the loop returned";
        } catch (const script::Stalled& stalled) {
            EXPECT_NE(std::string(stalled.what()).find(c.reason), std::string::npos)
                << stalled.what();
        }
    }
}

TEST_F(Menus, TheMenuBarGoesWithItsWindow) {
    HMENU popup = CreatePopupMenu();
    // The popup hangs on the bar, so destroying the window must take both handles; neither is
    // destroyed here by hand.
    AppendMenuW(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"More");
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW, nullptr, bar);
    EXPECT_EQ(GetMenu(main), bar);
    DestroyWindow(main);
    EXPECT_FALSE(IsMenu(bar));
    EXPECT_FALSE(IsMenu(popup));
}
