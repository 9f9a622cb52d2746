// The suites run in memory, whatever display the machine has: they choose the headless
// presenter before any test starts.
#include "platform/presenter.h"

namespace {

const bool headless = [] {
    win::setPresenter(nullptr);
    return true;
}();

} // namespace
