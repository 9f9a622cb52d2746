// Buffers that the dialogs and the by-reference entries allocate: zero-filled, released
// with free, and made through one function so that tests can make an allocation fail.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace kalvot {

struct ReleaseWithFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Buffer = std::unique_ptr<T[], ReleaseWithFree>;

// count zero-filled elements of size bytes, or null when no memory (or a failure is due).
void* allocateZeroed(size_t count, size_t size);

template <class T> Buffer<T> allocateBuffer(size_t count) {
    return Buffer<T>(static_cast<T*>(allocateZeroed(count, sizeof(T))));
}

// A new terminated copy of text that the caller frees with free, or null when no memory.
char* newText(std::string_view text);

// For tests: after skip more allocations have succeeded, the next one fails.
void failAllocation(int skip = 0);
void clearAllocationFault();

} // namespace kalvot
