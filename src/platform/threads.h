// Thread identifiers and critical sections.
#pragma once

#include "platform/win_types.h"

#include <pthread.h>

namespace win {

DWORD GetCurrentThreadId();

// A critical section may be entered again by the thread that holds it.
struct CRITICAL_SECTION {
    pthread_mutex_t mutex;
};

void InitializeCriticalSection(CRITICAL_SECTION* section);
void EnterCriticalSection(CRITICAL_SECTION* section);
void LeaveCriticalSection(CRITICAL_SECTION* section);
void DeleteCriticalSection(CRITICAL_SECTION* section);

} // namespace win
