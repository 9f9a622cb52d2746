// wgscl: a horizontal or vertical scale with a title and a label showing its value.
#include "widgets/scale.h"

#include "kalvot.h"
#include "kernel/number_format.h"
#include "widgets/leaf_widget.h"
#include "widgets/options.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <string_view>

namespace kalvot {

// A vertical scale has its maximum at position 0, the top. For the value 3 between 0 and 10 in 100
// steps the position is 30 horizontally and 70 vertically. Without rounding the fraction is cut
// off.
int scalePosition(float minimum, float maximum, float value, int steps, bool vertical,
                  bool rounded) {
    // wgscl accepts a minimum equal to the maximum, which would divide by zero below.
    if (maximum <= minimum) return 0;
    auto n = static_cast<float>(steps);
    float position = vertical ? (maximum - value) * n / (maximum - minimum)
                              : (value - minimum) * n / (maximum - minimum);
    return static_cast<int>(rounded ? position + 0.5f : position);
}

// The inverse of scalePosition. The range is read from the record after the scale, where wgscl
// stores it with the value label, so the two records must stay adjacent.
float scaleValue(const WidgetState* s, int index, int position, int steps) {
    const WidgetRecord& label = s->records[index + 1];
    float minimum = floatOf(label.value);
    float maximum = floatOf(label.secondValue);
    // The span is multiplied by the position before the division, in 32 bits: a step of
    // a scale from 0 to 10 in 100 steps is exactly the float 0.1, 0.2, ...
    auto p = static_cast<float>(position);
    auto n = static_cast<float>(steps > 0 ? steps : 1);
    if (s->records[index].type == TypeScaleHorizontal) return minimum + (maximum - minimum) * p / n;
    return maximum + (minimum - maximum) * p / n;
}

void showScaleValue(WidgetState* s, int index, float value) {
    int label = index + 1;
    // Status 2 marks a value label that is to stay without text; wgscl sets it from the slider
    // value option.
    if (label >= s->recordCount || s->records[label].status == 2) return;
    char text[41];
    // The scale's own record holds the number of decimals in secondValue.
    formatFloat(value, static_cast<int>(s->records[index].secondValue), text, sizeof text, 0);
    if (auto wide = toWideString(s, s->records[index].encoding, text))
        win::SetWindowTextW(s->windows[label], wide->c_str());
}

} // namespace kalvot

using namespace kalvot;

namespace {

enum : uint8_t { ScaleHorizontal = 0, ScaleVertical = 1 };

// A label that is empty or made only of spaces counts as no title.
bool hasText(std::string_view label) {
    return label.find_last_not_of(' ') != std::string_view::npos;
}

// Steps of the scroll range: 100 with the automatic step, else one per step.
int scaleSteps(WidgetState* s, float minimum, float maximum) {
    if (s->scaleStep <= 0.0f) return 100;
    // A range of 10 with step 3 gives 3.83, hence 3 steps.
    float steps = (maximum - minimum) / s->scaleStep + 0.5f;
    // More than 10000 whole steps (compared before the conversion, which could overflow).
    if (steps >= 10001.0f) {
        widgetError("Too small step size", "wgscl");
        return 100;
    }
    // A range below half a step, or an empty one, still gets one step, so the divisions by the
    // step count stay valid.
    return steps < 1.0f ? 1 : static_cast<int>(steps);
}

} // namespace

extern "C" int wgscl(int parent, const char* label, float minimum, float maximum, float value,
                     int decimals) {
    WidgetState* s = widgetContext("wgscl");
    if (s == nullptr) return -1;
    auto wideLabel = toWideString(s, s->encoding, label);
    // Three is the number of records made below: title, scale and value label.
    if (!wideLabel || checkLeafParent(s, parent, 3) != 0) return -1;
    // The negated form also rejects NaN; a range of a single value passes.
    if (!(minimum <= maximum && minimum <= value && value <= maximum)) {
        widgetError("Value out of range", "wgscl");
        return -1;
    }
    int lh = s->charHeight;
    int gap = lh + lh / 4;
    bool vertical = s->scaleOrientation == ScaleVertical;
    bool titled = hasText(label != nullptr ? label : "");

    // The title's record is added even when there is no text, and then gets no window here. The
    // whole scale is placed under this first record, and its parts are laid out inside that
    // rectangle.
    int title = addLeafRecord(s, parent, TypeLabel);
    int w = defaultWidthPixels(s);
    // With a character height of 16 the gap is 20, and a horizontal scale is 56 high with a title
    // or 36 without. Taking off the gaps leaves a bar of 16 either way.
    int h = vertical ? 2 * w / 3 + gap : titled ? lh / 2 + 3 * lh : 2 * lh + lh / 4;
    LeafRect place = placeLeaf(s, parent - 1, title, h);
    int x = place.x, y = place.y;
    if (titled) {
        createControl(s, title, L"static", L"", win::WS_CHILD | win::WS_VISIBLE | win::SS_LEFT,
                      {x, y, place.w, lh});
        win::SetWindowTextW(s->windows[title], wideLabel->c_str());
        applyWidgetFont(s);
        s->records[title].width = place.w;
        s->records[title].height = lh;
        // The bar and value label move down only when a title takes up the first line.
        y += gap;
    }

    int i = addLeafRecord(s, parent, vertical ? TypeScaleVertical : TypeScaleHorizontal);
    s->records[i].value = storeFloat(value);
    s->records[i].secondValue = decimals;
    int v = addLeafRecord(s, parent, TypeLabel);
    // The range goes into the label's record because the scale's two fields already hold the value
    // and the decimals.
    s->records[v].value = storeFloat(minimum);
    s->records[v].secondValue = storeFloat(maximum);
    s->records[v].status = s->sliderValueOption == 1 ? 2 : 0;

    s->records[i].width = place.w;
    s->records[i].height = place.h;
    LeafRect bar = vertical ? LeafRect{x, y, lh, place.h - gap}
                            : LeafRect{x, y, place.w, place.h - gap - (titled ? gap : 0)};
    win::HWND scroll = createControl(
        s, i, L"scrollbar", L"",
        win::WS_CHILD | win::WS_VISIBLE | (vertical ? win::SBS_VERT : win::SBS_HORZ), bar);
    int steps = scaleSteps(s, minimum, maximum);
    win::SetScrollRange(scroll, win::SB_CTL, 0, steps, win::FALSE);
    // Rounding puts the thumb at the step nearest to the initial value.
    win::SetScrollPos(scroll, win::SB_CTL,
                      scalePosition(minimum, maximum, value, steps, vertical, true), win::FALSE);

    // The value stands beside the middle of a vertical bar, or centred below a horizontal one.
    LeafRect valueLabel =
        vertical ? LeafRect{x + lh + lh / 2, y + bar.h / 2 - lh / 2, place.w - (lh + lh / 2), lh}
                 : LeafRect{x, y + gap, place.w, lh};
    createControl(s, v, L"static", L"",
                  win::WS_CHILD | win::WS_VISIBLE | (vertical ? win::SS_LEFT : win::SS_CENTER),
                  valueLabel);
    s->records[v].width = valueLabel.w;
    s->records[v].height = valueLabel.h;
    // Needs the label's window and status and the scale's decimals, so it comes after all of them
    // are set.
    showScaleValue(s, i, value);
    applyWidgetFont(s);
    // The ID is that of the scale, not of the title before it: a title at index 4 puts the scale
    // at index 5, with ID 6.
    return i + 1;
}
