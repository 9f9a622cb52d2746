/*
 * Drives the standard window controls through their messages and through a scripted user, and
 * checks what they store, what they return and what they tell their parent. A test builds a
 * top-level window with children, then either sends messages directly, whose effects can be
 * checked at once, or queues script steps that take effect only inside runLoop(). The fixture
 * records what the windows receive, and notifications(), commandsTo() and messagesTo() read that
 * record back for one window or control. Where a test has to act in the middle of a notification,
 * it installs a handler() that sees the message while the control is still waiting for its parent.
 */
#include "test_window.h"

using namespace win;

using Controls = PlatformTest;

namespace {

// Ends the loop from inside the script: the quit is a queued step like the clicks and keys, so
// runLoop() returns after the steps queued before it. Call it last, directly before runLoop();
// steps queued after it would come behind the quit.
void quitWhenDone() {
    script::run([] { PostQuitMessage(0); });
}

} // namespace

// Makes the same kinds of change twice, first by message and then by scripted input. The first
// round must leave no WM_COMMAND or WM_HSCROLL at the parent, so the codes read in the second
// round come from the user's actions alone.
TEST_F(Controls, UserActionsNotifyTheParentAndProgramChangesDoNot) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND check = child(main, L"button", L"Adjusted", BS_AUTOCHECKBOX, 4, {10, 10, 110, 30});
    HWND radio = child(main, L"button", L"Male", BS_RADIOBUTTON, 9, {10, 40, 110, 60});
    HWND list = child(main, L"listbox", L"", WS_BORDER | LBS_NOTIFY, 7, {10, 70, 110, 170});
    HWND combo = child(main, L"combobox", L"", CBS_DROPDOWNLIST, 8, {120, 10, 220, 110});
    HWND bar = child(main, L"scrollbar", L"", SBS_HORZ, 18, {120, 120, 220, 140});
    // The items get the indexes 0, 1 and 2 in both controls, so the later picks of "three" and
    // "one" must read back as 2 and 0.
    for (const wchar_t* item : {L"one", L"two", L"three"}) {
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    }
    // A program's changes.
    SendMessageW(check, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(radio, BM_SETCHECK, BST_CHECKED, 0);
    SendMessageW(list, LB_SETCURSEL, 1, 0);
    SendMessageW(combo, CB_SETCURSEL, 1, 0);
    // The range has to come before the position: a scroll bar control starts with an empty range,
    // and a position is clamped to the range, so 40 would otherwise end up as 0. SetScrollPos
    // returns the position before the call, which is 0 for a new bar.
    SetScrollRange(bar, SB_CTL, 0, 100, FALSE);
    EXPECT_EQ(SetScrollPos(bar, SB_CTL, 40, FALSE), 0);
    drain();
    EXPECT_TRUE(commandsTo(main).empty());
    EXPECT_TRUE(messagesTo(main, {WM_HSCROLL}).empty());
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 40);

    // A person's.
    script::click(L"Adjusted");
    script::click(L"Male");
    // Both lists stand at index 1 from the program's part, so these picks are real changes of
    // selection.
    script::pick(7, L"three");
    script::pick(8, L"one");
    quitWhenDone();
    runLoop();
    EXPECT_EQ(notifications(main, check), std::vector<WORD>{BN_CLICKED});
    // The program had checked the box, so one click of the automatic check box takes it back to
    // unchecked.
    EXPECT_EQ(SendMessageW(check, BM_GETCHECK, 0, 0), BST_UNCHECKED); // toggled before BN_CLICKED
    EXPECT_EQ(notifications(main, radio), std::vector<WORD>{BN_CLICKED});
    EXPECT_EQ(SendMessageW(radio, BM_GETCHECK, 0, 0), BST_CHECKED); // no automatic check
    EXPECT_EQ(notifications(main, list), std::vector<WORD>{LBN_SELCHANGE});
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    // The list dropped and taken up by the person's click, then the choice.
    EXPECT_EQ(notifications(main, combo),
              (std::vector<WORD>{CBN_DROPDOWN, CBN_CLOSEUP, CBN_SELCHANGE}));
    EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(textOf(combo), L"one");
}

