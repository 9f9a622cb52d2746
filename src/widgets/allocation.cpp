#include "widgets/allocation.h"

#include <cstring>

namespace kalvot {

namespace {
// Allocations left before the one that fails; negative: none fails.
int allocationsBeforeFault = -1;
} // namespace

void* allocateZeroed(size_t count, size_t size) {
    if (allocationsBeforeFault == 0) {
        allocationsBeforeFault = -1;
        return nullptr;
    }
    if (allocationsBeforeFault > 0) --allocationsBeforeFault;
    return std::calloc(count, size);
}

char* newText(std::string_view text) {
    Buffer<char> copy = allocateBuffer<char>(text.size() + 1);
    if (copy != nullptr) std::memcpy(copy.get(), text.data(), text.size());
    return copy.release();
}

void failAllocation(int skip) {
    allocationsBeforeFault = skip;
}

void clearAllocationFault() {
    allocationsBeforeFault = -1;
}

} // namespace kalvot
