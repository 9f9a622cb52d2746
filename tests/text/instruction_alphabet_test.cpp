// User alphabets and the instruction alphabet through a recording of the device's moves and
// draws: "{" shifts to the instruction alphabet and "}" back, "<" to the Greek alphabet and ">"
// back. Each layout command is compared with the same text drawn without it (moved, at
// another height or with the layout value as the message default); the invalid commands warn
// and change nothing; marks, underlines and symbols are placed along the text.

#include "text/text_fixture.h"

#include "draw/symbols.h"
#include "kernel/plot_context.h"
#include "text/instruction_alphabet.h"
#include "text/messages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using Steps = std::vector<RecordedStep>;

// The corner of every text, and its height: the base line starts at (x0, y0 + h - 1).
constexpr int x0 = 1000, y0 = 1000, h = 100;

class InstructionAlphabet : public TextFixture {
protected:
    void SetUp() override {
        TextFixture::SetUp();
        complx();
        height(h);
        FontState& f = ctx->font;
        f.userAlphabetsOn = 1;
        f.userAlphabet[0] = 7;
        f.shiftChar[0] = '{';
        f.shiftEndChar[0] = '}';
        f.userAlphabet[1] = 2;
        f.shiftChar[1] = '<';
        f.shiftEndChar[1] = '>';
        nlmess("A");
        gap = ctx->text.characterGap;
        ASSERT_GT(gap, 0.0f);
    }

    // The warning lines written since the last call.
    std::string newWarnings() {
        const std::string all = captured();
        std::string fresh = all.substr(seen);
        seen = all.size();
        return fresh;
    }

    float gap = 0.0f;
    size_t seen = 0;
};

// --- Layout commands -------------------------------------------------------------------------

struct Layout {
    const char* text;
    const char* reference; // drawn at referenceHeight with its base line where text's starts
    int referenceHeight;
    float along;     // the reference moved along the text (plot units) ...
    float alongGaps; // ... and by this many character gaps,
    float up;        // and up from the base line
    void (*referenceDefaults)(TextState&) = [](TextState&) {};
};

std::ostream& operator<<(std::ostream& out, const Layout& c) {
    return out << c.text;
}

class LayoutCommands : public InstructionAlphabet, public ::testing::WithParamInterface<Layout> {};

TEST_P(LayoutCommands, DrawAsTheReferenceMoved) {
    const Layout& c = GetParam();
    const Steps drawn = strokesOf(c.text, x0, y0);
    const float endX = ctx->font.textX, endY = ctx->font.textY;
    EXPECT_EQ(ctx->text.charHeight, h); // back at the message's height
    EXPECT_EQ(newWarnings(), "");

    const TextState kept = ctx->text;
    kalvot::setCharacterHeight(ctx, c.referenceHeight);
    c.referenceDefaults(ctx->text);
    const Steps reference = strokesOf(c.reference, x0, y0 + h - c.referenceHeight);
    const float referenceEndX = ctx->font.textX, referenceEndY = ctx->font.textY;
    ctx->text = kept;
    kalvot::setCharacterHeight(ctx, h);

    const float along = c.along + c.alongGaps * gap;
    ASSERT_FALSE(reference.empty());
    EXPECT_TRUE(samePath(drawn, moved(reference, -along, c.up), 1e-2f));
    EXPECT_NEAR(endX, referenceEndX + along, 1e-2f);
    EXPECT_NEAR(endY, referenceEndY, 1e-2f);
}

constexpr float tan30 = 0.57735026f;

