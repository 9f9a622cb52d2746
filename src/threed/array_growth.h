// The growing arrays of the 3-D stores: allocations that a test can make fail as a full memory
// would (platform/allocation.h).
#pragma once

#include "platform/allocation.h"

#include <cstdlib>

namespace kalvot {

// count zero-filled elements; null when there is no memory.
template <typename T> T* allocateArray(size_t count) {
    return static_cast<T*>(rtl::allocateZeroed(count, sizeof(T)));
}

// Enlarges an array to count elements, its contents kept (the new ones unset); false, with the
// array as it was, when there is no memory.
template <typename T> bool growArray(T*& array, size_t count) {
    if (!rtl::allocationGranted()) return false;
    auto* grown = static_cast<T*>(std::realloc(array, count * sizeof(T)));
    if (grown == nullptr) return false;
    array = grown;
    return true;
}

} // namespace kalvot
