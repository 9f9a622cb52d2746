#include "graphs/axis_ticks.h"

#include "draw/pen_layer.h"
#include "graphs/axis_labels.h"
#include "graphs/dates.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>

namespace kalvot {

namespace {

// The direction of the next tick. Process-wide by design (see nextTickReversed); atomic, so
// that plots on several threads flip it without a data race.
std::atomic<int> tickReversed{0};

// Places ticks across one axis line.
class AxisTicks {
public:
    AxisTicks(PlotContext* ctx, float begin, float end, int length, int minorLength,
              int majorLength, int x, int y, int tickPosition, int axis, TickSink& sink)
        : ctx_(ctx), begin_(begin), end_(end),
          scale_(static_cast<float>(length - 1) / (end - begin)), x_(x), y_(y),
          horizontal_(axis == 1), minorLength_(minorLength), majorLength_(majorLength),
          minorStart_(tickPosition == 2 ? -minorLength / 2 : 0),
          majorStart_(tickPosition == 2 ? -majorLength / 2 : 0), sink_(sink) {}

    // Ticks every interval from the first label both ways to the axis ends; every perLabel-th
    // from the first label is a major tick (all of them with allMajor). A first label so far
    // from an end of the axis that their distance leaves the floats is placed in double
    // precision, as it is counted.
    void linear(float firstLabel, float interval, int perLabel, bool allMajor) {
        const long long kmin = labelSteps(firstLabel, begin_, interval);
        const long long kmax = labelSteps(end_, firstLabel, interval);
        if (std::isfinite(firstLabel - begin_) && std::isfinite(end_ - firstLabel))
            linearIn<float>(firstLabel, interval, -kmin, kmax, perLabel, allMajor);
        else
            linearIn<double>(firstLabel, interval, -kmin, kmax, perLabel, allMajor);
    }

    // Minor ticks at 2 to 9 times each power of ten of a logarithmic axis, within its ends.
    void logarithmicMinor(float firstLabel, float interval) {
        const long long from =
            -static_cast<long long>(truncateToInt(1e-4 + (firstLabel - begin_) / interval + 1));
        const long long to = truncateToInt((end_ - firstLabel) / interval + 1e-4 + 1);
        const float lo = std::min(begin_, end_), hi = std::max(begin_, end_);
        for (long long k = from; k <= to; ++k) {
            const double decade = static_cast<float>(k) * interval + firstLabel;
            for (int j = 2; j <= 9; ++j) {
                const float p = static_cast<float>(std::log10(j * std::pow(10.0, decade)));
                if (!(p >= lo && p <= hi)) continue;
                const int d = roundToInt((p - begin_) * scale_);
                place(horizontal_ ? x_ + d : y_ - d, minorStart_, minorLength_);
            }
        }
    }

    // Date axes stepped by months: major ticks at the label dates, minor ticks every day or
    // every step of a month code, starting where the major ticks start.
    void dates(float firstLabel, float step, int code, int minorCode) {
        int nominal = 0;
        const int count = countDateSteps(ctx_, firstLabel, end_, code);
        for (long long i = 0; i <= count; ++i) {
            const float v =
                advanceDateSteps(ctx_, firstLabel, end_, &nominal, static_cast<int>(i), code);
            place(atValue(v), majorStart_, majorLength_);
        }
        if (minorCode == 1) {
            const float day = step > 0 ? 1.0f : -1.0f;
            const long long kmin = truncateToInt((firstLabel - begin_) / day + 1e-4);
            const long long kmax = truncateToInt((end_ - firstLabel) / day + 1e-4);
            for (long long i = -kmin; i <= kmax; ++i)
                place(atValue(firstLabel + static_cast<float>(i) * day), majorStart_, minorLength_);
        } else if (minorCode > 1) {
            const int minor = minorCode - 1;
            const int before = countDateSteps(ctx_, firstLabel, begin_, minor);
            const int after = countDateSteps(ctx_, firstLabel, end_, minor);
            for (long long i = -before; i <= after; ++i) {
                const float v = advanceDateSteps(ctx_, firstLabel, i < 0 ? begin_ : end_, &nominal,
                                                 static_cast<int>(std::llabs(i)), minor);
                place(atValue(v), majorStart_, minorLength_);
            }
        }
    }

private:
    template <typename Real>
    void linearIn(Real firstLabel, Real interval, long long from, long long to, int perLabel,
                  bool allMajor) {
        const Real begin = begin_, scale = scale_;
        const Real x = static_cast<Real>(x_), y = static_cast<Real>(y_), half = 0.5;
        const Real offset = scale * (firstLabel - begin);
        for (long long k = from; k <= to; ++k) {
            const Real along = interval * static_cast<Real>(k) * scale;
            const std::optional<int> position =
                checkedInt(horizontal_ ? along + offset + x + half : y + half - offset - along);
            const bool major = allMajor || k % perLabel == 0;
            place(position, major ? majorStart_ : minorStart_, major ? majorLength_ : minorLength_);
        }
    }

