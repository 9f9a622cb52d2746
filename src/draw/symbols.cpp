/*
 * Turns a symbol number and a plot point into pen strokes, taking size, angle and pattern from the
 * PlotContext. drawCurveSymbols picks points of a curve and hands them to drawSymbol, which works
 * out the shifted centre and rotation and first offers an unturned built-in symbol to the device.
 * If the device does not draw it, drawBuiltInSymbol or drawUserSymbol scales the points around the
 * origin, and drawStroke turns, moves and draws them in place. Shielding comes last, whichever way
 * the symbol was drawn.
 */
#include "draw/symbols.h"

#include "devices/device_dispatch.h"
#include "draw/area_fill.h"
#include "draw/pen_layer.h"
#include "draw/shielding.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <span>

namespace kalvot {

namespace {

// The strokes of the symbols, on a grid of 0 to 100 with y downwards.
struct GridPoint {
    uint8_t x, y;
};
constexpr GridPoint squareStroke[] = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};
constexpr GridPoint octagonStroke[] = {{30, 0},   {0, 30},   {0, 70}, {30, 100}, {70, 100},
                                       {100, 70}, {100, 30}, {70, 0}, {30, 0}};
constexpr GridPoint triangleUpStroke[] = {{50, 0}, {100, 100}, {0, 100}, {50, 0}};
constexpr GridPoint triangleDownStroke[] = {{0, 0}, {50, 100}, {100, 0}, {0, 0}};
constexpr GridPoint diamondStroke[] = {{50, 0}, {100, 50}, {50, 100}, {0, 50}, {50, 0}};
constexpr GridPoint horizontalStroke[] = {{0, 50}, {100, 50}};
constexpr GridPoint verticalStroke[] = {{50, 0}, {50, 100}};
constexpr GridPoint diagonalStroke[] = {{0, 0}, {100, 100}};
constexpr GridPoint otherDiagonalStroke[] = {{100, 0}, {0, 100}};
// The circle from its right end round through its top; its first ten points are the upper
// half.
constexpr GridPoint circleStroke[] = {{99, 50}, {99, 41}, {92, 23}, {77, 8},  {59, 1},
                                      {41, 1},  {23, 8},  {8, 23},  {1, 41},  {1, 50},
                                      {1, 59},  {8, 77},  {23, 92}, {41, 99}, {59, 99},
                                      {77, 92}, {92, 77}, {99, 59}, {99, 41}};
constexpr std::span<const GridPoint> S = squareStroke, O = octagonStroke, T = triangleUpStroke,
                                     U = triangleDownStroke, R = diamondStroke,
                                     H = horizontalStroke, V = verticalStroke, D1 = diagonalStroke,
                                     D2 = otherDiagonalStroke, E = circleStroke, E10 = E.first(10);

// Four strokes are the most a symbol can hold, as symbol 8 does. The count is written by hand and
// must match the spans listed, because the drawing loop goes by it alone.
struct SymbolStrokes {
    std::span<const GridPoint> strokes[4];
    int count;
    bool filled;
};
// The position in the table is the symbol number, so rows cannot be reordered: symbol 14, for
// instance, is a square and then an upward triangle.
constexpr SymbolStrokes symbolTable[builtInSymbols] = {
    {{S}, 1, false},       {{O}, 1, false},         {{T}, 1, false},
    {{H, V}, 2, false},    {{D1, D2}, 2, false},    {{R}, 1, false},
    {{U}, 1, false},       {{S, D1, D2}, 3, false}, {{H, V, D1, D2}, 4, false},
    {{R, H, V}, 3, false}, {{O, H, V}, 3, false},   {{U, T}, 2, false},
    {{S, H, V}, 3, false}, {{O, D1, D2}, 3, false}, {{S, T}, 2, false},
    {{E}, 1, false},       {{S}, 1, true},          {{O}, 1, true},
    {{T}, 1, true},        {{R}, 1, true},          {{U}, 1, true},
    {{E}, 1, true},        {{E10}, 1, false},       {{E10}, 1, true},
};
// Symbols 22 and 23 close their half circle with its diameter.
bool closedByFirstPoint(int n) {
    return n == 22 || n == 23;
}

struct Placement {
    float x, y;     // centre, origin shift included
    float sin, cos; // of minus the symbol angle
    bool rotated;
};

// Turns the points about the origin, moves them to the centre and draws them through the pen
// buffer; a filled stroke is then filled solid with the origin shift taken off again.
void drawStroke(PlotContext* ctx, float* x, float* y, int n, const Placement& at, bool filled) {
    // Turning comes before moving, since the points are still centred on the origin here. The
    // arrays are changed in place, so callers pass copies, and n must be at least 1 because x[0]
    // is read.
    if (at.rotated) rotatePoints(x, y, n, at.sin, at.cos);
    for (int i = 0; i < n; ++i) {
        x[i] += at.x;
        y[i] += at.y;
    }
    bufferMove(ctx, x[0], y[0]);
    for (int i = 1; i < n; ++i) bufferDraw(ctx, x[i], y[i]);
    if (!filled) return;
    const SessionState& s = ctx->session;
    for (int i = 0; i < n; ++i) {
        x[i] -= static_cast<float>(s.originShiftX);
        y[i] -= static_cast<float>(s.originShiftY);
    }
    CurveState& c = ctx->curve;
    // The curve's own pattern is put back after the fill, so that a filled symbol does not change
    // later shading.
    const int keptPattern = c.shadingPattern;
    setShadingPattern(ctx, solidPattern);
    fillPolygon(ctx, x, y, n);
    if (keptPattern != solidPattern) setShadingPattern(ctx, keptPattern);
}

void drawBuiltInSymbol(PlotContext* ctx, int n, const Placement& at) {
    const float u = static_cast<float>(ctx->curve.symbolSize) / 100.0f;
    const SymbolStrokes& symbol = symbolTable[n];
    // The longest stroke, the circle, has 19 points, and a closed half circle needs 11. A longer
    // stroke in the table needs a larger value here.
    constexpr int largest = 20; // the circle and the point that closes a half circle
    for (int k = 0; k < symbol.count; ++k) {
        const std::span<const GridPoint> stroke = symbol.strokes[k];
        float x[largest], y[largest];
        int count = 0;
        for (const GridPoint& p : stroke) {
            // Grid value 50 becomes the centre. With symbolSize 40, u is 0.4, so grid 0 gives -20
            // and grid 100 gives 20: the symbol is 40 units wide.
            x[count] = (static_cast<float>(p.x) - 50.0f) * u;
            y[count++] = (static_cast<float>(p.y) - 50.0f) * u;
        }
        if (closedByFirstPoint(n)) {
            x[count] = x[0];
            y[count++] = y[0];
        }
        drawStroke(ctx, x, y, count, at, symbol.filled);
    }
}

void drawUserSymbol(PlotContext* ctx, const Placement& at) {
    const PenState& p = ctx->pen;
    const int n = p.userSymbolPoints;
    // One block holds both coordinates: the first n floats are x, the next n are y, and a single
    // free releases them.
    auto* points =
        static_cast<float*>(rtl::allocateZeroed(2 * static_cast<size_t>(n), sizeof(float)));
    if (points == nullptr) {
        warn(ctx, 53);
        return;
    }
    // The user's y runs upwards.
    const float u = static_cast<float>(ctx->curve.symbolSize) / 2.0f;
    float* x = points;
    float* y = points + n;
    for (int i = 0; i < n; ++i) {
        // User coordinates from -1 to 1 span the whole symbol size: with symbolSize 40, the point
        // (1, 1) lands at (20, -20).
        x[i] = p.userSymbolX[i] * u;
        y[i] = -p.userSymbolY[i] * u;
    }
    drawStroke(ctx, x, y, n, at, p.userSymbolFilled == 1);
    std::free(points);
}

// A user symbol with points takes precedence over a built-in one of the same number. Without
// points that number means the built-in symbol again, so drawUserSymbol gets at least one point.
bool isUserSymbol(const PenState& p, int n) {
    return p.userSymbolPoints > 0 && n == p.userSymbolNumber;
}

} // namespace

