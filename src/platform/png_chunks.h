// What the PNG reader and writer share: the file signature and the predictor of the row
// filters.
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

namespace win::png {

inline constexpr std::array<uint8_t, 8> signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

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

} // namespace win::png
