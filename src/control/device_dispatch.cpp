// The dispatch: what every device call shares (the draw count, the test's observer, the pen
// buffer written out before a colour, an erase or a rectangle), then the open device's table.
#include "devices/device_dispatch.h"

#include "devices/device_codes.h"
#include "devices/device_operations.h"
#include "devices/draw_observer.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"

#include <vector>

namespace kalvot {

namespace {

// The device of each family that has one; adding a format is its file, one line here and the
// table's declaration in device_operations.h.
struct FamilyDevice {
    DeviceFamily family;
    const DeviceOperations* operations;
};
// Families are matched in order and the first match decides. Screen and OpenGl share one table.
constexpr FamilyDevice familyDevices[] = {
    {DeviceFamily::Screen, &screenOperations},
    {DeviceFamily::OpenGl, &screenOperations},
    {DeviceFamily::Gksmet, &gksmetOperations},
    {DeviceFamily::Cgm, &cgmOperations},
    {DeviceFamily::Hpgl, &hpglOperations},
    {DeviceFamily::PostScript, &postScriptOperations},
    {DeviceFamily::Pdf, &pdfOperations},
    {DeviceFamily::Raster, &rasterOperations},
    {DeviceFamily::Java, &javaOperations},
    {DeviceFamily::Svg, &svgOperations},
    {DeviceFamily::Ipe, &ipeOperations},
    {DeviceFamily::Wmf, &wmfOperations},
};

// A table without an opens test takes every code of its family; otherwise opens decides on the
// single code. A refused code gives null at once, as does a family that has no entry.
const DeviceOperations* operationsOf(int code) {
    const DeviceFamily family = familyOf(code);
    for (const FamilyDevice& d : familyDevices)
        if (d.family == family)
            return d.operations->opens == nullptr || d.operations->opens(code) ? d.operations
                                                                               : nullptr;
    return nullptr;
}

} // namespace

// The table is looked up once and kept in the context, so this must run again after deviceCode
// changes.
void selectDevice(PlotContext* ctx) {
    ctx->deviceOperations = operationsOf(ctx->session.deviceCode);
}

// As in the other dispatches without a return value, an entry the device's table leaves null makes
// the call do nothing.
void startPlotOutput(PlotContext* ctx) {
    if (const auto start = deviceOf(ctx).start) start(ctx);
}

// Only pen code 2 raises the draw count. The count and the observer come before the device, so
// they also register calls that the device has no entry for.
void moveDrawDispatch(PlotContext* ctx, float x, float y, int penCode) {
    if (penCode == 2) ++ctx->session.vectorCount;
    if (ctx->drawObserver != nullptr) [[unlikely]]
        ctx->drawObserver->moveDraw(x, y, penCode);
    if (const auto moveDraw = deviceOf(ctx).moveDraw) moveDraw(ctx, x, y, penCode);
}

void setColourDispatch(PlotContext* ctx, int colour) {
    // Strokes still in the pen buffer belong to the old colour, so they go out before
    // currentColour changes; flushed later, they would be drawn in the new one.
    if (ctx->session.polylineFlushed == 0) flushPolyline(ctx);
    ctx->colour.currentColour = colour;
    if (ctx->drawObserver != nullptr) [[unlikely]]
        ctx->drawObserver->colour(colour);
    if (const auto set = deviceOf(ctx).colour) set(ctx, colour);
}

void setPaletteDispatch(PlotContext* ctx) {
    if (const auto palette = deviceOf(ctx).palette) palette(ctx);
}

void endPlotOutput(PlotContext* ctx, int* bannerMode) {
    if (const auto end = deviceOf(ctx).end) end(ctx, bannerMode);
}

// The buffer is emptied first, since strokes left in it would otherwise reach the device after the
// erase and land on the new page.
void erasePage(PlotContext* ctx) {
    flushPolyline(ctx);
    if (const auto erase = deviceOf(ctx).erase) erase(ctx);
}

PolygonFill polygonFillOf(const PlotContext* ctx) {
    return deviceOf(ctx).polygonFill;
}

void fillPolygonDispatch(PlotContext* ctx, float* x, float* y, int n) {
    // The observer gets copies moved by the origin shift, while the device gets the caller's
    // arrays unshifted: with originShiftX 100, an x of 20 is observed as 120 and passed on as 20.
    // The copies are made only when an observer is set.
    if (ctx->drawObserver != nullptr) [[unlikely]] {
        std::vector<float> px(x, x + n), py(y, y + n);
        for (float& v : px) v += static_cast<float>(ctx->session.originShiftX);
        for (float& v : py) v += static_cast<float>(ctx->session.originShiftY);
        observeFill(ctx, px, py, ctx->colour.currentColour);
    }
    if (const auto fill = deviceOf(ctx).fillPolygon) fill(ctx, x, y, n);
}

// Returns false, with nothing observed or drawn, when the device has no rectangle entry, so the
// caller can tell that the rectangle is still to be filled.
bool fillRectangleDispatch(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const auto fill = deviceOf(ctx).fillRectangle;
    if (fill == nullptr) return false;
    // The corners run round the outline, so that they form a simple polygon: from (0,0) to (4,2)
    // they are (0,0), (4,0), (4,2), (0,2).
    const float xs[4] = {x1, x2, x2, x1};
    const float ys[4] = {y1, y1, y2, y2};
    observeFill(ctx, xs, ys, colour);
    fill(ctx, x1, y1, x2, y2, colour);
    return true;
}

// False means either that the device has no symbol entry or that its entry declined this symbol;
// the caller cannot tell the two apart. frameDispatch and lineWidthDispatch answer in the same
// way.
bool symbolDispatch(PlotContext* ctx, int n, float x, float y, int size) {
    const auto symbol = deviceOf(ctx).symbol;
    return symbol != nullptr && symbol(ctx, n, x, y, size);
}

bool frameDispatch(PlotContext* ctx, int x, int y, int w, int h, int thickness) {
    const auto frame = deviceOf(ctx).frame;
    return frame != nullptr && frame(ctx, x, y, w, h, thickness);
}

bool lineWidthDispatch(PlotContext* ctx, int width) {
    const auto lineWidth = deviceOf(ctx).lineWidth;
    return lineWidth != nullptr && lineWidth(ctx, width);
}

void miterLimitDispatch(PlotContext* ctx, float limit) {
    if (const auto miterLimit = deviceOf(ctx).miterLimit) miterLimit(ctx, limit);
}

void clipDispatch(PlotContext* ctx, const int window[4], int inset, int mode) {
    if (const auto clip = deviceOf(ctx).clip) clip(ctx, window, inset, mode);
}

void fontHeightDispatch(PlotContext* ctx, int n) {
    if (const auto height = deviceOf(ctx).fontHeight) height(ctx, n);
}

void fontCharacterDispatch(PlotContext* ctx, int glyph, float x, float y, float w) {
    if (const auto character = deviceOf(ctx).fontCharacter) character(ctx, glyph, x, y, w);
}

// Status is set to 1 before the lookup, so a device without window fonts still leaves a defined
// value there; widths then stays as the caller passed it.
void windowFontDispatch(PlotContext* ctx, const char* name, int height, int angle, int16_t* widths,
                        int unicodeFlag, int* status) {
    *status = 1;
    if (const auto font = deviceOf(ctx).windowFont)
        font(ctx, name, height, angle, widths, unicodeFlag, status);
}

void windowCharacterDispatch(PlotContext* ctx, int code, int x, int y, int unicodeFlag) {
    if (const auto character = deviceOf(ctx).windowCharacter)
        character(ctx, code, x, y, unicodeFlag);
}

// A device without this entry reports width 0, so a caller that adds up widths gets no advance
// from it.
int windowCharacterWidthDispatch(PlotContext* ctx, int code, int unicodeFlag) {
    const auto width = deviceOf(ctx).windowCharacterWidth;
    return width != nullptr ? width(ctx, code, unicodeFlag) : 0;
}

} // namespace kalvot