void drawSymbol(PlotContext* ctx, int n, int x, int y) {
    // Tested before the user symbol, so -1 draws nothing even if userSymbolNumber is -1.
    if (n == -1) return;
    const PenState& p = ctx->pen;
    const bool user = isUserSymbol(p, n);
    if (!user && (n < 0 || n >= builtInSymbols)) return;
    const SessionState& s = ctx->session;
    // An angle of up to 0.001 degrees either way counts as none; sine 0 and cosine 1 then stay
    // unused.
    Placement at{static_cast<float>(x + s.originShiftX), static_cast<float>(y + s.originShiftY),
                 0.0f, 1.0f, std::fabs(p.symbolAngle) > 0.001f};
    if (at.rotated) {
        const float a = -p.symbolAngle * 3.1415927f / 180.0f;
        at.sin = std::sin(a);
        at.cos = std::cos(a);
    }
    const int size = ctx->curve.symbolSize;
    // symbolDispatch stands last so that the device is asked only when there is no rotation, user
    // symbol, projection, affine transform or shielded region. Its true result means that no
    // vectors are drawn.
    const bool byDevice = !at.rotated && !user && ctx->view3d.planeProjection == 0 &&
                          ctx->shield.affineTransformOn == 0 &&
                          ctx->shield.shieldRegionCount == 0 &&
                          symbolDispatch(ctx, n, at.x, at.y, size);
    if (!byDevice) {
        if (user)
            drawUserSymbol(ctx, at);
        else
            drawBuiltInSymbol(ctx, n, at);
    }
    // The shield is placed from x and y without the origin shift, and after the strokes, so it
    // cannot hide the symbol itself. Both sizes are cut to whole units: size 36 gives h 21 and w
    // 43.
    const int h = static_cast<int>(0.6f * static_cast<float>(size));
    const int w = static_cast<int>(1.2f * static_cast<float>(size));
    shieldElement(ctx, SymbolShield, x - h, y - h, w, w, 0.0f);
}

void drawCurveSymbols(PlotContext* ctx, const float* x, const float* y, int n) {
    const CurveState& c = ctx->curve;
    const int every = std::abs(c.symbolFrequency);
    if (every == 0 || n < 1) return;
    const int keptColour = ctx->colour.currentColour;
    if (c.symbolColour != -1) setColourDispatch(ctx, c.symbolColour);
    // The wide counter cannot overflow when a large step is added near the end of the int range.
    // With n 10 and a step of 3, points 0, 3, 6 and 9 get symbols.
    for (long long i = 0; i < n; i += every) {
        // Adding a half makes the later cast round positive values to the nearest unit: 12.6
        // becomes 13.1 and then 13.
        const float px = x[i] + 0.5f, py = y[i] + 0.5f;
        // Comparisons with NaN are false, so such points drop out here, before a cast to int that
        // would be undefined for them.
        if (std::fabs(px) < farthestSymbolCentre && std::fabs(py) < farthestSymbolCentre)
            drawSymbol(ctx, c.symbolNumber, static_cast<int>(px), static_cast<int>(py));
    }
    if (ctx->colour.currentColour != keptColour) setColourDispatch(ctx, keptColour);
}

} // namespace kalvot
