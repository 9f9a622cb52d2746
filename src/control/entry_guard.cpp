#include "control/entry_guard.h"

#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "widgets/widget_state.h"

namespace kalvot {

// Every exception that reaches a public routine is reported as a lack of memory: the library
// throws none of its own, and what the standard library throws beneath it is std::bad_alloc, or
// std::length_error for a size past any that can be allocated.
void routineFailed(Reporter reporter, const char* routine) noexcept {
    try {
        if (reporter == Reporter::Toolkit) {
            widgetError("Not enough memory", routine);
            return;
        }
        // The block exists: every plotting routine enters it before anything can fail.
        if (PlotContext* ctx = currentPlotContext()) {
            copyText(ctx->message.routineName, routine, 8);
            warn(ctx, 53);
        }
    } catch (...) {
    }
}

} // namespace kalvot
