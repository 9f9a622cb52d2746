#include "graphs/axis_label_drawing.h"

#include "graphs/axis_labels.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "text/messages.h"

#include <algorithm>
#include <optional>

namespace kalvot {

namespace {

// Whether labels are drawn by their start (alignment 1 and the given other value) rather than
// by their end.
bool alignedBy(int alignment, int other) {
    return alignment == 1 || alignment == other;
}

// Moves a label along its axis so that the part it covers, from position + low to position +
// high, stays within [from, to]; its start wins over its end when it is longer than the axis.
int keepWithin(int position, int low, int high, int from, int to) {
    long long p = position; // a label far off the axis may stand near the end of int
    if (p + high > to) p = to - high;
    if (p + low < from) p = from - low;
    return static_cast<int>(p);
}

// How far the ticks reach beyond the axis line on the side of the labels: a whole major tick
// when they stand outside, half of one when centred, signed for the side.
int ticksBeyondLine(const AxisSettings& s, int ax) {
    if (s.ticksPerLabel[ax] <= 0) return 0;
    if (s.tickPosition[ax] == 0) return s.majorTickLength;
    if (s.tickPosition[ax] == 2) return s.majorTickLength / 2;
    return 0;
}

// Places and draws the labels of one axis as forEachAxisLabel delivers them.
class LabelPlacer final : public AxisLabelSink {
public:
    LabelPlacer(PlotContext* ctx, float begin, float end, int length, int sideFlag, int x, int y,
                int axis, bool powerLabels, AxisPositions* positions)
        : ctx_(ctx), positions_(positions), settings_(ctx->axisSettings), ax_(axis - 1),
          begin_(begin), scale_(static_cast<float>(length - 1) / (end - begin)), length_(length),
          x_(x), y_(y), sideFlag_(sideFlag), horizontalAxis_(axis == 1), powerLabels_(powerLabels),
          h_(ctx->text.charHeight) {
        const TextState& t = ctx->text;
        const float raised = t.indexHeightFactor + t.indexShiftFactor;
        const float height = static_cast<float>(h_);
        // Powers of ten stand higher by their raised exponent.
        labelHeight_ = powerLabels ? roundToInt(raised * height + 0.5f) : h_;
        lowered_ = truncateToInt((raised - 1.0f) * height + static_cast<float>(base()));
        centring_ = powerLabels && settings_.logLabelCentreWhole[ax_] == 1
                        ? height - raised * height / 2.0f
                        : height / 2.0f;
        alignment_ = settings_.labelAlignment[ax_];
        if (powerLabels) {
            tenWidth_ = labelTextWidth(ctx, "10");
            if (alignment_ == 0) alignment_ = 1;
        }
        if (settings_.labelType[ax_] == 12 && alignment_ == 0)
            alignment_ = settings_.userLabelsAlignTwo == 1 ? 2 : 1;
    }

    // Sets the angle and the fixed coordinate of the labels; the room they take across the
    // axis.
    int layout(float end, float firstLabel, float step) {
        const int b = base();
        const bool horizontalLabels = settings_.labelOrientation[ax_] == 0;
        if (horizontalAxis_ == horizontalLabels) {
            // Labels that stand across the axis: one text height.
            if (horizontalAxis_) {
                angle_ = 0;
                across_ = sideFlag_ == 1 ? b - labelHeight_ : powerLabels_ ? lowered_ : b;
            } else if (sideFlag_ == 1) {
                angle_ = 90;
                across_ = b - labelHeight_;
            } else if (settings_.rightAxisUpward == 1) {
                angle_ = 90;
                across_ = powerLabels_ ? lowered_ : b;
            } else {
                angle_ = 270;
                across_ = b + labelHeight_;
            }
            return labelHeight_;
        }
        // Labels that lie along the axis's normal: the widest label.
        widest_ = measureAxisLabels(ctx_, end, firstLabel, step, ax_ + 1);
        if (horizontalAxis_) {
            angle_ = settings_.labelOrientation[ax_] == 2 ? 270 : 90;
            if (angle_ == 270) centring_ = -centring_;
        } else {
            angle_ = 0;
        }
        return widest_;
    }

