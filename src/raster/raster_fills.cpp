// Filled areas of the memory raster: polygons by scan lines (even-odd rule) and triangles by
// their two edges, both clipped to the clip rectangle.
#include "kernel/plot_context.h"
#include "raster/memory_raster.h"
#include "raster/raster_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kalvot {

using raster::Box;
using raster::Pixel;

namespace {

// The span a to b (in either order) of row y, within the clip columns.
void fillClippedSpan(ScreenDriverState* s, const Box& clip, int y, int a, int b, Pixel p) {
    if (a > b) std::swap(a, b);
    if (a > clip.x2 || b < clip.x1) return;
    raster::putSpan(s, y, std::max(a, clip.x1), std::min(b, clip.x2), p);
}

} // namespace

// Each row's sorted crossings are filled in pairs, first to second, third to fourth. Without a
// raster or points nothing is drawn and status stays 0; with status 1 the rows are still filled
// from the crossings that were kept.
void rasterFillPolygon(PlotContext* ctx, const float* x, const float* y, int n, int* status) {
    *status = 0;
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->currentBuffer == nullptr || n < 1) return;
    const Box clip = raster::clipBox(s);
    const auto [low, high] = std::minmax_element(y, y + n);
    int first = raster::truncatedPixel(*low + 0.5f);
    int last = raster::truncatedPixel(*high + 0.5f);
    if (first > clip.y2 || last < clip.y1) return;
    first = std::max(first, clip.y1);
    last = std::min(last, clip.y2);
    const Pixel p = raster::currentPixel(s);
    const bool rgba = s->rgbaMode == 1;
    // The layer box grows only by the clipped rows here and the clipped columns below.
    if (rgba && s->bufferMode == 2) {
        s->layerBox[1] = std::min(s->layerBox[1], first);
        s->layerBox[3] = std::max(s->layerBox[3], last);
    }
    int crossings[raster::maxRowCrossings];
    bool overflow = false;
    for (int r = first; r <= last; ++r) {
        const int count = raster::rowCrossings(x, y, n, static_cast<float>(r), crossings, overflow);
        // A full row of 99 crossings gives 49 spans; the last crossing has no partner and is left
        // out.
        for (int k = 0; k + 1 < count; k += 2) {
            const int a = crossings[k], b = crossings[k + 1];
            if (a > clip.x2 || b < clip.x1) continue;
            const int left = std::max(a, clip.x1), right = std::min(b, clip.x2);
            if (rgba && s->bufferMode == 2) {
                s->layerBox[0] = std::min(s->layerBox[0], left);
                s->layerBox[2] = std::max(s->layerBox[2], right);
            }
            raster::putSpan(s, r, left, right, p);
        }
    }
    if (overflow) *status = 1;
}

int raster::rowCrossings(const float* x, const float* y, int n, float row, int* crossings,
                         bool& overflow) {
    int count = 0;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 < n ? i + 1 : 0;
        const float yi = y[i], yj = y[j];
        // The half-open test counts a corner once where the outline passes through it and skips
        // horizontal edges. A square from y 0 to 4 has no crossings at row 0 and two at each of
        // rows 1 to 4.
        if (!((yi < row && row <= yj) || (yj < row && row <= yi))) continue;
        // Edge (0, 0) to (10, 4) at row 1 gives 0 + 10 * 1 / 4 + 0.5 = 3.0, so pixel 3. An edge
        // less than 0.01 high takes its first x rather than divide by a tiny difference.
        const float at = std::fabs(yi - yj) >= 0.01f
                             ? x[i] + (x[j] - x[i]) * (row - yi) / (yj - yi) + 0.5f
                             : x[i] + 0.5f;
        if (count == maxRowCrossings) {
            // The flag is not cleared here, so one overfull row marks the whole polygon.
            overflow = true;
            continue;
        }
        crossings[count++] = truncatedPixel(at);
    }
    std::sort(crossings, crossings + count);
    return count;
}

// The results are positions, not values: 7, 3, 5 gives 1, 2, 0.
void orderThreeInts(int a, int b, int c, int* lo, int* mid, int* hi) {
    raster::orderThree(a, b, c, lo, mid, hi);
}

void rasterFillTriangle(PlotContext* ctx, const int x[3], const int y[3], int colour) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->currentBuffer == nullptr) return;
    for (int k = 0; k < 3; ++k) raster::widenLayerBox(s, x[k], y[k]);
    // The colour must be set before currentPixel reads it from the state.
    rasterColour(ctx, colour);
    const Pixel p = raster::currentPixel(s);
    const Box clip = raster::clipBox(s);
    int lo, mid, hi;
    orderThreeInts(y[0], y[1], y[2], &lo, &mid, &hi);
    // A triangle of one row is a single span; returning here also keeps the slope divisions below
    // from dividing by zero.
    if (y[lo] == y[hi]) {
        if (y[lo] < clip.y1 || y[lo] > clip.y2) return;
        int left, middle, right;
        orderThreeInts(x[0], x[1], x[2], &left, &middle, &right);
        fillClippedSpan(s, clip, y[lo], x[left], x[right], p);
        return;
    }
    double xa, xb, slopeA, slopeB;
    // Rows from..to with the two edges, each advanced after its row. Rows above the clip rows
    // are stepped over at once and those below it not walked: a triangle's corners may lie
    // anywhere in the range of int.
    auto rows = [&](int from, int to) {
        int64_t skip;
        int last;
        const bool within = raster::stepsWithin(from, to, clip.y1, clip.y2, &skip, &last);
        // A part wholly outside the clip rows still advances both edges by its full height,
        // because the lower part continues from the xb left here.
        if (!within) skip = std::max<int64_t>(0, int64_t{to} - from + 1);
        if (skip > 0) {
            xa += slopeA * static_cast<double>(skip);
            xb += slopeB * static_cast<double>(skip);
        }
        if (!within) return;
        for (auto r = static_cast<int>(from + skip); r <= last; ++r) {
            const int a = raster::truncatedPixel(xa + 0.5), b = raster::truncatedPixel(xb + 0.5);
            xa += slopeA;
            xb += slopeB;
            fillClippedSpan(s, clip, r, a, b, p);
        }
    };
    const double dHi = x[hi], dMid = x[mid], dLo = x[lo];
    const double yHi = y[hi], yMid = y[mid], yLo = y[lo];
    if (y[mid] == y[lo]) {
        xa = dMid;
        slopeA = (dHi - dMid) / (yHi - yMid);
        xb = dLo;
        slopeB = (dHi - dLo) / (yHi - yLo);
        rows(y[mid], y[hi]);
        return;
    }
    // xa follows the short edge to the middle corner, xb the long edge from top to bottom.
    xa = xb = dLo;
    slopeA = (dMid - dLo) / (yMid - yLo);
    slopeB = (dHi - dLo) / (yHi - yLo);
    rows(y[lo], y[mid]);
    if (y[hi] == y[mid]) return;
    slopeA = (dHi - dMid) / (yHi - yMid);
    // The middle row is already drawn, so xa starts one step past it while xb simply carries on.
    // With corners (0, 0), (10, 4), (0, 8), xa is 10 at row 4 and 7.5 at row 5.
    xa = dMid + slopeA;
    rows(y[mid] + 1, y[hi]);
}

} // namespace kalvot
