// Lines of the memory raster (plain Bresenham, clipped, anti-aliased) and the marker symbols
// drawn as closed polylines of clipped lines.
#include "kernel/plot_context.h"
#include "raster/line_walk.h"
#include "raster/memory_raster.h"
#include "raster/raster_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>

namespace kalvot {

using raster::Box;
using raster::Pixel;

namespace {

// Bresenham from the first end point (kept first); with `checked` each pixel is set only inside
// `box`, and only the steps across it are walked.
template <bool checked>
void bresenham(const ScreenDriverState* s, int x1, int y1, int x2, int y2, Pixel p, Box box) {
    raster::walkLine<checked>(x1, y1, x2, y2, box,
                              [s, p](int x, int y) { raster::putPixel(s, x, y, p); });
}

// The plain line: callers pass points inside the raster (the pen layer clips to the page);
// a line that leaves it anyway is cut to it pixel by pixel.
void plainLine(ScreenDriverState* s, int x1, int y1, int x2, int y2) {
    raster::widenLayerBox(s, x1, y1);
    raster::widenLayerBox(s, x2, y2);
    const Pixel p = raster::currentPixel(s);
    const Box box = raster::rasterBox(s);
    const bool inside = box.contains(x1, y1) && box.contains(x2, y2);
    if (inside && y1 == y2) {
        raster::putSpan(s, y1, std::min(x1, x2), std::max(x1, x2), p);
    } else if (inside && x1 == x2) {
        for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) raster::putPixel(s, x1, y, p);
    } else if (inside) {
        bresenham<false>(s, x1, y1, x2, y2, p, box);
    } else {
        bresenham<true>(s, x1, y1, x2, y2, p, box);
    }
}

// Pixel (x, y) moved toward the current colour by weight w; the alpha becomes currentAlpha.
// A line from beyond the raster's top or left edge gives weights outside 0 to 1 there (the
// position truncates toward zero); the channels stay within 0 to 255.
void blend(const ScreenDriverState* s, const Box& clip, int x, int y, double w) {
    if (!clip.contains(x, y)) return;
    uint8_t* at = raster::pixelAt(s, x, y);
    for (int k = 0; k < 3; ++k) {
        const double old = at[k];
        const double v = old + (s->currentRgb[k] - old) * w + 0.5;
        at[k] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
    at[3] = s->currentAlpha;
}

bool liveRaster(const ScreenDriverState* s) {
    return s != nullptr && s->currentBuffer != nullptr;
}

} // namespace

void rasterLine(PlotContext* ctx, int x1, int y1, int x2, int y2) {
    ScreenDriverState* s = ctx->screenDriver;
    if (!liveRaster(s)) return;
    if (s->rgbaMode == 1 && s->antiAliasOn == 1 && x1 != x2 && y1 != y2 &&
        std::abs(int64_t{x1} - x2) != std::abs(int64_t{y1} - y2))
        rasterLineAntialiased(s, x1, y1, x2, y2);
    else if (s->clipRectOn == 1)
        rasterLineClipped(s, x1, y1, x2, y2);
    else
        plainLine(s, x1, y1, x2, y2);
}

void rasterLineAntialiased(ScreenDriverState* s, int x1, int y1, int x2, int y2) {
    if (!liveRaster(s) || s->rgbaMode != 1) return;
    raster::widenLayerBox(s, x1, y1);
    raster::widenLayerBox(s, x2, y2);
    const Box clip = raster::clipBox(s);
    const Pixel full = raster::currentPixel(s);
    if (clip.contains(x2, y2)) raster::putPixel(s, x2, y2, full);
    if (clip.contains(x1, y1)) raster::putPixel(s, x1, y1, full);
    // Along the longer axis (a), each step between the end points blends the two pixels that
    // straddle the line on the other axis (b).
    const bool alongX =
        std::fabs(static_cast<double>(y2) - y1) < std::fabs(static_cast<double>(x2) - x1);
    int a1 = alongX ? x1 : y1, b1 = alongX ? y1 : x1, a2 = alongX ? x2 : y2, b2 = alongX ? y2 : x2;
    if (a1 > a2) {
        std::swap(a1, a2);
        std::swap(b1, b2);
    }
    const double g = (static_cast<double>(b2) - b1) / (static_cast<double>(a2) - a1);
    // Only the steps within the clip rectangle along a are walked. A line that starts before it
    // takes its position at the first of them at once; one that starts inside adds g step by
    // step from its first end point as it always did.
    const int lo = alongX ? clip.x1 : clip.y1, hi = alongX ? clip.x2 : clip.y2;
    const int first = std::max(a1 + 1, lo), last = std::min(a2 - 1, hi);
    double b = b1;
    if (first > a1 + 1) b += g * (static_cast<double>(first - 1) - a1);
    for (int a = first; a <= last; ++a) {
        b += g;
        const int ib = raster::truncatedPixel(b);
        const double f = b - ib;
        if (alongX) {
            blend(s, clip, a, ib + 1, f);
            blend(s, clip, a, ib, 1.0 - f);
        } else {
            blend(s, clip, ib + 1, a, f);
            blend(s, clip, ib, a, 1.0 - f);
        }
    }
}

void rasterLineClipped(ScreenDriverState* s, int x1, int y1, int x2, int y2) {
    if (!liveRaster(s)) return;
    raster::widenLayerBox(s, x1, y1);
    raster::widenLayerBox(s, x2, y2);
    const Box clip = raster::clipBox(s);
    const Pixel p = raster::currentPixel(s);
    if (y1 == y2) {
        if (y1 < clip.y1 || y1 > clip.y2) return;
        const int lo = std::max(std::min(x1, x2), clip.x1);
        const int hi = std::min(std::max(x1, x2), clip.x2);
        if (lo <= hi) raster::putSpan(s, y1, lo, hi, p);
        return;
    }
    if (x1 == x2) {
        if (x1 < clip.x1 || x1 > clip.x2) return;
        const int lo = std::max(std::min(y1, y2), clip.y1);
        const int hi = std::min(std::max(y1, y2), clip.y2);
        for (int y = lo; y <= hi; ++y) raster::putPixel(s, x1, y, p);
        return;
    }
    // The end points in order, so that a line and its reverse set the same pixels; position and
    // error advance on every step, inside the rectangle or not.
    const int64_t dx = std::abs(int64_t{x2} - x1), dy = std::abs(int64_t{y2} - y1);
    if (dx > dy) {
        if (x1 > x2) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
    } else if (y1 > y2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    bresenham<true>(s, x1, y1, x2, y2, p, clip);
}

void rasterPolyline(ScreenDriverState* s, const int* x, const int* y, int n) {
    for (int i = 1; i < n; ++i) rasterLineClipped(s, x[i - 1], y[i - 1], x[i], y[i]);
}

namespace {

enum SymbolShape : unsigned {
    Plus = 1,
    Cross = 2,
    Square = 4,
    Octagon = 8,
    TriangleUp = 16,
    TriangleDown = 32,
    Diamond = 64,
};

// The shapes of symbols 0 to 20, drawn in the order of the bits.
constexpr unsigned symbolShapes[21] = {
    Square,        Octagon,         TriangleUp,          Plus,
    Cross,         Diamond,         TriangleDown,        Cross | Square,
    Plus | Cross,  Plus | Diamond,  Plus | Octagon,      TriangleUp | TriangleDown,
    Plus | Square, Cross | Octagon, Square | TriangleUp, 0,
    Square,        Octagon,         TriangleUp,          Diamond,
    TriangleDown,
};

// A closed polyline of n offsets (in units of h or q) around (x, y).
struct Offset {
    int dx, dy; // multiples: 2 for h, 1 for q
};

void closedShape(ScreenDriverState* s, long long x, long long y, long long h, long long q,
                 std::initializer_list<Offset> offsets) {
    int px[9], py[9];
    int n = 0;
    auto at = [&](Offset o) {
        auto unit = [&](int k) { return k == 2 || k == -2 ? h * (k / 2) : q * k; };
        px[n] = raster::truncatedPixel(static_cast<double>(x + unit(o.dx)));
        py[n] = raster::truncatedPixel(static_cast<double>(y + unit(o.dy)));
        ++n;
    };
    for (Offset o : offsets) at(o);
    at(*offsets.begin());
    rasterPolyline(s, px, py, n);
}

} // namespace

void rasterSymbol(PlotContext* ctx, int symbol, int x, int y, int size) {
    ScreenDriverState* s = ctx->screenDriver;
    if (!liveRaster(s) || symbol < 0 || symbol > 20) return;
    const long long h = size / 2, q = h / 2;
    const unsigned shapes = symbolShapes[symbol];
    auto line = [&](long long xa, long long ya, long long xb, long long yb) {
        rasterLineClipped(s, raster::truncatedPixel(static_cast<double>(xa)),
                          raster::truncatedPixel(static_cast<double>(ya)),
                          raster::truncatedPixel(static_cast<double>(xb)),
                          raster::truncatedPixel(static_cast<double>(yb)));
    };
    if (shapes & Plus) {
        line(x - h, y, x + h, y);
        line(x, y - h, x, y + h);
    }
    if (shapes & Cross) {
        line(x - h, y - h, x + h, y + h);
        line(x - h, y + h, x + h, y - h);
    }
    if (shapes & Square) closedShape(s, x, y, h, q, {{-2, -2}, {2, -2}, {2, 2}, {-2, 2}});
    if (shapes & Octagon)
        closedShape(s, x, y, h, q,
                    {{-1, -2}, {1, -2}, {2, -1}, {2, 1}, {1, 2}, {-1, 2}, {-2, 1}, {-2, -1}});
    // Raster rows grow downwards: the apex of the upward triangle is at the top of the page.
    if (shapes & TriangleUp) closedShape(s, x, y, h, q, {{0, -2}, {2, 2}, {-2, 2}});
    if (shapes & TriangleDown) closedShape(s, x, y, h, q, {{0, 2}, {-2, -2}, {2, -2}});
    if (shapes & Diamond) closedShape(s, x, y, h, q, {{0, -2}, {2, 0}, {0, 2}, {-2, 0}});
}

} // namespace kalvot
