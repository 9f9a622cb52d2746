#include "graphs/axis_scaling.h"

#include "graphs/dates.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace kalvot {

namespace {

// The first label: the first whole multiple of the step from the axis begin towards its end
// (the begin itself when it is one). False when the ratio does not fit 32 bits.
bool firstMultiple(float begin, float step, float* first) {
    const float t = begin / step;
    const std::optional<int> whole = checkedInt(t);
    if (!whole) return false;
    int k = *whole;
    const double fraction = std::fabs(t - static_cast<float>(k));
    if (fraction >= 1e-15 && begin >= 0) ++k;
    *first = fraction < 1e-15 ? begin : static_cast<float>(k) * step;
    return true;
}

// Numbers, and exponents of logarithmic axes: a step of 1, 2 or 5 times a power of ten that
// gives the labels room on the axis.
void scaleNumbers(PlotContext* ctx, int ax, bool logarithmic, float begin, float end, float& first,
                  float& step, LabelWidth width) {
    AxisSettings& s = ctx->axisSettings;
    const float d = end - begin;
    // The power of ten of the span: 1 <= q < 10.
    int n = 0;
    for (int round = 0; round < 50; ++round) {
        const float q = static_cast<float>(static_cast<double>(d) / std::pow(10.0, n));
        if (q >= 10.0f)
            ++n;
        else if (q < 1.0f)
            --n;
        else
            break;
    }
    const float q = static_cast<float>(static_cast<double>(d) / std::pow(10.0, n));
    const int m = q >= 1.0f && q < 10.0f ? static_cast<int>(q) : 0; // the first digit
    step = static_cast<float>(std::pow(10.0, n));
    int decimals = n < 0 ? -n : -1;

    const int length = s.axisLength[ax];
    int room = ax == 0 ? 200 : 100;
    if (ax == 0) {
        // Wide labels of the x axis need more room than the usual.
        float label = begin;
        firstMultiple(begin, step, &label);
        s.labelDecimals[0] = decimals;
        char text[labelBufferSize];
        formatAxisLabel(ctx, label, 0, logarithmic, 1, text, sizeof text);
        room = std::max(room, truncateToInt(1.25 * width(ctx, text)));
    }

    const bool exponentLabels = s.labelType[ax] == 2 || s.labelType[ax] == 13;
    bool finer = false;
    if (m == 1) {
        if (logarithmic) {
            if (step > 2.0f) step = 1.0f;
        } else if (length / 2 >= room) {
            if (exponentLabels && q > 1.8f) {
                step /= 2.0f;
            } else if (length / 5 >= room) {
                step /= 5.0f;
            } else {
                step /= 2.0f;
            }
            finer = true;
        }
    } else if (m == 2 || m == 3) {
        if (!logarithmic && length / (2 * m) >= room) {
            step /= 2.0f;
            finer = true;
        }
    } else if (m >= 5) {
        if (length / m < room || (m >= 7 && exponentLabels)) step *= 2.0f;
    }
    if (finer) {
        if (n < 0)
            ++decimals;
        else if (n == 0)
            decimals = 1;
    }
    s.labelDecimals[ax] = decimals;

    if (!firstMultiple(begin, step, &first)) {
        // Labels this far from zero in steps this small: one interval over the whole axis.
        first = begin;
        step = end - begin;
        s.labelDecimals[ax] = 3;
        return;
    }
    if (exponentLabels) {
        // Decimals of the mantissa of the largest label.
        const float last = first + static_cast<float>(labelSteps(end, first, step)) * step;
        float v = std::max(std::fabs(first), std::fabs(last));
        while (v >= 10.0f) {
            v /= 10.0f;
            if (decimals >= 1) ++decimals;
        }
        while (v > 0.0f && v < 1.0f) {
            v *= 10.0f;
            --decimals;
        }
        s.labelDecimals[ax] = std::max(decimals, 1);
    }
}

// Times of day in seconds: steps of whole seconds, minutes or hours.
void scaleTimes(PlotContext* ctx, float begin, float end, float& first, float& step) {
    const float span = end - begin;
    const int seconds = truncateToInt(span);
    double stepSeconds;
    if (seconds < 120) {
        ctx->axisSystem.timeLabelFormat = 2;
        stepSeconds = seconds < 8    ? 1
                      : seconds < 15 ? 2
                      : seconds < 30 ? 5
                      : seconds < 60 ? 10
                                     : 20;
    } else {
        ctx->axisSystem.timeLabelFormat = 0;
        const int minutes = truncateToInt(span / 60.0f);
        double stepMinutes;
        if (minutes < 240) {
            stepMinutes = minutes < 8     ? 1
                          : minutes < 15  ? 2
                          : minutes < 30  ? 5
                          : minutes < 60  ? 10
                          : minutes < 120 ? 15
                                          : 30;
        } else {
            const int hours = minutes / 60;
            int power = 1;
            while (hours / power > 9) power *= 10;
            const int q = hours / power;
            const double base = 60.0 * power;
            stepMinutes = q == 1 ? base / 5 : q <= 3 ? base / 2.5 : q <= 7 ? base : 2 * base;
            if (stepMinutes > 300) stepMinutes *= 1.2;
        }
        stepSeconds = stepMinutes * 60;
    }
    step = static_cast<float>(stepSeconds);
    // The first label: the first whole multiple of the step at or above the begin, below zero
    // as above it (rounding the quotient up, not towards zero).
    const double whole = step;
    first = static_cast<float>(std::ceil(static_cast<double>(begin) / whole) * whole);
}

// Day numbers: steps of days, or of months starting on the first of a month.
void scaleDates(PlotContext* ctx, int ax, float begin, float end, float& first, float& step) {
    AxisSettings& s = ctx->axisSettings;
    step = 1.0f;
    s.dateStepCode[ax] = 0;
    s.dateMinorCode[ax] = 0;
    first = static_cast<float>(truncateToInt(begin + 0.5));
    const float span = end - begin;
    if (span < 6.0f) return;
    if (span < 11.0f) {
        step = 2.0f;
        return;
    }
    if (span < 16.0f) {
        step = 3.0f;
        return;
    }
    if (span < 36.0f) {
        step = 7.0f;
        return;
    }
    int day = 0, month = 0, year = 0;
    if (!dateOfDayNumber(ctx, truncateToInt(first), &day, &month, &year)) return; // day steps
    // From the first label's date to the first of a month, then on to the months of the step.
    double days = 0;
    if (day != 1) {
        days += daysInMonth(month, year) - day + 1;
        if (++month > 12) month = 1, ++year;
    }
    auto advanceTo = [&](auto wanted) {
        while (!wanted(month)) {
            days += daysInMonth(month, year);
            if (++month > 12) month = 1, ++year;
        }
    };
    if (span < 160.0f) {
        s.dateStepCode[ax] = 1;
    } else if (span < 500.0f) {
        s.dateStepCode[ax] = 2;
        advanceTo([](int m) { return m % 3 == 1; });
    } else if (span < 1000.0f) {
        s.dateStepCode[ax] = 3;
        advanceTo([](int m) { return m % 6 == 1; });
    } else {
        s.dateStepCode[ax] = 4;
        advanceTo([](int m) { return m == 1; });
    }
    first = static_cast<float>(static_cast<double>(first) + days);
}

} // namespace

