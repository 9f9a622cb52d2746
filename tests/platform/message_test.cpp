/*
 * Checks the message queue and its loop: the order of posted messages, paints and quit requests,
 * what happens when a window procedure throws, and how a wait that can never end is reported. Most
 * tests install a handler that sees each message before the default treatment (std::nullopt passes
 * it on), queue messages or script actions, run the loop, and then read the record of received
 * messages. Script actions run once the queue has nothing left, which lets them act inside a
 * nested loop.
 */
#include "test_window.h"

#include "platform/allocation.h"

#include <new>
#include <stdexcept>

using namespace win;

using Messages = PlatformTest;

TEST_F(Messages, QuitRequestsBeforeTheNextMessageGiveOneQuitAndNestedLoopsEndOneAtATime) {
    HWND main = topLevel();
    int innerLoops = 0;
    handler() = [&](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_USER) return std::nullopt;
        // The posted WM_USER starts a second loop inside the dispatch of the first. It finds the
        // queue empty, so the first script action runs there.
        runLoop();
        ++innerLoops;
        return 0;
    };
    PostMessageW(main, WM_USER, 0, 0);
    script::run([] { // a frame, its window and a table each ask to quit
        PostQuitMessage(0);
        PostQuitMessage(0);
        PostQuitMessage(0);
    });
    // Reached by the outer loop after the inner one has ended. Had the three requests above
    // counted separately, the outer loop would have ended on a leftover one with 0 instead of 7.
    script::run([] { PostQuitMessage(7); });
    EXPECT_EQ(runLoop(), 7); // the inner requests did not reach the outer loop
    EXPECT_EQ(innerLoops, 1);
    MSG msg;
    // No quit may be left behind, or the next loop would end at once.
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Messages, QuitComesAfterTheMessagesPostedBeforeAndAfterIt) {
    HWND main = topLevel();
    PostMessageW(main, WM_USER, 1, 0);
    PostQuitMessage(3);
    PostMessageW(main, WM_USER, 2, 0);
    // A quit request is held back until the posted messages are used up, so the message posted
    // after it still arrives before the loop returns 3.
    EXPECT_EQ(runLoop(), 3);
    auto users = messagesTo(main, {WM_USER});
    ASSERT_EQ(users.size(), 2u);
    EXPECT_EQ(users[0].wParam, 1u);
    EXPECT_EQ(users[1].wParam, 2u);
}

TEST_F(Messages, SendCallsAtOncePostWaitsForTheLoop) {
    HWND main = topLevel();
    EXPECT_EQ(SendMessageW(main, WM_USER, 5, 0), 0);
    EXPECT_EQ(messagesTo(main, {WM_USER}).size(), 1u);
    EXPECT_TRUE(PostMessageW(main, WM_USER, 6, 0));
    // Still one: the posted message only waits until drain dispatches it.
    EXPECT_EQ(messagesTo(main, {WM_USER}).size(), 1u);
    drain();
    EXPECT_EQ(messagesTo(main, {WM_USER}).size(), 2u);
    // Posting to a handle that names no window is refused; sending to a null window gives 0.
    EXPECT_FALSE(PostMessageW(reinterpret_cast<HWND>(0x7FFFFF), WM_USER, 0, 0));
    EXPECT_EQ(SendMessageW(nullptr, WM_USER, 0, 0), 0);
}

TEST_F(Messages, PaintRequestsGiveOneWmPaintAfterThePostedMessages) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // The paints of showing the window are handled and forgotten first, so that the counts below
    // start from zero.
    drain();
    received().clear();
    InvalidateRect(main, nullptr, TRUE);
    InvalidateRect(main, nullptr, FALSE);
    PostMessageW(main, WM_USER, 0, 0);
    drain();
    ASSERT_EQ(messagesTo(main, {WM_USER, WM_PAINT}).size(), 2u);
    // The paint comes second although it was asked for first, because it is given only when no
    // posted message waits.
    EXPECT_EQ(messagesTo(main, {WM_USER, WM_PAINT})[1].message, WM_PAINT);
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main); // sends at once
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 2u);
    drain();
    // The count stays at two: UpdateWindow already dealt with the request, so the loop finds no
    // paint to give.
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 2u);
}

