/*
 * Asks Windows for the metrics anew on each call, in the order of the struct's fields, which the
 * positional initialisation requires.
 */
#include "widgets/screen_metrics.h"

#include "platform/metrics.h"

namespace kalvot {

ScreenMetrics readScreenMetrics() {
    return {win::GetSystemMetrics(win::SM_CXSCREEN), win::GetSystemMetrics(win::SM_CYSCREEN),
            win::GetSystemMetrics(win::SM_CYCAPTION), win::GetSystemMetrics(win::SM_CXFRAME),
            win::GetSystemMetrics(win::SM_CYFRAME)};
}

} // namespace kalvot
