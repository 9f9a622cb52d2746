#pragma once

#include "kernel/plot_context.h"

namespace kalvot {

// The point buffer of the SVG and IPE writers: one path of up to `limit` points in
// PenState::vectorPath*, whose last point is kept to start the next path.

// Makes the buffer of a new document; without memory gives warning 53 and level 0.
void openVectorPath(PlotContext* ctx, int limit);
void releaseVectorPath(PenState& p);
// Draws to (x, y), starting from the kept point when the path is empty; true when the buffer
// is full and the path must be written out.
bool appendVectorPoint(PenState& p, float x, float y, int limit);
// After the path was written: keeps its last point to start the next one.
void keepVectorPathEnd(PenState& p);
// After the path was written: a move to (x, y) starts the next one.
void restartVectorPath(PenState& p, float x, float y);

} // namespace kalvot
