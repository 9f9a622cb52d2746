// Cutting segments at the shield regions and the visibility of the pieces.
#include "devices/device_dispatch.h"
#include "draw/clipping.h"
#include "draw/segment_geometry.h"
#include "draw/shielding.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>

namespace kalvot {

namespace {

constexpr int maxCutPoints = 304; // per segment
constexpr int cutPointsExamined = 300;
constexpr int insideCode = 2; // clipRegionCode's "between the bounds"
constexpr float twoPi = 6.2831853f;

struct Segment {
    float x1, y1, x2, y2;
};

// The cut points of one segment, in the order the regions give them.
struct CutPoints {
    float x[maxCutPoints];
    float y[maxCutPoints];
    int count = 0;

    bool full() const { return count == maxCutPoints; }
    void add(float px, float py) {
        x[count] = px;
        y[count] = py;
        ++count;
    }
};

enum class Cut { Pieces, Hidden };

// A region's view of a record: its type and whether it is active, and its values.
struct Region {
    int type;
    bool active;
    const int16_t* v; // the values after the code and the sequence number

    explicit Region(const int16_t* record)
        : type(record[0] / 100), active(record[0] % 2 == 0), v(record + 2) {}
    float at(int i) const { return static_cast<float>(v[i]); }
    float radians(int i) const { return static_cast<float>(v[i]) / 1000.0f; }
};

// Takes a point into a rotated region's own frame about (ox, oy), and back.
void intoFrame(float ox, float oy, float angle, float* x, float* y) {
    *x -= ox;
    *y -= oy;
    rotatePoints(x, y, 1, std::sin(angle), std::cos(angle));
}
void outOfFrame(float ox, float oy, float angle, float* x, float* y) {
    rotatePoints(x, y, 1, -std::sin(angle), std::cos(angle));
    *x += ox;
    *y += oy;
}

// Cohen-Sutherland against the rectangle: the ends moved onto its border are the cut points
// (the start first); a segment with no end moved lies wholly inside. The bound on the rounds
// keeps rounded cut points that keep falling outside from going round for ever.
Cut cutRectangle(Segment s, int rx1, int ry1, int rx2, int ry2, CutPoints& cuts) {
    constexpr int maxRounds = 8;
    bool movedStart = false, movedEnd = false;
    for (int round = 0;; ++round) {
        int ax, ay, bx, by;
        const int outA = clipRegionCode(s.x1, s.y1, &ax, &ay, rx1, ry1, rx2, ry2);
        const int outB = clipRegionCode(s.x2, s.y2, &bx, &by, rx1, ry1, rx2, ry2);
        if (outA == 0 && outB == 0) break;
        if ((ax == bx && ax != insideCode) || (ay == by && ay != insideCode)) return Cut::Pieces;
        if (round == maxRounds) return Cut::Pieces;
        const bool start = outA != 0;
        (start ? movedStart : movedEnd) = true;
        float& x = start ? s.x1 : s.x2;
        float& y = start ? s.y1 : s.y2;
        const int codeX = start ? ax : bx;
        const int codeY = start ? ay : by;
        if (codeX != insideCode) {
            const auto bound = static_cast<float>(codeX == 1 ? rx1 : rx2);
            y = yAtX(s.x1, s.y1, s.x2, s.y2, bound);
            x = bound;
        } else {
            const auto bound = static_cast<float>(codeY == 1 ? ry1 : ry2);
            x = xAtY(s.x1, s.y1, s.x2, s.y2, bound);
            y = bound;
        }
    }
    if (!movedStart && !movedEnd) return Cut::Hidden;
    if (movedStart) cuts.add(s.x1, s.y1);
    if (movedEnd) cuts.add(s.x2, s.y2);
    return Cut::Pieces;
}

Cut cutRotatedRectangle(const Region& r, Segment s, CutPoints& cuts) {
    const float ox = r.at(0), oy = r.at(1), angle = r.radians(4);
    intoFrame(ox, oy, angle, &s.x1, &s.y1);
    intoFrame(ox, oy, angle, &s.x2, &s.y2);
    const int before = cuts.count;
    const Cut cut = cutRectangle(s, 0, 0, r.v[2] - r.v[0], r.v[3] - r.v[1], cuts);
    for (int i = before; i < cuts.count; ++i) outOfFrame(ox, oy, angle, &cuts.x[i], &cuts.y[i]);
    return cut;
}

// An ellipse of half axes a (along x) and b about (xc, yc), turned by angle radians.
Cut cutEllipse(float xc, float yc, float a, float b, float angle, Segment s, CutPoints& cuts) {
    intoFrame(xc, yc, angle, &s.x1, &s.y1);
    intoFrame(xc, yc, angle, &s.x2, &s.y2);
    auto inside = [a, b](float x, float y) {
        return (x / a) * (x / a) + (y / b) * (y / b) <= 1.0f;
    };
    if (inside(s.x1, s.y1) && inside(s.x2, s.y2)) return Cut::Hidden;
    float xs[2], ys[2];
    const int n = segmentEllipseCuts(a, b, s.x1, s.y1, s.x2, s.y2, xs, ys);
    for (int i = 0; i < n; ++i) {
        outOfFrame(xc, yc, angle, &xs[i], &ys[i]);
        cuts.add(xs[i], ys[i]);
    }
    return Cut::Pieces;
}

// The angle of a point relative to a centre, counter-clockwise on the page.
float pageAngle(float dx, float dy) {
    return std::atan2(-dy, dx);
}

void cutPieSector(const Region& r, Segment s, CutPoints& cuts) {
    const float xc = r.at(0), yc = r.at(1), radius = r.at(2);
    const float a1 = r.radians(3), a2 = r.radians(4);
    const int xcInt = r.v[0], ycInt = r.v[1], rInt = r.v[2];
    int ax, ay, bx, by;
    clipRegionCode(s.x1, s.y1, &ax, &ay, xcInt - rInt, ycInt - rInt, xcInt + rInt, ycInt + rInt);
    clipRegionCode(s.x2, s.y2, &bx, &by, xcInt - rInt, ycInt - rInt, xcInt + rInt, ycInt + rInt);
    if ((ax == bx && ax != insideCode) || (ay == by && ay != insideCode)) return;
    float xs[2], ys[2];
    const int n =
        segmentEllipseCuts(radius, radius, s.x1 - xc, s.y1 - yc, s.x2 - xc, s.y2 - yc, xs, ys);
    for (int i = 0; i < n; ++i) {
        float angle = pageAngle(xs[i], ys[i]);
        while (angle < a1) angle += twoPi;
        if (angle <= a2) cuts.add(xs[i] + xc, ys[i] + yc);
    }
    const float segmentX[2] = {s.x1, s.x2}, segmentY[2] = {s.y1, s.y2};
    for (const float a : {a1, a2}) {
        const float edgeX[2] = {xc, xc + radius * std::cos(a)};
        const float edgeY[2] = {yc, yc - radius * std::sin(a)};
        float x, y;
        if (segmentIntersection(segmentX, segmentY, edgeX, edgeY, &x, &y) != 0) cuts.add(x, y);
    }
}

// The intersections of the segment's line with the lines of all edges, from the edge of the
// last vertex to the first on.
void cutPolygon(PlotContext* ctx, const Region& r, Segment s, CutPoints& cuts) {
    const int n = r.v[0];
    const int16_t* p = r.v + 1;
    const float segmentX[2] = {s.x1, s.x2}, segmentY[2] = {s.y1, s.y2};
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if (cuts.full()) {
            warn(ctx, 26);
            return;
        }
        const float edgeX[2] = {static_cast<float>(p[2 * j]), static_cast<float>(p[2 * i])};
        const float edgeY[2] = {static_cast<float>(p[2 * j + 1]), static_cast<float>(p[2 * i + 1])};
        float x, y;
        if (segmentIntersection(segmentX, segmentY, edgeX, edgeY, &x, &y) != 0) cuts.add(x, y);
    }
}

Cut cutRegion(PlotContext* ctx, const Region& r, Segment s, CutPoints& cuts) {
    switch (r.type) {
    case RectangleRegion:
        return cutRectangle(s, r.v[0], r.v[1], r.v[2], r.v[3], cuts);
    case RotatedRectangleRegion:
        return cutRotatedRectangle(r, s, cuts);
    case CircleRegion:
        return cutEllipse(r.at(0), r.at(1), r.at(2), r.at(2), 0.0f, s, cuts);
    case EllipseRegion:
        return cutEllipse(r.at(0), r.at(1), r.at(2), r.at(3), r.radians(4), s, cuts);
    case SectorRegion:
        cutPieSector(r, s, cuts);
        return Cut::Pieces;
    case PolygonRegion:
        cutPolygon(ctx, r, s, cuts);
        return Cut::Pieces;
    default:
        return Cut::Pieces;
    }
}

// Keeps the cut points strictly between the segment's ends on its longer axis and orders them
// from the start to the end.
void sortSegmentCuts(Segment s, CutPoints& cuts) {
    const bool alongY = std::fabs(s.y2 - s.y1) > std::fabs(s.x2 - s.x1);
    const float* key = alongY ? cuts.y : cuts.x;
    const float from = alongY ? s.y1 : s.x1;
    const float to = alongY ? s.y2 : s.x2;
    const float low = std::fmin(from, to), high = std::fmax(from, to);
    struct Point {
        float key, x, y;
    };
    Point kept[maxCutPoints];
    int n = 0;
    for (int i = 0; i < cuts.count; ++i)
        if (key[i] > low && key[i] < high) kept[n++] = {key[i], cuts.x[i], cuts.y[i]};
    if (to >= from)
        std::sort(kept, kept + n, [](const Point& a, const Point& b) { return a.key < b.key; });
    else
        std::sort(kept, kept + n, [](const Point& a, const Point& b) { return a.key > b.key; });
    for (int i = 0; i < n; ++i) {
        cuts.x[i] = kept[i].x;
        cuts.y[i] = kept[i].y;
    }
    cuts.count = n;
}

bool insideSector(const Region& r, float x, float y) {
    const float dx = x - r.at(0), dy = y - r.at(1), radius = r.at(2);
    if (dx * dx + dy * dy > radius * radius) return false;
    if (std::fabs(dx) < 0.00001f && std::fabs(dy) < 0.00001f) return true;
    const float a1 = r.radians(3), a2 = r.radians(4);
    float angle = pageAngle(dx, dy);
    if (angle >= a1) {
        while (angle > a2) angle -= twoPi;
        return angle >= a1;
    }
    while (angle < a1) angle += twoPi;
    return angle <= a2;
}

// The even-odd rule; a point on a whole unit of y is taken a little lower, off the vertices.
bool insidePolygon(const Region& r, float x, float y) {
    if (std::fabs(y - std::round(y)) < 0.01f) y += 0.1f;
    const int n = r.v[0];
    const int16_t* p = r.v + 1;
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        const auto xa = static_cast<float>(p[2 * j]), ya = static_cast<float>(p[2 * j + 1]);
        const auto xb = static_cast<float>(p[2 * i]), yb = static_cast<float>(p[2 * i + 1]);
        if (std::fabs(ya - yb) <= 0.001f) continue;
        if (y < std::fmin(ya, yb) || y > std::fmax(ya, yb)) continue;
        if ((y - ya) * (xb - xa) / (yb - ya) + xa <= x) inside = !inside;
    }
    return inside;
}

