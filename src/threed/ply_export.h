// PLY export: while plyOutputOn is set, every surface polygon is also collected in user
// coordinates with a colour per vertex (equal vertices stored once), and plyfin writes the
// collection as one ASCII PLY file: a shared vertex list with red, green and blue bytes and one
// face per polygon.
#pragma once

#include <cstdint>

struct PlotContext;

// One per plot context, made by the first polygon collected, freed when it is written or
// discarded.
struct PlyStore {
    int32_t vertexCount;
    int32_t faceWordCount;
    int32_t faceCount;
    int32_t vertexCapacity;   // entries of each vertex array
    int32_t faceWordCapacity; // entries of faceWords
    float* x;
    float* y;
    float* z;
    uint8_t* red;
    uint8_t* green;
    uint8_t* blue;
    int32_t* faceWords; // per face: its vertex count, then that many 0-based vertex indices
};

namespace kalvot {

// The longest face a PLY face list (its count an unsigned byte) holds.
inline constexpr int plyMaxFaceVertices = 255;

// Collects a polygon of n user points with colour fractions r, g, b (0 to 1); status 1 when
// there is no memory (the polygon is not collected, the collection stays as it was). Polygons
// of fewer than 3 or more than plyMaxFaceVertices points are not collected.
void plyAddPolygon(PlotContext* ctx, const float* x, const float* y, const float* z, const float* r,
                   const float* g, const float* b, int n, int* status);

// Mode 0 writes the collection (an empty file of 0 vertices and 0 faces when nothing was
// collected) to the file name with the object name in its header; status 1 when the file cannot
// be made (the failure of a write is reported by the plot-file stream). Every mode then frees
// the collection.
void writePly(PlotContext* ctx, const char* fileName, const char* objectName, int mode,
              int* status);

// Discards the collection without writing it.
void freePlyStore(PlotContext* ctx);

} // namespace kalvot
