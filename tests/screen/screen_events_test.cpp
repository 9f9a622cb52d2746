// The waits and the input of graphics windows, answered by scripted input: the end of a page in
// each end mode, its titles and keys, the six cursor-input modes, scroll bars and repainting.
#include "platform/caller_exception.h"
#include "screen/screen_fixture.h"
#include "screen/screen_input.h"
#include "screen/screen_primitives.h"
#include "script/image_compare.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace kalvot;
namespace script = win::script;

namespace {

class ScreenEvents : public ScreenFixture {
protected:
    // The title the window has while the page waits, taken by a scripted step before the input
    // that ends the wait.
    void noteTitle() {
        script::run([this] { waitingTitle = titleOf(window()); }, L"note the title");
    }
    // A wait for which nothing is scripted fails: the message names what it waited for.
    std::string stalledWait(void (*wait)()) {
        try {
            wait();
        } catch (const script::Stalled& stalled) {
            return stalled.what();
        }
        return "no wait";
    }

    std::wstring waitingTitle;
};

const win::POINT inside{40, 30};

} // namespace

TEST_F(ScreenEvents, TheRightButtonEndsThePageAndClosesTheWindows) {
    ASSERT_TRUE(openScreen("XWIN", 0));
    const win::HWND plot = window();
    noteTitle();
    script::rightClickAt(inside);
    kalfin();
    EXPECT_EQ(waitingTitle, L"KALVOT 1 / Click MB2 to continue ...");
    EXPECT_FALSE(win::IsWindow(plot));
    EXPECT_FALSE(script::pending());
    EXPECT_EQ(windows()->endMode, 10);
    EXPECT_EQ(windows()->waiting, 0);
}

TEST_F(ScreenEvents, AWaitWithNothingScriptedFailsNamingThePage) {
    ASSERT_TRUE(openScreen("XWIN", 0));
    const std::string message = stalledWait([] { kalfin(); });
    EXPECT_NE(message.find("the end of the page of the window \"KALVOT 1 / Click MB2 to continue "
                           "...\""),
              std::string::npos)
        << message;
}

