// The horizon hidden-line stage: for every page column the smallest and largest y recorded so
// far; of a new line only the pixels outside that range are drawn.
#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "draw/clipping.h"
#include "draw/shielding.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace kalvot {

namespace {

constexpr int16_t nothingAbove = -1;    // horizonMax of a column where nothing is recorded
constexpr int16_t nothingBelow = 10000; // horizonMin of such a column

enum Side { Above = 1, Below = 2 }; // side 1: y smaller than the range; side 2: greater

bool columnKept(const PenState& p, int x) {
    return x >= 0 && x < p.horizonColumns;
}

int16_t toWord(int y) {
    return static_cast<int16_t>(std::clamp(y, INT16_MIN + 0, INT16_MAX + 0));
}

void startPicture(PlotContext* ctx) {
    PenState& p = ctx->pen;
    const int columns = ctx->session.pageWidthUnits + 1;
    if (p.horizonAllocated != 0 && p.horizonColumns != columns) {
        // A horizon of another page: made anew for this one.
        std::free(p.horizonMax);
        p.horizonAllocated = 0;
    }
    if (p.horizonAllocated == 0) {
        auto* block = static_cast<int16_t*>(
            rtl::allocateZeroed(2 * static_cast<size_t>(std::max(columns, 1)), sizeof(int16_t)));
        if (block == nullptr) {
            warn(ctx, 53);
            return;
        }
        p.horizonMax = block;
        p.horizonMin = block + columns;
        p.horizonColumns = columns;
        p.horizonAllocated = 1;
    }
    std::fill_n(p.horizonMax, p.horizonColumns, nothingAbove);
    std::fill_n(p.horizonMin, p.horizonColumns, nothingBelow);
}

void endPicture(PenState& p) {
    if (p.horizonAllocated == 1) std::free(p.horizonMax);
    p.horizonMax = p.horizonMin = nullptr;
    p.horizonColumns = 0;
    p.horizonAllocated = 0;
}

// The column being left records the pixel's y. Columns off the page have no horizon.
void record(PenState& p, int x, int y) {
    if (!columnKept(p, x)) return;
    if (p.horizonMin[x] > y) p.horizonMin[x] = toWord(y);
    if (p.horizonMax[x] < y) p.horizonMax[x] = toWord(y);
}

void switchSide(PlotContext* ctx, Side side) {
    PlotOptions& o = ctx->plotOptions;
    if (o.sideColoursOn != 1 || o.hiddenLineSideNow == side) return;
    const int colour = o.sideColours[side - 1];
    setColourDispatch(ctx, colour == -1 ? o.hiddenLineColour : colour);
    o.hiddenLineSideNow = side;
}

// Whether the pixel lies outside the range recorded in its column, on a side that is shown;
// the colour of the side is set when the sides have colours.
bool visibleAt(PlotContext* ctx, int x, int y) {
    const PenState& p = ctx->pen;
    const int shown = ctx->plotOptions.hiddenLineSidesShown;
    const bool kept = columnKept(p, x);
    const int highest = kept ? p.horizonMax[x] : nothingAbove;
    const int lowest = kept ? p.horizonMin[x] : nothingBelow;
    bool visible = false;
    if (highest < y && shown != 1) {
        visible = true;
        switchSide(ctx, Below);
    }
    if (lowest > y && shown != 2) {
        visible = true;
        switchSide(ctx, Above);
    }
    return visible;
}

// Bresenham's walk from the stage's point to (x, y), recording the columns it leaves and
// drawing the runs of visible pixels.
void walkTo(PlotContext* ctx, int x, int y) {
    PenState& p = ctx->pen;
    int px = p.horizonPenX, py = p.horizonPenY;
    const int stage = p.hiddenLineStage;
    const int dx = std::abs(x - px), dy = std::abs(y - py);
    const int sx = x >= px ? 1 : -1, sy = y >= py ? 1 : -1;
    const bool yMajor = dx < dy;
    const int minor = yMajor ? dx : dy;
    const int major = yMajor ? dy : dx;
    int error = 2 * minor - major;
    bool visible = stage != 2 && visibleAt(ctx, px, py);
    for (int i = 1; i <= major; ++i) {
        const bool minorStep = error >= 0;
        if (stage != 0 && (!yMajor || minorStep)) record(p, px, py);
        const int lastX = px, lastY = py;
        if (yMajor) {
            py += sy;
            if (minorStep) px += sx;
        } else {
            px += sx;
            if (minorStep) py += sy;
        }
        error += minorStep ? 2 * (minor - major) : 2 * minor;
        if (stage == 2) continue;
        const bool now = visibleAt(ctx, px, py);
        if (now == visible) continue;
        if (visible)
            blankMoveDraw(ctx, static_cast<float>(lastX), static_cast<float>(lastY), 2);
        else
            blankMoveDraw(ctx, static_cast<float>(px), static_cast<float>(py), 3);
        visible = now;
    }
    p.horizonPenX = px;
    p.horizonPenY = py;
    if (stage != 2)
        blankMoveDraw(ctx, static_cast<float>(px), static_cast<float>(py), visible ? 2 : 3);
}

// A point rounded to whole plot units (plus 0.5, truncated). Segments reach the stage clipped;
// the bound keeps a clip area far larger than the page from overflowing the walk.
int wholeUnits(float v) {
    constexpr int bound = 1 << 20;
    return std::clamp(deviceRound(v), -bound, bound);
}

} // namespace

void hiddenLineSegment(PlotContext* ctx, float x, float y, int op) {
    PenState& p = ctx->pen;
    const int px = wholeUnits(x);
    const int py = wholeUnits(y);
    switch (op) {
    case 0:
        startPicture(ctx);
        break;
    case 2:
        if (p.horizonAllocated != 0) walkTo(ctx, px, py);
        break;
    case 3:
        p.horizonPenX = px;
        p.horizonPenY = py;
        break;
    case 999:
        endPicture(p);
        break;
    default:
        break;
    }
}

} // namespace kalvot
