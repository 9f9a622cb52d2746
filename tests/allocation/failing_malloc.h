// The C library's allocation, replaced in the program that links failing_malloc.cpp: malloc,
// calloc and realloc of every part of the process (the library, the C++ runtime's operator
// new, FreeType, fontconfig, Xlib) come here, and once armed, one of them fails as it fails
// when memory is full: null, with errno ENOMEM. The sanitizers' allocators cannot be replaced
// so: only builds without them link it.
#pragma once

namespace failing_malloc {

// Counts the allocations from now on; the one after skip more fails (skip < 0: none), once, or
// with every one after it when persistent, until disarmed.
void arm(long long skip, bool persistent = false);

struct Outcome {
    long long made = 0; // allocations asked for while armed
    bool failed = false;
};
Outcome disarm();

// Called where the allocation fails, before it returns (to show its stack, by hand).
void setFailureHook(void (*hook)());

} // namespace failing_malloc
