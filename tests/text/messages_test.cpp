// The message pipeline through a recording of the device's moves and draws: placement by the
// upper-left corner at heights and angles, UTF-8, accents, Greek and Cyrillic, index mode,
// boxes and shields; nlmess against the drawn advance; continuation, alignment, the
// out-of-page warnings and the decoding errors.

#include "text/text_fixture.h"

#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "text/messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

namespace {

using Steps = std::vector<RecordedStep>;

class Messages : public TextFixture {
protected:
    // The base-line start of a text drawn at (x, y) at the current height and angle.
    void baseLineStart(int x, int y, float* sx, float* sy) const {
        const float h1 = static_cast<float>(ctx->text.charHeight - 1);
        *sx = static_cast<float>(x) + h1 * ctx->text.textSin;
        *sy = static_cast<float>(y) + h1 * ctx->text.textCos;
    }
};

// --- Placement -------------------------------------------------------------------------------

// The letter A of the default font at height 36: its two runs scaled from the 6 x 7 design
// (35/6 across, 35/7 up) below the upper-left corner, and an advance of h - 1 with no gap.
TEST_F(Messages, LetterAIsItsRecordScaledBelowTheCorner) {
    const float sx = 35.0f / 6.0f, sy = 5.0f;
    const float x0 = 100.0f, base = 235.0f;
    auto at = [&](float gx, float gy) { return std::pair{x0 + gx * sx, base - gy * sy}; };
    Steps expected;
    const float run1[6][2] = {{1, 0}, {1, 6}, {2, 7}, {4, 7}, {5, 6}, {5, 0}};
    for (int k = 0; k < 6; ++k) {
        auto [x, y] = at(run1[k][0], run1[k][1]);
        expected.push_back(k == 0 ? moveTo(x, y) : drawTo(x, y));
    }
    auto [bx1, by1] = at(1, 4);
    auto [bx2, by2] = at(5, 4);
    expected.push_back(moveTo(bx1, by1));
    expected.push_back(drawTo(bx2, by2));
    EXPECT_TRUE(samePath(strokesOf("A", 100, 200), expected));
    EXPECT_FLOAT_EQ(ctx->font.textX, 135.0f);
    EXPECT_FLOAT_EQ(ctx->font.textY, 235.0f);
    EXPECT_EQ(nlmess("A"), 35);
}

struct MessageCase {
    const char* name;
    const char* text;
    int height;
    int angle;
    std::function<void(PlotContext*)> setUp = [](PlotContext*) {};
};

class MessageCases : public Messages, public ::testing::WithParamInterface<MessageCase> {};

// The moves and draws recorded while the device's colour was colour (as it is at the start).
Steps inColour(const Steps& steps, int colour) {
    Steps kept;
    int now = colour;
    for (const RecordedStep& step : steps) {
        if (step.kind == RecordedStep::Colour)
            now = step.colour;
        else if (now == colour)
            kept.push_back(step);
    }
    return kept;
}

// Every case: the strokes lie within the text's box along and across its direction (from the
// start of the base line to nlmess along it, from the descenders to the height across it), and
// the text position ends nlmess plus the last gap along the text from the start.
TEST_P(MessageCases, StrokesStayInTheTextBoxAndNlmessIsTheAdvance) {
    const MessageCase& c = GetParam();
    c.setUp(ctx);
    height(c.height);
    angle(c.angle);
    const int length = nlmess(c.text);
    ASSERT_GT(length, 0);
    // The text's own strokes: those in its colour (a background box or a frame of another
    // colour is drawn with it).
    const Steps steps = inColour(strokesOf(c.text, 1000, 1000), ctx->colour.currentColour);
    float sx, sy;
    baseLineStart(1000, 1000, &sx, &sy);
    const TextExtent e = extentOf(steps, sx, sy, static_cast<float>(c.angle));
    ASSERT_GT(e.points, 0);
    const float h = static_cast<float>(c.height);
    const float tolerance = 0.01f * h;
    EXPECT_GE(e.alongMin, -tolerance);
    EXPECT_LE(e.alongMax, static_cast<float>(length) + tolerance);
    EXPECT_GE(e.upMin, -0.5f * h); // descenders, lowered index text
    EXPECT_LE(e.upMax, 1.45f * h); // accents above capitals, raised index text
    EXPECT_GE(e.upMax, 0.45f * h); // something as tall as a small letter

    const double a = c.angle * 3.14159265358979 / 180.0;
    const float gap = ctx->text.characterGap;
    const float endX = ctx->font.textX - static_cast<float>(std::cos(a)) * gap;
    const float endY = ctx->font.textY + static_cast<float>(std::sin(a)) * gap;
    EXPECT_NEAR(std::hypot(endX - sx, endY - sy), length, 0.5);
}

void utf8Set(PlotContext* ctx) {
    ctx->font.characterSet = 6;
}

const MessageCase messageCases[] = {
    {"DefaultHeight", "Kalvot 10.4: 3.5 mm", 36, 0},
    {"Tall", "Tall text", 120, 0},
    {"Small", "small text, dots...", 12, 0},
    {"Upwards", "Angle 90", 36, 90},
    {"Diagonal", "Angle 45", 50, 45},
    {"Downwards", "Angle -30 gjpqy", 40, -30},
    {"Utf8Accents", "Größe à déjà vu, Ñandú", 36, 0, utf8Set},
    {"Utf8Greek", "Σύστημα αβγ ΓΔΘ", 36, 0, utf8Set},
    {"Utf8Cyrillic", "Привет, мир ЖЩЯ", 36, 30, utf8Set},
    {"OwnAccentCodes", "\x7f\x80\x81 \x82\x83\x84\x85", 36, 0},
    {"AccentComposition", "\"A\"o \"s", 36, 0,
     [](PlotContext* ctx) {
         ctx->font.accentMode = 1;
         ctx->font.accentChars[0] = '"';
     }},
    {"IndexMode", "x[2$ + y]i$ = 1", 36, 0, [](PlotContext* ctx) { ctx->text.indexMode = 1; }},
    {"IndexModeTurned", "E = mc[2$", 40, 60, [](PlotContext* ctx) { ctx->text.indexMode = 1; }},
    {"BackgroundBox", "Boxed", 36, 0, [](PlotContext* ctx) { ctx->text.textBoxColour = 5; }},
    {"Shielded", "Shielded", 36, 0, [](PlotContext* ctx) { ctx->shield.classShieldOn[0] = 1; }},
    {"Framed", "Framed", 36, 20,
     [](PlotContext* ctx) {
         ctx->text.textFrame = 2;
         ctx->axisSystem.frameColour = 4;
     }},
    {"ComplexFont", "Complex Font gjpqy", 48, 0, [](PlotContext*) { complx(); }},
    {"ComplexFontTurned", "Complex -30", 48, -30, [](PlotContext*) { complx(); }},
};

INSTANTIATE_TEST_SUITE_P(Texts, MessageCases, ::testing::ValuesIn(messageCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Character sets and alphabets --------------------------------------------------------------

// UTF-8 Greek and Cyrillic letters draw the strokes of their Latin keys in alphabets 2 and 6;
// accented Latin letters the library's own codes; composition the same letters again.
TEST_F(Messages, Utf8LettersDrawTheGlyphsOfTheirKeysAndCodes) {
    struct Same {
        const char* utf8;
        int alphabet;
        const char* keys;
    };
    const Same cases[] = {
        {"ΑΒΓΔ αβγδ ΣΩ", 2, "ABCD abcd SW"},
        {"Жук Щи ЯЁ", 6, "Hyk Wi ^\\"},
        {"Äpfel Öl Übel äöüß", 1, "\x7fpfel \x80l \x81\x62\x65l \x82\x83\x84\x85"},
    };
    for (const Same& c : cases) {
        ctx->font.characterSet = 6;
        ctx->font.defaultAlphabet = 1;
        const Steps utf8 = strokesOf(c.utf8, 300, 400);
        const float utf8End = ctx->font.textX;
        ctx->font.characterSet = 0;
        ctx->font.defaultAlphabet = c.alphabet;
        const Steps keys = strokesOf(c.keys, 300, 400);
        EXPECT_TRUE(samePath(utf8, keys)) << c.utf8;
        EXPECT_FLOAT_EQ(utf8End, ctx->font.textX) << c.utf8;
    }
    ctx->font.defaultAlphabet = 1;
    ctx->font.accentMode = 1;
    ctx->font.accentChars[0] = '!';
    ctx->font.accentChars[4] = '/';
    const Steps composed = strokesOf("!Apfel !!/e", 300, 400);
    ctx->font.accentMode = 0;
    EXPECT_TRUE(samePath(composed, strokesOf("\x7fpfel !\x9a", 300, 400)));
}

// The letter C of the Greek alphabet is a Gamma: up the left side and along the top.
TEST_F(Messages, LetterCInAlphabet2IsGamma) {
    ctx->font.defaultAlphabet = 2;
    const float sx = 35.0f / 6.0f;
    EXPECT_TRUE(samePath(strokesOf("C", 0, 100),
                         {moveTo(2 * sx, 135.0f), drawTo(2 * sx, 100.0f), drawTo(6 * sx, 100.0f)}));
}

// A code beyond the alphabet's glyphs is a blank as wide as the blank of the alphabet.
TEST_F(Messages, CodeBeyondTheGlyphCountIsABlank) {
    ctx->font.defaultAlphabet = 2; // 95 glyphs: codes up to 126
    const Steps withBlank = strokesOf("C C", 0, 100);
    const float blankEnd = ctx->font.textX;
    EXPECT_TRUE(samePath(strokesOf("C\x7f\x43", 0, 100), withBlank));
    EXPECT_FLOAT_EQ(ctx->font.textX, blankEnd);
}

// Fixed width: every character advances by the same cell, 1.4 (h - 1) at factor 1, and each
// glyph of the fixed-pitch default font stands in the middle of its cell.
TEST_F(Messages, FixedWidthCentresEachGlyphInItsCell) {
    ctx->text.defaultFixedWidth = 1;
    ctx->text.defaultFixedWidthFactor = 1.0f;
    const float cell = 1.4f * 35.0f;
    const char* text = "IWiI";
    for (int i = 0; i < 4; ++i) {
        const char one[2] = {text[i], '\0'};
        sink->steps.clear();
        messag(one, i == 0 ? 100 : 999, i == 0 ? 200 : 999);
        const float cellStart = 100.0f + static_cast<float>(i) * cell;
        const TextExtent e = extentOf(drawn(), cellStart, 235.0f, 0.0f);
        EXPECT_NEAR((e.alongMin + e.alongMax) / 2, cell / 2, 0.01f) << one;
        EXPECT_NEAR(ctx->font.textX, cellStart + cell, 0.01f) << one;
    }
    EXPECT_EQ(nlmess(text), static_cast<int>(std::lround(4 * cell)));
}

// The Symbol variant of a standard font: C of alphabet 2 is sent as the Symbol font's G, with
// G's width; nothing is stroked.
TEST_F(Messages, SymbolVariantSendsGForTheGreekC) {
    FontState& f = ctx->font;
    f.fontKind = 1;
    f.psFontVariants = 1;
    f.psFontUnits = 1000;
    std::fill(std::begin(f.fontCharWidths), std::end(f.fontCharWidths), int16_t{500});
    f.fontCharWidths['C' - 32] = 300;
    f.fontCharWidths['G' - 32] = 700;
    f.defaultAlphabet = 2;
    EXPECT_TRUE(strokesOf("C", 100, 100).empty());
    EXPECT_EQ(nlmess("C"), kalvot::roundToInt(36 * 0.28346458f * (700 / 40.0f)));
}

// Latin-1 (c) (glyph 264) is drawn stroked on PostScript, whose standard fonts lack it, and
// from the font on PDF; shielded text is always stroked.
TEST_F(Messages, HardwareFontFallsBackToStrokes) {
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    complx(); // as every standard font selection does: the stroked font for what it lacks
    FontState& f = ctx->font;
    f.fontKind = 1;
    f.psFontUnits = 1000;
    std::fill(std::begin(f.fontCharWidths), std::end(f.fontCharWidths), int16_t{500});
    f.characterSet = 1;
    struct Case {
        int device;
        int shieldRegions;
        const char* text;
        bool stroked;
    };
    const Case cases[] = {
        {504, 0, "\xa9", true},
        {511, 0, "\xa9", false},
        {504, 0, "a", false},
        {504, 1, "a", true},
    };
    const int device = ctx->session.deviceCode;
    for (const Case& c : cases) {
        ctx->session.deviceCode = c.device;
        ctx->shield.shieldRegionCount = c.shieldRegions;
        sink->steps.clear();
        kalvot::drawMessage(ctx, c.text, 100, 100);
        kalvot::flushPolyline(ctx);
        ctx->session.deviceCode = device;
        EXPECT_EQ(!sink->lines().empty(), c.stroked) << c.device << " " << c.text;
    }
    ctx->shield.shieldRegionCount = 0;
}

// --- Index mode ----------------------------------------------------------------------------

// x [2 $ y: the 2 at 0.8 of the height, its base line raised by 0.6 of the full height; y back
// on the base line after the 2's advance.
TEST_F(Messages, IndexModeRaisesAndReturns) {
    ctx->text.indexMode = 1;
    const Steps all = strokesOf("x[2$y", 100, 200);
    ctx->text.indexMode = 0;
    const Steps x = strokesOf("x", 100, 200);
    height(29); // round(36 * 0.8)
    const Steps two = moved(strokesOf("2", 0, 100), -135.0f, 128.0f - 213.4f);
    height(36);
    const Steps y = moved(strokesOf("y", 0, 100), -(135.0f + 28.0f), 135.0f - 235.0f);
    Steps expected = x;
    expected.insert(expected.end(), two.begin(), two.end());
    expected.insert(expected.end(), y.begin(), y.end());
    EXPECT_TRUE(samePath(all, expected));
    ctx->text.indexMode = 1;
    EXPECT_EQ(nlmess("x[2$y"), 35 + 28 + 35);
    EXPECT_EQ(ctx->text.charHeight, 36);
}

// --- Continuation, alignment, heights ----------------------------------------------------------

TEST_F(Messages, ContinuationAndAlignment) {
    const Steps whole = strokesOf("AB", 100, 200);
    sink->steps.clear();
    messag("A", 100, 200);
    messag("B", 999, 999);
    EXPECT_TRUE(samePath(drawn(), whole));

    float cx, cy;
    kalvot::messageCorner(ctx, 999, 999, &cx, &cy);
    EXPECT_FLOAT_EQ(cx, 170.0f);
    EXPECT_FLOAT_EQ(cy, 200.0f);

    // Centred horizontally: the point is shifted by half the length, also for 999/999, which
    // then no longer continues.
    ctx->text.textAlignH = 1;
    EXPECT_TRUE(samePath(strokesOf("AB", 135, 200), whole));
    messag("A", 100, 200);
    EXPECT_FLOAT_EQ(ctx->font.textX, 100.0f - 17.0f + 35.0f);
    messag("B", 999, 999);
    EXPECT_FLOAT_EQ(ctx->font.textX, 999.0f - 17.0f + 35.0f);
    EXPECT_FLOAT_EQ(ctx->font.textY, 999.0f + 35.0f);
    ctx->text.textAlignH = 2;
    ctx->text.textAlignV = 2;
    EXPECT_TRUE(samePath(strokesOf("AB", 170, 236), whole));

    // drawTextWithHeightAngle never continues: 999/999 is the point 1000/999.
    ctx->text.textAlignH = ctx->text.textAlignV = 0;
    const Steps absolute = strokesOf("A", 1000, 999);
    sink->steps.clear();
    kalvot::drawTextWithHeightAngle(ctx, "A", 999, 999, 0, 36);
    EXPECT_TRUE(samePath(drawn(), absolute));

    // Measured from the bottom of the page when the program asks for it.
    ctx->session.originAtBottom = 1;
    EXPECT_TRUE(samePath(strokesOf("AB", 100, 2099 - 200), whole));
}

// A number is drawn as formatFloat writes it; a null text is an empty one.
TEST_F(Messages, NumbersAndNullTexts) {
    const Steps expected = strokesOf("3.14", 100, 200);
    kalvot::flushPolyline(ctx);
    sink->steps.clear();
    kalvot::drawNumber(ctx, 3.14159f, 2, 100, 200);
    EXPECT_TRUE(samePath(drawn(), expected));
    EXPECT_TRUE(strokesOf(nullptr, 100, 200).empty());
    EXPECT_EQ(nlmess(nullptr), 0);
}

TEST_F(Messages, HeightAndAngleSettings) {
    height(0);
    height(10001);
    height(50);
    EXPECT_EQ(ctx->text.charHeight, 50);
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in height!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in height!   (10001)\n");
    angle(90);
    EXPECT_EQ(ctx->text.textAngle, 90);
    EXPECT_FLOAT_EQ(ctx->text.textSin, 1.0f);
    EXPECT_NEAR(ctx->text.textCos, 0.0f, 1e-7);
    hname(80);
    EXPECT_EQ(ctx->axisSettings.nameHeight, 80);

    // drawTextWithHeightAngle leaves both as they were.
    kalvot::drawTextWithHeightAngle(ctx, "A", 100, 100, 30, 20);
    EXPECT_EQ(ctx->text.charHeight, 50);
    EXPECT_EQ(ctx->text.textAngle, 90);
}

// --- Boxes, frames and shields -------------------------------------------------------------

TEST_F(Messages, BoxAroundTheText) {
    // "AB" at height 36: 70 long; margins of half a height on every side.
    kalvot::TextBox box = kalvot::textBoxOf(ctx, "AB", 100.0f, 200.0f, false, false);
    EXPECT_EQ(box.x, 82);
    EXPECT_EQ(box.y, 182);
    EXPECT_EQ(box.width, 106);
    EXPECT_EQ(box.height, 72);
    // Raised text makes the box taller by (0.8 + 0.6 - 1) h, upwards.
    box = kalvot::textBoxOf(ctx, "AB", 100.0f, 200.0f, true, false);
    EXPECT_EQ(box.y, 167);
    EXPECT_EQ(box.height, 86);
    // Turned by 90 degrees the box turns with the text about its corner.
    angle(90);
    box = kalvot::textBoxOf(ctx, "AB", 100.0f, 200.0f, false, false);
    EXPECT_EQ(box.x, 82);
    EXPECT_EQ(box.y, 218);

    // The background box is filled in its colour before the text; the colour comes back.
    angle(0);
    ctx->text.textBoxColour = 5;
    const int colour = ctx->colour.currentColour;
    const Steps steps = strokesOf("AB", 100, 200);
    ASSERT_GE(steps.size(), 3u);
    EXPECT_EQ(steps[0], colourOf(5));
    // Its outline and lines within the box (on this device without a polygon fill), then the
    // colour back and the text.
    const auto back = std::find(steps.begin() + 1, steps.end(), colourOf(colour));
    ASSERT_NE(back, steps.end());
    ASSERT_GT(back - steps.begin(), 1);
    for (auto step = steps.begin() + 1; step != back; ++step) {
        ASSERT_NE(step->kind, RecordedStep::Colour);
        EXPECT_TRUE(step->x >= 82 && step->x <= 187 && step->y >= 182 && step->y <= 253) << *step;
    }
    EXPECT_GT(steps.end() - back, 1);
    EXPECT_TRUE(std::none_of(back + 1, steps.end(), [](const RecordedStep& step) {
        return step.kind == RecordedStep::Colour;
    }));
}

// --- Warnings ------------------------------------------------------------------------------

TEST_F(Messages, OutOfPageWarnings) {
    const int before = ctx->message.warningCount;
    messag("Starts off the page", -50, 100);
    messag("Ends off the page", 2900, 100);
    messag("Inside", 100, 100);
    // The corner -50 is placed at -49: the placement adds 0.5 and truncates towards zero.
    EXPECT_EQ(captured(), " <<<< Warning: Startpoint (  -49/  100) in MESSAG out of page - "
                          "(Starts o).\n"
                          " <<<< Warning: Endpoint   ( 3495/  135) in MESSAG out of page - "
                          "(Ends off).\n");
    EXPECT_EQ(ctx->message.warningCount, before + 2);
    // A corner at the end of the range of int stays there.
    const size_t written = captured().size();
    messag("Far", INT_MAX, INT_MIN);
    EXPECT_NE(captured().find("Startpoint (2147483647/-2147483648)", written), std::string::npos)
        << captured();
    EXPECT_EQ(ctx->message.warningCount, before + 4);
    // The text is echoed as warnings echo a caller's text: control codes as blanks.
    const size_t echoed = captured().size();
    messag("a\tb\x1b[2Jcdef", -50, 100);
    EXPECT_EQ(captured().substr(echoed), " <<<< Warning: Startpoint (  -49/  100) in MESSAG out of "
                                         "page - (a b [2Jc).\n");
    EXPECT_EQ(ctx->message.warningCount, before + 5);
    // Switched off, they are neither printed nor counted.
    ctx->plotOptions.outOfPageCheckOff = 1;
    messag("Starts off the page", -50, 100);
    EXPECT_EQ(ctx->message.warningCount, before + 5);
}

TEST_F(Messages, DecodingErrorsDrawNothing) {
    ctx->font.characterSet = 6;
    struct Case {
        std::string text;
        const char* warning;
    };
    const Case cases[] = {
        {"\xc3", "Syntax error in UTF string"},
        {"a\xc3(b", "Syntax error in UTF string"},
        {"\x80", "Syntax error in UTF string"},
        {"\xf8\x80\x80\x80\x80", "Syntax error in UTF string"},
        {std::string(257, 'a'), "Not enough space in array"},
        {std::string(256, 'a') + " ", "Not enough space in array"},
    };
    for (const Case& c : cases) {
        std::fclose(capture);
        capture = std::tmpfile();
        ctx->output.warningStream = capture;
        EXPECT_TRUE(strokesOf(c.text.c_str(), 100, 100).empty()) << c.text;
        EXPECT_EQ(nlmess(c.text.c_str()), 0);
        const std::string line = std::string(" <<<< Warning 174: ") + c.warning + " in messag!\n";
        EXPECT_EQ(captured(), line + " <<<< Warning 174: " + c.warning + " in nlmess!\n");
    }
    // 250 letters and 6 blanks fit; blanks alone draw nothing and measure 0.
    EXPECT_FALSE(strokesOf((std::string(250, 'a') + "      ").c_str(), 10, 100).empty());
    EXPECT_TRUE(strokesOf("    ", 100, 100).empty());
    EXPECT_EQ(nlmess("    "), 0);
}

} // namespace

namespace {

// --- Standard fonts on PostScript ------------------------------------------------------------

class PostScriptFonts : public PlotFixture {
protected:
    // The state that selecting the standard font Times-Roman leaves.
    void selectTimesRoman() {
        FontState& f = ctx->font;
        f.fontKind = 1;
        f.psFontUnits = 1000;
        kalvot::copyText(f.fontName, "Times-Roman", 80);
    }
};

// height with a standard font writes the font command of the prolog: the size in points, and
// with a width factor both sizes.
TEST_F(PostScriptFonts, HeightSelectsTheFontSize) {
    ASSERT_TRUE(openPlot("PS"));
    selectTimesRoman();
    ctx->session.deviceScale = 2.0f; // 44 plot units are 12.47 points
    height(44);
    ctx->text.defaultWidthFactor = 1.2f;
    height(44);
    ctx->text.measureOnly = 1; // measuring changes no font
    height(50);
    ctx->text.measureOnly = 0;
    kalfin();
    std::string file = dir.read("kalvot.ps");
    std::erase(file, '\n'); // lines are wrapped after blanks
    EXPECT_NE(file.find("(Times-Roman) 12.5 font "), std::string::npos);
    EXPECT_NE(file.find("(Times-Roman) 12.5 15.0 font2 "), std::string::npos);
    EXPECT_EQ(file.find("(Times-Roman) 14.2"), std::string::npos);
}

// A standard font chosen in one plot is not sent to the device of the next: that plot starts
// with the default stroked font, whose height goes to no device.
TEST_F(PostScriptFonts, NextPlotStartsWithoutTheFontOfThePrevious) {
    ASSERT_TRUE(openPlot("PS"));
    selectTimesRoman();
    kalfin();
    ASSERT_TRUE(openPlot("HPGL"));
    EXPECT_EQ(ctx->font.fontKind, 0);
    EXPECT_EQ(ctx->text.charHeight, 36);
    kalfin();
    EXPECT_EQ(dir.read("kalvot.plt").find("Times"), std::string::npos);
}

} // namespace
