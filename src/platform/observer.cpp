#include "platform/observer.h"

#include <atomic>

namespace win {

namespace {
// Read by every thread that shows or ends something; installed before those threads start.
std::atomic<Observer*> installed{nullptr};
} // namespace

Observer* observer() {
    return installed.load();
}

Observer* setObserver(Observer* observer) {
    return installed.exchange(observer);
}

} // namespace win
