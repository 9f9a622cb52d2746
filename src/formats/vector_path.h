// The path of the SVG and IPE writers, their state for a plot (the device's state, made on first
// use): one path of up to `limit` points (at most 100), whose last point is kept to start the
// next path.
#pragma once

#include "kernel/plot_context.h"

#include <cstdint>

namespace kalvot {

struct VectorPath {
    int32_t vectorPathCount;
    float vectorPathX[100], vectorPathY[100];
    float vectorPathLastX, vectorPathLastY;
    uint8_t open; // between the document's header and its end
};

// Makes the path of a new document; without memory gives warning 53 and level 0.
void openVectorPath(PlotContext* ctx, int limit);
// The path while it is open; null before the header, after the end and without memory.
VectorPath* openVectorPathOf(const PlotContext* ctx);
void releaseVectorPath(VectorPath& p);
// Draws to (x, y), starting from the kept point when the path is empty; true when the buffer
// is full and the path must be written out.
bool appendVectorPoint(VectorPath& p, float x, float y, int limit);
// After the path was written: keeps its last point to start the next one.
void keepVectorPathEnd(VectorPath& p);
// After the path was written: a move to (x, y) starts the next one.
void restartVectorPath(VectorPath& p, float x, float y);

} // namespace kalvot
