/*
 * Checks the platform layer's window functions by what a caller can observe: return values,
 * handles, screen positions and the order of messages. Tests build windows with the fixture's
 * helpers, act on them through API calls, mouse input or scripted steps, and compare the message
 * log or the resulting state. A handler set by a test can answer, alter or throw from a message
 * inside the logging procedure, so the point at which the log is cleared and the handler set or
 * emptied decides what is counted. Some tests also read the layer's own window table to see what
 * is left behind.
 */
#include "platform/threads.h"
#include "platform/window_internal.h"
#include "test_window.h"

#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

using namespace win;

using Windows = PlatformTest;

// Class names compare without regard to case: SetUp has registered "Recording", so "RECORDING" is
// a duplicate and gets 0, while "recording" finds the class with its procedure.
TEST_F(Windows, ClassesAreFoundAgainByNameAndRefuseADuplicate) {
    WNDCLASSW again{};
    again.lpfnWndProc = recordingProc;
    again.lpszClassName = L"RECORDING";
    EXPECT_EQ(RegisterClassW(&again), 0);
    WNDCLASSW info{};
    ASSERT_TRUE(GetClassInfoW(nullptr, L"recording", &info));
    EXPECT_EQ(info.lpfnWndProc, &recordingProc);
    EXPECT_EQ(
        CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
}

TEST_F(Windows, CreationSendsNcCreateAndCreateAndKeepsTitleIdAndParent) {
    HWND main = topLevel(L"Title");
    HWND button = child(main, L"button", L"OK", 0, 42);
    ASSERT_NE(main, nullptr);
    EXPECT_LE(reinterpret_cast<uintptr_t>(main), 0x7FFFFFFFu); // fits a 32-bit integer
    auto creation = messagesTo(main, {WM_NCCREATE, WM_CREATE});
    ASSERT_EQ(creation.size(), 2u);
    EXPECT_EQ(creation[0].message, WM_NCCREATE);
    EXPECT_EQ(textOf(main), L"Title");
    EXPECT_EQ(GetDlgCtrlID(button), 42);
    EXPECT_EQ(GetParent(button), main);
    EXPECT_EQ(GetDlgItem(main, 42), button);
    // Both windows are reported in the order they were made, the main window at index 0 and the
    // button at index 1. The event's caption holds the class name and its text the window's text.
    auto created = script::events(script::EventKind::WindowCreated);
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[1].caption, L"button");
    EXPECT_EQ(created[1].text, L"OK");
}

// The caller gets a null handle, so the log is the only trace of the window; its last entry has to
// be WM_NCDESTROY.
TEST_F(Windows, ACreateAnswerOfMinusOneDestroysTheWindow) {
    handler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_CREATE) return -1;
        return std::nullopt;
    };
    EXPECT_EQ(topLevel(), nullptr);
    EXPECT_EQ(received().back().message, WM_NCDESTROY);
}

TEST_F(Windows, DestructionGoesToOwnedWindowsThenTheWindowThenItsChildren) {
    HWND main = topLevel();
    HWND panel = child(main, L"Recording", L"panel", 0, 1);
    HWND inner = child(panel, L"Recording", L"inner", 0, 2);
    HWND tip = topLevel(L"tip", WS_POPUP, inner); // owned through the control's top level
    // Drops the messages of the four creations, so the order below starts with the destruction.
    received().clear();
    EXPECT_TRUE(DestroyWindow(main));
    std::vector<std::pair<HWND, UINT>> order;
    for (const Received& r : received())
        if (r.message == WM_DESTROY || r.message == WM_NCDESTROY)
            order.push_back({r.hwnd, r.message});
    // WM_DESTROY travels from the parent down and WM_NCDESTROY from the innermost child up, so
    // main opens and closes the sequence for its tree. The tip, though created with inner as its
    // owner, belongs to main and is finished before main hears anything.
    std::vector<std::pair<HWND, UINT>> expected = {
        {tip, WM_DESTROY},   {tip, WM_NCDESTROY},   {main, WM_DESTROY},    {panel, WM_DESTROY},
        {inner, WM_DESTROY}, {inner, WM_NCDESTROY}, {panel, WM_NCDESTROY}, {main, WM_NCDESTROY}};
    EXPECT_EQ(order, expected);
    for (HWND h : {main, panel, inner, tip}) EXPECT_FALSE(IsWindow(h));
    EXPECT_FALSE(DestroyWindow(main));
}

