// The message, question, list and text dialogs, answered by the script.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "widgets/allocation.h"
#include "widgets/main_widget.h"
#include "widgets/options.h"
#include "widgets/screen_metrics.h"
#include "widgets/text_encoding.h"

#include <cstdlib>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace kalvot;
namespace script = win::script;

namespace {

// Checks the toolkit's message, question, list and text dialogs while a script plays the user. A
// dialog call returns only once it is answered, so a test queues its checks and answers first
// (script::run, pick, type, click) and makes the call afterwards. Queued lambdas examine the live
// window and the records behind it; after the call the tests compare the return value, dwgerr()
// and the record count. The fixture holds the layout checks that the list and text dialogs share,
// and tables of cases drive the parameterised suites. Strings returned by dwgtxt go into Text,
// which releases them with std::free.
struct Released {
    void operator()(char* p) const { std::free(p); }
};
using Text = std::unique_ptr<char, Released>;

class WidgetDialogs : public Toolkit {
public:
    // The fault is cleared before the base class tears down, so that one still armed by
    // failAllocation cannot strike there or in a later test.
    void TearDown() override {
        clearAllocationFault();
        Toolkit::TearDown();
    }
    // The open dialog: the active window.
    static win::HWND dialog() { return win::GetActiveWindow(); }
    // The window a dialog of `lines` lines must have: dw wide plus margins and frame, centred.
    void expectDialogWindow(win::HWND w, int lines, const wchar_t* title) {
        // `lines` counts everything stacked in the dialog in units of charHeight: a list dialog
        // with 4 rows and 2 prompt lines passes 4 + 2 + 1 = 7, the last for the button row.
        const WidgetState* s = state();
        ScreenMetrics m = readScreenMetrics();
        int width = defaultWidthPixels(s) + 2 * (s->innerMarginX + m.frameWidth);
        int height = lines * s->charHeight +
                     2 * (s->innerMarginY + m.frameHeight + m.captionHeight) + s->vSpacing;
        win::RECT r = screenRectOf(w);
        EXPECT_EQ(r.right - r.left, width);
        EXPECT_EQ(r.bottom - r.top, height);
        EXPECT_EQ(r.left, (m.screenWidth - width) / 2);
        EXPECT_EQ(r.top, (m.screenHeight - height) / 2);
        EXPECT_EQ(textOf(w), title);
        // WS_VISIBLE is masked out, so the comparison holds whether or not the window is shown
        // yet.
        EXPECT_EQ(win::GetWindowLongPtrW(w, win::GWL_STYLE) & ~win::WS_VISIBLE,
                  win::WS_OVERLAPPEDWINDOW);
        EXPECT_EQ(win::GetMenu(w), nullptr);
    }
    // The prompt's lines: static controls at the top, one line height apart.
    void expectPrompt(std::initializer_list<const wchar_t*> lines) {
        const WidgetState* s = state();
        int k = 0;
        for (const wchar_t* line : lines) {
            win::HWND w = script::findControl(line);
            // ASSERT_NE leaves only this helper, not the calling test; it keeps placeOf from being
            // given a null window.
            ASSERT_NE(w, nullptr) << "no prompt line " << line;
            win::RECT r = placeOf(w);
            EXPECT_EQ(r.left, s->innerMarginX);
            EXPECT_EQ(r.top, s->innerMarginY + k * s->charHeight);
            EXPECT_EQ(r.right - r.left, defaultWidthPixels(s));
            ++k;
        }
    }
    // OK and Cancel on the row at y.
    void expectButtons(int y) {
        // Both buttons are 8 characters wide and sit one character in from the edges of the
        // content: Cancel starts 9 characters before the right edge and so ends 1 before it.
        const WidgetState* s = state();
        win::RECT ok = placeOf(script::findControl(L"OK"));
        win::RECT cancel = placeOf(script::findControl(L"Cancel"));
        // The multiplication comes first, so integer division drops at most half a pixel: a
        // charHeight of 13 gives 19, where 13 * (3 / 2) would give 13.
        int cw = s->charWidth, h = s->charHeight * 3 / 2;
        EXPECT_EQ(ok.left, s->innerMarginX + cw);
        EXPECT_EQ(cancel.left, s->innerMarginX + defaultWidthPixels(s) - 9 * cw);
        for (const win::RECT& r : {ok, cancel}) {
            EXPECT_EQ(r.top, y);
            EXPECT_EQ(r.right - r.left, 8 * cw);
            EXPECT_EQ(r.bottom - r.top, h);
        }
    }
};

// --- Message and question boxes ------------------------------------------------------------

struct BoxCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // characters that GoogleTest accepts there.
    const char* name;
    // Runs before `show`, since the options must be in force when the box is built.
    std::function<void()> options;
    std::function<void()> show;
    const wchar_t* caption;
    const wchar_t* text;
    long style;
};

