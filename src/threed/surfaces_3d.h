// Surfaces, lines and points of the 3-D axis system given in box coordinates, drawn with hidden
// surfaces handled by the z-buffer (raster pixels with a depth each, while the z-buffer or image
// mode is on), by depth sorting (polygons collected and drawn farthest first at its end), or
// drawn in the order they come. Surface polygons are also collected for PLY output when it is
// on.
#pragma once

struct PlotContext;

namespace kalvot {

// 1 when 3-D shading may not go on here: outside a 3-D axis system (warning 35); with z-buffer
// shading chosen and mode >= 0, on a device that has no raster (warning 40) or, with mode 1,
// without the z-buffer and image mode (warning 115). Otherwise the pen buffer is flushed and 0.
int checkZBuffer(PlotContext* ctx, int mode);

// One surface polygon of n box points (3 to 8) with a colour per vertex (red, green and blue
// fractions 0 to 1, for the z-buffer) and a flat colour value (for the other ways): clipped as
// clipMode3d says, projected, and stored for depth sorting, drawn into the z-buffer as shaded
// triangles, or filled as a fan of triangles; outlined as surfaceMode and outlineEdge say.
void surfaceTriangle3d(PlotContext* ctx, const float* x, const float* y, const float* z,
                       const float* r, const float* g, const float* b, int n, int colour);

// A segment between two box points in a colour value, depth-tested in z-buffer or image mode.
void line3dClipped(PlotContext* ctx, float x1, float y1, float z1, float x2, float y2, float z2,
                   int colour);

// The closed outline of a polygon of n box points in a colour value; nothing while depth
// sorting draws the outlines itself.
void polygonOutline3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n,
                      int colour);

// A small cross at each of n box points, each in its colour value; its half size in plot units
// is symbolSize / 5 made odd (1 for the smallest sizes).
void points3dMarks(PlotContext* ctx, const float* x, const float* y, const float* z,
                   const int* colours, int n);
// The half size of the crosses for a symbol size.
int markHalfSize(int symbolSize);

// Triangles in plot coordinates shaded between the colour values of their vertices: the index
// interpolated across the colour table without depth, or the colours' red, green and blue at
// depth 0 through the z-buffer.
void plotTriangle2dShaded(PlotContext* ctx, const float x[3], const float y[3],
                          const int colours[3]);
void plotTriangle3dShaded(PlotContext* ctx, const float x[3], const float y[3],
                          const int colours[3]);

} // namespace kalvot
