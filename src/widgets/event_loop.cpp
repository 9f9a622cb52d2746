// The event loop: wgfin runs a main widget until it closes, doevnt dispatches what is
// queued, sendok closes the current main widget as its OK entry does.
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "widgets/fonts.h"
#include "widgets/main_widget.h"
#include "widgets/screen_services.h"
#include "widgets/table.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>

namespace kalvot {

PassedOnQuit::~PassedOnQuit() {
    if (pending_) win::PostQuitMessage(code_);
}

void runMainLoop(WidgetState* s, int depth) {
    // One quit message ends whichever loop waits, so a loop ends only when its own main
    // widget has closed; a quit that an outer, closed main widget posted is passed on.
    PassedOnQuit passOn;
    win::MSG msg{};
    for (;;) {
        bool closed = s->mainClosed[depth - 1] != 0;
        if (closed && !win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE)) break;
        win::BOOL got = win::GetMessageW(&msg, nullptr, 0, 0);
        if (got < 0) break;
        if (got == 0) {
            if (s->mainClosed[depth - 1]) break;
            for (int d = 0; d < depth - 1; ++d)
                if (s->mainClosed[d]) passOn.take(0);
            continue;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
}

void dispatchQueuedMessages() {
    win::MSG msg{};
    PassedOnQuit quit;
    while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
        if (msg.message == win::WM_QUIT) {
            quit.take(static_cast<int>(msg.wParam));
            continue;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
}

void readWidgetValues(WidgetState* s) {
    for (int i = 0; i < s->recordCount; ++i) {
        switch (s->records[i].type) {
        case TypeText:
        case TypeLabelledText:
        case TypeDialogText:
        case TypeFileText:
            // The fields of a nested main widget that closed keep what they held.
            if (win::HWND w = liveWindow(s, i); w != nullptr && s->records[i].value != 0)
                win::GetWindowTextW(w, reinterpret_cast<wchar_t*>(s->records[i].value),
                                    textBufferLength);
            break;
        case TypeTable:
            readTableCells(s, i);
            break;
        default:
            break;
        }
    }
}

void scrollMainWidget(WidgetState* s, int i) {
    win::HWND inner = s->windows[i];
    auto frame = reinterpret_cast<win::HWND>(s->records[i].parent);
    win::RECT window{}, client{};
    win::GetWindowRect(inner, &window);
    win::GetClientRect(frame, &client);
    int width = window.right - window.left;
    int height = window.bottom - window.top;
    auto offset = [&](int bar, int size, int visible) {
        int lo = 0, hi = 0;
        win::GetScrollRange(frame, bar, &lo, &hi);
        if (hi == lo) return 0;
        int pos = win::GetScrollPos(frame, bar);
        return std::max(0, (pos - lo) * (size - visible) / (hi - lo));
    };
    int x = offset(win::SB_HORZ, width, client.right - client.left);
    int y = offset(win::SB_VERT, height, client.bottom - client.top);
    win::MoveWindow(inner, -x, -y, width, height, win::TRUE);
}

void fitFrameScrollBars(WidgetState* s, int i) {
    win::HWND inner = s->windows[i];
    auto frame = reinterpret_cast<win::HWND>(s->records[i].parent);
    if (inner == nullptr || frame == nullptr) return;
    win::RECT window{}, client{};
    win::GetWindowRect(inner, &window);
    win::GetClientRect(frame, &client);
    const bool wider = window.right - window.left > client.right;
    const bool taller = window.bottom - window.top > client.bottom;
    win::SetScrollRange(frame, win::SB_HORZ, 0, wider ? 100 : 0, win::TRUE);
    win::SetScrollRange(frame, win::SB_VERT, 0, taller ? 100 : 0, win::TRUE);
    scrollMainWidget(s, i);
}

namespace {

// Releases what the records of a main widget that ended own: brushes, the bitmaps the
// toolkit made for them.
void releaseMainWidgetResources(WidgetState* s, int first) {
    for (int i = first; i < s->recordCount; ++i) {
        WidgetRecord& r = s->records[i];
        if (s->brushes[i] != nullptr) {
            win::DeleteObject(s->brushes[i]);
            s->brushes[i] = nullptr;
            r.colourFlags &= static_cast<uint8_t>(~OwnBackColour);
        }
        if (r.ownsBitmap) {
            win::DeleteObject(reinterpret_cast<win::HGDIOBJ>(r.secondValue));
            r.secondValue = 0;
            r.ownsBitmap = false;
        }
    }
    ToolkitStatics& t = toolkitStatics();
    if (t.buttonFaceBrush != nullptr) {
        win::DeleteObject(t.buttonFaceBrush);
        t.buttonFaceBrush = nullptr;
    }
}

// After a nested main widget ended: the latest main widget below it is current again, with
// the title of its window and the help text that was in force when the nested one opened.
void restoreOuterMainWidget(WidgetState* s, int endedDepth) {
    const auto& title = s->mainTitles[s->nestingDepth - 1];
    std::copy(title.begin(), title.end(), s->title);
    s->helpText = std::move(s->helpBefore[endedDepth - 1]);
    s->helpBefore[endedDepth - 1].reset();
    int below = s->savedCount[s->nestingDepth - 1];
    for (int k = below - 1; k >= 0; --k) {
        if (s->records[k].type != TypeMain) continue;
        s->clientWindow = s->windows[k];
        win::HWND barOwner = s->clientWindow;
        if (s->records[k].parent != 0) {
            s->frameWindow = reinterpret_cast<win::HWND>(s->records[k].parent);
            s->mainScrolling = 1;
            barOwner = s->frameWindow;
        }
        s->menuBar = win::GetMenu(barOwner);
        // The window comes to the front with the keyboard, as it was when the ended one
        // opened: another window of the program clicked meanwhile would otherwise keep the
        // activation and cover it. A window the person minimized meanwhile stays so, as on
        // Windows, and the keys stay with the window that is shown.
        if (win::IsWindowVisible(barOwner) && win::IsWindowEnabled(barOwner) &&
            !win::IsIconic(barOwner))
            win::SetForegroundWindow(barOwner);
        return;
    }
}

// What follows the loop of the main widget at depth: its windows destroyed when the loop
// left them, the toolkit one level out, its resources released.
void endMainWidget(WidgetState* s, int depth) {
    int main = s->mainIndex[depth - 1];
    if (s->destroyAfterLoop) {
        // The loop has ended already: destroying the window posts no further quit.
        win::HWND w = s->records[main].parent != 0
                          ? reinterpret_cast<win::HWND>(s->records[main].parent)
                          : s->windows[main];
        s->quietDestroy = 1;
        win::DestroyWindow(w);
        s->quietDestroy = 0;
        s->destroyAfterLoop = 0;
    }
    s->mainClosed[depth - 1] = 0;

    s->nestingDepth = std::max(0, s->nestingDepth - 1);
    s->exitOnDestroy = 1;
    s->sizeGiven = s->positionGiven = s->marginsGiven = 0;
    s->focusIndex = 0;
    if (s->nestingDepth == 0) s->toolkitState = ToolkitEnded;

    releaseMainWidgetResources(s, s->nestingDepth > 0 ? s->savedCount[s->nestingDepth - 1] : 0);
    if (s->nestingDepth == 0)
        releaseFontCache(s);
    else
        restoreOuterMainWidget(s, depth);
}

} // namespace

} // namespace kalvot

using namespace kalvot;

extern "C" {

void wgfin(void) {
    WidgetState* s = widgetContext("wgfin");
    if (s == nullptr) return;
    if (s->toolkitState != ToolkitOpen) {
        widgetError("No call to wgini before", "wgfin");
        return;
    }
    int depth = s->nestingDepth;
    s->savedCount[depth - 1] = s->recordCount;

    bool drawWidgets = s->drawWidgetPresent != 0;
    s->drawWidgetPresent = 0;
    bool showing = !s->realised;
    try {
        realiseMainWidget(s);
        if (drawWidgets) {
            if (showing) refreshWindows(currentPlotContext());
            s->drawWidgetPresent = 1;
        }
        s->sizeGiven = s->positionGiven = 0;
        runMainLoop(s, depth);
    } catch (...) {
        // What fails beneath the main widget (its windows made for want of memory), or what the
        // program's callback threw, ends it as sendok would: its windows go, without ending the
        // program, and the toolkit is left as after it, ready for the next; the routine's guard
        // reports the failure, or throws the program's exception on to it. A nested main widget
        // that the callback opened and had not run yet (wgini without its wgfin) ends first.
        while (s->nestingDepth > depth) {
            s->exitOnDestroy = 0;
            s->destroyAfterLoop = 1;
            endMainWidget(s, s->nestingDepth);
        }
        s->exitOnDestroy = 0;
        s->destroyAfterLoop = 1;
        endMainWidget(s, depth);
        throw;
    }
    endMainWidget(s, depth);
}

void doevnt(void) {
    PlotContext* ctx = enterRoutine(0, 3, "doevnt");
    if (ctx == nullptr) return;
    WidgetState* s = widgetContext("doevnt");
    if (s == nullptr) return;
    bool screenPlot = ctx->session.plotLevel > 0 && ctx->session.deviceCode <= 100;
    if (s->toolkitState != ToolkitOpen && !screenPlot) return;
    dispatchQueuedMessages();
}

void sendok(void) {
    WidgetState* s = widgetContext("sendok");
    if (s == nullptr) return;
    readWidgetValues(s);
    s->exitOnDestroy = 0;
    if (s->inDropDown) {
        // Inside a drop-down list's notification the window goes after the loop ends.
        s->destroyAfterLoop = 1;
        if (s->nestingDepth > 0) s->mainClosed[s->nestingDepth - 1] = 1;
        win::PostQuitMessage(0);
    } else {
        win::SendMessageW(s->clientWindow, win::WM_CLOSE, 0, 0);
    }
}

} // extern "C"
