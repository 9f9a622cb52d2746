// PNG files made by hand for the readers' tests, chunk by chunk with zlib's CRC and deflate (not
// the library's own): well-formed files of every kind, and files damaged on purpose.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace png_files {

using Bytes = std::vector<uint8_t>;

inline void putU32(Bytes& out, uint32_t v) {
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(v >> shift));
}

// A chunk: its length, type, data and the CRC of type and data.
inline Bytes chunk(const char* type, const Bytes& data) {
    Bytes out;
    putU32(out, static_cast<uint32_t>(data.size()));
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putU32(out,
           static_cast<uint32_t>(crc32(0, out.data() + 4, static_cast<uInt>(data.size() + 4))));
    return out;
}

inline Bytes header(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colour = 2,
                    uint8_t interlace = 0) {
    Bytes data;
    putU32(data, width);
    putU32(data, height);
    data.insert(data.end(), {depth, colour, 0, 0, interlace});
    return chunk("IHDR", data);
}

// The rows (each with its filter byte) deflated into one IDAT chunk.
inline Bytes imageData(const Bytes& raw) {
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    Bytes packed(size);
    compress(packed.data(), &size, raw.data(), static_cast<uLong>(raw.size()));
    packed.resize(size);
    return chunk("IDAT", packed);
}

// The signature and the chunks.
inline Bytes pngOf(std::initializer_list<Bytes> chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    return out;
}

inline const Bytes iend = chunk("IEND", {});

} // namespace png_files
