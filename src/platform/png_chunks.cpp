/*
 * Walks the chunks of a PNG file held in memory, checking bounds and CRCs, and packs bytes into a
 * zlib stream. Chunks are views into the caller's bytes, which must outlive them. The position
 * moves only past a chunk that passed, so a failed call repeats its result.
 */
#include "platform/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

namespace win::png {

uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc) {
    // zlib takes at most 4 GiB at a time.
    constexpr size_t most = 1u << 30;
    uLong value = crc;
    // Each round continues from the last value; empty input returns crc unchanged.
    for (size_t at = 0; at < bytes.size(); at += most) {
        const size_t n = std::min(most, bytes.size() - at);
        value = ::crc32(value, bytes.data() + at, static_cast<uInt>(n));
    }
    return static_cast<uint32_t>(value);
}

bool Chunk::is(const char name[4]) const {
    return std::memcmp(type, name, 4) == 0;
}

bool ChunkReader::signatureMatches() const {
    return bytes_.size() >= signature.size() &&
           std::equal(signature.begin(), signature.end(), bytes_.begin());
}

ChunkStatus ChunkReader::next(Chunk& chunk) {
    // Length, type and CRC take 4 bytes each, 12 even without data; the first test keeps the
    // subtraction from wrapping.
    if (bytes_.size() < at_ || bytes_.size() - at_ < 12) return ChunkStatus::truncated;
    const uint32_t length = getU32(bytes_.data() + at_);
    if (length > 0x7FFFFFFF) return ChunkStatus::tooLong;
    if (bytes_.size() - at_ - 12 < length) return ChunkStatus::truncated;
    const std::span<const uint8_t> typeAndData = bytes_.subspan(at_ + 4, length + 4);
    // The CRC covers type and data, not the length: for 13 data bytes, 17 are summed.
    if (getU32(typeAndData.data() + typeAndData.size()) != crc32(typeAndData))
        return ChunkStatus::badCrc;
    chunk.type = typeAndData.data();
    chunk.data = typeAndData.subspan(4);
    at_ += 12 + static_cast<size_t>(length);
    return ChunkStatus::ok;
}

bool deflateStream(std::span<const uint8_t> raw, std::vector<uint8_t>& packed) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    packed.resize(size);
    if (compress2(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()),
                  Z_DEFAULT_COMPRESSION) != Z_OK)
        return false;
    // compress2 has set size to the bytes written, so this trims the unused bound.
    packed.resize(size);
    return true;
}

} // namespace win::png
