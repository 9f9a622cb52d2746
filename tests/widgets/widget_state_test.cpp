// The toolkit's state block, its records and the checks shared by every widget routine.
#include "toolkit_fixture.h"

#include "kalvot.h"
#include "widgets/keyword_lists.h"
#include "widgets/options.h"

using namespace kalvot;

namespace {

using WidgetStateTest = Toolkit;

// Covers the life of the toolkit's state block: its creation by the first toolkit routine, the
// growth of its tables, the checks on identifiers and keywords, and how a record takes on its
// status and colours. Each test starts from the fixture's context, which has no block yet, so a
// routine such as swgmod, wgini or widgetContext has to run before state() can be used.
// Identifiers count from 1 and table indices from 0, so the widget with identifier n is at index n
// - 1.
TEST_F(WidgetStateTest, AnyFirstRoutineCreatesTheBlockWithItsDefaults) {
    ASSERT_EQ(state(), nullptr);
    swgmod("XWIN");
    WidgetState* s = state();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->widgetMode, 1);
    EXPECT_EQ(s->recordCount, 0);
    EXPECT_EQ(s->listSeparator, '|');
    EXPECT_EQ(s->recordCapacity, 100);
    EXPECT_EQ(s->records.size(), 100u);
    EXPECT_EQ(s->windows.size(), 100u);
    EXPECT_EQ(s->defaultWidth, 20);
    // Flags are checked as sums: with values of 0 or 1, a sum of 3 means that all three are on.
    EXPECT_EQ(s->menuOk + s->menuQuit + s->menuHelp, 3);
    EXPECT_EQ(s->callbackByValue, 1);
    EXPECT_EQ(s->buttonJustification, 1);
    EXPECT_EQ(s->labelJustification, 0);
    EXPECT_EQ(s->exitOnDestroy, 1);
    EXPECT_EQ(s->progressBackground + s->progressFrame, 2);
    EXPECT_EQ(s->progressSmooth + s->progressLabel, 0);
    EXPECT_EQ(s->tableBorders, 1);
    EXPECT_EQ(s->frameOption, 1);
    EXPECT_EQ(s->tableJustification, 1);
    EXPECT_FLOAT_EQ(s->hSpacingFactor, 4.0f);
    EXPECT_FLOAT_EQ(s->vSpacingFactor, 0.5f);
    EXPECT_FLOAT_EQ(s->scaleStep, -1.0f);
    EXPECT_FLOAT_EQ(s->drawHeightFactor, 1.0f);
    EXPECT_EQ(s->visibleTableRows, 8);
    EXPECT_EQ(s->visibleListElements, 8);
    EXPECT_STREQ(s->routineName, "swgmod");
    for (int32_t saved : s->savedCount) EXPECT_EQ(saved, 0);
}

