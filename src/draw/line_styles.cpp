// The public routines of line styles, line width and miter limit, and the page frame.
#include "draw/line_styles.h"

#include "devices/device_dispatch.h"
#include "devices/engine_hooks.h"
#include "draw/pen_layer.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>

namespace kalvot {

namespace {

// Sets the dash pattern, line width and miter limit that the pen layer draws with, and frames the
// page. Arguments are checked before any setting changes, so a refused value leaves the old one in
// force. Numbered styles pass through lintyp to setLineStyle; their scaled lengths, a caller's own
// pattern and the default solid line all end in setDashPattern.
constexpr int maxDashElements = 10;

// The built-in line styles 0 to 7: dash and gap lengths in page units.
struct LineStyle {
    int count;
    int lengths[4];
};
constexpr LineStyle lineStyles[8] = {
    {1, {1}},              // solid
    {2, {1, 10}},          // dot
    {2, {10, 10}},         // dash
    {4, {30, 15, 10, 15}}, // chndsh
    {4, {1, 15, 15, 15}},  // chndot
    {2, {20, 15}},         // dashm
    {2, {1, 20}},          // dotl
    {2, {30, 20}},         // dashl
};

// A style routine: its own name for warnings (outside levels 1 to 3 it warns and goes on),
// then lintyp.
void styleRoutine(const char* name, int style) {
    enterRoutineTolerant(name);
    lintyp(style);
}

// The limit as the warning shows it.
void warnLimit(PlotContext* ctx, float limit) {
    char text[40];
    formatFloat(limit, std::isfinite(limit) ? decimalsNeeded(limit) : 0, text, sizeof text, 0);
    warnText(ctx, 2, text);
}

} // namespace

// No flush is needed, since penDraw has already split buffered lines into dashes. The copy must
// precede the reset, which loads the first length from dashPattern[0].
void setDashPattern(PlotContext* ctx, const int* pattern, int n) {
    PenState& p = ctx->pen;
    std::copy(pattern, pattern + n, p.dashPattern);
    ctx->curve.dashCount = n;
    resetDashPhase(ctx);
}

void setLineStyle(PlotContext* ctx, int n) {
    if (checkRange(ctx, n, 0, 7) != 0) return;
    ctx->pen.lineStyle = n;
    const LineStyle& style = lineStyles[n];
    int pattern[4];
    // At plot scale 5 the lengths {1, 10} become 0.2 and 2, stored as 1 and 2. With a length of 0
    // penDraw would see no progress and finish the line undashed.
    for (int i = 0; i < style.count; ++i)
        pattern[i] =
            std::max(1, roundToInt(static_cast<float>(style.lengths[i]) / ctx->session.plotScale));
    setDashPattern(ctx, pattern, style.count);
}

void setLineWidth(PlotContext* ctx, int w) {
    // Buffered lines take their width at the flush, so they must go out before it changes.
    flushPolyline(ctx);
    ctx->pen.lineWidth = w;
    // flushPolyline adds outlines only from width 2 up, so the negative value suppresses them.
    if (lineWidthDispatch(ctx, w)) ctx->pen.lineWidth = -w;
}

void defaultLineStyle(PlotContext* ctx) {
    const int solid[1] = {1};
    setDashPattern(ctx, solid, 1);
}

void defaultLineWidth(PlotContext* ctx) {
    setLineWidth(ctx, 1);
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void lintyp(int n) {
    PlotContext* ctx = enterRoutine(1, 3, "lintyp");
    if (ctx != nullptr) setLineStyle(ctx, n);
}

void solid(void) {
    styleRoutine("solid", 0);
}
void dot(void) {
    styleRoutine("dot", 1);
}
void dash(void) {
    styleRoutine("dash", 2);
}
void chndsh(void) {
    styleRoutine("chndsh", 3);
}
void chndot(void) {
    styleRoutine("chndot", 4);
}
void dashm(void) {
    styleRoutine("dashm", 5);
}
void dotl(void) {
    styleRoutine("dotl", 6);
}
void dashl(void) {
    styleRoutine("dashl", 7);
}

void myline(const int* pattern, int n) {
    PlotContext* ctx = enterRoutineTolerant("myline");
    if (ctx == nullptr || checkRange(ctx, n, 1, maxDashElements) != 0 ||
        checkArrays(ctx, n, {pattern}) != 0)
        return;
    for (int i = 0; i < n; ++i) {
        if (pattern[i] < 1) {
            warnInt(ctx, 2, pattern[i]);
            return;
        }
    }
    setDashPattern(ctx, pattern, n);
}

void linwid(int w) {
    PlotContext* ctx = enterRoutine(1, 3, "linwid");
    if (ctx == nullptr || checkRange(ctx, w, 1, 32000) != 0) return;
    setLineWidth(ctx, w);
}

void lnmlt(float limit) {
    PlotContext* ctx = enterRoutine(1, 3, "lnmlt");
    if (ctx == nullptr) return;
    // The negated test also refuses NaN. joinAt compares 1/sin(half the corner angle), never below
    // 1, with this limit: 2 keeps miters down to corners of about 60 degrees.
    if (!(limit >= 1.0f) || std::isinf(limit)) {
        warnLimit(ctx, limit);
        return;
    }
    flushPolyline(ctx);
    miterLimitDispatch(ctx, limit);
    ctx->pen.miterLimit = limit;
}

void pagera(void) {
    PlotContext* ctx = enterRoutine(1, 3, "pagera");
    if (ctx == nullptr) return;
    const auto w = static_cast<float>(ctx->session.pageWidthUnits);
    const auto h = static_cast<float>(ctx->session.pageHeightUnits);
    // Writing to the buffer directly bypasses the origin shift and dashes of penMove and penDraw.
    // Ending at the starting point lets outlinePath join a wide frame there instead of capping it.
    bufferMove(ctx, 0.0f, 0.0f);
    bufferDraw(ctx, 0.0f, h);
    bufferDraw(ctx, w, h);
    bufferDraw(ctx, w, 0.0f);
    bufferDraw(ctx, 0.0f, 0.0f);
}

} // extern "C"