// A procedure's exception ends the window's destruction all the same, and goes on to the
// caller after it: the window and its children are gone, each heard WM_DESTROY and
// WM_NCDESTROY.
TEST_F(Windows, AnExceptionOfAProcedureEndsTheDestructionAndGoesOn) {
    HWND main = topLevel();
    HWND panel = child(main, L"Recording", L"panel", 0, 1);
    HWND inner = child(panel, L"Recording", L"inner", 0, 2);
    // Counted with all three windows alive, so their removal must leave exactly three fewer.
    const size_t before = detail::allWindows().size();
    handler() = [panel](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The throw comes in the middle of the tree: main has had WM_DESTROY, inner has had
        // nothing yet. Inner's two messages therefore show that the destruction carried on after
        // the exception.
        if (hwnd == panel && message == WM_DESTROY) throw std::runtime_error("panel");
        return std::nullopt;
    };
    received().clear();
    EXPECT_THROW(DestroyWindow(main), std::runtime_error);
    handler() = nullptr;
    for (HWND h : {main, panel, inner}) {
        EXPECT_FALSE(IsWindow(h));
        // The panel's count includes the WM_DESTROY that threw, as a message is logged before the
        // handler sees it.
        EXPECT_EQ(messagesTo(h, {WM_DESTROY, WM_NCDESTROY}).size(), 2u);
    }
    EXPECT_EQ(detail::allWindows().size(), before - 3);
}

// An exception beneath a window's creation (here a procedure's, in the creation of a control
// inside it) takes the window and what was made inside it away unheard of: no WM_DESTROY, the
// parent holds no child of it, and the next creation goes through.
TEST_F(Windows, AnExceptionBeneathACreationLeavesNoWindowBehind) {
    HWND main = topLevel();
    const size_t before = detail::allWindows().size();
    handler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The id picks out the panel, and can already be read during WM_CREATE. The button is made
        // before the throw so that there is a finished child to take away as well.
        if (message == WM_CREATE && GetDlgCtrlID(hwnd) == 1) {
            child(hwnd, L"button", L"inside", 0, 3);
            throw std::runtime_error("create");
        }
        return std::nullopt;
    };
    received().clear();
    EXPECT_THROW(child(main, L"Recording", L"panel", 0, 1), std::runtime_error);
    handler() = nullptr;
    // The count is back to that of main's time alone, so both the panel and the button inside it
    // have left the table.
    EXPECT_EQ(detail::allWindows().size(), before);
    EXPECT_EQ(GetDlgItem(main, 1), nullptr);
    EXPECT_TRUE(detail::liveWindow(main)->children.empty());
    for (const Received& r : received())
        EXPECT_TRUE(r.message != WM_DESTROY && r.message != WM_NCDESTROY);
    // A window whose creation failed isn't reported to the script's event list either.
    for (const script::Event& e : script::events(script::EventKind::WindowCreated))
        EXPECT_NE(e.text, L"panel");
    // The same id and text are used again, now without a handler, to show that the failed attempt
    // blocks nothing.
    EXPECT_NE(child(main, L"Recording", L"panel", 0, 1), nullptr);
}

// Windows owned by a window lie above it, down a line of owners, however the owner comes in
// front of a window that covered them all: a click on a part of it left uncovered, its
// activation, a move to the top without activation, or its showing again. An owned window
// coming in front brings its owners along, right below it.
TEST_F(Windows, OwnedWindowsStayAboveTheirOwnerWhicheverWayItComesInFront) {
    // Each way gets the owner and the innermost owned window and leaves unnamed what it doesn't
    // use. The click needs neither: (30, 30) lies in the owner, which starts at 20, and outside
    // the other window, which starts at 50. The last way starts from the far end of the line,
    // where the owners have to follow.
    const struct {
        const char* way;
        std::function<void(HWND owner, HWND innermost)> raise;
    } ways[] = {{"a click",
                 [](HWND, HWND) {
                     mouseInput(WM_LBUTTONDOWN, {30, 30});
                     mouseInput(WM_LBUTTONUP, {30, 30});
                 }},
                {"activation", [](HWND owner, HWND) { SetForegroundWindow(owner); }},
                {"a move to the top",
                 [](HWND owner, HWND) {
                     SetWindowPos(owner, HWND_TOP, 0, 0, 0, 0,
                                  SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                 }},
                {"showing it again",
                 [](HWND owner, HWND) {
                     ShowWindow(owner, SW_HIDE);
                     ShowWindow(owner, SW_SHOWNA);
                 }},
                {"the innermost owned window's activation",
                 [](HWND, HWND innermost) { SetForegroundWindow(innermost); }}};
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        // Placing leaves order and activation alone; it is the showing, in the order of these
        // calls, that stacks the windows.
        auto place = [](HWND hwnd, RECT r) {
            SetWindowPos(hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                         SWP_NOZORDER | SWP_NOACTIVATE);
            ShowWindow(hwnd, SW_SHOW);
        };
        HWND owner = topLevel(L"owner", WS_POPUP | WS_BORDER);
        place(owner, {20, 20, 420, 320});
        HWND box = topLevel(L"box", WS_POPUP | WS_BORDER, owner);
        place(box, {100, 100, 300, 300});
        HWND inner = topLevel(L"inner", WS_POPUP | WS_BORDER, box);
        place(inner, {150, 150, 250, 250});
        // Another window covers all three but the owner's corner.
        HWND other = topLevel(L"other", WS_POPUP | WS_BORDER);
        place(other, {50, 50, 450, 350});
        // The point lies in all four windows, so this makes sure that the other window really
        // covers the rest before the raise.
        ASSERT_EQ(WindowFromPoint({200, 200}), other);
        w.raise(owner, inner);
        drain();
        // Each point singles out one layer. (200, 200) is in all four, so the innermost must win;
        // (120, 120) is in the box but before the inner window's edge at 150; (400, 200) is past
        // the box's edge at 300 but inside the owner, which must beat the other window there;
        // (440, 200) is past the owner's edge at 420, where only the other window lies.
        EXPECT_EQ(WindowFromPoint({200, 200}), inner);
        EXPECT_EQ(WindowFromPoint({120, 120}), box);
        EXPECT_EQ(WindowFromPoint({400, 200}), owner);
        EXPECT_EQ(WindowFromPoint({440, 200}), other);
        // The box and the inner window are owned down the line from the owner and go with it, so
        // the next way starts with none of these windows.
        for (HWND h : {other, owner}) DestroyWindow(h);
    }
}

