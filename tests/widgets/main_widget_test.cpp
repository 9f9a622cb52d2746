// Main widgets, layout and the event loop in the headless platform.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "widgets/screen_metrics.h"

#include "kalvot.h"
#include "platform/window_internal.h"
#include "widgets/main_widget.h"

#include <array>

using namespace kalvot;
namespace script = win::script;

namespace {

using MainWidget = Toolkit;

TEST_F(MainWidget, VertLabelsStackAndTheWindowFitsThem) {
    int main = wgini("VERT");
    int labels[3];
    for (int& label : labels) label = wglab(main, "label");
    // reawgt brings the window to its final size and shows it without entering the event loop, so
    // the places can be read right after it.
    reawgt();
    const WidgetState* s = state();
    int ch = s->charHeight, vs = s->vSpacing, mx = s->innerMarginX, my = s->innerMarginY;
    int width = s->defaultWidth * s->charWidth;
    // With a character height of 0 the checks of the heights would prove little, so the test stops
    // here in that case.
    ASSERT_GT(ch, 0);
    for (int k = 0; k < 3; ++k) {
        win::RECT r = placeOf(window(labels[k]));
        EXPECT_EQ(r.left, mx);
        // Each label starts one line and one spacing below the one before. With margin 10, spacing
        // 5 and height 15 the tops are 10, 30 and 50.
        EXPECT_EQ(r.top, my + k * (vs + ch)) << k;
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.bottom - r.top, ch);
    }
    int frameX = readScreenMetrics().frameWidth;
    int frameY = readScreenMetrics().frameHeight;
    int caption = readScreenMetrics().captionHeight;
    win::RECT w = screenRectOf(window(main));
    EXPECT_EQ(w.left, 0);
    EXPECT_EQ(w.top, 0);
    EXPECT_EQ(w.right - w.left, mx + width + mx + 2 * frameX);
    // Three lines with two spacings between them and a margin above and below make up the
    // contents; the frame and the caption height are each added twice.
    EXPECT_EQ(w.bottom - w.top, my + 2 * (vs + ch) + ch + my + 2 * (frameY + caption));
    EXPECT_TRUE(win::IsWindowVisible(window(main)));
}

TEST_F(MainWidget, HoriLabelsSitSideBySide) {
    int main = wgini("HORI");
    int a = wglab(main, "a");
    int b = wglab(main, "b");
    const WidgetState* s = state();
    int width = s->defaultWidth * s->charWidth;
    // The distance between the left edges is a whole label and the horizontal spacing, while the
    // tops stay equal.
    EXPECT_EQ(placeOf(window(b)).left - placeOf(window(a)).left, width + s->hSpacing);
    EXPECT_EQ(placeOf(window(b)).top, placeOf(window(a)).top);
}

TEST_F(MainWidget, ContainersGroupTheirChildren) {
    int main = wgini("VERT");
    // The ID from wgbas serves as a parent for the two labels, whose row is laid out by the
    // container and not by the VERT main widget around it.
    int row = wgbas(main, "HORI");
    int a = wglab(row, "a");
    int b = wglab(row, "b");
    int below = wglab(main, "below");
    const WidgetState* s = state();
    EXPECT_EQ(placeOf(window(a)).top, placeOf(window(b)).top);
    EXPECT_GT(placeOf(window(b)).left, placeOf(window(a)).left);
    // The HORI row pushes its VERT parent's next row below itself.
    EXPECT_GE(placeOf(window(below)).top, placeOf(window(a)).bottom + s->vSpacing);
    // A label can't hold other widgets, so it is refused as a parent. The second call has a good
    // parent and fails on its layout word instead.
    expectBox(L"wgbas", L">>>> Not allowed parent ID!", [&] { EXPECT_EQ(wgbas(a, "VERT"), -1); });
    expectBox(L"wgbas", L">>>> Not allowed parameter DIAG!",
              [&] { EXPECT_EQ(wgbas(main, "DIAG"), -1); });
}

TEST_F(MainWidget, FormChildrenTakeTheGivenPlaceAndSize) {
    int main = wgini("FORM");
    // In a FORM the place and size set here go to the next widget as they are, in place of the
    // column or row layout.
    swgwin(10, 20, 100, 30);
    int label = wglab(main, "placed");
    win::RECT r = placeOf(window(label));
    EXPECT_EQ(r.left, 10);
    EXPECT_EQ(r.top, 20);
    EXPECT_EQ(r.right - r.left, 100);
    EXPECT_EQ(r.bottom - r.top, 30);
}

