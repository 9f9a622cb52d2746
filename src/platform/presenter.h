// The presenter puts the windows on a screen and turns a person's input into messages. All
// window state and logic is shared; a presenter only shows and listens. The headless
// presenter has no screen: with nothing to do, a wait cannot be answered and fails.
//
// The first use chooses the presenter: the display's when the build has one, DISPLAY is set
// and the connection opens, else the headless one. Tests choose the headless one explicitly
// (setPresenter(nullptr)), whatever display the machine has.
#pragma once

#include "platform/window.h"

#include <memory>
#include <string>

namespace win {

class Presenter {
public:
    virtual ~Presenter() = default;
    // The screen size in pixels, {0, 0} without a display.
    virtual SIZE screenSize() const = 0;
    // Whether a window manager manages the screen: it frames the windows and raises the one
    // a person clicks. Without one, the stacking of the windows is the program's alone.
    virtual bool screenManaged() const { return false; }
    // The thread has nothing queued and no scripted action left: block until input arrives
    // and post it, or report that none can come by returning false.
    virtual bool waitForInput(const std::wstring& waitingFor) = 0;
    // Posts what the display has delivered already, without waiting; called whenever a
    // loop looks at the queue, so that input is never left behind other messages.
    virtual void takeDeliveredInput() {}
    // The thread has nothing left to paint: put the images that changed on the screen.
    virtual void showPainted() {}
    // A top-level window was shown, hidden, moved or sized, activated, or destroyed.
    virtual void windowChanged(HWND hwnd) { (void)hwnd; }
    virtual void windowDestroyed(HWND hwnd) { (void)hwnd; }
    // Something was drawn into a window of this top-level window: its image changed.
    virtual void windowPainted(HWND topLevel) { (void)topLevel; }
    // MessageBeep: sounds the display's bell (the headless presenter has none).
    virtual void beep(UINT type) { (void)type; }
    // SetCursorPos and SetCursor: the pointer moves to a point of the screen, or takes
    // another shape (a cursor of LoadCursorW, null for none).
    virtual void moveCursor(POINT screen) { (void)screen; }
    virtual void cursorShapeChanged(HCURSOR cursor) { (void)cursor; }
};

Presenter& presenter();
// Installs a presenter; null puts the headless one back.
void setPresenter(std::unique_ptr<Presenter> presenter);
// The presenter of the display named by DISPLAY, or null when there is none (no display
// support in the build, no DISPLAY, the connection fails, or the display cannot show true
// colour).
std::unique_ptr<Presenter> displayPresenter();
// The colour depth of the display named by DISPLAY when it was found but not used because it
// cannot show true colour (an 8-bit display shows every window black); 0 otherwise.
int unusedDisplayDepth();

} // namespace win
