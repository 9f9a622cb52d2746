// The by-reference entries: fields padded with blanks in, bounded and trimmed as each entry
// says; results stored through the arguments and texts copied back padded.
#include "toolkit_fixture.h"

#include "common/temp_dir.h"
#include "kalvot.h"
#include "widgets/allocation.h"
#include "widgets/by_reference.h"

#include <functional>
#include <ostream>
#include <string>

using namespace kalvot;
namespace script = win::script;

namespace {

// The caller's field: text padded with blanks to length.
std::string field(std::string text, size_t length) {
    // Pads or cuts, since resize does both: field("abc", 5) gives "abc" and two blanks, while a
    // longer text loses its end. The expected names further down rely on the cut as well as on the
    // padding.
    text.resize(length, ' ');
    return text;
}
// The entries take the lengths of their texts as ints after the other arguments, one for each text
// and in the order of the texts.
int lengthOf(const std::string& f) {
    return static_cast<int>(f.size());
}
// Widens character by character without decoding, so the result is right for ASCII text only.
std::wstring wide(const std::string& text) {
    return {text.begin(), text.end()};
}

// Adds to the toolkit fixture what the free functions and table rows below need to look at a
// result. They receive the fixture as an argument, so these helpers have to be public.
class ByReference : public Toolkit {
public:
    void TearDown() override {
        // Goes before the base class's teardown, so that an allocation fault left armed by a test
        // that stopped early cannot strike while the toolkit is being taken down.
        clearAllocationFault();
        Toolkit::TearDown();
    }
    std::wstring textOf(int id) {
        // GetWindowTextW stores at most 399 characters and the terminator here and cuts the rest
        // silently. A row with a longer text needs a larger buffer, or it would seem to have been
        // cut by the entry.
        wchar_t text[400] = {};
        win::GetWindowTextW(window(id), text, 400);
        return text;
    }
    // The dialogs shown so far, oldest first; callers take the last one for the call they have
    // just made.
    std::vector<script::Event> fileDialogs() {
        return script::events(script::EventKind::FileDialog);
    }
};

// --- Texts on the way in ---------------------------------------------------------------

// Each entry's text as the routine it calls receives it.
using Pass = std::function<std::wstring(ByReference&, std::string&)>;

// This and the following functions take the field by reference and hand its own storage to the
// entry, so the test can tell afterwards whether the entry wrote into it.
std::wstring passLabel(ByReference& t, std::string& f) {
    int main = wgini("VERT"), id = 0;
    WGLAB(&main, f.data(), &id, lengthOf(f));
    return t.textOf(id);
}
std::wstring passTitle(ByReference& t, std::string& f) {
    SWGTIT(f.data(), lengthOf(f));
    return t.state()->title;
}
std::wstring passFont(ByReference& t, std::string& f) {
    int size = 12;
    SWGFNT(f.data(), &size, lengthOf(f));
    // The name just set is the last one in the list, hence the index one below the count.
    return t.state()->fontNames[t.state()->fontCount - 1];
}
std::wstring passHelp(ByReference& t, std::string& f) {
    SWGHLP(f.data(), lengthOf(f));
    return *t.state()->helpText;
}
std::wstring passMessage(ByReference& t, std::string& f) {
    // The answer has to be waiting before the call, because the box opens and closes inside
    // DWGMSG.
    script::answerMessageBox();
    DWGMSG(f.data(), lengthOf(f));
    return t.boxes().back().second;
}
std::wstring passDialogTitle(ByReference& t, std::string& f) {
    // The name is only a blank field to satisfy the call. Cancelling the dialog is enough, since
    // its caption is recorded either way.
    std::string name = field("", 8);
    script::cancelFileDialog();
    DWGFIL(f.data(), name.data(), "*", lengthOf(f), lengthOf(name), 1);
    return t.fileDialogs().back().caption;
}
std::wstring passMask(ByReference& t, std::string& f) {
    std::string name = field("", 8);
    script::cancelFileDialog();
    DWGFIL("t", name.data(), f.data(), 1, lengthOf(name), lengthOf(f));
    // Filter 0 is the description and filter 1 the pattern itself. An empty mask leaves only the
    // description, as the DWGFILMask row below shows, and at(1) would then throw.
    return t.fileDialogs().back().filters.at(1);
}

std::wstring passPushButton(ByReference& t, std::string& f) {
    int main = wgini("VERT"), id = 0;
    WGPBUT(&main, f.data(), &id, lengthOf(f));
    return t.textOf(id);
}
std::wstring passCheckBox(ByReference& t, std::string& f) {
    int main = wgini("VERT"), on = 1, id = 0;
    WGBUT(&main, f.data(), &on, &id, lengthOf(f));
    return t.textOf(id);
}
std::wstring passTextField(ByReference& t, std::string& f) {
    int main = wgini("VERT"), id = 0;
    WGTXT(&main, f.data(), &id, lengthOf(f));
    return t.textOf(id);
}
// The radio box's last item.
std::wstring passRadioBox(ByReference& t, std::string& f) {
    int main = wgini("VERT"), selected = 1, id = 0;
    WGBOX(&main, f.data(), &selected, &id, lengthOf(f));
    // The items have records of their own and the last item is the newest record, so the record
    // count is its ID.
    return t.textOf(t.state()->recordCount);
}
std::wstring passSetText(ByReference& t, std::string& f) {
    int main = wgini("VERT");
    int id = wglab(main, "label");
    SWGTXT(&id, f.data(), lengthOf(f));
    return t.textOf(id);
}
// A list's last item after its items were replaced by the attribute "LIST".
std::wstring passAttribute(ByReference& t, std::string& f) {
    int main = wgini("VERT");
    int id = wglis(main, "x", 1);
    SWGATT(&id, f.data(), "LIST", lengthOf(f), 4);
    win::HWND list = t.window(id);
    // List box items are numbered from 0: after "a|bbb" the count is 2 and the last item has index
    // 1.
    auto last = win::SendMessageW(list, win::LB_GETCOUNT, 0, 0) - 1;
    // LB_GETTEXT is given no buffer size and copies the whole item, so this array must stay longer
    // than the longest item in the table, 302 characters and a terminator.
    wchar_t item[400] = {};
    win::SendMessageW(list, win::LB_GETTEXT, static_cast<win::WPARAM>(last),
                      reinterpret_cast<win::LPARAM>(item));
    return item;
}

// One row: the exact characters handed to the entry, with their count as the length, and the text
// that must arrive at the other end.
struct Passing {
    const char* name;
    Pass pass;
    std::string field;
    std::string received;
};

// googletest finds this by argument-dependent lookup and prints the row's name in failure
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const Passing& c, std::ostream* os) {
    *os << c.name;
}