TEST_F(Controls, TheCheckStateIsNewWhenTheParentHearsOfTheClick) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND check = child(main, L"button", L"Box", BS_AUTOCHECKBOX, 4);
    // -1 is no check state, so the test also fails if no WM_COMMAND arrives at all.
    LRESULT seen = -1;
    // Reads the state while the click is still being handled. Had the control notified first and
    // toggled afterwards, this would see BST_UNCHECKED, although the state after the loop would
    // look right.
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == main && message == WM_COMMAND) seen = SendMessageW(check, BM_GETCHECK, 0, 0);
        return std::nullopt;
    };
    script::click(L"Box");
    quitWhenDone();
    runLoop();
    EXPECT_EQ(seen, BST_CHECKED);
}

// Counts four text changes: "20" by SetWindowTextW, "4" and "4x" by the two typed characters, and
// "4" again by Backspace. Two codes for a change make the eight expected at the end.
TEST_F(Controls, AnEditSendsUpdateThenChangeForTypingAndForSetText) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = child(main, L"edit", L"18", WS_BORDER | ES_AUTOHSCROLL, 10);
    std::vector<std::wstring> textsAtUpdate;
    // The text is read during EN_UPDATE, which shows that the edit already holds the new text when
    // the first of the two codes goes out, not only at EN_CHANGE.
    handler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (hwnd == main && message == WM_COMMAND && HIWORD(wParam) == EN_UPDATE)
            textsAtUpdate.push_back(textOf(edit));
        return std::nullopt;
    };
    SetWindowTextW(edit, L"20");
    // Checked before any loop runs: both codes are sent from within SetWindowTextW, not left in
    // the queue.
    EXPECT_EQ(notifications(main, edit), (std::vector<WORD>{EN_UPDATE, EN_CHANGE}));
    SetFocus(edit);
    script::replaceText(L"4x");
    script::pressKey(VK_BACK);
    quitWhenDone();
    runLoop();
    EXPECT_EQ(textOf(edit), L"4");
    EXPECT_EQ(textsAtUpdate, (std::vector<std::wstring>{L"20", L"4", L"4x", L"4"}));
    auto codes = notifications(main, edit);
    EXPECT_EQ(codes.size(), 8u);
    // The codes must alternate strictly, with EN_UPDATE at even and EN_CHANGE at odd indexes; two
    // updates followed by two changes would fail.
    for (size_t i = 0; i < codes.size(); ++i) EXPECT_EQ(codes[i], i % 2 ? EN_CHANGE : EN_UPDATE);
}

// Plays a parent that refuses non-digits from within EN_UPDATE. Typing "12a3" gives "12a" with the
// caret at 3; the handler puts "12" back and the caret at 2, so the following 3 lands at the end
// and gives "123" with the caret at 3. The edit must accept having its text and selection replaced
// while it is in the middle of handling a keystroke.
TEST_F(Controls, AnUndoneKeystrokeInsideUpdateKeepsTheOldTextAndSelection) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = child(main, L"edit", L"", WS_BORDER, 10);
    bool restoring = false;
    handler() = [&](HWND hwnd, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (hwnd != main || message != WM_COMMAND || HIWORD(wParam) != EN_UPDATE || restoring)
            return std::nullopt;
        std::wstring text = textOf(edit);
        // An empty text passes as well, since find_first_not_of finds nothing in it.
        if (text.find_first_not_of(L"0123456789") == std::wstring::npos) return 0;
        DWORD start = 0, end = 0;
        // The selection is read while the refused character is still in the text and before
        // SetWindowTextW replaces it. That is why one is subtracted below; start is at least 1
        // here because the caret stands behind the character just typed.
        SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                     reinterpret_cast<LPARAM>(&end));
        restoring = true; // the toolkit's settingText
        // This call sends EN_UPDATE again before it returns, so the handler is entered a second
        // time; the flag makes that inner call leave at once.
        SetWindowTextW(edit, L"12");
        restoring = false;
        SendMessageW(edit, EM_SETSEL, start - 1, end - 1);
        return 0;
    };
    SetFocus(edit);
    script::type(L"12a3");
    quitWhenDone();
    runLoop();
    EXPECT_EQ(textOf(edit), L"123");
    DWORD start = 0, end = 0;
    SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 3u);
    EXPECT_EQ(end, 3u);
}

