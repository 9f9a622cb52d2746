// The toolkit-wide options: what each stores, what it refuses, and its effect on the next
// widget created.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "widgets/screen_metrics.h"

#include "kalvot.h"
#include "widgets/options.h"
#include "widgets/text_encoding.h"

#include <cmath>
#include <functional>

using namespace kalvot;

namespace {

using Options = Toolkit;

TEST_F(Options, KeywordOptionsStoreTheirCodes) {
    struct Case {
        std::function<void()> set;
        std::function<int(const WidgetState*)> field;
        int code;
    };
    // The cases run in order on one state with no reset between them, so a later case can undo an
    // earlier one: "HORI" takes the scale back to 0 and "HELP" takes menuHelp back to 1.
    // Lower-case keywords match too, and swgtyp accepts three letters, such as "SCA". A colour a
    // hair outside 0 to 1 is pulled back in, red goes in the low byte, and 0.5 gives 0x80 (127.5
    // rounded up). "RESE" ignores its three numbers, even 5.0.
    const Case cases[] = {
        {[] { swgtyp("VERT", "SCALE"); }, [](auto s) { return s->scaleOrientation; }, 1},
        {[] { swgtyp("HORI", "SCA"); }, [](auto s) { return s->scaleOrientation; }, 0},
        {[] { swgtyp("SCRO", "MAIN"); }, [](auto s) { return s->mainScrolling; }, 1},
        {[] { swgtyp("NORE", "mai"); }, [](auto s) { return s->noResize; }, 1},
        {[] { swgtyp("VSCR", "LIST"); }, [](auto s) { return s->listScrolling; }, 3},
        {[] { swgtyp("GRID", "BOX"); }, [](auto s) { return s->boxOrientation; }, 2},
        {[] { swgtyp("STRI", "POPUP"); }, [](auto s) { return s->popupKind; }, 1},
        {[] { swgtyp("SAVE", "FILE"); }, [](auto s) { return s->fileDialogKind; }, 1},
        {[] { swgtyp("VERT", "SEP"); }, [](auto s) { return s->separatorOrientation; }, 1},
        {[] { swgtyp("NOED", "TEXT"); }, [](auto s) { return s->textEditable; }, 1},
        {[] { swgopt("OCT", "VERI"); }, [](auto s) { return s->verifyKind; }, 13},
        {[] { swgopt("CENT", "POSITION"); }, [](auto s) { return s->centreOption; }, 1},
        {[] { swgopt("TOP", "DWGF"); }, [](auto s) { return s->dialogPosition; }, 1},
        {[] { swgopt("end", "scroll"); }, [](auto s) { return s->scaleTracking; }, 2},
        {[] { swgopt("OK", "CLOS"); }, [](auto s) { return s->closeOption; }, 1},
        {[] { swgopt("SMOO", "PBAR"); }, [](auto s) { return s->progressSmooth; }, 1},
        {[] { swgopt("NOBA", "PBAR"); }, [](auto s) { return s->progressBackground; }, 0},
        {[] { swgopt("LABE", "PBAR"); }, [](auto s) { return s->progressLabel; }, 1},
        {[] { swgopt("NOFR", "PBAR"); }, [](auto s) { return s->progressFrame; }, 0},
        {[] { swgopt("DDAS", "SEPA"); }, [](auto s) { return s->separatorStyle; }, 4},
        {[] { swgopt("GREE", "CODI"); }, [](auto s) { return s->encoding; }, 3},
        {[] { swgjus("RIGH", "BUTT"); }, [](auto s) { return s->buttonJustification; }, 2},
        {[] { swgjus("LEFT", "TABLE"); }, [](auto s) { return s->tableJustification; }, 0},
        {[] { swgpop("NOHE"); }, [](auto s) { return s->menuHelp; }, 0},
        {[] { swgpop("HELP"); }, [](auto s) { return s->menuHelp; }, 1},
        {[] { swgiop(0, "DLIS"); }, [](auto s) { return s->dropDownCount; }, 0},
        {[] { swgiop(-30, "DLIS"); }, [](auto s) { return s->dropDownCount; }, -30},
        {[] { swgiop(12, "LIST"); }, [](auto s) { return s->visibleListElements; }, 12},
        {[] { swgiop(3, "VMAR"); }, [](auto s) { return s->visibleTableRows; }, 8},
        {[] { swgmix("#|", "SEP"); }, [](auto s) { return s->listSeparator; }, '#'},
        {[] { swgwth(-100); }, [](auto s) { return s->defaultWidth; }, -100},
        {[] { swgoff(7, 3); }, [](auto s) { return s->marginBottom; }, 7},
        {[] { swgmrg(5, "TOP"); }, [](auto s) { return s->marginTop; }, 5},
        {[] { swgclr(1.000005f, 0.0f, -0.000005f, "BACK"); },
         [](auto s) { return static_cast<int>(s->backColour); }, 0x0000FF},
        {[] { swgclr(0.5f, 0.5f, 0.5f, "LTEX"); },
         [](auto s) { return static_cast<int>(s->labelTextColour); }, 0x808080},
        {[] { swgclr(5.0f, 5.0f, 5.0f, "RESE"); }, [](auto s) { return s->backColourSet; }, 0},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_EQ(c.field(state()), c.code) << &c - cases;
    }
    EXPECT_TRUE(boxes().empty());
}

TEST_F(Options, BadValuesShowABoxAndChangeNothing) {
    struct Case {
        std::function<void()> set;
        const wchar_t* caption;
        const wchar_t* text;
    };
    // Some values sit just past a limit that an accepted case reaches: swgwth takes -100 but not
    // -101. NaN needs care because every < and > test with it is false, so a check for "below 0 or
    // above 1" alone would let it through. swgray gets the box about wgini, not one about its null
    // array, since the state is checked first.
    const Case cases[] = {
        {[] { swgopt("CENT", "POS"); }, L"swgopt", L">>>> Not allowed parameter POS!"},
        {[] { swgopt("MIDDLE", "POSI"); }, L"swgopt", L">>>> Not allowed parameter MIDDLE!"},
        {[] { swgtyp("VERT", "XY"); }, L"swgtyp", L">>>> Not allowed parameter XY!"},
        {[] { swgtyp("DIAG", "SCALE"); }, L"swgtyp", L">>>> Not allowed parameter DIAG!"},
        {[] { swgjus("UP", "LABE"); }, L"swgjus", L">>>> Not allowed parameter UP!"},
        {[] { swgwth(0); }, L"swgwth", L">>>> Bad value!"},
        {[] { swgwth(-101); }, L"swgwth", L">>>> Bad value!"},
        {[] { swgspc(-100.002f, 1.0f); }, L"swgspc", L">>>> Bad value!"},
        {[] { swgstp(0.0f); }, L"swgstp", L">>>> Non positive paramter!"},
        {[] { swgdrw(-1.0f); }, L"swgdrw", L">>>> Non positive paramter!"},
        {[] { swgclr(1.1f, 0.0f, 0.0f, "BACK"); }, L"swgclr", L">>>> Not allowed parameter!"},
        {[] { swgclr(0.0f, std::nanf(""), 0.0f, "BACK"); }, L"swgclr",
         L">>>> Not allowed parameter!"},
        {[] { swgiop(0, "LIST"); }, L"swgiop", L">>>> Non positive parameter !"},
        {[] { swgoff(1, 4); }, L"swgoff", L">>>> Bad value!"},
        {[] { swgray(nullptr, 1, "TABL"); }, L"swgray",
         L">>>> Routine must be used between wgini and wgfin!"},
    };
    swgmod("AUTO");
    // A full copy, since state() points at the live data, which the calls below could change.
    WidgetState before = *state();
    for (const Case& c : cases) expectBox(c.caption, c.text, c.set);
    WidgetState* s = state();
    EXPECT_EQ(s->centreOption, before.centreOption);
    EXPECT_EQ(s->scaleOrientation, before.scaleOrientation);
    EXPECT_EQ(s->defaultWidth, before.defaultWidth);
    EXPECT_EQ(s->hSpacingFactor, before.hSpacingFactor);
    EXPECT_EQ(s->scaleStep, before.scaleStep);
    EXPECT_EQ(s->drawHeightFactor, before.drawHeightFactor);
    EXPECT_EQ(s->backColourSet, 0);
    EXPECT_EQ(s->visibleListElements, 8);
    // swgoff(1, 4) is refused whole: the 1 does not reach a margin before the 4 is found to be no
    // valid side.
    EXPECT_EQ(s->marginLeft + s->marginTop + s->marginRight + s->marginBottom, 0);
}

TEST_F(Options, SpacingsAreCharactersOrPercentOfTheScreenWidth) {
    win::setScreenSize(1280, 1024);
    int main = wgini("VERT");
    (void)main;
    WidgetState* s = state();
    swgspc(-10.0f, -5.0f);
    // A negative value is a percentage: 10 % of 1280 is 128, and 5 % is 64, where the height of
    // 1024 would give 51.
    EXPECT_EQ(s->hSpacing, 128);
    EXPECT_EQ(s->vSpacing, 64); // the width also for the vertical spacing
    swgspc(-0.0005f, 2.0f);
    EXPECT_EQ(s->hSpacing, 0);
    EXPECT_EQ(s->vSpacing, 2 * s->charHeight);
    swgspc(1.5f, 0.0f);
    // A positive value counts in character widths and drops the fraction: with a width of 7, 1.5
    // gives 10, not 10.5.
    EXPECT_EQ(s->hSpacing, static_cast<int>(1.5f * static_cast<float>(s->charWidth)));
}

TEST_F(Options, TheTitleKeepsItsFirst132Characters) {
    std::string title(140, 't');
    swgtit(title.c_str());
    // Comparing whole strings also shows that the text ends right after the 132nd character; the
    // last 8 of the 140 are dropped.
    EXPECT_EQ(std::wstring(state()->title), std::wstring(132, L't'));
    EXPECT_EQ(state()->titleSet, 1);
}

TEST_F(Options, TheHelpTextHasALineForEachListItem) {
    swghlp("first|second");
    ASSERT_TRUE(state()->helpText.has_value());
    EXPECT_EQ(*state()->helpText, L"first\nsecond");
    // 0xBF is a continuation byte with no lead byte before it, which is not valid UTF-8. The
    // encoding must be switched first, because the check applies to text read as UTF-8.
    expectBox(L"swghlp", L">>>> Syntax error in UTF string!", [] {
        swgopt("UTF8", "CODI");
        swghlp("\xBF");
    });
    // A text that fails also clears the one stored before, so no old help remains.
    EXPECT_FALSE(state()->helpText.has_value());
}

// Options apply to the next widget created: a main widget with one label, then a check.
struct Effect {
    // Becomes the last part of the test name, so it must be unique and hold just letters, digits
    // and underscores, as GoogleTest requires.
    const char* name;
    std::function<void()> set;
    std::function<void(Toolkit&, int main, int label)> check;
};

class OptionEffects : public Toolkit, public ::testing::WithParamInterface<Effect> {};

TEST_P(OptionEffects, OnTheNextWidget) {
    // The option goes first, as it takes effect when a widget is created; reawgt comes before the
    // check, which looks at window styles, texts and places.
    GetParam().set();
    int main = wgini("VERT");
    // Five bytes: three characters when read as UTF-8, five when each byte is a character.
    int label = wglab(main, "\xC3\xA9t\xC3\xA9");
    reawgt();
    GetParam().check(*this, main, label);
}

const Effect effects[] = {
    {"LabelRight", [] { swgjus("RIGH", "LABE"); },
     [](Toolkit& t, int, int label) {
         EXPECT_EQ(styleOf(t.window(label)) & win::SS_TYPEMASK, win::SS_RIGHT);
     }},
    {"LabelCentred", [] { swgjus("CENT", "LABE"); },
     [](Toolkit& t, int, int label) {
         EXPECT_EQ(styleOf(t.window(label)) & win::SS_TYPEMASK, win::SS_CENTER);
     }},
    {"Utf8Text", [] { swgopt("UTF8", "CODI"); },
     [](Toolkit& t, int, int label) {
         EXPECT_EQ(textOf(t.window(label)), L"\u00E9t\u00E9");
         EXPECT_EQ(t.record(label).encoding, EncodingUtf8);
     }},
    {"AnsiText", [] {},
     [](Toolkit& t, int, int label) {
         EXPECT_EQ(textOf(t.window(label)), L"\u00C3\u00A9t\u00C3\u00A9");
     }},
    {"BackColour", [] { swgclr(0.0f, 1.0f, 0.0f, "BACK"); },
     [](Toolkit& t, int main, int label) {
         EXPECT_EQ(t.record(label).colourFlags, OwnBackColour);
         // Ids start at 1 and the arrays at 0. The colour is packed as 0x00BBGGRR, so full green
         // is 0x00FF00.
         EXPECT_EQ(t.state()->backColours[label - 1], 0x00FF00u);
         EXPECT_NE(t.state()->brushes[label - 1], nullptr);
         EXPECT_EQ(t.record(main).colourFlags, OwnBackColour);
     }},
    {"ForeColourThenReset",
     [] {
         // "RESE" must come second: it cancels a chosen text colour, so the label carries no
         // colour flag.
         swgclr(0.0f, 0.0f, 1.0f, "FORE");
         swgclr(0.0f, 0.0f, 0.0f, "RESE");
     },
     [](Toolkit& t, int, int label) { EXPECT_EQ(t.record(label).colourFlags, 0); }},
    {"CloseBoxActsAsOk", [] { swgopt("OK", "CLOSE"); },
     [](Toolkit& t, int main, int) { EXPECT_EQ(t.record(main).secondValue, 1); }},
    {"NoSizingBorder", [] { swgtyp("NORE", "MAIN"); },
     [](Toolkit& t, int main, int) {
         EXPECT_EQ(styleOf(t.window(main)) & win::WS_THICKFRAME, 0u);
     }},
    {"SizingBorder", [] {},
     [](Toolkit& t, int main, int) {
         EXPECT_NE(styleOf(t.window(main)) & win::WS_THICKFRAME, 0u);
         win::HMENU exitMenu = win::GetSubMenu(win::GetMenu(t.window(main)), 0);
         EXPECT_EQ(win::GetMenuItemCount(exitMenu), 2);
         EXPECT_EQ(win::GetMenuItemCount(win::GetMenu(t.window(main))), 2);
     }},
    {"Title", [] { swgtit("Settings"); },
     [](Toolkit& t, int main, int) { EXPECT_EQ(textOf(t.window(main)), L"Settings"); }},
    {"NoOkNoHelp",
     [] {
         swgpop("NOOK");
         swgpop("NOHE");
     },
     [](Toolkit& t, int main, int) {
         win::HMENU bar = win::GetMenu(t.window(main));
         ASSERT_EQ(win::GetMenuItemCount(bar), 1);
         win::HMENU exitMenu = win::GetSubMenu(bar, 0);
         ASSERT_EQ(win::GetMenuItemCount(exitMenu), 1);
         EXPECT_EQ(win::GetMenuItemID(exitMenu, 0), 900u);
     }},
    {"NoExitMenu",
     [] {
         swgpop("NOOK");
         swgpop("NOQU");
     },
     [](Toolkit& t, int main, int) {
         // With both entries turned off the exit popup is left out altogether, so item 0 is the
         // one that stood after it. A popup would give (UINT)-1 as its id, so 999 also shows that
         // this item is a plain command.
         win::HMENU bar = win::GetMenu(t.window(main));
         ASSERT_EQ(win::GetMenuItemCount(bar), 1);
         EXPECT_EQ(win::GetMenuItemID(bar, 0), 999u);
     }},
    {"Margins",
     [] {
         swgmrg(5, "LEFT");
         swgoff(3, 1);
     },
     [](Toolkit& t, int, int label) {
         win::RECT r = screenRectOf(t.window(label));
         win::POINT p{r.left, r.top};
         // Window rectangles are in screen coordinates, so the corner is converted before it is
         // compared with the margins inside the client window. In swgoff the second number picks
         // the side: 1 is the top here, while 3 is the bottom.
         win::ScreenToClient(t.state()->clientWindow, &p);
         EXPECT_EQ(p.x, t.state()->innerMarginX + 5);
         EXPECT_EQ(p.y, t.state()->innerMarginY + 3);
     }},
    {"PositionAndSize", [] { swgwin(100, 50, 300, 200); },
     [](Toolkit& t, int main, int) {
         win::RECT r = screenRectOf(t.window(main));
         EXPECT_EQ(r.left, 100);
         EXPECT_EQ(r.top, 50);
         // RECT holds edges, not sizes, and its right and bottom lie just outside the window, so
         // 400 - 100 gives the width of 300.
         EXPECT_EQ(r.right - r.left, 300);
         EXPECT_EQ(r.bottom - r.top, 200);
         EXPECT_EQ(t.record(main).alignmentOrFixed, 1);
     }},
    {"Centred", [] { swgopt("CENT", "POSI"); },
     [](Toolkit& t, int main, int) {
         win::RECT r = screenRectOf(t.window(main));
         int sw = readScreenMetrics().screenWidth;
         int sh = readScreenMetrics().screenHeight;
         // Integer division drops half a pixel: a window 301 wide on a screen of 1280 starts at
         // 979 / 2 = 489.
         EXPECT_EQ(r.left, (sw - (r.right - r.left)) / 2);
         EXPECT_EQ(r.top, (sh - (r.bottom - r.top)) / 2);
     }},
    {"PositionTurnsCentringOff",
     [] {
         swgopt("CENT", "POSI");
         swgpos(7, 9);
     },
     [](Toolkit& t, int main, int) {
         win::RECT r = screenRectOf(t.window(main));
         EXPECT_EQ(r.left, 7);
         EXPECT_EQ(r.top, 9);
     }},
    {"Font", [] { swgfnt("Arial Bold", 20); },
     [](Toolkit& t, int, int label) {
         win::HFONT font = t.state()->currentFont;
         ASSERT_NE(font, nullptr);
         EXPECT_EQ(reinterpret_cast<win::HFONT>(
                       win::SendMessageW(t.window(label), win::WM_GETFONT, 0, 0)),
                   font);
         win::LOGFONTW lf{};
         ASSERT_NE(win::GetObjectW(font, sizeof lf, &lf), 0);
         EXPECT_STREQ(lf.lfFaceName, L"Arial");
         EXPECT_EQ(lf.lfWeight, 700);
         // A label of one line is as tall as a character of the chosen font, so charHeight must
         // have followed the font before the label was sized.
         EXPECT_EQ(t.record(label).height, t.state()->charHeight);
     }},
};

INSTANTIATE_TEST_SUITE_P(Toolkit, OptionEffects, ::testing::ValuesIn(effects),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Options, TheFontCacheReplacesItsLastEntryWhenFull) {
    // Each size is a new font, so the sizes 1 to fontCacheSize fill the slots in order, with size
    // 1 in slot 0.
    for (int size = 1; size <= fontCacheSize; ++size) swgfnt("Courier", size);
    WidgetState* s = state();
    ASSERT_EQ(s->fontCount, fontCacheSize);
    win::HFONT first = s->fonts[0];
    win::HFONT last = s->fonts[fontCacheSize - 1];
    // 300 must lie outside those sizes, or it would be a hit. Being a miss with a full cache, it
    // takes over the last slot and leaves the count and slot 0 as they were.
    swgfnt("Courier", 300);
    EXPECT_EQ(s->fontCount, fontCacheSize);
    EXPECT_EQ(s->fonts[0], first);
    EXPECT_EQ(s->fontSizes[fontCacheSize - 1], 300);
    EXPECT_NE(s->fonts[fontCacheSize - 1], last);
    // A hit selects the cached font again.
    swgfnt("Courier", 1);
    EXPECT_EQ(s->currentFont, first);
}

TEST_F(Options, TheFaceNameFollowsTheName) {
    struct Case {
        const char* name;
        const wchar_t* face;
        int weight;
        int italic;
    };
    // The style word is cut from the name, "Courier" becomes "Courier New", and a name without
    // "Bold" asks for weight 0, which leaves the choice to Windows. A lower-case "arial" misses
    // the special handling and keeps "Bold" in its face, yet the weight is still 700.
    const Case cases[] = {
        {"Arial Bold", L"Arial", 700, 0},
        {"Courier Italic", L"Courier New", 0, 1},
        {"Liberation Sans", L"Liberation Sans", 0, 0},
        {"arial Bold", L"arial Bold", 700, 0}, // the test for Arial is case-sensitive
    };
    for (const Case& c : cases) {
        swgfnt(c.name, 12);
        win::LOGFONTW lf{};
        ASSERT_NE(win::GetObjectW(state()->currentFont, sizeof lf, &lf), 0) << c.name;
        EXPECT_STREQ(lf.lfFaceName, c.face);
        EXPECT_EQ(lf.lfWeight, c.weight);
        EXPECT_EQ(lf.lfItalic, c.italic);
        EXPECT_EQ(lf.lfHeight, 12);
    }
}

// A name with Arial and Unicode is a face of its own, which this machine lacks; it does not
// become Arial.
TEST_F(Options, ArialUnicodeIsNotArial) {
    expectBox(L"swgfnt", L">>>> Font cannot be loaded!", [] { swgfnt("Arial Unicode MS", 12); });
    EXPECT_EQ(state()->currentFont, nullptr);
}

TEST_F(Options, AFontThatCannotBeMadeLeavesNoCurrentFont) {
    swgfnt("Arial", 12);
    expectBox(L"swgfnt", L">>>> Font cannot be loaded!",
              [] { swgfnt("No Such Face Anywhere", 12); });
    // The failed font takes no cache slot, so the count still stands for Arial, but Arial does not
    // stay selected either.
    EXPECT_EQ(state()->fontCount, 1);
    EXPECT_EQ(state()->currentFont, nullptr);
}

TEST_F(Options, TheStandardFontComesBackOnlyAfterAChosenOne) {
    // No font has been chosen yet, so there is nothing to go back to and the mode stays 0.
    swgfnt("standard", 0);
    EXPECT_EQ(state()->fontMode, 0);
    int main = wgini("VERT");
    (void)main;
    int standardHeight = state()->charHeight;
    // The size has to give a character height other than the standard one, or the comparison below
    // could not show a change.
    swgfnt("Arial", 40);
    EXPECT_EQ(state()->fontMode, 1);
    EXPECT_NE(state()->charHeight, standardHeight);
    swgfnt("Standard", 0);
    EXPECT_EQ(state()->fontMode, 2);
    // The saved handle is used again; mode 2 marks a return from a chosen font, unlike the 0 of a
    // toolkit that has not left the standard one.
    EXPECT_EQ(state()->currentFont, state()->savedFont);
    EXPECT_EQ(state()->charHeight, standardHeight);
}

} // namespace
