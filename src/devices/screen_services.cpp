// The screen driver's services to the widget toolkit. Until graphics windows exist there
// is nothing to refresh and no wait to end.
#include "devices/screen_services.h"

#include "kernel/plot_context.h"
#include "platform/dialogs.h"
#include "platform/window.h"

namespace kalvot {

void refreshWindows(PlotContext* ctx) {
    if (ctx == nullptr || ctx->screenDriver == nullptr) return;
}

int endWindowWait(PlotContext* ctx) {
    (void)ctx;
    return 0;
}

win::LRESULT graphicsWindowProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                win::LPARAM lParam) {
    return win::DefWindowProcW(hwnd, message, wParam, lParam);
}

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