// Kept outside the test so that countSkipped can reach it without a capture; the test sets it back
// to 0 before use.
int skippedReports = 0;
void countSkipped() {
    ++skippedReports;
}

// A message whose procedure throws (no memory for its paint or its work) is skipped at the
// dispatch and reported once; the loop goes on with the next message, and a failed paint is not
// asked again until the window is invalidated anew. An observer's unwinding passes.
TEST_F(Messages, AMessageWhoseProcedureThrowsIsSkippedReportedAndTheLoopGoesOn) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    drain();
    received().clear();
    skippedReports = 0;
    rtl::setNoMemoryReport(countSkipped);
    handler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        if (message == WM_PAINT) throw std::bad_alloc();
        if (message == WM_USER && wParam == 1) throw std::length_error("too long");
        // Stands for the observer's unwinding: unlike the two exceptions above it must leave the
        // loop, or a stalled test could never end.
        if (message == WM_USER && wParam == 3) throw script::Stalled("a test's end");
        return std::nullopt;
    };
    InvalidateRect(main, nullptr, TRUE);
    PostMessageW(main, WM_USER, 1, 0);
    PostMessageW(main, WM_USER, 2, 0);
    EXPECT_NO_THROW(drain());
    // One report for WM_USER 1 and one for the paint. WM_USER 2 between them returns normally.
    EXPECT_EQ(skippedReports, 2);
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 1u);
    // The throwing message is counted too, since it is recorded before the handler runs.
    ASSERT_EQ(messagesTo(main, {WM_USER}).size(), 2u);
    EXPECT_EQ(messagesTo(main, {WM_USER})[1].wParam, 2u);
    PostMessageW(main, WM_USER, 3, 0);
    EXPECT_THROW(drain(), script::Stalled);
    // Still two, as the exception that passed through was not reported as a skipped message.
    EXPECT_EQ(skippedReports, 2);
    rtl::setNoMemoryReport(nullptr);
}

TEST_F(Messages, KeyPressesTypeCharactersAndTheShiftStateFollowsTheQueue) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    SetFocus(main);
    SHORT shiftDuringTab = 0;
    handler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
        // The state has to be sampled while the Tab message is handled, since Shift is up again by
        // the end of the loop. A held key sets the top bit of the SHORT, which makes it negative.
        if (message == WM_KEYDOWN && wParam == VK_TAB) shiftDuringTab = GetKeyState(VK_SHIFT);
        return std::nullopt;
    };
    script::type(L"a\xE9");
    script::pressTab(true);
    script::run([] { PostQuitMessage(0); });
    runLoop();
    std::vector<UINT> keys;
    std::wstring chars;
    for (const Received& r : messagesTo(main, {WM_KEYDOWN, WM_CHAR, WM_KEYUP})) {
        keys.push_back(r.message);
        if (r.message == WM_CHAR) chars += static_cast<wchar_t>(r.wParam);
    }
    EXPECT_EQ(chars, L"a\xE9\t");
    // The first three messages belong to the letter a: its character comes between the press and
    // the release.
    EXPECT_EQ(std::vector<UINT>(keys.begin(), keys.begin() + 3),
              (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP}));
    EXPECT_LT(shiftDuringTab, 0);
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
}

