// gwgtbs, gwgtbi, gwgtbf and gwgtbl: what the data cells of a table hold, read from their
// windows while the table's main widget runs, else as kept when it closed.
#include "kalvot.h"
#include "kernel/text_routines.h"
#include "widgets/number_reading.h"
#include "widgets/table.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <optional>
#include <string>

using namespace kalvot;

namespace {

// The table of a getter after wgini, or -1 after the box.
int getterTable(WidgetState* s, int id) {
    if (s == nullptr || checkWginiCalled(s) != 0) return -1;
    int i = indexOfWidget(id);
    if (i < 0 || i >= s->recordCount) {
        widgetError("Not allowed ID", s->routineName);
        return -1;
    }
    if (s->records[i].type != TypeTable || tableAt(s, i) == nullptr) {
        widgetError("Widget is not a Table Widget", s->routineName);
        return -1;
    }
    return i;
}

// The data cell (row, column), or null after the box "Parameter is out of range".
const TableCell* dataCell(const WidgetState* s, int index, int row, int column) {
    const TableData* t = tableAt(s, index);
    if (row < 1 || row > t->rows || column < 1 || column > t->columns) {
        widgetError("Parameter is out of range", s->routineName);
        return nullptr;
    }
    return t->cells[static_cast<size_t>(tableCellIndex(t, row, column))];
}

// The cell's text in the table's user encoding: its window's text (at most units - 1
// characters) while the table's main widget is the current one, else the kept text.
std::optional<std::string> cellText(WidgetState* s, int index, const TableCell* cell, int units) {
    const WidgetRecord& r = s->records[index];
    std::wstring text(cell->text.get());
    if (s->toolkitState == ToolkitOpen && r.depth == s->nestingDepth &&
        win::IsWindow(cell->editControl)) {
        text.assign(static_cast<size_t>(units), L'\0');
        win::GetWindowTextW(cell->editControl, text.data(), units);
        text.resize(text.find(L'\0'));
    }
    return fromWideString(s, r.encoding, text.c_str());
}

constexpr int numberUnits = 256;

} // namespace

extern "C" {

void gwgtbs(int id, int row, int column, char* buffer) {
    WidgetState* s = widgetContext("gwgtbs");
    int i = getterTable(s, id);
    if (i < 0) return;
    const TableCell* cell = dataCell(s, i, row, column);
    if (cell == nullptr || !widgetArraysGiven(1, {buffer}, "gwgtbs")) return;
    auto text = cellText(s, i, cell, tableTextLength);
    copyText(buffer, text ? text->c_str() : "", tableTextLength);
}

int gwgtbi(int id, int row, int column) {
    WidgetState* s = widgetContext("gwgtbi");
    int i = getterTable(s, id);
    if (i < 0) return 0;
    const TableCell* cell = dataCell(s, i, row, column);
    if (cell == nullptr) return 0;
    auto text = cellText(s, i, cell, numberUnits);
    return text ? readInteger(text->c_str()) : 0;
}

float gwgtbf(int id, int row, int column) {
    WidgetState* s = widgetContext("gwgtbf");
    int i = getterTable(s, id);
    if (i < 0) return 0.0f;
    const TableCell* cell = dataCell(s, i, row, column);
    if (cell == nullptr) return 0.0f;
    auto text = cellText(s, i, cell, numberUnits);
    return text ? readFloat(text->c_str()) : 0.0f;
}

void gwgtbl(int id, float* values, int n, int index, const char* keyword) {
    WidgetState* s = widgetContext("gwgtbl");
    int i = getterTable(s, id);
    if (i < 0) return;
    int kind = widgetKeyword(tableTransferKeys, 4, keyword, "gwgtbl");
    if (kind == 0) return;
    const TableData* t = tableAt(s, i);
    int count = tableTransferCount(t, n, index, kind, "gwgtbl");
    if (count < 0 || !widgetArraysGiven(count, {values}, "gwgtbl")) return;
    for (int k = 0; k < count; ++k) {
        auto text = cellText(s, i, tableTransferCell(t, index, kind, k), numberUnits);
        if (text && startsWithNumber(text->c_str())) values[k] = readFloat(text->c_str());
    }
}

} // extern "C"
