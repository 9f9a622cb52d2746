// The screen driver's services to the widget toolkit and plot control that need no state: the
// instance, the show command and the message box (the windows' services are in
// screen_window_proc.cpp).
#include "widgets/screen_services.h"

#include "platform/dialogs.h"

namespace kalvot {

win::HINSTANCE moduleInstance() {
    return nullptr;
}

win::HINSTANCE previousInstance() {
    return nullptr;
}

int showCommand() {
    return 1;
}

void messageBox(const char* text, const char* caption) {
    win::MessageBoxA(nullptr, text, caption, win::MB_OK);
}

} // namespace kalvot
