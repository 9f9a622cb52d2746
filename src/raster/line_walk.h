// The Bresenham walk of a line between two pixels, shared by the memory raster and the screen's
// pixel copy: it visits only the pixels whose position along the longer axis lies within a box,
// however far the end points lie, with arithmetic that cannot overflow.
#pragma once

#include "raster/raster_pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kalvot::raster {

// Bresenham from the first end point, which is kept first: the pixels of a line and of its
// reverse may differ. The error starts at -d / 2 for the longer extent d and gains the shorter
// one a step; each time it passes 0 the shorter axis moves on and it loses d. `put(x, y)` is
// called for each pixel in `box` (with `checked`) or for each pixel walked (without: the caller
// knows the whole line lies in the box). Only the steps whose position along the longer axis
// lies in `box` are walked: the error term at the first of them follows from the step count in
// closed form, in 64 bits (each product stays below 2^64: the step count and the shorter extent
// are at most 2^32 - 1). Where both extents are equal every step is diagonal, whichever axis
// leads.
template <bool checked, typename Put>
void walkLine(int x1, int y1, int x2, int y2, const Box& box, Put put) {
    const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
    // a along the longer axis (y when both are equal), b along the other.
    const bool alongY = dx <= dy;
    const int a1 = alongY ? y1 : x1, a2 = alongY ? y2 : x2;
    const int b1 = alongY ? x1 : y1, b2 = alongY ? x2 : y2;
    const int64_t major = alongY ? dy : dx, minor = alongY ? dx : dy;
    const int sa = a2 >= a1 ? 1 : -1, sb = b2 >= b1 ? 1 : -1;
    const int lo = alongY ? box.y1 : box.x1, hi = alongY ? box.y2 : box.x2;
    // Steps first..last (0 to major) put a within lo..hi.
    const int64_t first = std::max<int64_t>(0, sa > 0 ? int64_t{lo} - a1 : int64_t{a1} - hi);
    const int64_t last = std::min(major, sa > 0 ? int64_t{hi} - a1 : int64_t{a1} - lo);
    if (first > last) return;
    // After `first` steps b has moved k times and the error is e.
    int64_t k = 0, e = -(major / 2);
    if (major > 0) {
        const uint64_t reach = static_cast<uint64_t>(first) * static_cast<uint64_t>(minor) +
                               static_cast<uint64_t>(major - 1 - major / 2);
        k = static_cast<int64_t>(reach / static_cast<uint64_t>(major));
        e = static_cast<int64_t>(reach % static_cast<uint64_t>(major)) - major + 1;
    }
    int a = static_cast<int>(a1 + sa * first), b = static_cast<int>(b1 + sb * k);
    for (int64_t step = first;; ++step) {
        const int x = alongY ? b : a, y = alongY ? a : b;
        if (!checked || box.contains(x, y)) put(x, y);
        if (step == last) break;
        a += sa;
        e += minor;
        if (e > 0) {
            e -= major;
            b += sb;
        }
    }
}

} // namespace kalvot::raster
