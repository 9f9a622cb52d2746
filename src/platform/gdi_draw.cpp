// Lines and shapes: the current position, polylines, polygons, rectangles, ellipses, arcs,
// chords, filled rectangles and focus rectangles.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace win::gdi {

namespace {

PointF toSurface(const Canvas& c, double x, double y) {
    return {x + c.originX, y + c.originY};
}

int clampToInt(double v) {
    return static_cast<int>(std::clamp(std::round(v), double{INT32_MIN}, double{INT32_MAX}));
}

// The pixels a pen puts along a path, each once: `pen` in the pen's colour, `gaps` (of a
// dashed pen) in the background colour.
struct Outline {
    std::vector<Span> pen, gaps;
};

Outline outline(HDC dc, const Canvas& c, std::span<const PointF> points, bool closed) {
    Outline out;
    const GdiPen* pen = dc->state.pen;
    if (!pen || pen->style == PS_NULL || points.empty() || c.empty()) return out;
    if (pen->width > 1) {
        std::vector<PointF> surfacePoints;
        for (const PointF& p : points) surfacePoints.push_back(toSurface(c, p.x, p.y));
        const Stroke stroke{static_cast<double>(pen->width), pen->endCap, pen->join};
        strokeSpans(surfacePoints, closed, stroke, c, out.pen);
        unionSpans(out.pen);
        return out;
    }
    CosmeticPath path(c, pen->style == PS_DASH);
    auto at = [&](size_t i) {
        return std::pair{clampToInt(points[i].x + c.originX), clampToInt(points[i].y + c.originY)};
    };
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const auto [x0, y0] = at(i);
        const auto [x1, y1] = at(i + 1);
        path.line(x0, y0, x1, y1);
    }
    if (closed && points.size() > 1) {
        const auto [x0, y0] = at(points.size() - 1);
        const auto [x1, y1] = at(0);
        path.line(x0, y0, x1, y1);
    }
    path.collect(out.pen, out.gaps);
    return out;
}

void paintOutline(HDC dc, const Canvas& c, const Outline& o) {
    if (o.pen.empty() && o.gaps.empty()) return;
    paintSpans(c, o.pen, pixelOf(dc, dc->state.pen->colour), dc->state.rop2);
    if (dc->state.bkMode == OPAQUE)
        paintSpans(c, o.gaps, pixelOf(dc, dc->state.bkColour), dc->state.rop2);
}

// An open path in the pen (lines, polylines, arcs).
void strokePath(HDC dc, std::span<const PointF> points) {
    const Canvas c = canvasOf(dc);
    paintOutline(dc, c, outline(dc, c, points, false));
}

std::vector<PointF> pointsOf(const POINT* points, int count) {
    std::vector<PointF> out;
    for (int i = 0; i < count; ++i)
        out.push_back({static_cast<double>(points[i].x), static_cast<double>(points[i].y)});
    return out;
}

// A filled shape: the brush inside (pixel centres, alternate rule), the pen along the
// outline; a pixel under both takes the pen only, so that inverting modes mix each once.
void drawShape(HDC dc, std::span<const PointF> points, bool closedOutline,
               std::span<const PointF> outlinePoints) {
    const Canvas c = canvasOf(dc);
    if (c.empty()) return;
    Outline o = outline(dc, c, outlinePoints, closedOutline);
    const GdiBrush* brush = dc->state.brush;
    if (brush && !brush->hollow) {
        std::vector<PointF> surfacePoints;
        for (const PointF& p : points) surfacePoints.push_back(toSurface(c, p.x, p.y));
        std::vector<Span> fill;
        polygonSpans(surfacePoints, c, fill);
        unionSpans(fill);
        subtractSpans(fill, o.pen);
        subtractSpans(fill, o.gaps);
        paintSpans(c, fill, pixelOf(dc, brush->colour), dc->state.rop2);
    }
    paintOutline(dc, c, o);
}

// Points of the ellipse inscribed in a bounding box (right and bottom exclusive), from
// angle `from` anticlockwise through `sweep` radians, the end included.
std::vector<PointF> ellipsePoints(int left, int top, int right, int bottom, double from,
                                  double sweep) {
    const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    const double rx = (right - left - 1) / 2.0, ry = (bottom - top - 1) / 2.0;
    const double perimeter =
        std::numbers::pi * (rx + ry) * std::fabs(sweep) / (2 * std::numbers::pi);
    const int steps = std::clamp(static_cast<int>(std::ceil(perimeter)), 4, 8192);
    std::vector<PointF> points;
    points.reserve(static_cast<size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        const double t = from + sweep * i / steps;
        points.push_back({cx + rx * std::cos(t), cy - ry * std::sin(t)});
    }
    return points;
}

void normalise(int& left, int& top, int& right, int& bottom) {
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
}

// Parameter angle of the point where the ray from the centre through (x, y) meets the
// ellipse; y grows downwards, angles anticlockwise on the screen.
double rayAngle(int left, int top, int right, int bottom, int x, int y) {
    const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
    const double rx = std::max(0.5, (right - left - 1) / 2.0);
    const double ry = std::max(0.5, (bottom - top - 1) / 2.0);
    return std::atan2((cy - y) * rx, (x - cx) * ry);
}