// A window below another is asked before it comes in front (WM_WINDOWPOSCHANGING): one that
// adds SWP_NOZORDER stays below however it is brought forward, and still takes the activation
// of a click; one that lets it comes in front. A window on top is not asked.
TEST_F(Windows, AWindowThatRefusesToComeInFrontStaysBelow) {
    for (const bool refuses : {true, false}) {
        SCOPED_TRACE(refuses ? "refusing" : "letting it");
        HWND below = topLevel(L"below", WS_POPUP | WS_BORDER);
        // The lower window spans (20, 20) to (420, 320) and the upper one (100, 100) to (200,
        // 200). A click at (30, 30) hits only the lower one, while (150, 150) is in both and tells
        // which is in front.
        SetWindowPos(below, nullptr, 20, 20, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(below, SW_SHOW);
        HWND above = topLevel(L"above", WS_POPUP | WS_BORDER);
        SetWindowPos(above, nullptr, 100, 100, 100, 100, SWP_NOZORDER | SWP_NOACTIVATE);
        ShowWindow(above, SW_SHOW);
        // Showing the windows may have sent WM_WINDOWPOSCHANGING already; only the questions asked
        // from here on count.
        received().clear();
        handler() = [below, refuses](HWND hwnd, UINT message, WPARAM,
                                     LPARAM lParam) -> std::optional<LRESULT> {
            if (hwnd != below || message != WM_WINDOWPOSCHANGING || !refuses) return std::nullopt;
            // lParam points at the position the caller is about to apply, so a flag added here
            // changes the outcome. Returning 0 ends the message without DefWindowProcW.
            reinterpret_cast<WINDOWPOS*>(lParam)->flags |= SWP_NOZORDER;
            return 0;
        };
        mouseInput(WM_LBUTTONDOWN, {30, 30});
        mouseInput(WM_LBUTTONUP, {30, 30});
        drain();
        // Activation is checked before the two calls below, so it can only come from the click; it
        // holds in both rounds, refused or not.
        EXPECT_EQ(GetActiveWindow(), below);
        SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        SetForegroundWindow(below);
        EXPECT_EQ(WindowFromPoint({150, 150}), refuses ? above : below);
        EXPECT_FALSE(messagesTo(below, {WM_WINDOWPOSCHANGING}).empty());
        EXPECT_TRUE(messagesTo(above, {WM_WINDOWPOSCHANGING}).empty());
        // Emptied before the windows go, so the handler takes no part in their destruction or in
        // the next round's creations.
        handler() = nullptr;
        for (HWND h : {above, below}) DestroyWindow(h);
    }
}

TEST_F(Windows, AWindowDestroyedInItsOwnProcedureStaysReadableUntilItReturns) {
    HWND main = topLevel(L"Closing");
    HWND button = child(main, L"Recording", L"OK", 0, 20);
    std::wstring textAfter;
    int idAfter = 0;
    bool validAfter = true;
    // The locals are captured by reference so that what is seen inside the procedure can be
    // checked after it has returned.
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (hwnd != button || message != WM_USER) return std::nullopt;
        // This destroys the button too, as main's child, while the button's own procedure is still
        // running. From here IsWindow denies the handle, yet its id must still read 20.
        DestroyWindow(main); // an OK button closing its own window
        validAfter = IsWindow(button);
        textAfter = textOf(button);
        idAfter = GetDlgCtrlID(button);
        SendMessageW(button, WM_USER + 1, 0, 0); // ignored: the window is gone
        return 0;
    };
    SendMessageW(button, WM_USER, 0, 0);
    EXPECT_FALSE(validAfter);
    EXPECT_EQ(idAfter, 20);
    EXPECT_TRUE(messagesTo(button, {WM_USER + 1}).empty());
    EXPECT_FALSE(IsWindow(button));
    EXPECT_EQ(GetDlgCtrlID(button), 0); // released once the procedure returned
}

