// Icon and bitmap files built byte by byte, for the tests of image loading and painting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace test_images {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

inline void dibHeader(Bytes& b, int width, int height, int bits, uint32_t coloursUsed = 0) {
    put32(b, 40);
    put32(b, static_cast<uint32_t>(width));
    put32(b, static_cast<uint32_t>(height));
    put16(b, 1);
    put16(b, static_cast<unsigned>(bits));
    put32(b, 0); // BI_RGB
    put32(b, 0);
    put32(b, 0);
    put32(b, 0);
    put32(b, coloursUsed);
    put32(b, 0);
}

inline void padRow(Bytes& b, size_t rowStart) {
    while ((b.size() - rowStart) % 4 != 0) b.push_back(0);
}

// A 32-bit icon entry: pixel (x, y) from `colour`, its opacity from `alpha`, and an AND mask
// that is all opaque.
inline Bytes dib32(int size, uint32_t (*colour)(int, int), uint8_t (*alpha)(int, int)) {
    Bytes b;
    dibHeader(b, size, 2 * size, 32);
    for (int y = size - 1; y >= 0; --y)
        for (int x = 0; x < size; ++x) {
            const uint32_t c = colour(x, y);
            b.push_back(static_cast<uint8_t>(c));
            b.push_back(static_cast<uint8_t>(c >> 8));
            b.push_back(static_cast<uint8_t>(c >> 16));
            b.push_back(alpha(x, y));
        }
    for (int y = 0; y < size; ++y) {
        const size_t start = b.size();
        for (int x = 0; x < size; x += 8) b.push_back(0);
        padRow(b, start);
    }
    return b;
}

// A 4-bit icon entry with two colours (index 0 red, 1 blue: left half red) and a mask that
// makes the top row transparent.
inline Bytes dib4(int size) {
    Bytes b;
    dibHeader(b, size, 2 * size, 4, 2);
    put32(b, 0x00FF0000); // red as B, G, R, 0
    put32(b, 0x000000FF); // blue
    for (int y = size - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < size; x += 2) {
            const int left = x < size / 2 ? 0 : 1, right = x + 1 < size / 2 ? 0 : 1;
            b.push_back(static_cast<uint8_t>(left << 4 | right));
        }
        padRow(b, start);
    }
    for (int y = size - 1; y >= 0; --y) {
        const size_t start = b.size();
        for (int x = 0; x < size; x += 8) b.push_back(y == 0 ? 0xFF : 0x00);
        padRow(b, start);
    }
    return b;
}

inline Bytes icoFile(const std::vector<std::pair<int, Bytes>>& entries) {
    Bytes b;
    put16(b, 0);
    put16(b, 1);
    put16(b, static_cast<unsigned>(entries.size()));
    uint32_t offset = static_cast<uint32_t>(6 + 16 * entries.size());
    for (const auto& [size, data] : entries) {
        b.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
        b.push_back(static_cast<uint8_t>(size == 256 ? 0 : size));
        b.push_back(0);
        b.push_back(0);
        put16(b, 1);
        put16(b, 32);
        put32(b, static_cast<uint32_t>(data.size()));
        put32(b, offset);
        offset += static_cast<uint32_t>(data.size());
    }
    for (const auto& entry : entries) b.insert(b.end(), entry.second.begin(), entry.second.end());
    return b;
}

} // namespace test_images