// Checks how EM_SETSEL normalises its arguments on a text of six characters: an end of -1 means
// the end of the text, reversed ends are swapped, and an end of 99 is cut to 6. A start of -1
// leaves an empty selection, here at 6, where the selection of the case before it also ended.
TEST_F(Controls, SelectionMessagesOfAnEdit) {
    HWND main = topLevel();
    HWND edit = child(main, L"edit", L"abcdef", 0, 10);
    struct Case {
        intptr_t start, end;
        DWORD gotStart, gotEnd;
    } cases[] = {{1, 3, 1, 3}, {0, -1, 0, 6}, {4, 2, 2, 4}, {2, 99, 2, 6}, {-1, 0, 6, 6}};
    for (const Case& c : cases) {
        SendMessageW(edit, EM_SETSEL, static_cast<WPARAM>(c.start), c.end);
        DWORD start = 0, end = 0;
        LRESULT packed = SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                                      reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, c.gotStart) << c.start << "," << c.end;
        EXPECT_EQ(end, c.gotEnd) << c.start << "," << c.end;
        // EM_GETSEL reports the selection twice, through the two pointers and packed into its
        // result with the start in the low word. The end in the high word is not compared.
        EXPECT_EQ(LOWORD(static_cast<UINT_PTR>(packed)), c.gotStart);
    }
}

TEST_F(Controls, EnterAndTabReachASubclassedEdit) {
    // A window procedure is a plain function pointer, so the lambda below may capture nothing and
    // has to reach the old procedure and the key list through statics. Statics outlive the test,
    // hence the clear() for a repeated run in the same process.
    static WNDPROC editProc = nullptr;
    static std::vector<WPARAM> keys;
    keys.clear();
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = child(main, L"edit", L"", WS_BORDER, 10);
    editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
        edit, GWLP_WNDPROC,
        reinterpret_cast<LONG_PTR>(+[](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
            // Only notes the key and passes the message on; without CallWindowProcW the edit would
            // lose its own behaviour and the typed 5 would not appear.
            if (m == WM_KEYDOWN) keys.push_back(w);
            return CallWindowProcW(editProc, h, m, w, l);
        })));
    script::clickId(10); // focus by a click
    script::type(L"5");
    script::pressEnter();
    script::pressTab(true);
    quitWhenDone();
    runLoop();
    EXPECT_EQ(GetFocus(), edit);
    // WM_KEYDOWN carries virtual key codes, and that of the digit 5 equals its character.
    // pressTab(true) holds Shift, so VK_SHIFT comes before VK_TAB. The focus stays in the edit
    // because this loop does not turn Tab into a move to another control.
    EXPECT_EQ(keys, (std::vector<WPARAM>{'5', VK_RETURN, VK_SHIFT, VK_TAB}));
    EXPECT_EQ(textOf(edit), L"5"); // Enter and Tab type nothing into a single line
}

TEST_F(Controls, AReadOnlyEditTakesNoTyping) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND edit = child(main, L"edit", L"fixed", ES_READONLY, 10);
    SetFocus(edit);
    script::type(L"x");
    quitWhenDone();
    runLoop();
    EXPECT_EQ(textOf(edit), L"fixed");
    EXPECT_TRUE(notifications(main, edit).empty());
    // With the read-only state taken away, the same edit asks for its colours as an editable one,
    // so the choice of message follows the current state and not the style at creation.
    SendMessageW(edit, EM_SETREADONLY, FALSE, 0);
    EXPECT_EQ(controlColourMessage(edit), WM_CTLCOLOREDIT);
}

