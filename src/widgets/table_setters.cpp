// swgtbs, swgtbf, swgtbi and swgtbl: texts, numbers, colours and attributes of table cells.
// A cell's text set by the program reaches no callback.
#include "kalvot.h"
#include "kernel/number_format.h"
#include "widgets/keyword_lists.h"
#include "widgets/leaf_widget.h"
#include "widgets/options.h"
#include "widgets/setters.h"
#include "widgets/table.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <string>

using namespace kalvot;

namespace {

// Cells are addressed by row and column, -1 selecting every one.
struct Selection {
    // A 0 names the header row or column: {0, -1} selects the header row, and {-1, 2} all of
    // column 2 with its title, unless dataOnly is set.
    int row, column;
    bool dataOnly; // header cells are left out
};

// The table of a setter between wgini and wgfin, or -1 after the box "Not allowed ID".
int setterTable(WidgetState* s, int id) {
    return setterIndex(s, id, {TypeTable}, "Not allowed ID", Inactive::Change);
}

// Row and column within -1 to their counts, else the box "Parameter out of range".
bool inRange(const TableData* t, int row, int column, const char* caption) {
    // A 0 passes without a look at the header mode; the selection then decides whether any cell
    // matches. Callers return on false before they touch a cell.
    if (row >= -1 && row <= t->rows && column >= -1 && column <= t->columns) return true;
    widgetError("Parameter out of range", caption);
    return false;
}

bool inactive(const WidgetState* s, int index) {
    // The setters ask this after their keyword and range checks, so a wrong argument shows its box
    // even on a widget that the call would then leave unchanged.
    return s->records[index].status == 1;
}

// Calls action on each selected cell, row by row, and repaints it; returns how many refused
// (action returns false).
template <class Action> int forSelectedCells(TableData* t, const Selection& at, Action action) {
    // A refusal does not end the loop: the remaining selected cells still get the change, so a
    // call can succeed in part.
    int refused = 0;
    for (int k = 0; k < t->cellCount; ++k) {
        TableCell* cell = t->cells[static_cast<size_t>(k)];
        if ((at.row != -1 && cell->row != at.row) || (at.column != -1 && cell->column != at.column))
            continue;
        if (at.dataOnly && (cell->row == 0 || cell->column == 0)) continue;
        if (!action(cell)) ++refused;
        // The handle is read after the action, because realign destroys the old control and has
        // another one made.
        win::InvalidateRect(cell->editControl, nullptr, win::TRUE);
    }
    return refused;
}

// Shows text in the cell and keeps it, when the cell's mask allows it.
bool setCellText(WidgetState* s, TableCell* cell, const std::wstring& text) {
    // The whole text is checked before anything is stored, so a refused cell keeps both its old
    // text and its window. Characters beyond the 80th count too, although the copy drops them.
    if (verifyMask(cell->verifyKind, text.c_str()) != 0) return false;
    copyWide(cell->text.get(), text.c_str(), tableTextLength);
    // The window gets the cut copy and not the argument, so that it shows exactly what the cell
    // keeps.
    setTextQuietly(s, cell->editControl, cell->text.get());
    return true;
}

// A number's text: decimals -1 without a decimal point, -2 as many as value needs.
std::string floatText(float value, int decimals) {
    // Only -2 is resolved here; -1 and the counts from 0 up go to formatFloat as they are. Callers
    // reject anything below -2 first.
    if (decimals == -2) decimals = decimalsNeeded(value);
    char text[tableTextLength + 1];
    formatFloat(value, decimals, text, sizeof text, 0);
    return text;
}

// Gives the cell a new justification: its edit control is made again, keeping its text.
bool realign(WidgetState* s, int index, TableCell* cell, int justification) {
    // An unchanged justification returns early, which spares the control from being destroyed and
    // made again.
    if (cell->justification == justification) return true;
    wchar_t text[textBufferLength] = {};
    // The text must be read before DestroyWindow, as it goes with the window. The new
    // justification is stored before createCellControl, which builds the control from the cell's
    // fields.
    win::GetWindowTextW(cell->editControl, text, textBufferLength);
    win::DestroyWindow(cell->editControl);
    cell->justification = static_cast<uint8_t>(justification);
    if (win::HWND w = createCellControl(s, index, cell)) setTextQuietly(s, w, text);
    return true;
}

bool changeMask(TableCell* cell, int kind) {
    wchar_t text[textBufferLength] = {};
    // The new mask is tested against the window's text, not the kept one. On a mismatch the old
    // mask stays in force; an empty cell accepts any mask.
    win::GetWindowTextW(cell->editControl, text, textBufferLength);
    if (verifyMask(kind, text) != 0) return false;
    cell->verifyKind = static_cast<uint8_t>(kind);
    return true;
}

void setBackground(TableCell* cell, int value) {
    // A COLORREF uses the low three bytes, so the mask drops the rest: -1 becomes 0xFFFFFF, which
    // is white.
    auto colour = static_cast<win::COLORREF>(value & 0xFFFFFF);
    // The cell owns its brush. Without this each further colour would leave a GDI object behind.
    if (cell->brush != nullptr) win::DeleteObject(cell->brush);
    cell->backgroundColour = colour;
    cell->brush = win::CreateSolidBrush(colour);
    cell->colourFlags |= OwnBackColour;
}

void setSystemColours(TableCell* cell) {
    if (cell->brush != nullptr) win::DeleteObject(cell->brush);
    // The pointer is cleared so that neither a later setBackground nor the release of the table
    // deletes the same brush again. The two colour fields keep their values; only the flags are
    // reset.
    cell->brush = nullptr;
    cell->colourFlags = 0;
}

// Sets a number's text in the selected cells, with one box for the cells that refused it.
void setNumberText(WidgetState* s, int index, const Selection& at, const char* text,
                   const char* caption) {
    TableData* t = tableAt(s, index);
    auto wide = toWideString(s, s->records[index].encoding, text);
    // toWideString has already shown a box when it fails, so nothing more is reported. The text is
    // converted once and shared by all selected cells.
    if (!wide) return;
    int refused =
        forSelectedCells(t, at, [&](TableCell* cell) { return setCellText(s, cell, *wide); });
    if (refused > 0) widgetError("Value does not match verify mask", caption);
}

} // namespace

