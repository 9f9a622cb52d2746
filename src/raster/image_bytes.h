// Byte routines the image files share: a whole file read for the readers, the CRC of PNG chunks,
// byte-order swaps of 32-bit words (16-bit words: swapBytes16 of the kernel) and the bounded append
// of the PNG writer's memory output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace kalvot {

// A buffer of the image files' own, released with free.
struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};
using ByteBuffer = std::unique_ptr<uint8_t[], FreeBytes>;
// n zeroed bytes (at least one), or null when there is no memory (or a test's fault is due).
ByteBuffer allocateBytes(size_t n);

// The whole of a regular file, its length in size; status 0, -1 when it cannot be opened or read
// (a directory opens, but has no bytes to read), -2 when there is no memory for it or it holds
// more than `largest` bytes (then nothing of it is read).
ByteBuffer readFileBytes(const char* fileName, long long largest, size_t* size, int* status);

// The CRC-32 of ISO 3309 as PNG uses it (reflected polynomial 0xEDB88320, preset and final
// complement); 0 for n below 1.
uint32_t computeCrc32(const uint8_t* bytes, long long n);

// Reverses the four bytes of each of n 32-bit words in place.
void swapBytes32(uint32_t* words, long long n);

// Copies n bytes to buffer[position] onward when they fit within capacity and returns the new
// position; 0 when they do not fit (nothing is copied). Capacity 0 only counts: position + n.
// n below 1 returns the position.
size_t appendToBuffer(uint8_t* buffer, size_t capacity, size_t position, const uint8_t* bytes,
                      long long n);

} // namespace kalvot