// The arc from the start ray anticlockwise to the end ray; equal rays give the whole ellipse.
std::vector<PointF> arcPoints(int left, int top, int right, int bottom, int sx, int sy, int ex,
                              int ey) {
    normalise(left, top, right, bottom);
    const double from = rayAngle(left, top, right, bottom, sx, sy);
    double to = rayAngle(left, top, right, bottom, ex, ey);
    while (to <= from) to += 2 * std::numbers::pi;
    return ellipsePoints(left, top, right, bottom, from, to - from);
}

// Pixels [x0, x1) of row y inside the ellipse inscribed in a box (right and bottom
// exclusive): those whose centres lie in the ellipse through the box's outer pixel edges.
// The test depends on the distance from the centre only, so the shape is symmetric.
std::pair<long long, long long> ellipseRow(int left, int top, int right, int bottom, long long y) {
    const double cx = (static_cast<double>(left) + right - 1) / 2;
    const double cy = (static_cast<double>(top) + bottom - 1) / 2;
    const double rx = (static_cast<double>(right) - left) / 2;
    const double ry = (static_cast<double>(bottom) - top) / 2;
    const double dy = (y - cy) / ry;
    if (y < top || y >= bottom || dy * dy > 1) return {0, 0};
    const double half = rx * std::sqrt(1 - dy * dy);
    return {static_cast<long long>(std::ceil(cx - half)),
            static_cast<long long>(std::floor(cx + half)) + 1};
}

// A run of pixels of logical row y, clipped and in surface coordinates.
void pushClipped(const Canvas& c, long long y, long long x0, long long x1, std::vector<Span>& out) {
    y += c.originY;
    x0 = std::max<long long>(x0 + c.originX, c.clipLeft);
    x1 = std::min<long long>(x1 + c.originX, c.clipRight);
    if (y >= c.clipTop && y < c.clipBottom && x0 < x1)
        out.push_back({static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1)});
}

// The ellipse's pixels and the one-pixel boundary among them (those with a neighbour
// above, below, left or right outside the ellipse).
void ellipseSpans(const Canvas& c, int left, int top, int right, int bottom,
                  std::vector<Span>& inside, std::vector<Span>* boundary) {
    const long long from =
        std::max<long long>(top, static_cast<long long>(c.clipTop) - c.originY - 1);
    const long long to =
        std::min<long long>(bottom, static_cast<long long>(c.clipBottom) - c.originY + 1);
    for (long long y = from; y < to; ++y) {
        const auto [x0, x1] = ellipseRow(left, top, right, bottom, y);
        if (x0 >= x1) continue;
        pushClipped(c, y, x0, x1, inside);
        if (!boundary) continue;
        // Inner pixels are boundary pixels where the rows above or below are narrower.
        const auto [a0, a1] = ellipseRow(left, top, right, bottom, y - 1);
        const auto [b0, b1] = ellipseRow(left, top, right, bottom, y + 1);
        const long long i0 = std::max({x0 + 1, a0, b0}), i1 = std::min({x1 - 1, a1, b1});
        if (i0 >= i1) {
            pushClipped(c, y, x0, x1, *boundary);
        } else {
            pushClipped(c, y, x0, i0, *boundary);
            pushClipped(c, y, i1, x1, *boundary);
        }
    }
}

HBRUSH systemColourBrush(HBRUSH brush) {
    // (HBRUSH)(COLOR_* + 1), as window classes name their background
    const auto value = reinterpret_cast<uintptr_t>(brush);
    return value >= 1 && value <= 31 ? brush : nullptr;
}

} // namespace

} // namespace win::gdi

namespace win {

using namespace gdi;

BOOL MoveToEx(HDC handle, int x, int y, POINT* previous) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    if (previous) *previous = dc->state.position;
    dc->state.position = {x, y};
    if (dc->metafile) recordWords(dc, META_MOVETO, {y, x});
    return TRUE;
}

BOOL LineTo(HDC handle, int x, int y) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    if (dc->metafile) {
        recordWords(dc, META_LINETO, {y, x});
        dc->state.position = {x, y};
        return TRUE;
    }
    const PointF line[] = {
        {static_cast<double>(dc->state.position.x), static_cast<double>(dc->state.position.y)},
        {static_cast<double>(x), static_cast<double>(y)}};
    strokePath(dc, line);
    dc->state.position = {x, y};
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    HDC dc = liveDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    strokePath(dc, pointsOf(points, count));
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    HDC dc = liveDc(handle);
    if (!dc || !points || count < 2) return FALSE;
    if (dc->metafile) return recordPolygon(dc, points, count);
    const std::vector<PointF> shape = pointsOf(points, count);
    drawShape(dc, shape, true, shape);
    return TRUE;
}

BOOL Rectangle(HDC handle, int left, int top, int right, int bottom) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    normalise(left, top, right, bottom);
    if (right - left < 1 || bottom - top < 1) return TRUE;
    const double l = left, t = top, r = right - 1, b = bottom - 1;
    const PointF corners[] = {{l, t}, {r, t}, {r, b}, {l, b}};
    drawShape(dc, corners, true, corners);
    return TRUE;
}

