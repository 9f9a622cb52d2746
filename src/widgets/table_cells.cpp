// What a person does in a table's cells: Tab and Shift+Tab move between the cells and on to
// the widgets around the table; typing is checked against the cell's verify mask and
// reported to the table's callbacks with the cell's row and column; Return or a click in a
// cell that is not editable is reported too.
#include "kernel/plot_context.h"
#include "widgets/callbacks.h"
#include "widgets/leaf_widget.h"
#include "widgets/table.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

namespace {

// Leaving the table with Tab: forwards, the next widget after the table that can take the
// focus, else the first one before it; backwards, the nearest one before it, else the last
// one after it.
void leaveTable(WidgetState* s, int index, bool backwards) {
    win::HWND container = win::GetParent(s->windows[index]);
    int n = s->recordCount;
    int found = -1;
    if (!backwards) {
        for (int k = index + 1; k < n && found < 0; ++k)
            if (canTakeFocus(s, k, container)) found = k;
        for (int k = 0; k < index && found < 0; ++k)
            if (canTakeFocus(s, k, container)) found = k;
    } else {
        for (int k = index - 1; k >= 0 && found < 0; --k)
            if (canTakeFocus(s, k, container)) found = k;
        for (int k = n - 1; k > index && found < 0; --k)
            if (canTakeFocus(s, k, container)) found = k;
    }
    if (found < 0) return;
    s->focusIndex = found;
    win::SetFocus(s->windows[found]);
}

void tabFrom(WidgetState* s, int index, const TableData* t, const TableCell* cell, bool backwards) {
    int k = tableCellIndex(t, cell->row, cell->column);
    int next = backwards ? k - 1 : k + 1;
    if (next < 0 || next >= t->cellCount)
        leaveTable(s, index, backwards);
    else
        win::SetFocus(t->cells[static_cast<size_t>(next)]->editControl);
}

// The table's callbacks for a data cell, when the table has its cell callback.
void report(WidgetState* s, int index, TableData* t, const TableCell* cell) {
    if (cell->row == 0 || cell->column == 0 || !s->records[index].tableCallback) return;
    t->reportedCell[0] = cell->row;
    t->reportedCell[1] = cell->column;
    dispatchCallback(s, index);
}

// A typed text that the cell's mask refuses is undone with a beep; one it accepts becomes
// the cell's text.
void checkTypedText(WidgetState* s, TableCell* cell, win::HWND control) {
    wchar_t text[tableTextLength] = {};
    win::GetWindowTextW(control, text, tableTextLength);
    if (verifyMask(cell->verifyKind, text) == 0) {
        copyWide(cell->text.get(), text, tableTextLength);
        return;
    }
    refuseTypedText(s, control, cell->text.get());
}

} // namespace

win::LRESULT tableCellProc(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    PlotContext* ctx = currentPlotContext();
    WidgetState* s = ctx != nullptr ? ctx->widgetState : nullptr;
    if (s == nullptr) return 0;
    int index = recordIndexOf(win::GetDlgCtrlID(w));
    TableData* t = tableAt(s, index);
    TableCell* cell = t != nullptr ? findTableCell(t, w) : nullptr;
    if (cell == nullptr) return 0;
    win::WNDPROC own = cell->ownProcedure;
    if (m == win::WM_KEYDOWN && a == win::VK_TAB) {
        tabFrom(s, index, t, cell, win::GetKeyState(win::VK_SHIFT) < 0);
    } else if (((m == win::WM_KEYDOWN && a == win::VK_RETURN) || m == win::WM_LBUTTONUP) &&
               !cell->editable) {
        win::WPARAM released = static_cast<win::WPARAM>(controlIdOf(index)) |
                               (static_cast<win::WPARAM>(cellReleased) << 16);
        win::PostMessageW(s->windows[index], win::WM_COMMAND, released,
                          reinterpret_cast<win::LPARAM>(w));
    }
    return win::CallWindowProcW(own, w, m, a, b);
}

win::LRESULT tableCellCommand(WidgetState* s, int index, int code, win::HWND control) {
    if (s->settingText) return 0;
    TableData* t = tableAt(s, index);
    TableCell* cell = t != nullptr ? findTableCell(t, control) : nullptr;
    if (cell == nullptr) return 0;
    switch (code) {
    case win::EN_UPDATE:
        checkTypedText(s, cell, control);
        break;
    case win::EN_CHANGE:
        if (s->skipNextChange) {
            s->skipNextChange = 0;
            break;
        }
        report(s, index, t, cell);
        break;
    case cellReleased:
        report(s, index, t, cell);
        break;
    default:
        break;
    }
    return 0;
}

void readTableCells(WidgetState* s, int index) {
    const TableData* t = tableAt(s, index);
    if (t == nullptr || t->cells == nullptr || liveWindow(s, index) == nullptr) return;
    for (int k = 0; k < t->cellCount; ++k) {
        TableCell* cell = t->cells[static_cast<size_t>(k)];
        if (win::IsWindow(cell->editControl))
            win::GetWindowTextW(cell->editControl, cell->text.get(), tableTextLength);
    }
}

} // namespace kalvot
