// B-spline interpolation of curves (after de Boor's collocation method) and splmod.
#include "graphs/splines.h"

#include "graphs/curves.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace kalvot {

namespace {

// The largest order: degree 10.
constexpr int maxOrder = 11;

// The work area of one spline: the band matrix, the parameters of the points, two sets of
// coefficients and the knots, zero-filled, released when the curve is traced.
struct SplineWork {
    struct Free {
        void operator()(float* p) const { std::free(p); }
    };
    std::unique_ptr<float, Free> block;
    float *band, *parameters, *coefA, *coefB, *knots;

    bool allocate(int n, int k) {
        const size_t bandSize = static_cast<size_t>(2 * k - 1) * n;
        const size_t total = bandSize + 3 * static_cast<size_t>(n) + n + k;
        block.reset(static_cast<float*>(rtl::allocateZeroed(total, sizeof(float))));
        if (!block) return false;
        band = block.get();
        parameters = band + bandSize;
        coefA = parameters + n;
        coefB = coefA + n;
        knots = coefB + n;
        return true;
    }
};

} // namespace

void splineKnots(const float* t, int n, int k, float* knots) {
    for (int j = 0; j < k; ++j) knots[j] = t[0];
    for (int j = k; j < n; ++j)
        knots[j] = k % 2 == 0 ? t[j - k / 2] : (t[j - (k + 1) / 2] + t[j - (k - 1) / 2]) / 2.0f;
    // The float 1e-7 added in double precision: just beyond a last point below 2 (further
    // out the sum rounds back to the point, which the curve then draws from its data).
    const float end = static_cast<float>(static_cast<double>(t[n - 1]) + double{1e-7f});
    for (int j = n; j < n + k; ++j) knots[j] = end;
}

void bsplineBasis(const float* knots, int k, float t, int left, float* values) {
    float right[maxOrder], leftDistance[maxOrder];
    values[0] = 1.0f;
    // Raises the order by one each round: from the values of order j + 1 those of j + 2.
    for (int j = 0; j < k - 1; ++j) {
        right[j] = knots[left + j + 1] - t;
        leftDistance[j] = t - knots[left - j];
        float saved = 0.0f;
        for (int i = 0; i <= j; ++i) {
            const float term = values[i] / (right[i] + leftDistance[j - i]);
            values[i] = saved + right[i] * term;
            saved = leftDistance[j - i] * term;
        }
        values[j + 1] = saved;
    }
}

int findKnotInterval(const float* knots, int count, float t, int* left, int* hint) {
    if (!(t >= knots[0])) {
        *left = 0;
        return -1;
    }
    if (t >= knots[count - 1]) {
        *left = count - 1;
        return 1;
    }
    int h = *hint;
    if (h >= 0 && h < count - 1 && knots[h] <= t && t < knots[h + 1]) {
        *left = h;
        return 0;
    }
    // The last knot at or below t: knots[lo] <= t < knots[hi].
    int lo = 0, hi = count - 1;
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        if (knots[mid] <= t)
            lo = mid;
        else
            hi = mid;
    }
    *left = *hint = lo;
    return 0;
}

int factorBandMatrix(float* band, int width, int n, int lower, int upper) {
    auto at = [band, width, upper](int i, int j) -> float& {
        return band[(i - j + upper) + j * width];
    };
    for (int i = 0; i < n - 1; ++i) {
        const float pivot = at(i, i);
        if (pivot == 0.0f) return 2;
        const int rows = std::min(lower, n - 1 - i);
        const int columns = std::min(upper, n - 1 - i);
        const float factor = 1.0f / pivot;
        for (int r = 1; r <= rows; ++r) at(i + r, i) *= factor;
        for (int c = 1; c <= columns; ++c) {
            const float multiplier = at(i, i + c);
            for (int r = 1; r <= rows; ++r) at(i + r, i + c) -= at(i + r, i) * multiplier;
        }
    }
    return n > 0 && at(n - 1, n - 1) == 0.0f ? 2 : 0;
}