    // A label whose place along the axis no plot unit can hold is not drawn.
    void label(const AxisLabel& label) override {
        const int w = labelTextWidth(ctx_, label.text);
        float along = (label.position - begin_) * scale_;
        if (positions_ != nullptr) {
            // The placed position stands for the linear one: x + along (y - along) truncated.
            const std::optional<int> at = positions_->at(label.position);
            if (!at) return;
            along = horizontalAxis_ ? static_cast<float>(*at - x_) : static_cast<float>(y_ - *at);
        }
        const bool keep = settings_.labelPlacement[ax_] == 2;
        int px = 0, py = 0;
        if (horizontalAxis_) {
            const float start = along + static_cast<float>(x_) + 0.5f;
            const int from = x_, to = x_ + length_;
            if (angle_ == 0) {
                const int centreWidth =
                    powerLabels_ && settings_.logLabelCentreWhole[ax_] == 0 ? tenWidth_ : w;
                if (!placedAt(start - static_cast<float>(centreWidth) / 2.0f, &px)) return;
                py = across_;
                if (keep) px = keepWithin(px, 0, centreWidth, from, to);
            } else {
                if (!placedAt(start - centring_, &px)) return;
                const int b = base();
                if (sideFlag_ == 1)
                    py = alignedBy(alignment_, 4) ? b : b - widest_ + w;
                else
                    py = alignedBy(alignment_, 3) ? b + widest_ : b + w;
                if (angle_ == 270) py -= w;
                if (keep)
                    px = angle_ == 270 ? keepWithin(px, -h_, 0, from, to)
                                       : keepWithin(px, 0, h_, from, to);
            }
        } else {
            const float start = static_cast<float>(y_) - 0.5f - along;
            const int from = y_ - length_, to = y_;
            if (angle_ == 0) {
                if (!placedAt(start - centring_, &py)) return;
                const int b = base();
                if (sideFlag_ == 1)
                    px = alignedBy(alignment_, 3) ? b - widest_ : b - w;
                else
                    px = alignedBy(alignment_, 4) ? b : b - w + widest_;
                if (keep) py = keepWithin(py, 0, h_, from, to);
            } else {
                if (!placedAt(start + static_cast<float>(w) / 2.0f, &py)) return;
                px = across_;
                if (angle_ == 270) {
                    py -= w;
                    if (keep) py = keepWithin(py, 0, w, from, to);
                } else if (keep) {
                    py = keepWithin(py, -w, 0, from, to);
                }
            }
        }
        drawTextWithHeightAngle(ctx_, label.text, px, py, angle_, h_);
    }

private:
    static bool placedAt(float position, int* p) {
        const std::optional<int> at = checkedInt(position);
        if (at) *p = *at;
        return at.has_value();
    }

    // The line the labels start from: the label distance beyond the axis line and beyond the
    // ticks that stand outside it (half of them when centred), signed for the side.
    int base() const {
        return (horizontalAxis_ ? y_ : x_) + settings_.labelDistance[ax_] +
               ticksBeyondLine(settings_, ax_);
    }

    PlotContext* ctx_;
    AxisPositions* positions_;
    const AxisSettings& settings_;
    int ax_;
    float begin_, scale_;
    int length_, x_, y_, sideFlag_;
    bool horizontalAxis_, powerLabels_;
    int h_, labelHeight_ = 0, lowered_ = 0;
    float centring_ = 0.0f;
    int alignment_ = 0, tenWidth_ = 0;
    int angle_ = 0, across_ = 0, widest_ = 0;
};

// The distance from the axis line to where the name starts: the name distance beyond the
// ticks outside the line (half of them when centred) and the label distance, signed.
int nameDistance(const AxisSettings& s, int ax) {
    const int d = s.nameDistance[ax] + ticksBeyondLine(s, ax);
    return s.labelType[ax] != 0 ? d + s.labelDistance[ax] : d;
}

} // namespace

int drawAxisLabels(PlotContext* ctx, float begin, float end, float firstLabel, float step,
                   int length, int sideFlag, int x, int y, bool logarithmic, int axis,
                   AxisPositions* positions) {
    axis = std::clamp(axis, 1, 3);
    if (ctx->axisSettings.labelType[axis - 1] == 0) return 0;
    AxisLabelTextMode mode(ctx, logarithmic, axis);
    LabelPlacer placer(ctx, begin, end, length, sideFlag, x, y, axis, mode.powerLabels(),
                       positions);
    const int room = placer.layout(end, firstLabel, step);
    forEachAxisLabel(ctx, end, firstLabel, step, logarithmic, axis, placer);
    return room;
}

void drawAxisName(PlotContext* ctx, const char* name, int length, int sideFlag, int x, int y,
                  int labelRoom, int axis) {
    if (name == nullptr || trimmedLength(name) == 0) return;
    const int ax = std::clamp(axis, 1, 3) - 1;
    const AxisSettings& s = ctx->axisSettings;
    const int d = nameDistance(s, ax);
    const int nameHeight = s.nameHeight;

    const int keptHeight = ctx->text.charHeight;
    if (nameHeight != keptHeight) setCharacterHeight(ctx, nameHeight);
    int above = 0, below = 0, w = 0;
    measureText(ctx, name, &above, &below, &w);
    if (nameHeight != keptHeight) setCharacterHeight(ctx, keptHeight);

    int offset = 0;
    if (s.namePosition[ax] == 0)
        offset = truncateToInt(static_cast<float>(length - w) * 0.5f);
    else if (s.namePosition[ax] == 2)
        offset = length - w;

    int px = 0, py = 0, angle = 0;
    if (ax == 0) {
        px = x + offset;
        py = sideFlag == 0 ? y + d + labelRoom + above - nameHeight
                           : y + d - below - labelRoom - nameHeight;
    } else if (sideFlag == 1) {
        angle = 90;
        px = x + d - above - labelRoom;
        py = y - offset;
    } else if (s.rightAxisUpward == 1) {
        angle = 90;
        px = x + d + below + labelRoom;
        py = y - offset;
    } else {
        angle = 270;
        px = x + d + above + labelRoom;
        py = y - length + 1 + offset;
    }
    drawTextWithHeightAngle(ctx, name, px, py, angle, nameHeight);
}

} // namespace kalvot
