/*
 * Sorts points into cells of side h so that a nearness question looks only at neighbouring cells.
 * The context holds one grid, which must be created before points are inserted. An insert keeps
 * its points as an item in a queue that pointGridNext walks in order, and also copies those that
 * fall in a cell into it for pointGridNearTest. The two copies have separate lives: moving past an
 * item frees its points, while the cells keep theirs until release.
 */
#include "threed/point_grid.h"

#include "kernel/plot_context.h"
#include "threed/array_growth.h"

#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

constexpr int itemStep = 100;
// More cells than this are refused as a box the grid cannot hold.
constexpr double maxCells = 1 << 28;

bool threeDimensional(const PointGrid* g) {
    return g->dimension == 3;
}

// Cells along an axis: trunc((max - min) / h + 1.5); 0 when that is no count.
int cellsAlong(float lo, float hi, float h) {
    // The 1.5 leaves a cell for the upper bound itself: 0 to 10 with h 1 gives 11 cells, and 10
    // falls in index 10. A zero h gives infinity or no number, and both fail the range test.
    const double n = std::trunc((static_cast<double>(hi) - lo) / h + 1.5);
    return n >= 1 && n <= maxCells ? static_cast<int>(n) : 0;
}

// The cell index of a coordinate, truncated toward zero; false when it is no index of the count
// cells (also for what is not a number).
bool cellIndex(float v, float lo, float h, int count, int* index) {
    // Truncation also sends a value less than one cell below lo to index 0: with lo 0 and h 1,
    // -0.5 gives 0. The near test therefore checks the box separately.
    const double i = std::trunc((static_cast<double>(v) - lo) / h);
    if (!(i >= 0 && i < count)) return false;
    *index = static_cast<int>(i);
    return true;
}

int cellCount(const PointGrid* g) {
    return g->nx * g->ny * g->nz;
}

int entryOf(const PointGrid* g, int ix, int iy, int iz) {
    // z runs fastest: with ny 4 and nz 5, cell (1, 2, 3) is entry (1 * 4 + 2) * 5 + 3 = 33. A 2-D
    // grid has nz 1 and iz 0.
    return (ix * g->ny + iy) * g->nz + iz;
}

void releaseGrid(PlotContext* ctx, int* status) {
    PointGrid* g = ctx->pointGrid;
    if (g == nullptr) return;
    // The count made at creation: the cells are those the grid has.
    const int cells = cellCount(g);
    for (int i = 0; i < cells; ++i) std::free(g->cells[i].points);
    // Items that pointGridNext has moved past have null points, which free accepts.
    for (int i = 0; i < g->itemCount; ++i) std::free(g->items[i].points);
    // A point that found no memory while being filed is reported only here, not by
    // pointGridInsert.
    if (g->allocationFailed != 0) *status = 1;
    std::free(g->items);
    std::free(g->cells);
    std::free(g);
    ctx->pointGrid = nullptr;
}

void createGrid(PlotContext* ctx, float xmin, float xmax, float ymin, float ymax, float zmin,
                float zmax, float h, int dimension, int* status) {
    int ignored = 0;
    // The old grid goes first, even when the new one is then refused, and its late failure report
    // is dropped.
    releaseGrid(ctx, &ignored);
    const bool three = dimension == 3;
    const int nx = cellsAlong(xmin, xmax, h);
    const int ny = cellsAlong(ymin, ymax, h);
    const int nz = three ? cellsAlong(zmin, zmax, h) : 1;
    // The product is taken in double, because three counts that pass one by one could still
    // overflow an int.
    if (!(h > 0) || nx == 0 || ny == 0 || nz == 0 || static_cast<double>(nx) * ny * nz > maxCells) {
        *status = 1;
        return;
    }
    auto* g = static_cast<PointGrid*>(rtl::allocateZeroed(1, sizeof(PointGrid)));
    if (g == nullptr) {
        *status = 1;
        return;
    }
    g->cells = static_cast<PointGridCell*>(
        rtl::allocateZeroed(static_cast<size_t>(nx) * ny * nz, sizeof(PointGridCell)));
    g->items = static_cast<PointGridItem*>(rtl::allocateZeroed(itemStep, sizeof(PointGridItem)));
    if (g->cells == nullptr || g->items == nullptr) {
        std::free(g->cells);
        std::free(g->items);
        std::free(g);
        *status = 1;
        return;
    }
    *g = {xmin, xmax, ymin, ymax,     zmin, zmax,     h,        dimension, nx,
          ny,   nz,   0,    itemStep, -1,   g->cells, g->items, 0};
    // currentItem starts at -1, before the first item, so that pointGridNext can begin with item
    // 0.
    ctx->pointGrid = g;
}