void solveBandSystem(const float* band, int width, int n, int lower, int upper, float* b) {
    auto at = [band, width, upper](int i, int j) { return band[(i - j + upper) + j * width]; };
    for (int i = 0; i < n - 1; ++i) {
        const int rows = std::min(lower, n - 1 - i);
        for (int r = 1; r <= rows; ++r) b[i + r] -= b[i] * at(i + r, i);
    }
    for (int i = n - 1; i > 0; --i) {
        b[i] /= at(i, i);
        const int rows = std::min(upper, i);
        for (int r = 1; r <= rows; ++r) b[i - r] -= b[i] * at(i - r, i);
    }
    if (n > 0) b[0] /= at(0, 0);
}

int splineCoefficients(const float* t, const float* v, const float* knots, int n, int k,
                       float* band, float* coef) {
    const int width = 2 * k - 1;
    std::fill(band, band + static_cast<size_t>(width) * n, 0.0f);
    float values[maxOrder];
    int left = k - 1;
    for (int i = 0; i < n; ++i) {
        const float ti = t[i];
        // Two points at one parameter make the matrix singular, also where rounding leaves
        // a tiny pivot that would throw the curve far off.
        if (i > 0 && !(t[i - 1] < ti)) return 2;
        // The knot interval of the point among those its row may use, i .. i + k - 1.
        left = std::max(left, i);
        if (ti < knots[left]) return 2;
        const int leftLimit = std::min(i + k, n);
        while (ti >= knots[left + 1]) {
            if (++left < leftLimit) continue;
            --left;
            if (ti > knots[left + 1]) return 2;
            break;
        }
        bsplineBasis(knots, k, ti, left, values);
        for (int m = 0; m < k; ++m) {
            const int j = left - k + 1 + m;
            band[(i - j + k - 1) + j * width] = values[m];
        }
    }
    if (factorBandMatrix(band, width, n, k - 1, k - 1) != 0) return 2;
    std::copy(v, v + n, coef);
    solveBandSystem(band, width, n, k - 1, k - 1, coef);
    // Values that are not numbers spread through the whole solution: no spline exists.
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(coef[i])) return 2;
    return 0;
}

float evaluateSpline(const float* knots, const float* coef, int n, int k, float t, int derivative,
                     int* hint) {
    if (derivative >= k || k > maxOrder) return 0.0f;
    int i = 0;
    if (findKnotInterval(knots, n + k, t, &i, hint) != 0) return 0.0f;
    if (k == 1) return i < n ? coef[i] : 0.0f;
    // The k coefficients of the interval and the distances of t from its neighbouring knots,
    // numbered from 1 as in the recursion; missing coefficients at the ends count as 0.
    float a[maxOrder + 1] = {}, dl[maxOrder + 1] = {}, dr[maxOrder + 1] = {};
    const int km1 = k - 1;
    const int first = i - km1; // index of the coefficient a[1]
    int jcMin = 1, jcMax = k;
    if (first < 0) {
        jcMin = 1 - first;
        for (int j = 1; j <= i + 1; ++j) dl[j] = t - knots[i + 1 - j];
        for (int j = i + 1; j <= km1; ++j) {
            a[k - j] = 0.0f;
            dl[j] = dl[i + 1];
        }
    } else {
        for (int j = 1; j <= km1; ++j) dl[j] = t - knots[i + 1 - j];
    }
    const int beyond = n - 1 - i;
    if (beyond < 0) {
        jcMax = k + beyond;
        for (int j = 1; j <= jcMax; ++j) dr[j] = knots[i + j] - t;
        for (int j = jcMax; j <= km1; ++j) {
            a[j + 1] = 0.0f;
            dr[j] = dr[jcMax];
        }
    } else {
        for (int j = 1; j <= km1; ++j) dr[j] = knots[i + j] - t;
    }
    for (int jc = jcMin; jc <= jcMax; ++jc) a[jc] = coef[first + jc - 1];
    // Differences of the coefficients for the derivative.
    for (int j = 1; j <= derivative; ++j) {
        const int kmj = k - j;
        for (int jj = 1, lo = kmj; jj <= kmj; ++jj, --lo)
            a[jj] = ((a[jj + 1] - a[jj]) / (dl[lo] + dr[jj])) * static_cast<float>(kmj);
    }
    // de Boor's recursion down to the one value at t.
    for (int j = derivative + 1; j <= km1; ++j) {
        const int kmj = k - j;
        for (int jj = 1, lo = kmj; jj <= kmj; ++jj, --lo)
            a[jj] = (a[jj + 1] * dl[lo] + a[jj] * dr[jj]) / (dl[lo] + dr[jj]);
    }
    return a[1];
}