void autoScaleAxis(PlotContext* ctx, float& begin, float& end, float& firstLabel, float& step,
                   int axis, LabelWidth width) {
    const int ax = std::clamp(axis, 1, 3) - 1;
    AxisSystemState& sys = ctx->axisSystem;
    AxisSettings& s = ctx->axisSettings;
    if (sys.autoScaleFlags[ax] != 1) return;
    float a = sys.dataMin[ax], e = sys.dataMax[ax];
    const bool logarithmic = s.logAxis[ax] == 1;
    if (logarithmic) {
        s.logLabelForm[ax] = 1;
        if (a > 0.0f) {
            a = std::log10(a);
        } else {
            warn(ctx, 23);
            a = -1.0f;
            sys.dataMin[ax] = 0.1f;
        }
        if (e > 0.0f) {
            e = std::log10(e);
        } else {
            warn(ctx, 24);
            e = 0.0f;
            sys.dataMax[ax] = 1.0f;
        }
    }
    // Extremes that are not numbers, or whose span is not, give no scaling: the axis keeps
    // the values it was given.
    if (!std::isfinite(a) || !std::isfinite(e) || !std::isfinite(e - a)) {
        warn(ctx, 2);
        return;
    }
    begin = a;
    end = e;
    if (s.labelMode[ax] == 1 && !logarithmic)
        scaleTimes(ctx, a, e, firstLabel, step);
    else if (s.labelMode[ax] == 3)
        scaleDates(ctx, ax, a, e, firstLabel, step);
    else
        scaleNumbers(ctx, ax, logarithmic, a, e, firstLabel, step, width);
}

} // namespace kalvot
