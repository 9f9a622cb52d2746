// wgpbar and the painting of progress bars: a smooth bar, or segments of one step each.
#include "widgets/progress_bar.h"

#include "kalvot.h"
#include "kernel/number_format.h"
#include "platform/allocation.h"
#include "widgets/leaf_widget.h"
#include "widgets/options.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <string>

namespace kalvot {

namespace {

// Adds a half and truncates, which rounds half up for values from zero: 2.4 gives 2 and 2.5 gives
// 3.
int roundHalfUp(float v) {
    return static_cast<int>(v + 0.5f);
}

// The main widget a progress bar belongs to: the nearest one before it.
int mainWidgetBefore(const WidgetState* s, int index) {
    // The search goes by record order and not by parent, so a bar has to come after its main
    // widget in the table.
    for (int k = index - 1; k >= 0; --k)
        if (s->records[k].type == TypeMain) return k;
    return -1;
}

// FillRect leaves out the right and bottom edges, so callers pass the position one past the last
// pixel to fill.
void fill(win::HDC dc, int left, int top, int right, int bottom, win::HBRUSH brush) {
    win::RECT r{left, top, right, bottom};
    win::FillRect(dc, &r, brush);
}

void paintSmooth(win::HDC dc, const ProgressBarValues& v, bool vertical, int X, int Y, int W, int H,
                 win::HBRUSH brush) {
    // The divisor is positive because wgpbar accepts only a minimum below the maximum.
    float f = (v.value - v.minimum) / (v.maximum - v.minimum);
    if (vertical) {
        // The bar grows upward inside a one-pixel border. With Y = 0, H = 22 and f = 0.5, top is
        // 21 - 10 = 11, so rows 11 to 20 are filled, 10 of the 20 inner rows. The limit of Y + 1
        // keeps the frame's top line intact.
        int top = std::max(Y + H - 1 - roundHalfUp(f * static_cast<float>(H - 2)), Y + 1);
        fill(dc, X + 1, top, X + W - 1, Y + H - 1, brush);
    } else {
        // At the maximum the sum reaches X + W, so it is cut to X + W - 1 to spare the right line
        // of the frame.
        int right = std::min(X + 2 + roundHalfUp(f * static_cast<float>(W - 2)), X + W - 1);
        fill(dc, X + 1, Y + 1, right, Y + H - 1, brush);
    }
}

// Segments of one step each. A step of 0 divides the range into two segments; a bar of
// more segments than pixels shows one segment per pixel. Neither divides by zero.
void paintSegments(win::HDC dc, const ProgressBarValues& v, bool vertical, int X, int Y, int W,
                   int H, win::HBRUSH brush) {
    float range = v.maximum - v.minimum;
    int span = (vertical ? H : W) - 4;
    int n = 2;
    float step = v.step;
    if (step > 0.0f) {
        // A range of 10 with step 2 gives 5.5, hence 5 segments. The limit is compared as a float
        // before the conversion, since a tiny step could give a count beyond the range of int.
        float segments = range / step + 0.5f;
        int most = std::max(span, 2);
        n = segments >= static_cast<float>(most) ? most : std::max(static_cast<int>(segments), 2);
        // With the count at its limit the step is recomputed, so that the n segments still cover
        // the whole range.
        if (n == most) step = range / static_cast<float>(n);
    } else {
        step = range / static_cast<float>(n);
    }
    float done = v.value - v.minimum;
    int s = span / n + 1;
    // Every path above leaves n at 2 or more, so n - 1 is not zero. Only horizontal bars use the
    // pitch; vertical segments are stacked s pixels apart.
    double pitch = (static_cast<double>(W) - 4.0) / (n - 1);
    for (int k = 0; k < n; ++k) {
        bool full = done >= static_cast<float>(k + 1) * step;
        int length = s;
        if (!full) {
            // The segment the value falls in is drawn in proportion. With done = 5, step = 2 and s
            // = 21, segments 0 and 1 are full and segment 2 gets 1 * 21 / 2 + 0.5 = 11.
            length = static_cast<int>(
                (done - static_cast<float>(k) * step) * static_cast<float>(s) / step + 0.5f);
            if (length <= 0) return;
        }
        if (vertical) {
            // Segments are counted from the bottom. The bottom row is left out by the fill, so a
            // full segment covers s - 1 rows and a gap of one row separates it from the next.
            int bottom = Y + H - 2 - k * s;
            int top = std::max(bottom - length + 1, Y + 1);
            fill(dc, X + 2, top, X + W - 2, bottom, brush);
        } else {
            int left = X + 1 + static_cast<int>(k * pitch + 0.5);
            int right = std::min(left + length - 1, X + W - 1);
            fill(dc, left, Y + 2, right, Y + H - 2, brush);
        }
        // A partial segment is the last one with anything to show.
        if (!full) return;
    }
}

void paintLabel(WidgetState* s, int index, win::HDC dc, const ProgressBarValues& v,
                const ProgressBarStyle& style, int X, int Y, int W, int H) {
    char text[24];
    // A value of 3 between 0 and 8 gives 37.5 + 0.5, shown as 38 %.
    int percent = static_cast<int>((v.value - v.minimum) * 100.0f / (v.maximum - v.minimum) + 0.5f);
    // Two bytes are held back from formatInt for the space and the percent sign added after the
    // digits.
    int n = formatInt(percent, text, sizeof text - 2, 0, 0);
    text[n] = ' ';
    text[n + 1] = '%';
    text[n + 2] = '\0';
    auto wide = toWideString(s, s->records[index].encoding, text);
    if (!wide) return;
    // Without this the text would be drawn on a filled box that hides the bar behind it.
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, static_cast<win::COLORREF>(style.text));
    win::TEXTMETRICW tm{};
    win::GetTextMetricsW(dc, &tm);
    // The ascent without its internal leading approximates the height of the digits. Centring uses
    // it: with H = 20 and a = 10 the baseline lies (20 - 10) / 2 + 10 = 15 below Y.
    int a = tm.tmAscent - tm.tmInternalLeading;
    int length = static_cast<int>(wide->size());
    if (style.options & ProgressVertical) {
        // The label of a vertical bar stands to its right, half a character height away, outside
        // the bar's rectangle.
        win::SetTextAlign(dc, win::TA_LEFT | win::TA_BASELINE);
        win::TextOutW(dc, X + W + s->charHeight / 2, Y + H / 2 + a / 2, wide->c_str(), length);
    } else {
        win::SetTextAlign(dc, win::TA_CENTER | win::TA_BASELINE);
        win::TextOutW(dc, X + W / 2, Y + (H - a) / 2 + a, wide->c_str(), length);
    }
}

// Paints from back to front: background, frame, bar, then label. Both record fields are read as
// pointers, so the caller must have checked that neither is zero.
void paintOne(WidgetState* s, int i, win::HWND window) {
    const auto& v = *reinterpret_cast<const ProgressBarValues*>(s->records[i].value);
    const auto& style = *reinterpret_cast<const ProgressBarStyle*>(s->records[i].secondValue);
    int X = roundHalfUp(v.x), Y = roundHalfUp(v.y);
    int W = roundHalfUp(v.width), H = roundHalfUp(v.height);
    bool vertical = (style.options & ProgressVertical) != 0;
    win::HDC dc = win::GetDC(window);
    win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, 0);
    win::HGDIOBJ previous = win::SelectObject(dc, pen);
    win::HBRUSH bar = win::CreateSolidBrush(static_cast<win::COLORREF>(style.bar));
    if (style.options & ProgressBackground) {
        win::HBRUSH background =
            win::CreateSolidBrush(static_cast<win::COLORREF>(style.background));
        fill(dc, X, Y, X + W, Y + H, background);
        win::DeleteObject(background);
    }
    if (style.options & ProgressFrame) {
        // LineTo leaves out its end point, and each following line starts there, so the four lines
        // close the frame without going past the rectangle.
        win::MoveToEx(dc, X, Y, nullptr);
        win::LineTo(dc, X + W - 1, Y);
        win::LineTo(dc, X + W - 1, Y + H - 1);
        win::LineTo(dc, X, Y + H - 1);
        win::LineTo(dc, X, Y);
    }
    if (style.options & ProgressSmooth)
        paintSmooth(dc, v, vertical, X, Y, W, H, bar);
    else
        paintSegments(dc, v, vertical, X, Y, W, H, bar);
    win::DeleteObject(bar);
    if (style.options & ProgressLabel) paintLabel(s, i, dc, v, style, X, Y, W, H);
    // The pen has to be deselected before it is deleted, as GDI does not delete an object in use
    // by a context.
    win::SelectObject(dc, previous);
    win::DeleteObject(pen);
    win::ReleaseDC(window, dc);
}

} // namespace