INSTANTIATE_TEST_SUITE_P(
    Commands, LayoutCommands,
    ::testing::Values(
        // Tabs, advances, gaps and blanks.
        Layout{"{T500}A", "A", h, 500, 0, 0}, Layout{"{T}A", "A", h, 0, 0, 0},
        Layout{"{T-300}A", "A", h, -300, 0, 0}, Layout{"{A}A", "A", h, 100, 0, 0},
        Layout{"{AX}A", "A", h, 100, 0, 0}, // the reset form advances one height
        Layout{"{A2.5}A", "A", h, 250, 0, 0}, Layout{"{A-1}A", "A", h, -100, 0, 0},
        Layout{"{C}A", "A", h, 0, 1, 0}, Layout{"{C3}A", "A", h, 0, 3, 0},
        Layout{"{F2}A", "  A", h, 0, -2, 0},
        // Blanks between the characters of a command are ignored.
        Layout{"{T 5 0}A", "A", h, 50, 0, 0},
        // A 21st parameter character replaces the 20th: T5, not T15.
        Layout{"{T000000000000000000015}A", "A", h, 5, 0, 0},
        // A command left in the buffer at the end of the message never runs.
        Layout{"A{T500", "A", h, 0, 0, 0},
        // Marks: set, tab away, come back.
        Layout{"{T200P3T0}A{G3}B", "A{T200}B", h, 0, 0, 0},
        // Raise and lower: in message heights for positive values, in the current height
        // otherwise.
        Layout{"{U}A", "A", h, 0, 0, 100}, Layout{"{U0.5}A", "A", h, 0, 0, 50},
        Layout{"{U-0.5}A", "A", h, 0, 0, 50}, Layout{"{D}A", "A", h, 0, 0, -100},
        Layout{"{D-0.25}A", "A", h, 0, 0, -25}, Layout{"{UDX}A", "A", h, 0, 0, 0},
        Layout{"{H2U0.5}A", "A", 200, 0, 0, 50}, Layout{"{H2U-0.5}A", "A", 200, 0, 0, 100},
        // Indices and exponents at 0.6 of the height; they accumulate.
        Layout{"{I}A", "A", 60, 0, 0, -35}, Layout{"{E}A", "A", 60, 0, 0, 75},
        Layout{"{IE}A", "A", 36, 0, 0, 10}, Layout{"{EEX}A", "A", h, 0, 0, 0},
        Layout{"{IR}A", "A", h, 0, 0, 0},
        // Heights: 0.5 halves the current height, -0.5 halves the message's.
        Layout{"{H}A", "A", 60, 0, 0, 0}, Layout{"{H0.5}A", "A", 50, 0, 0, 0},
        Layout{"{H2H-0.5}A", "A", 50, 0, 0, 0}, Layout{"{H2HX}A", "A", h, 0, 0, 0},
        // The second offset adds to the first.
        Layout{"{O}A", "A", h, 0, 0, 100}, Layout{"{O0.5U}A", "A", h, 0, 0, 150},
        Layout{"{OOX}A", "A", h, 0, 0, 0},
        // Slant: 30 degrees slants; below half a degree does not.
        Layout{"{Z30}A", "A", h, 0, 0, 0, [](TextState& t) { t.defaultSlant = tan30; }},
        Layout{"{Z-45}A", "A", h, 0, 0, 0, [](TextState& t) { t.defaultSlant = -1.0f; }},
        Layout{"{Z0.3}A", "A", h, 0, 0, 0}, Layout{"{Z30Z}A", "A", h, 0, 0, 0},
        // Width factor, spacing and fixed width, and their reset forms.
        Layout{"{W2}AB", "AB", h, 0, 0, 0, [](TextState& t) { t.defaultWidthFactor = 2.0f; }},
        Layout{"{W2WX}AB", "AB", h, 0, 0, 0},
        Layout{"{Y0.5}AB", "AB", h, 0, 0, 0, [](TextState& t) { t.defaultSpacing = 0.5f; }},
        Layout{"{Y0.5YX}AB", "AB", h, 0, 0, 0},
        Layout{"{K}AB", "AB", h, 0, 0, 0,
               [](TextState& t) {
                   t.defaultFixedWidth = 1;
                   t.defaultFixedWidthFactor = 0.8f;
               }},
        Layout{"{K1.5}AB", "AB", h, 0, 0, 0,
               [](TextState& t) {
                   t.defaultFixedWidth = 1;
                   t.defaultFixedWidthFactor = 1.5f;
               }},
        Layout{"{KKX}AB", "AB", h, 0, 0, 0},
        // The alphabet the shift returns to.
        Layout{"{M2}ab", "<ab>", h, 0, 0, 0}, Layout{"{M2MX}ab", "ab", h, 0, 0, 0},
        Layout{"{M2M}ab", "ab", h, 0, 0, 0}));

