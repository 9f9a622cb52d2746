#include "graphs/axis_clipping.h"

#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/pen_layer.h"
#include "formats/postscript.h"
#include "kernel/plot_context.h"
#include "output/output_buffer.h"

#include <algorithm>
#include <string>

namespace kalvot {

namespace {

// The window options that carry a device clip rectangle to the screen driver: its corners, and
// whether it is set (0) or lifted (1).
enum : int { clipLeftOption = 11, clipTopOption, clipRightOption, clipBottomOption };
constexpr int clipModeOption = 33;

void sendPixelClip(PlotContext* ctx, const int window[4], int inset, int mode) {
    const PixelRect r = pixelClipRect(ctx, window, inset);
    windowOption(ctx, clipLeftOption, r.x1);
    windowOption(ctx, clipTopOption, r.y1);
    windowOption(ctx, clipRightOption, r.x2);
    windowOption(ctx, clipBottomOption, r.y2);
    windowOption(ctx, clipModeOption, mode);
}

// The PostScript clip: the clip path reset, and with mode 0 the rectangle in device units of
// the (turned) page given to the prolog's clp.
void postScriptClip(PlotContext* ctx, const int window[4], int mode) {
    psPolyline(ctx, 0.0f, 0.0f, 9);
    writeWrappedText(ctx, "initclip ");
    if (mode != 0) return;
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const bool landscape = s.pageWidthUnits > s.pageHeightUnits && s.pageRotated != 2;
    int corners[4];
    for (int k = 0; k < 2; ++k) {
        const auto x = static_cast<float>(window[2 * k]);
        const auto y = static_cast<float>(window[2 * k + 1]);
        if (landscape) {
            corners[2 * k] = deviceRound(y * scale);
            corners[2 * k + 1] = deviceRound(x * scale);
        } else {
            corners[2 * k] = deviceRound(x * scale);
            corners[2 * k + 1] = deviceRound((static_cast<float>(s.pageHeightUnits) - y) * scale);
        }
    }
    const std::string command = std::to_string(corners[0]) + " " + std::to_string(corners[1]) +
                                " " + std::to_string(corners[2]) + " " +
                                std::to_string(corners[3]) + " clp ";
    writeWrappedText(ctx, command);
}

// How a device takes a clip rectangle: in pixels through the screen driver's window options
// (screens, raster devices and WMF), as a PostScript clip path, as a PDF clip, or not at all.
enum class DeviceClip { Pixels, Wmf, PostScript, Pdf, None };

DeviceClip deviceClipOf(int code) {
    switch (familyOf(code)) {
    case DeviceFamily::Screen:
    case DeviceFamily::OpenGl:
    case DeviceFamily::Raster:
        return DeviceClip::Pixels;
    case DeviceFamily::Wmf:
        return DeviceClip::Wmf;
    case DeviceFamily::PostScript:
        return DeviceClip::PostScript;
    case DeviceFamily::Pdf:
        return DeviceClip::Pdf;
    case DeviceFamily::None:
    case DeviceFamily::Gksmet:
    case DeviceFamily::Cgm:
    case DeviceFamily::Hpgl:
    case DeviceFamily::Java:
    case DeviceFamily::Svg:
    case DeviceFamily::Ipe:
        return DeviceClip::None;
    }
    return DeviceClip::None;
}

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

void setClipRect(PlotContext* ctx, int x1, int y1, int x2, int y2, int mode) {
    const int window[4] = {x1, y1, x2, y2};
    switch (deviceClipOf(ctx->session.deviceCode)) {
    case DeviceClip::Pixels:
    case DeviceClip::Wmf:
        sendPixelClip(ctx, window, 0, mode);
        break;
    case DeviceClip::Pdf:
        if (mode == 0) {
            moveDrawDispatch(ctx, static_cast<float>(x1), static_cast<float>(y1), 16);
            moveDrawDispatch(ctx, static_cast<float>(x2), static_cast<float>(y2), 17);
            moveDrawDispatch(ctx, 0.0f, 0.0f, 18);
        } else {
            const float unit = 1.0f / ctx->session.deviceScale;
            moveDrawDispatch(ctx, unit, unit, 18);
        }
        break;
    case DeviceClip::PostScript:
        postScriptClip(ctx, window, mode);
        break;
    case DeviceClip::None:
        break;
    }
}

void clipToAxisSystem(PlotContext* ctx, int mode) {
    flushPolyline(ctx);
    SessionState& s = ctx->session;
    if (s.clipHold == 2 || ctx->view3d.planeProjection == 1) return;
    AxisSystemState& ax = ctx->axisSystem;
    MapState& m = ctx->map;
    if (mode == 0) {
        std::copy(s.clipWindow, s.clipWindow + 4, ax.savedClipWindow);
        if (s.axisClipOption == 1) return;
        const int projection = m.projectionCode;
        if (s.axisClipOption == 2 || ax.axisSystemKind == 1 ||
            (projection >= 30 && projection <= 39 && ax.mapCircularArea == 1 &&
             s.axisClipOption == 0)) {
            m.circularClipOn = 1;
        } else {
            m.circularClipOn = 0;
            s.clipWindow[0] = std::max(s.clipWindow[0], s.axisFrame[0]);
            s.clipWindow[1] = std::max(s.clipWindow[1], s.axisFrame[1]);
            s.clipWindow[2] = std::min(s.clipWindow[2], s.axisFrame[2]);
            s.clipWindow[3] = std::min(s.clipWindow[3], s.axisFrame[3]);
        }
    } else {
        if (s.axisClipOption == 1) return;
        std::copy(ax.savedClipWindow, ax.savedClipWindow + 4, s.clipWindow);
        m.circularClipOn = 0;
    }
    const int* w = s.clipWindow;
    switch (deviceClipOf(s.deviceCode)) {
    case DeviceClip::Pixels:
        sendPixelClip(ctx, w, mode == 0 && ax.activeClipMargin == -1 ? 1 : 0, mode);
        break;
    case DeviceClip::Wmf:
    case DeviceClip::PostScript:
    case DeviceClip::Pdf:
        setClipRect(ctx, w[0], w[1], w[2], w[3], mode);
        break;
    case DeviceClip::None:
        break;
    }
}

} // namespace kalvot
