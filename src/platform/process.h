// The end of the process. Every exit of the system goes through exitProcess, so that a
// test can install a hook and observe it (the hook must not return to its caller, for
// example it throws; when it returns the process ends all the same).
#pragma once

namespace win {

using ExitHook = void (*)(int status);

// Installs a hook called by exitProcess before the process ends; returns the previous one.
ExitHook setExitHook(ExitHook hook);

[[noreturn]] void exitProcess(int status);

} // namespace win