// --- Invalid commands ------------------------------------------------------------------------

struct Invalid {
    const char* text;
    int warning;
    const char* detail;
};

std::ostream& operator<<(std::ostream& out, const Invalid& c) {
    return out << c.text;
}

class InvalidCommands : public InstructionAlphabet,
                        public ::testing::WithParamInterface<Invalid> {};

// Each warns with the command as detail and changes nothing: the letter is drawn as without
// the command, where the text started, in the colour it started with.
TEST_P(InvalidCommands, WarnAndChangeNothing) {
    const Invalid& c = GetParam();
    const Steps reference = strokesOf("A", x0, y0);
    const float endX = ctx->font.textX;
    newWarnings();
    const Steps drawn = strokesOf((std::string("{") + c.text + "}A").c_str(), x0, y0);
    EXPECT_TRUE(samePath(drawn, reference));
    EXPECT_FLOAT_EQ(ctx->font.textX, endX);
    const char* texts[] = {
        "Instruction code: incorrect parameter", "Instruction code: incorrect tabulator index",
        "Instruction code: no integer value", "Instruction code: unknown command"};
    EXPECT_EQ(newWarnings(), " <<<< Warning  " + std::to_string(c.warning) + ": " +
                                 texts[c.warning - 43] + " in messag!   (" + c.detail + ")\n");
}

INSTANTIATE_TEST_SUITE_P(
    Commands, InvalidCommands,
    ::testing::Values(
        Invalid{"N300", 43, "N300"}, Invalid{"N2.5", 45, "N2.5"}, Invalid{"N-1", 43, "N-1"},
        Invalid{"Q", 46, "Q"}, Invalid{"q5", 46, "Q5"}, Invalid{"P21", 44, "P21"},
        Invalid{"P0", 44, "P0"}, Invalid{"P1.5", 45, "P1.5"}, Invalid{"gx", 45, "GX"},
        Invalid{"L21", 44, "L21"}, Invalid{"J0", 44, "J0"}, Invalid{"VX", 45, "VX"},
        Invalid{"T2.5", 45, "T2.5"}, Invalid{"TX", 45, "TX"}, Invalid{"C1.5", 45, "C1.5"},
        Invalid{"FX", 45, "FX"}, Invalid{"S22", 43, "S22"}, Invalid{"S-1", 43, "S-1"},
        Invalid{"S1.5", 45, "S1.5"}, Invalid{"M0", 43, "M0"}, Invalid{"M7", 43, "M7"},
        Invalid{"M1.5", 45, "M1.5"}, Invalid{"Z61", 43, "Z61"}, Invalid{"Z-60.5", 43, "Z-60.5"},
        Invalid{"R1", 43, "R1"}, Invalid{"RX", 43, "RX"}, Invalid{"I2", 43, "I2"},
        Invalid{"E0.5", 43, "E0.5"}, Invalid{"T1X", 43, "T1X"}, Invalid{"T1.2.3", 43, "T1.2.3"},
        // Numbers beyond 32 bits are out of range, never wrapped (M1, N3, P1 and S0 wrapped).
        Invalid{"M4294967297", 43, "M4294967297"}, Invalid{"N4294967299", 43, "N4294967299"},
        Invalid{"P4294967297", 44, "P4294967297"},
        Invalid{"S99999999999999999999", 43, "S99999999999999999999"},
        Invalid{"T99999999999999999999", 43, "T99999999999999999999"},
        Invalid{"C-4294967296", 43, "C-4294967296"},
        // A height outside 1 to 10000.
        Invalid{"H0", 43, "H0"}, Invalid{"H0.001", 43, "H0.001"}, Invalid{"H-200", 43, "H-200"},
        Invalid{"H99999999999999999999", 43, "H99999999999999999999"},
        Invalid{"H-9999999999999999999", 43, "H-9999999999999999999"}));

