// What the device dispatch hands to the device, seen from outside: a test installs an
// observer in the plot's state block (PlotContext::drawObserver) to record moves, draws,
// colours and device fills in plot units, and the rows the image readers decode. A real run
// installs none; the dispatch then pays one test of a null pointer per primitive.
#pragma once

#include "kernel/plot_context.h"

#include <span>

namespace kalvot {

class DrawObserver {
public:
    // A move (pen code 3) or draw (pen code 2) to a point in plot units.
    virtual void moveDraw(float x, float y, int penCode) = 0;
    // A colour value made current.
    virtual void colour(int value) = 0;
    // A polygon in plot units (origin shift included) filled in a colour value by the device's
    // own fill.
    virtual void fill(std::span<const float> x, std::span<const float> y, int colour) = 0;
    // A row of n pixels of an image file handed on by its reader, to any device or to none (the
    // size query): the readers' work, which a test bounds by counting it.
    virtual void imageRow(int n) { (void)n; }

protected:
    ~DrawObserver() = default;
};

// For the device fills of the dispatch.
inline void observeFill(PlotContext* ctx, std::span<const float> x, std::span<const float> y,
                        int colour) {
    if (ctx->drawObserver != nullptr) [[unlikely]]
        ctx->drawObserver->fill(x, y, colour);
}

} // namespace kalvot
