// The labels of an axis: the text of each label type (numbers, exponent forms, powers of ten,
// times of day, map degrees, dates, user strings), which labels an axis shows, their values,
// and the width of the widest.
#pragma once

struct PlotContext;

namespace kalvot {

// Labels are built in buffers of this many bytes.
constexpr int labelBufferSize = 81;

// The width of a label text in plot units at the current text settings.
using LabelWidth = int (*)(PlotContext* ctx, const char* text);
// The text layer's measure (measureText).
int labelTextWidth(PlotContext* ctx, const char* text);

// n in decimal without padding; the length.
int formatIntToBuffer(int n, char* buffer, int size);

// value as mantissa and power of ten: form 1 "2.5*10", the exponent raised ("2.5*10[3$"),
// any other form "2.5E3"; the mantissa with `decimals` decimals. The length.
int formatExponentLabel(PlotContext* ctx, float value, int decimals, char* buffer, int size,
                        int form);

// The text of the label with the given index (from 0) and value on axis 1, 2 or 3, by the
// axis's label type, label mode, decimals and forms; the length (0: no text).
int formatAxisLabel(PlotContext* ctx, float value, int index, bool logarithmic, int axis,
                    char* buffer, int size);

// The label indices that a selection shows of the labels 0..n: from first to last in steps of
// increment (never 0).
void selectLabelRange(int n, int selection, int* first, int* last, int* increment);

// The number of label steps from the first label up to the end of a scaling (0.0001 of a step
// tolerated), saturated to 32 bits; 0 for an undefined ratio. Counted in double precision when
// the distance leaves the floats (a first label far beyond an end of the axis).
int labelSteps(float end, float firstLabel, float step);

// The width of the widest label from the first label up to the end in steps of step, as the
// axis's selection shows them (plot units; 0 without labels).
int measureAxisLabels(PlotContext* ctx, float end, float firstLabel, float step, int axis,
                      LabelWidth width = labelTextWidth);

// One label of an axis to draw: its index among the label steps, its value, the value at
// which it stands (half a step on for labels between the ticks), and its text.
struct AxisLabel {
    int index;
    float value;
    float position;
    char text[labelBufferSize];
};

class AxisLabelSink {
public:
    virtual void label(const AxisLabel& label) = 0;

protected:
    ~AxisLabelSink() = default;
};

// The number of label intervals of an axis: whole date steps for dates stepped by months,
// else label steps; one less for labels between the ticks.
int axisLabelIntervals(PlotContext* ctx, float end, float firstLabel, float step, int axis);

// The labels an axis shows, in order, with their values and texts: nothing when the axis has
// no labels. Sets the decimals from the first label and the step when the axis asks for
// that and is not scaled automatically.
void forEachAxisLabel(PlotContext* ctx, float end, float firstLabel, float step, bool logarithmic,
                      int axis, AxisLabelSink& sink);

// While labels of an axis are drawn: index mode for raised exponents and degree signs, no
// formula mode, and accent composition with "!" for German and Spanish date names. The
// settings come back when it goes.
class AxisLabelTextMode {
public:
    AxisLabelTextMode(PlotContext* ctx, bool logarithmic, int axis);
    ~AxisLabelTextMode();
    AxisLabelTextMode(const AxisLabelTextMode&) = delete;
    AxisLabelTextMode& operator=(const AxisLabelTextMode&) = delete;

    // Labels of powers of ten with raised exponents.
    bool powerLabels() const { return powerLabels_; }

private:
    PlotContext* ctx_;
    int indexMode_, texMode_, accentMode_;
    int accentGroup_ = -1, accentChar_ = 0;
    bool powerLabels_ = false;
};

} // namespace kalvot
