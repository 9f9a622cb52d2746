// The point grid: a bucket grid over a 2-D or 3-D box that files copies of points in cells of a
// fixed size, answers whether a point lies close to any point filed, and keeps the point
// sequences it was given (items) in a list that is consumed one after another.
#pragma once

#include <cstdint>

struct PlotContext;

struct PointGridCell {
    float* points; // interleaved x, y (, z)
    int32_t count;
};

struct PointGridItem {
    float* points; // interleaved x, y (, z); countA + countB points
    int32_t countA, countB;
};

// One per plot context, made by pointGridControl.
struct PointGrid {
    float xmin, xmax, ymin, ymax, zmin, zmax;
    float h;           // the cell size
    int32_t dimension; // 3: three-dimensional; otherwise two (also the floats per point)
    int32_t nx, ny, nz;
    int32_t itemCount, itemCapacity;
    int32_t currentItem;  // the item last consumed; -1 before the first
    PointGridCell* cells; // nx * ny * nz; (ix, iy, iz) at (ix * ny + iy) * nz + iz
    PointGridItem* items;
    uint8_t allocationFailed; // a cell could not grow
};

namespace kalvot {

enum : int { PointGridCreate = 0, PointGridRelease = 1 };

// Mode PointGridCreate makes the grid over the box with cells of size h (a grid already there
// is released first); PointGridRelease releases it (the box arguments are not used). Status 0,
// or 1: no memory, a box or cell size that gives no cells, or a release after a cell could not
// grow (the release still happens).
void pointGridControl(PlotContext* ctx, const float* xmin, const float* xmax, const float* ymin,
                      const float* ymax, const float* zmin, const float* zmax, const float* h,
                      const int* dimension, const int* mode, int* status);

// Stores an item of countA + countB points and files each point inside the grid in its cell;
// with keepCurrent 0 the item becomes the current one. Status 1 when there is no memory for the
// item (nothing stored) or no grid.
void pointGridInsert(PlotContext* ctx, const float* x, const float* y, const float* z,
                     const int* countA, const int* countB, const int* keepCurrent, int* status);

// 1 when the point lies outside the box, or a filed point in its cell or a neighbouring cell
// lies nearer than h * tolerance; else 0.
void pointGridNearTest(PlotContext* ctx, const float* x, const float* y, const float* z,
                       const float* tolerance, int* result);

// Releases the current item's points and returns the next item: its counts, its points in x, y
// (and z in three dimensions); done 1 when there is none.
void pointGridNext(PlotContext* ctx, float* x, float* y, float* z, int* countA, int* countB,
                   int* done);

} // namespace kalvot
