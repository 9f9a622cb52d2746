#include "threed/delaunay.h"

#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "threed/depth_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace kalvot {

namespace {

// Points and triangle corners closer than this are the same; a triangle with a smaller cross
// product has no circumcircle.
constexpr double nearlyZero = 1e-35;

struct Edge {
    int32_t from, to; // 1-based point numbers or the ghost vertex; -1 = deleted
};

// A triangle not yet complete, with what its test against each new point needs: the centre and
// squared radius of its circumcircle. Ghost and flat triangles are tested apart; their radius is
// infinite so that the scan stops at them.
struct OpenTriangle {
    double cx, cy, r2;
    int32_t slot; // its slot in the triangle arrays; -1 once it has left the list
    int32_t kind;
};

enum : int32_t { RoundTriangle = 0, GhostTriangle = 1, FlatTriangle = 2 };

// The open triangles in slot order, field by field so that several are tested at once. A
// triangle that leaves the list is marked and passed over (its centre not a number fails every
// test) until the list is compacted.
struct OpenList {
    void* block = nullptr;
    double* cx = nullptr;
    double* cy = nullptr;
    double* r2 = nullptr;
    int32_t* slot = nullptr;
    int32_t* kind = nullptr;
    int count = 0;
    int capacity = 0;
    int left = 0; // marked entries among count

    ~OpenList() { std::free(block); }
    bool reserve(int wanted) {
        if (wanted <= capacity) return true;
        const int grown = std::max(wanted, std::max(2 * capacity, 256));
        void* more = rtl::allocateZeroed(static_cast<size_t>(grown), 3 * sizeof(double) + 8);
        if (more == nullptr) return false;
        auto* d = static_cast<double*>(more);
        auto* i = reinterpret_cast<int32_t*>(d + 3 * static_cast<size_t>(grown));
        const double *oldCx = cx, *oldCy = cy, *oldR2 = r2;
        const int32_t *oldSlot = slot, *oldKind = kind;
        void* oldBlock = block;
        block = more;
        cx = d;
        cy = d + grown;
        r2 = d + 2 * static_cast<size_t>(grown);
        slot = i;
        kind = i + grown;
        capacity = grown;
        if (count > 0) {
            const size_t n = static_cast<size_t>(count);
            std::memcpy(cx, oldCx, n * sizeof(double));
            std::memcpy(cy, oldCy, n * sizeof(double));
            std::memcpy(r2, oldR2, n * sizeof(double));
            std::memcpy(slot, oldSlot, n * sizeof(int32_t));
            std::memcpy(kind, oldKind, n * sizeof(int32_t));
        }
        std::free(oldBlock);
        return true;
    }
    OpenTriangle get(int k) const { return {cx[k], cy[k], r2[k], slot[k], kind[k]}; }
    void set(int k, const OpenTriangle& o) {
        cx[k] = o.cx;
        cy[k] = o.cy;
        r2[k] = o.r2;
        slot[k] = o.slot;
        kind[k] = o.kind;
    }
    void leave(int k) {
        cx[k] = std::numeric_limits<double>::quiet_NaN();
        slot[k] = -1;
        ++left;
    }
    // Drops the marked entries once they are an eighth of all.
    void compact() {
        if (8 * left < count) return;
        int kept = 0;
        for (int k = 0; k < count; ++k)
            if (slot[k] >= 0) set(kept++, get(k));
        count = kept;
        left = 0;
    }
};

struct Workspace {
    Edge* edges = nullptr;
    int32_t* order = nullptr;
    ~Workspace() {
        std::free(edges);
        std::free(order);
    }
};

struct Triangles {
    int32_t* i1;
    int32_t* i2;
    int32_t* i3;
    int count;

