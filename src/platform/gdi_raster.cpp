// The software rasteriser: polygon and disk spans, wide pens, one-pixel lines.
#include "platform/gdi_raster.h"

#include <algorithm>
#include <cmath>

namespace win::gdi {

namespace {

// Rows whose pixel centres lie in [top, bottom), clipped to the canvas.
void rowRange(double top, double bottom, const Canvas& canvas, int& first, int& last) {
    // Centres sit on integers, so the first row taken is ceil(top) and the last is ceil(bottom) -
    // 1: [2.5, 5) gives rows 3 and 4.
    const double from = std::max<double>(canvas.clipTop, std::ceil(top));
    const double to = std::min<double>(canvas.clipBottom, std::ceil(bottom)) - 1;
    // Both ends are held next to the clip while still doubles, so the casts stay in int range for
    // far-off shapes. An empty range comes out as first > last.
    first = static_cast<int>(std::min<double>(from, canvas.clipBottom));
    last = static_cast<int>(std::max<double>(to, canvas.clipTop - 1));
}

// A span from the real interval [left, right): pixels whose centres lie inside.
void pushSpan(int y, double left, double right, const Canvas& canvas, std::vector<Span>& out) {
    const double x0 = std::max<double>(canvas.clipLeft, std::ceil(left));
    const double x1 = std::min<double>(canvas.clipRight, std::ceil(right));
    if (x0 < x1) out.push_back({y, static_cast<int>(x0), static_cast<int>(x1)});
}

// A side of the polygon that is not horizontal, turned so that yTop < yBottom. It counts for rows
// in [yTop, yBottom), so where one side ends and the next goes on downwards, their shared vertex
// gives one crossing, not two.
struct Edge {
    double yTop, yBottom, xTop, slope; // x at yTop, dx per row
};

} // namespace

// Walks down the rows with a list of active edges: a row collects the x of each edge it crosses,
// sorts them and fills between pairs. The last point joins the first, and spans are appended to
// out, which is not cleared.
void polygonSpans(std::span<const PointF> points, const Canvas& canvas, std::vector<Span>& out) {
    if (points.size() < 3 || canvas.empty()) return;
    std::vector<Edge> edges;
    double top = points[0].y, bottom = points[0].y;
    for (size_t i = 0; i < points.size(); ++i) {
        PointF a = points[i], b = points[(i + 1) % points.size()];
        top = std::min(top, a.y);
        bottom = std::max(bottom, a.y);
        if (a.y == b.y) continue;
        if (a.y > b.y) std::swap(a, b);
        edges.push_back({a.y, b.y, a.x, (b.x - a.x) / (b.y - a.y)});
    }
    int first, last;
    rowRange(top, bottom, canvas, first, last);
    if (first > last) return;
    // Sorted by top, the edges can be fed in with one forward cursor. The active list points into
    // this vector, so it must not grow or be reordered from here on.
    std::sort(edges.begin(), edges.end(),
              [](const Edge& a, const Edge& b) { return a.yTop < b.yTop; });
    std::vector<const Edge*> active;
    std::vector<double> crossings;
    size_t next = 0;
    for (int y = first; y <= last; ++y) {
        while (next < edges.size() && edges[next].yTop <= y) active.push_back(&edges[next++]);
        std::erase_if(active, [y](const Edge* e) { return e->yBottom <= y; });
        crossings.clear();
        for (const Edge* e : active)
            if (e->yTop <= y) crossings.push_back(e->xTop + (y - e->yTop) * e->slope);
        // Order along the row is what pairs the crossings: 2, 5, 8, 11 fills [2, 5) and [8, 11)
        // and leaves the gap between them.
        std::sort(crossings.begin(), crossings.end());
        for (size_t k = 0; k + 1 < crossings.size(); k += 2)
            pushSpan(y, crossings[k], crossings[k + 1], canvas, out);
    }
}

// A row reaches sqrt(radius * radius - dy * dy) to either side of the centre. With centre (10, 10)
// and radius 2.5, row 8 has h = 2.25 and dx = 1.5, so [8.5, 11.5) gives pixels 9 to 11.
void diskSpans(PointF centre, double radius, const Canvas& canvas, std::vector<Span>& out) {
    if (radius <= 0 || canvas.empty()) return;
    int first, last;
    rowRange(centre.y - radius, centre.y + radius, canvas, first, last);
    for (int y = first; y <= last; ++y) {
        const double dy = y - centre.y;
        const double h = radius * radius - dy * dy;
        if (h <= 0) continue;
        const double dx = std::sqrt(h);
        pushSpan(y, centre.x - dx, centre.x + dx, canvas, out);
    }
}

// Compacts in place: kept never passes the span being read, so nothing unread is overwritten.
// Touching spans merge like overlapping ones: [0, 4) and [4, 6) become [0, 6). Without this,
// paintSpans would mix a shared pixel twice.
void unionSpans(std::vector<Span>& spans) {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    size_t kept = 0;
    for (const Span& s : spans) {
        if (kept > 0 && spans[kept - 1].y == s.y && s.x0 <= spans[kept - 1].x1)
            spans[kept - 1].x1 = std::max(spans[kept - 1].x1, s.x1);
        else
            spans[kept++] = s;
    }
    spans.resize(kept);
}

void subtractSpans(std::vector<Span>& from, const std::vector<Span>& cut) {
    std::vector<Span> out;
    size_t c = 0;
    // c passes only cuts that end before this span. k looks ahead without moving c, because one
    // cut may reach into the next span of the row too.
    for (Span s : from) {
        while (c < cut.size() && (cut[c].y < s.y || (cut[c].y == s.y && cut[c].x1 <= s.x0))) ++c;
        for (size_t k = c; k < cut.size() && cut[k].y == s.y && cut[k].x0 < s.x1; ++k) {
            if (cut[k].x0 > s.x0) out.push_back({s.y, s.x0, cut[k].x0});
            s.x0 = std::max(s.x0, cut[k].x1);
        }
        if (s.x0 < s.x1) out.push_back(s);
    }
    from.swap(out);
}

void fillClipped(const Canvas& canvas, long long x0, long long y0, long long x1, long long y1,
                 uint32_t pixel) {
    x0 = std::max<long long>(x0, canvas.clipLeft);
    y0 = std::max<long long>(y0, canvas.clipTop);
    x1 = std::min<long long>(x1, canvas.clipRight);
    y1 = std::min<long long>(y1, canvas.clipBottom);
    // The x test is part of the condition because clipping can leave x1 below x0, and std::fill
    // needs an ordered range.
    for (long long y = y0; y < y1 && x0 < x1; ++y) {
        uint32_t* row = canvas.surface->row(static_cast<int>(y));
        std::fill(row + x0, row + x1, pixel);
    }
}

void paintSpans(const Canvas& canvas, const std::vector<Span>& spans, uint32_t pixel, int rop2) {
    for (const Span& s : spans) {
        uint32_t* row = canvas.surface->row(s.y);
        if (rop2 == 13) { // R2_COPYPEN
            std::fill(row + s.x0, row + s.x1, pixel);
        } else {
            for (int x = s.x0; x < s.x1; ++x) row[x] = mixPixel(rop2, pixel, row[x]);
        }
    }
}

namespace {

PointF operator+(PointF a, PointF b) {
    return {a.x + b.x, a.y + b.y};
}
PointF operator-(PointF a, PointF b) {
    return {a.x - b.x, a.y - b.y};
}
PointF operator*(PointF a, double k) {
    return {a.x * k, a.y * k};
}

constexpr int capSquare = 0x100;
constexpr int capFlat = 0x200;
[[maybe_unused]] constexpr int joinBevel = 0x1000; // joins neither round nor mitred
constexpr int joinMiter = 0x2000;
constexpr double miterLimit = 10.0;

// Fills the wedge that the quads of two segments leave open on the outer side of the corner at p.
// d1 and d2 are the unit directions in and out; the quads already overlap on the inner side.
void joinSpans(PointF p, PointF d1, PointF d2, const Stroke& stroke, const Canvas& canvas,
               std::vector<Span>& out) {
    const double h = stroke.width / 2;
    const double cross = d1.x * d2.y - d1.y * d2.x;
    const double dot = d1.x * d2.x + d1.y * d2.y;
    if (std::fabs(cross) < 1e-12 && dot > 0) return; // straight on: nothing to join
    if ((stroke.join & 0xF000) == 0) {
        diskSpans(p, h, canvas, out);
        return;
    }
    const PointF n1{-d1.y, d1.x}, n2{-d2.y, d2.x};
    const double side = cross > 0 ? -1.0 : 1.0; // the outer side of the turn
    const PointF a = p + n1 * (side * h), b = p + n2 * (side * h);
    // This is 1 + cos of the turn, or twice the squared cosine of half the turn. The miter's
    // length over the pen width is 1 / cos of half the turn, so the test below lets through ratios
    // under 10. A right-angle turn gives 1 and a tip h along both normals.
    const double denominator = 1 + (n1.x * n2.x + n1.y * n2.y);
    if ((stroke.join & 0xF000) == joinMiter && denominator > 2 / (miterLimit * miterLimit)) {
        const PointF m = p + (n1 + n2) * (side * h / denominator);
        const PointF quad[] = {p, a, m, b};
        polygonSpans(quad, canvas, out);
    } else {
        const PointF triangle[] = {p, a, b};
        polygonSpans(triangle, canvas, out);
    }
}

} // namespace

// Builds the stroke from overlapping pieces: a quad for each segment, then joins, then round caps.
// The appended spans can name a pixel several times, so they need unionSpans before a paint that
// reads the destination.
void strokeSpans(std::span<const PointF> input, bool closed, const Stroke& stroke,
                 const Canvas& canvas, std::vector<Span>& out) {
    // Repeated points are dropped first, since a segment of length zero would make direction()
    // divide by zero.
    std::vector<PointF> pts;
    for (const PointF& p : input)
        if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
    if (closed && pts.size() > 1 && pts.front().x == pts.back().x && pts.front().y == pts.back().y)
        pts.pop_back();
    if (pts.empty()) return;
    const double h = stroke.width / 2;
    const int cap = stroke.endCap & 0xF00;
    if (pts.size() == 1) { // a dot: the cap shape alone
        if (cap == capFlat) return;
        if (cap == capSquare) {
            const PointF p = pts[0];
            const PointF square[] = {
                {p.x - h, p.y - h}, {p.x + h, p.y - h}, {p.x + h, p.y + h}, {p.x - h, p.y + h}};
            polygonSpans(square, canvas, out);
        } else {
            diskSpans(pts[0], h, canvas, out);
        }
        return;
    }
    const size_t n = pts.size();
    const size_t segments = closed ? n : n - 1;
    auto direction = [&](size_t i) {
        const PointF d = pts[(i + 1) % n] - pts[i];
        const double length = std::hypot(d.x, d.y);
        return d * (1 / length);
    };
    for (size_t i = 0; i < segments; ++i) {
        PointF a = pts[i], b = pts[(i + 1) % n];
        const PointF d = direction(i);
        if (!closed && cap == capSquare) {
            if (i == 0) a = a - d * h;
            if (i == segments - 1) b = b + d * h;
        }
        const PointF normal = PointF{-d.y, d.x} * h;
        const PointF quad[] = {a + normal, b + normal, b - normal, a - normal};
        polygonSpans(quad, canvas, out);
    }
    for (size_t i = closed ? 0 : 1; i < (closed ? n : n - 1); ++i)
        joinSpans(pts[i], direction((i + n - 1) % n), direction(i), stroke, canvas, out);
    if (!closed && (cap & 0xF00) == 0) { // round caps
        diskSpans(pts.front(), h, canvas, out);
        diskSpans(pts.back(), h, canvas, out);
    }
}

void CosmeticPath::mark(int x, int y, bool gap) {
    if (!canvas_.contains(x, y)) return;
    const uint64_t offset =
        static_cast<uint64_t>(y) * static_cast<uint64_t>(canvas_.surface->width) +
        static_cast<uint64_t>(x);
    marks_.push_back(offset << 1 | (gap ? 1 : 0));
}

void CosmeticPath::pixel(int x, int y) {
    // Counts 0 to 17 are pen and 18 to 23 are gap. The count moves on for clipped pixels too, so
    // the dashes do not shift with the clip.
    mark(x, y, dashed_ && styleCount_ % 24 >= 18);
    ++styleCount_;
}

void CosmeticPath::line(int x0, int y0, int x1, int y1) {
    // Bresenham along the major axis, rounding the minor coordinate half up; only the
    // steps that can land inside the clip are visited, so far-away end points cost nothing.
    const __int128 dx = static_cast<__int128>(x1) - x0, dy = static_cast<__int128>(y1) - y0;
    // The type is 128 bits wide because coordinates can differ by almost 2^32, which takes 2 * i *
    // minor to almost 2^65.
    const __int128 adx = dx < 0 ? -dx : dx, ady = dy < 0 ? -dy : dy;
    const bool xMajor = adx >= ady;
    const __int128 steps = xMajor ? adx : ady;
    if (steps == 0) return;
    const __int128 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const __int128 start = xMajor ? x0 : y0, minorStart = xMajor ? y0 : x0;
    const int low = xMajor ? canvas_.clipLeft : canvas_.clipTop;
    const int high = xMajor ? canvas_.clipRight : canvas_.clipBottom;
    // Steps i with low <= start + i * sign < high.
    __int128 first = 0, last = steps - 1;
    // Solves for i instead of testing each step. With start 0, major 100 and a clip of [10, 20), i
    // runs from 10 to 19.
    if (major > 0) {
        first = std::max<__int128>(first, low - start);
        last = std::min<__int128>(last, high - 1 - start);
    } else {
        first = std::max<__int128>(first, start - (high - 1));
        last = std::min<__int128>(last, start - low);
    }
    const long long base = styleCount_;
    for (__int128 i = first; i <= last; ++i) {
        const __int128 m = start + (major > 0 ? i : -i);
        // minor offset = round(i * minor / steps), halves rounded up
        const __int128 num = 2 * i * minor + steps;
        const __int128 den = 2 * steps;
        __int128 q = num / den;
        // Division truncates towards zero, so an inexact negative quotient is stepped down to the
        // floor. With steps 4, minor -3 and i = 3, -14 / 8 gives -1 and then -2, the rounding of
        // -2.25.
        if ((num % den != 0) && ((num < 0) != (den < 0))) --q;
        const __int128 n = minorStart + q;
        if (n < INT32_MIN || n > INT32_MAX) continue;
        // Set from i rather than left to pixel(), since steps outside the clip must count towards
        // the dashes as well.
        styleCount_ = base + static_cast<long long>(i);
        if (xMajor)
            pixel(static_cast<int>(m), static_cast<int>(n));
        else
            pixel(static_cast<int>(n), static_cast<int>(m));
    }
    styleCount_ = base + static_cast<long long>(steps);
}

void CosmeticPath::collect(std::vector<Span>& pen, std::vector<Span>& gaps) {
    std::sort(marks_.begin(), marks_.end());
    const uint64_t width = static_cast<uint64_t>(canvas_.surface->width);
    uint64_t previous = UINT64_MAX;
    for (uint64_t m : marks_) {
        const uint64_t offset = m >> 1;
        if (offset == previous) continue; // a pen mark sorts before a gap mark
        previous = offset;
        std::vector<Span>& out = (m & 1) ? gaps : pen;
        const int y = static_cast<int>(offset / width), x = static_cast<int>(offset % width);
        if (!out.empty() && out.back().y == y && out.back().x1 == x)
            ++out.back().x1;
        else
            out.push_back({y, x, x + 1});
    }
    marks_.clear();
}

} // namespace win::gdi
