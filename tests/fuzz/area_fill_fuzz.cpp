// Polygons of any points filled with any shading pattern, and lines drawn across any shield
// regions: every fill ends with the hatch generator stopped and the caller's colour, line style
// and dashes back; no crossing or cut point is stored beyond its buffer.
// Input: a pattern selector and, for codes, a 32-bit code; switches (a byte); a point count
// and that many points (16-bit x and y in quarter units, the two extreme values standing for a
// number that is not one and for infinity); a region count and that many regions (a type and
// 16-bit values, a polygon with its count of points); then segments of four 16-bit values.
#include "draw/area_fill.h"
#include "draw/pen_layer.h"
#include "draw/shielding.h"
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "quiet_plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

float coordinate(FuzzInput& input) {
    const auto v = input.take<int16_t>();
    if (v == INT16_MIN) return std::numeric_limits<float>::quiet_NaN();
    if (v == INT16_MAX) return std::numeric_limits<float>::infinity();
    return static_cast<float>(v) / 4.0f;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openQuietPlot();
    FuzzInput input(data, size);
    const uint8_t selector = input.byte();
    const int pattern = selector < 18 ? selector : input.take<int32_t>();
    const uint8_t switches = input.byte();
    kalvot::setShadingPattern(ctx, pattern);
    if (!(ctx->curve.hatchSpacing >= 0.3f)) return 0; // lines closer than the densest pattern
    ctx->curve.areaOutline = switches & 1;
    ctx->pen.lineStyle = (switches >> 1) % 8;
    lintyp(ctx->pen.lineStyle);

    // Regions first, so that the fill's lines are cut at them.
    ShieldState& sh = ctx->shield;
    sh.shieldRegionCount = 0;
    const int regions = input.byte() % 5;
    for (int k = 0; k < regions; ++k) {
        const int type = 1 + input.byte() % 6;
        std::vector<float> values(5), ys;
        int n = 5;
        if (type == kalvot::PolygonRegion) {
            n = 1 + input.byte() % 12;
            values.resize(static_cast<size_t>(n));
            ys.resize(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i) {
                values[static_cast<size_t>(i)] = static_cast<float>(input.take<int16_t>());
                ys[static_cast<size_t>(i)] = static_cast<float>(input.take<int16_t>());
            }
        } else {
            for (float& v : values) v = static_cast<float>(input.take<int16_t>());
        }
        kalvot::addShieldRegion(ctx, type, values.data(), ys.data(), n);
    }

    const int points = input.byte();
    std::vector<float> x(static_cast<size_t>(points)), y(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i) {
        x[static_cast<size_t>(i)] = coordinate(input);
        y[static_cast<size_t>(i)] = coordinate(input);
    }
    const int colour = ctx->colour.currentColour;
    const int style = ctx->pen.lineStyle;
    const int dashes = ctx->curve.dashCount;
    kalvot::fillPolygon(ctx, x.data(), y.data(), points);
    kalvot::flushPolyline(ctx);
    FUZZ_CHECK(ctx->map.hatchInProgress == 0);
    FUZZ_CHECK(ctx->colour.currentColour == colour);
    FUZZ_CHECK(ctx->pen.lineStyle == style);
    FUZZ_CHECK(ctx->curve.dashCount == dashes);

    while (!input.rest().empty()) {
        const float x1 = coordinate(input), y1 = coordinate(input);
        const float x2 = coordinate(input), y2 = coordinate(input);
        kalvot::penMove(ctx, x1, y1);
        kalvot::penDraw(ctx, x2, y2);
    }
    kalvot::flushPolyline(ctx);
    return 0;
}
