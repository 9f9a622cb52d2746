#include "screen/screen_device.h"

#include "devices/device_units.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <algorithm>

namespace kalvot {

namespace {

constexpr int lineWidthOption = 26;

bool drawsWithOpenGl(const PlotContext* ctx) {
    return ctx->screenDriver != nullptr && ctx->screenDriver->openGl != 0;
}

} // namespace

void moveDrawScreen(PlotContext* ctx, float x, float y, int penCode) {
    const SessionState& s = ctx->session;
    if (!drawsWithOpenGl(ctx)) {
        const PixelPoint p = devicePixelOf(s, x, y);
        screenPolyline(ctx, p.x, p.y, penCode);
        return;
    }
    const float scale = s.deviceScale;
    const float px = s.pageRotated == 1 ? scale * y : scale * x;
    const float py =
        s.pageRotated == 1 ? (static_cast<float>(s.pageWidthUnits) - x) * scale : scale * y;
    float* last = ctx->pen.lastDevicePointF;
    if (penCode == 2) glSegment(ctx, last[0], last[1], px, py);
    last[0] = px;
    last[1] = py;
}

void fillPolygonScreen(PlotContext* ctx, float* x, float* y, int n) {
    toDevicePixels(ctx->session, x, y, n);
    int status = 0;
    screenFillPolygon(ctx, x, y, n, &status);
    if (status == 1) warn(ctx, 53);
}

bool symbolScreen(PlotContext* ctx, int n, float x, float y, int size) {
    if (n < 0 || n > 23) return false;
    if (drawsWithOpenGl(ctx) && (n == 15 || n >= 21)) return false;
    const SessionState& s = ctx->session;
    const PixelPoint p = devicePixelOf(s, x, y);
    screenSymbol(ctx, n, p.x, p.y, deviceRound(static_cast<float>(size) * s.deviceScale));
    return true;
}

bool frameScreen(PlotContext* ctx, int x, int y, int w, int h, int thickness) {
    if (drawsWithOpenGl(ctx)) return false;
    forEachFrameOutline(ctx->session, x, y, w, h, thickness,
                        [ctx](int left, int top, int right, int bottom) {
                            screenPolyline(ctx, left, top, 3);
                            screenPolyline(ctx, right, top, 2);
                            screenPolyline(ctx, right, bottom, 2);
                            screenPolyline(ctx, left, bottom, 2);
                            screenPolyline(ctx, left, top, 2);
                        });
    return true;
}

bool lineWidthScreen(PlotContext* ctx, int width) {
    const bool wide =
        ctx->axisSystem.deviceLineWidthOption == 1 && ctx->output.windowFontAvailable == 1;
    const int pixels =
        wide ? std::max(1, static_cast<int>(ctx->session.deviceScale * static_cast<float>(width)))
             : 1;
    setWindowOption(ctx, lineWidthOption, pixels);
    return wide;
}

void eraseScreen(PlotContext* ctx) {
    screenColour(ctx, 0);
    screenErase(ctx);
    screenColour(ctx, ctx->colour.currentColour);
}

void endScreen(PlotContext* ctx) {
    const SessionState& s = ctx->session;
    const int code = s.screenEndMode == 4 ? 10 * s.screenEndDelay + 4
                                          : s.screenEndMode + 10 * s.screenEndParameter;
    endScreenPage(ctx, code);
}

} // namespace kalvot
