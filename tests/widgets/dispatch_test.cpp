// Callback dispatch: the four slots, by value and by reference.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "platform/menu_internal.h"
#include "widgets/table.h"
#include "widgets/text_encoding.h"

#include <new>
#include <stdexcept>
#include <string>

using namespace kalvot;
namespace script = win::script;

namespace {

struct Received {
    std::vector<std::string> calls;
} received;

void idByValue(int id) {
    received.calls.push_back("id " + std::to_string(id));
}
void idByReference(int* id) {
    received.calls.push_back("id& " + std::to_string(*id));
}
void dataByValue(int id, void* data) {
    received.calls.push_back("data " + std::to_string(id) + " " + static_cast<char*>(data));
}
void dataByReference(int* id, void* data) {
    received.calls.push_back("data& " + std::to_string(*id) + " " + static_cast<char*>(data));
}
void cellByValue(int id, int row, int column) {
    received.calls.push_back("cell " + std::to_string(id) + " " + std::to_string(row) + " " +
                             std::to_string(column));
}
void cellByReference(int* id, int* row, int* column) {
    received.calls.push_back("cell& " + std::to_string(*id) + " " + std::to_string(*row) + " " +
                             std::to_string(*column));
}
void wheelByValue(int id, int step) {
    received.calls.push_back("wheel " + std::to_string(id) + " " + std::to_string(step));
}
void wheelByReference(int* id, int* step) {
    received.calls.push_back("wheel& " + std::to_string(*id) + " " + std::to_string(*step));
}

using Dispatch = Toolkit;

char text[] = "text";
// A table whose callbacks report the cell at row 4, column 5.
void reportCell(WidgetRecord& r) {
    static TableData table{};
    table.reportedCell[0] = 4;
    table.reportedCell[1] = 5;
    r.type = TypeTable;
    r.value = reinterpret_cast<intptr_t>(&table);
}

struct SlotCase {
    const char* expected;
    void (*set)(WidgetRecord& r);
};

const SlotCase slotCases[] = {
    {"id 3", [](WidgetRecord& r) { r.callback = makeCallback(true, &idByValue); }},
    {"id& 3", [](WidgetRecord& r) { r.callback = makeCallback(false, &idByReference); }},
    {"data 3 text",
     [](WidgetRecord& r) {
         r.callbackWithData = makeCallback(true, &dataByValue);
         r.data = reinterpret_cast<intptr_t>(text);
     }},
    {"data& 3 text",
     [](WidgetRecord& r) {
         r.callbackWithData = makeCallback(false, &dataByReference);
         r.data = reinterpret_cast<intptr_t>(text);
     }},
    {"cell 3 4 5",
     [](WidgetRecord& r) {
         r.tableCallback = makeCallback(true, &cellByValue);
         reportCell(r);
     }},
    {"cell& 3 4 5",
     [](WidgetRecord& r) {
         r.tableCallback = makeCallback(false, &cellByReference);
         reportCell(r);
     }},
    {"wheel 3 -1", [](WidgetRecord& r) { r.wheelCallback = makeCallback(true, &wheelByValue); }},
    {"wheel& 3 -1",
     [](WidgetRecord& r) { r.wheelCallback = makeCallback(false, &wheelByReference); }},
};

TEST_F(Dispatch, EachSlotIsCalledInItsConvention) {
    swgmod("AUTO");
    WidgetState* s = state();
    s->recordCount = 3;
    for (const SlotCase& c : slotCases) {
        s->records[2] = WidgetRecord{};
        c.set(s->records[2]);
        received.calls.clear();
        dispatchCallback(s, 2);
        dispatchWheel(s, 2, -1);
        EXPECT_EQ(received.calls, std::vector<std::string>{c.expected});
    }
    s->recordCount = 0;
}

TEST_F(Dispatch, SlotsAreCalledInOrder) {
    swgmod("AUTO");
    WidgetState* s = state();
    s->recordCount = 1;
    WidgetRecord& r = s->records[0];
    r = WidgetRecord{};
    r.callback = makeCallback(true, &idByValue);
    r.callbackWithData = makeCallback(true, &dataByValue);
    r.wheelCallback = makeCallback(true, &wheelByValue);
    r.data = reinterpret_cast<intptr_t>(text);
    received.calls.clear();
    dispatchCallback(s, 0);
    EXPECT_EQ(received.calls, (std::vector<std::string>{"id 1", "data 1 text"}));
    s->recordCount = 0;
}

TEST_F(Dispatch, UnsetSlotsAreSkipped) {
    swgmod("AUTO");
    WidgetState* s = state();
    s->recordCount = 1;
    s->records[0] = WidgetRecord{};
    received.calls.clear();
    dispatchCallback(s, 0);
    dispatchWheel(s, 0, 1);
    EXPECT_TRUE(received.calls.empty());
    s->recordCount = 0;
}

// After WGINI the program's callbacks take the address of the identifier.
TEST_F(Dispatch, AClickReachesAByReferenceCallback) {
    swgmod("AUTO");
    state()->callbackByValue = 0;
    int main = wgini("VERT");
    int box = checkBox(main, L"tick");
    onClick(box);
    int seen = 0;
    int checked = -1;
    clickHandler = [&](int id) {
        seen = id;
        checked = static_cast<int>(record(id).value);
    };
    script::click(L"tick");
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(seen, box);
    EXPECT_EQ(checked, 1);
}

// A callback that runs out of memory is reported in the toolkit's box and the event loop goes
// on: the next click is handled, and the loop ends as it would have.
TEST_F(Dispatch, ACallbackOutOfMemoryIsReportedAndTheLoopGoesOn) {
    struct Exhaustion {
        const char* name;
        void (*raise)();
    } exhaustions[] = {
        {"bad_alloc", [] { throw std::bad_alloc(); }},
        {"length_error", [] { std::string().reserve(std::string().max_size() + 1); }},
    };
    for (const Exhaustion& e : exhaustions) {
        swgmod("AUTO");
        int main = wgini("VERT");
        int box = checkBox(main, L"tick");
        onClick(box);
        int calls = 0;
        clickHandler = [&](int) {
            if (++calls == 1) e.raise();
        };
        script::click(L"tick");
        script::answerMessageBox();
        script::click(L"tick");
        script::chooseMenu({L"&Exit", L"&OK"});
        EXPECT_NO_THROW(wgfin()) << e.name;
        EXPECT_EQ(calls, 2) << e.name;
        ASSERT_FALSE(boxes().empty()) << e.name;
        EXPECT_EQ(boxes().back(),
                  (std::pair<std::wstring, std::wstring>{L"wgfin", L">>>> Not enough memory!"}))
            << e.name;
        EXPECT_FALSE(script::pending()) << e.name;
        script::clearActions();
    }
}

// An exception of the program's own, thrown by its callback, is no lack of memory: nothing is
// reported, the main widget is closed as sendok closes it (the program goes on, the toolkit is
// ready for the next), and the exception reaches the program's catch around wgfin as thrown.
TEST_F(Dispatch, AProgramsOwnExceptionFromACallbackReachesItsCatchAroundWgfin) {
    struct Thrown {
        const char* name;
        void (*raise)();
    } thrown[] = {
        {"runtime_error", [] { throw std::runtime_error("mine"); }},
        {"int", [] { throw 7; }},
    };
    for (const Thrown& t : thrown) {
        swgmod("AUTO");
        int main = wgini("VERT");
        int box = checkBox(main, L"tick");
        onClick(box);
        clickHandler = [&](int) { t.raise(); };
        script::click(L"tick");
        std::string caught;
        try {
            wgfin();
        } catch (const std::runtime_error& e) {
            caught = e.what();
        } catch (int v) {
            caught = std::to_string(v);
        }
        EXPECT_EQ(caught, std::string(t.name) == "int" ? "7" : "mine") << t.name;
        EXPECT_TRUE(boxes().empty()) << t.name;
        EXPECT_TRUE(script::visibleWindows().empty()) << t.name;
        EXPECT_FALSE(script::pending()) << t.name;
        clickHandler = nullptr;
        // The next main widget opens and ends as ever.
        const int next = wgini("VERT");
        checkBox(next, L"again");
        script::chooseMenu({L"&Exit", L"&OK"});
        EXPECT_NO_THROW(wgfin()) << t.name;
        EXPECT_FALSE(script::pending()) << t.name;
        script::clearActions();
    }
}

// Where a program's callback can run beneath a loop of the toolkit or the platform: the
// callback of "open" runs the loop, and while it waits the callback of "throw" runs (its
// command posted, as a timer's would be) and throws. Whether the exception reaches the catch
// around wgfin or a catch inside the callback around the routine that ran the loop, the loop
// leaves nothing behind: no window, no capture, no open menu, no owner held, no nested level,
// no pointer in the file dialog's block; and the main widget after it runs to its OK.
struct Beneath {
    const char* name;
    void (*open)();
    bool postsThrow = true;
    bool caughtInside = true; // the case can be caught inside the callback too
};

win::HWND throwBox = nullptr;

const Beneath beneath[] = {
    {"a nested main widget not yet run",
     [] {
         wgini("VERT");
         throw std::runtime_error("mine");
     },
     false, false},
    {"a nested main widget's loop",
     [] {
         int nested = wgini("VERT");
         wglab(nested, "inner");
         wgfin();
     }},
    {"the list dialog", [] { dwglis("pick", "a|b", 1); }},
    {"the text dialog", [] { dwgtxt("name", "x"); }},
    {"a message box", [] { dwgmsg("hello"); }},
    {"the file dialog", [] { dwgfil("file", "a.txt", "*.txt"); }},
    // The "&Exit" menu open (its loop holds the mouse) as Alt+E opens it. Only a routine's
    // guard gives a catch inside a callback the program's exception: none runs this loop.
    {"the menu bar's loop",
     [] { win::SendMessageW(win::GetParent(throwBox), win::WM_SYSCOMMAND, win::SC_KEYMENU, L'e'); },
     true, false},
};

TEST_F(Dispatch, AProgramsOwnExceptionPassingALoopLeavesNothingBehind) {
    for (const Beneath& c : beneath) {
        for (bool inside : {false, true}) {
            if (inside && !c.caughtInside) continue;
            const std::string name = std::string(c.name) + (inside ? ", caught inside" : "");
            swgmod("AUTO");
            int main = wgini("VERT");
            int open = checkBox(main, L"open");
            int thrower = checkBox(main, L"throw");
            onClick(open);
            onClick(thrower);
            throwBox = window(thrower);
            std::string caught;
            clickHandler = [&](int id) {
                if (id != open) throw std::runtime_error("mine");
                if (!inside) return c.open();
                try {
                    c.open();
                } catch (const std::runtime_error& e) {
                    caught = e.what();
                }
            };
            script::click(L"open");
            if (c.postsThrow)
                script::run([] {
                    win::PostMessageW(win::GetParent(throwBox), win::WM_COMMAND,
                                      win::MAKEWPARAM(static_cast<win::WORD>(win::GetWindowLongPtrW(
                                                          throwBox, win::GWLP_ID)),
                                                      win::BN_CLICKED),
                                      reinterpret_cast<win::LPARAM>(throwBox));
                });
            if (inside) script::chooseMenu({L"&Exit", L"&OK"});
            try {
                wgfin();
            } catch (const std::runtime_error& e) {
                caught = e.what();
            }
            EXPECT_EQ(caught, "mine") << name;
            EXPECT_FALSE(script::pending()) << name;
            EXPECT_TRUE(script::visibleWindows().empty()) << name;
            EXPECT_EQ(win::GetCapture(), nullptr) << name;
            EXPECT_FALSE(win::detail::menuOpen()) << name;
            EXPECT_EQ(state()->nestingDepth, 0) << name;
            EXPECT_EQ(state()->fileDialog.lpstrTitle, nullptr) << name;
            EXPECT_EQ(state()->fileDialog.lpstrFile, nullptr) << name;
            EXPECT_EQ(state()->fileDialog.lpstrInitialDir, nullptr) << name;
            // Only the message box of the case: no lack of memory is told.
            for (const auto& box : boxes()) EXPECT_EQ(box.second, L"hello") << name;
            clickHandler = nullptr;
            script::clearActions();
            // The next main widget opens and ends as ever.
            const int next = wgini("VERT");
            checkBox(next, L"again");
            script::chooseMenu({L"&Exit", L"&OK"});
            EXPECT_NO_THROW(wgfin()) << name;
            EXPECT_FALSE(script::pending()) << name;
            EXPECT_TRUE(script::visibleWindows().empty()) << name;
            script::clearActions();
            script::clearJournal();
        }
    }
}

// A press that holds the mouse: on a scale's scroll bar, whose loop follows the press and runs
// the callback, and on a drop-down list, dropped, where the keys choose a line (the list goes up
// before the choice is told). The callback throws: the mouse is let go, no drop-down
// notification stays in force, and the next main widget runs to its OK.
TEST_F(Dispatch, AProgramsOwnExceptionFromAPressThatHoldsTheMouseLetsItGo) {
    struct Held {
        const char* name;
        int (*make)(Dispatch& test, int main);
        void (*press)(win::HWND control);
    } held[] = {
        {"a scale's scroll bar",
         [](Dispatch&, int main) { return wgscl(main, "scale", 0.0f, 10.0f, 5.0f, 0); },
         [](win::HWND bar) {
             win::RECT r{};
             win::GetClientRect(bar, &r);
             script::mouse(win::WM_LBUTTONDOWN, {r.right - 3, r.bottom / 2}, bar);
         }},
        {"a dropped list",
         [](Dispatch& test, int main) {
             return test.dropDown(main, {L"a", L"b"});
         },
         [](win::HWND box) {
             script::mouse(win::WM_LBUTTONDOWN, {5, 5}, box);
             script::pressKey(win::VK_DOWN);
             script::pressEnter();
         }},
    };
    for (const Held& h : held) {
        swgmod("AUTO");
        int main = wgini("VERT");
        int id = h.make(*this, main);
        onClick(id);
        clickHandler = [](int) { throw std::runtime_error("mine"); };
        h.press(window(id));
        std::string caught;
        try {
            wgfin();
        } catch (const std::runtime_error& e) {
            caught = e.what();
        }
        EXPECT_EQ(caught, "mine") << h.name;
        EXPECT_FALSE(script::pending()) << h.name;
        EXPECT_TRUE(script::visibleWindows().empty()) << h.name;
        EXPECT_EQ(win::GetCapture(), nullptr) << h.name;
        EXPECT_EQ(state()->inDropDown, 0) << h.name;
        clickHandler = nullptr;
        script::clearActions();
        const int next = wgini("VERT");
        checkBox(next, L"again");
        script::chooseMenu({L"&Exit", L"&OK"});
        EXPECT_NO_THROW(wgfin()) << h.name;
        EXPECT_FALSE(script::pending()) << h.name;
        script::clearActions();
    }
}
} // namespace

