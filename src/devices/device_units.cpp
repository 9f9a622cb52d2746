#include "devices/device_units.h"

#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"

namespace kalvot {

namespace {

// The window options that carry a device clip rectangle to the screen driver: its corners, and
// whether it is set (0) or lifted (1).
enum : int { clipLeftOption = 11, clipTopOption, clipRightOption, clipBottomOption };
constexpr int clipModeOption = 33;

} // namespace

PixelRect pixelClipRect(const PlotContext* ctx, const int window[4], int inset) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const int e = inset;
    auto at = [scale](int v) { return deviceRound(static_cast<float>(v) * scale); };
    if (s.pageRotated == 1) {
        const int w = s.pageWidthUnits;
        return {at(window[1] - e) + e, at(w - window[0] + e) + e, at(window[3] + e) - e,
                at(w - window[2] - e) - e};
    }
    return {at(window[0] - e) + e, at(window[1] - e) + e, at(window[2] + e) - e,
            at(window[3] + e) - e};
}

void pixelDeviceClip(PlotContext* ctx, const int window[4], int inset, int mode) {
    const PixelRect r = pixelClipRect(ctx, window, inset);
    windowOption(ctx, clipLeftOption, r.x1);
    windowOption(ctx, clipTopOption, r.y1);
    windowOption(ctx, clipRightOption, r.x2);
    windowOption(ctx, clipBottomOption, r.y2);
    windowOption(ctx, clipModeOption, mode);
}

} // namespace kalvot