void traceSplineCurve(PlotContext* ctx, const float* x, const float* y, int n,
                      CurvePointSink& sink) {
    const int k = ctx->curve.splineOrder + 1;
    if (k < 2 || k > maxOrder || (2LL * k - 1) * n > 1000 || n < k) {
        warnInt(ctx, 31, n);
        return;
    }
    const bool parametric = ctx->map.curveMode == 4;
    if (!parametric) {
        for (int i = 0; i + 1 < n; ++i) {
            if (!(x[i] < x[i + 1])) { // also a coordinate that is not a number
                warn(ctx, 32);
                return;
            }
        }
    }
    SplineWork work;
    if (!work.allocate(n, k)) {
        warn(ctx, 53);
        return;
    }
    const int m = ctx->curve.splinePoints;
    int hint = 0;
    if (parametric) {
        float* t = work.parameters;
        t[0] = 0.0f;
        for (int i = 1; i < n; ++i) {
            const float dx = x[i] - x[i - 1], dy = y[i] - y[i - 1];
            t[i] = t[i - 1] + std::sqrt(dx * dx + dy * dy);
        }
        splineKnots(t, n, k, work.knots);
        if (splineCoefficients(t, x, work.knots, n, k, work.band, work.coefA) != 0 ||
            splineCoefficients(t, y, work.knots, n, k, work.band, work.coefB) != 0) {
            warn(ctx, 38);
            return;
        }
        const float h = (t[n - 1] - t[0]) / static_cast<float>(m);
        sink.point(x[0], y[0], false);
        for (int i = 1; i < m; ++i) {
            const float ti = t[0] + static_cast<float>(i) * h;
            const float px = evaluateSpline(work.knots, work.coefA, n, k, ti, 0, &hint);
            const float py = evaluateSpline(work.knots, work.coefB, n, k, ti, 0, &hint);
            sink.point(px, py, true);
        }
        sink.point(x[n - 1], y[n - 1], true);
        return;
    }

    splineKnots(x, n, k, work.knots);
    if (splineCoefficients(x, y, work.knots, n, k, work.band, work.coefA) != 0) {
        warn(ctx, 38);
        return;
    }
    const bool logX = ctx->axisSettings.logAxis[0] == 1;
    const bool logY = ctx->axisSettings.logAxis[1] == 1;
    // On a logarithmic x axis the points are spaced evenly on the axis, in log10.
    const float start = logX ? std::log10(x[0]) : x[0];
    const float end = logX ? std::log10(x[n - 1]) : x[n - 1];
    const float h = (end - start) / static_cast<float>(m);
    sink.point(x[0], y[0], false);
    for (int i = 1; i < m; ++i) {
        const float s = start + static_cast<float>(i) * h;
        const float xi = logX ? std::pow(10.0f, s) : s;
        float yi = evaluateSpline(work.knots, work.coefA, n, k, xi, 0, &hint);
        if (logY && yi <= 0.0f) yi = 1e-6f;
        sink.point(xi, yi, true);
    }
    sink.point(x[n - 1], y[n - 1], true);
}

void drawSplineCurve(PlotContext* ctx, const float* x, const float* y, int n) {
    class UserPen final : public CurvePointSink {
    public:
        explicit UserPen(PlotContext* ctx) : ctx_(ctx) {}
        void point(float x, float y, bool draw) override {
            if (draw)
                drawToUserPoint(ctx_, x, y);
            else
                moveToUserPoint(ctx_, x, y);
        }

    private:
        PlotContext* ctx_;
    } pen(ctx);
    traceSplineCurve(ctx, x, y, n, pen);
}

} // namespace kalvot

using namespace kalvot;

extern "C" void splmod(int order, int points) {
    PlotContext* ctx = enterRoutineTolerant("splmod");
    if (ctx == nullptr) return;
    int bad = checkRange(ctx, order, 2, 10);
    bad += checkRange(ctx, points, 5, 30000);
    if (bad != 0) return;
    ctx->curve.splineOrder = order;
    ctx->curve.splinePoints = points;
}
