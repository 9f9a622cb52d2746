// The creators of buttons, lists, boxes, text fields, scales, progress bars and draw widgets:
// each window's class, style, rectangle and text in the headless platform.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "widgets/progress_bar.h"
#include "widgets/text_encoding.h"

#include <climits>
#include <cwchar>

using namespace kalvot;

namespace {

class Creators : public Toolkit {
public:
    // Ends the current main widget, as its "&OK" entry does.
    void finish() {
        // The choice is scripted first because wgfin is what carries it out and then returns. A
        // test that makes several main widgets calls this before the next wgini.
        win::script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
    }
};

// The standard font gives a line height of 15 and a character width of 6: the default
// widget is 120 pixels wide, the vertical spacing 7, and a VERT main widget's first child
// stands at (12, 7).
constexpr int lh = 15;
// Pixels for the image buttons: 2 by 3 pixels at 3 bytes each take all 18 bytes, and the 1 by 1
// images read from the same array.
const unsigned char rgb[18] = {};

// One creator and the window it should make. The make function takes the main widget's id and
// returns the new widget's id. Only the height varies between rows, as each widget is given the
// default width.
struct Creation {
    const char* what;
    int (*make)(int main);
    const wchar_t* windowClass;
    win::DWORD style;
    int height;
    const wchar_t* text;
};

// List heights are one line more than the lines shown: three items give 4 * 15 = 60 pixels, while
// twelve items stop at the default of 8 visible lines and give 9 * 15 = 135. A scrolled text adds
// two lines, so 3 become 5 * 15 = 75.
const Creation creations[] = {
    {"check box", [](int m) { return wgbut(m, "Check", 1); }, L"button", 0x50000303, lh, L"Check"},
    {"OK button", [](int m) { return wgok(m); }, L"button", 0x5000000B, 22, L"OK"},
    {"Quit button", [](int m) { return wgquit(m); }, L"button", 0x5000000B, 22, L"Quit"},
    {"push button", [](int m) { return wgpbut(m, "Push"); }, L"button", 0x5000000B, 22, L"Push"},
    {"image button", [](int m) { return wgpimg(m, "tip", rgb, 2, 3); }, L"button", 0x50000380, 3,
     L"tip"},
    {"command button", [](int m) { return wgcmd(m, "Run", "true"); }, L"button", 0x50000000, 22,
     L"Run"},
    {"list", [](int m) { return wglis(m, "a|b|c", 0); }, L"listbox", 0x50800001, 4 * lh, L""},
    {"long list", [](int m) { return wglis(m, "1|2|3|4|5|6|7|8|9|10|11|12", 0); }, L"listbox",
     0x50B00001, 9 * lh, L""},
    {"radio box", [](int m) { return wgbox(m, "one|two", 1); }, L"button", 0x50000004, lh, L"one"},
    {"text", [](int m) { return wgtxt(m, "text"); }, L"edit", 0x50800080, 22, L"text"},
    {"scrolled text", [](int m) { return wgstxt(m, 3, 10); }, L"listbox", 0x50B04001, 5 * lh, L""},
    {"draw widget", [](int m) { return wgdraw(m); }, L"DrawWidget", 0x50800000, 120, L""},
    {"file field", [](int m) { return wgfil(m, "Open", "name.csv", "*.csv"); }, L"edit", 0x50800080,
     22, L"name.csv"},
};

TEST_F(Creators, EachWindowHasItsClassStyleRectangleAndText) {
    for (const Creation& c : creations) {
        // A new main widget for each row makes the widget its first child, so one expected
        // position, (12, 7), serves the whole table.
        int main = wgini("VERT");
        int id = c.make(main);
        ASSERT_GT(id, 0) << c.what;
        win::HWND w = window(id);
        EXPECT_EQ(classOf(w), c.windowClass) << c.what;
        EXPECT_EQ(createdStyleOf(w), c.style) << c.what;
        EXPECT_EQ(placeOf(w), (win::RECT{12, 7, 132, 7 + c.height})) << c.what;
        EXPECT_EQ(textOf(w), c.text) << c.what;
        // Ids count from 1 and the toolkit's indices from 0, hence the id - 1 here and in the
        // checks of windows and focusIndex.
        EXPECT_EQ(win::GetDlgCtrlID(w), controlIdOf(id - 1)) << c.what;
        finish();
    }
}

TEST_F(Creators, ReadOnlyTextsAndDrawWidgetsFollowTheirOptions) {
    int main = wgini("VERT");
    swgtyp("NOED", "TEXT");
    EXPECT_EQ(styleOf(window(wgtxt(main, ""))), 0x50800880u);
    swgtyp("SCRO", "DRAW");
    swgopt("OFF", "FRAM");
    // The draw widget's height as a share of its width: 0.5 * 120 = 60 pixels, where the default
    // look in the table above is a square of 120.
    swgdrw(0.5f);
    int draw = wgdraw(main);
    EXPECT_EQ(styleOf(window(draw)), 0x50300000u);
    EXPECT_EQ(record(draw).height, 60);
    // Both start at -1, which no expected range contains, so a call that leaves them unset is
    // noticed.
    int lo = -1, hi = -1;
    win::GetScrollRange(window(draw), win::SB_VERT, &lo, &hi);
    EXPECT_EQ(hi, 100);
    EXPECT_EQ(record(draw).value, 1);
}

// The styles and the recorded alignment expected for one justification keyword. Check boxes and
// image buttons carry it in their window style, push buttons in alignmentOrFixed.
struct ButtonJustification {
    const char* keyword;
    win::DWORD checkBox, imageButton;
    int alignment;
};

const ButtonJustification buttonJustifications[] = {
    {"LEFT", 0x50000103, 0x50000180, 0},
    {"CENT", 0x50000303, 0x50000380, 1},
    {"RIGH", 0x50000203, 0x50000280, 2},
};

TEST_F(Creators, ButtonJustificationPicksStylesAndAlignment) {
    int main = wgini("VERT");
    for (const ButtonJustification& c : buttonJustifications) {
        swgjus(c.keyword, "BUTT");
        EXPECT_EQ(styleOf(window(wgbut(main, "b", 0))), c.checkBox) << c.keyword;
        EXPECT_EQ(styleOf(window(wgpimg(main, "", rgb, 1, 1))), c.imageButton) << c.keyword;
        EXPECT_EQ(record(wgpbut(main, "p")).alignmentOrFixed, c.alignment) << c.keyword;
        // The OK button stays centred whatever keyword is set, unlike the push button on the line
        // before.
        EXPECT_EQ(record(wgok(main)).alignmentOrFixed, 1) << c.keyword;
    }
}

TEST_F(Creators, ACheckBoxShowsItsInitialState) {
    int main = wgini("VERT");
    // 2 is neither of the two valid states and must count as unchecked, both in the window and in
    // what gwgbut returns.
    for (int initial : {0, 1, 2}) {
        int box = wgbut(main, "b", initial);
        bool checked = initial == 1;
        EXPECT_EQ(win::SendMessageW(window(box), win::BM_GETCHECK, 0, 0), checked ? 1 : 0);
        EXPECT_EQ(gwgbut(box), checked ? 1 : 0) << initial;
    }
}

// The check box made before the push button and the text field made after it must both leave the
// focus where it is.
TEST_F(Creators, TheFirstButtonTakesTheFocus) {
    int main = wgini("VERT");
    wgbut(main, "check boxes take no focus", 0);
    int first = wgpbut(main, "first");
    wgtxt(main, "");
    EXPECT_EQ(win::GetFocus(), window(first));
    EXPECT_EQ(state()->focusIndex, first - 1);
}

TEST_F(Creators, ALabelledTextPutsItsFieldAtTheRightEnd) {
    // A negative width is a percentage of the screen: 50% of 400 pixels is 200, so the widget runs
    // from 12 to 212.
    swgwth(-50);
    win::setScreenSize(400, 300);
    int main = wgini("VERT");
    // The field gets 60% of the 200 pixels, 120, and ends at the right edge: 212 - 120 = 92. The
    // label's window spans the full 200 beneath it. The call returns the field's id, and the label
    // has the id before it.
    int field = wgltxt(main, "Name", "Smith", 60);
    win::HWND label = window(field - 1);
    EXPECT_EQ(classOf(label), L"static");
    EXPECT_EQ(textOf(label), L"Name");
    EXPECT_EQ(placeOf(label), (win::RECT{12, 7, 212, 29}));
    EXPECT_EQ(placeOf(window(field)), (win::RECT{92, 7, 212, 29}));
    EXPECT_EQ(textOf(window(field)), L"Smith");
    EXPECT_EQ(record(field).type, TypeLabelledText);
    EXPECT_EQ(record(field - 1).width, 0);
    // Percentages whose share of the width passes the range of int: all of it, or none.
    const std::pair<int, win::RECT> extremes[] = {{INT_MAX, {12, 36, 212, 58}},
                                                  {INT_MIN, {212, 65, 212, 87}}};
    // The second field starts at 29 + 7 = 36 and the third at 58 + 7 = 65. The share is held
    // between 0 and 200 pixels, so the left edge is 12 for INT_MAX and 212, an empty field, for
    // INT_MIN.
    for (const auto& [percentage, place] : extremes)
        EXPECT_EQ(placeOf(window(wgltxt(main, "Name", "", percentage))), place) << percentage;
}

TEST_F(Creators, ADropDownListKeepsItsWidthAndClosedHeight) {
    // A negative count gives the opened list's width in pixels, a positive one in characters. The
    // closed widget keeps its usual 120 pixels, which secondValue records.
    swgiop(-200, "DLIS");
    int main = wgini("VERT");
    int list = wgdlis(main, "a|b|c", 2);
    EXPECT_EQ(classOf(window(list)), L"combobox");
    EXPECT_EQ(styleOf(window(list)), 0x50800003u);
    win::RECT place = placeOf(window(list));
    EXPECT_EQ(place.left, 12);
    EXPECT_EQ(place.top, 7);
    EXPECT_EQ(place.right, 132);
    EXPECT_EQ(record(list).height, 22);
    EXPECT_EQ(record(list).secondValue, 120);
    EXPECT_EQ(win::SendMessageW(window(list), win::CB_GETDROPPEDWIDTH, 0, 0), 200);
    // List selections count from 1 in the toolkit and from 0 in the window messages, so element 2
    // is read back as 1.
    EXPECT_EQ(win::SendMessageW(window(list), win::CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(win::SendMessageW(window(list), win::CB_GETCOUNT, 0, 0), 3);
    // Widths beyond what a window can have, in characters or pixels: the widest one can.
    for (int count : {INT_MAX, INT_MIN, 70000, -65536}) {
        swgiop(count, "DLIS");
        const int wide = wgdlis(main, "a", 1);
        EXPECT_EQ(win::SendMessageW(window(wide), win::CB_GETDROPPEDWIDTH, 0, 0), 32767) << count;
    }
}

// Widgets as large as a window can be, and a scrolled text asked for 2^26 lines (bounded to
// that size after the box "Bad value"): each is painted, and keeps the pixels of what the
// screen shows of it, not of the whole widget.
TEST_F(Creators, WidgetsLargerThanTheScreenKeepNoPixelsBeyondIt) {
    win::setScreenSize(640, 480);
    // The pixels each widget keeps once shown and painted, as width and height.
    const auto keptSizes = [this](std::initializer_list<int> ids) {
        std::vector<std::pair<int, int>> sizes;
        win::script::run([&] {
            for (int id : ids) {
                const win::Surface* pixels = win::windowSurface(window(id));
                sizes.emplace_back(pixels->width, pixels->height);
            }
        });
        finish();
        return sizes;
    };
    const int form = wgini("FORM");
    swgsiz(32767, 32767);
    std::vector<std::pair<int, int>> sizes = keptSizes({wglab(form, "label")});
    const int main = wgini("VERT");
    int text = 0;
    // 2^26 lines of 15 pixels come to about 1.007e9, which 32 bits can still count, so the widget
    // is made and cut to 32767 pixels. The 2^28 lines among the refusals below come to about
    // 4.03e9 and yield no widget.
    expectBox(L"wgstxt", L">>>> Bad value!", [&] { text = wgstxt(main, 1 << 26, 10); });
    ASSERT_GT(text, 0);
    EXPECT_EQ(record(text).height, 32767);
    sizes.push_back(keptSizes({text})[0]);
    for (const auto& [width, height] : sizes) {
        EXPECT_GT(width, 0);
        EXPECT_LE(width, 640);
        EXPECT_GT(height, 0);
        EXPECT_LE(height, 480);
    }
}

// The expected rectangle of each item, in list order, and the height of the whole box. Stacked
// rows are 7 pixels apart: three make 3 * 15 + 2 * 7 = 59, the two of the grid 2 * 15 + 7 = 37.
struct BoxLayout {
    const char* orientation;
    const char* list;
    std::vector<win::RECT> items;
    int height;
};

// Items of 6 bytes in a 300-pixel main widget: 300 / ((6 + 5) * 6) = 4 columns.
const BoxLayout boxLayouts[] = {
    {"VERT", "one|two|three", {{12, 7, 312, 22}, {12, 29, 312, 44}, {12, 51, 312, 66}}, 59},
    {"HORI", "one|two|three", {{12, 7, 112, 22}, {112, 7, 212, 22}, {212, 7, 312, 22}}, lh},
    {"GRID",
     "aaaaaa|b|c|d|e|f|g",
     {{12, 7, 87, 22},
      {87, 7, 162, 22},
      {162, 7, 237, 22},
      {237, 7, 312, 22},
      {12, 29, 87, 44},
      {87, 29, 162, 44},
      {162, 29, 237, 44}},
     37},
};

TEST_F(Creators, RadioBoxesLayOutTheirItems) {
    // 50 characters of 6 pixels make the 300 pixels that the layouts divide: 100 for each of three
    // items side by side, 75 for each of four grid columns.
    swgwth(50);
    for (const BoxLayout& c : boxLayouts) {
        swgtyp(c.orientation, "BOX");
        int main = wgini("VERT");
        int first = wgbox(main, c.list, 2);
        for (size_t k = 0; k < c.items.size(); ++k) {
            int id = first + static_cast<int>(k);
            EXPECT_EQ(placeOf(window(id)), c.items[k]) << c.orientation << " " << k;
            // Each item records the index of the box's first item, which ties the separate button
            // windows together as one box.
            EXPECT_EQ(record(id).secondValue, first - 1);
            EXPECT_EQ(win::SendMessageW(window(id), win::BM_GETCHECK, 0, 0), k == 1 ? 1 : 0);
        }
        EXPECT_EQ(record(first).width, 300) << c.orientation;
        EXPECT_EQ(record(first).height, c.height) << c.orientation;
        // Asks through the second item's id, so the selection has to be found from an item other
        // than the first.
        EXPECT_EQ(gwgbox(first + 1), 2);
        finish();
    }
}

// A scale takes three consecutive ids, title, bar and value, and wgscl returns the middle one.
// Downwards the title takes 15 pixels, a gap 3, the bar 16, a gap 2 and the value 15.
TEST_F(Creators, ScalesStackTitleBarAndValue) {
    int main = wgini("VERT");
    int scale = wgscl(main, "Speed", 0.0f, 10.0f, 2.5f, 1);
    EXPECT_EQ(textOf(window(scale - 1)), L"Speed");
    EXPECT_EQ(placeOf(window(scale - 1)), (win::RECT{12, 7, 132, 22}));
    EXPECT_EQ(classOf(window(scale)), L"scrollbar");
    EXPECT_EQ(styleOf(window(scale)), 0x50000000u);
    EXPECT_EQ(placeOf(window(scale)), (win::RECT{12, 25, 132, 41}));
    EXPECT_EQ(placeOf(window(scale + 1)), (win::RECT{12, 43, 132, 58}));
    EXPECT_EQ(styleOf(window(scale + 1)), 0x50000001u);
    EXPECT_EQ(textOf(window(scale + 1)), L"2.5");
    EXPECT_EQ(record(scale).height, 52);

    swgtyp("VERT", "SCALE");
    swgopt("NOVA", "SLID");
    int vertical = wgscl(main, "", 0.0f, 10.0f, 10.0f, 1);
    // An empty title still uses up its id but gets no window; the title's id is vertical - 1, so
    // its index is vertical - 2.
    EXPECT_EQ(state()->windows[vertical - 2], nullptr);
    EXPECT_EQ(styleOf(window(vertical)), 0x50000001u);
    // Read from the window because it depends on what the first scale takes up above; only the
    // size and the left edge are fixed.
    int top = placeOf(window(vertical)).top;
    EXPECT_EQ(placeOf(window(vertical)), (win::RECT{12, top, 12 + lh, top + 80}));
    // A vertical scale has its maximum at the top, where the scroll position is 0, so the value 10
    // of 0 to 10 gives 0.
    EXPECT_EQ(win::GetScrollPos(window(vertical), win::SB_CTL), 0);
    EXPECT_EQ(textOf(window(vertical + 1)), L"");
    EXPECT_EQ(record(vertical + 1).status, 2);
}

struct ScaleSteps {
    float step;
    int range, position;
    bool refused;
};

const ScaleSteps scaleSteps[] = {
    {-1.0f, 100, 25, false},
    {0.5f, 20, 5, false},
    {0.0005f, 100, 25, true},
    // 10000.8 steps make 10000 whole ones, which is not too many.
    {0.00099997f, 10000, 2500, false},
};

TEST_F(Creators, ScaleStepsSetTheScrollRange) {
    int main = wgini("VERT");
    for (const ScaleSteps& c : scaleSteps) {
        // The state outlives the row, so each row sets its own step before creating the scale.
        state()->scaleStep = c.step;
        int scale = 0;
        auto make = [&] { scale = wgscl(main, "", 0.0f, 10.0f, 2.5f, 1); };
        if (c.refused)
            expectBox(L"wgscl", L">>>> Too small step size!", make);
        else
            make();
        int lo = -1, hi = -1;
        win::GetScrollRange(window(scale), win::SB_CTL, &lo, &hi);
        EXPECT_EQ(hi, c.range) << c.step;
        EXPECT_EQ(win::GetScrollPos(window(scale), win::SB_CTL), c.position) << c.step;
    }
}

TEST_F(Creators, ProgressBarsKeepTheirScalingAndLook) {
    swgclr(0.0f, 0.0f, 1.0f, "PBAR");
    swgopt("SMOO", "PBAR");
    swgopt("LABE", "PBAR");
    int main = wgini("VERT");
    int bar = wgpbar(main, 10.0f, 20.0f, 1.0f);
    // A progress bar has no window of its own: its position, scaling and look live in two
    // structures whose addresses the record keeps in value and secondValue.
    EXPECT_EQ(state()->windows[bar - 1], nullptr);
    const auto& v = *reinterpret_cast<const ProgressBarValues*>(record(bar).value);
    EXPECT_EQ(v.minimum, 10.0f);
    EXPECT_EQ(v.maximum, 20.0f);
    // A new bar starts at its minimum, not at zero.
    EXPECT_EQ(v.value, 10.0f);
    EXPECT_EQ(v.x, 12.0f);
    EXPECT_EQ(v.y, 7.0f);
    EXPECT_EQ(v.width, 120.0f);
    EXPECT_EQ(v.height, 18.0f);
    const auto& style = *reinterpret_cast<const ProgressBarStyle*>(record(bar).secondValue);
    // Background and frame are on by default; the test asked for just the other two.
    EXPECT_EQ(style.options, ProgressSmooth | ProgressLabel | ProgressBackground | ProgressFrame);
    EXPECT_EQ(style.background, 0xFFFFFF);
    EXPECT_EQ(style.text, 0);
    // Colours keep blue in the high byte, so the pure blue set above reads 0xFF0000.
    EXPECT_EQ(style.bar, 0xFF0000);

    swgtyp("VERT", "PBAR");
    int vertical = wgpbar(main, 0.0f, 1.0f, 0.1f);
    EXPECT_EQ(record(vertical).width, 18);
    // The vertical bar is 80 pixels long, and its label adds a line of 15 and a gap of 3 below or
    // above it.
    EXPECT_EQ(record(vertical).height, 80 + lh + 3);
}

// A call that must fail by returning -1, with the caption and text of the message box it shows
// first.
struct Refusal {
    const char* what;
    int (*make)(int main);
    const wchar_t* caption;
    const wchar_t* text;
};

// A list of two items showing lines lines, scrolled as type says; the list options are then
// the defaults again.
int listShowing(int main, int lines, const char* type) {
    // These options apply to lists made later, so they are set before wglis.
    swgiop(lines, "LIST");
    swgtyp(type, "LIST");
    const int id = wglis(main, "a|b", 1);
    // Put back at once, even though the list may have been refused, because later rows run in the
    // same toolkit state.
    swgiop(8, "LIST");
    swgtyp("AUTO", "LIST");
    return id;
}

const Refusal refusals[] = {
    {"bad scaling", [](int m) { return wgpbar(m, 5.0f, 5.0f, 0.0f); }, L"wgpbar",
     L">>>> Bad scaling values!"},
    {"step as large as the range", [](int m) { return wgpbar(m, 0.0f, 1.0f, 1.0f); }, L"wgpbar",
     L">>>> Bad scaling values!"},
    {"negative minimum", [](int m) { return wgpbar(m, -1.0f, 1.0f, 0.1f); }, L"wgpbar",
     L">>>> Bad scaling values!"},
    {"value outside", [](int m) { return wgscl(m, "", 0.0f, 1.0f, 2.0f, 1); }, L"wgscl",
     L">>>> Value out of range!"},
    {"no lines", [](int m) { return wgstxt(m, 0, 5); }, L"wgstxt", L">>>> Non positive paramter!"},
    // Heights 32 bits cannot count.
    {"INT_MAX lines", [](int m) { return wgstxt(m, INT_MAX, 5); }, L"wgstxt",
     L">>>> Non positive paramter!"},
    {"2^28 lines", [](int m) { return wgstxt(m, 1 << 28, 5); }, L"wgstxt",
     L">>>> Non positive paramter!"},
    {"INT_MAX visible list lines", [](int m) { return listShowing(m, INT_MAX, "SCRO"); }, L"wglis",
     L">>>> Not enough memory!"},
    {"2^28 visible list lines", [](int m) { return listShowing(m, 1 << 28, "VSCR"); }, L"wglis",
     L">>>> Not enough memory!"},
    {"label as parent", [](int m) { return wgbut(wglab(m, "l"), "b", 0); }, L"wgbut",
     L">>>> Not allowed parent ID!"},
    {"popup under a label", [](int m) { return wgpop(wglab(m, "l"), "p"); }, L"wgpop",
     L">>>> Not allowed parent ID!"},
    {"entry under a main widget", [](int m) { return wgapp(m, "e"); }, L"wgapp",
     L">>>> Not allowed parent ID!"},
    {"icon file missing", [](int m) { return wgpicon(m, "tip", 0, 0, "/no/such/icon.ico"); },
     L"wgpicon", L">>>> Icon could not be loaded!"},
    {"image without pixels", [](int m) { return wgpimg(m, "", nullptr, 1, 1); }, L"wgpimg",
     L">>>> Cannot create bitmap!"},
    {"bad UTF-8",
     [](int m) {
         // A lone continuation byte, which cannot begin a UTF-8 character. The coding stays
         // switched when the call fails; the test loop sets it back.
         swgopt("UTF8", "CODI");
         return wgtxt(m, "\x80");
     },
     L"wgtxt", L">>>> Syntax error in UTF string!"},
};

TEST_F(Creators, RefusalsShowTheirBoxAndMakeNoRecord) {
    for (const Refusal& c : refusals) {
        int main = wgini("VERT");
        wglab(main, "l");
        // Counted after the main widget and one label exist, so whatever is added later comes from
        // the row itself.
        int before = state()->recordCount;
        expectBox(c.caption, c.text, [&] { EXPECT_EQ(c.make(main), -1) << c.what; });
        EXPECT_LE(state()->recordCount, before + 1) << c.what; // the parent label only
        // Undoes the coding chosen by the UTF-8 row, which would otherwise hold for the rest of
        // the test.
        swgopt("ANSI", "CODI");
        finish();
    }
}

// Both creators still make the widget after the box and fall back to element 1, whether the
// selection is too large, as 3 of 2, or negative.
TEST_F(Creators, OutOfRangeSelectionsSelectTheFirstItem) {
    int main = wgini("VERT");
    int list = 0, box = 0;
    expectBox(L"wglis", L">>>> Selected list element out of range!",
              [&] { list = wglis(main, "a|b", 3); });
    expectBox(L"wgbox", L">>>> Selected list element out of range!",
              [&] { box = wgbox(main, "a|b", -1); });
    EXPECT_EQ(gwglis(list), 1);
    EXPECT_EQ(win::SendMessageW(window(list), win::LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(gwgbox(box), 1);
    // For a list, 0 is a valid selection meaning none: no box appears and the window reports no
    // current item.
    int none = wglis(main, "a|b", 0);
    EXPECT_EQ(win::SendMessageW(window(none), win::LB_GETCURSEL, 0, 0), win::LB_ERR);
}

// A mismatch costs the text, not the widget: the field is made empty and keeps its mask. The
// letter in "12a" breaks the integer mask, while the sign in "-12" is allowed.
TEST_F(Creators, TextsThatBreakTheVerifyMaskStartEmpty) {
    swgopt("INTE", "VERI");
    int main = wgini("VERT");
    int field = 0;
    expectBox(L"wgtxt", L">>>> String does not match verify mask!",
              [&] { field = wgtxt(main, "12a"); });
    EXPECT_EQ(textOf(window(field)), L"");
    EXPECT_EQ(record(field).secondValue, MaskInte);
    EXPECT_EQ(textOf(window(wgtxt(main, "-12"))), L"-12");
}

TEST_F(Creators, LongFileNamesAndMasksAreCut) {
    int main = wgini("VERT");
    std::string name(300, 'n');
    std::string mask(200, 'm');
    int field = wgfil(main, "Open", name.c_str(), mask.c_str());
    // The limits are in characters, without the terminator: 300 are cut to 256 for the name, and
    // 200 to 132 for the mask, which the field's record keeps by address in secondValue.
    EXPECT_EQ(std::wcslen(buffer(field)), 256u);
    EXPECT_EQ(std::wcslen(reinterpret_cast<const wchar_t*>(record(field).secondValue)), 132u);
    EXPECT_EQ(record(field - 1).type, TypeFileEntry);
}

} // namespace
