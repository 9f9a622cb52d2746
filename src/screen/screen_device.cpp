// Graphics windows (device codes below 101) in the device dispatch: plot units converted to the
// window's pixels (with OpenGL to float pixels), and the page ended at kalfin.
#include "devices/device_operations.h"
#include "devices/device_units.h"
#include "draw/pen_layer.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/memory_raster.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <algorithm>

namespace kalvot {

namespace {

constexpr int lineWidthOption = 26;

bool drawsWithOpenGl(const PlotContext* ctx) {
    return ctx->screenDriver != nullptr && ctx->screenDriver->openGl != 0;
}

// Move (pen code 3) or draw (2) to a point in plot units.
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

// The polygon (plot units without the origin shift) filled in the current colour; warning 53
// when its memory cannot be had.
void fillPolygonScreen(PlotContext* ctx, float* x, float* y, int n) {
    toDevicePixels(ctx->session, x, y, n);
    int status = 0;
    screenFillPolygon(ctx, x, y, n, &status);
    if (status == 1) warn(ctx, 53);
}

// Inside a transparency group the triangle goes to the raster that holds the group.
void triangleScreen(PlotContext* ctx, const float x[3], const float y[3], int colour) {
    int px[3], py[3];
    trianglePixels(ctx->session, x, y, px, py);
    if (ctx->image.transparencyNesting == 0)
        screenTriangle(ctx, px, py, colour);
    else
        rasterFillTriangle(ctx, px, py, colour);
}

void fillRectangleScreen(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    flushPolyline(ctx);
    const PixelRect r = pixelRectangle(ctx->session, x1, y1, x2, y2);
    screenFillRect(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, colour);
}

// Symbol n drawn in pixels; false for the symbols OpenGL draws as vectors (the circles).
bool symbolScreen(PlotContext* ctx, int n, float x, float y, int size) {
    if (n < 0 || n > 23) return false;
    if (drawsWithOpenGl(ctx) && (n == 15 || n >= 21)) return false;
    const SessionState& s = ctx->session;
    const PixelPoint p = devicePixelOf(s, x, y);
    screenSymbol(ctx, n, p.x, p.y, deviceRound(static_cast<float>(size) * s.deviceScale));
    return true;
}

// The frame drawn in pixel lines; false with OpenGL.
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

// The pen width of a line width of w plot units; true when the window draws it (wide pens).
bool lineWidthScreen(PlotContext* ctx, int width) {
    const bool wide =
        ctx->axisSystem.deviceLineWidthOption == 1 && ctx->output.windowFontAvailable == 1;
    const int pixels =
        wide ? std::max(1, truncateToInt(ctx->session.deviceScale * static_cast<float>(width))) : 1;
    setWindowOption(ctx, lineWidthOption, pixels);
    return wide;
}

// The page cleared to colour 0 and the current colour made again.
void eraseScreen(PlotContext* ctx) {
    screenColour(ctx, 0);
    screenErase(ctx);
    screenColour(ctx, ctx->colour.currentColour);
}

// The end of the page by the screen end mode, its parameter and delay; no file was written.
void endScreen(PlotContext* ctx, int* bannerMode) {
    const SessionState& s = ctx->session;
    const int code = s.screenEndMode == 4 ? 10 * s.screenEndDelay + 4
                                          : s.screenEndMode + 10 * s.screenEndParameter;
    endScreenPage(ctx, code);
    *bannerMode = 0;
}

void paletteScreen(PlotContext* ctx) {
    screenPalette(ctx, ctx->colour.colourTableNumber, ctx->colour.colourTable);
}

void windowFontScreen(PlotContext* ctx, const char* name, int height, int angle, int16_t* widths,
                      int unicodeFlag, int* status) {
    createWindowFont(ctx, name, 0, height, angle, widths, unicodeFlag, status);
}

} // namespace

// Nothing to start: dorude opens the window with the device scale (setDeviceScale). Wide pens
// keep their own joins (window options 27 and 28): no miter limit.
extern const DeviceOperations screenOperations = {
    .moveDraw = moveDrawScreen,
    .colour = screenColour,
    .palette = paletteScreen,
    .end = endScreen,
    .erase = eraseScreen,
    .polygonFill = PolygonFill::Device,
    .fillPolygon = fillPolygonScreen,
    .fillRectangle = fillRectangleScreen,
    .triangle = triangleScreen,
    .symbol = symbolScreen,
    .frame = frameScreen,
    .lineWidth = lineWidthScreen,
    .clip = pixelDeviceClip,
    .windowFont = windowFontScreen,
    .windowCharacter = screenText,
    .windowCharacterWidth = screenTextExtent,
};

} // namespace kalvot
