// swgbut, swgfoc, swglis, swgbox, swgscl and swgval: a widget's state, focus, selection
// or value, changed by the program. None of them calls a callback.
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "widgets/main_widget.h"
#include "widgets/progress_bar.h"
#include "widgets/scale.h"
#include "widgets/screen_services.h"
#include "widgets/setters.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace kalvot;

namespace {

void repaint(win::HWND w) {
    win::InvalidateRect(w, nullptr, win::TRUE);
}

// Moves one scroll bar of a draw widget, then has the back buffers copied to the screen. NaN is
// turned away first because clamping would let it through to the integer cast, which has no
// defined result for it.
void setDrawScroll(WidgetState* s, int i, bool vertical, float value) {
    if (s->records[i].value == 0 || std::isnan(value)) return;
    win::HWND w = s->windows[i];
    int bar = vertical ? win::SB_VERT : win::SB_HORZ;
    int lo = 0, hi = 0;
    win::GetScrollRange(w, bar, &lo, &hi);
    // Adding 0.5 before the cast rounds: 41.6 becomes 42. Clamping while still in float keeps huge
    // or infinite values from overflowing the cast.
    auto position =
        static_cast<int>(std::clamp(value + 0.5f, static_cast<float>(lo), static_cast<float>(hi)));
    win::SetScrollPos(w, bar, position, win::TRUE);
    refreshWindows(currentPlotContext());
}

// Moves a scale's scroll bar and updates its value label. The limits are kept as floats in the
// label's record, which directly follows the scale's.
void setScale(WidgetState* s, int i, float value) {
    const WidgetRecord& label = s->records[i + 1];
    float minimum = floatOf(label.value);
    float maximum = floatOf(label.secondValue);
    // Negated so that NaN, for which both comparisons are false, is refused too.
    if (!(value >= minimum && value <= maximum)) {
        widgetError("Value is out of range", "swgscl");
        return;
    }
    win::HWND w = s->windows[i];
    int lo = 0, hi = 0;
    win::GetScrollRange(w, win::SB_CTL, &lo, &hi);
    bool vertical = s->records[i].type == TypeScaleVertical;
    // The upper end of the scroll range serves as the number of steps, and the position is
    // truncated: 2.57 on a horizontal scale from 0 to 10 with 100 steps stands at 25, while the
    // record keeps 2.57.
    win::SetScrollPos(w, win::SB_CTL, scalePosition(minimum, maximum, value, hi, vertical, false),
                      win::TRUE);
    s->records[i].value = storeFloat(value);
    showScaleValue(s, i, value);
    repaint(s->windows[i + 1]);
}

} // namespace

extern "C" {

// A check box is set at once; a push button given 1 only has a click queued, so its effect comes
// after this call returns.
void swgbut(int id, int value) {
    WidgetState* s = widgetContext("swgbut");
    int i = setterIndex(s, id, {TypeCheckBox, TypePushButton}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    WidgetRecord& r = s->records[i];
    if (r.type == TypeCheckBox) {
        win::SendMessageW(s->windows[i], win::BM_SETCHECK, value == 1 ? 1 : 0, 0);
        r.value = value == 1 ? 1 : 0;
    } else if (value == 1) {
        // Handled later in the loop exactly as a click.
        win::PostMessageW(s->clientWindow, win::WM_COMMAND,
                          win::MAKEWPARAM(static_cast<win::WORD>(controlIdOf(i)), win::BN_CLICKED),
                          reinterpret_cast<win::LPARAM>(s->windows[i]));
    } else {
        r.value = 0;
    }
}

void swgfoc(int id) {
    WidgetState* s = widgetContext("swgfoc");
    int i = setterIndex(s, id,
                        {TypeText, TypeLabelledText, TypeFileText, TypeList, TypePushButton,
                         TypeQuitButton, TypeOkButton},
                        "Not allowed ID", Inactive::Skip);
    if (i < 0 || s->records[i].status == 2) return;
    win::SetFocus(s->windows[i]);
    s->focusIndex = i;
}

void swglis(int id, int item) {
    WidgetState* s = widgetContext("swglis");
    int i = setterIndex(s, id, {TypeList, TypeDropDown}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    bool list = s->records[i].type == TypeList;
    win::HWND w = s->windows[i];
    auto count =
        static_cast<int>(win::SendMessageW(w, list ? win::LB_GETCOUNT : win::CB_GETCOUNT, 0, 0));
    // Items count from 1, and 0 is allowed: it becomes index -1, which clears the selection. A
    // failed count of -1 puts every item out of range.
    if (item < 0 || item > count) {
        widgetError("Not allowed value", "swglis");
        return;
    }
    win::SendMessageW(w, list ? win::LB_SETCURSEL : win::CB_SETCURSEL,
                      static_cast<win::WPARAM>(item - 1), 0);
    s->records[i].value = item;
    repaint(w);
}

void swgbox(int id, int item) {
    WidgetState* s = widgetContext("swgbox");
    int i = setterIndex(s, id, {TypeRadioItem}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    // The ID of any item will do, since each record of the box holds the index of the first one.
    // With first at 7 and item 2, record 8 is checked and the others are cleared.
    auto first = static_cast<int>(s->records[i].secondValue);
    for (int k = first; k < radioBoxEnd(s, first); ++k) {
        win::SendMessageW(s->windows[k], win::BM_SETCHECK, k - first + 1 == item ? 1 : 0, 0);
        s->records[k].value = item;
        repaint(s->windows[k]);
    }
}

// A negative ID picks the vertical scroll bar of a draw widget, a positive one the horizontal.
// Inactive widgets pass setterIndex here, so a draw widget can still be scrolled; an inactive
// scale is then skipped without a message.
void swgscl(int id, float value) {
    WidgetState* s = widgetContext("swgscl");
    int i = setterIndex(s, unsignedWidgetId(id), {TypeScaleHorizontal, TypeScaleVertical, TypeDraw},
                        "Not allowed ID", Inactive::Change);
    if (i < 0) return;
    if (s->records[i].type == TypeDraw)
        setDrawScroll(s, i, id < 0, value);
    else if (s->records[i].status != 1)
        setScale(s, i, value);
}

void swgval(int id, float value) {
    WidgetState* s = widgetContext("swgval");
    int i = setterIndex(s, id, {TypeProgressBar}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    auto* v = reinterpret_cast<ProgressBarValues*>(s->records[i].value);
    if (!(value >= v->minimum && value <= v->maximum)) {
        widgetError("Value is out of range", "swgval");
        return;
    }
    // An unchanged value returns before painting and before queued messages are dispatched.
    if (value == v->value) return;
    v->value = value;
    paintProgressBar(s, i);
    // The bar moves while the program computes.
    dispatchQueuedMessages();
}

} // extern "C"
