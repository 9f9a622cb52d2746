#include "delaunay_reference.h"

#include "threed/delaunay.h"
#include "threed/depth_sort.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kalvot::reference {

namespace {

// Points and triangle corners closer than this are the same; a triangle with a smaller cross
// product has no circumcircle.
constexpr double nearlyZero = 1e-35;

struct Edge {
    int32_t from, to; // 1-based point numbers or the ghost vertex; -1 = deleted
};

struct Workspace {
    std::vector<Edge> edges;
    std::vector<uint8_t> complete;
    std::vector<int32_t> order;
};

struct Triangles {
    int32_t* i1;
    int32_t* i2;
    int32_t* i3;
    uint8_t* complete;
    int count;

    void add(int32_t a, int32_t b, int32_t c) {
        i1[count] = a;
        i2[count] = b;
        i3[count] = c;
        complete[count] = 0;
        ++count;
    }
    // The last triangle takes the place of triangle k.
    void remove(int k) {
        --count;
        i1[k] = i1[count];
        i2[k] = i2[count];
        i3[k] = i3[count];
        complete[k] = complete[count];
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
// edge itself.
Circle againstGhost(const float* x, const float* y, int32_t a, int32_t b, float xp, float yp) {
    const double side = orientation(x, y, a, b, xp, yp);
    if (side > 0) return Circle::Inside;
    if (side < 0) return Circle::Outside;
    const double along = (static_cast<double>(xp) - x[a - 1]) * (x[b - 1] - x[a - 1]) +
                         (static_cast<double>(yp) - y[a - 1]) * (y[b - 1] - y[a - 1]);
    const double length = (static_cast<double>(x[b - 1]) - x[a - 1]) * (x[b - 1] - x[a - 1]) +
                          (static_cast<double>(y[b - 1]) - y[a - 1]) * (y[b - 1] - y[a - 1]);
    return along > 0 && along < length ? Circle::Inside : Circle::Outside;
}

// Where point (xp, yp) lies against the circumcircle of the triangle (v1, v2, v3), counter-
// clockwise.
Circle againstCircumcircle(const float* x, const float* y, int32_t v1, int32_t v2, int32_t v3,
                           float xp, float yp) {
    if (v3 == ghost) return againstGhost(x, y, v1, v2, xp, yp);
    const double ax = x[v1 - 1], ay = y[v1 - 1];
    const double px = x[v2 - 1] - ax, py = y[v2 - 1] - ay;
    const double qx = x[v3 - 1] - ax, qy = y[v3 - 1] - ay;
    const double d = px * qy - py * qx;
    if (std::fabs(d) < nearlyZero) return Circle::Collinear;
    const double e = 0.5 / d;
    const double p2 = px * px + py * py;
    const double q2 = qx * qx + qy * qy;
    const double ux = (p2 * qy - q2 * py) * e;
    const double uy = (px * q2 - qx * p2) * e;
    const double r2 = ux * ux + uy * uy;
    const double dx = ax + ux - xp;
    const double dy = ay + uy - yp;
    // The points come by increasing x: a circle wholly left of this one meets none of them.
    if (dx < 0 && r2 <= dx * dx) return Circle::Complete;
    return dx * dx + dy * dy < r2 ? Circle::Inside : Circle::Outside;
}

// Deletes the edges that two removed triangles shared (met in opposite directions).
void deleteSharedEdges(Edge* edges, int count) {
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

int insertPoint(const float* x, const float* y, int32_t p, Edge* edges, int emax, Triangles& t,
                int nmax) {
    const float xp = x[p - 1], yp = y[p - 1];
    int edgeCount = 0;
    for (int k = 0; k < t.count; ++k) {
        if (t.complete[k] != 0) continue;
        switch (againstCircumcircle(x, y, t.i1[k], t.i2[k], t.i3[k], xp, yp)) {
        case Circle::Collinear:
            return DelaunayCollinear;
        case Circle::Complete:
            t.complete[k] = 1;
            break;
        case Circle::Inside:
            if (edgeCount + 3 >= emax) return DelaunayTooManyEdges;
            edges[edgeCount++] = {t.i1[k], t.i2[k]};
            edges[edgeCount++] = {t.i2[k], t.i3[k]};
            edges[edgeCount++] = {t.i3[k], t.i1[k]};
            t.remove(k);
            --k;
            break;
        case Circle::Outside:
            break;
        }
    }
    deleteSharedEdges(edges, edgeCount);
    for (int j = 0; j < edgeCount; ++j) {
        if (edges[j].from < 0) continue;
        // Rounding can make a cavity that is not a star around the point: more triangles than
        // the slots hold are refused rather than written past them.
        if (t.count >= nmax) return DelaunayTooManyEdges;
        addTriangle(t, edges[j].from, edges[j].to, p);
    }
    return DelaunayOk;
}

// The points in x order without repeats; their number.
int distinctPoints(const float* x, const float* y, int32_t* order, int n) {
    int count = 0;
    for (int at = 0; at < n; ++at)
        if (!repeatsKeptPoint(x, y, order, count, order[at])) order[count++] = order[at];
    return count;
}

} // namespace

void delaunayTriangulate(const float* x, const float* y, int n, int32_t* i1, int32_t* i2,
                         int32_t* i3, int nmax, int* ntri, int* status) {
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
    w.edges.resize(static_cast<size_t>(emax));
    w.complete.resize(static_cast<size_t>(nmax) + 1);
    w.order.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) w.order[i] = i;
    sortKeys(x, w.order.data(), n);
    const int count = distinctPoints(x, y, w.order.data(), n);

    Triangles t{i1, i2, i3, w.complete.data(), 0};
    const int started = startTriangles(x, y, w.order.data(), count, t);
    if (started == 0) return; // no three points off one line: no triangle
    // The points on the line of the first two that came before the third are inserted first.
    for (int at = 2; at < count && *status == DelaunayOk; ++at)
        if (at != started)
            *status = insertPoint(x, y, w.order[at] + 1, w.edges.data(), emax, t, nmax);
    if (*status != DelaunayOk) return;
    for (int k = 0; k < t.count; ++k) {
        if (t.i3[k] == ghost) {
            t.remove(k);
            --k;
        }
    }
    *ntri = t.count;
}

} // namespace kalvot::reference
