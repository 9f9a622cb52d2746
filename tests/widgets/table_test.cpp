// Tables: the grid and its sizes, scrolling, cells set and read as texts and numbers, rows
// and columns at once, a person's typing with Tab and Enter reaching the table's callback
// with row and column, and a creation that fails midway leaving nothing behind.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "platform/input.h"
#include "platform/window_internal.h"
#include "widgets/allocation.h"
#include "widgets/table.h"
#include "widgets/text_encoding.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

using namespace kalvot;
namespace script = win::script;

namespace {

// The calls of the table callback: identifier, row, column and the cell's text then.
std::vector<std::string> seen;

void noteCell(int id, int row, int column) {
    char text[81] = {};
    gwgtbs(id, row, column, text);
    seen.push_back(std::to_string(id) + " " + std::to_string(row) + " " + std::to_string(column) +
                   " " + text);
}
void noteData(int id, void* data) {
    seen.push_back(std::to_string(id) + " data " + static_cast<const char*>(data));
}

class Tables : public Toolkit {
public:
    void SetUp() override {
        Toolkit::SetUp();
        seen.clear();
    }
    void TearDown() override {
        clearAllocationFault();
        Toolkit::TearDown();
    }
    TableData* table(int id) { return reinterpret_cast<TableData*>(record(id).value); }
    TableCell* cell(int id, int row, int column) {
        TableData* t = table(id);
        return t->cells[static_cast<size_t>(tableCellIndex(t, row, column))];
    }
    win::HWND cellWindow(int id, int row, int column) { return cell(id, row, column)->editControl; }
    std::string text(int id, int row, int column) {
        char buffer[81] = {};
        gwgtbs(id, row, column, buffer);
        return buffer;
    }
    // Puts the keyboard focus into a cell when the loop next waits.
    void focusCell(int id, int row, int column) {
        script::run([this, id, row, column] { win::SetFocus(cellWindow(id, row, column)); },
                    L"focus a cell");
    }
    void finish() {
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
    }
};

// --- The grid ---------------------------------------------------------------------------

struct HeaderCase {
    const char* head;
    int cells;
    int firstRow, firstColumn; // of cells[0]
};

void PrintTo(const HeaderCase& c, std::ostream* out) {
    *out << c.head;
}

class TableHeaders : public Tables, public ::testing::WithParamInterface<HeaderCase> {};

// Cells lie row by row, headers first; tableCellIndex finds each one at its place.
TEST_P(TableHeaders, CellsLieRowByRow) {
    const HeaderCase& c = GetParam();
    swgopt(c.head, "HEAD");
    swgopt("ON", "EDIT");
    int id = wgtbl(wgini("VERT"), 3, 2);
    TableData* t = table(id);
    ASSERT_EQ(t->cellCount, c.cells);
    EXPECT_EQ(t->cells[0]->row, c.firstRow);
    EXPECT_EQ(t->cells[0]->column, c.firstColumn);
    for (int k = 0; k < t->cellCount; ++k) {
        const TableCell* at = t->cells[static_cast<size_t>(k)];
        EXPECT_EQ(tableCellIndex(t, at->row, at->column), k);
        EXPECT_EQ(win::GetParent(at->editControl), window(id));
        // Header cells are never editable.
        bool header = at->row == 0 || at->column == 0;
        EXPECT_EQ((styleOf(at->editControl) & win::ES_READONLY) != 0, header) << k;
    }
    EXPECT_EQ(tableCellIndex(t, 3, 2), c.cells - 1);
}

INSTANTIATE_TEST_SUITE_P(, TableHeaders,
                         ::testing::Values(HeaderCase{"NONE", 6, 1, 1}, HeaderCase{"COLU", 8, 0, 1},
                                           HeaderCase{"ROWS", 9, 1, 0},
                                           HeaderCase{"BOTH", 12, 0, 0}));

// The default font gives rows of 20 pixels (15 * 4 / 3) and tables 118 pixels wide (20
// characters of 6 less 2).
struct SizeCase {
    const char* name;
    int rows;
    const char* scrolling; // swgtyp "TAB"
    int visibleRows;       // swgiop "TABL"
    int shownRows;
    uint8_t mode;
};

void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << c.name;
}

class TableSizes : public Tables, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(TableSizes, ShownRowsAndScrollBars) {
    const SizeCase& c = GetParam();
    swgtyp(c.scrolling, "TAB");
    swgiop(c.visibleRows, "TABL");
    swgopt("NONE", "HEAD");
    int id = wgtbl(wgini("VERT"), c.rows, 3);
    TableData* t = table(id);
    EXPECT_EQ(t->rowHeight, 20);
    EXPECT_EQ(record(id).height, c.shownRows * 20);
    EXPECT_EQ(placeOf(window(id)).bottom - placeOf(window(id)).top, c.shownRows * 20);
    EXPECT_EQ(t->scrollBarMode, c.mode);
    win::DWORD style = styleOf(window(id));
    EXPECT_EQ((style & win::WS_VSCROLL) != 0, c.mode != ScrollNone);
    EXPECT_EQ((style & win::WS_HSCROLL) != 0, c.mode == ScrollBoth);
    EXPECT_EQ(t->totalHeight, c.rows * 20);
}