BOOL Ellipse(HDC handle, int left, int top, int right, int bottom) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    normalise(left, top, right, bottom);
    const Canvas c = canvasOf(dc);
    if (right - left < 1 || bottom - top < 1 || c.empty()) return TRUE;
    const GdiPen* pen = dc->state.pen;
    const bool thin = pen && pen->style != PS_NULL && pen->width <= 1;
    std::vector<Span> inside;
    Outline o;
    ellipseSpans(c, left, top, right, bottom, inside, thin ? &o.pen : nullptr);
    if (!thin) { // a wide pen (or none) along the ellipse through the outer pixel centres
        std::vector<PointF> points =
            ellipsePoints(left, top, right, bottom, 0, 2 * std::numbers::pi);
        points.pop_back(); // the end repeats the start
        o = outline(dc, c, points, true);
    }
    const GdiBrush* brush = dc->state.brush;
    if (brush && !brush->hollow) {
        subtractSpans(inside, o.pen);
        paintSpans(c, inside, pixelOf(dc, brush->colour), dc->state.rop2);
    }
    paintOutline(dc, c, o);
    return TRUE;
}

BOOL Arc(HDC handle, int left, int top, int right, int bottom, int startX, int startY, int endX,
         int endY) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    strokePath(dc, arcPoints(left, top, right, bottom, startX, startY, endX, endY));
    return TRUE;
}

BOOL Chord(HDC handle, int left, int top, int right, int bottom, int startX, int startY, int endX,
           int endY) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    const std::vector<PointF> points =
        arcPoints(left, top, right, bottom, startX, startY, endX, endY);
    drawShape(dc, points, true, points);
    return TRUE;
}

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    HDC dc = liveDc(handle);
    if (!dc || !rect) return 0;
    if (dc->metafile) {
        // A metafile fills with the brush selected for one pattern copy of the rectangle.
        HGDIOBJ__* b = live<GdiBrush>(brush, GdiKind::brush);
        if (!b) return 0;
        HGDIOBJ previous = SelectObject(dc, b);
        recordWords(dc, META_PATBLT,
                    {static_cast<int>(PATCOPY & 0xFFFF), static_cast<int>(PATCOPY >> 16),
                     static_cast<int>(rect->bottom - rect->top),
                     static_cast<int>(rect->right - rect->left), static_cast<int>(rect->top),
                     static_cast<int>(rect->left)});
        SelectObject(dc, previous);
        return 1;
    }
    uint32_t pixel;
    if (HBRUSH system = systemColourBrush(brush)) {
        pixel =
            pixelOfColour(GetSysColor(static_cast<int>(reinterpret_cast<uintptr_t>(system)) - 1));
    } else {
        const GdiBrush* b = live<GdiBrush>(brush, GdiKind::brush);
        if (!b) return 0;
        if (b->hollow) return 1;
        pixel = pixelOf(dc, b->colour);
    }
    const Canvas c = canvasOf(dc);
    if (c.empty()) return 1;
    // Right and bottom edges are not filled; the brush paints whatever the mix mode.
    fillClipped(c, static_cast<long long>(rect->left) + c.originX,
                static_cast<long long>(rect->top) + c.originY,
                static_cast<long long>(rect->right) + c.originX,
                static_cast<long long>(rect->bottom) + c.originY, pixel);
    return 1;
}

BOOL DrawFocusRect(HDC handle, const RECT* rect) {
    HDC dc = liveDc(handle);
    if (!dc || !rect) return FALSE;
    const Canvas c = canvasOf(dc);
    if (c.empty() || rect->right <= rect->left || rect->bottom <= rect->top) return TRUE;
    // Every other pixel of the border is inverted, so that drawing it again removes it. The
    // pattern's phase is taken in logical coordinates: a window cut by the screen's edge keeps
    // a surface that starts inside its client area, and its dots stay where they were.
    const long long phase = static_cast<long long>(c.originX) + c.originY;
    const long long l = static_cast<long long>(rect->left) + c.originX;
    const long long t = static_cast<long long>(rect->top) + c.originY;
    const long long r = static_cast<long long>(rect->right) + c.originX - 1;
    const long long b = static_cast<long long>(rect->bottom) + c.originY - 1;
    auto invert = [&](long long x, long long y) {
        if (((x + y - phase) & 1) != 0 || !c.contains(x, y)) return;
        uint32_t& p = c.surface->row(static_cast<int>(y))[x];
        p = ~p & 0x00FFFFFF;
    };
    const long long xFrom = std::max<long long>(l, c.clipLeft - 1);
    const long long xTo = std::min<long long>(r, c.clipRight);
    for (long long x = xFrom; x <= xTo; ++x) {
        invert(x, t);
        if (b != t) invert(x, b);
    }
    const long long yFrom = std::max<long long>(t + 1, c.clipTop - 1);
    const long long yTo = std::min<long long>(b - 1, c.clipBottom);
    for (long long y = yFrom; y <= yTo; ++y) {
        invert(l, y);
        if (r != l) invert(r, y);
    }
    return TRUE;
}

} // namespace win
