// Buffers that the dialogs and the by-reference entries allocate: zero-filled, released
// with free, and made through the platform's allocation, so that tests can make one fail.
#pragma once

#include "platform/allocation.h"

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace kalvot {

struct ReleaseWithFree {
    void operator()(void* p) const { std::free(p); }
};
template <class T> using Buffer = std::unique_ptr<T[], ReleaseWithFree>;

using rtl::allocateZeroed;
using rtl::clearAllocationFault;
using rtl::failAllocation;

template <class T> Buffer<T> allocateBuffer(size_t count) {
    return Buffer<T>(static_cast<T*>(allocateZeroed(count, sizeof(T))));
}

// A new terminated copy of text that the caller frees with free, or null when no memory.
char* newText(std::string_view text);

} // namespace kalvot
