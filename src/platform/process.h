// The end of the process. Every exit of the system goes through exitProcess, so that the
// observer (platform/observer.h) sees it; an observer that throws stops the exit, one that
// returns lets the process end.
#pragma once

namespace win {

[[noreturn]] void exitProcess(int status);

} // namespace win