TEST_F(Controls, ControlsAskTheirParentForColoursWhilePainting) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The message depends on style and state as well as class: check boxes and radio buttons ask
    // like static text while push and owner-drawn buttons ask as buttons, and an edit that is
    // read-only or disabled asks like static text too.
    struct Case {
        const wchar_t* className;
        DWORD style;
        UINT message;
    } cases[] = {
        {L"static", SS_LEFT, WM_CTLCOLORSTATIC},
        {L"button", BS_AUTOCHECKBOX, WM_CTLCOLORSTATIC},
        {L"button", BS_RADIOBUTTON, WM_CTLCOLORSTATIC},
        {L"button", BS_OWNERDRAW, WM_CTLCOLORBTN},
        {L"button", BS_PUSHBUTTON, WM_CTLCOLORBTN},
        {L"edit", WS_BORDER, WM_CTLCOLOREDIT},
        {L"edit", ES_READONLY, WM_CTLCOLORSTATIC},
        {L"edit", WS_DISABLED, WM_CTLCOLORSTATIC},
        {L"listbox", LBS_NOTIFY, WM_CTLCOLORLISTBOX},
        {L"scrollbar", SBS_VERT, WM_CTLCOLORSCROLLBAR},
    };
    int id = 100;
    for (const Case& c : cases) {
        HWND control = child(main, c.className, L"", c.style, ++id);
        // Creation may already have caused painting, so the record is emptied first. UpdateWindow
        // then paints before it returns, and exactly one request must come from that painting.
        drain();
        received().clear();
        InvalidateRect(control, nullptr, TRUE);
        UpdateWindow(control);
        auto asked = messagesTo(main, {c.message});
        // A fatal check, because the next line reads asked[0].
        ASSERT_EQ(asked.size(), 1u) << id;
        EXPECT_EQ(asked[0].lParam, reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(controlColourMessage(control), c.message);
    }
}

// Follows one selection through scrolling, clearing, deletion and reset. The list has LBS_NOTIFY,
// yet the parent must hear nothing, since these are all changes by the program.
TEST_F(Controls, ListsKeepTheirItemsAndSelection) {
    HWND main = topLevel();
    HWND list = child(main, L"listbox", L"", LBS_NOTIFY, 7, {0, 0, 100, 16 * 3});
    for (const wchar_t* item : {L"a", L"b", L"c", L"d", L"e"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 5);
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, 4, 0), 4);
    // The list is 48 high, which is three rows of 16. Showing index 4 as the last of three rows
    // puts index 2 at the top.
    EXPECT_EQ(SendMessageW(list, LB_GETTOPINDEX, 0, 0), 2); // scrolled into view
    // -1 clears the selection, and LB_ERR is the normal result of that, not a sign of failure.
    EXPECT_EQ(SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(-1), 0), LB_ERR);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), -1);
    SendMessageW(list, LB_SETCURSEL, 3, 0);
    // The result is the number of items left. The selection stays with its item: "d" moves from
    // index 3 to 2 when the item before it goes, as the text read at index 2 confirms.
    EXPECT_EQ(SendMessageW(list, LB_DELETESTRING, 0, 0), 4);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 2);
    wchar_t text[8];
    EXPECT_EQ(SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(text)), 1);
    EXPECT_STREQ(text, L"d");
    SendMessageW(list, LB_SETHORIZONTALEXTENT, 1280, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 1280);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), -1);
    EXPECT_TRUE(commandsTo(main).empty());
}

