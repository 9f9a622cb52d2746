#include "threed/delaunay.h"

#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "threed/depth_sort.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

// Points and triangle corners closer than this are the same; a triangle with a smaller cross
// product has no circumcircle.
constexpr double nearlyZero = 1e-35;

struct Edge {
    int32_t from, to; // 1-based point numbers; 0 = deleted
};

struct Workspace {
    Edge* edges = nullptr;
    uint8_t* complete = nullptr;
    int32_t* order = nullptr;
    ~Workspace() {
        std::free(edges);
        std::free(complete);
        std::free(order);
    }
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

// Whether point p repeats one of the points before it in x order.
bool repeatsEarlierPoint(const float* x, const float* y, const int32_t* order, int at) {
    const int32_t p = order[at];
    for (int q = at - 1; q >= 0; --q) {
        const int32_t o = order[q];
        if (!(std::fabs(x[p] - x[o]) < nearlyZero)) return false;
        if (std::fabs(y[p] - y[o]) < nearlyZero) return true;
    }
    return false;
}

enum class Circle { Collinear, Complete, Inside, Outside };

// Where point (xp, yp) lies against the circumcircle of the triangle (v1, v2, v3).
Circle againstCircumcircle(const float* x, const float* y, int32_t v1, int32_t v2, int32_t v3,
                           float xp, float yp) {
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
    const float cx = static_cast<float>(ax + ux);
    const float cy = static_cast<float>(ay + uy);
    const double dx = static_cast<double>(cx) - xp;
    const double dy = static_cast<double>(cy) - yp;
    // The points come by increasing x: a circle wholly left of this one meets none of them.
    if (dx < 0 && r2 <= dx * dx) return Circle::Complete;
    return dx * dx + dy * dy < r2 ? Circle::Inside : Circle::Outside;
}

// Deletes the edges that two removed triangles shared (met in opposite directions).
void deleteSharedEdges(Edge* edges, int count) {
    for (int j = 0; j < count - 1; ++j) {
        if (edges[j].from == 0) continue;
        for (int k = j + 1; k < count; ++k) {
            if (edges[j].from == edges[k].to && edges[j].to == edges[k].from) {
                edges[j] = {0, 0};
                edges[k] = {0, 0};
                break;
            }
        }
    }
}

void writeSuperTriangle(float* x, float* y, int n) {
    const auto [xmin, xmax] = std::minmax_element(x, x + n);
    const auto [ymin, ymax] = std::minmax_element(y, y + n);
    float dmax = 3.0f * std::max(*xmax - *xmin, *ymax - *ymin);
    const float xm = (*xmax + *xmin) * 0.5f;
    const float ym = (*ymax + *ymin) * 0.5f;
    // Points all in one place still get a triangle of some size around them.
    if (dmax == 0.0f) dmax = 3.0f * std::max({1.0f, std::fabs(xm), std::fabs(ym)});
    constexpr float halfRootThree = 0.866f;
    x[n] = xm - halfRootThree * dmax;
    y[n] = ym - 0.5f * dmax;
    x[n + 1] = xm + halfRootThree * dmax;
    y[n + 1] = ym - 0.5f * dmax;
    x[n + 2] = xm;
    y[n + 2] = ym + dmax;
}

int insertPoints(float* x, float* y, int n, const int32_t* order, Edge* edges, int emax,
                 Triangles& t, int nmax) {
    for (int at = 0; at < n; ++at) {
        if (repeatsEarlierPoint(x, y, order, at)) continue;
        const int32_t p = order[at];
        const float xp = x[p], yp = y[p];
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
            if (edges[j].from == 0) continue;
            // Rounding can make a cavity that is not a star around the point: more triangles
            // than the slots hold are refused rather than written past them.
            if (t.count >= nmax) return DelaunayTooManyEdges;
            t.add(edges[j].from, edges[j].to, p + 1);
        }
    }
    return DelaunayOk;
}

} // namespace

void delaunayTriangulate(float* x, float* y, int n, int32_t* i1, int32_t* i2, int32_t* i3,
                         int nmax, int* ntri, int* status) {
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
    w.complete = static_cast<uint8_t*>(rtl::allocateZeroed(static_cast<size_t>(nmax) + 1, 1));
    w.order = static_cast<int32_t*>(rtl::allocateZeroed(static_cast<size_t>(n), sizeof(int32_t)));
    if (w.edges == nullptr || w.complete == nullptr || w.order == nullptr) {
        *status = DelaunayNoMemory;
        return;
    }
    for (int i = 0; i < n; ++i) w.order[i] = i;
    sortKeys(x, w.order, n);
    writeSuperTriangle(x, y, n);

    Triangles t{i1, i2, i3, w.complete, 0};
    t.add(n + 1, n + 2, n + 3);
    *status = insertPoints(x, y, n, w.order, w.edges, emax, t, nmax);
    if (*status != DelaunayOk) return;
    for (int k = 0; k < t.count; ++k) {
        if (t.i1[k] > n || t.i2[k] > n || t.i3[k] > n) {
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