void paintProgressBar(WidgetState* s, int which) {
    for (int i = 0; i < s->recordCount; ++i) {
        if ((which != -1 && which != i) || s->records[i].type != TypeProgressBar) continue;
        // Bars whose blocks are not both present are passed over, because paintOne dereferences
        // them.
        if (s->records[i].value == 0 || s->records[i].secondValue == 0) continue;
        win::HWND window = liveWindow(s, mainWidgetBefore(s, i));
        if (window != nullptr) paintOne(s, i, window);
    }
}

} // namespace kalvot

using namespace kalvot;

extern "C" int wgpbar(int parent, float minimum, float maximum, float step) {
    WidgetState* s = widgetContext("wgpbar");
    if (s == nullptr) return -1;
    // The condition is written as a negated conjunction so that a NaN in any argument is rejected
    // too. The step must be smaller than the range; 0 is allowed.
    if (!(minimum < maximum && minimum >= 0.0f && step >= 0.0f && step < maximum - minimum)) {
        widgetError("Bad scaling values", "wgpbar");
        return -1;
    }
    if (checkLeafParent(s, parent) != 0) return -1;
    // Both blocks are made before the record, so that a failure leaves nothing behind.
    auto* values =
        static_cast<ProgressBarValues*>(rtl::allocateZeroed(1, sizeof(ProgressBarValues)));
    auto* style = static_cast<ProgressBarStyle*>(rtl::allocateZeroed(1, sizeof(ProgressBarStyle)));
    if (values == nullptr || style == nullptr) {
        std::free(values);
        std::free(style);
        widgetError("Not enough memory", "wgpbar");
        return -1;
    }
    int i = addLeafRecord(s, parent, TypeProgressBar);
    WidgetRecord& r = s->records[i];
    // The record's integer fields carry the addresses of the two blocks, where paintOne finds
    // them.
    r.value = reinterpret_cast<intptr_t>(values);
    r.secondValue = reinterpret_cast<intptr_t>(style);
    int lh = s->charHeight;
    bool vertical = s->progressOrientation == 1;
    int h = static_cast<int>(1.25f * static_cast<float>(lh));
    if (vertical) {
        int w = defaultWidthPixels(s);
        // With w = 150 and a character height of 16 this is 100 + 16 + 4 = 120.
        h = 2 * w / 3 + lh + lh / 4;
    }
    LeafRect place = placeLeaf(s, parent - 1, i, h);
    // The width is narrowed after placement, so the parent's layout has worked with the width that
    // placeLeaf chose.
    if (vertical) place.w = static_cast<int>(1.25f * static_cast<float>(lh));
    *values = ProgressBarValues{minimum,
                                maximum,
                                step,
                                minimum,
                                static_cast<float>(place.x),
                                static_cast<float>(place.y),
                                static_cast<float>(place.w),
                                static_cast<float>(place.h)};
    r.width = place.w;
    r.height = place.h;
    style->options = (s->progressSmooth ? ProgressSmooth : 0) | (vertical ? ProgressVertical : 0) |
                     (s->progressLabel ? ProgressLabel : 0) |
                     (s->progressBackground ? ProgressBackground : 0) |
                     (s->progressFrame ? ProgressFrame : 0);
    // Colours that were not set fall back to a white background, black text and a green bar.
    style->background = static_cast<int32_t>(s->backColourSet ? s->backColour : 0x00FFFFFF);
    style->text = static_cast<int32_t>(s->foreColourSet ? s->foreColour : 0);
    style->bar = static_cast<int32_t>(s->progressColourSet ? s->progressColour : 0x0000FF00);
    return i + 1;
}
