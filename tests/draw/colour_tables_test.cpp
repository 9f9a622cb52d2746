/*
 * Checks how colour tables are filled, how colours are picked by name or by fractions, and what
 * reaches the device afterwards. A colour is either an index into the loaded table or an explicit
 * value with 0x01 in its top byte and red in its lowest; table entries instead hold red in the
 * highest of their three bytes. Opening a GKSM plot loads the rainbow unless myvlt has left a
 * table pending, so the order of openPlot and the table calls decides which table a test sees.
 */
#include "common/recording_sink.h"
#include "devices/device_dispatch.h"
#include "devices/plot_fixture.h"
#include "draw/colour_tables.h"

#include <cmath>

using namespace kalvot;

namespace {

using ColourTables = PlotFixture;

TEST_F(ColourTables, EntriesOfEveryTable) {
    struct Case {
        const char* keyword;
        int index;
        uint32_t entry;
    };
    // The reversed tables mirror the plain ones, entry i taking entry 255 - i: RSPE 229 equals
    // SPEC 26, and RRAI 1 equals RAIN 254. The lower-case "vga" shows that the case of a keyword
    // does not matter.
    const Case cases[] = {
        {"SMAL", 0, 0x000000},   {"SMAL", 2, 0xFF0000},   {"SMAL", 6, 0xFF8000},
        {"RAIN", 0, 0x000000},   {"RAIN", 1, 0x220044},   {"RAIN", 60, 0x0074FF},
        {"RAIN", 128, 0x00FF52}, {"RAIN", 200, 0xFFDD00}, {"RAIN", 254, 0xFF0000},
        {"RAIN", 255, 0xFFFFFF}, {"SPEC", 1, 0xFF00FF},   {"SPEC", 26, 0x8100FF},
        {"SPEC", 254, 0xFF0000}, {"SPEC", 255, 0xFFFFFF}, {"GREY", 100, 0x646464},
        {"RRAI", 0, 0xFFFFFF},   {"RRAI", 1, 0xFF0000},   {"RRAI", 255, 0x000000},
        {"RSPE", 229, 0x8100FF}, {"RGRE", 0, 0xFFFFFF},   {"RGRE", 255, 0x000000},
        {"vga", 6, 0xAA5500},    {"VGA", 15, 0xFFFFFF},   {"TEMP", 0, 0x000000},
        {"TEMP", 100, 0xAA0000}, {"TEMP", 150, 0xFF3900}, {"TEMP", 200, 0xFF9727},
        {"TEMP", 255, 0xFFFFFF},
    };
    ASSERT_TRUE(openPlot("GKSM"));
    for (const Case& c : cases) {
        setvlt(c.keyword);
        EXPECT_EQ(ctx->colour.colourTable[c.index], c.entry) << c.keyword << " " << c.index;
    }
    // An unknown keyword warns and leaves the loaded table in place. The check below relies on the
    // last case above having loaded TEMP.
    setvlt("PINK");
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in setvlt!   (PINK)\n");
    EXPECT_EQ(ctx->colour.colourTableNumber, TemperatureTable);
}

// The table, the foreground and background and the named white and black as each device
// and page colour get them.
TEST_F(ColourTables, TablesOnTheDevices) {
    // Explicit colours. White and black read the same in either byte order, so these cases do not
    // depend on red being the lowest byte.
    constexpr int32_t white = 0x01FFFFFF, black = 0x01000000;
    struct Case {
        int device;
        int colourMode;
        int colourDepthBits;
        int table;
        uint32_t first, last; // entry 0 and the entry that a white page exchanges with it
        int foreground, background;
        int32_t namedWhite, namedBlack;
    };
    const Case cases[] = {
        {201, 0, 8, RainbowTable, 0x000000, 0xFFFFFF, 255, 0, white, black},
        {501, 0, 24, ReversedGreyTable, 0xFFFFFF, 0x000000, 255, 0, black, black},
        {501, 0, 24, VgaTable, 0xFFFFFF, 0x000000, 15, 0, black, white},
        {511, 2, 24, RainbowTable, 0xFFFFFF, 0x000000, 255, 0, black, white},
        {701, 0, 24, RainbowTable, 0x000000, 0xFFFFFF, 0, 255, white, black},
        {211, 0, 24, RainbowTable, 0x000000, 0xFFFFFF, 0, 255, black, black},
        {201, 0, 8, SmallTable, 0x000000, 0xFFFFFF, 1, 0, white, white},
        {211, 0, 24, SmallTable, 0xFFFFFF, 0x000000, 1, 0, black, black},
        {201, 0, 8, ReversedRainbowTable, 0xFFFFFF, 0x000000, 255, 0, black, white},
        {701, 0, 24, ReversedRainbowTable, 0xFFFFFF, 0x000000, 0, 255, white, black},
        {801, 2, 24, GreyTable, 0xFFFFFF, 0x000000, 255, 0, black, black},
    };
    ASSERT_TRUE(openPlot("GKSM"));
    for (const Case& c : cases) {
        ctx->session.deviceCode = c.device; // the device side of the table only
        ctx->session.colourMode = c.colourMode;
        ctx->session.colourDepthBits = c.colourDepthBits;
        loadColourTable(ctx, c.table);
        const ColourState& colour = ctx->colour;
        // The entry exchanged with entry 0 is not the end of the array for the short tables: it is
        // 1 for the small table, 15 for VGA and 255 for the others.
        int last = c.table == SmallTable ? 1 : c.table == VgaTable ? 15 : 255;
        std::string what = std::to_string(c.device) + " table " + std::to_string(c.table);
        EXPECT_EQ(colour.colourTable[0], c.first) << what;
        EXPECT_EQ(colour.colourTable[last], c.last) << what;
        EXPECT_EQ(colour.foregroundIndex, c.foreground) << what;
        EXPECT_EQ(colour.backgroundIndex, c.background) << what;
        // Loading a table also resets the current colour to the new foreground, so a colour chosen
        // earlier does not survive it.
        EXPECT_EQ(colour.currentColour, c.foreground) << what;
        EXPECT_EQ(colour.namedColours[0], c.namedWhite) << what;
        EXPECT_EQ(colour.namedColours[8], c.namedBlack) << what;
    }
    // The loop leaves the code of its last case, 801, while the open plot is a GKSM one; put 201
    // back before the fixture ends the test.
    ctx->session.deviceCode = 201;
}

TEST_F(ColourTables, ColoursByName) {
    struct Case {
        const char* name;
        int32_t value;
    };
    // FORE and BACK give table indices, here 255 and 0, whereas the other names give explicit
    // values. Names are matched without regard to case, as "gree" shows.
    const Case cases[] = {
        {"RED", 0x010000FF},  {"gree", 0x0100FF00}, {"BLUE", 0x01FF0000}, {"ORAN", 0x010080FF},
        {"MAGE", 0x01FF00FF}, {"FORE", 255},        {"BACK", 0},          {"GRAY", 0x01808080},
        {"WHIT", 0x01FFFFFF}, {"HALF", 0x01808080}, // white and the black background
    };
    ASSERT_TRUE(openPlot("GKSM"));
    RecordingSink sink(ctx);
    for (const Case& c : cases) {
        color(c.name);
        EXPECT_EQ(ctx->colour.currentColour, c.value) << c.name;
    }
    // Each accepted name sends exactly one colour step to the sink.
    ASSERT_EQ(sink.steps.size(), std::size(cases));
    EXPECT_EQ(sink.steps[0], colourOf(0x010000FF));
    color("PINK");
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in color!   (PINK)\n");
    // The curve cycle takes white, red, green, yellow, blue, orange, cyan, magenta in turn.
    EXPECT_EQ(ctx->curve.colourCycle[1], 0x010000FF);
    // The cycle repeats after eight entries: 8 is white again, and 29 = 3 * 8 + 5 is orange, the
    // same as entry 5.
    EXPECT_EQ(ctx->curve.colourCycle[8], ctx->colour.namedColours[0]);
    EXPECT_EQ(ctx->curve.colourCycle[29], ctx->colour.namedColours[5]);
}

TEST_F(ColourTables, ColoursByFractions) {
    // Fractions may miss the range 0 to 1 by 0.001 and are then clamped to it; 1.002 and a NaN
    // give -1, which is no colour.
    EXPECT_EQ(rgbToColour(1.0f, 0.0f, 0.0f), 0x010000FF);
    EXPECT_EQ(rgbToColour(1.001f, 0.0f, 0.0f), 0x010000FF);
    EXPECT_EQ(rgbToColour(-0.001f, 0.0f, 1.0f), 0x01FF0000);
    EXPECT_EQ(rgbToColour(1.002f, 0.0f, 0.0f), -1);
    EXPECT_EQ(rgbToColour(0.5f, std::nanf(""), 0.5f), -1);
    ASSERT_TRUE(openPlot("GKSM"));
    setvlt("SMAL");
    float r, g, b;
    // Both forms of colour are accepted: index 2 is looked up in the small table, the explicit
    // value is split into its bytes, blue highest.
    colourToRgb(ctx, 2, &r, &g, &b);
    EXPECT_EQ(std::vector<float>({r, g, b}), std::vector<float>({1.0f, 0.0f, 0.0f}));
    colourToRgb(ctx, 0x01FF0000, &r, &g, &b);
    EXPECT_EQ(std::vector<float>({r, g, b}), std::vector<float>({0.0f, 0.0f, 1.0f}));
    // Entry 6 is 0xFF8000, an exact match. Otherwise the distance is the sum of the three absolute
    // differences: from grey (128, 128, 128) to this orange it is 127 + 0 + 128 = 255.
    EXPECT_EQ(nearestColour(ctx, 255, 128, 0), 6);
    // Middle grey is nearest to orange (255 away), not to white (381) or black (384).
    EXPECT_EQ(nearestColour(ctx, 128, 128, 128), 6);
    EXPECT_EQ(nearestColour(ctx, 0, 0, 255), 4);
    setrgb(0.0f, 0.0f, 1.0f);
    EXPECT_EQ(ctx->colour.currentColour, 0x01FF0000);
    // One fraction out of range rejects the whole call, so the blue set before stays current.
    setrgb(0.0f, 1.002f, 1.0f);
    EXPECT_EQ(ctx->colour.currentColour, 0x01FF0000);
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in setrgb!\n");
}

// An 8-bit device gets the nearest table entry of an explicit colour.
TEST_F(ColourTables, ExplicitColoursOnEightBitDevices) {
    struct Case {
        const char* device;
        const char* written;
    };
    // On HPGL entry 254 is the pen 6 of the plotter's eight.
    const Case cases[] = {{"GKSM", "99.000000099.000000085.0000000"}, {"HPGL", "SP6;"}};
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot(c.device));
        // Drop what opening the plot has buffered, so that the comparison sees only the output of
        // the colour change.
        ctx->output.outputBufferFill = 0;
        setrgb(1.0f, 0.0f, 0.0f); // the rainbow's entry 254 is red
        EXPECT_EQ(std::string(ctx->output.outputBuffer, ctx->output.outputBufferFill), c.written);
        kalfin();
    }
}