TEST_F(Controls, AListShowsTheBarsItWasCreatedWithWhenItOverflowsOrAlwaysWhenAsked) {
    struct Case {
        DWORD style;
        int lines, extent;
        bool vertical, horizontal;
    };
    const DWORD both = WS_VSCROLL | WS_HSCROLL;
    // The list is 96 high, room for six rows, and 100 wide. So 20 lines overflow downwards and an
    // extent of 1280 overflows sideways, while one line does neither. LBS_DISABLENOSCROLL keeps
    // bars visible without overflow, but the last case shows that a bar missing from the creation
    // style does not appear even with an extent of 1280.
    const Case cases[] = {
        {both, 1, 0, false, false},
        {both, 20, 0, true, false},
        {both, 1, 1280, false, true},
        {both | LBS_DISABLENOSCROLL, 1, 0, true, true},
        {WS_VSCROLL | LBS_DISABLENOSCROLL, 1, 1280, true, false},
    };
    HWND main = topLevel();
    for (const Case& c : cases) {
        HWND list = child(main, L"listbox", L"", LBS_NOTIFY | c.style, 7, {0, 0, 100, 16 * 6});
        for (int i = 0; i < c.lines; ++i)
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"line"));
        SendMessageW(list, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(c.extent), 0);
        // The list switches the two scroll bits in its own style as bars appear and vanish, so the
        // style has to be read after the lines and the extent are set.
        const LONG_PTR style = GetWindowLongPtrW(list, GWL_STYLE);
        EXPECT_EQ((style & WS_VSCROLL) != 0, c.vertical) << c.style << " " << c.lines;
        EXPECT_EQ((style & WS_HSCROLL) != 0, c.horizontal) << c.style << " " << c.extent;
        int minimum = -1, maximum = -1;
        GetScrollRange(list, SB_VERT, &minimum, &maximum);
        EXPECT_EQ(maximum > 0, c.lines > 6) << c.style; // a bar shown always has nothing to move
        // The next case creates its list with the same id 7 and position.
        DestroyWindow(list);
    }
}

// The height passed for a combo box is not that of the visible window: with 200 at creation and 90
// in MoveWindow the window stays 22 high, while the new width of 150 is taken over.
TEST_F(Controls, AComboBoxKeepsItsFieldHeightAndRemembersTheDroppedOne) {
    HWND main = topLevel();
    HWND combo = child(main, L"combobox", L"", CBS_DROPDOWNLIST, 8, {0, 0, 120, 200});
    RECT r;
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.bottom - r.top, 22);
    EXPECT_EQ(SendMessageW(combo, CB_SETDROPPEDWIDTH, 300, 0), 300);
    EXPECT_EQ(SendMessageW(combo, CB_GETDROPPEDWIDTH, 0, 0), 300);
    MoveWindow(combo, 0, 0, 150, 90, TRUE);
    GetWindowRect(combo, &r);
    EXPECT_EQ(r.right - r.left, 150);
    EXPECT_EQ(r.bottom - r.top, 22);
    // The list is empty, so index 5 is refused.
    EXPECT_EQ(SendMessageW(combo, CB_SETCURSEL, 5, 0), CB_ERR);
}

TEST_F(Controls, ScrollBarsKeepTheirPositionsInsideTheRange) {
    HWND main = topLevel(L"", WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL);
    HWND bar = child(main, L"scrollbar", L"", SBS_VERT, 19);
    int low = -1, high = -1;
    GetScrollRange(main, SB_VERT, &low, &high); // a window's bar starts at 0..100
    EXPECT_EQ(high, 100);
    GetScrollRange(bar, SB_CTL, &low, &high); // a control's is empty
    EXPECT_EQ(high, 0);
    SetScrollRange(bar, SB_CTL, 0, 20, TRUE);
    struct Case {
        int set, got;
    } cases[] = {{5, 5}, {25, 20}, {-3, 0}};
    // With the range 0 to 20, a position of 25 becomes 20 and -3 becomes 0; the call clamps
    // instead of refusing.
    for (const Case& c : cases) {
        SetScrollPos(bar, SB_CTL, c.set, TRUE);
        EXPECT_EQ(GetScrollPos(bar, SB_CTL), c.got);
    }
    // No range was set for the window's own bar, so its default of 0 to 100 applies and 250
    // becomes 100. The result 0 is the earlier position.
    EXPECT_EQ(SetScrollPos(main, SB_HORZ, 250, TRUE), 0);
    EXPECT_EQ(GetScrollPos(main, SB_HORZ), 100);
    // SB_CTL addresses a scroll bar control, which a top-level window is not, so the call fails.
    EXPECT_FALSE(GetScrollRange(main, SB_CTL, &low, &high));
}