// GoogleTest finds this overload by argument-dependent lookup; without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds GetParam() to a fixture that does not itself derive from TestWithParam.
class MessageBoxes : public WidgetDialogs, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxes, ShowTheTextWithTheTitleAndButtons) {
    GetParam().options();
    // The answer is queued before the box opens, because show() does not return until the box is
    // closed.
    script::answerMessageBox();
    GetParam().show();
    auto shown = script::events(script::EventKind::MessageBox);
    // An assertion rather than an expectation: shown[0] is read next and must exist.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, GetParam().caption);
    EXPECT_EQ(shown[0].text, GetParam().text);
    EXPECT_EQ(shown[0].value, GetParam().style);
    EXPECT_EQ(dwgerr(), 0); // a box leaves the dialog status alone
}

// The styles add up from parts: a question has 0x4, No as the default adds 0x100 and topmost adds
// 0x40000, so a topmost question defaulting to Yes has 0x40004. The default answer 7 shows that a
// nonzero value other than 1 also selects Yes.
const BoxCase boxCases[] = {
    {"SeparatorStartsALine", [] {}, [] { dwgmsg("one|two"); }, L"", L"one\ntwo", 0},
    {"Msgbox", [] { swgtit("Title"); }, [] { msgbox("text"); }, L"Title", L"text", 0},
    {"ChangedSeparator", [] { swgmix("#", "SEP"); }, [] { dwgmsg("a#b|c"); }, L"", L"a\nb|c", 0},
    {"Topmost", [] { swgopt("TOP", "DIAL"); }, [] { dwgmsg("t"); }, L"", L"t", 0x40000},
    {"QuestionNoByDefault", [] {}, [] { dwgbut("q", 0); }, L"", L"q", 0x104},
    {"QuestionYesByDefault", [] {}, [] { dwgbut("q", 7); }, L"", L"q", 0x4},
    {"QuestionTopmost", [] { swgopt("TOP", "DWGF"); }, [] { dwgbut("q", 1); }, L"", L"q", 0x40004},
};

INSTANTIATE_TEST_SUITE_P(WidgetDialogs, MessageBoxes, ::testing::ValuesIn(boxCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetDialogs, QuestionGivesOneForYesAndZeroForNo) {
    struct Case {
        // Button 0 leaves the choice to the box's default, so the result equals defaultAnswer;
        // IDYES and IDNO are each paired with the opposite default, to prove that the button
        // pressed decides.
        int defaultAnswer, button, result;
    } cases[] = {{0, 0, 0}, {1, 0, 1}, {0, win::IDYES, 1}, {1, win::IDNO, 0}};
    for (const Case& c : cases) {
        script::answerMessageBox(c.button);
        EXPECT_EQ(dwgbut("Sure?", c.defaultAnswer), c.result) << c.defaultAnswer << c.button;
    }
}

TEST_F(WidgetDialogs, TextThatCannotBeConvertedShowsNoBox) {
    swgopt("UTF8", "CODI");
    // The byte 0xff can never occur in UTF-8, and the 0xc3 used below is a lead byte without its
    // continuation byte, so both strings fail to convert.
    expectBox(L"dwgmsg", L">>>> Syntax error in UTF string!", [] { dwgmsg("\xff"); });
    int answer = 0;
    expectBox(L"dwgbut", L">>>> Syntax error in UTF string!", [&] { answer = dwgbut("\xc3", 1); });
    EXPECT_EQ(answer, -1);
}

// --- List dialog ---------------------------------------------------------------------------

TEST_F(WidgetDialogs, ListDialogShowsPromptListAndButtons) {
    swgtit("Choose");
    // This lambda is only queued here; it runs once dwglis, at the end of the test, has opened its
    // window.
    script::run([&] {
        const WidgetState* s = state();
        int lh = s->charHeight;
        expectDialogWindow(dialog(), 4 + 2 + 1, L"Choose"); // 4 rows, 2 prompt lines
        expectPrompt({L"First line", L"second"});
        // The dialog appends three records, in the order list, OK, Cancel, so the list is the
        // third from the end; in an otherwise empty table that is index 0.
        win::HWND list = script::findControlId(controlIdOf(s->recordCount - 3));
        ASSERT_NE(list, nullptr);
        int top = s->innerMarginY + 2 * lh + s->vSpacing;
        win::RECT r = placeOf(list);
        EXPECT_EQ(r.left, s->innerMarginX);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.right - r.left, defaultWidthPixels(s));
        EXPECT_EQ(r.bottom - r.top, 4 * lh);
        EXPECT_EQ(createdStyleOf(list), 0x50A00001u);
        EXPECT_EQ(win::SendMessageW(list, win::LB_GETCOUNT, 0, 0), 3);
        // dwglis counts elements from 1 and the list box from 0, so the selected element 2 is
        // index 1.
        EXPECT_EQ(win::SendMessageW(list, win::LB_GETCURSEL, 0, 0), 1);
        expectButtons(top + 4 * lh);
        // With the focus on OK, Enter alone accepts the preselected element, which the EnterOnOk
        // case relies on.
        EXPECT_EQ(win::GetFocus(), script::findControl(L"OK"));
    });
    script::click(L"Cancel");
    dwglis("First line|second", "one|two|three", 2);
}

