#include "devices/device_dispatch.h"

#include "devices/device_codes.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "devices/draw_observer.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "formats/gksmet_writer.h"
#include "formats/hpgl_writer.h"
#include "formats/ipe_writer.h"
#include "formats/java_writer.h"
#include "formats/pdf_writer.h"
#include "formats/postscript.h"
#include "formats/svg_writer.h"
#include "kernel/plot_context.h"
#include "raster/image_export.h"
#include "raster/memory_raster.h"
#include "raster/raster_device.h"
#include "screen/screen_device.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <algorithm>
#include <vector>

namespace kalvot {

namespace {

// The writers of the library, one per device family that has one. The other families'
// devices are refused by dorude, so every operation below chooses among these alone.
enum class Writer { None, Screen, Gksmet, Hpgl, PostScript, Pdf, Java, Svg, Ipe, Raster };

Writer writerOf(int code) {
    switch (familyOf(code)) {
    case DeviceFamily::Screen:
    case DeviceFamily::OpenGl:
        return Writer::Screen;
    case DeviceFamily::Gksmet:
        return Writer::Gksmet;
    case DeviceFamily::Hpgl:
        return Writer::Hpgl;
    case DeviceFamily::PostScript:
        return Writer::PostScript;
    case DeviceFamily::Pdf:
        return Writer::Pdf;
    case DeviceFamily::Java:
        return Writer::Java;
    case DeviceFamily::Svg:
        return Writer::Svg;
    case DeviceFamily::Ipe:
        return Writer::Ipe;
    case DeviceFamily::Raster:
        // The image devices whose file format the library writes (VIRT writes none).
        return imageFormatWritten(code - 600) ? Writer::Raster : Writer::None;
    case DeviceFamily::None:
    case DeviceFamily::Cgm:
    case DeviceFamily::Wmf:
        return Writer::None;
    }
    return Writer::None;
}

// The page fitted into the pixel device windowWidth x windowHeight.
float pageFit(const SessionState& s) {
    float w = static_cast<float>(s.windowWidth - 1);
    float h = static_cast<float>(s.windowHeight - 1);
    float pw = static_cast<float>(s.pageWidthUnits);
    float ph = static_cast<float>(s.pageHeightUnits);
    if (s.pageRotated == 1) std::swap(pw, ph);
    float scale = std::min(w / pw, h / ph);
    if (s.keepDeviceScale != 1) {
        float f = s.plotScale * s.hardwareSizeFactor;
        scale = std::min(scale, (pw > ph ? w : h) * f / 2969.0f);
    }
    return scale;
}

struct DeviceColour {
    int index; // table index, for devices of 8-bit colour depth
    int red, green, blue;
};

// A colour value as the device takes it: explicit colours become the nearest table entry
// on devices of 8-bit colour depth, indices read the table on deeper devices.
DeviceColour decodeColour(const PlotContext* ctx, int colour) {
    DeviceColour c{};
    bool deep = ctx->session.colourDepthBits >= 9;
    if (isExplicitColour(colour)) {
        c.red = colour & 0xFF;
        c.green = (colour >> 8) & 0xFF;
        c.blue = (colour >> 16) & 0xFF;
        if (!deep) c.index = nearestColour(ctx, c.red, c.green, c.blue);
    } else {
        c.index = colourIndex(colour);
        if (deep) splitRgb(ctx->colour.colourTable[c.index], &c.red, &c.green, &c.blue);
    }
    return c;
}

void moveDrawGksmet(PlotContext* ctx, float x, float y, int penCode) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const float d = s.deviceOffsetX;
    if (s.pageRotated == 1)
        gksmetPoint(ctx, (d + y) * scale, x * scale, penCode);
    else
        gksmetPoint(ctx, (d + x) * scale, (static_cast<float>(s.pageHeightUnits) - y) * scale,
                    penCode);
}

void moveDrawHpgl(PlotContext* ctx, float x, float y, int penCode) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const float w = static_cast<float>(s.pageWidthUnits);
    const float h = static_cast<float>(s.pageHeightUnits);
    int dx, dy;
    if (s.deviceCode == HpglDevice && s.pageRotated == 1) {
        dx = deviceRound(scale * y);
        dy = deviceRound(scale * x);
    } else if (s.deviceCode == HpglDevice || s.pageWidthUnits > s.pageHeightUnits) {
        dx = deviceRound(scale * x);
        dy = deviceRound((h - y) * scale);
    } else {
        // The fitted plotters turn a portrait page onto their landscape sheet.
        dx = deviceRound((h - y) * scale);
        dy = deviceRound((w - x) * scale);
    }
    hpglPoint(ctx, dx, dy, penCode);
}

