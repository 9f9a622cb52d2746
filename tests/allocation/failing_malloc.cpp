#include "failing_malloc.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

// The C library's own allocator, under the names it keeps beside malloc's.
extern "C" void* __libc_malloc(std::size_t size);
extern "C" void* __libc_calloc(std::size_t count, std::size_t size);
extern "C" void* __libc_realloc(void* block, std::size_t size);

namespace {

std::atomic<bool> armed = false;
// Allocations still granted before the one that fails; it goes on below zero after it.
std::atomic<long long> left = -1;
std::atomic<long long> made = 0;
std::atomic<bool> failed = false;
std::atomic<bool> persistentFault = false;
std::atomic<void (*)()> failureHook = nullptr;

bool faultDue() {
    if (!armed.load(std::memory_order_relaxed)) return false;
    made.fetch_add(1, std::memory_order_relaxed);
    const long long before = left.fetch_sub(1, std::memory_order_relaxed);
    const bool first = before == 0;
    if (!first && !(persistentFault && before < 0 && failed)) return false;
    if (first) {
        failed = true;
        if (void (*hook)() = failureHook.load()) hook();
    }
    errno = ENOMEM;
    return true;
}

} // namespace

namespace failing_malloc {

void arm(long long skip, bool persistent) {
    made = 0;
    failed = false;
    persistentFault = persistent;
    left = skip < 0 ? -1 : skip;
    armed = true;
}

Outcome disarm() {
    armed = false;
    return {made.load(), failed.load()};
}

void setFailureHook(void (*hook)()) {
    failureHook = hook;
}

} // namespace failing_malloc

// Seen by every library the program loads: the build hides symbols by default.
#define EXPORTED __attribute__((visibility("default")))

extern "C" EXPORTED void* malloc(std::size_t size) {
    return faultDue() ? nullptr : __libc_malloc(size);
}

extern "C" EXPORTED void* calloc(std::size_t count, std::size_t size) {
    return faultDue() ? nullptr : __libc_calloc(count, size);
}

// A block given back (size 0) is no allocation.
extern "C" EXPORTED void* realloc(void* block, std::size_t size) {
    return size != 0 && faultDue() ? nullptr : __libc_realloc(block, size);
}