// Files one point (stride floats at p) in its cell when it lies in the grid.
void filePoint(PointGrid* g, const float* p) {
    const int stride = threeDimensional(g) ? 3 : 2;
    int ix = 0, iy = 0, iz = 0;
    if (!cellIndex(p[0], g->xmin, g->h, g->nx, &ix) || !cellIndex(p[1], g->ymin, g->h, g->ny, &iy))
        return;
    if (threeDimensional(g) && !cellIndex(p[2], g->zmin, g->h, g->nz, &iz)) return;
    PointGridCell& cell = g->cells[entryOf(g, ix, iy, iz)];
    // The array grows by one point at a time. On failure the point stays in its item but is
    // missing from the cell, and the insert goes on.
    if (!growArray(cell.points, static_cast<size_t>(cell.count + 1) * stride)) {
        g->allocationFailed = 1;
        return;
    }
    for (int k = 0; k < stride; ++k) cell.points[cell.count * stride + k] = p[k];
    ++cell.count;
}

bool outsideBox(const PointGrid* g, float x, float y, float z) {
    // Written so that a coordinate that is not a number lies outside.
    if (!(x >= g->xmin && x <= g->xmax && y >= g->ymin && y <= g->ymax)) return true;
    return threeDimensional(g) && !(z >= g->zmin && z <= g->zmax);
}

// Whether a point filed in the cell of this entry lies nearer than limit.
bool nearPointInCell(const PointGrid* g, int entry, const float* p, double limit) {
    const int stride = threeDimensional(g) ? 3 : 2;
    const PointGridCell& cell = g->cells[entry];
    for (int i = 0; i < cell.count; ++i) {
        double d2 = 0;
        for (int k = 0; k < stride; ++k) {
            const double d = static_cast<double>(cell.points[i * stride + k]) - p[k];
            d2 += d * d;
        }
        if (std::sqrt(d2) < limit) return true;
    }
    return false;
}

} // namespace

void pointGridControl(PlotContext* ctx, const float* xmin, const float* xmax, const float* ymin,
                      const float* ymax, const float* zmin, const float* zmax, const float* h,
                      const int* dimension, const int* mode, int* status) {
    *status = 0;
    // Creation reads every pointer, the z bounds too for a 2-D grid, while release needs only the
    // mode. Other modes do nothing and leave status 0.
    if (*mode == PointGridCreate)
        createGrid(ctx, *xmin, *xmax, *ymin, *ymax, *zmin, *zmax, *h, *dimension, status);
    else if (*mode == PointGridRelease)
        releaseGrid(ctx, status);
}

