// wgtbl, the blocks of a table and its cells, scrolling the cells and painting the grid.
#include "widgets/table.h"

#include "kalvot.h"
#include "kernel/number_format.h"
#include "widgets/leaf_widget.h"
#include "widgets/main_widget.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kalvot {

namespace {

long long work = 0;

// Blocks are allocated zero-filled through allocateZeroed, so that tests can make an
// allocation fail.
template <class T> T* newBlock() {
    void* memory = allocateZeroed(1, sizeof(T));
    return memory != nullptr ? new (memory) T{} : nullptr;
}

template <class T> void deleteBlock(T* block) {
    if (block == nullptr) return;
    block->~T();
    std::free(block);
}

struct TableDeleter {
    void operator()(TableData* table) const { deleteBlock(table); }
};
using TableBlock = std::unique_ptr<TableData, TableDeleter>;

// The scroll offset of one direction: the part of the grid beyond the client area, by the
// position in percent. A grid that fits is never moved.
int scrollOffset(int total, int clientPlusOne, int position) {
    return std::max(0, total - clientPlusOne + 1) * position / 100;
}

// The widest column: a width the program gives as any number, infinities and huge values
// included, stays where the sums of the grid's widths and offsets can be counted.
constexpr int maxColumnWidth = 0x7FFF;

int columnPixels(float v) {
    return std::clamp(truncateToInt(std::trunc(static_cast<double>(v))), 0, maxColumnWidth);
}

// Column widths from swgray "TABL": positive values are characters, negative ones percent
// of the inner width, values near 0 (and NaN) the default width. Returns the sum of the
// percentages.
int explicitColumnWidths(const WidgetState* s, TableData* t, int inner) {
    int n = std::min(s->columnSizeCount, t->gridColumns());
    if (n <= 0) return 0;
    t->columnWidths = allocateBuffer<int32_t>(static_cast<size_t>(n));
    if (t->columnWidths == nullptr) return -1;
    t->columnWidthCount = n;
    long long percent = 0;
    for (int k = 0; k < n; ++k) {
        float v = s->columnSizes[static_cast<size_t>(k)];
        int width = t->defaultColumnWidth;
        if (v > 0.001f) {
            width = columnPixels(v * static_cast<float>(s->charWidth) + 0.5f);
        } else if (v < -0.001f) {
            width = columnPixels(-v * static_cast<float>(inner) / 100.0f + 0.5f);
            percent += truncateToInt(std::trunc(static_cast<double>(0.5f - v)));
        }
        t->columnWidths[static_cast<size_t>(k)] = width;
    }
    return static_cast<int>(std::min<long long>(percent, INT_MAX));
}

win::DWORD cellStyle(const TableCell* cell) {
    win::DWORD style = win::WS_CHILD | win::WS_VISIBLE | win::ES_AUTOHSCROLL;
    if (!cell->editable) style |= win::ES_READONLY;
    return style | justified(cell->justification, win::ES_LEFT, win::ES_CENTER, win::ES_RIGHT);
}

// Fills the cell at position k of the cells array: its place in the grid, its size, and what
// it takes from the options.
void describeCell(const WidgetState* s, const TableData* t, int k, TableCell* cell) {
    int gridColumn = k % t->gridColumns();
    int gridRow = k / t->gridColumns();
    cell->row = gridRow + (t->hasHeaderRow() ? 0 : 1);
    cell->column = gridColumn + (t->hasHeaderColumn() ? 0 : 1);
    for (int c = 0; c < gridColumn; ++c) cell->x += t->columnWidth(c);
    cell->y = gridRow * t->rowHeight;
    bool header = cell->row == 0 || cell->column == 0;
    cell->editable = header ? 0 : s->tableEditable;
    cell->verifyKind = header ? 0 : s->verifyKind;
    cell->justification = s->tableJustification;
    bool lastRow = gridRow == t->gridRows() - 1;
    bool lastColumn = gridColumn == t->gridColumns() - 1;
    bool rowLines = t->borderMode == BorderBoth || t->borderMode == BorderRows;
    bool columnLines = t->borderMode == BorderBoth || t->borderMode == BorderColumns;
    cell->height = t->rowHeight - ((rowLines || (lastRow && t->frame)) ? 1 : 0);
    cell->width = t->columnWidth(gridColumn) - ((columnLines || (lastColumn && t->frame)) ? 1 : 0);
}

void paintGrid(const TableData* t, win::HWND window) {
    win::UpdateWindow(window);
    if (t->borderMode == BorderNone && !t->frame) return;
    int dx = horizontalScrollOffset(t);
    int dy = verticalScrollOffset(t);
    win::HDC dc = win::GetDC(window);
    win::HPEN pen = win::CreatePen(win::PS_SOLID, 1, 0);
    win::HGDIOBJ previous = win::SelectObject(dc, pen);
    int gridRows = t->gridRows();
    int gridColumns = t->gridColumns();
    // Lines are drawn at the last pixel of each row and column; the outer ones only with
    // the frame.
    if (t->borderMode == BorderBoth || t->borderMode == BorderRows) {
        // Only the rows whose line can fall in the client area: the others draw nothing.
        int first = 0, end = gridRows;
        win::RECT client{};
        if (t->rowHeight > 0 && win::GetClientRect(window, &client)) {
            first = std::max(0, (dy + 1) / t->rowHeight - 1);
            const long long below = (static_cast<long long>(client.bottom) + dy) / t->rowHeight;
            end = static_cast<int>(std::min<long long>(gridRows, below + 1));
        }
        for (int r = first; r < end; ++r) {
            if (r == gridRows - 1 && !t->frame) break;
            ++work;
            int y = (r + 1) * t->rowHeight - 1 - dy;
            win::MoveToEx(dc, -dx, y, nullptr);
            win::LineTo(dc, t->totalWidth - dx, y);
        }
    }
    if (t->borderMode == BorderBoth || t->borderMode == BorderColumns) {
        int right = -1;
        for (int c = 0; c < gridColumns; ++c) {
            right += t->columnWidth(c);
            if (c == gridColumns - 1 && !t->frame) break;
            ++work;
            win::MoveToEx(dc, right - dx, -dy, nullptr);
            win::LineTo(dc, right - dx, t->totalHeight - dy);
        }
    }
    win::SelectObject(dc, previous);
    win::DeleteObject(pen);
    win::ReleaseDC(window, dc);
}

} // namespace

