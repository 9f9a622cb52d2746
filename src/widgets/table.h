// Table widgets: a grid of one-line edit cells on a "TableWidget" window, with header row
// and column, grid lines, frame and scroll bars. The block of a table and of its cells, and
// what the window procedures do for tables.
#pragma once

#include "platform/win_types.h"
#include "widgets/allocation.h"

#include <cstdint>

struct WidgetState;

namespace kalvot {

// A cell keeps at most 80 characters.
constexpr int tableTextLength = 80;

// Border modes: grid lines between rows, columns, or both.
enum : uint8_t { BorderNone = 0, BorderBoth = 1, BorderRows = 2, BorderColumns = 3 };
// Header modes: "COLU" is a header row of column titles, "ROWS" a header column.
enum : uint8_t { HeaderNone = 0, HeaderRow = 1, HeaderColumn = 2, HeaderBoth = 3 };
// Scroll-bar modes.
enum : uint8_t { ScrollNone = 0, ScrollVertical = 2, ScrollBoth = 3 };

// The notification code of a cell that is not editable, sent on Return or a mouse release.
constexpr int cellReleased = 0x202;

struct TableCell {
    int32_t x, y;          // in the grid, at scroll position 0
    int32_t width, height; // of the edit control
    int32_t row;           // 0 for the header row
    int32_t column;        // 0 for the header column
    Buffer<wchar_t> text;  // the last accepted text, tableTextLength + 1 units
    uint8_t editable;
    uint8_t justification; // 0 left, 1 centred, 2 right
    uint8_t colourFlags;   // OwnBackColour, OwnForeColour
    uint8_t verifyKind;
    win::HWND editControl;
    win::HBRUSH brush;
    win::COLORREF textColour, backgroundColour;
    win::WNDPROC ownProcedure;

    ~TableCell();
};

struct TableData {
    int32_t rows, columns; // data rows and columns, headers not included
    int32_t x, y;
    int32_t clientWidth, clientHeight; // client area plus 1
    int32_t totalWidth, totalHeight;
    uint8_t borderMode;
    uint8_t headerMode;
    uint8_t frame;
    uint8_t scrollBarMode;
    int32_t defaultColumnWidth;
    int32_t rowHeight;
    int32_t columnWidthCount;
    int32_t horizontalPosition, verticalPosition; // 0 to 100
    Buffer<int32_t> columnWidths;                 // columnWidthCount explicit widths
    int32_t cellCount;
    Buffer<TableCell*> cells; // row by row, headers first
    // The cell that the table's callbacks report, as (row, column). The record's data
    // stays the program's own (swgcb).
    int32_t reportedCell[2];

    ~TableData();

    bool hasHeaderRow() const { return headerMode == HeaderRow || headerMode == HeaderBoth; }
    bool hasHeaderColumn() const { return headerMode == HeaderColumn || headerMode == HeaderBoth; }
    // Rows and columns of the grid, headers included.
    int gridRows() const { return rows + (hasHeaderRow() ? 1 : 0); }
    int gridColumns() const { return columns + (hasHeaderColumn() ? 1 : 0); }
    // Width of grid column c (0 is the first, a header column when there is one).
    int columnWidth(int c) const;
};

// Releases a table's block, its cells and their brushes; the windows are not touched.
void freeTableData(TableData* table);

// The table of record index, or null when it is no table or has no block.
TableData* tableAt(const WidgetState* state, int index);
// The cell whose edit control is window, or null.
TableCell* findTableCell(const TableData* table, win::HWND window);
// The cells that findTableCell has looked at and the grid lines that painting has drawn since
// the process began: a test bounds a table's work per message with it.
long long tableWork();
// Position of the cell (row, column) in the cells array; headers are row or column 0.
int tableCellIndex(const TableData* table, int row, int column);
// How far the cells are moved by the scroll positions, in pixels.
int horizontalScrollOffset(const TableData* table);
int verticalScrollOffset(const TableData* table);

// Row and column transfers of swgtbl and gwgtbl, by the position of their keyword in
// tableTransferKeys: a data row, a data column, all data cells row by row, or column by
// column.
enum : int { TransferRow = 1, TransferColumn, TransferByRows, TransferByColumns };
inline constexpr const char* tableTransferKeys = "ROW +COLU+RTAB+CTAB";
// The checks of a transfer of n elements: a wrong n shows "Number of elements does not
// match" and the transfer goes on with as many as fit; a row or column index out of range
// shows "Index does not match" and stops it (-1). Returns the elements to move.
int tableTransferCount(const TableData* table, int n, int index, int kind, const char* caption);
// The data cell of element k of a transfer.
TableCell* tableTransferCell(const TableData* table, int index, int kind, int k);

// Moves every cell's edit control by the scroll positions and invalidates the table.
void scrollTableCells(WidgetState* state, int index);
// Paints the grid lines of table index, or of every visible table for -1.
void paintTableGrid(WidgetState* state, int index);
// The subclass procedure of every cell: Tab, Shift+Tab, and Return or a mouse release in a
// cell that is not editable; then the edit control's own procedure.
win::LRESULT tableCellProc(win::HWND window, win::UINT message, win::WPARAM first,
                           win::LPARAM second);
// Creates the edit control of cell on the table window: read-only unless editable, with the
// cell's justification, at the cell's place for the current scroll positions, with the
// chosen widget font, subclassed with tableCellProc.
win::HWND createCellControl(WidgetState* state, int index, TableCell* cell);

// For mainWidgetProc: a cell's notification (control is the cell's window).
win::LRESULT tableCellCommand(WidgetState* state, int index, int code, win::HWND control);
// For readWidgetValues: every cell's window text into the cell.
void readTableCells(WidgetState* state, int index);

} // namespace kalvot