// A point of the page in device units, rows counted from the bottom of the paper (PostScript,
// PDF, IPE); a turned page has its axes exchanged.
DevicePoint bottomUpPoint(const SessionState& s, bool turned, float x, float y) {
    const float scale = s.deviceScale;
    if (turned) return {scale * y, scale * x};
    return {scale * x, (static_cast<float>(s.pageHeightUnits) - y) * scale};
}

// PostScript and PDF turn a landscape page onto their portrait paper unless pageRotated is 2;
// IPE turns the page when it is rotated.
bool turnedOntoPortrait(const SessionState& s) {
    return s.pageWidthUnits > s.pageHeightUnits && s.pageRotated != 2;
}
bool turnedIpe(const SessionState& s) {
    return s.pageRotated == 1;
}

void moveDrawPostScript(PlotContext* ctx, float x, float y, int penCode) {
    const DevicePoint p = bottomUpPoint(ctx->session, turnedOntoPortrait(ctx->session), x, y);
    psPolyline(ctx, p.x, p.y, penCode);
}

// Besides moves and draws the PDF operations 6 (line width) and 16 to 18 (clip) come this way.
void moveDrawPdf(PlotContext* ctx, float x, float y, int op) {
    const DevicePoint p = bottomUpPoint(ctx->session, turnedOntoPortrait(ctx->session), x, y);
    pdfPrimitive(ctx, p.x, p.y, op);
}

void moveDrawSvg(PlotContext* ctx, float x, float y, int penCode) {
    const DevicePoint p = topDownPoint(ctx->session, x, y);
    svgVector(ctx, p.x, p.y, penCode);
}

void moveDrawIpe(PlotContext* ctx, float x, float y, int penCode) {
    const DevicePoint p = bottomUpPoint(ctx->session, turnedIpe(ctx->session), x, y);
    ipeVector(ctx, p.x, p.y, penCode);
}

void moveDrawJava(PlotContext* ctx, float x, float y, int penCode) {
    const PixelPoint p = devicePixelOf(ctx->session, x, y);
    javaPoint(ctx, p.x, p.y, penCode);
}

// The polygon as a PDF path: the first point moved to, lines to the others, filled by the
// even-odd rule.
void fillPolygonPdf(PlotContext* ctx, const float* x, const float* y, int n) {
    const auto shiftX = static_cast<float>(ctx->session.originShiftX);
    const auto shiftY = static_cast<float>(ctx->session.originShiftY);
    for (int i = 0; i < n; ++i) moveDrawPdf(ctx, x[i] + shiftX, y[i] + shiftY, i == 0 ? 3 : 2);
    pdfPrimitive(ctx, 0.0f, 0.0f, 5);
}

// A rectangle of the page: its lower left and upper right corners on the paper in plot units
// (not yet scaled) for the devices that count rows from the bottom; a turned page has its axes
// exchanged.
struct PaperRectangle {
    float x1, y1, x2, y2;
};
PaperRectangle bottomUpRectangle(const SessionState& s, bool turned, float x1, float y1, float x2,
                                 float y2) {
    if (turned) return {y1, x1, y2, x2};
    const auto h = static_cast<float>(s.pageHeightUnits);
    return {x1, h - y2, x2, h - y1};
}

