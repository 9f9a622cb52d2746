// The screen driver's services to the widget toolkit. Until graphics windows exist there
// is nothing to refresh and no wait to end.
#include "devices/screen_services.h"

#include "kernel/plot_context.h"

namespace kalvot {

void refreshWindows(PlotContext* ctx) {
    if (ctx == nullptr || ctx->screenDriver == nullptr) return;
}

int endWindowWait(PlotContext* ctx) {
    (void)ctx;
    return 0;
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

} // namespace kalvot
