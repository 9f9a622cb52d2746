// Glyph shapes of the Hershey reader and the table generator: strokes of points in half glyph
// units, so that a stroke can be shifted by half a unit (the tables' run offsets are in halves).
#pragma once

#include <vector>

namespace glyphs {

struct Point {
    int x; // half glyph units
    int y;
    bool operator==(const Point&) const = default;
};
using Stroke = std::vector<Point>;
using Shape = std::vector<Stroke>;

struct Box {
    int left, right, bottom, top; // half glyph units, inclusive
};

// The bounding box of a shape with at least one point.
Box boundsOf(const Shape& shape);
void shiftShape(Shape& shape, int dx, int dy);

} // namespace glyphs