    void add(int32_t a, int32_t b, int32_t c) {
        i1[count] = a;
        i2[count] = b;
        i3[count] = c;
        ++count;
    }
    // The last triangle takes the place of triangle k.
    void remove(int k) {
        --count;
        i1[k] = i1[count];
        i2[k] = i2[count];
        i3[k] = i3[count];
    }
};

bool finitePoints(const float* x, const float* y, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
    return true;
}

// Whether point p repeats one of the points kept before it, in x order.
bool repeatsKeptPoint(const float* x, const float* y, const int32_t* kept, int count, int32_t p) {
    for (int q = count - 1; q >= 0; --q) {
        const int32_t o = kept[q];
        if (!(std::fabs(x[p] - x[o]) < nearlyZero)) return false;
        if (std::fabs(y[p] - y[o]) < nearlyZero) return true;
    }
    return false;
}

enum class Circle { Collinear, Complete, Inside, Outside };

// The ghost vertex: the point at infinity that closes the triangulation around its hull. A ghost
// triangle (a, b, ghost) stands beyond the hull edge b -> a.
constexpr int32_t ghost = 0;

double orientation(const float* x, const float* y, int32_t a, int32_t b, float xp, float yp) {
    const double ax = x[a - 1], ay = y[a - 1];
    return (static_cast<double>(x[b - 1]) - ax) * (static_cast<double>(yp) - ay) -
           (static_cast<double>(y[b - 1]) - ay) * (static_cast<double>(xp) - ax);
}

// The circle of a ghost triangle is the open half-plane beyond its hull edge, with the open
// edge itself: where a point lies across the edge (side), and along it (0 to length on it).
struct GhostMeasure {
    double side, along, length;
};

GhostMeasure measureGhost(const float* x, const float* y, int32_t a, int32_t b, float xp,
                          float yp) {
    const double along = (static_cast<double>(xp) - x[a - 1]) * (x[b - 1] - x[a - 1]) +
                         (static_cast<double>(yp) - y[a - 1]) * (y[b - 1] - y[a - 1]);
    const double length = (static_cast<double>(x[b - 1]) - x[a - 1]) * (x[b - 1] - x[a - 1]) +
                          (static_cast<double>(y[b - 1]) - y[a - 1]) * (y[b - 1] - y[a - 1]);
    return {orientation(x, y, a, b, xp, yp), along, length};
}

Circle againstGhost(const float* x, const float* y, int32_t a, int32_t b, float xp, float yp) {
    const GhostMeasure m = measureGhost(x, y, a, b, xp, yp);
    if (m.side > 0) return Circle::Inside;
    if (m.side < 0) return Circle::Outside;
    return m.along > 0 && m.along < m.length ? Circle::Inside : Circle::Outside;
}

// Where the points still to come lie: x from the current point's on, y within all points'.
struct Remaining {
    float x0, xmax, ymin, ymax;
};

// Whether no point still to come can fall in the half-plane of the ghost (a, b). Each rounded
// step of the measures grows or shrinks with xp and with yp alone, so over the rectangle of
// the remaining points the largest side and the range along the edge are met at its corners.
bool ghostStaysOutside(const float* x, const float* y, int32_t a, int32_t b, const Remaining& r) {
    const double ex = static_cast<double>(x[b - 1]) - x[a - 1];
    const double ey = static_cast<double>(y[b - 1]) - y[a - 1];
    // A half-plane that reaches further right as it goes (the hull's right side) is kept without
    // a look: it is the one the points still to come are likeliest to fall in.
    if (ey < 0) return false;
    const double side = measureGhost(x, y, a, b, r.x0, ex < 0 ? r.ymin : r.ymax).side;
    if (side < 0) return true;
    if (side > 0) return false;
    // The measure along the edge takes the edge's steps in single precision: when they overflow
    // it is no longer monotonic, and the ghost is kept.
    const float fx = x[b - 1] - x[a - 1], fy = y[b - 1] - y[a - 1];
    if (!std::isfinite(fx) || !std::isfinite(fy)) return false;
    const bool right = fx >= 0, up = fy >= 0;
    const GhostMeasure least =
        measureGhost(x, y, a, b, right ? r.x0 : r.xmax, up ? r.ymin : r.ymax);
    if (least.along >= least.length) return true;
    return measureGhost(x, y, a, b, right ? r.xmax : r.x0, up ? r.ymax : r.ymin).along <= 0;
}

// The circle a triangle (v1, v2, v3), counter-clockwise, is tested by: the circumcircle, from
// v1 in double precision; the half-plane of a ghost; none for a triangle with its corners on
// one line.
OpenTriangle circleOf(const float* x, const float* y, int32_t v1, int32_t v2, int32_t v3,
                      int32_t slot) {
    constexpr double infinite = std::numeric_limits<double>::infinity();
    if (v3 == ghost) return {0, 0, infinite, slot, GhostTriangle};
    const double ax = x[v1 - 1], ay = y[v1 - 1];
    const double px = x[v2 - 1] - ax, py = y[v2 - 1] - ay;
    const double qx = x[v3 - 1] - ax, qy = y[v3 - 1] - ay;
    const double d = px * qy - py * qx;
    if (std::fabs(d) < nearlyZero) return {0, 0, infinite, slot, FlatTriangle};
    const double e = 0.5 / d;
    const double p2 = px * px + py * py;
    const double q2 = qx * qx + qy * qy;
    const double ux = (p2 * qy - q2 * py) * e;
    const double uy = (px * q2 - qx * p2) * e;
    return {ax + ux, ay + uy, ux * ux + uy * uy, slot, RoundTriangle};
}

// The tests of a round triangle against a point at (dx, dy) from its centre: no later point can
// fall in its circle (complete), or the point falls in it (inside). A ghost or flat triangle
// passes the second, with its infinite radius, and is then tested apart; a triangle that has
// left the list passes neither.
inline bool complete(const OpenTriangle& o, double dx) {
    return dx < 0 && o.r2 <= dx * dx;
}
inline bool inside(const OpenTriangle& o, double dx, double dy) {
    return dx * dx + dy * dy < o.r2;
}

// Where point (xp, yp) lies against the circle of an open triangle.
Circle classify(const float* x, const float* y, const Triangles& t, const OpenTriangle& o, float xp,
                float yp) {
    if (o.kind == GhostTriangle) return againstGhost(x, y, t.i1[o.slot], t.i2[o.slot], xp, yp);
    if (o.kind == FlatTriangle) return Circle::Collinear;
    const double dx = o.cx - xp;
    const double dy = o.cy - yp;
    // The points come by increasing x: a circle wholly left of this one meets none of them.
    if (complete(o, dx)) return Circle::Complete;
    return inside(o, dx, dy) ? Circle::Inside : Circle::Outside;
}

// The edges of a large hole by their two points: a hash table of queues, each the positions of
// one directed edge still waiting for the edge that runs the other way, in increasing order.
struct EdgeTable {
    struct Cell {
        int32_t from, to;
        int32_t first, last; // the queue's first and last positions; first -1 when it is empty
        int32_t use;         // the use that filled the cell; another one finds it empty
    };
    Cell* cells = nullptr;
    int32_t* next = nullptr; // per position: the next position in its queue, or -1
    int size = 0;            // cells, 2^shift, and positions
    int shift = 0;
    int32_t use = 0;