// A window procedure is a plain function and can't capture anything, so the procedure to pass on
// to and the list of messages seen are kept outside the test.
WNDPROC previousProc = nullptr;
std::vector<UINT> subclassSaw;

LRESULT subclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    subclassSaw.push_back(message);
    // Answered here without being passed on, so the procedure beneath doesn't hear of WM_USER.
    if (message == WM_USER) return 99;
    return CallWindowProcW(previousProc, hwnd, message, wParam, lParam);
}

TEST_F(Windows, ASubclassProcedureSeesMessagesFirstAndPassesTheRestOn) {
    HWND main = topLevel();
    HWND control = child(main, L"Recording", L"", 0, 3);
    subclassSaw.clear();
    // SetWindowLongPtrW returns the procedure it replaces. It has to be kept, as subclassProc
    // hands on to it whatever it doesn't answer itself.
    previousProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(control, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&subclassProc)));
    EXPECT_EQ(previousProc, &recordingProc);
    received().clear();
    EXPECT_EQ(SendMessageW(control, WM_USER, 0, 0), 99);
    SetWindowTextW(control, L"passed on");
    // The subclass saw both messages, the recording procedure beneath only WM_SETTEXT. That the
    // text did change shows that the message went all the way to the default handling.
    EXPECT_EQ(subclassSaw, (std::vector<UINT>{WM_USER, WM_SETTEXT}));
    EXPECT_EQ(textOf(control), L"passed on");
    EXPECT_EQ(messagesTo(control, {WM_USER}).size(), 0u);
    EXPECT_EQ(messagesTo(control, {WM_SETTEXT}).size(), 1u);
}

// Room for 4 holds three characters and the terminator, and the return value counts only the
// three. GetWindowTextLengthW gives the full length, also without the terminator.
TEST_F(Windows, GetWindowTextCountsTheTerminator) {
    HWND main = topLevel(L"abcdef");
    wchar_t buffer[4];
    EXPECT_EQ(GetWindowTextW(main, buffer, 4), 3);
    EXPECT_STREQ(buffer, L"abc");
    EXPECT_EQ(GetWindowTextLengthW(main), 6);
}

TEST_F(Windows, EveryTextQueryCutsItsTextToTheCallersBuffer) {
    HWND main = topLevel(L"abcdef");
    HMENU menu = CreatePopupMenu();
    AppendMenuW(menu, MF_STRING, 1, L"&Open");
    HWND combo = child(main, L"combobox", L"", CBS_DROPDOWNLIST, 8, {0, 0, 120, 200});
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Female"));
    // The combo box case reads the text of the selected entry, so an entry has to be selected
    // first.
    SendMessageW(combo, CB_SETCURSEL, 0, 0);
    struct Case {
        const wchar_t* what;
        std::function<int(wchar_t*, int)> query;
        std::wstring whole;
    };
    const Case cases[] = {
        {L"window text", [&](wchar_t* b, int n) { return GetWindowTextW(main, b, n); }, L"abcdef"},
        {L"class name", [&](wchar_t* b, int n) { return GetClassNameW(main, b, n); }, L"Recording"},
        {L"menu entry",
         [&](wchar_t* b, int n) { return GetMenuStringW(menu, 0, b, n, MF_BYPOSITION); }, L"&Open"},
        {L"combo box", [&](wchar_t* b, int n) { return GetWindowTextW(combo, b, n); }, L"Female"},
    };
    for (const Case& c : cases)
        for (int room : {1, 4, 64}) {
            wchar_t buffer[64];
            // The filling makes sure that a terminator found below was written by the query and
            // wasn't there by chance.
            std::fill(std::begin(buffer), std::end(buffer), L'#');
            const std::wstring kept = c.whole.substr(0, static_cast<size_t>(room - 1));
            EXPECT_EQ(c.query(buffer, room), static_cast<int>(kept.size())) << c.what << room;
            EXPECT_EQ(std::wstring(buffer), kept) << c.what << room;
        }
    DestroyMenu(menu);
}