TEST_F(ColourTables, TableGivenBeforeThePlotIsKept) {
    const float red[2] = {1.0f, 0.0f}, green[2] = {0.0f, 0.5f}, blue[2] = {0.0f, 1.0f};
    // With no plot open the table is stored and flagged as pending; openPlot then installs it in
    // place of the default and clears the flag.
    myvlt(red, green, blue, 2);
    EXPECT_EQ(ctx->colour.userTablePending, 1);
    ASSERT_TRUE(openPlot("GKSM"));
    EXPECT_EQ(ctx->colour.colourTable[0], 0xFF0000u);
    // A fraction of 0.5 becomes 127.5 of 255 and is rounded up to 128, hence 0x80 for green.
    EXPECT_EQ(ctx->colour.colourTable[1], 0x0080FFu);
    EXPECT_EQ(ctx->colour.userTablePending, 0);
    // The foreground is still index 255, although the user table supplied only entries 0 and 1.
    EXPECT_EQ(ctx->colour.foregroundIndex, 255);
    kalfin();
    ASSERT_TRUE(openPlot("GKSM"));
    // The user table serves one plot only, because its pending flag was cleared by the first
    // opening.
    EXPECT_EQ(ctx->colour.colourTable[0], 0x000000u); // the rainbow again
}

TEST_F(ColourTables, BadTablesChangeNothing) {
    // Each array holds a single value, so a count of 257 has to be refused before any entry is
    // read. A bad count is quoted in the warning, a bad fraction is not.
    const float good[1] = {0.5f}, bad[1] = {1.5f};
    myvlt(good, good, good, 0);
    myvlt(good, bad, good, 1);
    myvlt(good, good, good, 257);
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in myvlt!   (   0)\n"
                          " <<<< Warning   2: Incorrect parameter in myvlt!\n"
                          " <<<< Warning   2: Incorrect parameter in myvlt!   ( 257)\n");
    // None of the refused calls may leave a table pending, or the next openPlot would install it.
    EXPECT_EQ(ctx->colour.userTablePending, 0);
    EXPECT_EQ(ctx->colour.colourTable[0], 0u);
}

} // namespace
