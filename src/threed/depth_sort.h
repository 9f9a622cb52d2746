// Depth-sorted polygons: the projected surface polygons of a depth-sorted 3-D picture, kept with
// a depth key, a colour and an outline attribute each until the end of the picture, then handed
// out from the farthest to the nearest (painter's order). sortKeys, the index sort they share
// with the Delaunay triangulation, orders indices into an array of keys without moving the keys.
#pragma once

#include <cstdint>

struct PlotContext;

// One per plot context, made by the start of depth sorting and freed by its end.
struct DepthSortStore {
    float** polygons;    // per polygon: n + 0.5, then x0, y0, x1, y1, ... in plot coordinates
    int32_t* order;      // indices into the arrays, sorted by key
    int32_t capacity;    // entries of each array
    int32_t count;       // polygons stored
    int32_t* colours;    // the fill colour of each polygon
    int32_t* attributes; // an outline colour or an edge number (see outlineEdge)
    float* keys;         // depth keys
};

namespace kalvot {

// Entries of a new store, and the step it grows by.
inline constexpr int depthSortDefaultCapacity = 10000;

enum : int { DepthSortCreate = 0, DepthSortFree = 1, DepthSortSort = 2, DepthSortCount = 3 };

// Sorts the n indices by their keys: a before b when key a < key b, equal keys the larger index
// first. A key that is not a number comes after every number, so the order stays total.
void sortKeys(const float* keys, int32_t* index, int n);

// Mode DepthSortCreate (capacity 0: the default; a store already made is kept), DepthSortFree,
// DepthSortSort, DepthSortCount (the count in status). Status 0, or 1 when there is no memory
// for the store.
void depthSortControl(PlotContext* ctx, int mode, int capacity, int* status);

// Stores a polygon of n plot points with its key, colour and outline attribute; status 1 when
// memory runs out (the polygon is lost, the store stays as it was). Without a store, or with a
// key that is not a number, the polygon is not stored.
void depthSortAdd(PlotContext* ctx, const float* x, const float* y, int n, float key, int colour,
                  int attribute, int* status);

// Polygon i in drawing order (0 the one with the largest key; equal keys in the order they were
// added), with at most maxClippedPolygon3d points: x and y must hold that many. n = 0 when there
// is no such polygon.
void depthSortFetch(const PlotContext* ctx, int i, float* x, float* y, int* colour, int* attribute,
                    int* n);

} // namespace kalvot