TableCell::~TableCell() {
    if (brush != nullptr) win::DeleteObject(brush);
}

TableData::~TableData() {
    if (cells != nullptr)
        for (int k = 0; k < cellCount; ++k) deleteBlock(cells[static_cast<size_t>(k)]);
}

int TableData::columnWidth(int c) const {
    return c < columnWidthCount ? columnWidths[static_cast<size_t>(c)] : defaultColumnWidth;
}

void freeTableData(TableData* table) {
    deleteBlock(table);
}

TableData* tableAt(const WidgetState* s, int index) {
    if (index < 0 || index >= s->recordCount || s->records[index].type != TypeTable) return nullptr;
    return reinterpret_cast<TableData*>(s->records[index].value);
}

TableCell* findTableCell(const TableData* t, win::HWND window) {
    if (window == nullptr || t->cells == nullptr) return nullptr;
    // A cell's edit control keeps the cell's position (plus 1) as its user data.
    const win::LONG_PTR place = win::GetWindowLongPtrW(window, win::GWLP_USERDATA) - 1;
    ++work;
    if (place < 0 || place >= t->cellCount) return nullptr;
    TableCell* cell = t->cells[static_cast<size_t>(place)];
    return cell != nullptr && cell->editControl == window ? cell : nullptr;
}

long long tableWork() {
    return work;
}

int tableCellIndex(const TableData* t, int row, int column) {
    switch (t->headerMode) {
    case HeaderRow:
        return row * t->columns + column - 1;
    case HeaderColumn:
        return (row - 1) * (t->columns + 1) + column;
    case HeaderBoth:
        return row * (t->columns + 1) + column;
    default:
        return (row - 1) * t->columns + column - 1;
    }
}

int horizontalScrollOffset(const TableData* t) {
    return scrollOffset(t->totalWidth, t->clientWidth, t->horizontalPosition);
}

int verticalScrollOffset(const TableData* t) {
    return scrollOffset(t->totalHeight, t->clientHeight, t->verticalPosition);
}

int tableTransferCount(const TableData* t, int n, int index, int kind, const char* caption) {
    int count = kind == TransferRow      ? t->columns
                : kind == TransferColumn ? t->rows
                                         : t->rows * t->columns;
    if (n < 1 || n != count) widgetError("Number of elements does not match", caption);
    int limit = kind == TransferRow ? t->rows : t->columns;
    if ((kind == TransferRow || kind == TransferColumn) && (index < 1 || index > limit)) {
        widgetError("Index does not match", caption);
        return -1;
    }
    return std::max(0, std::min(n, count));
}