// The rectangle in device units for the devices that count rows from the top; with a rotated
// page the axes are exchanged.
PaperRectangle topDownRectangle(const SessionState& s, float x1, float y1, float x2, float y2) {
    const float scale = s.deviceScale;
    if (s.pageRotated == 1) {
        const auto w = static_cast<float>(s.pageWidthUnits);
        return {scale * y1, scale * (w - x2), scale * y2, scale * (w - x1)};
    }
    return {scale * x1, scale * y1, scale * x2, scale * y2};
}

// The rectangle in pixels of the devices that count rows from the top of the page.
struct PixelRectangle {
    int x1, y1, x2, y2;
};
PixelRectangle pixelRectangle(const SessionState& s, float x1, float y1, float x2, float y2) {
    const PaperRectangle r = topDownRectangle(s, x1, y1, x2, y2);
    return {deviceRound(r.x1), deviceRound(r.y1), deviceRound(r.x2), deviceRound(r.y2)};
}

// The rectangle in PDF points, filled in its colour; the fill colour of the device is the
// current colour again afterwards, for the solid areas that follow.
void fillRectanglePdf(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const PaperRectangle r = bottomUpRectangle(s, turnedOntoPortrait(s), x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    pdfColour(ctx, c.red, c.green, c.blue, 1);
    pdfRect(ctx, scale * r.x1, scale * r.y1, scale * (r.x2 - r.x1), scale * (r.y2 - r.y1));
    const DeviceColour current = decodeColour(ctx, ctx->colour.currentColour);
    if (current.red != c.red || current.green != c.green || current.blue != c.blue)
        pdfColour(ctx, current.red, current.green, current.blue, 1);
}

void fillRectangleSvg(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const PaperRectangle r = topDownRectangle(ctx->session, x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    svgRect(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, c.red, c.green, c.blue);
}

void fillRectangleIpe(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const PaperRectangle r = bottomUpRectangle(s, turnedIpe(s), x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    ipeRect(ctx, scale * r.x1, scale * r.y1, scale * r.x2, scale * r.y2, c.red, c.green, c.blue);
}

void fillRectanglePostScript(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const PaperRectangle r = bottomUpRectangle(s, turnedOntoPortrait(s), x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    psFillRectangle(ctx, scale * r.x1, scale * r.y1, scale * r.x2, scale * r.y2, c.red, c.green,
                    c.blue);
}

} // namespace

bool deviceCanOpen(int code) {
    return writerOf(code) != Writer::None;
}

void startPlotOutput(PlotContext* ctx) {
    SessionState& s = ctx->session;
    switch (writerOf(s.deviceCode)) {
    case Writer::Gksmet:
        gksmetStart(ctx);
        break;
    case Writer::Hpgl:
        hpglStart(ctx);
        break;
    case Writer::PostScript:
        psStart(ctx);
        break;
    case Writer::Pdf:
        pdfStart(ctx);
        break;
    case Writer::Java:
        s.colourDepthBits = 24;
        javaStart(ctx);
        s.deviceScale = pageFit(s);
        break;
    case Writer::Svg: {
        s.colourDepthBits = 24;
        s.deviceScale = pageFit(s);
        const auto w = static_cast<float>(s.windowWidth), h = static_cast<float>(s.windowHeight);
        svgVector(ctx, w - 1, h - 1, 1);
        if (s.plotLevel != 0 && s.colourMode != 2) svgRect(ctx, 0.0f, 0.0f, w, h, 0, 0, 0);
        break;
    }
    case Writer::Ipe:
        s.colourDepthBits = 24;
        s.deviceScale = s.plotScale * s.hardwareSizeFactor * 72.0f / 254.0f;
        ipeVector(ctx, 0.0f, 0.0f, 1);
        break;
    case Writer::Raster:
        startRaster(ctx);
        s.deviceScale = pageFit(s);
        break;
    case Writer::Screen: // opened by setDeviceScale
    case Writer::None:
        break;
    }
}

void moveDrawDispatch(PlotContext* ctx, float x, float y, int penCode) {
    if (penCode == 2) ++ctx->session.vectorCount;
    if (ctx->drawObserver != nullptr) [[unlikely]]
        ctx->drawObserver->moveDraw(x, y, penCode);
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::Gksmet:
        moveDrawGksmet(ctx, x, y, penCode);
        break;
    case Writer::Hpgl:
        moveDrawHpgl(ctx, x, y, penCode);
        break;
    case Writer::PostScript:
        moveDrawPostScript(ctx, x, y, penCode);
        break;
    case Writer::Pdf:
        moveDrawPdf(ctx, x, y, penCode);
        break;
    case Writer::Java:
        moveDrawJava(ctx, x, y, penCode);
        break;
    case Writer::Svg:
        moveDrawSvg(ctx, x, y, penCode);
        break;
    case Writer::Ipe:
        moveDrawIpe(ctx, x, y, penCode);
        break;
    case Writer::Raster:
        moveDrawRaster(ctx, x, y, penCode);
        break;
    case Writer::Screen:
        moveDrawScreen(ctx, x, y, penCode);
        break;
    case Writer::None:
        break;
    }
}

void setColourDispatch(PlotContext* ctx, int colour) {
    if (ctx->session.polylineFlushed == 0) flushPolyline(ctx);
    ctx->colour.currentColour = colour;
    if (ctx->drawObserver != nullptr) [[unlikely]]
        ctx->drawObserver->colour(colour);
    DeviceColour c;
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::Gksmet:
        gksmetColour(ctx, decodeColour(ctx, colour).index);
        break;
    case Writer::Hpgl:
        hpglColour(ctx, decodeColour(ctx, colour).index);
        break;
    case Writer::PostScript:
        c = decodeColour(ctx, colour);
        psColour(ctx, c.red, c.green, c.blue);
        break;
    case Writer::Pdf:
        c = decodeColour(ctx, colour);
        pdfColour(ctx, c.red, c.green, c.blue, 0);
        pdfColour(ctx, c.red, c.green, c.blue, 1);
        break;
    case Writer::Java:
        c = decodeColour(ctx, colour);
        javaColour(ctx, c.red, c.green, c.blue);
        break;
    case Writer::Svg:
        c = decodeColour(ctx, colour);
        svgColour(ctx, c.red, c.green, c.blue);
        break;
    case Writer::Ipe:
        c = decodeColour(ctx, colour);
        ipeSetColour(ctx, c.red, c.green, c.blue);
        break;
    case Writer::Raster:
        rasterColour(ctx, colour);
        break;
    case Writer::Screen:
        screenColour(ctx, colour);
        break;
    case Writer::None:
        break;
    }
}

void setPaletteDispatch(PlotContext* ctx) {
    // Only graphics windows and the memory raster keep a palette; PostScript and PDF files keep
    // one for the raster of their image mode.
    const ColourState& c = ctx->colour;
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::PostScript:
    case Writer::Pdf:
    case Writer::Raster:
        rasterPalette(ctx, c.colourTableNumber, c.colourTable);
        break;
    case Writer::Screen:
        screenPalette(ctx, c.colourTableNumber, c.colourTable);
        break;
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::Java:
    case Writer::Svg:
    case Writer::Ipe:
        break;
    }
}