    ~EdgeTable() {
        std::free(cells);
        std::free(next);
    }
    bool reserve(int count) {
        if (2 * count <= size) return true;
        int grown = 64, bits = 6;
        for (; grown < 2 * count; grown *= 2) ++bits;
        auto* c = static_cast<Cell*>(rtl::allocateZeroed(static_cast<size_t>(grown), sizeof(Cell)));
        auto* n =
            static_cast<int32_t*>(rtl::allocateZeroed(static_cast<size_t>(grown), sizeof(int32_t)));
        if (c == nullptr || n == nullptr) {
            std::free(c);
            std::free(n);
            return false;
        }
        std::free(cells);
        std::free(next);
        cells = c;
        next = n;
        size = grown;
        shift = bits;
        use = 0;
        return true;
    }
    // The cell of the edge, or the empty cell where it goes.
    Cell& cell(int32_t from, int32_t to) {
        const uint64_t key =
            static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32 | static_cast<uint32_t>(to);
        // The top bits of the key times 2^64 / golden ratio: a cell for every key, well spread.
        for (uint64_t h = (key * 0x9E3779B97F4A7C15u) >> (64 - shift);; ++h) {
            Cell& c = cells[h & static_cast<uint64_t>(size - 1)];
            if (c.use != use || (c.from == from && c.to == to)) return c;
        }
    }
};

// Deletes the edges that two removed triangles shared (met in opposite directions): each edge
// left, in order, with the first one after it that runs the other way. False when there is no
// memory for the table of a large hole's edges.
bool deleteSharedEdges(Edge* edges, int count, EdgeTable& table) {
    constexpr int fewEdges = 16;
    if (count <= fewEdges) {
        for (int j = 0; j < count - 1; ++j) {
            if (edges[j].from < 0) continue;
            for (int k = j + 1; k < count; ++k) {
                if (edges[j].from == edges[k].to && edges[j].to == edges[k].from) {
                    edges[j] = {-1, -1};
                    edges[k] = {-1, -1};
                    break;
                }
            }
        }
        return true;
    }
    // Many edges, as around a point that sees a long stretch of the hull: the same pairing, made
    // in one pass with the edges that wait for their partner looked up instead of searched for.
    // An edge takes the first edge before it that still waits for it, which is the edge that
    // would have taken it in the search above.
    if (!table.reserve(count)) return false;
    ++table.use; // every cell empty
    for (int k = 0; k < count; ++k) {
        const int32_t from = edges[k].from, to = edges[k].to;
        EdgeTable::Cell& other = table.cell(to, from);
        if (other.use == table.use && other.first >= 0) {
            const int32_t j = other.first;
            other.first = table.next[j];
            edges[j] = {-1, -1};
            edges[k] = {-1, -1};
            continue;
        }
        EdgeTable::Cell& c = table.cell(from, to);
        table.next[k] = -1;
        if (c.use != table.use)
            c = {from, to, k, k, table.use};
        else if (c.first < 0)
            c.first = c.last = k;
        else
            c.last = table.next[c.last] = k;
    }
    return true;
}

// A new triangle of an edge and the point, with the ghost vertex last and the order kept.
void addTriangle(Triangles& t, int32_t a, int32_t b, int32_t p) {
    if (a == ghost)
        t.add(b, p, ghost);
    else if (b == ghost)
        t.add(p, a, ghost);
    else
        t.add(a, b, p);
}

// The first triangle, counter-clockwise, with its three ghosts: from the first two points in
// order and the first point off their line; 0 when all points lie on one line.
int startTriangles(const float* x, const float* y, const int32_t* points, int count, Triangles& t) {
    if (count < 3) return 0;
    const int32_t a = points[0] + 1, b = points[1] + 1;
    for (int k = 2; k < count; ++k) {
        const int32_t c = points[k] + 1;
        const double side = orientation(x, y, a, b, x[c - 1], y[c - 1]);
        if (side == 0) continue;
        const int32_t first = side > 0 ? b : c, second = side > 0 ? c : b;
        t.add(a, first, second);
        t.add(first, a, ghost);
        t.add(second, first, ghost);
        t.add(a, second, ghost);
        return k;
    }
    return 0;
}

// Appends the triangles from slot first on to the open list.
bool openTriangles(const float* x, const float* y, const Triangles& t, int first, OpenList& open) {
    if (!open.reserve(open.count + t.count - first)) return false;
    for (int k = first; k < t.count; ++k)
        open.set(open.count++, circleOf(x, y, t.i1[k], t.i2[k], t.i3[k], k));
    return true;
}

// The first open triangle from at on, before end, that the point (xp, yp) completes or falls in
// (or a ghost or flat one); end when there is none. Most are neither: they are passed over four
// at a time where the processor allows, with the same rounded steps as the test of one.
int firstHit(const OpenList& open, int at, int end, double xp, double yp) {
#if defined(__SSE2__)
    const __m128d px = _mm_set1_pd(xp), py = _mm_set1_pd(yp), zero = _mm_setzero_pd();
    const auto hits = [&](int k) {
        const __m128d dx = _mm_sub_pd(_mm_loadu_pd(open.cx + k), px);
        const __m128d dy = _mm_sub_pd(_mm_loadu_pd(open.cy + k), py);
        const __m128d r2 = _mm_loadu_pd(open.r2 + k);
        const __m128d dx2 = _mm_mul_pd(dx, dx);
        const __m128d complete = _mm_and_pd(_mm_cmplt_pd(dx, zero), _mm_cmple_pd(r2, dx2));
        const __m128d inside = _mm_cmplt_pd(_mm_add_pd(dx2, _mm_mul_pd(dy, dy)), r2);
        return _mm_or_pd(complete, inside);
    };
    for (; at + 4 <= end; at += 4) {
        const int mask = _mm_movemask_pd(hits(at)) | _mm_movemask_pd(hits(at + 2)) << 2;
        if (mask != 0) return at + __builtin_ctz(static_cast<unsigned>(mask));
    }
#endif
    for (; at < end; ++at) {
        const OpenTriangle o = open.get(at);
        const double dx = o.cx - xp;
        const double dy = o.cy - yp;
        if (complete(o, dx) || inside(o, dx, dy)) break;
    }
    return at;
}

// Inserts point p: tests the open triangles in slot order, removes those whose circle holds the
// point (the last triangle takes the slot, and is tested next when it is open), drops those
// that are complete, and fills the hole with triangles of its edges and the point.
int insertPoint(const float* x, const float* y, int32_t p, Edge* edges, EdgeTable& table, int emax,
                Triangles& t, int nmax, OpenList& open, Remaining remaining) {
    const float xp = x[p - 1], yp = y[p - 1];
    remaining.x0 = xp;
    int edgeCount = 0;
    int end = open.count;
    for (int at = 0; at < end; ++at) {
        at = firstHit(open, at, end, xp, yp);
        if (at == end) break;
        const OpenTriangle o = open.get(at);
        switch (classify(x, y, t, o, xp, yp)) {
        case Circle::Collinear:
            return DelaunayCollinear;
        case Circle::Complete:
            open.leave(at);
            break;
        case Circle::Inside: {
            if (edgeCount + 3 >= emax) return DelaunayTooManyEdges;
            const int k = o.slot;
            edges[edgeCount++] = {t.i1[k], t.i2[k]};
            edges[edgeCount++] = {t.i2[k], t.i3[k]};
            edges[edgeCount++] = {t.i3[k], t.i1[k]};
            const int last = t.count - 1;
            t.remove(k);
            // The last slot, when open, is the list's last entry left.
            while (end - 1 > at && open.slot[end - 1] < 0) {
                --end;
                --open.left;
            }
            if (last != k && end - 1 > at && open.slot[end - 1] == last) {
                OpenTriangle moved = open.get(--end);
                moved.slot = k;
                open.set(at, moved);
                --at; // test it in its new slot
            } else {
                open.leave(at);
            }
            break;
        }
        case Circle::Outside:
            // A ghost no later point can reach is as good as complete.
            if (o.kind == GhostTriangle &&
                ghostStaysOutside(x, y, t.i1[o.slot], t.i2[o.slot], remaining))
                open.leave(at);
            break;
        }
    }
    open.count = end;
    open.compact();
    if (!deleteSharedEdges(edges, edgeCount, table)) return DelaunayNoMemory;
    const int first = t.count;
    for (int j = 0; j < edgeCount; ++j) {
        if (edges[j].from < 0) continue;
        // Rounding can make a cavity that is not a star around the point: more triangles than
        // the slots hold are refused rather than written past them.
        if (t.count >= nmax) return DelaunayTooManyEdges;
        addTriangle(t, edges[j].from, edges[j].to, p);
    }
    return openTriangles(x, y, t, first, open) ? DelaunayOk : DelaunayNoMemory;
}

// The points in x order without repeats; their number.
int distinctPoints(const float* x, const float* y, int32_t* order, int n) {
    int count = 0;
    for (int at = 0; at < n; ++at)
        if (!repeatsKeptPoint(x, y, order, count, order[at])) order[count++] = order[at];
    return count;
}

} // namespace

