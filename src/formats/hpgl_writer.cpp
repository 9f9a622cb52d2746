#include "formats/hpgl_writer.h"

#include "devices/device_codes.h"
#include "devices/device_operations.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "kernel/plot_context.h"
#include "output/output_buffer.h"
#include "output/plot_stream.h"

#include <algorithm>
#include <charconv>

namespace kalvot {

namespace {

// Plotter areas of the fitted devices 402 to 405 in device units, long and short side.
struct PlotterArea {
    float longSide, shortSide;
};
constexpr PlotterArea plotterAreas[4] = {
    {10870.0f, 7600.0f},  // A4
    {15970.0f, 10870.0f}, // A3
    {21360.0f, 13440.0f}, // A2
    {30280.0f, 21360.0f}, // A1
};

// A command of two letters and the numbers separated by ",", ended by ";".
void command(PlotContext* ctx, const char* letters, const int* numbers, int count) {
    char text[48] = {letters[0], letters[1]};
    char* at = text + 2;
    for (int i = 0; i < count; ++i) {
        if (i > 0) *at++ = ',';
        at = std::to_chars(at, text + sizeof text, numbers[i]).ptr;
    }
    *at++ = ';';
    qqsbuf(ctx, text, static_cast<int>(at - text));
}

// The pen of a colour index. HP-GL plotters hold pens 1 to 8, and pen 0 puts the pen away,
// as the paper shows the background. The foreground is pen 1, the pen the header selects; the
// indices 0 to 8 select their own pen, and the others take the eight pens in turn.
int penOfColour(const PlotContext* ctx, int index) {
    if (index == ctx->colour.foregroundIndex) return 1;
    if (index >= 0 && index <= 8) return index;
    return 1 + (index - 1) % 8;
}

} // namespace

void hpglStart(PlotContext* ctx) {
    SessionState& s = ctx->session;
    PlotStream* file = ctx->output.plotFile;
    if (ctx->output.hpglInitialise == 1) streamWrite(file, "IN;SP1;LT;PU;\n");
    streamWrite(file, " SP1;\n");
    float f = s.plotScale * s.hardwareSizeFactor;
    float wMax = static_cast<float>(std::max(s.pageWidthUnits, s.pageHeightUnits));
    float wMin = static_cast<float>(std::min(s.pageWidthUnits, s.pageHeightUnits));
    float scale = 4.0f * f;
    if (s.deviceCode > HpglDevice && s.deviceCode <= HpglDevice + 4) {
        const PlotterArea& area = plotterAreas[s.deviceCode - HpglDevice - 1];
        scale = std::min(area.longSide / wMax, area.shortSide / wMin);
    }
    if (s.keepDeviceScale != 1) scale = std::min(scale, 4.0f * f);
    s.deviceScale = scale;
}

void hpglPoint(PlotContext* ctx, int x, int y, int penCode) {
    int xy[2] = {x, y};
    command(ctx, penCode == 2 ? "PD" : "PU", xy, 2);
}

void hpglColour(PlotContext* ctx, int index) {
    const int pen = penOfColour(ctx, index);
    command(ctx, "SP", &pen, 1);
}

void hpglEnd(PlotContext* ctx) {
    int origin[2] = {0, 0};
    command(ctx, "PU", origin, 2);
}

namespace {

// Device integers, y upwards; HPGL itself turns a rotated page, the fitted plotters a portrait
// page onto their landscape sheet.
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
        dx = deviceRound((h - y) * scale);
        dy = deviceRound((w - x) * scale);
    }
    hpglPoint(ctx, dx, dy, penCode);
}

void endHpgl(PlotContext* ctx, int*) {
    hpglEnd(ctx);
}

} // namespace

extern const DeviceOperations hpglOperations = {
    .start = hpglStart,
    .moveDraw = moveDrawHpgl,
    .colour = colourAsIndex<hpglColour>,
    .end = endHpgl,
};

} // namespace kalvot