struct ListAnswer {
    const char* name;
    std::function<void()> answer;
    // The status is what dwgerr() gives afterwards: 0 when the dialog was accepted, 1 when it was
    // cancelled.
    int result, status;
};

void PrintTo(const ListAnswer& c, std::ostream* os) {
    *os << c.name;
}

class ListAnswers : public WidgetDialogs, public ::testing::WithParamInterface<ListAnswer> {};

TEST_P(ListAnswers, GiveTheChosenElementOrTheGivenOne) {
    // Only queues the user's actions; they are carried out inside the dwglis call that follows.
    GetParam().answer();
    EXPECT_EQ(dwglis("Pick", "one|two|three", 2), GetParam().result);
    EXPECT_EQ(dwgerr(), GetParam().status);
    // Nothing may outlast the dialog: an unused scripted action would mean it closed too early,
    // and a leftover quit message would end the next event loop at once.
    EXPECT_FALSE(script::pending());
    EXPECT_FALSE(quitPending());
    EXPECT_EQ(state()->recordCount, 0);
}

// Element 2 is preselected in every case. Cancel must give back that 2 even after "three" was
// picked, while OK gives the current selection.
const ListAnswer listAnswers[] = {
    {"PickAndOk", [] { script::pick(L"three"), script::click(L"OK"); }, 3, 0},
    {"OkAtOnce", [] { script::click(L"OK"); }, 2, 0},
    {"EnterOnOk", [] { script::pressEnter(); }, 2, 0},
    {"PickAndCancel", [] { script::pick(L"three"), script::click(L"Cancel"); }, 2, 1},
};

INSTANTIATE_TEST_SUITE_P(WidgetDialogs, ListAnswers, ::testing::ValuesIn(listAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetDialogs, ListDialogShowsAtMostTwelveRows) {
    std::string list = "1";
    // Builds "1|2|...|20", so that each element's text equals its one-based position and the
    // returned number can be checked against the text picked.
    for (int k = 2; k <= 20; ++k) list += "|" + std::to_string(k);
    script::run([&] {
        const WidgetState* s = state();
        win::HWND w = script::findControlId(controlIdOf(s->recordCount - 3));
        EXPECT_EQ(placeOf(w).bottom - placeOf(w).top, 12 * s->charHeight);
        EXPECT_EQ(win::SendMessageW(w, win::LB_GETCOUNT, 0, 0), 20);
        // Twelve visible rows, one prompt line and one line for the buttons; the title is empty
        // because swgtit was not called.
        expectDialogWindow(dialog(), 12 + 1 + 1, L"");
    });
    // Element 17 lies beyond the twelve rows, so the limit applies to the height of the list and
    // not to what can be chosen.
    script::pick(L"17");
    script::click(L"OK");
    EXPECT_EQ(dwglis("Pick", list.c_str(), 20), 17);
}

TEST_F(WidgetDialogs, ListSelectionOutOfRangeBecomesTheFirst) {
    // The values just outside the valid range 1 to 3.
    for (int selected : {0, 4}) {
        // The warning box appears before the list does, so its answer has to be first in the
        // queue.
        script::answerMessageBox();
        script::run([&] {
            win::HWND w = script::findControlId(controlIdOf(state()->recordCount - 3));
            EXPECT_EQ(win::SendMessageW(w, win::LB_GETCURSEL, 0, 0), 0);
        });
        script::click(L"Cancel");
        // Cancel returns the element the dialog started with, which is the corrected 1 and not the
        // value passed in.
        EXPECT_EQ(dwglis("Pick", "one|two|three", selected), 1);
        ASSERT_FALSE(boxes().empty());
        EXPECT_EQ(boxes().back(),
                  std::make_pair(std::wstring(L"dwglis"),
                                 std::wstring(L">>>> Selected list element out of range!")));
    }
}

// The three records go after the existing ones, in a table grown to hold them, with their
// own status, depth and parent, and leave again.
TEST_F(WidgetDialogs, DialogRecordsGrowTheTableAndStartAfresh) {
    int main = wgini("VERT");
    while (state()->recordCount < 99) wglab(main, "x");
    // Index 99 is the slot the list's record will take. Stale values are planted there, so the
    // checks below fail unless the dialog resets the record.
    state()->records[99].status = 2;
    state()->records[99].depth = 7;
    state()->records[99].parent = 42;
    state()->records[99].secondValue = MaskDigi;
    script::run([&] {
        const WidgetState* s = state();
        EXPECT_EQ(s->recordCapacity, 200);
        // 99 existing records and the dialog's three.
        ASSERT_EQ(s->recordCount, 102);
        const int types[] = {TypeList, TypeDialogOk, TypeDialogCancel};
        for (int k = 0; k < 3; ++k) {
            const WidgetRecord& r = s->records[99 + k];
            EXPECT_EQ(r.type, types[k]);
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.depth, 1);
            // The dialog's records do not hang under the open main widget, although it precedes
            // them in the table.
            EXPECT_EQ(r.parent, -1);
            EXPECT_EQ(r.secondValue, 0);
            EXPECT_FALSE(r.callback);
        }
    });
    script::click(L"OK");
    EXPECT_EQ(dwglis("Pick", "a|b", 1), 1);
    EXPECT_EQ(state()->recordCount, 99);
    // The window handle must go together with the record, or the slot would still refer to a
    // destroyed window.
    EXPECT_EQ(state()->windows[99], nullptr);
}