TableCell* tableTransferCell(const TableData* t, int index, int kind, int k) {
    int row = 0, column = 0;
    switch (kind) {
    case TransferRow:
        row = index;
        column = k + 1;
        break;
    case TransferColumn:
        row = k + 1;
        column = index;
        break;
    case TransferByRows:
        row = k / t->columns + 1;
        column = k % t->columns + 1;
        break;
    default:
        row = k % t->rows + 1;
        column = k / t->rows + 1;
        break;
    }
    return t->cells[static_cast<size_t>(tableCellIndex(t, row, column))];
}

win::HWND createCellControl(WidgetState* s, int index, TableCell* cell) {
    const TableData* t = tableAt(s, index);
    win::HWND w = win::CreateWindowExW(
        0, L"edit", L"", cellStyle(cell), cell->x - horizontalScrollOffset(t),
        cell->y - verticalScrollOffset(t), cell->width, cell->height, s->windows[index],
        reinterpret_cast<win::HMENU>(static_cast<intptr_t>(controlIdOf(index))),
        toolkitStatics().instance, nullptr);
    cell->editControl = w;
    if (w == nullptr) return nullptr;
    win::SetWindowLongPtrW(w, win::GWLP_USERDATA, tableCellIndex(t, cell->row, cell->column) + 1);
    if (s->fontMode == 1 && s->currentFont != nullptr)
        win::SendMessageW(w, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(s->currentFont),
                          win::TRUE);
    cell->ownProcedure = reinterpret_cast<win::WNDPROC>(
        win::SetWindowLongPtrW(w, win::GWLP_WNDPROC, reinterpret_cast<intptr_t>(tableCellProc)));
    return w;
}

void scrollTableCells(WidgetState* s, int index) {
    TableData* t = tableAt(s, index);
    if (t == nullptr || t->cells == nullptr) return;
    int dx = horizontalScrollOffset(t);
    int dy = verticalScrollOffset(t);
    for (int k = 0; k < t->cellCount; ++k) {
        const TableCell* cell = t->cells[static_cast<size_t>(k)];
        win::MoveWindow(cell->editControl, cell->x - dx, cell->y - dy, cell->width, cell->height,
                        win::TRUE);
    }
    win::InvalidateRect(s->windows[index], nullptr, win::FALSE);
}

void paintTableGrid(WidgetState* s, int index) {
    for (int i = 0; i < s->recordCount; ++i) {
        if (index != -1 && index != i) continue;
        const TableData* t = tableAt(s, i);
        win::HWND window = liveWindow(s, i);
        if (t == nullptr || window == nullptr || !win::IsWindowVisible(window)) continue;
        paintGrid(t, window);
    }
}

} // namespace kalvot

using namespace kalvot;