TEST_F(MainWidget, PositionAndSizeApplyToOneMainWidgetOnly) {
    // Both settings must come before wgini, which uses them for the main widget it makes.
    swgpos(100, 50);
    swgsiz(300, 200);
    int first = wgini("VERT");
    wglab(first, "a");
    win::RECT firstRect{};
    // The step is only queued here and runs inside the event loop of wgfin. The rectangle must be
    // read there, because the window is gone once wgfin returns.
    script::run([&] { firstRect = screenRectOf(window(first)); });
    // This queued menu choice ends the loop; it comes second so that the rectangle is read first.
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(firstRect.left, 100);
    EXPECT_EQ(firstRect.top, 50);
    EXPECT_EQ(firstRect.right - firstRect.left, 300);
    EXPECT_EQ(firstRect.bottom - firstRect.top, 200);

    // Nothing is set for the second main widget, so it must start at the corner of the screen
    // again with a size of its own.
    int second = wgini("VERT");
    wglab(second, "b");
    reawgt();
    win::RECT r = screenRectOf(window(second));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 0);
    EXPECT_EQ(record(second).alignmentOrFixed, 0);
    EXPECT_NE(r.right - r.left, 300);
}

TEST_F(MainWidget, MinusFiftyMakesHalfScreenWidgets) {
    win::setScreenSize(1280, 1024);
    // A negative width is a percentage of the screen's width: 50 percent of 1280 is 640. The
    // screen is therefore set first.
    swgwth(-50);
    int hori = wgini("HORI");
    int label = wglab(hori, "half");
    EXPECT_EQ(placeOf(window(label)).right - placeOf(window(label)).left, 640);
    // In the HORI widget the label itself is measured, here the width of the column that the VERT
    // widget keeps for its children.
    int vert = wgini("VERT");
    EXPECT_EQ(geometryOf(record(vert))->width, 640);
}

TEST_F(MainWidget, TheNinthNestedMainWidgetIsRefused) {
    int depth = 0;
    int ninth = 0;
    // Each call opens a main widget and queues the next call, which then runs inside that widget's
    // own event loop. That nests the loops for real, where a plain loop over wgini would not. A
    // std::function is needed so that the lambda can name itself.
    std::function<void()> open = [&] {
        int main = wgini("VERT");
        // The refused widget was never opened, so this call must return without a wgfin of its
        // own.
        if (main < 0) {
            ninth = main;
            return;
        }
        ++depth;
        wglab(main, "level");
        if (depth < maxNesting) {
            script::run(open);
        } else {
            script::run([&] {
                // The answer is queued before the attempt, since the message box would otherwise
                // have nothing to close it.
                script::answerMessageBox();
                open();
                // One sendok for each open level: every step runs in the innermost loop still
                // going, ends it, and leaves the next step to the loop around it.
                for (int k = 0; k < maxNesting; ++k) script::run([] { sendok(); });
            });
        }
        wgfin();
    };
    open();
    EXPECT_EQ(depth, maxNesting);
    EXPECT_EQ(ninth, -1);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0], std::make_pair(std::wstring(L"wgini"),
                                         std::wstring(L">>>> Too many nested widgets!")));
    // After all levels have closed, the counter must be back at its start; the refused widget must
    // not have been counted.
    EXPECT_EQ(state()->nestingDepth, 0);
    EXPECT_EQ(state()->toolkitState, ToolkitEnded);
}

TEST_F(MainWidget, AfterANestedOkTheOuterWidgetsWorkAndRecordsAreReused) {
    int outer = wgini("VERT");
    int label = wglab(outer, "outer");
    int button = checkBox(outer, L"open");
    onClick(button);
    std::vector<std::array<int, 3>> nested;
    // The handler runs once for each click on "open". After the first nested widget it queues a
    // second click, and after the second it queues a look at the outer label and the choice that
    // ends the outer widget. Without the size check it would click for ever.
    clickHandler = [&](int) {
        int main = wgini("VERT");
        nested.push_back({main, wglab(main, "one"), wglab(main, "two")});
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        if (nested.size() == 1) {
            script::click(L"open");
        } else {
            // This step runs in the outer widget's loop again, after the nested one is gone, and
            // shows that the outer label survived it.
            script::run([&] { EXPECT_TRUE(win::IsWindowVisible(window(label))); });
            script::chooseMenu({L"&Exit", L"&OK"});
        }
    };
    script::click(L"open");
    wgfin();
    ASSERT_EQ(nested.size(), 2u);
    // The main widget and both labels get the same IDs in both rounds, so the records of the first
    // were given back when it ended.
    EXPECT_EQ(nested[0], nested[1]);
    // The nested widget's ID directly follows the button's, the last one made in the outer widget.
    EXPECT_EQ(nested[0][0], button + 1);
    EXPECT_FALSE(win::IsWindow(window(outer)));
}

