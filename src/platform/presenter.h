// The presenter puts the windows on a screen and turns a person's input into messages. All
// window state and logic is shared; a presenter only shows and listens. The headless
// presenter (the default, and the one tests use) has no screen: with nothing to do, a wait
// cannot be answered and fails.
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
    // The thread has nothing queued and no scripted action left: block until input arrives
    // and post it, or report that none can come by returning false.
    virtual bool waitForInput(const std::wstring& waitingFor) = 0;
    // A top-level window was shown, hidden, moved or sized, or destroyed.
    virtual void windowChanged(HWND hwnd) { (void)hwnd; }
    virtual void windowDestroyed(HWND hwnd) { (void)hwnd; }
    // Something was drawn into a window of this top-level window: its image changed.
    virtual void windowPainted(HWND topLevel) { (void)topLevel; }
};

Presenter& presenter();
// Installs a presenter; null puts the headless one back.
void setPresenter(std::unique_ptr<Presenter> presenter);

} // namespace win