extern "C" {

void swgtbs(int id, const char* value, int row, int column, const char* keyword) {
    WidgetState* s = widgetContext("swgtbs");
    int i = setterTable(s, id);
    if (i < 0) return;
    // Keywords are numbered from 1 in the order of the list, and 0 means no match. Hence VALU is
    // 1, EDIT 2, ALIG 3 and VERI 4 in the switch below.
    int action = widgetKeyword("VALU+EDIT+ALIG+VERI", 4, keyword, "SWGTBS");
    if (action == 0) return;
    int choice = 0;
    if (action == 2) choice = widgetKeyword(keywords::switchValues, 2, value, "SWGTBS");
    if (action == 3) choice = widgetKeyword(keywords::justifications, 3, value, "SWGTBS");
    if (action == 4)
        choice = widgetKeyword(keywords::verifyValues, keyCount(keywords::verifyValues), value,
                               "SWGTBS");
    // VALU takes value as free text and leaves choice at 0, so it is exempt from this test.
    if (action != 1 && choice == 0) return;
    TableData* t = tableAt(s, i);
    if (!inRange(t, row, column, "swgtbs") || inactive(s, i)) return;
    // Only EDIT leaves out the header cells; texts, justifications and masks can be set on them
    // too.
    Selection at{row, column, action == 2};
    switch (action) {
    case 1: {
        auto wide = toWideString(s, s->records[i].encoding, value);
        if (!wide) return;
        if (forSelectedCells(t, at, [&](TableCell* cell) { return setCellText(s, cell, *wide); }))
            widgetError("String does not match verify mask", "swgtbs");
        break;
    }
    case 2:
        forSelectedCells(t, at, [&](TableCell* cell) {
            // The flag and the control's read-only state have to change together: tableCellProc
            // reads the flag to decide whether Return or a click is reported. Choice 2 gives
            // editable 1 and read-only 0.
            cell->editable = static_cast<uint8_t>(choice - 1);
            win::SendMessageW(cell->editControl, win::EM_SETREADONLY, cell->editable ? 0 : 1, 0);
            return true;
        });
        break;
    case 3:
        // Choices 1 to 3 become the stored values 0 to 2: left, centred, right.
        forSelectedCells(t, at, [&](TableCell* cell) { return realign(s, i, cell, choice - 1); });
        break;
    default:
        // However many cells refuse the mask, one box appears; those that accepted it keep it.
        if (forSelectedCells(t, at, [&](TableCell* cell) { return changeMask(cell, choice - 1); }))
            widgetError("Verify mask does not match current cell value", "swgtbs");
        break;
    }
}

void swgtbf(int id, float value, int decimals, int row, int column, const char* keyword) {
    WidgetState* s = widgetContext("swgtbf");
    int i = setterTable(s, id);
    if (i < 0 || widgetKeyword("VALU", 1, keyword, "swgtbf") == 0) return;
    if (!inRange(tableAt(s, i), row, column, "swgtbf")) return;
    if (decimals < -2) {
        widgetError("Bad number of digits", "swgtbf");
        return;
    }
    if (inactive(s, i)) return;
    setNumberText(s, i, {row, column, false}, floatText(value, decimals).c_str(), "swgtbf");
}

void swgtbi(int id, int value, int row, int column, const char* keyword) {
    WidgetState* s = widgetContext("swgtbi");
    int i = setterTable(s, id);
    if (i < 0) return;
    int action = widgetKeyword("VALU+BACK+FORE+SYST", 4, keyword, "swgtbi");
    if (action == 0) return;
    TableData* t = tableAt(s, i);
    if (!inRange(t, row, column, "swgtbi") || inactive(s, i)) return;
    // The meaning of value depends on the keyword: a number to show for VALU, a colour for BACK
    // and FORE. SYST does not use it.
    Selection at{row, column, false};
    switch (action) {
    case 1: {
        char text[tableTextLength + 1];
        formatInt(value, text, sizeof text, 0, 0);
        setNumberText(s, i, at, text, "swgtbi");
        break;
    }
    case 2:
        forSelectedCells(t, at, [&](TableCell* cell) {
            setBackground(cell, value);
            return true;
        });
        break;
    case 3:
        forSelectedCells(t, at, [&](TableCell* cell) {
            cell->textColour = static_cast<win::COLORREF>(value & 0xFFFFFF);
            cell->colourFlags |= OwnForeColour;
            return true;
        });
        break;
    default:
        forSelectedCells(t, at, [&](TableCell* cell) {
            setSystemColours(cell);
            return true;
        });
        break;
    }
}

void swgtbl(int id, const float* values, int n, int decimals, int index, const char* keyword) {
    WidgetState* s = widgetContext("swgtbl");
    int i = setterTable(s, id);
    if (i < 0) return;
    int kind = widgetKeyword(tableTransferKeys, 4, keyword, "swgtbl");
    if (kind == 0) return;
    TableData* t = tableAt(s, i);
    // The count can be smaller than n, and from here on it alone bounds the reads from values. A
    // negative one means that the box has been shown.
    int count = tableTransferCount(t, n, index, kind, "swgtbl");
    if (count < 0) return;
    if (decimals < -2) {
        widgetError("Bad number of digits", "swgtbl");
        return;
    }
    if (inactive(s, i) || !widgetArraysGiven(count, {values}, "swgtbl")) return;
    int refused = 0;
    for (int k = 0; k < count; ++k) {
        // With RTAB on a table of 2 rows and 3 columns, k = 4 is the cell in row 2, column 2.
        auto wide = toWideString(s, s->records[i].encoding, floatText(values[k], decimals).c_str());
        TableCell* cell = tableTransferCell(t, index, kind, k);
        // A refused number leaves its cell as it was and the transfer goes on. A text that could
        // not be converted is not counted, as its box has been shown already.
        if (wide && !setCellText(s, cell, *wide)) ++refused;
        win::InvalidateRect(cell->editControl, nullptr, win::TRUE);
    }
    if (refused > 0) widgetError("Value does not match verify mask", "swgtbl");
}

} // extern "C"