void endPlotOutput(PlotContext* ctx, int* bannerMode) {
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::Gksmet:
        bufferMove(ctx, 0.0f, 0.0f);
        gksmetEnd(ctx);
        break;
    case Writer::Hpgl:
        hpglEnd(ctx);
        break;
    case Writer::PostScript:
        psHeader(ctx, 1);
        break;
    case Writer::Pdf:
        pdfPrimitive(ctx, 0.0f, 0.0f, 1);
        // A document built in memory writes no file.
        if (ctx->output.pdfOutputMode / 2 != 0) *bannerMode = 0;
        break;
    case Writer::Java:
        javaEnd(ctx);
        break;
    case Writer::Svg:
        svgVector(ctx, 0.0f, 0.0f, 999);
        break;
    case Writer::Ipe:
        ipeVector(ctx, 0.0f, 0.0f, 999);
        break;
    case Writer::Raster:
        endRaster(ctx, bannerMode);
        break;
    case Writer::Screen:
        endScreen(ctx);
        *bannerMode = 0;
        break;
    case Writer::None:
        break;
    }
}

void erasePage(PlotContext* ctx) {
    flushPolyline(ctx);
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::Java:
        javaErase(ctx);
        break;
    case Writer::Raster:
        rasterErase(ctx);
        break;
    case Writer::Screen:
        eraseScreen(ctx);
        break;
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::PostScript:
    case Writer::Pdf:
    case Writer::Svg:
    case Writer::Ipe:
        break;
    }
}

