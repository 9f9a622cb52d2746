// Spline curves: interpolation by B-splines of order k (degree k - 1) through the points of a
// curve, by collocation: the knots from the points' parameters, the banded collocation matrix
// factorised without pivoting, and the value of the spline from its coefficients.
#pragma once

struct PlotContext;

namespace kalvot {

// Receives a curve as a polyline in user coordinates: a move to its first point (draw false),
// then draws.
class CurvePointSink {
public:
    virtual void point(float x, float y, bool draw) = 0;

protected:
    ~CurvePointSink() = default;
};

// The spline of the curve mode (3: y over x, 4: x and y over the chord length) through the n
// points, evaluated at `splinePoints` intervals, from the first point to the last. On bad
// input nothing is traced: warning 31 (too many or too few points for the order), 32 (x not
// strictly increasing in mode 3), 38 (the collocation has no solution), 53 (no memory).
void traceSplineCurve(PlotContext* ctx, const float* x, const float* y, int n,
                      CurvePointSink& sink);

// Draws the spline of the curve mode through the n points in the current pen style, in user
// coordinates of the axis system; on bad input nothing, with the warnings of traceSplineCurve.
void drawSplineCurve(PlotContext* ctx, const float* x, const float* y, int n);

// The n + k knots of the interpolating spline of order k through the increasing parameters
// t[0..n-1]: k-fold ends, the last 1e-7 beyond t[n-1] as far as floats hold it.
void splineKnots(const float* t, int n, int k, float* knots);

// The coefficients of the spline that takes the values v at the parameters t. band holds
// (2k - 1) n values. 0, or 2 when the collocation matrix is singular: also for parameters
// that do not increase strictly and for values that are not numbers.
int splineCoefficients(const float* t, const float* v, const float* knots, int n, int k,
                       float* band, float* coef);

// The value (derivative 0) or a derivative of the spline at t; 0 for derivatives from k on
// and for t outside the knots. hint carries the knot interval from one call to the next.
float evaluateSpline(const float* knots, const float* coef, int n, int k, float t, int derivative,
                     int* hint);

// left with knots[left] <= t < knots[left + 1] among count knots, starting the search at
// hint; result 0, or -1 below the first knot (and for t not a number), 1 from the last on.
int findKnotInterval(const float* knots, int count, float t, int* left, int* hint);

// The k B-splines of order k that do not vanish at t, with knots[left] <= t <
// knots[left + 1]: values[m] is the B-spline left - k + 1 + m.
void bsplineBasis(const float* knots, int k, float t, int left, float* values);

// Gauss elimination without pivoting of an n x n band matrix stored by columns: entry (i, j)
// at band[(i - j + upper) + j * width], width = lower + upper + 1. 0, or 2 for a zero pivot.
int factorBandMatrix(float* band, int width, int n, int lower, int upper);
// Solves with the factorised band matrix; b holds the right side and receives the solution.
void solveBandSystem(const float* band, int width, int n, int lower, int upper, float* b);

} // namespace kalvot
