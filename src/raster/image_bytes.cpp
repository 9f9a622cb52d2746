#include "raster/image_bytes.h"

#include "platform/allocation.h"
#include "platform/png_chunks.h"

#include <cstring>
#include <span>

namespace kalvot {

ByteBuffer allocateBytes(size_t n) {
    return ByteBuffer(static_cast<uint8_t*>(rtl::allocateZeroed(n > 0 ? n : 1, 1)));
}

uint32_t computeCrc32(const uint8_t* bytes, long long n) {
    if (n < 1) return 0;
    return win::png::crc32(std::span<const uint8_t>(bytes, static_cast<size_t>(n)));
}

void swapBytes32(uint32_t* words, long long n) {
    for (long long i = 0; i < n; ++i) {
        const uint32_t v = words[i];
        words[i] = v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
    }
}

size_t appendToBuffer(uint8_t* buffer, size_t capacity, size_t position, const uint8_t* bytes,
                      long long n) {
    if (n < 1) return position;
    const auto count = static_cast<size_t>(n);
    if (capacity == 0) return position + count;
    if (position > capacity || count > capacity - position) return 0;
    std::memcpy(buffer + position, bytes, count);
    return position + count;
}

} // namespace kalvot
