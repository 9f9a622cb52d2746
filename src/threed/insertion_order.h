// The insertion order of the Delaunay triangulation's fast order. Inserted in it, each point is
// found near the one before and its hole stays small whatever the shape of the set (points
// crowded beside far ones, thin strips of any width and direction, lines and curves, clusters in
// clusters); the order itself takes n log n steps.
#pragma once

#include <cstdint>

namespace kalvot {

// A point with its coordinates, as the fast order sorts it.
struct NumberedPoint {
    float x, y;
    int32_t number;
};

// An order in which insertion is fast for any set: rounds of growing size, each a random choice
// of the points (by a fixed seed: the same order every time), ordered along a curve through the
// points, so that each point is found near the one before. The points are given by their
// numbers (x and y their coordinates), or as NumberedPoint with their coordinates beside (the same
// order, read from neighbouring memory).
void spreadOrder(const float* x, const float* y, int32_t* points, int count);
void spreadOrder(const float* x, const float* y, NumberedPoint* points, int count);

} // namespace kalvot
