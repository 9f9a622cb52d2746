// wgsep and the painting of separator lines.
#include "widgets/separator.h"

#include "kalvot.h"
#include "platform/allocation.h"
#include "widgets/layout.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstdlib>

namespace kalvot {

namespace {

// The main widget that the separator at index belongs to: the nearest one before it.
int mainWidgetBefore(const WidgetState* s, int index) {
    for (int k = index - 1; k >= 0; --k)
        if (s->records[k].type == TypeMain) return k;
    return -1;
}

// Draws one line through the middle of the separator's box, moved by offset across its direction.
// A horizontal one at y 20 with height 10 and offset 1 runs at y 26.
void drawLine(win::HDC dc, const SeparatorGeometry& g, int offset) {
    if (g.orientation == SeparatorHorizontal) {
        int y = g.y + g.height / 2 + offset;
        win::MoveToEx(dc, g.x, y, nullptr);
        win::LineTo(dc, g.x + g.width - 1, y);
    } else {
        int x = g.x + g.width / 2 + offset;
        win::MoveToEx(dc, x, g.y, nullptr);
        win::LineTo(dc, x, g.y + g.height - 1);
    }
}

void paintSeparator(WidgetState* s, int i, win::HWND window) {
    const auto& g = *reinterpret_cast<const SeparatorGeometry*>(s->records[i].value);
    uint8_t flags = s->records[i].colourFlags;
    win::HDC dc = win::GetDC(window);
    bool dashed = g.style == LineDash || g.style == LineDdas;
    // GDI fills the gaps of a dashed pen with the background colour, so they are given the button
    // face colour.
    if (dashed) win::SetBkColor(dc, win::GetSysColor(win::COLOR_BTNFACE));
    // A colour set for the widget itself wins over the style's default of grey or black.
    win::COLORREF first = (flags & OwnForeColour) ? s->foreColours[i]
                          : g.style == LineStan   ? 0x00646464
                                                  : 0x00000000;
    win::HPEN pen = win::CreatePen(dashed ? win::PS_DASH : win::PS_SOLID, 1, first);
    win::HGDIOBJ previous = win::SelectObject(dc, pen);
    drawLine(dc, g, 0);
    if (g.style == LineStan) {
        // The etched look: a light line one pixel below (or right of) the dark one.
        win::COLORREF light = (flags & OwnBackColour) ? s->backColours[i] : 0x00FAFAFA;
        win::HPEN second = win::CreatePen(win::PS_SOLID, 1, light);
        // The new pen is selected first because a pen still selected into a context must not be
        // deleted; the pen variable then holds the one to delete at the end.
        win::SelectObject(dc, second);
        win::DeleteObject(pen);
        pen = second;
        drawLine(dc, g, 1);
    } else if (g.style == LineDoub || g.style == LineDdas) {
        drawLine(dc, g, 2);
    }
    // The pen leaves the context before it is deleted.
    win::SelectObject(dc, previous);
    win::DeleteObject(pen);
    win::ReleaseDC(window, dc);
}

} // namespace

// These separators have no window of their own: each is drawn straight into that of its main
// widget, and is skipped while there is no live window. Separators in popup menus have another
// type and are passed over.
void paintSeparators(WidgetState* s, int which) {
    for (int i = 0; i < s->recordCount; ++i) {
        if ((which != -1 && which != i) || s->records[i].type != TypeSeparator) continue;
        if (s->records[i].value == 0) continue;
        win::HWND window = liveWindow(s, mainWidgetBefore(s, i));
        if (window != nullptr) paintSeparator(s, i, window);
    }
}

} // namespace kalvot

using namespace kalvot;

// Adds a separator and returns its ID, the record index plus 1, or -1 on failure. In a popup menu
// it becomes a menu entry without geometry; elsewhere the record gets a geometry block that
// paintSeparators reads later, so no line is drawn here.
extern "C" int wgsep(int parent) {
    WidgetState* s = widgetContext("wgsep");
    if (s == nullptr) return -1;
    if (s->toolkitState != ToolkitOpen) {
        widgetError("No call to wgini before", "wgsep");
        return -1;
    }
    int p = indexOfWidget(parent);
    if (p < 0 || p >= s->recordCount) {
        widgetError("Not allowed parent ID", "wgsep");
        return -1;
    }
    bool inMenu = s->records[p].type == TypePopup;
    if (!inMenu && checkParent(s, p) != 0) return -1;
    if (ensureWidgetCapacity(s, 1) != 0) return -1;
    int i = s->recordCount;
    newWidgetRecord(s, p, inMenu ? TypeMenuSeparator : TypeSeparator);
    s->recordCount++;
    if (inMenu) {
        // The window slot of a popup record holds its menu handle.
        win::AppendMenuW(reinterpret_cast<win::HMENU>(s->windows[p]), win::MF_SEPARATOR, 0,
                         nullptr);
        return i + 1;
    }
    auto* g = static_cast<SeparatorGeometry*>(rtl::allocateZeroed(1, sizeof(SeparatorGeometry)));
    if (g == nullptr) {
        widgetError("Not enough memory", "wgsep");
        // The record is already counted, so its brush and the count are taken back to leave no
        // half-made separator.
        if (s->brushes[i] != nullptr) win::DeleteObject(s->brushes[i]);
        s->brushes[i] = nullptr;
        s->recordCount--;
        return -1;
    }
    s->records[i].value = reinterpret_cast<intptr_t>(g);
    int h = 0;
    // With a character height of 16, a horizontal separator asks for 8 pixels and a vertical one
    // for 88; under a form the height passed on is 0.
    if (s->records[p].layout != LayoutForm)
        h = static_cast<int>(static_cast<float>(s->charHeight) *
                             (s->separatorOrientation == SeparatorHorizontal ? 0.5f : 5.5f));
    int x = 0, y = 0, w = 0;
    placeWidget(s, p, &x, &y, &w, &h);
    *g = SeparatorGeometry{x, y, w, h, s->separatorOrientation, s->separatorStyle};
    s->records[i].width = w;
    s->records[i].height = h;
    return i + 1;
}
