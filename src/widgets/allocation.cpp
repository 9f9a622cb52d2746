/*
 * Copies text into a fresh zero-filled buffer, whose extra last byte serves as terminator.
 */
#include "widgets/allocation.h"

#include <cstring>

namespace kalvot {

char* newText(std::string_view text) {
    Buffer<char> copy = allocateBuffer<char>(text.size() + 1);
    if (copy != nullptr) std::memcpy(copy.get(), text.data(), text.size());
    return copy.release();
}

} // namespace kalvot
