// Filled surface polygons on the page: the library's device-level triangle, the fan a surface
// polygon is drawn as, and the depth-sorted picture that collects polygons and draws them from
// the farthest to the nearest at its end.
#pragma once

struct PlotContext;

namespace kalvot {

// A triangle in plot coordinates filled solid in a colour value: by the device's own triangle
// when solid areas may go to the device and nothing bends the page (shielding, a plane in space,
// a map projection), else by the polygon fill.
void filledTriangle(PlotContext* ctx, const float x[3], const float y[3], int colour);

// The fan a polygon of n vertices (at least 3) is drawn as: 0-1-2, then vertex k of 3 .. n - 1
// takes the place of vertex 1 when k is odd and of vertex 2 when k is even (0-3-2, 0-3-4,
// 0-5-4, ...); triangle(a, b, c) for each, with the vertex numbers.
template <typename Triangle> void forEachFanTriangle(int n, Triangle triangle) {
    if (n < 3) return;
    int corner[3] = {0, 1, 2};
    triangle(corner[0], corner[1], corner[2]);
    for (int k = 3; k < n; ++k) {
        corner[k % 2 == 1 ? 1 : 2] = k;
        triangle(corner[0], corner[1], corner[2]);
    }
}

// A polygon of n plot points drawn as its fan of filled triangles.
void fillTriangleFan(PlotContext* ctx, const float* x, const float* y, int n, int colour);

// The outline of a polygon of n plot points in a colour value through the pen: the whole
// closed outline with edge 0, else edge k - 1 -> k of k = 1 .. n (k = n: the closing edge);
// the pen buffer flushed after it.
void strokePolygonOutline(PlotContext* ctx, const float* x, const float* y, int n, int edge,
                          int colour);

// Mode 0 starts depth sorting with a store of capacity polygons (0: the default): status 1 and
// warning 53 when the store cannot be made, and depthSortActive stays 0, so that later polygons
// are drawn as they come. Any other mode draws the stored polygons from the largest depth key
// to the smallest, with their outlines as surfaceMode and outlineEdge say, and ends depth
// sorting.
void flushDepthSortedPolygons(PlotContext* ctx, int mode, int capacity, int* status);

} // namespace kalvot