namespace {

// Enter and typing in a text field call its callback as the "CALL" option says.
TEST_F(Dispatch, TextFieldsCallBackOnReturnOnChangeOrBoth) {
    struct Case {
        const char* option;
        int onEnter, onTyping;
    };
    const Case cases[] = {{"RETU", 1, 0}, {"CHAN", 0, 2}, {"BOTH", 1, 2}};
    for (const Case& c : cases) {
        swgopt(c.option, "CALL");
        int main = wgini("VERT");
        int field = edit(main);
        onClick(field);
        int calls = 0;
        clickHandler = [&](int) { ++calls; };
        script::run([&] { win::SetFocus(window(field)); });
        script::type(L"ab");
        int afterTyping = -1;
        script::run([&] { afterTyping = calls; });
        script::pressEnter();
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        EXPECT_EQ(afterTyping, c.onTyping) << c.option;
        EXPECT_EQ(calls - afterTyping, c.onEnter) << c.option;
        EXPECT_STREQ(buffer(field), L"ab");
    }
}

// A keystroke that breaks the field's verify mask is undone with a beep and calls nothing.
TEST_F(Dispatch, AKeystrokeAgainstTheMaskIsUndone) {
    swgopt("CHAN", "CALL");
    int main = wgini("VERT");
    int field = edit(main);
    record(field).secondValue = MaskInte;
    onClick(field);
    int calls = 0;
    clickHandler = [&](int) { ++calls; };
    std::wstring shown;
    script::run([&] { win::SetFocus(window(field)); });
    script::type(L"1x2");
    script::run([&] {
        wchar_t text[16] = {};
        win::GetWindowTextW(window(field), text, 16);
        shown = text;
    });
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(shown, L"12");
    EXPECT_STREQ(buffer(field), L"12");
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(script::beeps(), std::vector<win::UINT>{0xFFFFFFFF});
}

TEST_F(Dispatch, ListsReportTheOneBasedSelection) {
    int main = wgini("VERT");
    int list = control(main, TypeList, L"listbox", 0x50A00001);
    for (const wchar_t* item : {L"first", L"second", L"third"})
        win::SendMessageW(window(list), win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(item));
    onClick(list);
    int seen = 0;
    clickHandler = [&](int id) { seen = static_cast<int>(record(id).value); };
    script::pick(L"third");
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(seen, 3);
}

// A scale and the value label that follows it, as the scale creator makes them.
struct Scale {
    int scale, label;
};

Scale makeScale(Toolkit& t, int main, int type) {
    int scale = t.control(main, type, L"scrollbar",
                          type == TypeScaleHorizontal ? 0x50000000u : 0x50000001u);
    win::SetScrollRange(t.window(scale), win::SB_CTL, 0, 100, win::TRUE);
    t.record(scale).secondValue = 1; // decimals
    int label = wglab(main, "");
    t.record(label).value = storeFloat(2.0f);
    t.record(label).secondValue = storeFloat(12.0f);
    t.onClick(scale);
    return {scale, label};
}

TEST_F(Dispatch, ScalesShowTheirEndsAndCallBackAsTracked) {
    struct Case {
        const char* tracking;
        int type;
        int request;
        const wchar_t* shown;
        int calls;
    };
    const Case cases[] = {
        {"BUTT", TypeScaleHorizontal, win::SB_LEFT, L"2.0", 1},
        {"BUTT", TypeScaleHorizontal, win::SB_RIGHT, L"12.0", 1},
        {"BUTT", TypeScaleVertical, win::SB_TOP, L"12.0", 1},
        {"BUTT", TypeScaleHorizontal, win::SB_THUMBTRACK, L"7.0", 1},
        {"TRAC", TypeScaleHorizontal, win::SB_THUMBTRACK, L"7.0", 2},
        {"END", TypeScaleVertical, win::SB_LINEDOWN, L"11.9", 1},
        {"END", TypeScaleHorizontal, win::SB_THUMBTRACK, L"7.0", 1},
    };
    for (const Case& c : cases) {
        swgopt(c.tracking, "SCROLL");
        int main = wgini("VERT");
        Scale s = makeScale(*this, main, c.type);
        int calls = 0;
        clickHandler = [&](int) { ++calls; };
        std::wstring shown;
        script::scroll(controlIdOf(s.scale - 1), c.request, 50);
        script::run([&] { shown = textOf(window(s.label)); });
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        EXPECT_EQ(shown, c.shown) << c.tracking << " " << c.request;
        EXPECT_EQ(calls, c.calls) << c.tracking << " " << c.request;
    }
}

TEST_F(Dispatch, AWheelTurnReachesTheDrawWidgetUnderTheCursor) {
    int main = wgini("VERT");
    int draw = control(main, TypeDraw, L"DrawWidget", 0x50000000);
    record(draw).wheelCallback = makeCallback(
        true, +[](int, int s) { received.calls.push_back(std::to_string(s)); });
    received.calls.clear();
    script::run([&] { win::SetFocus(window(draw)); });
    script::wheel(controlIdOf(draw - 1), -1);
    script::wheel(controlIdOf(draw - 1), 2);
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(received.calls, (std::vector<std::string>{"-1", "1"}));
}

} // namespace
