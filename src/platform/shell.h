// Starting a command, and the current directory.
#pragma once

#include "platform/window.h"

namespace win {

// Starts the command line through the shell without waiting for it. Returns a value above
// 31 when it was started, ERROR_FILE_NOT_FOUND (2) when its program cannot be found.
UINT WinExec(LPCSTR commandLine, UINT showCommand);

// Returns the length without the terminator, or the room needed (terminator included) when
// the buffer is too small; 0 on failure.
DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer);
BOOL SetCurrentDirectoryW(LPCWSTR path);

} // namespace win
