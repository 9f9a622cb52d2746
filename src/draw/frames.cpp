#include "draw/frames.h"

#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace kalvot {

namespace {

// Whether the frame's outermost line lies within the clip window (in 64 bits: a frame may
// reach past the range of int).
bool fitsClipWindow(const SessionState& s, int64_t x, int64_t y, int w, int h, int thickness) {
    const int64_t k = thickness > 0 ? thickness - 1 : thickness + 1;
    const int* c = s.clipWindow;
    return c[0] <= x - k && x + w - 1 + k <= c[2] && c[1] <= y - k && y + h - 1 + k <= c[3];
}

// The frame as nested rectangles through the pen buffer, each one plot unit outside the last.
void drawFrameLines(PlotContext* ctx, float x, float y, int w, int h, int thickness, float angle) {
    const bool rotated = std::fabs(angle) > 0.001f;
    const float a = angle * ctx->session.degreesToRadiansFactor;
    const float sa = std::sin(a), ca = std::cos(a);
    int lines =
        truncateToInt(std::fabs(static_cast<float>(thickness)) * ctx->session.plotScale + 0.5f);
    if (lines < 1) lines = 1;
    for (int i = 0; i < lines; ++i) {
        const auto d = static_cast<float>(thickness > 0 ? i : -i);
        const float right = static_cast<float>(w - 1) + d;
        const float bottom = static_cast<float>(h - 1) + d;
        float cx[4] = {-d, right, right, -d};
        float cy[4] = {-d, -d, bottom, bottom};
        for (int k = 0; k < 4; ++k) {
            if (rotated) {
                const float px = cx[k], py = cy[k];
                cx[k] = ca * px + sa * py;
                cy[k] = -sa * px + ca * py;
            }
            cx[k] += x;
            cy[k] += y;
        }
        bufferMove(ctx, cx[0], cy[0]);
        for (int k = 1; k < 4; ++k) bufferDraw(ctx, cx[k], cy[k]);
        bufferDraw(ctx, cx[0], cy[0]);
    }
}

} // namespace

void drawFrame(PlotContext* ctx, int x, int y, int w, int h, int thickness, float angle) {
    if (thickness == 0) return;
    const int frameColour = ctx->axisSystem.frameColour;
    const int keptColour = ctx->colour.currentColour;
    if (frameColour != -1) setColourDispatch(ctx, frameColour);
    const SessionState& s = ctx->session;
    const int64_t fx = int64_t{x} + s.originShiftX;
    const int64_t fy = int64_t{y} + s.originShiftY;
    // The pixel devices draw the frame themselves when nothing between could change it (a
    // frame within the clip window lies within the range of int).
    const bool pixels =
        std::fabs(angle) <= 0.001f && ctx->view3d.planeProjection == 0 &&
        ctx->shield.affineTransformOn == 0 && ctx->shield.shieldRegionCount == 0 &&
        fitsClipWindow(s, fx, fy, w, h, thickness) &&
        frameDispatch(ctx, static_cast<int>(fx), static_cast<int>(fy), w, h, thickness);
    if (!pixels)
        drawFrameLines(ctx, static_cast<float>(fx), static_cast<float>(fy), w, h, thickness, angle);
    if (frameColour != -1 && ctx->colour.currentColour != keptColour)
        setColourDispatch(ctx, keptColour);
}

} // namespace kalvot