void pointGridInsert(PlotContext* ctx, const float* x, const float* y, const float* z,
                     const int* countA, const int* countB, const int* keepCurrent, int* status) {
    *status = 0;
    PointGrid* g = ctx->pointGrid;
    const int n = *countA + *countB;
    if (n == 0) return;
    if (g == nullptr || *countA < 0 || *countB < 0) {
        *status = 1;
        return;
    }
    // The capacity changes only after the array has grown, so a failure leaves the queue as it
    // was.
    if (g->itemCount == g->itemCapacity) {
        if (!growArray(g->items, static_cast<size_t>(g->itemCapacity + itemStep))) {
            *status = 1;
            return;
        }
        g->itemCapacity += itemStep;
    }
    const int stride = threeDimensional(g) ? 3 : 2;
    auto* points =
        static_cast<float*>(rtl::allocateZeroed(static_cast<size_t>(n) * stride, sizeof(float)));
    if (points == nullptr) {
        *status = 1;
        return;
    }
    for (int i = 0; i < n; ++i) {
        points[i * stride] = x[i];
        points[i * stride + 1] = y[i];
        if (stride == 3) points[i * stride + 2] = z[i];
    }
    g->items[g->itemCount] = {points, *countA, *countB};
    // With keepCurrent 0 the new item becomes the current one, so pointGridNext goes on after it
    // and never hands it out, nor any item still waiting before it. Their points still count in
    // the near test.
    if (*keepCurrent == 0) g->currentItem = g->itemCount;
    ++g->itemCount;
    for (int i = 0; i < n; ++i) filePoint(g, points + i * stride);
}

void pointGridNearTest(PlotContext* ctx, const float* x, const float* y, const float* z,
                       const float* tolerance, int* result) {
    *result = 1;
    const PointGrid* g = ctx->pointGrid;
    if (g == nullptr) return;
    const bool three = threeDimensional(g);
    const float p[3] = {*x, *y, three ? *z : 0.0f};
    // A point outside the box answers 1, the same as a near one, and so does a missing grid.
    if (outsideBox(g, p[0], p[1], p[2])) return;
    int ix = 0, iy = 0, iz = 0;
    if (!cellIndex(p[0], g->xmin, g->h, g->nx, &ix) ||
        !cellIndex(p[1], g->ymin, g->h, g->ny, &iy) ||
        (three && !cellIndex(p[2], g->zmin, g->h, g->nz, &iz)))
        return;
    *result = 0;
    // With h 2 and tolerance 0.5 the limit is 1. Only cells one step away are looked for, so with
    // a tolerance above 1 points farther off than h can be missed.
    const double limit = static_cast<double>(g->h) * *tolerance;
    const int cells = cellCount(g);
    const int reachZ = three ? 1 : 0;
    // Neighbours by their entry numbers: at the end of a row the search goes on in the next.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int dz = -reachZ; dz <= reachZ; ++dz) {
                const int entry = entryOf(g, ix + dx, iy + dy, iz + dz);
                // Keeps the entry within the array. One that runs on into the next row cannot give
                // a false hit, since the measured distance decides.
                if (entry < 0 || entry >= cells) continue;
                if (nearPointInCell(g, entry, p, limit)) {
                    *result = 1;
                    return;
                }
            }
}

void pointGridNext(PlotContext* ctx, float* x, float* y, float* z, int* countA, int* countB,
                   int* done) {
    *done = 1;
    PointGrid* g = ctx->pointGrid;
    if (g == nullptr || g->itemCount == 0) return;
    if (g->currentItem >= 0) {
        PointGridItem& current = g->items[g->currentItem];
        // An item's points last until the call after the one that handed it out. The null pointer
        // keeps later calls and releaseGrid from freeing them again.
        std::free(current.points);
        current.points = nullptr;
    }
    // At the end currentItem stays on the last item, so items inserted later with keepCurrent
    // nonzero are still handed out.
    if (g->currentItem >= g->itemCount - 1) return;
    ++g->currentItem;
    const PointGridItem& next = g->items[g->currentItem];
    const int stride = threeDimensional(g) ? 3 : 2;
    const int n = next.countA + next.countB;
    // The caller's arrays need room for countA + countB points; z is not written for a 2-D grid.
    for (int i = 0; i < n; ++i) {
        x[i] = next.points[i * stride];
        y[i] = next.points[i * stride + 1];
        if (stride == 3) z[i] = next.points[i * stride + 2];
    }
    *countA = next.countA;
    *countB = next.countB;
    *done = 0;
}

} // namespace kalvot
