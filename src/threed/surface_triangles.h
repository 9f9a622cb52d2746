// Filled surface polygons on the page: the library's device-level triangle, the fan a surface
// polygon is drawn as, and the depth-sorted picture that collects polygons and draws them from
// the farthest to the nearest at its end.
#pragma once

struct PlotContext;

namespace kalvot {

// A triangle in plot coordinates filled solid in a colour value.
void filledTriangle(PlotContext* ctx, const float x[3], const float y[3], int colour);

// A polygon of n plot points (at least 3) drawn as a fan of triangles: 0-1-2, then vertex k of
// 3 .. n - 1 takes the place of vertex 1 when k is odd and of vertex 2 when k is even (0-3-2,
// 0-3-4, 0-5-4, ...).
void fillTriangleFan(PlotContext* ctx, const float* x, const float* y, int n, int colour);

// Mode 0 starts depth sorting with a store of capacity polygons (0: the default): status 1 and
// warning 53 when the store cannot be made, and depthSortActive stays 0, so that later polygons
// are drawn as they come. Any other mode draws the stored polygons from the largest depth key
// to the smallest, with their outlines as surfaceMode and outlineEdge say, and ends depth
// sorting.
void flushDepthSortedPolygons(PlotContext* ctx, int mode, int capacity, int* status);

} // namespace kalvot