// The keys that end a wait by the wait-key parameter, and the titles that ask for them.
TEST_F(ScreenEvents, TheWaitKeysEndThePage) {
    struct Case {
        int parameter;
        int key;
        bool ends;
        const wchar_t* title;
    };
    const Case cases[] = {
        {1, win::VK_RETURN, true, L"KALVOT 1 / Click MB2 or RETURN to continue ..."},
        {1, win::VK_ESCAPE, false, L"KALVOT 1 / Click MB2 or RETURN to continue ..."},
        {2, win::VK_ESCAPE, true, L"KALVOT 1 / Click MB2 or ESC to continue ..."},
        {2, win::VK_RETURN, false, L"KALVOT 1 / Click MB2 or ESC to continue ..."},
        {3, 'A', true, L"KALVOT 1 / Click MB2 to continue ..."},
        {0, win::VK_RETURN, false, L"KALVOT 1 / Click MB2 to continue ..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.parameter);
        SCOPED_TRACE(c.key);
        ASSERT_TRUE(openScreen("XWIN", 0));
        ctx->session.screenEndParameter = static_cast<uint8_t>(c.parameter);
        const win::HWND plot = window();
        noteTitle();
        script::pressKey(c.key);
        if (!c.ends) script::rightClickAt(inside); // the key did not end it: the button does
        kalfin();
        EXPECT_EQ(waitingTitle, c.title);
        EXPECT_FALSE(win::IsWindow(plot));
        EXPECT_FALSE(script::pending());
    }
}

// End mode 5 titles its wait by the key alone and ends it as mode 0 does.
TEST_F(ScreenEvents, EndModeFiveNamesOnlyTheKeyAndEndsAsModeZero) {
    const std::pair<int, const wchar_t*> cases[] = {{0, L"KALVOT 1"},
                                                    {1, L"KALVOT 1 / Press RETURN to continue ..."},
                                                    {2, L"KALVOT 1 / Press ESC to continue ..."}};
    for (const auto& [parameter, title] : cases) {
        ASSERT_TRUE(openScreen("XWIN", 5));
        ctx->session.screenEndParameter = static_cast<uint8_t>(parameter);
        const win::HWND plot = window();
        noteTitle();
        if (parameter == 1)
            script::pressEnter();
        else
            script::rightClickAt(inside);
        kalfin();
        EXPECT_EQ(waitingTitle, title);
        EXPECT_FALSE(win::IsWindow(plot)) << parameter;
    }
}

TEST_F(ScreenEvents, EndModeOneKeepsTheWindowsAfterTheWait) {
    ASSERT_TRUE(openScreen("XWIN", 1));
    const win::HWND plot = window();
    script::rightClickAt(inside);
    kalfin();
    EXPECT_TRUE(win::IsWindow(plot));
    EXPECT_EQ(windows()->windowStates[0], 1);
    EXPECT_EQ(titleOf(plot), L"KALVOT 1 / Click MB2 to continue ...");
}

TEST_F(ScreenEvents, EndModesThreeAndFourCloseWithoutInput) {
    for (int mode : {3, 4}) {
        ASSERT_TRUE(openScreen("XWIN", mode));
        ctx->session.screenEndDelay = 20; // milliseconds
        const win::HWND plot = window();
        kalfin();
        EXPECT_FALSE(win::IsWindow(plot)) << mode;
    }
}

TEST_F(ScreenEvents, TheCloseBoxEndsTheWait) {
    ASSERT_TRUE(openScreen("XWIN", 0));
    const win::HWND plot = window();
    script::closeWindow();
    kalfin();
    EXPECT_FALSE(win::IsWindow(plot));
}

// An OpenGL window closes through its own branch of the closing; its end equally ends the wait.
TEST_F(ScreenEvents, TheEndOfAnOpenGlWindowEndsTheWait) {
    struct Case {
        const char* what;
        int endMode;
        void (*input)();
    };
    const Case cases[] = {
        {"right button", 0, [] { script::rightClickAt(inside); }},
        {"close box", 0, [] { script::closeWindow(); }},
        {"closed at once", 3, nullptr},
        {"closed after a delay", 4, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(openScreen("GL", c.endMode));
        ctx->session.screenEndDelay = 20; // milliseconds
        ASSERT_EQ(state()->openGl, 1);
        const win::HWND plot = window();
        if (c.input != nullptr) c.input();
        kalfin();
        EXPECT_FALSE(win::IsWindow(plot));
        EXPECT_FALSE(script::pending());
        EXPECT_EQ(windows()->waiting, 0);
    }
}

TEST_F(ScreenEvents, EndWindowWaitEndsTheWaitOfTheCurrentWindow) {
    ASSERT_TRUE(openScreen("XWIN", 0));
    const win::HWND plot = window();
    script::run([this] { endWindowWait(ctx); }, L"end the wait");
    kalfin();
    EXPECT_FALSE(win::IsWindow(plot));
    EXPECT_EQ(endWindowWait(ctx), 0);
}

TEST_F(ScreenEvents, ClickedPointsEndWithTheRightButton) {
    ASSERT_TRUE(openScreen("XWIN"));
    for (int i = 0; i < 3; ++i) script::clickAt({10 + i, 20 + i});
    script::rightClickAt(inside);
    int xs[2] = {}, ys[2] = {}, n = -1, overflow = -1;
    inputClickPoints(ctx, xs, ys, 2, &n, &overflow);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(overflow, 1);
    EXPECT_EQ(xs[1], 11);
    EXPECT_EQ(ys[1], 21);
    EXPECT_EQ(windows()->inputMode, 0);
}

// The program's exception from a callback that the input's loop ran (thrown here by the
// script's step, as the callback's dispatch carries it) ends the input, and the page's wait
// as well: a click afterwards is stored nowhere, the arrays of the call being gone, and the
// window no longer waits.
TEST_F(ScreenEvents, TheProgramsExceptionEndsTheInputAndTheWaitItPasses) {
    const auto programThrows = [] {
        throw win::CallerException{std::make_exception_ptr(std::runtime_error("mine"))};
    };
    ASSERT_TRUE(openScreen("XWIN"));
    script::clickAt({10, 20});
    script::run(programThrows, L"a callback that throws");
    {
        int xs[4] = {}, ys[4] = {}, n = -1, overflow = -1;
        EXPECT_THROW(inputClickPoints(ctx, xs, ys, 4, &n, &overflow), win::CallerException);
        EXPECT_EQ(xs[0], 10);
    }
    EXPECT_EQ(windows()->inputMode, 0);
    EXPECT_EQ(windows()->inputX, nullptr);
    script::clickAt({30, 40});
    script::run([] { win::PostQuitMessage(0); }, L"end the wait");
    waitForQuit(L"the click after");
    EXPECT_EQ(windows()->inputCount, 0);

    // The page's wait: the plot ends as ever before the exception goes on.
    ctx->session.screenEndMode = 0;
    script::run(programThrows, L"a callback that throws");
    EXPECT_THROW(kalfin(), std::runtime_error);
    EXPECT_EQ(ctx->session.plotLevel, 0);
    ASSERT_TRUE(openScreen("XWIN"));
    kalfin();
    EXPECT_EQ(ctx->session.plotLevel, 0);
}

TEST_F(ScreenEvents, TheMovingMouseTracesFromThePressToTheRelease) {
    ASSERT_TRUE(openScreen("XWIN"));
    script::mouse(win::WM_MOUSEMOVE, {1, 1});
    script::mouse(win::WM_LBUTTONDOWN, {5, 5});
    script::mouse(win::WM_MOUSEMOVE, {6, 7});
    script::mouse(win::WM_MOUSEMOVE, {8, 9});
    script::mouse(win::WM_LBUTTONUP, {8, 9});
    int xs[10] = {}, ys[10] = {}, n = 0, overflow = 0;
    inputMovePoints(ctx, xs, ys, 10, &n, &overflow);
    ASSERT_EQ(n, 3);
    EXPECT_EQ(xs[0], 5);
    EXPECT_EQ(ys[2], 9);
    EXPECT_EQ(overflow, 0);
}

TEST_F(ScreenEvents, OneClick) {
    ASSERT_TRUE(openScreen("XWIN"));
    script::clickAt({33, 44});
    int x = 0, y = 0;
    inputClick(ctx, &x, &y);
    EXPECT_EQ(x, 33);
    EXPECT_EQ(y, 44);
}

TEST_F(ScreenEvents, TheCursorAndAKey) {
    ASSERT_TRUE(openScreen("XWIN"));
    int x = 50, y = 60, key = -1, mode = 1;
    inputCursorKey(ctx, &x, &y, &key, &mode); // placed only
    win::POINT cursor{};
    win::GetCursorPos(&cursor);
    win::ScreenToClient(window(), &cursor);
    EXPECT_EQ(cursor.x, 50);
    EXPECT_EQ(cursor.y, 60);
    struct Case {
        int virtualKey;
        int key;
    };
    for (const Case& c : {Case{win::VK_LEFT, 1}, Case{win::VK_DOWN, 4}, Case{win::VK_ESCAPE, 27}}) {
        script::pressKey(c.virtualKey);
        mode = 2;
        inputCursorKey(ctx, &x, &y, &key, &mode);
        EXPECT_EQ(key, c.key);
        EXPECT_EQ(x, 50);
    }
    script::type(L"q");
    mode = 2;
    inputCursorKey(ctx, &x, &y, &key, &mode);
    EXPECT_EQ(key, 'q');
    // A click ends it too; asked afterwards in mode 4 it reports no key.
    script::clickAt({12, 13});
    mode = 0;
    x = 12, y = 13;
    inputCursorKey(ctx, &x, &y, &key, &mode);
    EXPECT_EQ(key, 5);
    mode = 4;
    inputCursorKey(ctx, &x, &y, &key, &mode);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(windows()->lastKey, 0);
}

TEST_F(ScreenEvents, ARectangleAndALineAreDraggedAsRubberBands) {
    ASSERT_TRUE(openScreen("XWIN"));
    const win::Surface before = shownPixels();
    for (bool line : {false, true}) {
        script::mouse(win::WM_LBUTTONDOWN, {10, 20});
        script::mouse(win::WM_MOUSEMOVE, {30, 25});
        script::mouse(win::WM_MOUSEMOVE, {50, 60});
        script::mouse(win::WM_LBUTTONUP, {55, 65});
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line)
            inputLine(ctx, &x1, &y1, &x2, &y2);
        else
            inputRectangle(ctx, &x1, &y1, &x2, &y2);
        EXPECT_EQ(x1, 10);
        EXPECT_EQ(y1, 20);
        EXPECT_EQ(x2, 55);
        EXPECT_EQ(y2, 65);
        // Every band drawn was drawn again: the window is as it was.
        EXPECT_TRUE(win::compareImages(script::snapshot(window()), before, 0).matches()) << line;
    }
}

TEST_F(ScreenEvents, InputWithNothingScriptedFailsNamingTheInput) {
    ASSERT_TRUE(openScreen("XWIN"));
    int x = 0, y = 0;
    try {
        inputClick(ctx, &x, &y);
        ADD_FAILURE() << "no wait";
    } catch (const script::Stalled& stalled) {
        EXPECT_NE(
            std::string(stalled.what()).find("a click of the left button in the graphics window"),
            std::string::npos)
            << stalled.what();
    }
}

TEST_F(ScreenEvents, ScrollRequestsMoveTheBarWithinItsRange) {
    ASSERT_TRUE(openScreen("XWIN"));
    struct Case {
        int request;
        int position; // of the thumb requests
        int expected;
    };
    const Case cases[] = {
        {win::SB_LINEDOWN, 0, 1},        {win::SB_PAGEDOWN, 0, 11}, {win::SB_LINEUP, 0, 10},
        {win::SB_THUMBTRACK, 70, 70},    {win::SB_PAGEUP, 0, 60},   {win::SB_BOTTOM, 0, 100},
        {win::SB_PAGEDOWN, 0, 100},      {win::SB_TOP, 0, 0},       {win::SB_LINEUP, 0, 0},
        {win::SB_THUMBPOSITION, 30, 30}, {win::SB_ENDSCROLL, 0, 30}};
    for (int bar : {win::SB_HORZ, win::SB_VERT}) {
        const win::UINT message = bar == win::SB_HORZ ? win::WM_HSCROLL : win::WM_VSCROLL;
        win::SetScrollPos(window(), bar, 0, win::FALSE);
        for (const Case& c : cases) {
            win::SendMessageW(window(), message,
                              win::MAKEWPARAM(static_cast<win::WORD>(c.request),
                                              static_cast<win::WORD>(c.position)),
                              0);
            EXPECT_EQ(win::GetScrollPos(window(), bar), c.expected) << bar << " " << c.request;
        }
    }
}

// A paint message waiting in the queue repaints the window from its back buffer; the refresh
// then leaves its own copying.
TEST_F(ScreenEvents, APaintInTheQueueTakesTheRefreshsPlace) {
    ASSERT_TRUE(openScreen("XWIN"));
    win::UpdateWindow(window());
    screenFillRect(ctx, 0, 0, 10, 10, 1); // only in the back buffer
    win::HDC dc = win::GetDC(window());
    EXPECT_EQ(win::GetPixel(dc, 5, 5) & 0xFFFFFF, 0u);
    // Without a paint request the refresh copies the buffer.
    refreshWindows(ctx);
    EXPECT_NE(win::GetPixel(dc, 5, 5) & 0xFFFFFF, 0u);
    // A paint request for part of the window: painting copies that part, the refresh no more.
    screenFillRect(ctx, 20, 0, 10, 10, 1);
    screenFillRect(ctx, 40, 0, 10, 10, 1);
    const win::RECT part{15, 0, 35, 10};
    win::InvalidateRect(window(), &part, win::FALSE);
    refreshWindows(ctx);
    EXPECT_NE(win::GetPixel(dc, 25, 5) & 0xFFFFFF, 0u);
    EXPECT_EQ(win::GetPixel(dc, 45, 5) & 0xFFFFFF, 0u);
    win::ReleaseDC(window(), dc);
}
