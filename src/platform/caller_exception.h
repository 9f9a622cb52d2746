// A C++ exception of the program's own, thrown by its callback: carried through the library's
// frames untouched. The dispatch of a message and the loops beneath a public routine let it
// through, and the guard of the public routine the program called throws the exception on to
// the program, whose catch around that routine receives it as it was thrown. The library's own
// failures are never carried so: they are reported where they happen.
#pragma once

#include "platform/observer.h"

#include <exception>

namespace win {

struct CallerException {
    std::exception_ptr thrown;
};

// Calls a routine of the program's: what it throws is the program's own, carried on as such
// (a library routine it calls throws nothing of the library's past its own guard).
template <class Call> void callProgram(Call call) {
    try {
        call();
    } catch (const ObserverUnwind&) {
        throw;
    } catch (const CallerException&) {
        throw;
    } catch (...) {
        throw CallerException{std::current_exception()};
    }
}

} // namespace win