TEST_F(WidgetStateTest, IdentifiersOutsideTheTableAreRefused) {
    int main = wgini("VERT");
    wglab(main, "a");
    // The name given here becomes the caption of the error boxes below.
    WidgetState* s = widgetContext("swgatt");
    // The main window and the label take indices 0 and 1, so 2 is the first index past the table's
    // end, and -1 is what an identifier of 0 turns into.
    for (int index : {-1, 2, 1000}) {
        int result = 0;
        expectBox(L"swgatt", L">>>> Not allowed widget ID!",
                  [&] { result = checkWidgetId(s, index); });
        EXPECT_EQ(result, 1);
    }
    EXPECT_EQ(checkWidgetId(s, 0), 0);
    EXPECT_EQ(checkWidgetId(s, 1), 0);
    int result = 0;
    expectBox(L"swgatt", L">>>> Not allowed ID!",
              [&] { result = checkWidgetType(s, 1, TypeText); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(checkWidgetType(s, 1, TypeLabel), 0);
}

// Room is needed for recordCount + k records, and the capacity rises to the next hundred that
// holds them: 250 + 51 = 301 gives 400, while 99 + 1 = 100 still fits in 100.
TEST_F(WidgetStateTest, TheTableGrowsInStepsOfAHundred) {
    struct Case {
        int startCapacity, recordCount, k, capacity;
    };
    const Case cases[] = {{100, 0, 100, 100},
                          {100, 99, 1, 100},
                          {100, 100, 1, 200}, // the 101st widget
                          {100, 0, 250, 300},
                          {300, 250, 51, 400}};
    for (const Case& c : cases) {
        WidgetState* s = widgetContext("wglab");
        // A new block holds 100 records, so a row that starts higher first grows it while the
        // count is still 0.
        if (c.startCapacity > s->recordCapacity) ensureWidgetCapacity(s, c.startCapacity);
        ASSERT_EQ(s->recordCapacity, c.startCapacity);
        s->recordCount = c.recordCount;
        EXPECT_EQ(ensureWidgetCapacity(s, c.k), 0);
        EXPECT_EQ(s->recordCapacity, c.capacity) << c.recordCount << " + " << c.k;
        // One index stands for the same widget in all these arrays, so they must grow together.
        for (size_t size : {s->records.size(), s->windows.size(), s->oldProcedures.size(),
                            s->brushes.size(), s->backColours.size(), s->foreColours.size()})
            EXPECT_EQ(size, static_cast<size_t>(c.capacity));
        // The count was set by hand with no widgets behind it, so it goes back to 0 before the
        // block is freed. Freeing makes the next row start again from a capacity of 100.
        s->recordCount = 0;
        freeWidgetState(ctx);
    }
}

TEST_F(WidgetStateTest, TheTableStopsWhereControlIdentifiersEnd) {
    swgmod("AUTO");
    WidgetState* s = widgetContext("wglab");
    s->recordCount = 0;
    int result = 0;
    // A refused request returns -1 and leaves the capacity as it was; exactly maxRecords is still
    // granted.
    expectBox(L"wglab", L">>>> Too many widgets!",
              [&] { result = ensureWidgetCapacity(s, maxRecords + 1); });
    EXPECT_EQ(result, -1);
    EXPECT_EQ(s->recordCapacity, 100);
    EXPECT_EQ(ensureWidgetCapacity(s, maxRecords), 0);
    EXPECT_EQ(s->recordCapacity, maxRecords);
    // Windows passes a control's identifier in the 16-bit low word of WM_COMMAND's wParam, so the
    // last record's identifier has to fit there.
    EXPECT_LE(controlIdOf(maxRecords - 1), 0xFFFF);
}

TEST_F(WidgetStateTest, KeywordsCountByTheirFirstFourCharacters) {
    swgmod("AUTO");
    struct Case {
        const char* list;
        const char* keyword;
        int position;
    };
    // Positions count from 1, and case in the keyword does not matter. A short entry matches as if
    // filled up with blanks: "OK  x" agrees with OK in its first four characters.
    const Case cases[] = {
        {keywords::layouts, "vert", 1},      {keywords::layouts, "FORMULA", 3},
        {keywords::layouts, "Hori", 2},      {keywords::closeValues, "ok", 2},
        {keywords::closeValues, "OK  x", 2}, {keywords::scrollValues, "End", 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(widgetKeyword(c.list, keyCount(c.list), c.keyword, "test"), c.position)
            << c.keyword;
    // An abbreviation is not enough: "ho" differs from HORI in the third character. Starting from
    // -1 shows that the 0 comes from the call.
    int result = -1;
    expectBox(L"wgini", L">>>> Not allowed parameter ho!",
              [&] { result = widgetKeyword(keywords::layouts, 3, "ho", "wgini"); });
    EXPECT_EQ(result, 0);
    // The list is not upper-cased, so an entry written in lower case never matches.
    expectBox(L"test", L">>>> Not allowed parameter vert!",
              [&] { result = widgetKeyword("vert+HORI", 2, "vert", "test"); });
    EXPECT_EQ(result, 0);
}

TEST_F(WidgetStateTest, TheErrorBoxHoldsAtMost132Characters) {
    std::string message(200, 'x');
    win::script::answerMessageBox();
    widgetError(message.c_str(), "caption");
    auto all = boxes();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].first, L"caption");
    // The prefix takes 5 of the 132 characters, which leaves 127 of the 200.
    EXPECT_EQ(all[0].second, L">>>> " + std::wstring(127, L'x'));
}

TEST_F(WidgetStateTest, StatusShowsHidesAndGreys) {
    int main = wgini("VERT");
    int label = wglab(main, "a");
    // IsWindowVisible also depends on the parent windows, so the main window must be on the screen
    // before the label's own state can be read.
    reawgt();
    WidgetState* s = state();
    struct Case {
        int status;
        bool visible, enabled;
        int recordStatus;
    };
    // The rows act on one label in this order, so status 1 has to undo both the greying and the
    // hiding. The record keeps the status less one, and the unknown 7 counts as 1.
    const Case cases[] = {
        {2, true, false, 1}, {3, false, false, 2}, {1, true, true, 0}, {7, true, true, 0}};
    for (const Case& c : cases) {
        applyWidgetStatus(s, label - 1, c.status);
        EXPECT_EQ(win::IsWindowVisible(window(label)) != 0, c.visible) << c.status;
        EXPECT_EQ(win::IsWindowEnabled(window(label)) != 0, c.enabled) << c.status;
        EXPECT_EQ(record(label).status, c.recordStatus);
    }
}

TEST_F(WidgetStateTest, NewRecordsTakeTheColoursSetAndNothingOfTheOldRecord) {
    swgclr(1, 0, 0, "BACK");
    swgclr(0, 0, 1, "FORE");
    int main = wgini("VERT");
    WidgetState* s = state();
    // With the parent's flags cleared, the flags expected below can only come from the colours set
    // by swgclr.
    record(main).colourFlags = 0;
    // Leftovers are planted in the slot the next record will take. They must not survive, because
    // value can hold a pointer, as it does for text fields.
    s->records[1].value = 1234;
    s->records[1].ownsBitmap = true;
    newWidgetRecord(s, 0, TypeLabel);
    const WidgetRecord& r = s->records[1];
    EXPECT_EQ(r.type, TypeLabel);
    EXPECT_EQ(r.depth, 1);
    EXPECT_EQ(r.value, 0);
    EXPECT_FALSE(r.ownsBitmap);
    EXPECT_EQ(r.colourFlags, OwnBackColour | OwnForeColour);
    // A COLORREF keeps red in its lowest byte and blue in its third, so full red is 0x0000FF and
    // full blue 0xFF0000.
    EXPECT_EQ(s->backColours[1], 0x0000FFu);
    EXPECT_EQ(s->foreColours[1], 0xFF0000u);
    EXPECT_NE(s->brushes[1], nullptr);
}

} // namespace