// What is taken off is two sizing frames of 4 (8), a caption of 22, a menu bar of another 22, and
// 17 for each scroll bar. A captioned window that can't be sized loses 6 for its frames, and a
// plain border 2. With menu and both scroll bars, 400 by 300 leaves 375 by 231.
TEST_F(Windows, ClientAreasFollowTheStyleAndTheMetrics) {
    struct Case {
        DWORD style;
        bool menu;
        LONG width, height; // of a 400 x 300 window
    } cases[] = {
        {WS_OVERLAPPEDWINDOW, false, 400 - 8, 300 - 8 - 22},
        {WS_OVERLAPPEDWINDOW, true, 400 - 8, 300 - 8 - 44}, // the menu bar is a caption high
        {WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL, true, 400 - 8 - 17, 300 - 8 - 44 - 17},
        {WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU, false, 400 - 6, 300 - 6 - 22},
        {WS_POPUP, false, 400, 300},
        {WS_POPUP | WS_BORDER, false, 398, 298},
    };
    for (const Case& c : cases) {
        // The menu has no entries; a bar takes up its height even so.
        HWND w = topLevel(L"", c.style, nullptr, c.menu ? CreateMenu() : nullptr);
        RECT client;
        GetClientRect(w, &client);
        EXPECT_EQ(client.right, c.width) << std::hex << c.style;
        EXPECT_EQ(client.bottom, c.height) << std::hex << c.style;
    }
    // The realised size of a main widget: contents + 2 frames by contents + 2 (frame + caption).
    int frame = GetSystemMetrics(SM_CXFRAME), caption = GetSystemMetrics(SM_CYCAPTION);
    HWND sized = topLevel(L"", WS_OVERLAPPEDWINDOW, nullptr, CreateMenu());
    // With a frame of 4 and a caption of 22 this asks for 308 by 252. Taking off 8 across, and 8 +
    // 44 down for frames, caption and menu bar, gives back 300 by 200.
    MoveWindow(sized, 0, 0, 300 + 2 * frame, 200 + 2 * (frame + caption), TRUE);
    RECT client;
    GetClientRect(sized, &client);
    EXPECT_EQ(client.right, 300);
    EXPECT_EQ(client.bottom, 200);
}

TEST_F(Windows, ChildCoordinatesTurnIntoScreenCoordinatesAndBack) {
    HWND main = topLevel(L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE); // at (10, 20)
    HWND button = child(main, L"button", L"OK", WS_BORDER, 1, {30, 40, 130, 70});
    RECT r;
    GetWindowRect(button, &r);
    // Main's corner, its frame and the child's own offset add up to 44; downwards the caption
    // comes in as well, giving 86.
    EXPECT_EQ(r.left, 10 + 4 + 30);
    EXPECT_EQ(r.top, 20 + 4 + 22 + 40);
    POINT p{0, 0};
    ClientToScreen(button, &p);
    // The button's client area starts one pixel inside its border, at 45 on the screen. Main's
    // client area starts at 14, so the way back gives 31, not the 30 the button was placed at.
    EXPECT_EQ(p.x, r.left + 1); // inside the border
    ScreenToClient(main, &p);
    EXPECT_EQ(p.x, 31);
    EXPECT_EQ(WindowFromPoint({r.left + 5, r.top + 5}), button);
    // Just past the button's right edge the point falls through to main; far outside every window
    // the answer is null.
    EXPECT_EQ(WindowFromPoint({r.right + 5, r.top + 5}), main);
    EXPECT_EQ(WindowFromPoint({5000, 5000}), nullptr);
}

// The window under a point, as every child is looked at, topmost first.
HWND everyChildAt(HWND hwnd, POINT point) {
    const std::vector<HWND>& children = detail::liveWindow(hwnd)->children;
    // The last child in the list is the topmost, so the walk goes backwards and the first match
    // wins. Hidden children are passed over, disabled ones are not. The caller must have made sure
    // that the point is inside hwnd, since hwnd itself is the answer when no child holds it.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const detail::Window* c = detail::liveWindow(*it);
        RECT r{};
        if (c != nullptr && (c->style & WS_VISIBLE) && GetWindowRect(*it, &r) &&
            detail::inside(r, point))
            return everyChildAt(*it, point);
    }
    return hwnd;
}