// When a nested main widget ends, the window it was opened from comes to the front with the
// keyboard back on its control, even when another window of the program was activated while
// the nested one was open (a click on it).
TEST_F(MainWidget, AfterANestedOkTheOuterWindowIsActiveAgain) {
    int outer = wgini("VERT");
    int button = checkBox(outer, L"open");
    onClick(button);
    win::HWND other =
        win::CreateWindowExW(0, L"static", L"other", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0, 50,
                             50, nullptr, nullptr, nullptr, nullptr);
    win::HWND active = nullptr, focus = nullptr;
    clickHandler = [&](int) {
        int main = wgini("VERT");
        const int ok = wgok(main);
        script::run([&] {
            // The nested window loses the activation to the other window first and is only then
            // ended by the Return key sent to its OK button.
            win::SetForegroundWindow(other);
            win::SendMessageW(window(ok), win::WM_KEYDOWN, win::VK_RETURN, 0);
        });
        wgfin();
        // Read inside the handler, as soon as the nested wgfin returns and while the outer widget
        // is still open. After the outer wgfin its window would no longer exist.
        active = win::GetActiveWindow();
        focus = win::GetFocus();
        script::chooseMenu({L"&Exit", L"&OK"});
    };
    script::click(L"open");
    wgfin();
    // Rules out that the next comparison passes with two null handles.
    EXPECT_NE(active, nullptr);
    EXPECT_EQ(active, window(outer));
    EXPECT_EQ(focus, window(button));
    // The toolkit didn't make this window, so no wgfin closes it and the test has to.
    win::DestroyWindow(other);
}

// A window the person minimized while a nested main widget was open stays minimized when the
// nested one ends, as on Windows: the activation stays with the window shown, and no key
// reaches the minimized window's controls.
TEST_F(MainWidget, AfterANestedOkAMinimizedOuterWindowStaysSo) {
    int outer = wgini("VERT");
    int button = checkBox(outer, L"open");
    onClick(button);
    win::HWND other =
        win::CreateWindowExW(0, L"static", L"other", win::WS_OVERLAPPED | win::WS_VISIBLE, 0, 0, 50,
                             50, nullptr, nullptr, nullptr, nullptr);
    win::HWND active = nullptr, focus = nullptr;
    bool iconic = false;
    clickHandler = [&](int) {
        int main = wgini("VERT");
        const int ok = wgok(main);
        script::run([&] {
            // The outer window is minimized from within the nested widget's loop, before the key
            // that ends that widget.
            win::detail::setMinimized(window(outer), true);
            win::SendMessageW(window(ok), win::WM_KEYDOWN, win::VK_RETURN, 0);
        });
        wgfin();
        active = win::GetActiveWindow();
        focus = win::GetFocus();
        // The state is noted before the window is restored below, which would otherwise hide the
        // result.
        iconic = win::IsIconic(window(outer)) != 0;
        // The outer window is restored and brought to the front before the queued menu choice is
        // to end it.
        win::detail::setMinimized(window(outer), false);
        win::SetForegroundWindow(window(outer));
        script::chooseMenu({L"&Exit", L"&OK"});
    };
    script::click(L"open");
    wgfin();
    EXPECT_TRUE(iconic);
    EXPECT_EQ(active, other);
    EXPECT_NE(focus, window(button));
    win::DestroyWindow(other);
}

TEST_F(MainWidget, DoevntReturnsAtOnceWithNothingQueued) {
    // A message sent to no window in particular. doevnt must leave it in the queue while nothing
    // is open, and PeekMessageW then finds it.
    win::PostMessageW(nullptr, win::WM_USER, 0, 0);
    doevnt(); // no main widget and no screen plot: nothing is taken
    win::MSG msg{};
    ASSERT_TRUE(win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE));
    EXPECT_EQ(msg.message, win::WM_USER);

    int main = wgini("VERT");
    wglab(main, "a");
    reawgt();
    doevnt(); // an empty queue and an empty script: returns without waiting
    EXPECT_FALSE(win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE));
}

