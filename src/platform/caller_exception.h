// A C++ exception of the program's own, thrown by its callback: carried through the library's
// frames untouched. The dispatch of a message and the loops beneath a public routine let it
// through, and the guard of the public routine the program called throws the exception on to
// the program, whose catch around that routine receives it as it was thrown. The library's own
// failures are never carried so: they are reported where they happen.
#pragma once

#include <exception>

namespace win {

struct CallerException {
    std::exception_ptr thrown;
};

} // namespace win