// A window of many children finds the one under a point through an index of where they lie:
// the same window as when every child is looked at, after each change to the children, looking
// at a few of them only. The children: a grid of cells overlapping their neighbours, some above
// the client area as in a scrolled table, a panel made among them that covers many, a child
// without area and a grandchild.
TEST_F(Windows, AHitTestAmongManyChildrenFindsTheTopmostThatHoldsThePoint) {
    HWND main = topLevel(L"", WS_POPUP | WS_VISIBLE);
    std::vector<HWND> cells;
    HWND panel = nullptr;
    for (int row = 0; row < 10; ++row)
        for (int column = 0; column < 8; ++column) {
            // Cells are 52 by 32 at a pitch of 48 by 30, so neighbours share 4 pixels across and 2
            // down. The first row spans -40 to -8, wholly above the client area, and the second
            // starts at -10.
            const int left = column * 48 - 3, top = row * 30 - 40;
            cells.push_back(child(main, L"Recording", L"", 0, 0, {left, top, left + 52, top + 32}));
            // Made after the first 30 cells, so it lies above those and below the 50 that follow.
            if (cells.size() == 30)
                panel = child(main, L"Recording", L"", 0, 0, {50, 60, 250, 200});
        }
    // Left and right are both 100, so no point can lie in it, though it is a child like the rest.
    child(main, L"Recording", L"", 0, 0, {100, 100, 100, 140});
    child(cells[20], L"Recording", L"", 0, 0, {2, 2, 20, 12});
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // The changes add up: each is made on what the former ones left, so their order matters. The
    // panel shown again, for example, is the one hidden at the second step.
    const Change changes[] = {
        {"as made", [] {}},
        {"the panel hidden", [&] { ShowWindow(panel, SW_HIDE); }},
        {"a cell hidden", [&] { ShowWindow(cells[40], SW_HIDE); }},
        {"a cell disabled", [&] { EnableWindow(cells[41], FALSE); }},
        {"a cell moved onto others", [&] { MoveWindow(cells[5], 100, 90, 80, 50, TRUE); }},
        {"a cell sized over them all", [&] { MoveWindow(cells[6], -10, -10, 500, 400, TRUE); }},
        {"the panel shown again", [&] { ShowWindow(panel, SW_SHOW); }},
        {"the panel brought to the top",
         [&] { SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE); }},
        {"the topmost cell destroyed", [&] { DestroyWindow(cells.back()); }},
        {"a cell destroyed among them", [&] { DestroyWindow(cells[50]); }},
        {"a cell made on top",
         [&] {
             child(main, L"Recording", L"", 0, 0, {60, 80, 160, 120});
         }},
        {"every cell moved up",
         [&] {
             // The list still holds the handles of the two cells destroyed above, so this step and
             // the next also make calls on windows that are gone.
             for (HWND cell : cells) {
                 RECT r{};
                 GetWindowRect(cell, &r);
                 POINT p{r.left, r.top};
                 // GetWindowRect answers in screen coordinates and MoveWindow wants the parent's
                 // client coordinates, so the corner is converted before 15 is taken off.
                 ScreenToClient(main, &p);
                 MoveWindow(cell, p.x, p.y - 15, r.right - r.left, r.bottom - r.top, TRUE);
             }
         }},
        {"all but a few destroyed",
         [&] {
             // Leaves the first eight cells, which is the top row of the grid.
             for (size_t k = 8; k < cells.size(); ++k) DestroyWindow(cells[k]);
         }},
    };
    RECT whole{};
    GetWindowRect(main, &whole);
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        change.make();
        // Points across the window, and at the corners of each child and just outside them.
        std::vector<POINT> points;
        // Starts and ends 3 outside the window so that misses are covered too. At a step of 7 the
        // 400 by 300 window gets 58 by 44 points.
        for (LONG y = whole.top - 3; y < whole.bottom + 3; y += 7)
            for (LONG x = whole.left - 3; x < whole.right + 3; x += 7) points.push_back({x, y});
        for (HWND c : detail::liveWindow(main)->children) {
            RECT r{};
            GetWindowRect(c, &r);
            // A rectangle's right and bottom edges don't belong to it: right - 1 and bottom - 1
            // are the last points inside, right and bottom the first outside.
            for (POINT p :
                 {POINT{r.left, r.top}, POINT{r.right - 1, r.bottom - 1}, POINT{r.right, r.top},
                  POINT{r.left, r.bottom}, POINT{r.left - 1, r.top}, POINT{r.left, r.top - 1}})
                points.push_back(p);
        }
        // Read after the change and the collecting of points, so that their work isn't counted as
        // hit testing.
        const long long before = detail::windowsHitTested();
        for (POINT p : points) {
            // The slow search takes for granted that the point is in main, so points outside it
            // are sorted out first; null is expected there, with no other window in the place.
            const HWND expected = detail::inside(whole, p) ? everyChildAt(main, p) : nullptr;
            ASSERT_EQ(WindowFromPoint(p), expected) << p.x << ", " << p.y;
        }
        // A point looks at a few children, not at each of the eighty.
        EXPECT_LT(detail::windowsHitTested() - before, static_cast<long long>(points.size()) * 12);
    }
    DestroyWindow(main);
}

