// Curves in a 2-D axis system (curve, barwth): lines, centred steps, bars, stems, stairs and
// splines through points in user coordinates, with symbols, gaps, points that are not
// numbers, thick passes, the attribute cycle of colours, line styles and symbols from curve to
// curve, the legend attributes of each curve and the listing of points outside the scaling.
#pragma once

#include <functional>

struct PlotContext;

namespace kalvot {

// Curve modes (MapState::curveMode).
enum CurveMode : int {
    LineCurve = 0,
    StepCurve = 1,
    BarCurve = 2,
    SplineCurve = 3,
    ParametricSplineCurve = 4,
    StemCurve = 5,
    StairCurve = 6,
    FilledBarCurve = 7,
};

// Moves and draws the pen to a point in user coordinates of the axis system.
void moveToUserPoint(PlotContext* ctx, float x, float y);
void drawToUserPoint(PlotContext* ctx, float x, float y);

// The frame a curve routine draws in: page coordinates, the colour and line style of its step of
// the attribute cycle, its legend entry, the listing of its points out of the axis scaling
// (afterListing runs next) and the clip to the axis system; draw draws its symbols and lines.
// Afterwards all is as before, and the attribute cycle advances.
void drawInCurveFrame(PlotContext* ctx, const float* x, const float* y, int n,
                      const std::function<void()>& afterListing, const std::function<void()>& draw);

// The passes of a thick curve: pass draws the curve once for each of the offsets 0, +1, -1,
// +2, -2, ... plot units across it (curveThickness at the plot scale, at least one), each
// starting a new dash pattern; no offset afterwards.
void drawCurvePasses(PlotContext* ctx, const std::function<void()>& pass);

// Records the attributes of curve number curveNumber (1 to 30 are kept) for a legend, and
// protects the legend's rectangle for the first curve when legends shield themselves.
void storeLegendCurve(PlotContext* ctx, int curveNumber);

// The next step of the attribute cycle: colour, line style, symbol and curve number.
void nextCurveAttributes(PlotContext* ctx);
// The attribute cycle of curves starts again with the next axis system.
void resetCurveCycle(PlotContext* ctx);

// Counts the points that are not numbers (when they are recognised) and lists the points that
// lie outside the axis scaling on the warning stream (when listing is on).
void listOutOfScaling2d(PlotContext* ctx, const float* x, const float* y, int n);

// 1 after warning 27 when values hold a value <= 0 for a logarithmic axis (1 x, 2 y) without
// a substitute; else 0. checkLogScaleXY adds the results of x and y.
int checkLogScale(PlotContext* ctx, const float* values, int n, int axis);
int checkLogScaleXY(PlotContext* ctx, const float* x, const float* y, int n);

// Whether value is a point counted as not a number: one while such points are recognised.
// (Curves leave every point that is not a number out, counted or not.)
bool isNanChecked(const PlotContext* ctx, float value);

} // namespace kalvot