TEST_F(MainWidget, SendokFromADropDownClosesAfterTheCallbackReturns) {
    int main = wgini("VERT");
    int list = dropDown(main, {L"one", L"two"});
    onClick(list);
    bool openDuringCallback = false;
    // sendok only asks for the end. The window must still exist when it returns, because the
    // drop-down is still in the middle of reporting the choice; it is destroyed once the loop has
    // ended.
    clickHandler = [&](int) {
        sendok();
        openDuringCallback = win::IsWindow(window(main)) != 0;
    };
    script::pick(L"two");
    wgfin();
    EXPECT_TRUE(openDuringCallback);
    EXPECT_FALSE(win::IsWindow(window(main)));
    // The second entry was picked, and the value counts from 1. It can still be read from the
    // record after the window is gone.
    EXPECT_EQ(record(list).value, 2);
    // A quit message left over would end the event loop of the next main widget at once.
    EXPECT_FALSE(quitPending());
    EXPECT_EQ(state()->destroyAfterLoop, 0);
}

TEST_F(MainWidget, ReawgtAndWgfinNeedAnOpenMainWidget) {
    expectBox(L"wgfin", L">>>> No call to wgini before!", [] { wgfin(); });
    expectBox(L"reawgt", L">>>> Routine must be used between wgini and wgfin!", [] { reawgt(); });
    expectBox(L"wglab", L">>>> No call to wgini before!", [] { EXPECT_EQ(wglab(1, "x"), -1); });
    expectBox(L"wgini", L">>>> Not allowed parameter GRID!", [] { EXPECT_EQ(wgini("GRID"), -1); });
    // None of the refused calls may have changed the toolkit's state, not even wgini, which fails
    // on its layout word.
    EXPECT_EQ(state()->nestingDepth, 0);
    EXPECT_EQ(state()->toolkitState, ToolkitIdle);
}

TEST_F(MainWidget, AScrolledMainWidgetMovesItsInnerWindow) {
    swgtyp("SCRO", "MAIN");
    int main = wgini("VERT");
    // Thirty lines are meant to make the contents higher than the frame's view, so that there is
    // something to scroll.
    for (int k = 0; k < 30; ++k) wglab(main, "line");
    reawgt();
    // A scrolled main widget has two windows: the frame, kept in the record's parent field, and
    // inside it the window that holds the widgets and is moved.
    win::HWND frame = reinterpret_cast<win::HWND>(record(main).parent);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(win::GetParent(window(main)), frame);
    win::SetScrollPos(frame, win::SB_VERT, 100, win::TRUE);
    scrollMainWidget(state(), main - 1);
    win::RECT inner = placeOf(window(main));
    win::RECT client{};
    win::GetClientRect(frame, &client);
    // At position 100 the contents are scrolled to their end: with contents of 800 and a view of
    // 600 the inner window starts at -200.
    EXPECT_EQ(inner.top, -((inner.bottom - inner.top) - client.bottom));
    EXPECT_EQ(inner.left, 0); // the horizontal bar is still at its start
}

// A scrolled main widget's frame has the size swgsiz gave, else its contents' size with its
// frame parts, within the screen; a scroll bar has a range where the contents are larger than
// the view, and the frame sized anew brings the bars and the contents' place along.
struct ScrolledLayout {
    const char* what;
    const char* layout;
    int width, height; // swgsiz before wgini, else 0
    int labels;        // in a VERT or HORI main widget; a FORM one gets one placed label
};

// The rows cover contents that fit, a size given by the caller, a FORM, and contents too large for
// the screen in each direction.
const ScrolledLayout scrolledLayouts[] = {
    {"alone", "VERT", 0, 0, 1},
    {"sized", "VERT", 600, 400, 1},
    {"form", "FORM", 0, 0, 0},
    {"taller than the screen", "VERT", 0, 0, 80},
    {"wider than the screen", "HORI", 0, 0, 20},
};

