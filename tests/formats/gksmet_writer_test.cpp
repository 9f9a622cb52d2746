/*
 * Plots through the device dispatch calls with the GKSM device and compares the ten-character
 * number fields it produces. Fields collect in the output buffer, which two tests empty after
 * opening and read directly, while the finished file is read only after kalfin has closed the
 * plot.
 */
#include "devices/device_dispatch.h"
#include "devices/plot_fixture.h"

using namespace kalvot;

namespace {

using GksmetFile = PlotFixture;

// The page line, the rainbow table's foreground colour (index 255) from the plot defaults,
// eight fields to a line, pen codes only where they change, colour prefixes, and the end of
// the picture.
constexpr const char* expectedDrawing = "      29.7      21.0\n"
                                        "99.000000099.000000086.0000000 0.0000000 0.0000000"
                                        " 3.0000000 1.0000000 0.0000000\n"
                                        " 2.0000000 1.0000000 0.706972199.000000010.0000000"
                                        " 0.5000000 0.3534860 3.0000000\n"
                                        " 0.0000000 0.7069721 2.000000099.000000099.0000000"
                                        "87.000000099.000000099.0000000\n"
                                        "85.0000000 9.0000000\n";

TEST_F(GksmetFile, DrawingIsWrittenFieldForField) {
    ASSERT_TRUE(openPlot("GKSM"));
    // Both coordinates are divided by the longer side, 2969, and y is flipped: 2099 gives 0, and 0
    // gives 2099 / 2969 = 0.7069721.
    moveDrawDispatch(ctx, 0.0f, 2099.0f, 3);
    moveDrawDispatch(ctx, 2969.0f, 2099.0f, 2);
    // The pen code is still 2, so this point adds just two fields.
    moveDrawDispatch(ctx, 2969.0f, 0.0f, 2);
    setColourDispatch(ctx, 90);
    moveDrawDispatch(ctx, 1484.5f, 1049.5f, 3);
    moveDrawDispatch(ctx, 0.0f, 0.0f, 2);
    setColourDispatch(ctx, 0);
    setColourDispatch(ctx, 0x010000FF); // explicit red: the rainbow's entry 254
    kalfin();
    EXPECT_EQ(dir.read("kalvot.met"), expectedDrawing);
    EXPECT_EQ(ctx->pen.gksmPenCode, 0);
}

TEST_F(GksmetFile, ColourFieldsCountPrefixes) {
    struct Case {
        int index;
        const char* fields;
    };
    // Each prefix 99 stands for 89 indices and the last field is the remainder plus 9: 178 = 89 +
    // 89 gives 99 and 98. Index 0 counts as 256: 256 - 178 = 78 gives 87.
    const Case cases[] = {
        {1, "10.0000000"},
        {89, "98.0000000"},
        {90, "99.000000010.0000000"},
        {178, "99.000000098.0000000"},
        {0, "99.000000099.000000087.0000000"},
        {256, "99.000000099.000000087.0000000"}, // taken modulo 256
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot("GKSM"));
        ctx->output.outputBufferFill = 0; // drop the defaults' colour
        setColourDispatch(ctx, c.index);
        EXPECT_EQ(std::string(ctx->output.outputBuffer, ctx->output.outputBufferFill), c.fields)
            << c.index;
        kalfin();
    }
}

TEST_F(GksmetFile, RotatedPageExchangesTheAxes) {
    ctx->session.pageRotated = 1;
    ASSERT_TRUE(openPlot("GKSM"));
    ctx->output.outputBufferFill = 0;
    moveDrawDispatch(ctx, 2969.0f, 0.0f, 3);
    // The y of 0 comes first, then 2969 / 2969 = 1; unrotated, this point gives 1 and 0.7069721.
    EXPECT_EQ(std::string(ctx->output.outputBuffer, ctx->output.outputBufferFill),
              " 0.0000000 1.0000000 3.0000000");
    kalfin();
    // Two ten-character fields and the newline make 21.
    EXPECT_EQ(dir.read("kalvot.met").substr(0, 21), "      21.0      29.7\n");
}

} // namespace