// A character beyond 7-bit ASCII is no command letter, even where its low byte is one.
TEST_F(InstructionAlphabet, WideCharacterIsAnUnknownCommand) {
    ctx->font.characterSet = 6;
    const Steps reference = strokesOf("A", x0, y0);
    newWarnings();
    EXPECT_TRUE(samePath(strokesOf("{\xC5\x8E"
                                   "3}A",
                                   x0, y0),
                         reference)); // U+014E, whose low byte is N
    EXPECT_EQ(newWarnings(),
              " <<<< Warning  46: Instruction code: unknown command in messag!   (?3)\n");
}

// --- Colours ---------------------------------------------------------------------------------

TEST_F(InstructionAlphabet, ColoursComeAndGoWithTheMessage) {
    kalvot::setColourDispatch(ctx, 5);
    drawn();
    struct Case {
        const char* text;
        std::vector<int> colours;
    } cases[] = {{"{N3}A", {3, 5}},
                 {"{N}A", {1, 5}},
                 {"{N3}A{NX}B", {3, 5}},
                 {"{N0}A{N255}B", {0, 255, 5}},
                 {"A{N3", {}}};
    for (const Case& c : cases) {
        std::vector<int> colours;
        for (const RecordedStep& step : strokesOf(c.text, x0, y0))
            if (step.kind == RecordedStep::Colour) colours.push_back(step.colour);
        EXPECT_EQ(colours, c.colours) << c.text;
    }
    // The letter after the command is drawn in its colour.
    const Steps steps = strokesOf("{N3}A", x0, y0);
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps.front(), colourOf(3));
    EXPECT_EQ(steps.back(), colourOf(5));
}

// --- Lines -----------------------------------------------------------------------------------

struct Lines {
    const char* text;
    int angle;
    int mark;              // the mark the lines start at
    std::vector<float> ds; // each line's offset above the base line
};

std::ostream& operator<<(std::ostream& out, const Lines& c) {
    return out << c.text << " at " << c.angle;
}

class InstructionLines : public InstructionAlphabet, public ::testing::WithParamInterface<Lines> {};

// Each line runs from the mark to the end of the last character (its gap left out), at its
// offset from the base line, perpendicular to the text.
TEST_P(InstructionLines, RunFromTheMarkToTheLastCharacter) {
    const Lines& c = GetParam();
    angle(c.angle);
    const Steps drawn = strokesOf(c.text, x0, y0);
    const float sn = ctx->text.textSin, cs = ctx->text.textCos;
    const float sx = ctx->font.messageStartX, sy = ctx->font.messageStartY;
    const float mark = ctx->text.instructionMarks[c.mark - 1];
    const float ex = ctx->font.textX - gap * cs, ey = ctx->font.textY + gap * sn;
    Steps expected;
    for (float d : c.ds) {
        expected.push_back(
            moveTo(std::round(sx + mark * cs - d * sn), std::round(sy - mark * sn - d * cs)));
        expected.push_back(drawTo(std::round(ex - d * sn), std::round(ey - d * cs)));
    }
    const Steps lines = Steps(drawn.end() - static_cast<long>(expected.size()), drawn.end());
    EXPECT_TRUE(samePath(lines, expected));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, InstructionLines,
    ::testing::Values(
        // P with 1 at the start of a word and L with 1 after it underline the word.
        Lines{"{P1}WORD{L1}", 0, 1, {-20}}, Lines{"{P}WORD{L}", 90, 1, {-20}},
        Lines{"{P}WORD{J}", 0, 1, {-20, -40}}, Lines{"{P}WORD{V}", 30, 1, {50}},
        Lines{"AB{P2}WORD{L2}", 90, 2, {-20}}, Lines{"{PU0.5}WORD{L}", 0, 1, {30}},
        Lines{"{PO}WORD{V}", 0, 1, {150}}));