// The close box of a list or text dialog ends the program with status 0, as the close box
// of a main widget does.
TEST_F(WidgetDialogs, CloseBoxEndsTheProgram) {
    for (bool text : {false, true}) {
        // Queued before the try block, so the dialog finds its close box pressed as soon as it
        // waits.
        script::closeWindow();
        try {
            if (text)
                Text(dwgtxt("Name", "x"));
            else
                dwglis("Pick", "a|b", 1);
            // Reached only if the dialog returned normally; ProcessExit stands in for the end of
            // the process and skips this line.
            ADD_FAILURE() << "the program went on";
        } catch (const script::ProcessExit& exit) {
            EXPECT_EQ(exit.status, 0);
        }
        // Also makes sure that the second pass, with the text dialog, starts from an empty table.
        EXPECT_EQ(state()->recordCount, 0);
    }
}

// A dialog answered inside a callback leaves the main widget's close box ending the program
// and its focus where it was.
TEST_F(WidgetDialogs, MainWidgetKeepsItsCloseBehaviourAfterADialog) {
    int main = wgini("VERT");
    int box = checkBox(main, L"ask");
    onClick(box);
    int chosen = 0;
    clickHandler = [&](int) {
        int focus = state()->focusIndex;
        // Queued from within the callback, so the dialog's own loop consumes both actions before
        // control returns to the main widget's loop.
        script::pick(L"b");
        script::click(L"OK");
        chosen = dwglis("Pick", "a|b", 1);
        EXPECT_EQ(state()->exitOnDestroy, 1);
        EXPECT_EQ(state()->focusIndex, focus);
        // The dialog is gone by now, so this close reaches the main widget, and wgfin is expected
        // to end in ProcessExit.
        script::closeWindow();
    };
    script::click(L"ask");
    EXPECT_THROW(wgfin(), script::ProcessExit);
    EXPECT_EQ(chosen, 2);
}

TEST_F(WidgetDialogs, TopOptionPutsListAndTextDialogsAboveAllWindows) {
    swgopt("TOP", "DIAL");
    for (bool text : {false, true}) {
        script::run([] {
            // Tests the one bit, whatever other extended styles the window has.
            EXPECT_NE(win::GetWindowLongPtrW(dialog(), win::GWL_EXSTYLE) & win::WS_EX_TOPMOST, 0);
        });
        script::click(L"OK");
        if (text)
            Text(dwgtxt("Name", "x"));
        else
            dwglis("Pick", "a|b", 1);
    }
}

// --- Text dialog ---------------------------------------------------------------------------

