// The end of a screen page: the back buffers shown, the window titled with its prompt, and the
// wait: for the right mouse button or a key (end modes 0, 1 and 5), none (2), the windows
// closed at once (3) or after a delay (4). Also the prompt for the next page.
#include "kernel/plot_context.h"
#include "platform/threads.h"
#include "screen/screen_driver.h"
#include "screen/screen_input.h"
#include "screen/screen_primitives.h"

#include <string>

namespace kalvot {

namespace {

enum EndMode : uint8_t {
    WaitThenClose = 0,
    WaitKeepOpen = 1,
    NoWait = 2,
    CloseAtOnce = 3,
    CloseAfterDelay = 4,
    KeyOnlyTitle = 5,
    NonePending = 10,
};

// The prompt of a waiting window after its base title and number.
std::string prompt(const ScreenWindowBlock* b, int delay) {
    if (b->endMode == NoWait) return "";
    if (b->endMode == CloseAfterDelay)
        return " / Delay time " + std::to_string(delay / 1000) + " seconds";
    const bool keyOnly = b->endMode == KeyOnlyTitle;
    switch (b->waitKeys) {
    case 1:
        return keyOnly ? " / Press RETURN to continue ..."
                       : " / Click MB2 or RETURN to continue ...";
    case 2:
        return keyOnly ? " / Press ESC to continue ..." : " / Click MB2 or ESC to continue ...";
    case 0:
        if (keyOnly) return "";
        [[fallthrough]];
    default:
        // Any key ends the wait: the title of the mouse button's wait.
        return " / Click MB2 to continue ...";
    }
}

std::string titleOf(win::HWND window) {
    wchar_t text[256] = {};
    win::GetWindowTextW(window, text, 256);
    std::string out;
    for (const wchar_t* c = text; *c != 0; ++c) out += static_cast<char>(*c);
    return out;
}

} // namespace

void endScreenPage(PlotContext* ctx, int code) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return;
    ScreenWindowBlock* b = s->windowBlock;
    b->endMode = static_cast<uint8_t>(code % 10);
    int delay = 0;
    if (b->endMode == CloseAfterDelay)
        delay = code / 10;
    else
        b->waitKeys = static_cast<uint8_t>(code / 10);
    screenPolyline(ctx, 0, 0, 3);
    screenPolyline(ctx, 0, 0, 999);
    if (b->backBufferMode != 1 || s->openGl) copyBackBuffers(s);
    if (b->currentWindowIndex != b->currentWindowNumber - 1)
        selectWindow(ctx, b->currentWindowNumber);
    enableCloseBox(s, true);
    const int index = b->currentWindowIndex;
    const bool given = b->drawIntoGivenWindow != 0;
    if (b->windowTitles[index] == nullptr && !given && b->currentWindow != nullptr) {
        const std::string title = std::string(s->openGl ? "KALVOT GL" : "KALVOT") + " " +
                                  std::to_string(index + 1) + prompt(b, delay);
        win::SetWindowTextW(b->currentWindow, titleText(title).c_str());
    }
    if (b->backBufferMode != 1 && given)
        for (int i = 0; i < 8; ++i)
            if (b->windowStates[i] == 2) {
                saveWindowRecord(s, i);
                b->windowStates[i] = 0;
            }
    b->windowCreating = 0;
    if (b->endMode == NoWait || given) {
        for (uint8_t& state : b->windowStates)
            if (state == 1) state = 3;
        b->endMode = NonePending;
        return;
    }
    // Without a window there is nothing that could end a wait.
    if (b->currentWindow == nullptr || !win::IsWindow(b->currentWindow)) {
        b->endMode = NonePending;
        return;
    }
    const std::string title = titleOf(b->currentWindow);
    b->waiting = 1;
    if (b->endMode == CloseAtOnce || !b->showWindows) {
        closeScreenWindows(s);
    } else if (b->endMode == CloseAfterDelay) {
        win::Sleep(static_cast<win::DWORD>(delay));
        closeScreenWindows(s);
    }
    {
        // The page has ended when the wait ends, also when the program's exception from a
        // callback that the wait ran passes through it: the window waits no more.
        struct Ending {
            ScreenWindowBlock* b;
            ~Ending() {
                b->waiting = 0;
                b->endMode = NonePending;
            }
        } ending{b};
        waitForQuit(L"the end of the page of the window \"" + titleText(title) + L"\"");
    }
}

int nextPagePrompt(PlotContext* ctx) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return 0;
    ScreenWindowBlock* b = s->windowBlock;
    const int number = b->currentWindowIndex + 1;
    if (b->currentWindow != nullptr)
        win::SetWindowTextW(b->currentWindow, titleText("KALVOT " + std::to_string(number) +
                                                        " / Click MB2 for next page ...")
                                                  .c_str());
    screenPolyline(ctx, 0, 0, 999);
    if (!b->showWindows || b->currentWindow == nullptr || !win::IsWindow(b->currentWindow))
        return 0;
    win::InvalidateRect(b->currentWindow, nullptr, win::FALSE);
    win::UpdateWindow(b->currentWindow);
    {
        // The window waits no more when the wait ends, also by the program's exception.
        struct Ending {
            ScreenWindowBlock* b;
            ~Ending() { b->nextPageWait = 0; }
        } ending{b};
        b->nextPageWait = 1;
        waitForQuit(L"the right mouse button for the next page");
    }
    if (b->currentWindow == nullptr) return 0;
    const char* own = b->windowTitles[b->currentWindowIndex];
    const std::string title = own != nullptr ? own : "KALVOT " + std::to_string(number);
    win::SetWindowTextW(b->currentWindow, titleText(title).c_str());
    return 0;
}

} // namespace kalvot