void delaunayTriangulate(float* x, float* y, int n, int32_t* i1, int32_t* i2, int32_t* i3, int nmax,
                         int* ntri, int* status) {
    *ntri = 0;
    *status = DelaunayOk;
    if (n < 1 || !finitePoints(x, y, n)) {
        *status = DelaunayBadPoints;
        return;
    }
    if (nmax < 2 * n + 1) {
        *status = DelaunayTooFewSlots;
        return;
    }
    const int emax = std::max(n, 100);
    Workspace w;
    w.edges = static_cast<Edge*>(rtl::allocateZeroed(static_cast<size_t>(emax), sizeof(Edge)));
    w.order = static_cast<int32_t*>(rtl::allocateZeroed(static_cast<size_t>(n), sizeof(int32_t)));
    if (w.edges == nullptr || w.order == nullptr) {
        *status = DelaunayNoMemory;
        return;
    }
    for (int i = 0; i < n; ++i) w.order[i] = i;
    sortKeys(x, w.order, n);
    const int count = distinctPoints(x, y, w.order, n);

    Triangles t{i1, i2, i3, 0};
    const int started = startTriangles(x, y, w.order, count, t);
    if (started == 0) return; // no three points off one line: no triangle
    Remaining remaining{x[0], x[0], y[0], y[0]};
    for (int i = 1; i < n; ++i) {
        remaining.xmax = std::max(remaining.xmax, x[i]);
        remaining.ymin = std::min(remaining.ymin, y[i]);
        remaining.ymax = std::max(remaining.ymax, y[i]);
    }
    OpenList open;
    EdgeTable table;
    if (!openTriangles(x, y, t, 0, open)) {
        *status = DelaunayNoMemory;
        return;
    }
    // The points on the line of the first two that came before the third are inserted first.
    for (int at = 2; at < count && *status == DelaunayOk; ++at)
        if (at != started)
            *status =
                insertPoint(x, y, w.order[at] + 1, w.edges, table, emax, t, nmax, open, remaining);
    if (*status != DelaunayOk) return;
    for (int k = 0; k < t.count; ++k) {
        if (t.i3[k] == ghost) {
            t.remove(k);
            --k;
        }
    }
    *ntri = t.count;
}

} // namespace kalvot

using namespace kalvot;

extern "C" int triang(float* x, float* y, int n, int* i1, int* i2, int* i3, int nmax) {
    PlotContext* ctx = enterRoutine(0, 3, "triang");
    if (ctx == nullptr) return 0;
    int ntri = 0;
    int status = 0;
    delaunayTriangulate(x, y, n, i1, i2, i3, nmax, &ntri, &status);
    switch (status) {
    case DelaunayTooFewSlots:
    case DelaunayBadPoints:
        warn(ctx, 2);
        break;
    case DelaunayNoMemory:
        warn(ctx, 53);
        break;
    case DelaunayTooManyEdges:
        warnMessage(ctx, 121, "Overflow - Too many edges");
        break;
    case DelaunayCollinear:
        warnMessage(ctx, 102, "Points are collinear");
        break;
    default:
        break;
    }
    return ntri;
}