bool insideRegion(const Region& r, float x, float y) {
    switch (r.type) {
    case RectangleRegion:
        return r.at(0) <= x && x <= r.at(2) && r.at(1) <= y && y <= r.at(3);
    case RotatedRectangleRegion:
        intoFrame(r.at(0), r.at(1), r.radians(4), &x, &y);
        return x >= 0.0f && x <= r.at(2) - r.at(0) && y >= 0.0f && y <= r.at(3) - r.at(1);
    case CircleRegion: {
        const float dx = x - r.at(0), dy = y - r.at(1);
        return dx * dx + dy * dy <= r.at(2) * r.at(2);
    }
    case EllipseRegion: {
        intoFrame(r.at(0), r.at(1), r.radians(4), &x, &y);
        const float a = r.at(2), b = r.at(3);
        return x * x / (a * a) + y * y / (b * b) <= 1.0f;
    }
    case SectorRegion:
        return insideSector(r, x, y);
    case PolygonRegion:
        return insidePolygon(r, x, y);
    default:
        return false;
    }
}

// Calls f for the record of each active region, in buffer order, until f returns false.
template <typename F> void forEachActiveRegion(const ShieldState& sh, F f) {
    for (int at = 0; at < sh.blankingFill; at += shieldRecordLength(sh.blankingBuffer + at)) {
        const Region region(sh.blankingBuffer + at);
        if (region.active && !f(region)) return;
    }
}

} // namespace

