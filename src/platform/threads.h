// Thread identifiers and critical sections.
#pragma once

#include "platform/win_types.h"

#include <pthread.h>

namespace win {

DWORD GetCurrentThreadId();

// The calling thread's last error number, set by the services that fail with one.
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_INVALID_PIXEL_FORMAT = 2000;
DWORD GetLastError();
void SetLastError(DWORD error);
// Suspends the calling thread for the milliseconds given.
void Sleep(DWORD milliseconds);

// A critical section may be entered again by the thread that holds it.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

} // namespace win
