// Main widgets: class registration, the screen metrics, realising, the event loop and the
// routines shared by the window procedures.
#pragma once

#include "platform/win_types.h"
#include "widgets/screen_metrics.h"

struct WidgetState;

namespace kalvot {

// Process-wide values of the toolkit.
struct ToolkitStatics {
    win::HINSTANCE instance;
    int showCommand;
    ScreenMetrics screen;
    // The button-face brush returned for static controls with their own text colour.
    win::HBRUSH buttonFaceBrush;
};
ToolkitStatics& toolkitStatics();

void registerWidgetClasses(WidgetState* state);
// Sizes (unless fixed) and shows the current main widget once.
void realiseMainWidget(WidgetState* state);
// Copies the window texts of the text fields and table cells whose windows still exist
// into their records.
void readWidgetValues(WidgetState* state);
// Moves the inner window of the scrolled main widget at index by its frame's scroll bars.
void scrollMainWidget(WidgetState* state, int index);
// Gives the frame of the scrolled main widget at index a scroll bar range where its inner
// window is larger than the frame's view, an empty one where it fits, and moves the inner
// window to match.
void fitFrameScrollBars(WidgetState* state, int index);
// Dispatches the messages already queued without waiting; a quit message meant for a
// running loop is posted again once the queue is empty.
void dispatchQueuedMessages();
// Runs the message loop of the main widget at depth until that main widget has closed.
void runMainLoop(WidgetState* state, int depth);

// A quit request that a loop took but that was meant for a loop outside it: posted again when
// the loop ends, also when the program's exception from a callback passes through it, so that
// the loop outside still ends.
class PassedOnQuit {
public:
    PassedOnQuit() = default;
    ~PassedOnQuit();
    PassedOnQuit(const PassedOnQuit&) = delete;
    PassedOnQuit& operator=(const PassedOnQuit&) = delete;

    void take(int code) {
        pending_ = true;
        code_ = code;
    }

private:
    bool pending_ = false;
    int code_ = 0;
};

// The main widget record whose window or scrolling frame is window, or -1.
int findMainWidget(const WidgetState* state, win::HWND window);

// Where a scroll request (SB_LINEUP ... SB_BOTTOM) moves a scroll position within 0 to maximum:
// a line is 1, a page 10, the thumb goes to trackPosition; other requests keep the position.
// The window procedures of main widgets and of graphics windows share it.
int scrollPosition(int request, int position, int trackPosition, int maximum);

} // namespace kalvot
