// Area fill: every filled area of the library (polygons, rectangles, areaf, glyph outlines)
// passes through here. A solid area goes to the device's own fill when the device has one and
// nothing forbids it; every other area is hatched with pen lines, so that clipping, shielding,
// plane projection and line styles apply to its lines as to any other.
#pragma once

struct PlotContext;

namespace kalvot {

// The solid shading pattern: the device fills the area where it can.
inline constexpr int solidPattern = 16;

// Selects shading pattern p: 0 to 17 a row of the pattern table, any other value a code
// angle x 1000 + type x 100 + density x 10 + last digit (odd: cross hatching).
void setShadingPattern(PlotContext* ctx, int p);
// Sets the hatch angle (degrees), type, density and cross flag, the spacing of the hatch lines
// and, for the band types 2 to 4, the band lengths.
void setShadingParams(PlotContext* ctx, int angle, int type, int density, int cross);

// Fills the polygon of n points in plot units (closed implicitly) with the current shading
// pattern in the current colour. The arrays are work space: their contents are unspecified on
// return. Fewer than three points, or a coordinate that is not finite, are refused with
// warning 2.
void fillPolygon(PlotContext* ctx, float* x, float* y, int n);

// Fills the rectangle (x1, y1) to (x2, y2) in plot units solid in a colour value; the current
// colour stays except on the devices that need it for the fill (Java, GKSMET, HPGL).
void fillRectangle(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour);

// Fills the n-point outline of a stroked glyph held in outlineX, outlineY (origin shift
// included) with vertical lines when filled glyphs are on; the outline is left rotated.
void fillGlyphOutline(PlotContext* ctx, int n);

// Strokes the closed contours of a glyph in page coordinates (the points of contour k follow
// those of contour k - 1, counts[k] of them) and fills them, holes left empty, when filled
// glyphs are on.
void drawGlyphContours(PlotContext* ctx, const float* x, const float* y, const int* counts,
                       int contourCount);

} // namespace kalvot
