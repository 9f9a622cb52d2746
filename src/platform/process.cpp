/*
 * Ends the process: the observer first, then a flush of C streams, then std::exit.
 */
#include "platform/process.h"

#include "platform/observer.h"

#include <cstdio>
#include <cstdlib>

namespace win {

void exitProcess(int status) {
    if (Observer* o = observer()) o->processExit(status);
    std::fflush(nullptr);
    std::exit(status);
}

} // namespace win