TEST_F(Windows, SystemMetricsAreFixedWithoutADisplay) {
    struct Case {
        int index, value;
    } cases[] = {{SM_CXSCREEN, 1280}, {SM_CYSCREEN, 1024}, {SM_CYCAPTION, 22}, {SM_CXFRAME, 4},
                 {SM_CYFRAME, 4},     {SM_CXVSCROLL, 17},  {SM_CYMENU, 22},    {9999, 0}};
    // An index that isn't known, here 9999, gives 0.
    for (const Case& c : cases) EXPECT_EQ(GetSystemMetrics(c.index), c.value) << c.index;
    // The screen metrics follow a size set later; the earlier 1280 by 1024 is only the starting
    // value.
    setScreenSize(800, 600);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), 0xC0C0C0u);
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), 0u);
}

// A captioned top-level window comes on the screen whole when it is shown; windows without a
// caption (menus, dropped lists) are placed by their own rules and left where they are.
TEST_F(Windows, ACaptionedWindowIsShownWhollyOnTheScreen) {
    struct Case {
        const char* name;
        DWORD style;
        RECT given, shown;
    } cases[] = {
        {"AlreadyOnIt", WS_OVERLAPPEDWINDOW, {10, 20, 410, 320}, {10, 20, 410, 320}},
        {"TallerThanTheScreenAndAbove",
         WS_OVERLAPPEDWINDOW,
         {-50, -78, 950, 1125},
         {0, 0, 1000, 768}},
        {"PastTheBottomRightCorner",
         WS_POPUP | WS_CAPTION,
         {900, 700, 1200, 900},
         {724, 568, 1024, 768}},
        {"WiderThanTheScreen", WS_OVERLAPPEDWINDOW, {20, 5, 1440, 715}, {0, 5, 1024, 715}},
        {"NoCaption", WS_POPUP, {-50, -78, 950, 1125}, {-50, -78, 950, 1125}},
    };
    setScreenSize(1024, 768);
    for (const Case& c : cases) {
        const RECT& g = c.given;
        HWND hwnd = CreateWindowExW(0, L"Recording", L"", c.style, g.left, g.top, g.right - g.left,
                                    g.bottom - g.top, nullptr, nullptr, nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        RECT r{};
        GetWindowRect(hwnd, &r);
        // Turns the four edges into an array, so that one comparison covers them all.
        auto corners = [](const RECT& q) { return std::array{q.left, q.top, q.right, q.bottom}; };
        EXPECT_EQ(corners(r), corners(c.shown)) << c.name;
        DestroyWindow(hwnd);
    }
}

TEST_F(Windows, FocusMovesWithKillFocusThenSetFocus) {
    HWND main = topLevel(L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND first = child(main, L"Recording", L"", 0, 1);
    HWND second = child(main, L"Recording", L"", 0, 2);
    SetFocus(first);
    // Giving the first child the focus has sent messages of its own; exactly two may follow from
    // here.
    received().clear();
    EXPECT_EQ(SetFocus(second), first);
    ASSERT_EQ(received().size(), 2u);
    EXPECT_EQ(received()[0].hwnd, first);
    EXPECT_EQ(received()[0].message, WM_KILLFOCUS);
    EXPECT_EQ(received()[1].hwnd, second);
    EXPECT_EQ(received()[1].message, WM_SETFOCUS);
    EXPECT_EQ(GetFocus(), second);
    // The focus goes to no window at all, not back to the first child.
    EnableWindow(second, FALSE); // a disabled window loses the focus
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, ClosingANestedWindowActivatesThePreviousOneWithItsFocus) {
    HWND outer = topLevel(L"outer", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND button = child(outer, L"button", L"Settings", 0, 1);
    SetFocus(button);
    // Made without an owner and hidden, so the return to outer at the end rests on which window
    // was active before, not on ownership.
    HWND nested = topLevel(L"nested", WS_OVERLAPPEDWINDOW);
    HWND field = child(nested, L"edit", L"", 0, 1);
    SetFocus(field); // the first control takes the focus before the window shows
    ShowWindow(nested, SW_SHOWNORMAL);
    EXPECT_EQ(GetActiveWindow(), nested);
    EXPECT_EQ(GetFocus(), field);
    // Posted, so nothing happens until drain dispatches it; the default handling then turns
    // SC_CLOSE into WM_CLOSE and that into destruction.
    PostMessageW(nested, WM_SYSCOMMAND, SC_CLOSE, 0); // the close box
    drain();
    EXPECT_FALSE(IsWindow(nested));
    EXPECT_EQ(GetActiveWindow(), outer);
    // Outer gets back the control that had the focus when it was left, not just the activation.
    EXPECT_EQ(GetFocus(), button);
}

TEST_F(Windows, TheCloseBoxSendsCloseWhichDestroysUnlessTheEntryIsGreyed) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // MF_BYCOMMAND looks the entry up by its id, SC_CLOSE. While it is greyed, the command must
    // stop before WM_CLOSE is sent.
    EnableMenuItem(GetSystemMenu(main, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    SendMessageW(main, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(messagesTo(main, {WM_CLOSE}).empty());
    EnableMenuItem(GetSystemMenu(main, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
    script::closeWindow(L"Main");
    // The scripted steps take effect while runLoop is running; this last one posts the WM_QUIT
    // that ends it.
    script::run([] { PostQuitMessage(0); });
    runLoop();
    // The single WM_CLOSE is the scripted one, so the greyed attempt has left none behind.
    EXPECT_EQ(messagesTo(main, {WM_CLOSE}).size(), 1u);
    EXPECT_FALSE(IsWindow(main));
}

TEST_F(Windows, TheWheelGoesFromTheFocusedChildToItsParent) {
    HWND main = topLevel(L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = child(main, L"edit", L"", 0, 7);
    SetFocus(field);
    // Turns the wheel one notch down over the control with id 7. The edit field has no use for it,
    // so the message shows up in its parent's log.
    script::wheel(7, -1);
    script::run([] { PostQuitMessage(0); });
    runLoop();
    auto wheels = messagesTo(main, {WM_MOUSEWHEEL});
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -WHEEL_DELTA);
    RECT r;
    GetWindowRect(field, &r);
    // The position is the middle of the field in screen coordinates: it spans 24 to 124, so 74.
    EXPECT_EQ(GET_X_LPARAM(wheels[0].lParam), (r.left + r.right) / 2);
}

TEST_F(Windows, AMoveSendsMoveWithTheClientOriginAndASizeChangeSendsSize) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND field = child(main, L"edit", L"", WS_BORDER, 7);
    // Leaves out the moves and sizes sent while the windows were made.
    received().clear();
    // SWP_NOSIZE makes the two zeros count for nothing here, as SWP_NOMOVE does for the position
    // in the third call. Each call on main thus changes one thing, and moving the field must add
    // no message to main's.
    SetWindowPos(main, nullptr, 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    MoveWindow(field, 30, 40, 100, 30, TRUE);
    SetWindowPos(main, nullptr, 0, 0, 300, 200, SWP_NOMOVE | SWP_NOZORDER);
    const auto moves = messagesTo(main, {WM_MOVE});
    ASSERT_EQ(moves.size(), 1u);
    // WM_MOVE reports the client area's corner, not the window's: (54, 86) for a window at (50,
    // 60). The later change of size leaves that corner in place, so it can still be read here.
    POINT origin{0, 0};
    ClientToScreen(main, &origin);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), origin.x);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), origin.y);
    EXPECT_EQ(messagesTo(main, {WM_SIZE}).size(), 1u);
}

TEST_F(Windows, ForegroundCursorAndLastError) {
    HWND first = topLevel(L"First", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND second = topLevel(L"Second", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    HWND button = child(first, L"button", L"OK", 0, 1);
    // Both were shown as they were made, so the later one is active.
    EXPECT_EQ(GetActiveWindow(), second);
    EXPECT_TRUE(SetForegroundWindow(button)); // its top-level window comes to the front
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_FALSE(SetForegroundWindow(nullptr));

    EXPECT_TRUE(SetCursorPos(30, 40));
    POINT at{};
    GetCursorPos(&at);
    EXPECT_EQ(at.x, 30);
    EXPECT_EQ(at.y, 40);
    HCURSOR cross = LoadCursorW(nullptr, IDC_CROSS);
    HCURSOR before = SetCursor(cross);
    // SetCursor returns the cursor it replaces, so putting the former one back gives the cross.
    EXPECT_EQ(SetCursor(before), cross);

    EXPECT_EQ(
        CreateWindowExW(0, L"NoSuchClass", L"", 0, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr),
        nullptr);
    // Read straight after the failed creation, before another call can set a different error.
    EXPECT_EQ(GetLastError(), ERROR_CANNOT_FIND_WND_CLASS);
    SetLastError(0);
    EXPECT_EQ(GetLastError(), 0u);
}