// Tells the two sources of scroll messages apart by lParam: the handle of the control for a scroll
// bar control, zero for a bar that belongs to the window itself.
TEST_F(Controls, ScrollRequestsReachTheParentWithTheControlAndWindowBarsTheWindow) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_VISIBLE);
    HWND bar = child(main, L"scrollbar", L"", SBS_HORZ, 18);
    script::scroll(18, SB_THUMBTRACK, 37);
    script::scrollWindow(SB_VERT, SB_PAGEDOWN);
    script::clickId(18); // the keys of a focused scroll bar
    script::pressKey(VK_HOME);
    quitWhenDone();
    runLoop();
    std::vector<std::pair<int, int>> horizontal;
    for (const Received& r : messagesTo(main, {WM_HSCROLL})) {
        EXPECT_EQ(r.lParam, reinterpret_cast<LPARAM>(bar));
        horizontal.push_back({LOWORD(r.wParam), HIWORD(r.wParam)});
    }
    // Dragging the thumb to 37 yields the tracking code, then the final position, then the end of
    // scrolling; the thumb codes carry the position in the high word. Home yields SB_TOP and
    // another end. The click that gives the bar its focus adds no request of its own.
    EXPECT_EQ(horizontal, (std::vector<std::pair<int, int>>{{SB_THUMBTRACK, 37},
                                                            {SB_THUMBPOSITION, 37},
                                                            {SB_ENDSCROLL, 0},
                                                            {SB_TOP, 0},
                                                            {SB_ENDSCROLL, 0}}));
    auto vertical = messagesTo(main, {WM_VSCROLL});
    ASSERT_EQ(vertical.size(), 2u);
    EXPECT_EQ(LOWORD(vertical[0].wParam), SB_PAGEDOWN);
    EXPECT_EQ(vertical[0].lParam, 0);
    EXPECT_EQ(GetScrollPos(bar, SB_CTL), 0); // the thumb is the parent's to move
}

TEST_F(Controls, TooltipsCopyTheirTextAndGoWithTheirOwner) {
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), 0xFF};
    ASSERT_TRUE(InitCommonControlsEx(&init));
    HWND main = topLevel();
    HWND icon = child(main, L"static", L"", SS_ICON | SS_NOTIFY, 3);
    // The icon is a child window and cannot own a popup, so ownership passes to its top-level
    // window. That is why destroying main at the end takes the tooltip with it.
    HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, L"tooltips_class32", nullptr,
                        WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT, CW_USEDEFAULT,
                        CW_USEDEFAULT, CW_USEDEFAULT, icon, nullptr, nullptr, nullptr);
    ASSERT_NE(tip, nullptr);
    EXPECT_TRUE(SetWindowPos(tip, HWND_TOPMOST, 0, 0, 0, 0, 0x13));
    std::wstring caller = L"Open file";
    TOOLINFOW tool{sizeof(TOOLINFOW), TTF_SUBCLASS,  icon, 0,      {},
                   nullptr,           caller.data(), 0,    nullptr};
    // The rectangle is the area in which the tool reacts, so it has to be filled in before the
    // tool is added.
    GetClientRect(icon, &tool.rect);
    EXPECT_TRUE(SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    // Overwrites the characters in place, keeping the length. A tooltip that had kept only the
    // pointer would now return nine times x.
    caller.assign(caller.size(), L'x'); // the caller frees its text
    wchar_t text[80];
    // The tool is found by its window and id, so both must match the values it was added with. The
    // text goes to the buffer given here, whose size of 80 is passed in wParam.
    TOOLINFOW query{sizeof(TOOLINFOW), 0, icon, 0, {}, nullptr, text, 0, nullptr};
    SendMessageW(tip, TTM_GETTEXTW, 80, reinterpret_cast<LPARAM>(&query));
    EXPECT_STREQ(text, L"Open file");
    EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 1);
    DestroyWindow(main);
    EXPECT_FALSE(IsWindow(tip));
}

