// Where a literal reading of the toolkit's design goes wrong, the sound behaviour: each
// test fails on that reading.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "widgets/progress_bar.h"

#include <algorithm>
#include <climits>

using namespace kalvot;
namespace script = win::script;

namespace {

using SoundBehaviour = Toolkit;

// The top of a window in its parent.
int topOf(win::HWND w) {
    return placeOf(w).top;
}

// A container, then widgets of several records: each is placed after the container,
// neither over it nor a second container height further down.
TEST_F(SoundBehaviour, WidgetsAfterAContainerGoRightBelowIt) {
    int main = wgini("VERT");
    int column = wgbas(main, "VERT");
    wglab(column, "in the column");
    int last = wglab(column, "last in the column");
    int box = wgbox(main, "a|b", 1);
    EXPECT_EQ(topOf(window(box)), placeOf(window(last)).bottom + state()->vSpacing);

    int block = wgbas(main, "VERT");
    int inBlock = wglab(block, "in the block");
    int file = wgfil(main, "Open", "", "*.*");
    EXPECT_EQ(topOf(window(file)), placeOf(window(inBlock)).bottom + state()->vSpacing);

    int again = wgbas(main, "VERT");
    int inAgain = wglab(again, "in again");
    wgpop(main, "Menu"); // a menu takes no room in the layout
    int label = wglab(main, "after the menu");
    EXPECT_EQ(topOf(window(label)), placeOf(window(inAgain)).bottom + state()->vSpacing);
}

TEST_F(SoundBehaviour, ARadioBoxAfterALeafIsNotPushedPastTheContainerAgain) {
    int main = wgini("VERT");
    int column = wgbas(main, "VERT");
    wglab(column, "in the column");
    int label = wglab(main, "after the column");
    int box = wgbox(main, "a|b", 1);
    EXPECT_EQ(topOf(window(box)), placeOf(window(label)).bottom + state()->vSpacing);
}

// A scale whose range is one value is made and moved without dividing by zero.
TEST_F(SoundBehaviour, AScaleOfOneValue) {
    int main = wgini("VERT");
    int scale = wgscl(main, "", 3.0f, 3.0f, 3.0f, 1);
    ASSERT_GT(scale, 0);
    EXPECT_EQ(win::GetScrollPos(window(scale), win::SB_CTL), 0);
    swgscl(scale, 3.0f);
    EXPECT_EQ(win::GetScrollPos(window(scale), win::SB_CTL), 0);
    script::scroll(controlIdOf(scale - 1), win::SB_RIGHT);
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    EXPECT_EQ(gwgscl(scale), 3.0f);
}

// A scale without a title on a record index that held a window before: the title record
// keeps no window that swgatt could hide.
TEST_F(SoundBehaviour, AnUntitledScaleHasNoTitleWindow) {
    int outer = wgini("VERT");
    wglab(outer, "outer");
    int scale = 0;
    int reused = 0;
    script::run([&] {
        int nested = wgini("VERT");
        reused = wglab(nested, "reused");
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        nested = wgini("VERT");
        scale = wgscl(nested, "  ", 0.0f, 1.0f, 0.5f, 1);
        EXPECT_EQ(state()->windows[scale - 2], nullptr);
        swgatt(scale, "INVI", "STAT");
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
        script::chooseMenu({L"&Exit", L"&OK"});
    });
    wgfin();
    EXPECT_EQ(scale - 1, reused);
}

// A text that cannot be converted leaves no record and makes no brush.
TEST_F(SoundBehaviour, ARefusedTextFieldLeavesNothingBehind) {
    swgclr(0.5f, 0.5f, 0.5f, "BACK");
    swgopt("UTF8", "CODI");
    int main = wgini("VERT");
    int count = state()->recordCount;
    expectBox(L"wgtxt", L">>>> Syntax error in UTF string!",
              [&] { EXPECT_EQ(wgtxt(main, "\xC3"), -1); });
    EXPECT_EQ(state()->recordCount, count);
    EXPECT_EQ(state()->brushes[count], nullptr);
}

// The most negative integer as a widget or parent ID is refused like any other ID that names
// no widget: it has no predecessor (ID - 1) and no positive counterpart (a scale's |ID|).
struct ForeignId {
    const wchar_t* caption;
    const wchar_t* message;
    void (*call)();
};

const ForeignId foreignIds[] = {
    {L"swgtbs", L"Not allowed ID", [] { swgtbs(INT_MIN, "1", 1, 1, "VALU"); }},
    {L"gwgtbs", L"Not allowed ID",
     [] {
         char text[81];
         gwgtbs(INT_MIN, 1, 1, text);
     }},
    {L"gwgtbl", L"Not allowed ID",
     [] {
         float values[2];
         gwgtbl(INT_MIN, values, 2, 1, "ROW");
     }},
    {L"swgatt", L"Not allowed widget ID", [] { swgatt(INT_MIN, "INAC", "STAT"); }},
    {L"gwgatt", L"Not allowed widget ID", [] { gwgatt(INT_MIN, "STAT"); }},
    {L"gwgtxt", L"Not allowed ID",
     [] {
         char text[257];
         gwgtxt(INT_MIN, text);
     }},
    {L"swgscl", L"Not allowed ID", [] { swgscl(INT_MIN, 1.0f); }},
    {L"gwgscl", L"Not allowed ID", [] { gwgscl(INT_MIN); }},
    {L"wglab", L"Not allowed parent ID", [] { wglab(INT_MIN, "a"); }},
    {L"wgbox", L"Not allowed parent ID", [] { wgbox(INT_MIN, "a|b", 1); }},
    {L"wgbas", L"Not allowed parent ID", [] { wgbas(INT_MIN, "VERT"); }},
    {L"wgpop", L"Not allowed parent ID", [] { wgpop(INT_MIN, "Menu"); }},
};

TEST_F(SoundBehaviour, TheMostNegativeIdNamesNoWidget) {
    int main = wgini("VERT");
    int table = wgtbl(main, 2, 2);
    ASSERT_GT(table, 0);
    const int count = state()->recordCount;
    for (const ForeignId& c : foreignIds) {
        SCOPED_TRACE(testing::Message() << c.caption);
        expectBox(c.caption, (std::wstring(L">>>> ") + c.message + L"!").c_str(), c.call);
    }
    EXPECT_EQ(state()->recordCount, count);
}

// Progress bars painted on their main widget's window: the pixels of the bar colour on the
// middle row.
class ProgressPainting : public Toolkit {
public:
    int barPixels(int bar) {
        const auto& v = *reinterpret_cast<const ProgressBarValues*>(record(bar).value);
        win::Surface* surface = win::windowSurface(state()->clientWindow);
        int y = static_cast<int>(v.y + v.height / 2);
        const uint32_t* row = surface->row(y);
        return static_cast<int>(std::count(row, row + surface->width, 0x0000FF00u));
    }
};

struct Painting {
    const char* mode;
    float step, value;
    int pixels;
};

// A bar 120 pixels wide from 10 to 20: ten segments of 11 pixels at a pitch of 116 / 9, or
// two of 58 for step 0; the last segment is cut at the bar's right end, 2 pixels wide.
const Painting paintings[] = {
    {"NOSM", 1.0f, 15.0f, 5 * 11}, {"NOSM", 1.0f, 10.0f, 0},  {"NOSM", 1.0f, 20.0f, 9 * 11 + 2},
    {"NOSM", 0.0f, 10.0f, 0},      {"NOSM", 0.0f, 15.0f, 58}, {"NOSM", 0.0f, 20.0f, 58 + 2},
    {"SMOO", 0.0f, 15.0f, 60},
};

TEST_F(ProgressPainting, SegmentsFollowTheValueAndAStepOfZeroMakesTwo) {
    for (const Painting& c : paintings) {
        swgopt(c.mode, "PBAR");
        int main = wgini("VERT");
        int bar = wgpbar(main, 10.0f, 20.0f, c.step);
        reawgt();
        swgval(bar, c.value);
        paintProgressBar(state(), bar - 1);
        EXPECT_EQ(barPixels(bar), c.pixels) << c.mode << " step " << c.step << " value " << c.value;
        script::chooseMenu({L"&Exit", L"&OK"});
        wgfin();
    }
}

} // namespace
