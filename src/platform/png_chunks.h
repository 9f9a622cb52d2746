// The pieces of the PNG format that the PNG reader and writer share, and that other formats use
// (the CRC-32 of ISO 3309, a zlib stream): the signature, big-endian numbers, chunks walked with
// bounds and CRC checks, and the predictor of the row filters. Internal to the platform's PNG
// files and the library; tests reach PNG files through png_reader.h and png_writer.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace win::png {

inline constexpr std::array<uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Big-endian numbers, as PNG stores them.
inline uint32_t getU32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
           static_cast<uint32_t>(p[2]) << 8 | p[3];
}

// The CRC-32 of ISO 3309 (the one of PNG chunks), continued from `crc` (0 to start).
uint32_t crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

struct Chunk {
    const uint8_t* type = nullptr; // four bytes
    std::span<const uint8_t> data;
    bool is(const char name[4]) const;
    // A chunk a reader must understand to read the image (the type's first letter is upper case).
    bool critical() const { return (type[0] & 0x20) == 0; }
};

enum class ChunkStatus {
    ok,
    truncated, // the bytes end inside a chunk, or before IEND
    tooLong,   // a length beyond 2^31 - 1
    badCrc,
};

// Walks the chunks of a file whose signature matches, each checked against the bytes there
// are and against its CRC before it is handed out.
class ChunkReader {
public:
    explicit ChunkReader(std::span<const uint8_t> file) : bytes_(file) {}
    bool signatureMatches() const;
    ChunkStatus next(Chunk& chunk);

private:
    std::span<const uint8_t> bytes_;
    size_t at_ = signature.size();
};

// The prediction of a byte by filter type 0 (none), 1 (sub), 2 (up), 3 (average) or 4 (Paeth)
// from the byte to its left (a), the one above (b) and the one above-left (c), 0 where there
// is none.
inline int predictor(int filter, int a, int b, int c) {
    switch (filter) {
    case 1:
        return a;
    case 2:
        return b;
    case 3:
        return (a + b) / 2;
    case 4: {
        const int p = a + b - c;
        const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
        if (pa <= pb && pa <= pc) return a;
        return pb <= pc ? b : c;
    }
    default:
        return 0;
    }
}

// The zlib stream of `raw` at zlib's default compression; false when zlib fails.
bool deflateStream(std::span<const uint8_t> raw, std::vector<uint8_t>& packed);

} // namespace win::png
