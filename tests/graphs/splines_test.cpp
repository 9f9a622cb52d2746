/*
 * Checks spline interpolation on two levels. Interpolant and the band and knot tests call the
 * numerical routines directly, from knots to coefficients to evaluation. The trace tests run whole
 * curves through traceSplineCurve, which takes its settings from the context and hands its points
 * to a recording sink. Those settings stay in the context between traces of one test, and warnings
 * are read back with newWarnings, so the order of traces and reads matters.
 */
#include "graphs/splines.h"

#include "graphs_fixture.h"
#include "kalvot.h"
#include "kernel/text_routines.h"
#include "platform/allocation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

struct TracedPoint {
    float x, y;
    bool draw;
};

// Keeps the points in the order they arrive; a point with draw false starts the curve without a
// line to it.
class TracedCurve : public CurvePointSink {
public:
    void point(float x, float y, bool draw) override { points.push_back({x, y, draw}); }
    std::vector<TracedPoint> points;
};

// Interpolation through (t, v) by order k: the knots and coefficients.
struct Interpolant {
    // The steps depend on each other: the knots must exist before the coefficients are solved for.
    // The band needs 2k - 1 values for each of the n columns, so 12 points of order 4 take 84
    // floats. The coefficients count only when status is 0, so tests assert that before calling
    // at().
    Interpolant(const std::vector<float>& t, const std::vector<float>& v, int k)
        : n(static_cast<int>(t.size())), k(k), knots(n + k), coef(n),
          band(static_cast<size_t>(2 * k - 1) * n) {
        splineKnots(t.data(), n, k, knots.data());
        status =
            splineCoefficients(t.data(), v.data(), knots.data(), n, k, band.data(), coef.data());
    }
    // Not const, because the knot interval hint is carried from one call to the next.
    float at(float t, int derivative = 0) {
        return evaluateSpline(knots.data(), coef.data(), n, k, t, derivative, &hint);
    }
    // n and k must stay declared before the vectors: members are initialised in declaration order,
    // and the vector sizes are computed from them.
    int n, k, status = -1, hint = 0;
    std::vector<float> knots, coef, band;
};

// Unevenly spaced increasing parameters.
std::vector<float> parameters(int n) {
    std::vector<float> t(n);
    // Two sines differ by at most 2, so a step of 1 changes by at most 0.6 and the parameters keep
    // increasing.
    for (int i = 0; i < n; ++i) t[i] = static_cast<float>(i) + 0.3f * std::sin(1.7f * i);
    return t;
}

class Splines : public GraphsFixture {
protected:
    // Mode 3 traces y over x, mode 4 traces both over the chord length. Only the size of x is
    // passed on, so y must have at least as many values.
    TracedCurve trace(const std::vector<float>& x, const std::vector<float>& y, int mode) {
        ctx->map.curveMode = mode;
        copyText(ctx->message.routineName, "curve", 8); // splines are drawn by curve
        TracedCurve curve;
        traceSplineCurve(ctx, x.data(), y.data(), static_cast<int>(x.size()), curve);
        return curve;
    }
};

} // namespace

// The sizes include the smallest possible, n equal to k, as in {3, 4} and {10, 11}. The sizes 200,
// 142, 90, 58 and 47 are the largest for which (2k - 1) * n stays within 1000, for example 7 * 142
// = 994.
TEST_F(Splines, PassThroughTheirPointsForEveryOrder) {
    struct Case {
        int degree, n;
    } cases[] = {{2, 3}, {2, 7},  {2, 200}, {3, 4}, {3, 5},  {3, 50}, {3, 142}, {4, 9},
                 {5, 6}, {5, 90}, {6, 30},  {7, 8}, {8, 58}, {9, 10}, {10, 11}, {10, 47}};
    for (const Case& c : cases) {
        const int k = c.degree + 1;
        const std::vector<float> t = parameters(c.n);
        std::vector<float> v(c.n);
        for (int i = 0; i < c.n; ++i) v[i] = std::cos(0.4f * t[i]) * 3.0f + 0.1f * t[i];
        Interpolant s(t, v, k);
        ASSERT_EQ(s.status, 0) << "degree " << c.degree << ", " << c.n << " points";
        // The last point is drawn from the data: the float end knot may equal it.
        for (int i = 0; i + 1 < c.n; ++i)
            EXPECT_NEAR(s.at(t[i]), v[i], 2e-4f)
                << "degree " << c.degree << ", " << c.n << " points, point " << i;
    }
}

