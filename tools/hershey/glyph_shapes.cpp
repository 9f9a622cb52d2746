/*
 * Bounding box and in-place translation of stroke shapes, worked out point by point.
 */
#include "glyph_shapes.h"

#include <algorithm>

namespace glyphs {

Box boundsOf(const Shape& shape) {
    // Starts inside out so that the first point sets all four sides; a shape without points
    // returns this inverted box.
    Box box{1 << 20, -(1 << 20), 1 << 20, -(1 << 20)};
    for (const Stroke& stroke : shape) {
        for (Point p : stroke) {
            box.left = std::min(box.left, p.x);
            box.right = std::max(box.right, p.x);
            box.bottom = std::min(box.bottom, p.y);
            box.top = std::max(box.top, p.y);
        }
    }
    return box;
}

void shiftShape(Shape& shape, int dx, int dy) {
    for (Stroke& stroke : shape) {
        for (Point& p : stroke) {
            p.x += dx;
            p.y += dy;
        }
    }
}

} // namespace glyphs