// A mark is the distance from the message start, whichever way the text runs.
TEST_F(InstructionAlphabet, MarksAreDistancesAlongTheText) {
    angle(150);
    strokesOf("{T300P5}", x0, y0);
    EXPECT_NEAR(ctx->text.instructionMarks[4], 300.0f, 1e-2f);
}

// --- Symbols ---------------------------------------------------------------------------------

// A symbol of the character height, turned with the text, centred in a cell of one height,
// raised with the text; the text goes on one height and a gap further; the symbol's own size
// and angle stay as they were.
TEST_F(InstructionAlphabet, SymbolsTakeACellOfTheText) {
    ctx->curve.symbolSize = 7;
    ctx->pen.symbolAngle = 12.0f;
    struct Case {
        const char* text;
        int angle;
        int symbol;
        float raise;
    } cases[] = {{"{S3}A", 0, 3, 0}, {"{S}A", 0, 0, 0}, {"{U0.5S21}A", 30, 21, 50}};
    for (const Case& c : cases) {
        angle(c.angle);
        const Steps drawn = strokesOf(c.text, x0, y0);
        const float sn = ctx->text.textSin, cs = ctx->text.textCos;
        const float sx = ctx->font.messageStartX, sy = ctx->font.messageStartY;
        const float half = h / 2.0f;

        ctx->curve.symbolSize = h;
        ctx->pen.symbolAngle = static_cast<float>(c.angle);
        sink->steps.clear();
        kalvot::drawSymbol(ctx, c.symbol,
                           static_cast<int>(std::round(sx + half * cs - (half + c.raise) * sn)),
                           static_cast<int>(std::round(sy - half * sn - (half + c.raise) * cs)));
        Steps expected = this->drawn();
        ctx->curve.symbolSize = 7;
        ctx->pen.symbolAngle = 12.0f;
        const float along = h + gap;
        const Steps letter = strokesOf(c.raise != 0 ? "{U0.5}A" : "A", x0, y0);
        for (const RecordedStep& step : moved(letter, -along * cs, along * sn))
            expected.push_back(step);
        EXPECT_TRUE(samePath(drawn, expected, 1e-2f)) << c.text;
    }
    EXPECT_EQ(ctx->curve.symbolSize, 7);
    EXPECT_FLOAT_EQ(ctx->pen.symbolAngle, 12.0f);
}

// A symbol on no page, far beyond the range of whole plot units, is left out; the text goes on.
TEST_F(InstructionAlphabet, SymbolsOnNoPageAreLeftOut) {
    EXPECT_TRUE(strokesOf("{A99999999999S3}", x0, y0).empty());
    EXPECT_NEAR(ctx->font.textX, ctx->font.messageStartX + 99999999999.0f * h + h + gap, 1e7f);
}

// --- Measuring -------------------------------------------------------------------------------

// nlmess follows the commands that move the text position and draws nothing.
TEST_F(InstructionAlphabet, MeasuringMovesAndDrawsNothing) {
    const int a = nlmess("A");
    drawn();
    sink->steps.clear();
    EXPECT_EQ(nlmess("{T500}A"), 500 + a);
    EXPECT_EQ(nlmess("{S3}"), h);
    EXPECT_EQ(nlmess("{P}A{L}B{V}"), nlmess("AB"));
    EXPECT_TRUE(drawn().empty());
}

// Without user alphabets switched on, the shift characters are drawn as any other.
TEST_F(InstructionAlphabet, ShiftsNeedUserAlphabetsOn) {
    EXPECT_TRUE(strokesOf("{T500}", x0, y0).empty());
    ctx->font.userAlphabetsOn = 0;
    EXPECT_FALSE(strokesOf("{T500}", x0, y0).empty());
}

} // namespace