class TextsIn : public ByReference, public ::testing::WithParamInterface<Passing> {};

TEST_P(TextsIn, ReachTheRoutineBoundedAndTrimmedAsTheEntrySays) {
    // A copy, because the parameter is const while the entries are given writable storage. The
    // untouched original then serves for the comparison after the call.
    std::string f = GetParam().field;
    EXPECT_EQ(GetParam().pass(*this, f), wide(GetParam().received));
    EXPECT_EQ(f, GetParam().field) << "an inbound field is not changed";
}

// With two blanks behind it this fills exactly 80 characters, which tells the order of cutting and
// trimming apart. Cutting first leaves 78 letters and two blanks, and trimming then gives the 78
// letters. Trimming first would find nothing to remove before the final b's, and the cut would
// leave the two blanks.
const std::string a78 = std::string(78, 'a');

// Initialised in order of definition within this file, so a78 has to stay above it. The rows of
// 300 characters for texts taken whole lie well past 256, the largest bound of the entries that
// cut.
const Passing passings[] = {
    // Creators trim, and cut labels after 80 characters before trimming.
    {"LabelTrimmed", passLabel, field("abc", 30), "abc"},
    {"LabelLeadingBlanksKept", passLabel, "  ab  ", "  ab"},
    {"LabelCutAt80", passLabel, a78 + "  " + std::string(20, 'b'), a78},
    {"LabelEmptyField", passLabel, "", ""},
    {"PushButtonTrimmed", passPushButton, field("Compute", 30), "Compute"},
    {"PushButtonCutAt80", passPushButton, std::string(90, 'p'), std::string(80, 'p')},
    {"CheckBoxTrimmed", passCheckBox, field(" Male", 10), " Male"},
    {"CheckBoxCutAt80", passCheckBox, std::string(81, 'c') + "d", std::string(80, 'c')},
    {"TextFieldTrimmed", passTextField, field("12.5", 20), "12.5"},
    {"TextFieldCutAt256", passTextField, std::string(300, 't'), std::string(256, 't')},
    {"RadioBoxTrimmedWhole", passRadioBox, field("Female|" + std::string(300, 'm'), 320),
     std::string(300, 'm')},
    // Titles, fonts and help keep their blanks.
    {"TitleKeepsBlanks", passTitle, field("Title", 10), field("Title", 10)},
    {"TitleCutAt132", passTitle, std::string(140, 'c'), std::string(132, 'c')},
    {"FontKeepsBlanks", passFont, field("DejaVu Sans", 14), field("DejaVu Sans", 14)},
    {"HelpKeepsBlanks", passHelp, field("Help", 6), field("Help", 6)},
    {"HelpWhole", passHelp, field(std::string(300, 'h'), 302), field(std::string(300, 'h'), 302)},
    // Texts set on a widget and attribute values keep their blanks.
    {"SetTextKeepsBlanks", passSetText, field("abc", 30), field("abc", 30)},
    {"SetTextCutAt256", passSetText, std::string(300, 's'), std::string(256, 's')},
    {"AttributeKeepsBlanksWhole", passAttribute, "a|" + field(std::string(300, 'b'), 302),
     field(std::string(300, 'b'), 302)},
    // Messages are taken whole and trimmed.
    {"MessageTrimmed", passMessage, field("Msg", 6), "Msg"},
    {"MessageWhole", passMessage, field(std::string(300, 'm'), 303), std::string(300, 'm')},
    // The file dialog's title and mask: cut after 80, trimmed.
    {"DialogTitleTrimmed", passDialogTitle, field("Pick", 7), "Pick"},
    {"DialogTitleCutAt80", passDialogTitle, std::string(90, 't'), std::string(80, 't')},
    {"MaskTrimmed", passMask, field(" *.csv", 8), " *.csv"},
};

