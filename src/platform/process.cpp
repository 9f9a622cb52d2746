#include "platform/process.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace win {

namespace {
std::atomic<ExitHook> exitHook{nullptr};
}

ExitHook setExitHook(ExitHook hook) {
    return exitHook.exchange(hook);
}

void exitProcess(int status) {
    if (ExitHook hook = exitHook.load()) hook(status);
    std::fflush(nullptr);
    std::exit(status);
}

} // namespace win