TEST_F(Splines, ReproducePolynomialsBelowTheirOrder) {
    // A cubic through points of a cubic is that cubic, with its derivatives.
    const std::vector<float> t = parameters(12);
    std::vector<float> v(t.size());
    auto cubic = [](float x) { return 0.05f * x * x * x - 0.4f * x * x + x - 2.0f; };
    for (size_t i = 0; i < t.size(); ++i) v[i] = cubic(t[i]);
    Interpolant s(t, v, 4);
    ASSERT_EQ(s.status, 0);
    // Stops short of the last point, since places outside the knots evaluate to 0. The expected
    // derivatives are those of the cubic: 3 * 0.05 = 0.15, 2 * 0.4 = 0.8, then 6 * 0.05 = 0.3.
    for (float x = t.front(); x < t.back(); x += 0.37f) {
        EXPECT_NEAR(s.at(x), cubic(x), 1e-3f) << x;
        EXPECT_NEAR(s.at(x, 1), 0.15f * x * x - 0.8f * x + 1.0f, 1e-3f) << x;
        EXPECT_NEAR(s.at(x, 2), 0.3f * x - 0.8f, 2e-3f) << x;
        EXPECT_NEAR(s.at(x, 3), 0.3f, 2e-3f) << x;
    }
    // Derivatives from the order on, and places outside the knots, give 0.
    EXPECT_EQ(s.at(3.0f, 4), 0.0f);
    EXPECT_EQ(s.at(t.front() - 0.5f), 0.0f);
    EXPECT_EQ(s.at(t.back() + 0.5f), 0.0f);
    EXPECT_EQ(s.at(std::nanf("")), 0.0f);
}

// There are n - k inner knots, with k equal knots at each end. An even order takes data points: 3
// and 6 for order 4. An odd order takes midpoints: (1 + 3) / 2 = 2, (3 + 6) / 2 = 4.5 and (6 + 10)
// / 2 = 8 for order 3.
TEST_F(Splines, KnotsOfEvenAndOddOrders) {
    const std::vector<float> t = {0, 1, 3, 6, 10, 15};
    std::vector<float> knots(10);
    splineKnots(t.data(), 6, 4, knots.data());
    // Floats near 15 lie about 1e-6 apart, so the small addition rounds away and this is 15 again.
    // Near 1 they lie about 1.2e-7 apart, so there the addition survives.
    const float end = static_cast<float>(15.0 + double{1e-7f});
    EXPECT_EQ(knots, (std::vector<float>{0, 0, 0, 0, 3, 6, end, end, end, end}));
    knots.resize(9);
    splineKnots(t.data(), 6, 3, knots.data());
    EXPECT_EQ(knots, (std::vector<float>{0, 0, 0, 2, 4.5f, 8, end, end, end}));
    // Beyond a small last point the knot lies just above it.
    const std::vector<float> small = {0.0f, 0.25f, 0.5f, 1.0f};
    std::vector<float> few(8);
    splineKnots(small.data(), 4, 4, few.data());
    // With n equal to k there are no inner knots, so index 4 is already the first end knot.
    EXPECT_GT(few[4], 1.0f);
}