TEST_F(Messages, AWaitWithNothingQueuedAndNoScriptFailsNamingTheWindowsAndTheWait) {
    topLevel(L"Pointwise adjusting", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    // Once this action is used up the queue is still empty, so the wait can never end and throws.
    script::run([] {}); // one action that produces nothing
    try {
        runLoop();
        FAIL() << "the loop returned";
    } catch (const script::Stalled& stalled) {
        std::string message = stalled.what();
        EXPECT_NE(message.find("GetMessageW"), std::string::npos) << message;
        EXPECT_NE(message.find("Recording \"Pointwise adjusting\""), std::string::npos) << message;
        EXPECT_NE(message.find("(active)"), std::string::npos) << message;
    }
}

// A program run for real stalls only when no display could be opened: it says so and ends.
TEST_F(Messages, WithoutATestHandlerAStalledWaitReportsAndEndsTheProcess) {
    // Taking the handler away selects the path that writes to stderr and exits with 1. The exit
    // arrives as an exception, so the test can go on and put the former handler back.
    script::StallHandler previous = script::setStallHandler(nullptr);
    testing::internal::CaptureStderr();
    try {
        MSG msg;
        GetMessageW(&msg, nullptr, 0, 0);
        ADD_FAILURE() << "GetMessageW returned";
    } catch (const script::ProcessExit& exit) {
        EXPECT_EQ(exit.status, 1);
    }
    std::string output = testing::internal::GetCapturedStderr();
    script::setStallHandler(previous);
    EXPECT_EQ(output, "No display is available (DISPLAY is not set or does not answer), so the "
                      "windows cannot be shown and no input can come.\n");
}

TEST_F(Messages, TheExitHookCatchesAnExitInsideAWindowProcedure) {
    HWND main = topLevel();
    handler() = [](HWND, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // The exit is thrown through the dispatch and out of runLoop; it must not be swallowed as
        // a failed message is.
        if (message == WM_USER) exitProcess(0);
        return std::nullopt;
    };
    PostMessageW(main, WM_USER, 0, 0);
    try {
        runLoop();
        FAIL() << "the loop returned";
    } catch (const script::ProcessExit& exit) {
        EXPECT_EQ(exit.status, 0);
    }
    auto exits = script::events(script::EventKind::Exit);
    ASSERT_EQ(exits.size(), 1u);
    EXPECT_EQ(exits[0].value, 0);
    EXPECT_TRUE(IsWindow(main)); // the loop's state stays usable after the exception
}

TEST_F(Messages, QueueStatusTellsPostedMessagesAndPaintRequestsApart) {
    HWND main = topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    drain();
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
    PostMessageW(main, WM_USER, 0, 0);
    // The flag stands in both halves: the high word tells what is waiting, the low word what has
    // come since the last call.
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), (QS_POSTMESSAGE << 16) | QS_POSTMESSAGE);
    drain();
    InvalidateRect(main, nullptr, FALSE);
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), (QS_PAINT << 16) | QS_PAINT);
    // The paint is still waiting, but the mask asks for posted messages alone.
    EXPECT_EQ(GetQueueStatus(QS_POSTMESSAGE), 0u);
    drain();
    EXPECT_EQ(GetQueueStatus(QS_ALLINPUT), 0u);
}

TEST_F(Messages, AWaitThatGetsNoInputNamesWhatItWaitsFor) {
    topLevel(L"Main", WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    drain();
    MSG msg;
    // Waits on an empty queue with no script action left, so each call stalls and gives back the
    // text of the failure.
    auto failure = [&] {
        try {
            GetMessageW(&msg, nullptr, 0, 0);
        } catch (const script::Stalled& stalled) {
            return std::string(stalled.what());
        }
        return std::string("no failure");
    };
    {
        WaitReason outer(L"a click on the page");
        {
            WaitReason inner(L"a key");
            // The innermost reason is the one named. The comma in the searched text makes sure
            // that the reason ends there.
            EXPECT_NE(failure().find("waits for a key,"), std::string::npos);
        }
        // The inner reason ended with its block, so the outer one counts again; after both, the
        // message falls back to the name of the call.
        EXPECT_NE(failure().find("waits for a click on the page,"), std::string::npos);
    }
    EXPECT_NE(failure().find("waits for GetMessageW to return a message"), std::string::npos);
}