// The row's name becomes part of the test's name, so it must be unique in the table and consist of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(ByReference, TextsIn, ::testing::ValuesIn(passings),
                         [](const auto& info) { return std::string(info.param.name); });

// --- A null text is an empty text ------------------------------------------------------------

// What an entry did with a text given as characters and a length: the result it stored or
// showed, then each box it showed as "caption: text".
using TextEntry = std::function<std::wstring(ByReference&, const char*, int)>;

// One row for both tests below: the null text is held to the very result of the empty one, so the
// two cannot drift apart.
struct NullText {
    const char* name;
    TextEntry run;
    bool showsBox;
    std::wstring result; // of the empty text, and so of the null one
};

void PrintTo(const NullText& c, std::ostream* os) {
    *os << c.name;
}

std::wstring number(int n) {
    return std::to_wstring(n);
}

// In the expected texts the stored value comes first, then a blank, the box's caption, a colon and
// its message. The gap before the exclamation mark is where the refused keyword would stand, here
// empty.
const NullText nullTexts[] = {
    {"SWGTIT",
     [](ByReference& t, const char* s, int n) {
         SWGTIT(s, n);
         return std::wstring(t.state()->title);
     },
     false, L""},
    {"WGINI",
     [](ByReference&, const char* s, int n) {
         // Starts at 0, so the -1 in the result was stored by the entry for the refused keyword.
         int id = 0;
         WGINI(s, &id, n);
         return number(id);
     },
     true, L"-1 wgini: >>>> Not allowed parameter !"},
    {"SWGHLP",
     [](ByReference& t, const char* s, int n) {
         SWGHLP(s, n);
         return *t.state()->helpText;
     },
     false, L""},
    {"SWGJUS",
     [](ByReference& t, const char* s, int n) {
         SWGJUS(s, "BUTT", n, 4);
         // The refused word leaves the value at 1; "LEFT" would have made it 0.
         return number(t.state()->buttonJustification);
     },
     true, L"1 swgjus: >>>> Not allowed parameter !"},
    {"WGPBUT",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT"), id = 0;
         WGPBUT(&main, s, &id, n);
         return t.textOf(id);
     },
     false, L""},
    {"SWGTYP",
     [](ByReference& t, const char* s, int n) {
         SWGTYP(s, "FILE", n, 4);
         return number(t.state()->fileDialogKind);
     },
     true, L"0 swgtyp: >>>> Not allowed parameter !"},
    {"SWGOPT",
     [](ByReference& t, const char* s, int n) {
         SWGOPT(s, "CLOS", n, 4);
         return number(t.state()->closeOption);
     },
     true, L"0 swgopt: >>>> Not allowed parameter !"},
    {"WGTXT",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT"), id = 0;
         WGTXT(&main, s, &id, n);
         return t.textOf(id);
     },
     false, L""},
    {"WGBOX",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT"), selected = 1, id = 0;
         WGBOX(&main, s, &selected, &id, n);
         // Counts the records from the stored ID to the newest. An empty list text gives 1, so it
         // makes no records after that ID.
         return number(t.state()->recordCount - id + 1) + L" " + t.textOf(id);
     },
     false, L"1 "},
    {"DWGMSG",
     [](ByReference&, const char* s, int n) {
         DWGMSG(s, n);
         // Nothing is stored, so the result is the box alone: a blank, an empty caption, the colon
         // with its blank, and an empty message.
         return std::wstring();
     },
     true, L" : "},
    {"SWGTXT",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT");
         int id = wglab(main, "label");
         SWGTXT(&id, s, n);
         return t.textOf(id);
     },
     false, L""},
    {"DWGFILTitle",
     [](ByReference& t, const char* s, int n) {
         // The name is part of the result to show that an empty title leaves it alone: the blank
         // that joins the two, then "a.csv" with its three padding blanks.
         std::string name = field("a.csv", 8);
         script::cancelFileDialog();
         DWGFIL(s, name.data(), "*.csv", n, lengthOf(name), 5);
         return t.fileDialogs().back().caption + L" " + wide(name);
     },
     false, L" a.csv   "},
    {"DWGFILName",
     [](ByReference& t, const char* s, int n) {
         script::cancelFileDialog();
         // The name is written back as well as read, so its parameter is not const. The empty
         // literal comes with length 0 and offers no room to write; for the null name the copy
         // back must be skipped too, whatever its length.
         DWGFIL("Pick", const_cast<char*>(s), "*.csv", 4, n, 5);
         return t.fileDialogs().back().caption;
     },
     false, L"Pick"},
    {"DWGFILMask",
     [](ByReference& t, const char* s, int n) {
         std::string name = field("", 8);
         script::cancelFileDialog();
         DWGFIL("Pick", name.data(), s, 4, lengthOf(name), n);
         std::wstring filters;
         const auto dialogs = t.fileDialogs();
         // The brackets make the number of filters visible: there is one, a description whose
         // parentheses hold the empty mask, and no pattern after it.
         for (const std::wstring& f : dialogs.back().filters) filters += L"[" + f + L"]";
         return filters;
     },
     false, L"[Mask ()]"},
    {"WGBAS",
     [](ByReference&, const char* s, int n) {
         int main = wgini("VERT"), id = 0;
         WGBAS(&main, s, &id, n);
         return number(id);
     },
     true, L"-1 wgbas: >>>> Not allowed parameter !"},
    {"WGBUT",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT"), on = 1, id = 0;
         WGBUT(&main, s, &on, &id, n);
         return t.textOf(id);
     },
     false, L""},
    {"WGLAB",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT"), id = 0;
         WGLAB(&main, s, &id, n);
         return t.textOf(id);
     },
     false, L""},
    {"SWGATT",
     [](ByReference& t, const char* s, int n) {
         int main = wgini("VERT");
         // Starts with two items, so a count of 1 shows that the list was really replaced: an
         // empty text is one empty item.
         int id = wglis(main, "a|b", 1);
         SWGATT(&id, s, "LIST", n, 4);
         return number(static_cast<int>(win::SendMessageW(t.window(id), win::LB_GETCOUNT, 0, 0)));
     },
     false, L"1"},
    {"SWGCLR",
     [](ByReference& t, const char* s, int n) {
         // A valid colour, so the box can only come from the empty keyword; backColourSet staying
         // 0 shows that the colour was not taken.
         float red = 1.0f, green = 0.0f, blue = 0.0f;
         SWGCLR(&red, &green, &blue, s, n);
         return number(t.state()->backColourSet);
     },
     true, L"0 swgclr: >>>> Not allowed parameter !"},
};