TEST_F(MainWidget, AScrolledMainWidgetsFrameFitsItsContentsWithinTheScreen) {
    const int screenWidth = win::GetSystemMetrics(win::SM_CXSCREEN);
    const int screenHeight = win::GetSystemMetrics(win::SM_CYSCREEN);
    for (const ScrolledLayout& c : scrolledLayouts) {
        SCOPED_TRACE(c.what);
        // The type is set again for each row, before the wgini that is to use it.
        swgtyp("SCROLL", "MAIN");
        if (c.width > 0) swgsiz(c.width, c.height);
        int main = wgini(c.layout);
        ASSERT_GT(main, 0);
        // After wgini the same two routines place the next widget, here the single label of the
        // FORM.
        if (c.labels == 0) {
            swgpos(10, 10);
            swgsiz(300, 30);
        }
        // The FORM row has 0 labels in the table but still needs its one placed label, hence at
        // least one turn.
        for (int k = 0; k < std::max(c.labels, 1); ++k) wglab(main, "a label");
        reawgt();
        auto frame = reinterpret_cast<win::HWND>(record(main).parent);
        const win::RECT outer = screenRectOf(frame), content = placeOf(window(main));
        win::RECT view{}, parts{0, 0, 0, 0};
        win::GetClientRect(frame, &view);
        // Started from an empty rectangle, this gives the thickness of the frame parts: left and
        // top become negative, so right - left is what they add to the width. The 1 says that the
        // frame has a menu.
        win::AdjustWindowRectEx(
            &parts, static_cast<win::DWORD>(win::GetWindowLongPtrW(frame, win::GWL_STYLE)), 1, 0);
        const int contentWidth = content.right - content.left;
        const int contentHeight = content.bottom - content.top;
        if (c.width > 0) {
            EXPECT_EQ(outer.right - outer.left, c.width);
            EXPECT_EQ(outer.bottom - outer.top, c.height);
            EXPECT_EQ(contentWidth, view.right); // no sideways scrolling
        } else {
            // The frame is as large as its contents and frame parts but never larger than the
            // screen: 1500 pixels needed on a screen of 1280 give 1280.
            EXPECT_EQ(outer.right - outer.left,
                      std::min<int>(contentWidth + parts.right - parts.left, screenWidth));
            EXPECT_EQ(outer.bottom - outer.top,
                      std::min<int>(contentHeight + parts.bottom - parts.top, screenHeight));
        }
        EXPECT_GE(outer.left, 0);
        EXPECT_GE(outer.top, 0);
        EXPECT_LE(outer.right, screenWidth);
        EXPECT_LE(outer.bottom, screenHeight);
        int low = 0, high = 0;
        win::GetScrollRange(frame, win::SB_HORZ, &low, &high);
        // Both sides are truth values: a bar has a range exactly when the contents are larger than
        // the view in its direction.
        EXPECT_EQ(high > low, contentWidth > view.right);
        win::GetScrollRange(frame, win::SB_VERT, &low, &high);
        EXPECT_EQ(high > low, contentHeight > view.bottom);
        // Made small, the frame scrolls its contents to their ends where they are larger.
        win::MoveWindow(frame, 0, 0, 150, 120, win::TRUE);
        win::SetScrollPos(frame, win::SB_HORZ, 100, win::TRUE);
        win::SetScrollPos(frame, win::SB_VERT, 100, win::TRUE);
        scrollMainWidget(state(), main - 1);
        win::GetClientRect(frame, &view);
        // Contents larger than the view end at its edge, smaller ones stay at the start: with a
        // view of 130, contents of 500 run from -370 to 130, while contents of 100 end at 100.
        EXPECT_EQ(placeOf(window(main)).right, std::min<int>(contentWidth, view.right));
        EXPECT_EQ(placeOf(window(main)).bottom, std::min<int>(contentHeight, view.bottom));
        // Made large again, it shows them from their start without a range to scroll.
        win::MoveWindow(frame, 0, 0, screenWidth, screenHeight, win::TRUE);
        win::GetClientRect(frame, &view);
        // The rows larger than the screen can't be shown whole even now, so the start and the
        // empty range are checked only where everything fits.
        if (contentWidth <= view.right && contentHeight <= view.bottom) {
            EXPECT_EQ(placeOf(window(main)).left, 0);
            EXPECT_EQ(placeOf(window(main)).top, 0);
            win::GetScrollRange(frame, win::SB_VERT, &low, &high);
            EXPECT_EQ(high, low);
        }
        // Each row closes its main widget, so that the next wgini doesn't open a nested one. The
        // frame must go together with the window inside it.
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        EXPECT_FALSE(win::IsWindow(frame));
    }
    EXPECT_TRUE(boxes().empty());
}

} // namespace