PolygonFill polygonFillOf(const PlotContext* ctx) {
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::PostScript:
    case Writer::Pdf:
    case Writer::Raster:
    case Writer::Screen:
        return PolygonFill::Device;
    case Writer::Svg:
    case Writer::Ipe:
        return PolygonFill::DeviceWithinClip;
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::Java:
        return PolygonFill::None;
    }
    return PolygonFill::None;
}

void fillPolygonDispatch(PlotContext* ctx, float* x, float* y, int n) {
    if (ctx->drawObserver != nullptr) [[unlikely]] {
        std::vector<float> px(x, x + n), py(y, y + n);
        for (float& v : px) v += static_cast<float>(ctx->session.originShiftX);
        for (float& v : py) v += static_cast<float>(ctx->session.originShiftY);
        observeFill(ctx, px, py, ctx->colour.currentColour);
    }
    const SessionState& s = ctx->session;
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::PostScript: {
        const bool turned = turnedOntoPortrait(s);
        polygonToDevice(s, x, y, n,
                        [&](float px, float py) { return bottomUpPoint(s, turned, px, py); });
        psFillPolygon(ctx, x, y, n);
        break;
    }
    case Writer::Pdf:
        fillPolygonPdf(ctx, x, y, n);
        break;
    case Writer::Svg:
        toDevicePixels(s, x, y, n);
        svgPolygon(ctx, x, y, n);
        break;
    case Writer::Ipe:
        polygonToDevice(s, x, y, n,
                        [&](float px, float py) { return bottomUpPoint(s, turnedIpe(s), px, py); });
        ipePolygon(ctx, x, y, n);
        break;
    case Writer::Raster:
        fillPolygonRaster(ctx, x, y, n);
        break;
    case Writer::Screen:
        fillPolygonScreen(ctx, x, y, n);
        break;
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::Java:
        break;
    }
}

bool fillRectangleDispatch(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const Writer writer = writerOf(ctx->session.deviceCode);
    if (writer != Writer::None && writer != Writer::Gksmet && writer != Writer::Hpgl) {
        const float xs[4] = {x1, x2, x2, x1};
        const float ys[4] = {y1, y1, y2, y2};
        observeFill(ctx, xs, ys, colour);
    }
    switch (writer) {
    case Writer::PostScript:
        fillRectanglePostScript(ctx, x1, y1, x2, y2, colour);
        return true;
    case Writer::Pdf:
        fillRectanglePdf(ctx, x1, y1, x2, y2, colour);
        return true;
    case Writer::Svg:
        fillRectangleSvg(ctx, x1, y1, x2, y2, colour);
        return true;
    case Writer::Ipe:
        fillRectangleIpe(ctx, x1, y1, x2, y2, colour);
        return true;
    case Writer::Raster: {
        flushPolyline(ctx);
        const PixelRectangle r = pixelRectangle(ctx->session, x1, y1, x2, y2);
        rasterFillRect(ctx, r.x1, r.y1, r.x2, r.y2, colour);
        return true;
    }
    case Writer::Java: {
        setColourDispatch(ctx, colour);
        const PixelRectangle r = pixelRectangle(ctx->session, x1, y1, x2, y2);
        javaFillRectangle(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1);
        return true;
    }
    case Writer::Screen: {
        flushPolyline(ctx);
        const PixelRectangle r = pixelRectangle(ctx->session, x1, y1, x2, y2);
        screenFillRect(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, colour);
        return true;
    }
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
        return false;
    }
    return false;
}

