// Where a literal reading of the toolkit's design goes wrong, the sound behaviour: each
// test fails on that reading.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "kalvot.h"
#include "widgets/progress_bar.h"

#include <algorithm>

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
