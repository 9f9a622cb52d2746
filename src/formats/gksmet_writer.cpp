/*
 * Writes a plot as text: a first line with the page size, then fixed-width numbers for points, pen
 * codes and colours. The device table at the end routes calls here; gksmetStart must run first, as
 * it sets the deviceScale that moveDrawGksmet multiplies by. gksmPenCode carries the last pen code
 * from point to point.
 */
#include "formats/gksmet_writer.h"

#include "devices/device_operations.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "output/output_buffer.h"
#include "output/plot_stream.h"

#include <algorithm>

namespace kalvot {

namespace {

constexpr int fieldWidth = 10;

// One field: the value with 7 decimals in 10 characters.
void field(PlotContext* ctx, float value) {
    char text[64];
    qqsbuf(ctx, text, formatFixed(text, fieldWidth, value, 7));
}

constexpr float colourPrefix = 99.0f;
constexpr float endOfPicture = 9.0f;

} // namespace

void gksmetStart(PlotContext* ctx) {
    SessionState& s = ctx->session;
    float f = s.plotScale * s.hardwareSizeFactor;
    int w = s.pageWidthUnits;
    int h = s.pageHeightUnits;
    if (s.pageRotated == 1) std::swap(w, h);
    char line[128];
    int length = formatFixed(line, fieldWidth, static_cast<float>(w) * f / 100.0f, 1);
    length += formatFixed(line + length, fieldWidth, static_cast<float>(h) * f / 100.0f, 1);
    line[length++] = '\n';
    streamWrite(ctx->output.plotFile, line, static_cast<size_t>(length));
    // The longer side maps to 1: a page of 2000 by 3000 units reaches 0.667 and 1.
    s.deviceScale = 1.0f / static_cast<float>(std::max(s.pageWidthUnits, s.pageHeightUnits));
}

void gksmetPoint(PlotContext* ctx, float x, float y, int penCode) {
    field(ctx, x);
    field(ctx, y);
    // The code is written only when it changes, so a point takes two fields or three.
    if (penCode != ctx->pen.gksmPenCode) {
        field(ctx, static_cast<float>(penCode));
        ctx->pen.gksmPenCode = penCode;
    }
}

void gksmetColour(PlotContext* ctx, int index) {
    int i = index == 0 ? 256 : index;
    // Each prefix stands for 89, and the last field runs from 10 to 98, so it never equals the
    // prefix 99. Index 256 gives 99, 99, 87; index 178 gives 99, 98.
    int prefixes = i / 89;
    int rest = i % 89;
    if (rest == 0) {
        rest = 89;
        --prefixes;
    }
    for (int k = 0; k < prefixes; ++k) field(ctx, colourPrefix);
    field(ctx, static_cast<float>(rest + 9));
}

void gksmetEnd(PlotContext* ctx) {
    field(ctx, endOfPicture);
    // With the code back at 0, the next point with a nonzero pen code writes it out again.
    ctx->pen.gksmPenCode = 0;
}

namespace {

// The page in the unit square, y upwards; a rotated page has its axes exchanged.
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

// The pen goes home before the end of the picture.
void endGksmet(PlotContext* ctx, int*) {
    bufferMove(ctx, 0.0f, 0.0f);
    gksmetEnd(ctx);
}

} // namespace

extern const DeviceOperations gksmetOperations = {
    .start = gksmetStart,
    .moveDraw = moveDrawGksmet,
    .colour = colourAsIndex<gksmetColour>,
    .end = endGksmet,
};

} // namespace kalvot
