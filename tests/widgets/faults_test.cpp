// Behaviour where a plain reading of the toolkit's design would go wrong: each test fails
// on that reading.
#include "toolkit_fixture.h"

#include "kalvot.h"
#include "widgets/main_widget.h"
#include "widgets/separator.h"

using namespace kalvot;
namespace script = win::script;

namespace {

using Faults = Toolkit;

// A nested main widget with a drop-down list whose callback calls sendok: the window that
// wgfin destroys after the nested loop posts no quit that would end the outer loop.
TEST_F(Faults, SendokInANestedDropDownLeavesTheOuterLoopRunning) {
    int outer = wgini("VERT");
    int opener = checkBox(outer, L"open");
    onClick(opener);
    bool outerStillLooping = false;
    int list = 0;
    clickHandler = [&](int id) {
        if (id == opener) {
            int nested = wgini("VERT");
            list = dropDown(nested, {L"one", L"two"});
            onClick(list);
            script::pick(L"one");
            wgfin();
            script::run([&] { outerStillLooping = win::IsWindow(window(outer)) != 0; });
            script::chooseMenu({L"&Exit", L"&OK"});
        } else {
            sendok();
        }
    };
    script::click(L"open");
    wgfin();
    EXPECT_TRUE(outerStillLooping);
    EXPECT_FALSE(script::pending());
    EXPECT_FALSE(quitPending());
}

// "&OK" of an outer main widget while a nested one runs is ignored.
TEST_F(Faults, OkOfAnOuterMainWidgetWaitsForTheNestedOne) {
    int outer = wgini("VERT");
    wglab(outer, "outer");
    script::run([&] {
        int nested = wgini("VERT");
        wglab(nested, "nested");
        script::run([&] {
            win::SendMessageW(window(outer), win::WM_COMMAND, commandOk, 0);
            EXPECT_TRUE(win::IsWindow(window(outer)));
            EXPECT_EQ(state()->exitOnDestroy, 1);
        });
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_FALSE(win::IsWindow(window(outer)));
    EXPECT_EQ(state()->nestingDepth, 0);
}

// doevnt dispatches what is queued but puts back a quit message meant for a loop.
TEST_F(Faults, DoevntPutsBackTheQuitMessage) {
    int main = wgini("VERT");
    wglab(main, "a");
    bool quitAfterDoevnt = false;
    script::run([&] {
        sendok();
        doevnt();
        quitAfterDoevnt = quitPending();
    });
    wgfin();
    EXPECT_TRUE(quitAfterDoevnt);
    EXPECT_FALSE(quitPending());
}

// Tab walks only the focusable, visible, enabled controls of the main widget that has the
// focus, wrapping round; Shift+Tab the other way.
TEST_F(Faults, TabStaysInTheActiveMainWidget) {
    int outer = wgini("VERT");
    int outerField = edit(outer);
    edit(outer);
    std::vector<int> focused;
    int first = 0, hidden = 0, disabled = 0, last = 0;
    script::run([&] {
        int nested = wgini("VERT");
        first = edit(nested);
        wglab(nested, "not focusable");
        hidden = edit(nested);
        disabled = edit(nested);
        last = edit(nested);
        win::ShowWindow(window(hidden), win::SW_HIDE);
        win::EnableWindow(window(disabled), win::FALSE);
        auto note = [&] { focused.push_back(state()->focusIndex + 1); };
        script::run([&] { win::SetFocus(window(first)); });
        script::pressTab();
        script::run(note);
        script::pressTab();
        script::run(note);
        script::pressTab(true);
        script::run(note);
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        // Back in the outer widget: the closed one's fields are out of reach.
        script::run([&] { win::SetFocus(window(outerField)); });
        script::pressTab();
        script::pressTab();
        script::run(note);
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_EQ(focused, (std::vector<int>{last, first, last, outerField}));
}

// wgini twice without wgfin reads savedCount of a depth whose loop never began: it is 0.
TEST_F(Faults, WginiTwiceWithoutWgfinStartsFromAZeroedCount) {
    EXPECT_EQ(wgini("VERT"), 1);
    EXPECT_EQ(wgini("VERT"), 1);
    EXPECT_EQ(state()->nestingDepth, 2);
    EXPECT_EQ(state()->recordCount, 1);
}

// Values of a nested main widget that closed stay as they were read when it closed.
TEST_F(Faults, ReadingValuesSkipsWindowsThatAreGone) {
    int outer = wgini("VERT");
    wglab(outer, "outer");
    int field = 0;
    script::run([&] {
        int nested = wgini("VERT");
        field = edit(nested);
        script::run([&] { setQuietly(field, L"kept"); });
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_STREQ(buffer(field), L"kept");
}

// Only bitmaps the toolkit made are deleted: a value label keeps a float in secondValue.
TEST_F(Faults, WgfinDeletesOnlyTheToolkitsBitmaps) {
    int main = wgini("VERT");
    int valueLabel = wglab(main, "1.5");
    record(valueLabel).secondValue = storeFloat(2.5f);
    const unsigned char pixel[3] = {1, 2, 3};
    int image = wgimg(main, "", pixel, 1, 1);
    auto bitmap = reinterpret_cast<win::HBITMAP>(record(image).secondValue);
    ASSERT_TRUE(alive(bitmap));
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(floatOf(record(valueLabel).secondValue), 2.5f);
    EXPECT_EQ(record(image).secondValue, 0);
    EXPECT_FALSE(alive(bitmap));
}

// Every brush a record owns goes when its main widget ends, whatever the colour options
// are by then.
TEST_F(Faults, BrushesGoEvenAfterTheColoursWereReset) {
    swgclr(0.2f, 0.4f, 0.6f, "BACK");
    int main = wgini("VERT");
    int label = wglab(main, "coloured");
    std::vector<win::HBRUSH> made = {state()->brushes[main - 1], state()->brushes[label - 1]};
    swgclr(0.0f, 0.0f, 0.0f, "RESE");
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    for (win::HBRUSH brush : made) {
        ASSERT_NE(brush, nullptr);
        EXPECT_FALSE(alive(brush));
    }
    EXPECT_EQ(state()->brushes[label - 1], nullptr);
    EXPECT_EQ(record(label).colourFlags & OwnBackColour, 0);
}

// A coloured main widget and draw widget lend their brushes to their window classes; when they
// end, the next main widget and draw widget paint with the class's own background again, not
// with a deleted brush.
TEST_F(Faults, WindowClassesGetTheirBackgroundBack) {
    const auto registered = static_cast<win::LONG_PTR>(win::COLOR_BTNFACE + 1);
    swgclr(0.2f, 0.4f, 0.6f, "BACK");
    int main = wgini("VERT");
    int draw = wgdraw(main);
    swgclr(0.0f, 0.0f, 0.0f, "RESE");
    win::LONG_PTR lent[2] = {}, brushes[2] = {};
    script::run([&] {
        lent[0] = win::GetClassLongPtrW(window(main), win::GCLP_HBRBACKGROUND);
        lent[1] = win::GetClassLongPtrW(window(draw), win::GCLP_HBRBACKGROUND);
        brushes[0] = reinterpret_cast<win::LONG_PTR>(state()->brushes[main - 1]);
        brushes[1] = reinterpret_cast<win::LONG_PTR>(state()->brushes[draw - 1]);
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_EQ(lent[0], brushes[0]);
    EXPECT_EQ(lent[1], brushes[1]);

    int next = wgini("VERT");
    int nextDraw = wgdraw(next);
    win::LONG_PTR after[2] = {};
    script::run([&] {
        after[0] = win::GetClassLongPtrW(window(next), win::GCLP_HBRBACKGROUND);
        after[1] = win::GetClassLongPtrW(window(nextDraw), win::GCLP_HBRBACKGROUND);
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_EQ(after[0], registered);
    EXPECT_EQ(after[1], registered);
}

// After a nested main widget ends, the menu bar is the outer one's again.
TEST_F(Faults, TheOuterMenuBarComesBack) {
    int outer = wgini("VERT");
    wglab(outer, "outer");
    win::HMENU outerBar = nullptr;
    win::HMENU nestedBar = nullptr;
    win::HMENU barAfter = nullptr;
    script::run([&] {
        outerBar = win::GetMenu(window(outer));
        int nested = wgini("VERT");
        wglab(nested, "nested");
        nestedBar = state()->menuBar;
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        barAfter = state()->menuBar;
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    ASSERT_NE(outerBar, nullptr);
    EXPECT_NE(nestedBar, outerBar);
    EXPECT_EQ(barAfter, outerBar);
    EXPECT_EQ(state()->clientWindow, window(outer));
}

// After a nested main widget ends, the outer one's Help shows its own text and the boxes are
// captioned with its title again, not with what the nested one set.
TEST_F(Faults, TheOuterHelpAndTitleComeBack) {
    swgtit("Outer");
    int outer = wgini("VERT");
    swghlp("outer help");
    wglab(outer, "outer");
    script::run([&] {
        swgtit("Nested");
        int nested = wgini("VERT");
        swghlp("nested help");
        wglab(nested, "nested");
        script::chooseMenu({L"&Help"});
        script::answerMessageBox();
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        script::answerMessageBox();
        dwgmsg("after");
        script::chooseMenu({L"&Help"});
        script::answerMessageBox();
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    using Box = std::pair<std::wstring, std::wstring>;
    EXPECT_EQ(boxes(),
              (std::vector<Box>{
                  {L"Nested", L"nested help"}, {L"Outer", L"after"}, {L"Outer", L"outer help"}}));
}

// The font cache never deletes a font that a live control shows.
TEST_F(Faults, AFullFontCacheKeepsTheFontsInUse) {
    int main = wgini("VERT");
    for (int size = 1; size <= fontCacheSize; ++size) swgfnt("Courier", size);
    int label = wglab(main, "sized");
    auto shown =
        reinterpret_cast<win::HFONT>(win::SendMessageW(window(label), win::WM_GETFONT, 0, 0));
    ASSERT_EQ(shown, state()->fonts[fontCacheSize - 1]);
    swgfnt("Courier", 200); // replaces the 100th entry
    EXPECT_TRUE(alive(shown));
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_FALSE(alive(shown)); // gone with the outermost main widget
    EXPECT_EQ(state()->fontCount, 0);
}

// Record indices 900, 901, 902 and 999 are controls like any other; a thousand widgets work.
TEST_F(Faults, RecordIndicesNeverMeetTheMenuCommands) {
    int main = wgini("VERT");
    for (int k = 1; k < 900; ++k) wglab(main, "filler");
    std::vector<int> boxes;
    for (int k = 900; k < 1000; ++k) {
        bool special = k == 900 || k == 901 || k == 902 || k == 999;
        int id = special ? checkBox(main, (L"box " + std::to_wstring(k)).c_str())
                         : wglab(main, "filler");
        ASSERT_EQ(id, k + 1);
        if (special) {
            onClick(id);
            boxes.push_back(id);
        }
    }
    for (int k = 0; k < 100; ++k) wglab(main, "more");
    std::vector<int> called;
    clickHandler = [&](int id) { called.push_back(id); };
    for (int id : boxes) script::clickId(controlIdOf(id - 1));
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(called, boxes);
    EXPECT_EQ(state()->recordCount, 1100);
    EXPECT_TRUE(script::events(script::EventKind::Exit).empty());
}

// A bad layout keyword changes no nesting state.
TEST_F(Faults, ABadLayoutLeavesTheNestingAlone) {
    int main = wgini("VERT");
    (void)main;
    expectBox(L"wgini", L">>>> Not allowed parameter ROWS!", [] { EXPECT_EQ(wgini("ROWS"), -1); });
    EXPECT_EQ(state()->nestingDepth, 1);
    EXPECT_EQ(state()->recordCount, 1);
}

} // namespace