int pieceVisible(const PlotContext* ctx, float x, float y) {
    bool hidden = false;
    forEachActiveRegion(ctx->shield, [&](const Region& r) {
        hidden = insideRegion(r, x, y);
        return !hidden;
    });
    return hidden ? 3 : 2;
}

void blankSegment(PlotContext* ctx, float x1, float y1, float x2, float y2) {
    const Segment s{x1, y1, x2, y2};
    CutPoints cuts;
    if (std::fabs(x1 - x2) >= 0.001f || std::fabs(y1 - y2) >= 0.001f) {
        bool hidden = false;
        forEachActiveRegion(ctx->shield, [&](const Region& r) {
            if (cuts.count > cutPointsExamined) {
                warn(ctx, 26);
                return false;
            }
            hidden = cutRegion(ctx, r, s, cuts) == Cut::Hidden;
            return !hidden;
        });
        if (hidden) {
            moveDrawDispatch(ctx, x2, y2, 3);
            return;
        }
        if (cuts.count > 0) sortSegmentCuts(s, cuts);
    }
    float px = x1, py = y1;
    for (int i = 0; i < cuts.count; ++i) {
        const float qx = cuts.x[i], qy = cuts.y[i];
        if (std::fabs(qx - px) <= 0.001f && std::fabs(qy - py) <= 0.001f) continue;
        moveDrawDispatch(ctx, qx, qy, pieceVisible(ctx, (px + qx) / 2.0f, (py + qy) / 2.0f));
        px = qx;
        py = qy;
    }
    moveDrawDispatch(ctx, x2, y2, pieceVisible(ctx, (px + x2) / 2.0f, (py + y2) / 2.0f));
}

void blankMoveDraw(PlotContext* ctx, float x, float y, int pen) {
    ShieldState& sh = ctx->shield;
    if (pen == 2 && sh.shieldRegionCount != 0)
        blankSegment(ctx, sh.blankLastX, sh.blankLastY, x, y);
    else
        moveDrawDispatch(ctx, x, y, pen);
    sh.blankLastX = x;
    sh.blankLastY = y;
}

} // namespace kalvot
