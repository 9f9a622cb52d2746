/*
 * Provides the raw-byte groundwork for image reading and writing: zeroed buffers, whole-file
 * reads, checksums, word swaps and bounded appends. No state is kept between calls, and buffers
 * free themselves through ByteBuffer. readFileBytes takes its memory from allocateBytes and
 * reports a size other than 0 only together with status 0.
 */
#include "raster/image_bytes.h"

#include "platform/allocation.h"
#include "platform/png_chunks.h"
#include "platform/regular_files.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

namespace kalvot {

// Asking for one byte when n is 0 keeps null for a failed allocation alone, so an empty file still
// gets a buffer.
ByteBuffer allocateBytes(size_t n) {
    return ByteBuffer(static_cast<uint8_t*>(rtl::allocateZeroed(n > 0 ? n : 1, 1)));
}

ByteBuffer readFileBytes(const char* fileName, long long largest, size_t* size, int* status) {
    *size = 0;
    // Only a regular file, read up to the size it had when opened.
    long long length = -1;
    // Cleared so that an ENOMEM left by some earlier call is not taken for this open's failure.
    errno = 0;
    std::FILE* f = fileName != nullptr ? rtl::openRegularFile(fileName, "rb", &length) : nullptr;
    if (f == nullptr) {
        // No memory to open it is no memory, not a file that cannot be read.
        *status = errno == ENOMEM ? -2 : -1;
        return nullptr;
    }
    if (length > largest) {
        std::fclose(f);
        *status = -2;
        return nullptr;
    }
    ByteBuffer bytes = length >= 0 ? allocateBytes(static_cast<size_t>(length)) : nullptr;
    // A short read counts as failure, while an empty file succeeds because 0 bytes read equals
    // length 0.
    const bool read = bytes && std::fread(bytes.get(), 1, static_cast<size_t>(length), f) ==
                                   static_cast<size_t>(length);
    std::fclose(f);
    if (!read) {
        *status = length >= 0 && !bytes ? -2 : -1;
        return nullptr;
    }
    *status = 0;
    *size = static_cast<size_t>(length);
    return bytes;
}

uint32_t computeCrc32(const uint8_t* bytes, long long n) {
    if (n < 1) return 0;
    return win::png::crc32(std::span<const uint8_t>(bytes, static_cast<size_t>(n)));
}

void swapBytes32(uint32_t* words, long long n) {
    for (long long i = 0; i < n; ++i) {
        // For example, 0x11223344 gives 0x11, 0x2200, 0x330000 and 0x44000000, together
        // 0x44332211.
        const uint32_t v = words[i];
        words[i] = v >> 24 | (v >> 8 & 0xFF00u) | (v << 8 & 0xFF0000u) | v << 24;
    }
}

size_t appendToBuffer(uint8_t* buffer, size_t capacity, size_t position, const uint8_t* bytes,
                      long long n) {
    if (n < 1) return position;
    const auto count = static_cast<size_t>(n);
    if (capacity == 0) return position + count;
    // Testing position first keeps capacity - position from wrapping below zero, and comparing
    // count with the room left avoids overflowing position + count. With capacity 10 and position
    // 8, 2 bytes fit and 3 do not.
    if (position > capacity || count > capacity - position) return 0;
    std::memcpy(buffer + position, bytes, count);
    return position + count;
}

} // namespace kalvot