bool symbolDispatch(PlotContext* ctx, int n, float x, float y, int size) {
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::Raster:
        return symbolRaster(ctx, n, x, y, size);
    case Writer::Screen:
        return symbolScreen(ctx, n, x, y, size);
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::PostScript:
    case Writer::Pdf:
    case Writer::Java:
    case Writer::Svg:
    case Writer::Ipe:
        break;
    }
    return false;
}

bool frameDispatch(PlotContext* ctx, int x, int y, int w, int h, int thickness) {
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::Raster:
        frameRaster(ctx, x, y, w, h, thickness);
        return true;
    case Writer::Screen:
        return frameScreen(ctx, x, y, w, h, thickness);
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::PostScript:
    case Writer::Pdf:
    case Writer::Java:
    case Writer::Svg:
    case Writer::Ipe:
        break;
    }
    return false;
}

bool lineWidthDispatch(PlotContext* ctx, int width) {
    const bool deviceWidths = ctx->axisSystem.deviceLineWidthOption == 1;
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::PostScript: {
        // Two device units of 1/20 mm per plot unit keep the width; at least 0.25 mm.
        const int units = deviceWidths ? std::max(2 * width, 5) : 5;
        psLineWidth(ctx, ctx->session.hardwareSizeFactor * static_cast<float>(units));
        return deviceWidths;
    }
    case Writer::Pdf: {
        // The PostScript width in points, through the dispatch's scale.
        const SessionState& s = ctx->session;
        const int units = deviceWidths ? std::max(2 * width, 5) : 5;
        const float points = s.hardwareSizeFactor * static_cast<float>(units) * 0.5f * 72.0f /
                             (s.deviceScale * 254.0f);
        moveDrawDispatch(ctx, points, points, 6);
        return deviceWidths;
    }
    case Writer::Svg: {
        // Device units; the thinnest line stays one unit wide.
        const float units =
            deviceWidths ? std::max(static_cast<float>(width) * ctx->session.deviceScale, 1.0f)
                         : 1.0f;
        svgVector(ctx, units, units, 6);
        return deviceWidths;
    }
    case Writer::Ipe: {
        const SessionState& s = ctx->session;
        ipeVector(ctx, 0.0f, 0.0f, 9);
        const float thinnest = 2.5f * s.deviceScale / s.plotScale;
        const bool native = deviceWidths && width > 1;
        ctx->output.vectorLineWidth =
            native ? std::max(static_cast<float>(width) * s.deviceScale, thinnest) : thinnest;
        return native;
    }
    case Writer::Screen:
        return lineWidthScreen(ctx, width);
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::Java:
    case Writer::Raster:
        return false;
    }
    return false;
}

void miterLimitDispatch(PlotContext* ctx, float limit) {
    switch (writerOf(ctx->session.deviceCode)) {
    case Writer::PostScript:
        psMiterLimit(ctx, limit);
        break;
    case Writer::Pdf:
        // The ratio, as PDF's M takes it.
        pdfPrimitive(ctx, limit, limit, 9);
        break;
    case Writer::Screen: // wide pens keep their own joins (window options 27 and 28)
    case Writer::None:
    case Writer::Gksmet:
    case Writer::Hpgl:
    case Writer::Java:
    case Writer::Svg:
    case Writer::Ipe:
    case Writer::Raster:
        break;
    }
}

} // namespace kalvot
