// The software rasteriser behind the drawing calls. Geometry is in surface coordinates;
// integer coordinates are pixel centres. Filled shapes take the pixels whose centres lie
// inside, with left and top edges inclusive and right and bottom edges exclusive.
#pragma once

#include "platform/surface.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace win::gdi {

// Where drawing lands: a surface, the surface pixel of logical (0, 0), and the clip in
// surface coordinates (right and bottom exclusive, already inside the surface).
struct Canvas {
    Surface* surface = nullptr;
    int originX = 0, originY = 0;
    int clipLeft = 0, clipTop = 0, clipRight = 0, clipBottom = 0;

    bool empty() const { return !surface || clipLeft >= clipRight || clipTop >= clipBottom; }
    bool contains(long long x, long long y) const {
        return x >= clipLeft && x < clipRight && y >= clipTop && y < clipBottom;
    }
    // The canvas with its clip narrowed to a rectangle of logical coordinates (right and
    // bottom exclusive); the clip never grows, whatever the rectangle.
    Canvas narrowed(long long left, long long top, long long right, long long bottom) const {
        Canvas c = *this;
        auto within = [](long long v, int low, int high) {
            return static_cast<int>(std::clamp<long long>(v, low, high));
        };
        c.clipLeft = within(left + originX, clipLeft, clipRight);
        c.clipRight = within(right + originX, c.clipLeft, clipRight);
        c.clipTop = within(top + originY, clipTop, clipBottom);
        c.clipBottom = within(bottom + originY, c.clipTop, clipBottom);
        return c;
    }
};

// Fills the pixels [x0, x1) of rows [y0, y1), surface coordinates, that lie in the clip.
void fillClipped(const Canvas& canvas, long long x0, long long y0, long long x1, long long y1,
                 uint32_t pixel);

// Pixels x0 .. x1 - 1 of row y.
struct Span {
    int y, x0, x1;
};

struct PointF {
    double x, y;
};

// A binary raster operation (R2_BLACK = 1 .. R2_WHITE = 16) of a pen pixel over a
// destination pixel: the code less one is the truth table of (pen, destination) bits.
inline uint32_t mixPixel(int rop2, uint32_t pen, uint32_t dest) {
    const unsigned table = static_cast<unsigned>(rop2 - 1) & 15u;
    uint32_t out = 0;
    if (table & 8) out |= pen & dest;
    if (table & 4) out |= pen & ~dest;
    if (table & 2) out |= ~pen & dest;
    if (table & 1) out |= ~pen & ~dest;
    return out & 0x00FFFFFF;
}

// A pixel laid over another with an opacity of 0 (none of it) to 255 (all of it), channel by
// channel, rounded.
inline uint32_t blendPixel(uint32_t over, uint32_t under, unsigned alpha) {
    uint32_t out = 0;
    for (int shift : {0, 8, 16}) {
        const unsigned a = (over >> shift) & 0xFF, b = (under >> shift) & 0xFF;
        out |= ((a * alpha + b * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

// Spans of a polygon filled with the alternate (even-odd) rule, clipped to the canvas.
void polygonSpans(std::span<const PointF> points, const Canvas& canvas, std::vector<Span>& out);
// Spans of a disk.
void diskSpans(PointF centre, double radius, const Canvas& canvas, std::vector<Span>& out);
// Sorts and merges spans so that every pixel is named once.
void unionSpans(std::vector<Span>& spans);
// Takes the pixels of `cut` out of `from`; both sorted and merged by unionSpans.
void subtractSpans(std::vector<Span>& from, const std::vector<Span>& cut);
void paintSpans(const Canvas& canvas, const std::vector<Span>& spans, uint32_t pixel, int rop2);

// A wide pen: width in pixels, end caps and joins as the PS_ENDCAP_* and PS_JOIN_* values.
struct Stroke {
    double width = 1;
    int endCap = 0;
    int join = 0;
};
// Spans covered by a wide pen along a path (closed: the last point joins the first).
void strokeSpans(std::span<const PointF> points, bool closed, const Stroke& stroke,
                 const Canvas& canvas, std::vector<Span>& out);

// The pixels of one-pixel lines. Each line leaves out its last pixel; a dashed pen
// alternates 18 pixels of pen with 6 of gap, counted along the whole path.
class CosmeticPath {
public:
    CosmeticPath(const Canvas& canvas, bool dashed) : canvas_(canvas), dashed_(dashed) {}
    void line(int x0, int y0, int x1, int y1);
    void pixel(int x, int y);
    // The pixels marked, each once: those of the pen, and those of the gaps between dashes.
    void collect(std::vector<Span>& pen, std::vector<Span>& gaps);

private:
    void mark(int x, int y, bool gap);
    Canvas canvas_;
    bool dashed_;
    long long styleCount_ = 0;
    std::vector<uint64_t> marks_; // (surface offset << 1) | gap
};

} // namespace win::gdi
