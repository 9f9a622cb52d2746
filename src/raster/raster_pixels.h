// What the raster's primitives share: the pixel of the current colour, colour values converted
// for the raster, the clip box within the raster and the box of the transparency layer.
#pragma once

#include "kernel/number_format.h"
#include "raster/screen_driver_state.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace kalvot::raster {

struct Box {
    int x1, y1, x2, y2; // inclusive; empty when x1 > x2 or y1 > y2
    bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
};

// The whole raster.
inline Box rasterBox(const ScreenDriverState* s) {
    return {0, 0, s->pageWidthPx - 1, s->pageHeightPx - 1};
}
// clipRect, and never beyond the raster: a clip rectangle set larger than the raster cannot
// make a primitive write outside its buffer.
inline Box clipBox(const ScreenDriverState* s) {
    return {std::max(s->clipRect[0], 0), std::max(s->clipRect[1], 0),
            std::min(s->clipRect[2], s->pageWidthPx - 1),
            std::min(s->clipRect[3], s->pageHeightPx - 1)};
}

// While a transparency group is open the layer's box grows by what is drawn.
inline void widenLayerBox(ScreenDriverState* s, int x, int y) {
    if (s->bufferMode != 2) return;
    s->layerBox[0] = std::min(s->layerBox[0], x);
    s->layerBox[1] = std::min(s->layerBox[1], y);
    s->layerBox[2] = std::max(s->layerBox[2], x);
    s->layerBox[3] = std::max(s->layerBox[3], y);
}

// A pixel as the raster stores it: the index byte, or red, green, blue, alpha.
struct Pixel {
    uint8_t bytes[4];
};

// The current colour as a pixel of the raster.
inline Pixel currentPixel(const ScreenDriverState* s) {
    if (s->rgbaMode == 1)
        return {{s->currentRgb[0], s->currentRgb[1], s->currentRgb[2], s->currentAlpha}};
    return {{static_cast<uint8_t>(s->currentIndex), 0, 0, 0}};
}

// A colour value as a pixel: indices read the tables on RGBA rasters, explicit colours become
// the nearest table entry on index rasters; RGBA pixels carry currentAlpha.
Pixel pixelOfColour(const ScreenDriverState* s, int colour);

inline uint8_t* pixelAt(const ScreenDriverState* s, int x, int y) {
    return s->currentBuffer + static_cast<size_t>(y) * static_cast<size_t>(s->rowBytes) +
           static_cast<size_t>(x) * (s->rgbaMode == 1 ? 4u : 1u);
}

inline void putPixel(const ScreenDriverState* s, int x, int y, Pixel p) {
    uint8_t* at = pixelAt(s, x, y);
    if (s->rgbaMode == 1)
        std::memcpy(at, p.bytes, 4);
    else
        *at = p.bytes[0];
}

// Pixels x1 to x2 of row y, both included and inside the raster.
inline void putSpan(const ScreenDriverState* s, int y, int x1, int x2, Pixel p) {
    uint8_t* at = pixelAt(s, x1, y);
    const size_t n = static_cast<size_t>(x2 - x1 + 1);
    if (s->rgbaMode != 1) {
        std::memset(at, p.bytes[0], n);
        return;
    }
    for (size_t i = 0; i < n; ++i) std::memcpy(at + 4 * i, p.bytes, 4);
}

// A float or double pixel coordinate truncated toward zero, kept within a range where the
// integer arithmetic of the primitives cannot overflow.
template <typename T> inline int truncatedPixel(T v) {
    constexpr int most = 1 << 30;
    if (v != v) return -most; // NaN: off the raster
    return std::clamp(truncateToInt(static_cast<double>(v)), -most, most);
}

// The indices (0 to 2) of a, b, c from the smallest to the largest value. The decision tree
// fixes the order of equal values too.
template <typename T> void orderThree(T a, T b, T c, int* lo, int* mid, int* hi) {
    auto set = [&](int l, int m, int h) {
        *lo = l;
        *mid = m;
        *hi = h;
    };
    if (a >= b) {
        if (c > b)
            c < a ? set(1, 2, 0) : set(1, 0, 2);
        else
            set(2, 1, 0);
    } else {
        if (c > a)
            c < b ? set(0, 2, 1) : set(0, 1, 2);
        else
            set(2, 0, 1);
    }
}

// The crossings a polygon fill by scan lines (even-odd rule) keeps for one row.
constexpr int maxRowCrossings = 99;
// The columns, sorted, at which `row` crosses the edges of the polygon x, y of n points (each
// edge counts from its end of smaller y, excluded, to the other), rounded to pixels, into
// crossings[maxRowCrossings]; their count. Crossings beyond the room are left out and set
// `overflow`.
int rowCrossings(const float* x, const float* y, int n, float row, int* crossings, bool& overflow);

// The steps from..to of a walk whose first kept step is the first within lo..hi: how many
// steps to skip before it and the last step; none when the walk misses lo..hi.
inline bool stepsWithin(int from, int to, int lo, int hi, int64_t* skip, int* last) {
    *skip = std::max<int64_t>(0, int64_t{lo} - from);
    *last = std::min(to, hi);
    return from + *skip <= *last;
}

} // namespace kalvot::raster