TEST_F(Splines, BandFactorisationSolvesAndFindsZeroPivots) {
    // A pentadiagonal system (two bands each side) against its known solution.
    const int n = 7, lower = 2, upper = 2, width = 5;
    std::vector<float> band(width * n, 0.0f);
    // Each column j holds its own width values with the diagonal at index upper, so entry (3, 1)
    // is at 3 - 1 + 2 + 5 = 9. Valid only for entries inside the band.
    auto at = [&](int i, int j) -> float& { return band[(i - j + upper) + j * width]; };
    std::vector<float> x(n), b(n, 0.0f);
    for (int i = 0; i < n; ++i) x[i] = static_cast<float>(i) - 2.5f;
    // The off-diagonal entries are at most 1/2 and at most four in a row, so the diagonal 6
    // dominates and no pivot comes near zero. Using i + 2j makes the matrix unsymmetric, which
    // would expose swapped indices.
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - lower); j <= std::min(n - 1, i + upper); ++j)
            at(i, j) = i == j ? 6.0f : 1.0f / static_cast<float>(1 + i + 2 * j);
    for (int i = 0; i < n; ++i)
        for (int j = std::max(0, i - lower); j <= std::min(n - 1, i + upper); ++j)
            b[i] += at(i, j) * x[j];
    // The factors replace the matrix in band, so b has to be formed before this call. The solver
    // then overwrites b with the solution.
    ASSERT_EQ(factorBandMatrix(band.data(), width, n, lower, upper), 0);
    solveBandSystem(band.data(), width, n, lower, upper, b.data());
    for (int i = 0; i < n; ++i) EXPECT_NEAR(b[i], x[i], 1e-5f);

    std::vector<float> singular(width * n, 1.0f);
    for (int j = 0; j < n; ++j) singular[upper + j * width] = 0.0f; // zero diagonal
    EXPECT_EQ(factorBandMatrix(singular.data(), width, n, lower, upper), 2);
}

// The result is -1 below the first knot, 0 inside and 1 from the last knot on. Inside, left is the
// last index whose knot is not above t: for t = 2 that is 5, past the repeated knot at 4. One hint
// serves all cases and must not alter an answer.
TEST_F(Splines, FindingKnotIntervals) {
    const float knots[] = {0, 0, 0, 1, 2, 2, 3, 3, 3};
    struct Case {
        float t;
        int flag, left;
    } cases[] = {{-1, -1, 0}, {0, 0, 2},    {0.5f, 0, 2}, {1, 0, 3},
                 {2, 0, 5},   {2.9f, 0, 5}, {3, 1, 8},    {4, 1, 8}};
    int hint = 0;
    for (const Case& c : cases) {
        int left = -1;
        EXPECT_EQ(findKnotInterval(knots, 9, c.t, &left, &hint), c.flag) << c.t;
        EXPECT_EQ(left, c.left) << c.t;
    }
}