TEST_F(Controls, StaticAndButtonImagesAreKeptAndFontsUsed) {
    HWND main = topLevel();
    HWND label = child(main, L"static", L"", SS_BITMAP, 3);
    HWND button = child(main, L"button", L"", BS_ICON, 5);
    LPARAM bitmap = 0x51;
    // Setting an image returns the one set before, which is 0 for a new control; reading it must
    // give back the same handle value.
    EXPECT_EQ(SendMessageW(label, STM_SETIMAGE, IMAGE_BITMAP, bitmap), 0);
    EXPECT_EQ(SendMessageW(label, STM_GETIMAGE, IMAGE_BITMAP, 0), bitmap);
    EXPECT_EQ(SendMessageW(button, BM_SETIMAGE, IMAGE_ICON, bitmap), 0);
    EXPECT_EQ(SendMessageW(button, BM_GETIMAGE, IMAGE_ICON, 0), bitmap);
    WPARAM font = 0x77;
    SendMessageW(button, WM_SETFONT, font, TRUE);
    EXPECT_EQ(SendMessageW(button, WM_GETFONT, 0, 0), static_cast<LRESULT>(font));
    SendMessageW(button, BM_SETSTATE, TRUE, 0); // shown pressed, nothing told
    // The result holds other state bits besides BST_PUSHED, so it is masked instead of compared.
    EXPECT_TRUE(SendMessageW(button, BM_GETSTATE, 0, 0) & BST_PUSHED);
    EXPECT_TRUE(commandsTo(main).empty());
}

TEST_F(Controls, ClickingADisabledControlFailsTheScript) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND ok = child(main, L"button", L"OK", 0, 20);
    EnableWindow(ok, FALSE);
    script::click(L"OK");
    // click() merely queues the step, so the failure comes out of runLoop(). No quit is queued
    // here: a loop that ignored the disabled button must not look like a pass, and FAIL() catches
    // a return without an exception.
    try {
        runLoop();
        FAIL() << "the loop returned";
    } catch (const script::Stalled& stalled) {
        std::string message = stalled.what();
        EXPECT_NE(message.find("does not take input"), std::string::npos) << message;
        // The message has to identify the control by class, text, id and the reason it takes no
        // input, so that a stalled script can be understood from its text.
        EXPECT_NE(message.find("button \"OK\" id 20 (disabled)"), std::string::npos) << message;
    }
}

// The child spans 50 to 250 and 60 to 260 in its parent, so it is 200 by 200 and a click in its
// middle lies at (100, 100) in its own coordinates. The parent must be told (150, 160), its own
// client coordinates.
TEST_F(Controls, AChildPressTellsTheAncestorsWhereInTheirClientArea) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND draw = child(main, L"Recording", L"", 0, 25, {50, 60, 250, 260});
    script::clickId(25);
    quitWhenDone();
    runLoop();
    auto notes = messagesTo(main, {WM_PARENTNOTIFY});
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(LOWORD(notes[0].wParam), WM_LBUTTONDOWN);
    EXPECT_EQ(GET_X_LPARAM(notes[0].lParam), 150);
    EXPECT_EQ(GET_Y_LPARAM(notes[0].lParam), 160);
    POINT screen{GET_X_LPARAM(notes[0].lParam), GET_Y_LPARAM(notes[0].lParam)};
    // Turns the reported point into screen coordinates and looks up the window there, which proves
    // the numbers against the real layout.
    ClientToScreen(main, &screen);
    EXPECT_EQ(WindowFromPoint(screen), draw);
}