INSTANTIATE_TEST_SUITE_P(
    , TableSizes,
    ::testing::Values(SizeCase{"FitsWithoutBars", 5, "AUTO", 8, 5, ScrollNone},
                      // the vertical bar covers the default columns: both bars
                      SizeCase{"TwelveRowsShowEight", 12, "AUTO", 8, 8, ScrollBoth},
                      SizeCase{"NoScrollingShowsAll", 12, "NOSC", 8, 12, ScrollNone},
                      SizeCase{"ScrollingAsked", 2, "SCRO", 8, 2, ScrollBoth},
                      SizeCase{"FewerVisibleRows", 5, "AUTO", 4, 4, ScrollBoth}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Tables, ColumnWidthsInCharactersPercentOrDefault) {
    const float sizes[] = {10.0f, -50.0f, 0.0f};
    int main = wgini("VERT");
    swgray(sizes, 3, "TABL");
    swgopt("NONE", "HEAD");
    int id = wgtbl(main, 2, 3);
    TableData* t = table(id);
    EXPECT_EQ(t->defaultColumnWidth, 118 / 3);
    EXPECT_EQ(t->columnWidth(0), 60);
    EXPECT_EQ(t->columnWidth(1), 59);
    EXPECT_EQ(t->columnWidth(2), 39);
    EXPECT_EQ(t->totalWidth, 158);
    // Every column has a width of its own, so the table takes no horizontal bar.
    EXPECT_EQ(t->scrollBarMode, ScrollNone);
    // Cells are one pixel narrower and lower than their column and row: the grid lines.
    EXPECT_EQ(placeOf(cellWindow(id, 1, 2)), (win::RECT{60, 0, 118, 19}));
}

// Widths given as infinities, NaN or numbers past any screen: NaN is the default width, the
// others the widest column, and the grid's sums stay countable.
TEST_F(Tables, ColumnWidthsOfAnyNumberStayCountable) {
    const float inf = std::numeric_limits<float>::infinity();
    const float sizes[] = {inf, -inf, std::nanf(""), 1e30f, -1e30f};
    int main = wgini("VERT");
    swgray(sizes, 5, "TABL");
    swgopt("NONE", "HEAD");
    int id = wgtbl(main, 1, 5);
    ASSERT_GT(id, 0);
    TableData* t = table(id);
    const int widest = 0x7FFF;
    const int widths[] = {widest, widest, t->defaultColumnWidth, widest, widest};
    for (int c = 0; c < 5; ++c) EXPECT_EQ(t->columnWidth(c), widths[c]) << c;
    EXPECT_EQ(t->totalWidth, 4 * widest + t->defaultColumnWidth);
    EXPECT_EQ(t->scrollBarMode, ScrollNone); // every column has a width of its own
}

TEST_F(Tables, AColumnWiderThanTheTableGivesAHorizontalBar) {
    const float sizes[] = {30.0f};
    int main = wgini("VERT");
    swgray(sizes, 1, "TABL");
    int id = wgtbl(main, 2, 2);
    EXPECT_EQ(table(id)->scrollBarMode, ScrollBoth);
}

TEST_F(Tables, TheFrameAndGridLinesSizeTheCells) {
    struct Case {
        const char* borders;
        const char* frame;
        win::RECT inner, lastRow; // cells (1, 1) and (2, 2) of a 2 x 2 table of columns of 59
    };
    const Case cases[] = {
        {"BOTH", "ON", {0, 0, 58, 19}, {59, 20, 117, 39}},
        {"NONE", "OFF", {0, 0, 59, 20}, {59, 20, 118, 40}},
        {"NONE", "ON", {0, 0, 59, 20}, {59, 20, 117, 39}},
        {"ROWS", "OFF", {0, 0, 59, 19}, {59, 20, 118, 39}},
        {"COLU", "OFF", {0, 0, 58, 20}, {59, 20, 117, 40}},
    };
    for (const Case& c : cases) {
        swgopt(c.borders, "BORD");
        swgopt(c.frame, "FRAM");
        swgopt("NONE", "HEAD");
        int id = wgtbl(wgini("VERT"), 2, 2);
        EXPECT_EQ(placeOf(cellWindow(id, 1, 1)), c.inner) << c.borders << " " << c.frame;
        EXPECT_EQ(placeOf(cellWindow(id, 2, 2)), c.lastRow) << c.borders << " " << c.frame;
        EXPECT_EQ((styleOf(window(id)) & win::WS_BORDER) != 0, std::string(c.frame) == "ON");
    }
}

// --- Scrolling --------------------------------------------------------------------------

// 20 rows of 20 pixels in a client area 141 high (160 less frame and horizontal bar) and
// 3 columns of 39 in one 99 wide.
TEST_F(Tables, ScrollBarsMoveTheCells) {
    struct Step {
        int bar, request, position;
        int offset; // how far the cells move up or left
    };
    const Step steps[] = {
        {win::SB_VERT, win::SB_LINEDOWN, 0, 259 * 1 / 100},
        {win::SB_VERT, win::SB_PAGEDOWN, 0, 259 * 11 / 100},
        {win::SB_VERT, win::SB_THUMBPOSITION, 50, 259 * 50 / 100},
        {win::SB_VERT, win::SB_BOTTOM, 0, 259},   // the last row ends at the client's bottom
        {win::SB_VERT, win::SB_LINEDOWN, 0, 259}, // stays at 100
        {win::SB_VERT, win::SB_TOP, 0, 0},
        {win::SB_VERT, win::SB_LINEUP, 0, 0}, // stays at 0
        {win::SB_HORZ, win::SB_BOTTOM, 0, 117 - 99},
    };
    int main = wgini("VERT");
    int id = wgtbl(main, 20, 3);
    reawgt();
    TableData* t = table(id);
    ASSERT_EQ(t->clientHeight, 142);
    ASSERT_EQ(t->clientWidth, 100);
    int dx = 0, dy = 0;
    for (const Step& step : steps) {
        script::scrollWindow(step.bar, step.request, step.position, controlIdOf(id - 1));
        (step.bar == win::SB_VERT ? dy : dx) = step.offset;
        script::run([&, dx, dy] {
            EXPECT_EQ(placeOf(cellWindow(id, 1, 1)).top, -dy);
            EXPECT_EQ(placeOf(cellWindow(id, 20, 3)).top, 19 * 20 - dy);
            EXPECT_EQ(placeOf(cellWindow(id, 20, 3)).left, 78 - dx);
            EXPECT_EQ(win::GetScrollPos(window(id), win::SB_VERT), t->verticalPosition);
        });
    }
    finish();
    EXPECT_EQ(t->verticalPosition, 0);
    EXPECT_EQ(t->horizontalPosition, 100);
}

// A grid narrower than the table shows the bars it was asked for, and scrolling it
// sideways moves nothing.
TEST_F(Tables, ScrollingAGridThatFitsMovesNothing) {
    const float sizes[] = {5.0f};
    swgtyp("SCRO", "TAB");
    int main = wgini("VERT");
    swgray(sizes, 1, "TABL");
    int id = wgtbl(main, 2, 1);
    reawgt();
    script::scrollWindow(win::SB_HORZ, win::SB_BOTTOM, 0, controlIdOf(id - 1));
    finish();
    EXPECT_EQ(table(id)->horizontalPosition, 100);
    EXPECT_EQ(placeOf(cellWindow(id, 2, 1)).left, 0);
}

// --- Work per message -------------------------------------------------------------------

// The most work that one message took: the windows that the message scans looked at (paint
// requests, tool tips), the windows that the pointer's hit tests looked at, and the table's own
// work (cells looked up, grid lines drawn).
struct MessageWork {
    long long windows = 0, hits = 0, table = 0;
    int messages = 0;
};

// Takes and dispatches every message queued, noting the most work one of them took.
void dispatchQueued(MessageWork& most) {
    for (;;) {
        const long long windows = win::detail::windowsExamined(), work = tableWork(),
                        hits = win::detail::windowsHitTested();
        win::MSG msg{};
        if (!win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) return;
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
        most.windows = std::max(most.windows, win::detail::windowsExamined() - windows);
        most.table = std::max(most.table, tableWork() - work);
        most.hits = std::max(most.hits, win::detail::windowsHitTested() - hits);
        ++most.messages;
    }
}

// Showing a table, the pointer and a click on its last row, Tab to the next cell, the pointer
// over the first rows and closing the window: no message takes more work when the table has ten
// times the rows. The message scans look at the windows that wait for a paint and at the tool
// tips, not at every window; the pointer's hit test at the cells near the pointer; a cell's
// message looks at its own cell only, and the grid's paint at the lines on the screen. A scroll
// moves every cell, and looks each one up once as it moves.
TEST_F(Tables, AMessageDoesTheSameWorkWhateverTheRows) {
    struct Run {
        int cells = 0;
        MessageWork most, scrolling;
        long long closing = 0; // the windows looked at while the window closes
    };
    std::vector<Run> runs;
    for (int rows : {30, 300}) {
        Run run;
        int id = wgtbl(wgini("VERT"), rows, 3);
        run.cells = table(id)->cellCount;
        reawgt();
        dispatchQueued(run.most);
        for (int request : {win::SB_PAGEDOWN, win::SB_BOTTOM}) {
            win::PostMessageW(window(id), win::WM_VSCROLL, win::MAKEWPARAM(request, 0), 0);
            dispatchQueued(run.scrolling);
        }
        win::RECT place{};
        win::GetWindowRect(cellWindow(id, rows, 1), &place);
        const win::POINT centre{(place.left + place.right) / 2, (place.top + place.bottom) / 2};
        for (win::UINT message : {win::WM_MOUSEMOVE, win::WM_LBUTTONDOWN, win::WM_LBUTTONUP})
            win::mouseInput(message, centre);
        win::keyInput(win::VK_TAB, true);
        win::keyInput(win::VK_TAB, false);
        dispatchQueued(run.most);
        EXPECT_EQ(win::GetFocus(), cellWindow(id, rows, 2)) << rows;
        win::PostMessageW(window(id), win::WM_VSCROLL, win::MAKEWPARAM(win::SB_TOP, 0), 0);
        dispatchQueued(run.scrolling);
        for (int column : {1, 2, 3}) {
            win::GetWindowRect(cellWindow(id, 1, column), &place);
            win::mouseInput(win::WM_MOUSEMOVE, {place.left + 2, place.top + 2});
        }
        dispatchQueued(run.most);
        const long long before = win::detail::windowsExamined();
        finish();
        run.closing = win::detail::windowsExamined() - before;
        runs.push_back(run);
    }
    const Run &few = runs[0], &many = runs[1];
    EXPECT_LE(many.most.windows, 2);
    EXPECT_EQ(many.most.windows, few.most.windows);
    EXPECT_LE(many.most.hits, 16);
    EXPECT_EQ(many.most.hits, few.most.hits);
    EXPECT_LE(many.most.table, 20);
    EXPECT_EQ(many.most.table, few.most.table);
    EXPECT_EQ(many.scrolling.windows, few.scrolling.windows);
    EXPECT_LE(many.scrolling.table, many.cells);
    EXPECT_EQ(many.closing, few.closing);
}

// --- Setting and reading cells ----------------------------------------------------------

TEST_F(Tables, CellsSetAndReadAsTextIntegersAndNumbers) {
    struct Case {
        const char* name;
        void (*set)(int id);
        const char* text;
        int integer;
        float number;
    };
    const Case cases[] = {
        {"text", [](int id) { swgtbs(id, "abc", 2, 3, "VALU"); }, "abc", 0, 0.0f},
        {"integer", [](int id) { swgtbi(id, -42, 2, 3, "VALU"); }, "-42", -42, -42.0f},
        {"2 decimals", [](int id) { swgtbf(id, 3.14159f, 2, 2, 3, "VALU"); }, "3.14", 3, 3.14f},
        {"no point", [](int id) { swgtbf(id, 2.7f, -1, 2, 3, "VALU"); }, "3", 3, 3.0f},
        {"point only", [](int id) { swgtbf(id, 2.0f, 0, 2, 3, "VALU"); }, "2.", 2, 2.0f},
        {"as needed", [](int id) { swgtbf(id, -0.25f, -2, 2, 3, "VALU"); }, "-0.25", 0, -0.25f},
        {"number first", [](int id) { swgtbs(id, " 12.5e1kg", 2, 3, "VALU"); }, " 12.5e1kg", 12,
         125.0f},
    };
    int id = wgtbl(wgini("VERT"), 3, 3);
    for (const Case& c : cases) {
        c.set(id);
        EXPECT_EQ(textOf(cellWindow(id, 2, 3)), std::wstring(c.text, c.text + strlen(c.text)))
            << c.name;
        EXPECT_EQ(text(id, 2, 3), c.text) << c.name;
        EXPECT_EQ(gwgtbi(id, 2, 3), c.integer) << c.name;
        EXPECT_FLOAT_EQ(gwgtbf(id, 2, 3), c.number) << c.name;
    }
    EXPECT_EQ(text(id, 3, 3), "");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Tables, AKeptTextHoldsEightyCharacters) {
    int id = wgtbl(wgini("VERT"), 1, 1);
    std::string longText(100, 'x');
    swgtbs(id, longText.c_str(), 1, 1, "VALU");
    EXPECT_EQ(std::wstring(cell(id, 1, 1)->text.get()).size(), 80u);
    EXPECT_EQ(textOf(cellWindow(id, 1, 1)).size(), 80u);
}

// -1 selects every row or column, headers included; a header row or column that the table
// lacks selects nothing.
TEST_F(Tables, RowsAndColumnsSelectedForSetting) {
    struct Case {
        const char* head;
        int row, column;
        std::vector<std::wstring> grid; // row by row, headers included
    };
    const Case cases[] = {
        {"BOTH", -1, 2, {L"", L"", L"x", L"", L"", L"x", L"", L"", L"x"}},
        {"BOTH", 0, -1, {L"x", L"x", L"x", L"", L"", L"", L"", L"", L""}},
        {"BOTH", 1, 1, {L"", L"", L"", L"", L"x", L"", L"", L"", L""}},
        {"NONE", 0, 1, {L"", L"", L"", L""}},
        {"COLU", -1, 0, {L"", L"", L"", L"", L"", L""}},
        {"NONE", -1, -1, {L"x", L"x", L"x", L"x"}},
    };
    for (const Case& c : cases) {
        swgopt(c.head, "HEAD");
        int id = wgtbl(wgini("VERT"), 2, 2);
        swgtbs(id, "x", c.row, c.column, "VALU");
        std::vector<std::wstring> grid;
        for (int k = 0; k < table(id)->cellCount; ++k)
            grid.push_back(textOf(table(id)->cells[static_cast<size_t>(k)]->editControl));
        EXPECT_EQ(grid, c.grid) << c.head << " " << c.row << " " << c.column;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Tables, EditingIsSwitchedOnDataCellsOnly) {
    swgopt("BOTH", "HEAD");
    int id = wgtbl(wgini("VERT"), 2, 2);
    swgtbs(id, "ON", -1, -1, "EDIT");
    EXPECT_EQ(styleOf(cellWindow(id, 2, 2)) & win::ES_READONLY, 0u);
    EXPECT_TRUE(cell(id, 2, 2)->editable);
    EXPECT_NE(styleOf(cellWindow(id, 0, 1)) & win::ES_READONLY, 0u);
    EXPECT_NE(styleOf(cellWindow(id, 1, 0)) & win::ES_READONLY, 0u);
    swgtbs(id, "off", 2, 2, "EDIT");
    EXPECT_NE(styleOf(cellWindow(id, 2, 2)) & win::ES_READONLY, 0u);
    EXPECT_TRUE(cell(id, 1, 1)->editable);
}

TEST_F(Tables, AlignmentMakesTheCellAgainWithItsTextAndPlace) {
    int id = wgtbl(wgini("VERT"), 2, 2);
    swgtbs(id, "left", 1, 2, "VALU");
    win::HWND before = cellWindow(id, 1, 2);
    win::RECT place = placeOf(before);
    swgtbs(id, "RIGH", 1, 2, "ALIG");
    win::HWND after = cellWindow(id, 1, 2);
    EXPECT_FALSE(win::IsWindow(before));
    EXPECT_EQ(styleOf(after) & (win::ES_CENTER | win::ES_RIGHT), win::ES_RIGHT);
    EXPECT_EQ(textOf(after), L"left");
    EXPECT_EQ(placeOf(after), place);
    EXPECT_EQ(styleOf(cellWindow(id, 2, 2)) & (win::ES_CENTER | win::ES_RIGHT), win::ES_CENTER);
    // The new control is the cell's: its notifications and keys are the table's.
    swgtbs(id, "again", 1, 2, "VALU");
    EXPECT_EQ(text(id, 1, 2), "again");
}

TEST_F(Tables, VerifyMasksGuardTheCells) {
    int id = wgtbl(wgini("VERT"), 2, 2);
    swgtbs(id, "abc", 1, 1, "VALU");
    expectBox(L"swgtbs", L">>>> Verify mask does not match current cell value!",
              [&] { swgtbs(id, "INTE", 1, -1, "VERI"); });
    EXPECT_EQ(cell(id, 1, 1)->verifyKind, MaskNone);
    EXPECT_EQ(cell(id, 1, 2)->verifyKind, MaskInte);
    swgtbs(id, "OCT", 2, 2, "VERI");
    EXPECT_EQ(cell(id, 2, 2)->verifyKind, MaskOct);
    expectBox(L"swgtbs", L">>>> String does not match verify mask!",
              [&] { swgtbs(id, "9z", -1, -1, "VALU"); });
    EXPECT_EQ(text(id, 1, 1), "9z");
    EXPECT_EQ(text(id, 1, 2), "");
    expectBox(L"swgtbi", L">>>> Value does not match verify mask!",
              [&] { swgtbi(id, 9, 2, 2, "VALU"); });
    swgtbi(id, 7, 2, 2, "VALU");
    EXPECT_EQ(text(id, 2, 2), "7");
    expectBox(L"swgtbf", L">>>> Value does not match verify mask!",
              [&] { swgtbf(id, 1.5f, 1, 1, 2, "VALU"); });
}

TEST_F(Tables, CellColoursReachTheirPainting) {
    int id = wgtbl(wgini("VERT"), 1, 2);
    swgtbi(id, 255, 1, 1, "BACK");
    swgtbi(id, 0x00FF00, 1, -1, "FORE");
    const TableCell* red = cell(id, 1, 1);
    EXPECT_EQ(red->colourFlags, OwnBackColour | OwnForeColour);
    EXPECT_EQ(red->backgroundColour, 0x0000FFu);
    EXPECT_TRUE(alive(red->brush));
    win::HDC dc = win::GetDC(cellWindow(id, 1, 1));
    auto colour = [&](int column) {
        return win::SendMessageW(window(id), win::WM_CTLCOLOREDIT,
                                 reinterpret_cast<win::WPARAM>(dc),
                                 reinterpret_cast<win::LPARAM>(cellWindow(id, 1, column)));
    };
    EXPECT_EQ(colour(1), reinterpret_cast<win::LRESULT>(red->brush));
    EXPECT_EQ(win::SetBkColor(dc, 0), 0x0000FFu);
    EXPECT_EQ(win::SetTextColor(dc, 0), 0x00FF00u);
    win::HBRUSH brush = red->brush;
    swgtbi(id, 0, 1, -1, "SYST");
    EXPECT_EQ(red->colourFlags, 0);
    EXPECT_FALSE(alive(brush));
    EXPECT_NE(colour(1), reinterpret_cast<win::LRESULT>(brush));
    win::ReleaseDC(cellWindow(id, 1, 1), dc);
}

TEST_F(Tables, AnInactiveTableIsLeftAlone) {
    int id = wgtbl(wgini("VERT"), 2, 2);
    const float row[] = {1.0f, 2.0f};
    swgatt(id, "INAC", "STAT");
    swgtbs(id, "x", 1, 1, "VALU");
    swgtbi(id, 255, 1, 1, "BACK");
    swgtbl(id, row, 2, 0, 1, "ROW");
    EXPECT_EQ(text(id, 1, 1), "");
    EXPECT_EQ(cell(id, 1, 1)->colourFlags, 0);
}

TEST_F(Tables, SettersAndGettersRefuseWhatIsWrong) {
    struct Case {
        const wchar_t* caption;
        const wchar_t* text;
        std::function<void(int table, int other)> call;
    };
    const Case cases[] = {
        {L"swgtbs", L">>>> Not allowed ID!",
         [](int, int other) { swgtbs(other, "", 1, 1, "VALU"); }},
        {L"swgtbs", L">>>> Not allowed ID!", [](int t, int) { swgtbs(t + 5, "", 1, 1, "VALU"); }},
        {L"SWGTBS", L">>>> Not allowed parameter SIZE!",
         [](int t, int) { swgtbs(t, "", 1, 1, "SIZE"); }},
        {L"SWGTBS", L">>>> Not allowed parameter MIDDLE!",
         [](int t, int) { swgtbs(t, "MIDDLE", 1, 1, "ALIG"); }},
        {L"swgtbs", L">>>> Parameter out of range!",
         [](int t, int) { swgtbs(t, "", 3, 1, "VALU"); }},
        {L"swgtbi", L">>>> Parameter out of range!",
         [](int t, int) { swgtbi(t, 1, 1, -2, "BACK"); }},
        {L"swgtbf", L">>>> Bad number of digits!",
         [](int t, int) { swgtbf(t, 1.0f, -3, 1, 1, "VALU"); }},
        {L"gwgtbs", L">>>> Parameter is out of range!",
         [](int t, int) {
             char b[81];
             gwgtbs(t, 0, 1, b);
         }},
        {L"gwgtbi", L">>>> Parameter is out of range!", [](int t, int) { gwgtbi(t, 1, 3); }},
        {L"gwgtbf", L">>>> Widget is not a Table Widget!",
         [](int, int other) { gwgtbf(other, 1, 1); }},
        {L"gwgtbf", L">>>> Not allowed ID!", [](int, int) { gwgtbf(0, 1, 1); }},
        {L"gwgtbl", L">>>> Widget is not a Table Widget!",
         [](int, int other) {
             float v[2];
             gwgtbl(other, v, 2, 1, "ROW");
         }},
        {L"swgtbl", L">>>> Not allowed ID!",
         [](int, int other) {
             float v[2] = {};
             swgtbl(other, v, 2, 0, 1, "ROW");
         }},
        {L"swgtbl", L">>>> Bad number of digits!",
         [](int t, int) {
             float v[2] = {};
             swgtbl(t, v, 2, -3, 1, "ROW");
         }},
    };
    int main = wgini("VERT");
    int id = wgtbl(main, 2, 2);
    int other = wgtxt(main, "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        expectBox(c.caption, c.text, [&] { c.call(id, other); });
    }
    expectBox(L"gwgtbi", L">>>> Widget is not a Table Widget!",
              [&] { EXPECT_EQ(gwgtbi(other, 1, 1), 0); });
}

TEST_F(Tables, OutsideTheMainWidgetSettersRefuseAndGettersReadTheKeptTexts) {
    expectBox(L"gwgtbi", L">>>> No call to wgini before!", [] { gwgtbi(1, 1, 1); });
    int id = wgtbl(wgini("VERT"), 1, 2);
    swgtbf(id, 2.5f, 1, 1, 2, "VALU");
    finish();
    expectBox(L"swgtbs", L">>>> Routine must be used between wgini and wgfin!",
              [&] { swgtbs(id, "x", 1, 1, "VALU"); });
    expectBox(L"swgtbl", L">>>> Routine must be used between wgini and wgfin!",
              [&] { swgtbl(id, nullptr, 2, 0, 1, "ROW"); });
    EXPECT_FLOAT_EQ(gwgtbf(id, 1, 2), 2.5f);
}

// --- Rows and columns at once -----------------------------------------------------------

struct TransferCase {
    const char* keyword;
    int index;
    int n;
    std::vector<std::string> grid; // the data cells of a 2 x 3 table, row by row
};

void PrintTo(const TransferCase& c, std::ostream* out) {
    *out << c.keyword << " " << c.index << " " << c.n;
}

class TableTransfers : public Tables, public ::testing::WithParamInterface<TransferCase> {};

TEST_P(TableTransfers, SetAndReadBack) {
    const TransferCase& c = GetParam();
    const float values[] = {1.5f, 2.0f, -3.25f, 4.0f, 5.0f, 6.0f};
    swgopt("BOTH", "HEAD");
    int id = wgtbl(wgini("VERT"), 2, 3);
    swgtbl(id, values, c.n, -2, c.index, c.keyword);
    std::vector<std::string> grid;
    for (int row = 1; row <= 2; ++row)
        for (int column = 1; column <= 3; ++column) grid.push_back(text(id, row, column));
    EXPECT_EQ(grid, c.grid);
    EXPECT_EQ(textOf(cellWindow(id, 0, 0)), L"");
    // Read back the same way: cells without a number keep their element.
    std::vector<float> read(static_cast<size_t>(c.n), -9.0f);
    gwgtbl(id, read.data(), c.n, c.index, c.keyword);
    EXPECT_EQ(read, std::vector<float>(values, values + c.n));
}

INSTANTIATE_TEST_SUITE_P(
    , TableTransfers,
    ::testing::Values(TransferCase{"ROW", 2, 3, {"", "", "", "1.5", "2", "-3.25"}},
                      TransferCase{"COLU", 3, 2, {"", "", "1.5", "", "", "2"}},
                      TransferCase{"RTAB", 0, 6, {"1.5", "2", "-3.25", "4", "5", "6"}},
                      TransferCase{"CTAB", 0, 6, {"1.5", "-3.25", "5", "2", "4", "6"}}),
    [](const auto& info) { return std::string(info.param.keyword); });

TEST_F(Tables, RowTransferIndexesAndCounts) {
    const float values[] = {7.0f, 8.0f, 9.0f};
    int id = wgtbl(wgini("VERT"), 5, 3);
    for (int index = 1; index <= 5; ++index) swgtbl(id, values, 3, 0, index, "ROW");
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(text(id, 5, 3), "9.");
    for (int index : {0, 6})
        expectBox(L"swgtbl", L">>>> Index does not match!",
                  [&] { swgtbl(id, values, 3, 0, index, "ROW"); });
    // A wrong count is told, and as many elements as fit move.
    swgtbs(id, "", -1, -1, "VALU");
    expectBox(L"swgtbl", L">>>> Number of elements does not match!",
              [&] { swgtbl(id, values, 2, -1, 1, "ROW"); });
    EXPECT_EQ(text(id, 1, 2), "8");
    EXPECT_EQ(text(id, 1, 3), "");
    float read[4] = {0, 0, 0, -1};
    expectBox(L"gwgtbl", L">>>> Number of elements does not match!",
              [&] { gwgtbl(id, read, 4, 1, "ROW"); });
    EXPECT_EQ(std::vector<float>(read, read + 4), (std::vector<float>{7.0f, 8.0f, 0.0f, -1.0f}));
    expectBox(L"gwgtbl", L">>>> Index does not match!", [&] { gwgtbl(id, read, 5, 4, "COLU"); });
}

TEST_F(Tables, ARowTransferThatAMaskRefusesIsToldOnce) {
    const float values[] = {1.0f, -2.0f, 3.0f};
    swgopt("DIGI", "VERI");
    int id = wgtbl(wgini("VERT"), 1, 3);
    expectBox(L"swgtbl", L">>>> Value does not match verify mask!",
              [&] { swgtbl(id, values, 3, -1, 1, "ROW"); });
    EXPECT_EQ(text(id, 1, 1), "1");
    EXPECT_EQ(text(id, 1, 2), "");
    EXPECT_EQ(text(id, 1, 3), "3");
}

// --- A person in the cells ----------------------------------------------------------------

TEST_F(Tables, TypingWithTabAndEnterReachesTheCallbackWithRowAndColumn) {
    swgopt("ON", "EDIT");
    swgopt("BOTH", "HEAD");
    int main = wgini("VERT");
    int id = wgtbl(main, 2, 2);
    int after = wgtxt(main, "after");
    swgtbs(id, "Name", 0, 1, "VALU");
    swgcb2(id, &noteCell);
    focusCell(id, 1, 1);
    script::type(L"12");
    script::pressTab();
    script::type(L"3.5");
    script::pressEnter(); // an editable cell takes Enter as a key like others
    script::pressTab();   // (2, 0) is a header cell, visited all the same
    script::type(L"x");
    script::run([&] { EXPECT_EQ(win::GetFocus(), cellWindow(id, 2, 0)); });
    script::pressTab();
    script::pressTab();
    script::pressTab(); // from the last cell to the text field after the table
    script::run([&] {
        EXPECT_EQ(win::GetFocus(), window(after));
        EXPECT_EQ(state()->focusIndex, after - 1);
    });
    finish();
    std::string t = std::to_string(id);
    EXPECT_EQ(seen, (std::vector<std::string>{t + " 1 1 1", t + " 1 1 12", t + " 1 2 3",
                                              t + " 1 2 3.", t + " 1 2 3.5"}));
    EXPECT_FLOAT_EQ(gwgtbf(id, 1, 1), 12.0f);
    EXPECT_FLOAT_EQ(gwgtbf(id, 1, 2), 3.5f);
    EXPECT_EQ(text(id, 2, 1), "");
}

// Tab from the last cell goes to the next widget after the table that takes the focus, else
// to the first before it; Shift+Tab from the first cell to the nearest one before it, else
// to the last after it.
TEST_F(Tables, TabLeavesTheTableForTheWidgetsAroundIt) {
    struct Case {
        bool before, after, shift;
        const char* expected; // "before", "after", or "cell": the focus stays
    };
    const Case cases[] = {
        {true, true, false, "after"}, {true, true, true, "before"}, {true, false, false, "before"},
        {false, true, true, "after"}, {false, false, true, "cell"},
    };
    for (const Case& c : cases) {
        int main = wgini("VERT");
        int before = c.before ? wgpbut(main, "Before") : 0;
        wglab(main, "not focusable");
        int id = wgtbl(main, 1, 1);
        wglab(main, "not focusable");
        int after = c.after ? wgtxt(main, "") : 0;
        focusCell(id, 1, 1);
        script::pressTab(c.shift);
        std::string expected = c.expected;
        win::HWND wanted = expected == "before"  ? window(before)
                           : expected == "after" ? window(after)
                                                 : cellWindow(id, 1, 1);
        script::run([&, wanted] { EXPECT_EQ(win::GetFocus(), wanted) << expected; });
        finish();
    }
}

TEST_F(Tables, TypingThatBreaksTheMaskIsUndoneWithABeep) {
    swgopt("ON", "EDIT");
    swgopt("INTE", "VERI");
    int id = wgtbl(wgini("VERT"), 1, 1);
    swgcb2(id, &noteCell);
    focusCell(id, 1, 1);
    script::type(L"4x2");
    finish();
    std::string t = std::to_string(id);
    EXPECT_EQ(seen, (std::vector<std::string>{t + " 1 1 4", t + " 1 1 42"}));
    EXPECT_EQ(script::beeps().size(), 1u);
    EXPECT_EQ(gwgtbi(id, 1, 1), 42);
}

TEST_F(Tables, AHundredTypedCharactersReadAsSeventyNine) {
    swgopt("ON", "EDIT");
    int id = wgtbl(wgini("VERT"), 1, 1);
    focusCell(id, 1, 1);
    script::type(std::wstring(100, L'7'));
    script::run([&] { EXPECT_EQ(text(id, 1, 1), std::string(79, '7')); });
    finish();
}

// Return in a cell that is not editable, or a click, reports the cell; a header cell
// reports nothing.
TEST_F(Tables, EnterOrAClickInAReadOnlyCellReportsIt) {
    swgopt("COLU", "HEAD");
    int id = wgtbl(wgini("VERT"), 2, 2);
    swgtbs(id, "Title", 0, 1, "VALU");
    swgtbs(id, "Total", 2, 2, "VALU");
    swgcb2(id, &noteCell);
    focusCell(id, 1, 2);
    script::pressEnter();
    script::click(L"Total");
    script::click(L"Title");
    finish();
    std::string t = std::to_string(id);
    EXPECT_EQ(seen, (std::vector<std::string>{t + " 1 2 ", t + " 2 2 Total"}));
}

// The program's data of swgcb stays its own beside the table callback's row and column.
TEST_F(Tables, TheDataCallbackKeepsItsData) {
    static char data[] = "mine";
    swgopt("ON", "EDIT");
    int id = wgtbl(wgini("VERT"), 1, 1);
    swgcb(id, &noteData, data);
    swgcb2(id, &noteCell);
    focusCell(id, 1, 1);
    script::type(L"5");
    finish();
    std::string t = std::to_string(id);
    EXPECT_EQ(seen, (std::vector<std::string>{t + " data mine", t + " 1 1 5"}));
    EXPECT_EQ(record(id).data, reinterpret_cast<intptr_t>(data));
}

TEST_F(Tables, CellsKeepWhatTheyHeldWhenTheMainWidgetClosedWithOk) {
    swgopt("ON", "EDIT");
    int id = wgtbl(wgini("VERT"), 1, 1);
    focusCell(id, 1, 1);
    script::type(L"2.25");
    finish();
    EXPECT_FLOAT_EQ(gwgtbf(id, 1, 1), 2.25f);
    EXPECT_EQ(text(id, 1, 1), "2.25");
}

// --- Failures -----------------------------------------------------------------------------

TEST_F(Tables, BadSizesAreRefused) {
    int main = wgini("VERT");
    expectBox(L"wgtbl", L">>>> Bad parameter!", [&] { EXPECT_EQ(wgtbl(main, 0, 2), -1); });
    expectBox(L"wgtbl", L">>>> Bad parameter!", [&] { EXPECT_EQ(wgtbl(main, 2, -1), -1); });
    // A grid whose cells or height in pixels 32 bits cannot count is more than memory holds;
    // no record is made for it.
    const int count = state()->recordCount;
    swgopt("BOTH", "HEAD");
    const std::pair<int, int> sizes[] = {
        {INT_MAX, 1}, {1, INT_MAX}, {65536, 32768}, {INT_MAX / 20, 1}};
    for (const auto& size : sizes)
        expectBox(L"wgtbl", L">>>> Not enough memory!",
                  [&] { EXPECT_EQ(wgtbl(main, size.first, size.second), -1); });
    EXPECT_EQ(state()->recordCount, count);
}

// No memory for the block, the cell array, a cell or a cell's text: nothing is left, not
// even the windows made already, and the program goes on.
TEST_F(Tables, ACreationThatFailsLeavesNothingBehind) {
    swgclr(0.0f, 0.0f, 1.0f, "BACK");
    const float sizes[] = {5.0f};
    int main = wgini("VERT");
    swgray(sizes, 1, "TABL");
    for (int skip : {0, 1, 2, 3, 4, 9}) {
        int count = state()->recordCount;
        size_t windows = script::events(script::EventKind::WindowCreated).size();
        failAllocation(skip);
        expectBox(L"wgtbl", L">>>> Not enough memory!", [&] { EXPECT_EQ(wgtbl(main, 2, 2), -1); });
        EXPECT_EQ(state()->recordCount, count) << skip;
        EXPECT_EQ(state()->brushes[count], nullptr);
        auto created = script::events(script::EventKind::WindowCreated);
        for (size_t k = windows; k < created.size(); ++k)
            EXPECT_FALSE(win::IsWindow(created[k].window)) << skip;
    }
    int id = wgtbl(main, 2, 2);
    EXPECT_EQ(id, state()->recordCount);
    EXPECT_EQ(text(id, 2, 2), "");
}

} // namespace
