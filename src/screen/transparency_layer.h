// The transparency layer: a group of primitives drawn into an RGBA buffer of page size and
// mixed into the page by its alpha when the group ends, on the memory raster, a window of the
// window system or an OpenGL window. While the z-buffer of the 3-D routines runs, a group only
// switches the blending of shaded triangles. Groups are opened and closed by
// enterLeaveTransparency (devices/engine_hooks.h).
#pragma once

#include <cstdint>

struct PlotContext;
struct ScreenDriverState;

namespace kalvot {

// Mode 1 begins the layer, 2 ends it (merging what was drawn), 3 switches alpha blending of
// shaded triangles on, 4 off; status 0, or 1 when memory is lacking (for the layer or the
// merge). An index raster has no layer: a group there draws straight into it, opaque.
void transparencyLayer(PlotContext* ctx, int mode, int* status);
// Mixes the layer's box into the page and empties the layer; 0, or 1 when memory or a bitmap
// is lacking.
int mergeTransparencyLayer(ScreenDriverState* state);
// The page's pixels from the pixel copy into the current buffer as red, green, blue and alpha 0.
void copyDibRows(ScreenDriverState* state);

// One component of a layer pixel of alpha a (1 to 254) over the page: d + (((s - d) (a + 1)) >> 8),
// the shift rounding toward minus infinity.
inline uint8_t blendComponent(int source, int page, int alpha) {
    return static_cast<uint8_t>(page + (((source - page) * (alpha + 1)) >> 8));
}

} // namespace kalvot