    std::optional<int> atValue(float v) const {
        const float along = scale_ * (v - begin_);
        return checkedInt(horizontal_ ? along + static_cast<float>(x_) + 0.5f
                                      : static_cast<float>(y_) + 0.5f - along);
    }

    // A tick at a position along the axis, from start to start + length across it; none at a
    // position that no plot unit can hold.
    void place(std::optional<int> position, int start, int length) {
        if (!position) return;
        if (horizontal_)
            sink_.tick(*position, y_ + start, *position, y_ + start + length);
        else
            sink_.tick(x_ + start, *position, x_ + start + length, *position);
    }

    PlotContext* ctx_;
    float begin_, end_, scale_;
    int x_, y_;
    bool horizontal_;
    int minorLength_, majorLength_, minorStart_, majorStart_;
    TickSink& sink_;
};

class TickPen final : public TickSink {
public:
    explicit TickPen(PlotContext* ctx) : ctx_(ctx) {}
    void tick(int x1, int y1, int x2, int y2) override { drawTick(ctx_, x1, y1, x2, y2); }

private:
    PlotContext* ctx_;
};

} // namespace

void computeTicks(PlotContext* ctx, float begin, float end, float firstLabel, float step,
                  int length, int minorLength, int majorLength, int ticks, int x, int y,
                  bool logarithmic, int tickPosition, int axis, TickSink& sink) {
    if (ticks < 1) return;
    const AxisSettings& s = ctx->axisSettings;
    const int ax = std::clamp(axis, 1, 3) - 1;
    AxisTicks axisTicks(ctx, begin, end, length, minorLength, majorLength, x, y, tickPosition, axis,
                        sink);
    if (logarithmic && ticks >= 2) {
        // Label steps of whole decades: a major tick every decade, minor ticks within.
        const int r = s.logTicksAnyDecades == 0 ? 1 : roundToInt(step);
        const bool wholeDecades = std::fabs(step - static_cast<float>(r)) < 1e-4f ||
                                  std::fabs(step + static_cast<float>(r)) < 1e-4f;
        if (wholeDecades && std::fabs(firstLabel - std::round(firstLabel)) < 1e-4f) {
            const float interval = step > 0 ? 1.0f : -1.0f;
            axisTicks.linear(firstLabel, interval, 1, true);
            axisTicks.logarithmicMinor(firstLabel, interval);
            return;
        }
    }
    if (s.labelMode[ax] == 3) {
        if (s.dateStepCode[ax] > 0) {
            axisTicks.dates(firstLabel, step, s.dateStepCode[ax], s.dateMinorCode[ax]);
        } else {
            // One tick per label step, or one every day; all of major length.
            const float interval = s.dateMinorCode[ax] == 1 ? (step > 0 ? 1.0f : -1.0f) : step;
            axisTicks.linear(firstLabel, interval, 1, true);
        }
        return;
    }
    axisTicks.linear(firstLabel, step / static_cast<float>(ticks), ticks, false);
}

void drawTicks(PlotContext* ctx, float begin, float end, float firstLabel, float step, int length,
               int minorLength, int majorLength, int ticks, int x, int y, bool logarithmic,
               int tickPosition, int axis) {
    TickPen pen(ctx);
    computeTicks(ctx, begin, end, firstLabel, step, length, minorLength, majorLength, ticks, x, y,
                 logarithmic, tickPosition, axis, pen);
}

void drawTick(PlotContext* ctx, int x1, int y1, int x2, int y2) {
    if (nextTickReversed())
        drawSegment(ctx, x2, y2, x1, y1);
    else
        drawSegment(ctx, x1, y1, x2, y2);
}

bool nextTickReversed() {
    return tickReversed.fetch_xor(1) != 0;
}

void resetTickDirection() {
    tickReversed.store(0);
}

} // namespace kalvot