namespace {

// Whether a grid of rows x columns data cells, with the headers that the options add, can be
// held: its cells and its height in pixels are counted in 32 bits.
bool gridFits(const WidgetState* s, int rows, int columns) {
    const bool headerRow = s->tableHeaders == HeaderRow || s->tableHeaders == HeaderBoth;
    const bool headerColumn = s->tableHeaders == HeaderColumn || s->tableHeaders == HeaderBoth;
    const long long gridRows = rows + (headerRow ? 1LL : 0LL);
    const long long gridColumns = columns + (headerColumn ? 1LL : 0LL);
    const long long rowHeight = s->charHeight * 4 / 3;
    return gridRows * gridColumns <= INT_MAX && gridRows * rowHeight <= INT_MAX;
}

// Builds the table block of record i, its window and its cells; false after the box
// "Not enough memory" (or without one when a window cannot be made).
bool buildTable(WidgetState* s, int parent, int i, TableData* t) {
    t->scrollBarMode = s->tableScrolling == 1 ? ScrollBoth : ScrollNone;
    t->borderMode = s->tableBorders;
    t->headerMode = s->tableHeaders;
    t->frame = s->frameOption;
    int gridRows = t->gridRows();
    int gridColumns = t->gridColumns();
    t->rowHeight = s->charHeight * 4 / 3;

    int visibleRows = gridRows;
    if (gridRows > s->visibleTableRows && s->tableScrolling != 2) {
        visibleRows = s->visibleTableRows;
        if (t->scrollBarMode != ScrollBoth) t->scrollBarMode = ScrollVertical;
    }
    LeafRect place = placeLeaf(s, parent - 1, i, visibleRows * t->rowHeight);
    int inner = std::max(place.w - 2, 0);
    t->defaultColumnWidth = inner / gridColumns;

    int percent = explicitColumnWidths(s, t, inner);
    if (percent < 0) {
        widgetError("Not enough memory", "wgtbl");
        return false;
    }
    for (int c = 0; c < gridColumns; ++c) t->totalWidth += t->columnWidth(c);
    t->totalHeight = gridRows * t->rowHeight;

    bool fits = percent == 100 || t->columnWidthCount == gridColumns || t->totalWidth <= inner;
    if (!fits)
        t->scrollBarMode = ScrollBoth;
    else if (t->scrollBarMode == ScrollVertical &&
             t->totalWidth > inner - win::GetSystemMetrics(win::SM_CXVSCROLL))
        t->scrollBarMode = ScrollBoth;

    win::DWORD style = win::WS_CHILD | win::WS_VISIBLE;
    if (t->scrollBarMode == ScrollBoth) style |= win::WS_HSCROLL;
    if (t->scrollBarMode != ScrollNone) style |= win::WS_VSCROLL;
    if (t->frame) style |= win::WS_BORDER;
    win::HWND window =
        createControl(s, i, L"TableWidget", L"", style, {place.x, place.y, inner, place.h});
    if (window == nullptr) return false;
    s->records[i].width = inner;
    s->records[i].height = place.h;
    if (t->scrollBarMode == ScrollBoth)
        win::SetScrollRange(window, win::SB_HORZ, 0, 100, win::TRUE);
    if (t->scrollBarMode != ScrollNone)
        win::SetScrollRange(window, win::SB_VERT, 0, 100, win::TRUE);
    win::RECT client{};
    win::GetClientRect(window, &client);
    t->clientWidth = client.right + 1;
    t->clientHeight = client.bottom + 1;
    t->x = place.x;
    t->y = place.y;

    t->cellCount = gridRows * gridColumns;
    t->cells = allocateBuffer<TableCell*>(static_cast<size_t>(t->cellCount));
    if (t->cells == nullptr) {
        t->cellCount = 0;
        widgetError("Not enough memory", "wgtbl");
        return false;
    }
    for (int k = 0; k < t->cellCount; ++k) {
        TableCell* cell = newBlock<TableCell>();
        if (cell != nullptr) {
            t->cells[static_cast<size_t>(k)] = cell;
            cell->text = allocateBuffer<wchar_t>(tableTextLength + 1);
        }
        if (cell == nullptr || cell->text == nullptr) {
            widgetError("Not enough memory", "wgtbl");
            return false;
        }
        describeCell(s, t, k, cell);
        if (createCellControl(s, i, cell) == nullptr) return false;
    }
    return true;
}

// A table that could not be built leaves nothing made, and nothing that points at its block,
// which the caller then frees: the record lets the block go first, then the table's window
// goes with its cells (windows that cannot be destroyed for want of memory find no table),
// and the record with its brush. Throws nothing.
void abandonTable(WidgetState* s, int i) noexcept {
    s->records[i].value = 0;
    try {
        if (win::HWND window = liveWindow(s, i)) win::DestroyWindow(window);
    } catch (...) {
    }
    s->windows[i] = nullptr;
    if (s->brushes[i] != nullptr) {
        win::DeleteObject(s->brushes[i]);
        s->brushes[i] = nullptr;
    }
    s->recordCount = i;
}

} // namespace

extern "C" int wgtbl(int parent, int rows, int columns) {
    WidgetState* s = widgetContext("wgtbl");
    if (s == nullptr || checkLeafParent(s, parent) != 0) return -1;
    if (rows < 1 || columns < 1) {
        widgetError("Bad parameter", "wgtbl");
        return -1;
    }
    if (!gridFits(s, rows, columns)) {
        widgetError("Not enough memory", "wgtbl");
        return -1;
    }
    int i = addLeafRecord(s, parent, TypeTable);
    TableBlock table(newBlock<TableData>());
    if (table == nullptr) {
        abandonTable(s, i);
        widgetError("Not enough memory", "wgtbl");
        return -1;
    }
    table->rows = rows;
    table->columns = columns;
    s->records[i].value = reinterpret_cast<intptr_t>(table.get());
    bool built = false;
    try {
        built = buildTable(s, parent, i, table.get());
    } catch (...) {
        // What fails beneath the build (a window's memory, a cell's text, the box that would
        // report it) takes the road of a build that fails, and the routine's guard reports it.
        abandonTable(s, i);
        throw;
    }
    if (!built) {
        abandonTable(s, i);
        return -1;
    }
    table.release();
    return i + 1;
}