TEST_F(Splines, YOverXTracesFromFirstToLastPoint) {
    std::vector<float> x = {1, 2, 4, 5, 7, 8}, y = {2, 0, 1, 5, 3, 3};
    // Ten steps give eleven points, each (8 - 1) / 10 = 0.7 apart in x.
    ctx->curve.splinePoints = 10;
    const TracedCurve curve = trace(x, y, 3);
    ASSERT_EQ(curve.points.size(), 11u);
    EXPECT_FALSE(curve.points[0].draw);
    EXPECT_EQ(curve.points[0].x, 1.0f);
    EXPECT_EQ(curve.points[0].y, 2.0f);
    for (int i = 1; i < 10; ++i) {
        EXPECT_TRUE(curve.points[i].draw);
        EXPECT_EQ(curve.points[i].x, 1.0f + static_cast<float>(i) * 0.7f);
    }
    EXPECT_EQ(curve.points[10].x, 8.0f);
    EXPECT_EQ(curve.points[10].y, 3.0f);
    // The evaluation points that are data points lie on the data.
    EXPECT_NEAR(curve.points[0].y, 2.0f, 1e-5f);
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(Splines, AStraightLineStaysStraight) {
    std::vector<float> x = {0, 0.5f, 2, 3, 4.5f, 6, 9}, y(x.size());
    for (size_t i = 0; i < x.size(); ++i) y[i] = 2.0f * x[i] - 1.0f;
    for (int mode : {3, 4}) {
        const TracedCurve curve = trace(x, y, mode);
        // The default of 200 steps applies here. In mode 4 the line stays straight because x and y
        // are both linear in the chord length.
        ASSERT_EQ(curve.points.size(), 201u) << mode;
        for (const TracedPoint& p : curve.points)
            EXPECT_NEAR(p.y, 2.0f * p.x - 1.0f, 2e-4f) << "mode " << mode << " at " << p.x;
    }
}

TEST_F(Splines, ParametricCurvesPassThroughTheirPoints) {
    // Points on a loop: x is not a function of anything but the chord length.
    std::vector<float> x, y;
    for (int i = 0; i < 9; ++i) {
        x.push_back(std::cos(0.7f * i) * (1.0f + 0.1f * i));
        y.push_back(std::sin(0.7f * i) * (1.0f + 0.1f * i));
    }
    std::vector<float> t(x.size(), 0.0f);
    for (size_t i = 1; i < x.size(); ++i)
        t[i] = t[i - 1] + std::hypot(x[i] - x[i - 1], y[i] - y[i - 1]);
    // Order 4 matches the default degree 3 of the traced curve, so both can be compared step by
    // step below.
    Interpolant sx(t, x, 4), sy(t, y, 4);
    ASSERT_EQ(sx.status, 0);
    ASSERT_EQ(sy.status, 0);
    for (size_t i = 0; i + 1 < x.size(); ++i) {
        EXPECT_NEAR(sx.at(t[i]), x[i], 1e-5f);
        EXPECT_NEAR(sy.at(t[i]), y[i], 1e-5f);
    }
    const TracedCurve curve = trace(x, y, 4);
    ASSERT_EQ(curve.points.size(), 201u);
    EXPECT_EQ(curve.points.back().x, x.back());
    EXPECT_EQ(curve.points.back().y, y.back());
    // Evaluated at the chord lengths of the traced curve's steps.
    const float h = t.back() / 200.0f;
    EXPECT_NEAR(curve.points[57].x, sx.at(57 * h), 1e-6f);
    EXPECT_NEAR(curve.points[57].y, sy.at(57 * h), 1e-6f);
}

TEST_F(Splines, LogarithmicAxesSpaceAndLiftThePoints) {
    ctx->axisSettings.logAxis[0] = 1;
    ctx->axisSettings.logAxis[1] = 1;
    ctx->curve.splinePoints = 20;
    std::vector<float> x = {1, 10, 100, 1000, 10000}, y = {5, -40, 5, 5, 5};
    // The steps are even in the logarithm of x: from 0 to 4 in 20 steps of 0.2, so point 5 is at x
    // = 10. The value -40 there pulls the curve below zero, where a logarithmic axis has no place
    // for it.
    const TracedCurve curve = trace(x, y, 3);
    ASSERT_EQ(curve.points.size(), 21u);
    for (int i = 1; i < 20; ++i)
        EXPECT_FLOAT_EQ(curve.points[i].x, std::pow(10.0f, static_cast<float>(i) * 0.2f));
    int lifted = 0;
    for (const TracedPoint& p : curve.points) {
        EXPECT_GT(p.y, 0.0f);
        // Counts the points that were raised to the smallest y, 1e-6; the comparison can be exact
        // because the value is assigned, not computed.
        lifted += p.y == 1e-6f;
    }
    EXPECT_GT(lifted, 0);
}

TEST_F(Splines, BadPointsTraceNothing) {
    // A NaN in x already fails the check for increasing values, while a NaN in y is only noticed
    // when the system is solved. Three points are one too few for degree 3.
    struct Case {
        std::vector<float> x, y;
        int mode;
        const char* warning;
    } cases[] = {
        {{1, 2, 2, 3}, {1, 2, 3, 4}, 3, "Warning  32: No increasing x coordinates for spline"},
        {{1, 3, 2, 4}, {1, 2, 3, 4}, 3, "Warning  32"},
        {{1, 2, std::nanf(""), 4}, {1, 2, 3, 4}, 3, "Warning  32"},
        {{1, 2, 3, 4, 5}, {1, 2, std::nanf(""), 4, 5}, 3, "Warning  38: Singular matrix"},
        {{1, 2, 3, 4, 5}, {1, 2, std::nanf(""), 4, 5}, 4, "Warning  38: Singular matrix"},
        // A repeated point has no chord length of its own.
        {{1, 2, 2, 4, 5}, {1, 2, 2, 4, 5}, 4, "Warning  38: Singular matrix"},
        {{1, 2, 3},
         {1, 2, 3},
         3,
         "Warning  31: Incorrect number of points for spline interpolation in curve!   (   "
         "3)"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(trace(c.x, c.y, c.mode).points.empty()) << c.warning;
        EXPECT_NE(newWarnings().find(c.warning), std::string::npos) << c.warning;
    }
}

TEST_F(Splines, PointLimitsOfTheOrder) {
    std::vector<float> x(143), y(143);
    for (int i = 0; i < 143; ++i) x[i] = static_cast<float>(i), y[i] = std::sin(0.1f * i);
    // 143 points are one too many for degree 3, and the 142 left after the pop_back calls are
    // accepted.
    EXPECT_TRUE(trace(x, y, 3).points.empty());
    EXPECT_NE(newWarnings().find("spline interpolation in curve!   ( 143)"), std::string::npos);
    x.pop_back();
    y.pop_back();
    EXPECT_EQ(trace(x, y, 3).points.size(), 201u);
    EXPECT_EQ(newWarnings(), "");
    // Degree 10: at most 47 points, at least 11.
    ctx->curve.splineOrder = 10;
    x.resize(47);
    y.resize(47);
    EXPECT_EQ(trace(x, y, 3).points.size(), 201u);
    x.push_back(47.0f);
    y.push_back(0.0f);
    EXPECT_TRUE(trace(x, y, 3).points.empty());
    x.resize(10);
    y.resize(10);
    EXPECT_TRUE(trace(x, y, 3).points.empty());
    // Holds the warnings of both refused traces, 48 and 10 points, as none were read in between.
    EXPECT_NE(newWarnings().find("(  10)"), std::string::npos);
}

TEST_F(Splines, NoMemoryTracesNothing) {
    std::vector<float> x = {1, 2, 3, 4, 5}, y = {1, 3, 2, 5, 4};
    rtl::failAllocation(0);
    const TracedCurve curve = trace(x, y, 3);
    // Cleared before the expectations so that the fault cannot reach later allocations.
    rtl::clearAllocationFault();
    EXPECT_TRUE(curve.points.empty());
    EXPECT_NE(newWarnings().find("Warning  53: Not enough memory"), std::string::npos);
}

TEST_F(Splines, SplmodStoresOnlyValidSettings) {
    splmod(5, 1000);
    EXPECT_EQ(ctx->curve.splineOrder, 5);
    EXPECT_EQ(ctx->curve.splinePoints, 1000);
    EXPECT_EQ(newWarnings(), "");
    struct Case {
        int order, points;
        const char* warnings;
    } cases[] = {
        {1, 200, " <<<< Warning   2: Incorrect parameter in splmod!   (   1)\n"},
        {3, 4, " <<<< Warning   2: Incorrect parameter in splmod!   (   4)\n"},
        {11, 30001,
         " <<<< Warning   2: Incorrect parameter in splmod!   (  11)\n"
         " <<<< Warning   2: Incorrect parameter in splmod!   (30001)\n"},
    };
    // One bad value rejects the whole call: in the first case 200 points would be valid, yet 1000
    // stays. Each bad value gets its own warning, so the last case gives two.
    for (const Case& c : cases) {
        splmod(c.order, c.points);
        EXPECT_EQ(newWarnings(), c.warnings);
        EXPECT_EQ(ctx->curve.splineOrder, 5);
        EXPECT_EQ(ctx->curve.splinePoints, 1000);
    }
    splmod(2, 5);
    // The largest accepted values; 11 and 30001 were refused above.
    splmod(10, 30000);
    EXPECT_EQ(ctx->curve.splineOrder, 10);
    EXPECT_EQ(ctx->curve.splinePoints, 30000);
}

using SplmodOutsideAPlot = FreshContext;

// Unlike a bad parameter, a wrong level only warns, and the settings are stored all the same.
TEST_F(SplmodOutsideAPlot, WarnsForTheLevelAndStillStores) {
    splmod(4, 300);
    EXPECT_EQ(captured(), " <<<< Warning   3: Incorrect level in splmod!   (   0)\n");
    EXPECT_EQ(ctx->curve.splineOrder, 4);
    EXPECT_EQ(ctx->curve.splinePoints, 300);
}