class NullTexts : public ByReference, public ::testing::WithParamInterface<NullText> {
public:
    // The entry's result, then its boxes.
    std::wstring run(const char* text, int length) {
        if (GetParam().showsBox) script::answerMessageBox();
        std::wstring seen = GetParam().run(*this, text, length);
        // Boxes are added for every row, including those that expect none, so an unexpected box
        // fails the comparison instead of passing unnoticed.
        for (const auto& [caption, boxText] : boxes()) seen += L" " + caption + L": " + boxText;
        return seen;
    }
};

TEST_P(NullTexts, AnEmptyTextGivesTheResult) {
    EXPECT_EQ(run("", 0), GetParam().result);
}

// Nothing is read from a null text, whatever length comes with it (the sanitizer build reports
// a copy from its address).
TEST_P(NullTexts, ANullTextOfAnyLengthIsTheEmptyText) {
    EXPECT_EQ(run(nullptr, 5), GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(ByReference, NullTexts, ::testing::ValuesIn(nullTexts),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ByReference, KeywordsAreCutToFourCharacters) {
    SWGOPT("OK", "CLOS", 2, 4); // "OK" is the entry "OK  "
    EXPECT_EQ(state()->closeOption, 1);
    // Both words are cut, to "TOP " and "DIAL"; in the same way "LEFTX" and "BUTTONS" below become
    // "LEFT" and "BUTT".
    SWGOPT("TOP     ", "DIALOGUE", 8, 8);
    EXPECT_EQ(state()->dialogPosition, 1);
    SWGTYP("SAVE", "FILE", 4, 4);
    EXPECT_EQ(state()->fileDialogKind, 1);
    SWGJUS("LEFTX", "BUTTONS", 5, 7);
    EXPECT_EQ(state()->buttonJustification, 0);
    // The length counts, not the characters behind the address: "OK" given with length 0 is an
    // empty keyword and is refused.
    expectBox(L"swgopt", L">>>> Not allowed parameter !", [] { SWGOPT("OK", "CLOS", 0, 4); });
}

TEST_F(ByReference, NumbersAreReadThroughTheirAddresses) {
    int x = 10, y = 20, width = 300, height = 200;
    SWGWIN(&x, &y, &width, &height);
    EXPECT_EQ(state()->nextX, 10);
    EXPECT_EQ(state()->nextHeight, 200);
    float h = 2.0f, v = 1.5f;
    SWGSPC(&h, &v);
    EXPECT_EQ(state()->hSpacingFactor, 2.0f);
    EXPECT_EQ(state()->vSpacingFactor, 1.5f);
    float red = 1.0f, green = 0.0f, blue = 0.0f;
    SWGCLR(&red, &green, &blue, "BACK", 4);
    // Red is the lowest byte, as in a Windows COLORREF, so full red is 0x0000FF and not 0xFF0000.
    EXPECT_EQ(state()->backColour, 0x0000FFu);
}

// The entries that copy a text of the field's own length show the box when there is no
// memory for it, and do nothing else.
TEST_F(ByReference, NoMemoryForAWholeFieldShowsTheBoxOnly) {
    // No toolkit is started in this test, so the IDs 1 name no widget. That does no harm, as the
    // entries have to give up before they use them.
    struct Case {
        const wchar_t* caption;
        std::function<void()> call;
    } cases[] = {
        {L"swghlp", [] { SWGHLP("help", 4); }},
        {L"dwgmsg", [] { DWGMSG("message", 7); }},
        {L"swgatt",
         [] {
             int id = 1;
             SWGATT(&id, "INVI", "STAT", 4, 4);
         }},
        {L"wgbox",
         [] {
             int parent = 1, selected = 1, id = 77;
             WGBOX(&parent, "a|b", &selected, &id, 3);
             EXPECT_EQ(id, 77); // the ID keeps its value
         }},
    };
    for (const Case& c : cases) {
        // Armed anew for each case and directly before the call, so that the entry's own copy of
        // the text is the allocation that fails.
        failAllocation();
        expectBox(c.caption, L">>>> Not enough memory!", c.call);
        // Still null after the call, which is how a routine that was never reached shows here.
        EXPECT_EQ(ctx->widgetState, nullptr); // the routine was not called
    }
}

// --- Main widgets, results and the callback convention -----------------------------------

TEST_F(ByReference, WginiOpensAMainWidgetAndStoresItsId) {
    // IDs count up from 1 in the order of creation: the main widget is 1, the box inside it 2 and
    // the label 3.
    int id = 0, box = 0, label = 0;
    WGINI("FORM", &id, 4);
    EXPECT_EQ(id, 1);
    EXPECT_EQ(record(id).layout, LayoutForm);
    WGBAS(&id, "VERT", &box, 4);
    EXPECT_EQ(box, 2);
    WGLAB(&box, "Label   ", &label, 8);
    EXPECT_EQ(label, 3);
    // Not -1 to begin with, so the check below proves that the failing entry stored its result.
    int bad = 0;
    expectBox(L"wgbas", L">>>> Not allowed parameter XY!", [&] { WGBAS(&id, "XY", &bad, 2); });
    EXPECT_EQ(bad, -1);
    // Queued before WGFIN, which returns only when the screen has been ended.
    script::run([] { SENDOK(); });
    WGFIN();
    EXPECT_EQ(state()->toolkitState, ToolkitEnded);
}

TEST_F(ByReference, WginiTurnsCallbacksToByReferenceEvenWhenItFails) {
    // The by-value wgini sets the flag to 1 first; otherwise the 0 after the failing WGINI would
    // prove nothing.
    wgini("VERT");
    EXPECT_EQ(state()->callbackByValue, 1);
    int id = 0;
    expectBox(L"wgini", L">>>> Not allowed parameter XXXX!", [&] { WGINI("XXXX", &id, 4); });
    EXPECT_EQ(id, -1);
    EXPECT_EQ(state()->callbackByValue, 0);
}

TEST_F(ByReference, CallbackConventionNeedsAToolkit) {
    const uint8_t byReference = 0;
    // Without a toolkit the call must not create the widget state either, which the null check
    // after it confirms.
    setCallbackConvention(ctx, &byReference); // no toolkit yet: nothing happens
    EXPECT_EQ(ctx->widgetState, nullptr);
    wgini("VERT");
    setCallbackConvention(ctx, &byReference);
    EXPECT_EQ(state()->callbackByValue, 0);
}

// A screen built, answered and read through the entries alone: the callback gets the
// address of its widget's ID, the getters' results come back through their arguments.
TEST_F(ByReference, ScreenThroughTheEntries) {
    // The IDs are passed on by address, so the main widget has to be made first: the entries after
    // it read its ID from main.
    int main = 0, label = 0, text = 0, box = 0, check = 0, compute = 0, ok = 0, quit = 0;
    int selected = 2, on = 1;
    WGINI("VERT", &main, 4);
    WGLAB(&main, "Result    ", &label, 10);
    WGTXT(&main, "12.5", &text, 4);
    WGBOX(&main, "Female|Male", &selected, &box, 11);
    WGBUT(&main, "Adjusted", &on, &check, 8);
    WGPBUT(&main, "Compute", &compute, 7);
    WGOK(&main, &ok);
    WGQUIT(&main, &quit);
    EXPECT_EQ(record(ok).type, TypeOkButton);
    EXPECT_EQ(record(quit).type, TypeQuitButton);
    // SWGCBK takes a plain function, and a lambda can become one only if it captures nothing. This
    // static is the way from there to the test's local variables.
    static std::function<void(int*)> computed;
    SWGCBK(&compute, [](int* id) { computed(id); });
    int calledWith = 0;
    computed = [&](int* id) {
        calledWith = *id;
        std::string value = field("", 10);
        GWGTXT(&text, value.data(), lengthOf(value));
        // Starting values that would show up if a getter stored nothing: 0 would read as " M", and
        // -1 counts as true and would add " adj".
        int sex = 0, adjusted = -1;
        GWGBOX(&box, &sex);
        GWGBUT(&check, &adjusted);
        // The value arrives as "7.25" padded to 10, so its first four characters are the number.
        // Female is item 1 and the check box, on at first, was switched off by the pick, which
        // gives "7.25 F" padded to 20.
        std::string result =
            field(value.substr(0, 4) + (sex == 1 ? " F" : " M") + (adjusted ? " adj" : ""), 20);
        SWGTXT(&label, result.data(), lengthOf(result));
    };
    // The order matters: the inputs come before the click on Compute, whose callback reads them,
    // and OK comes last because it ends the screen.
    script::replaceText(L"7.25");
    script::pick(L"Female");
    script::pick(L"Adjusted");
    script::click(L"Compute");
    // Run as a step of the script, after the callback has set the label and before OK closes the
    // window that it is read from.
    script::run([&] { EXPECT_EQ(textOf(label), wide(field("7.25 F", 20))); });
    script::click(L"OK");
    WGFIN();
    // The static outlives this test, while the function in it refers to the test's locals.
    computed = nullptr;
    EXPECT_EQ(calledWith, compute);
}

TEST_F(ByReference, TextComesBackPaddedOrCut) {
    int main = wgini("VERT");
    int text = wgtxt(main, "0123456789abc");
    int list = wglis(main, "a|b", 1);
    // The text has 13 characters: a field of 10 cuts it, and one of 16 gets three blanks after it.
    struct Case {
        int id;
        size_t length;
        std::string expected;
    } cases[] = {
        {text, 10, "0123456789"},
        {text, 16, field("0123456789abc", 16)},
        {list, 6, field("", 6)}, // the getter refuses a list: blanks
    };
    for (const Case& c : cases) {
        // Filled with x, so a position that the entry leaves unwritten shows up in the comparison.
        std::string f(c.length, 'x');
        if (c.id == list) script::answerMessageBox();
        GWGTXT(&c.id, f.data(), lengthOf(f));
        EXPECT_EQ(f, c.expected);
    }
    // The list is the last case, so the latest box is the one from its refused ID.
    EXPECT_EQ(boxes().back().second, L">>>> Not allowed ID!");
}

// --- The file dialog's name, in and out ----------------------------------------------------

TEST_F(ByReference, FileDialogCopiesTheNameBackPadded) {
    TempDir dir;
    std::string chosen = dir.file("data.csv");
    // The expected names go through the same padding and cutting as the entry's result, so the
    // first row holds even if the temporary path is longer than 80 characters.
    struct Case {
        const char* name;
        std::function<void()> answer;
        std::string before, after;
    } cases[] = {
        {"Chosen", [&] { script::answerFileDialog(wide(chosen)); }, field("", 80),
         field(chosen, 80)},
        {"ChosenCutToTheField", [&] { script::answerFileDialog(wide(chosen)); }, field("", 5),
         chosen.substr(0, 5)},
        {"CancelledKeepsTheName", [] { script::cancelFileDialog(); }, field("old.csv", 20),
         field("old.csv", 20)},
    };
    for (const Case& c : cases) {
        // Each answer must be in place before DWGFIL opens its dialog.
        c.answer();
        std::string name = c.before;
        DWGFIL("Select file input", name.data(), "*.csv", 17, lengthOf(name), 5);
        EXPECT_EQ(name, c.after) << c.name;
    }
}

TEST_F(ByReference, FileDialogNameIsCutAt256) {
    // The field has 259 characters. The cut drops "xyz", and the copy back pads to the full field,
    // so those three positions become blanks although the dialog was cancelled.
    std::string name = std::string(256, 'n') + "xyz";
    script::cancelFileDialog();
    DWGFIL("t", name.data(), "*", 1, lengthOf(name), 1);
    EXPECT_EQ(name, field(std::string(256, 'n'), 259));
}

TEST_F(ByReference, FileDialogGivingNothingBlanksTheField) {
    swgopt("UTF8", "CODI");
    // The byte 0xFF cannot occur in UTF-8, so with this coding the name cannot be converted. The
    // field then comes back entirely blank, unlike after a cancelled dialog, which keeps the name.
    std::string name = field("\xff", 12);
    expectBox(L"dwgfil", L">>>> Syntax error in UTF string!",
              [&] { DWGFIL("t", name.data(), "*", 1, lengthOf(name), 1); });
    EXPECT_EQ(name, field("", 12));
}

} // namespace