TEST_F(WidgetDialogs, TextDialogShowsPromptFieldAndButtons) {
    swgtit("Name");
    script::run([&] {
        const WidgetState* s = state();
        int lh = s->charHeight;
        expectDialogWindow(dialog(), 1 + 4, L"Name");
        expectPrompt({L"Your name"});
        // Unlike the list dialog, this one starts with the focus in its field, so typing works
        // without a click.
        win::HWND field = win::GetFocus();
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(win::GetDlgCtrlID(field), controlIdOf(s->recordCount - 3));
        EXPECT_EQ(textOf(field), L"Smith");
        EXPECT_EQ(win::GetWindowLongPtrW(field, win::GWL_STYLE), 0x50800080);
        int top = s->innerMarginY + lh + s->vSpacing;
        win::RECT r = placeOf(field);
        EXPECT_EQ(r.left, s->innerMarginX);
        EXPECT_EQ(r.top, top);
        EXPECT_EQ(r.right - r.left, defaultWidthPixels(s));
        EXPECT_EQ(r.bottom - r.top, lh * 3 / 2);
        // The field takes 3/2 of a line and a gap of one line follows, which puts the buttons at
        // 5/2. Their own 3/2 brings the total to 4, hence the 1 + 4 lines expected above.
        expectButtons(top + lh * 5 / 2);
    });
    script::click(L"Cancel");
    // The temporary Text frees the returned string at once; the checks have already run inside the
    // call.
    Text(dwgtxt("Your name", "Smith"));
}

struct TextAnswer {
    const char* name;
    std::function<void()> answer;
    const char* result;
    int status;
};

void PrintTo(const TextAnswer& c, std::ostream* os) {
    *os << c.name;
}

class TextAnswers : public WidgetDialogs, public ::testing::WithParamInterface<TextAnswer> {};

TEST_P(TextAnswers, GiveTheEditedTextOrTheDefault) {
    GetParam().answer();
    // Owned from the start, so the string is freed even when an assertion below ends the test
    // early.
    Text text(dwgtxt("Name", "Smith"));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text.get(), GetParam().result);
    EXPECT_EQ(dwgerr(), GetParam().status);
    EXPECT_EQ(state()->recordCount, 0);
}

// Typed text lands before the default, since the caret starts at the front: "on" gives "onSmith".
// replaceText swaps the whole content instead, and the "\n" in the second case acts as Enter.
const TextAnswer textAnswers[] = {
    {"TypeAndOk", [] { script::replaceText(L"Jones"), script::click(L"OK"); }, "Jones", 0},
    {"TypeAndEnter", [] { script::type(L"on\n"); }, "onSmith", 0},
    {"OkAtOnce", [] { script::click(L"OK"); }, "Smith", 0},
    {"TypeAndCancel", [] { script::type(L"on"), script::click(L"Cancel"); }, "Smith", 1},
    {"TypeAndEscape", [] { script::type(L"on"), script::pressKey(win::VK_ESCAPE); }, "Smith", 1},
};

INSTANTIATE_TEST_SUITE_P(WidgetDialogs, TextAnswers, ::testing::ValuesIn(textAnswers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WidgetDialogs, TextDialogWithoutMemoryShowsTheBoxAndNoWindow) {
    // Forces that block to be allocated before a fault is armed; otherwise it would use up one of
    // the counted allocations and shift every case by one.
    ASSERT_NE(widgetContext("dwgtxt"), nullptr); // the toolkit's block exists already
    for (int skip : {0, 1, 2, 3}) { // the result, the default text, the prompt, the field
        // Lets `skip` allocations succeed and fails the next: with 2, the result and the default
        // text are obtained and the prompt fails. It is armed afresh for each pass.
        failAllocation(skip);
        char* text = nullptr;
        expectBox(L"dwgtxt", L">>>> Not enough memory!", [&] { text = dwgtxt("Name", "x"); });
        EXPECT_EQ(text, nullptr);
        // Only the error box and its controls were made: no dialog window, no text field.
        for (const script::Event& e : script::events(script::EventKind::WindowCreated)) {
            EXPECT_NE(e.caption, L"MainWidget");
            EXPECT_NE(e.caption, L"edit");
        }
    }
}

TEST_F(WidgetDialogs, TextDialogConvertsToAndFromTheUserEncoding) {
    swgopt("UTF8", "CODI");
    // One wide character goes in before the default "caf" and must come back as the two UTF-8
    // bytes 0xc3 0xa9.
    script::type(L"\u00e9");
    script::click(L"OK");
    Text text(dwgtxt("Name", "caf"));
    // The literal is split because c, a and f are hexadecimal digits: written together, they would
    // be read as part of the \xa9 escape.
    EXPECT_STREQ(text.get(), "\xc3\xa9"
                             "caf");
}

} // namespace
