// Lines of text in DejaVu Sans and Liberation Serif, outlined and filled, straight and turned,
// on a PostScript page rendered by Ghostscript and on the PNG raster, each compared with its
// reference picture in tests/fixtures/text.
//
// The references are written anew only on purpose, after looking at what changed:
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/text_tests --gtest_filter='TrueTypePages.*'
#include "common/package_fonts.h"
#include "common/page_pictures.h"
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TrueTypePages : public PlotFixture {};

void drawTrueTypePage(PlotContext* ctx) {
    const char* const fonts[2] = {dejaVuSansFile, liberationSerifFile};
    for (int i = 0; i < 2; ++i) {
        tffont(fonts[i]);
        height(80);
        ctx->font.filledGlyphs = 0;
        messag("Sphinx of black quartz, judge my vow!", 150, 200 + 700 * i);
        ctx->font.filledGlyphs = 1;
        // The library's own codes of the accented letters.
        messag("Gr\x83\x85"
               "e d\x9A"
               "j\xA3 vu: {[(a@b)]} & 50% 0123456789",
               150, 380 + 700 * i);
        angle(15);
        messag("Turned by 15 degrees", 1700, 760 + 700 * i);
        angle(0);
    }
}

TEST_F(TrueTypePages, DejaVuAndLiberationTextOnPostScriptAndPng) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ctx->session.requestedColourMode = 2; // a white page
    ASSERT_TRUE(openPlot("PNG"));
    drawTrueTypePage(ctx);
    kalfin();
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    const win::Surface png = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    ASSERT_GT(png.width, 0);
    expectMatchesReference(png, std::string(KALVOT_FIXTURES) + "/text/truetype_png.png");

    resetContext();
    ASSERT_TRUE(openPlot("PS"));
    drawTrueTypePage(ctx);
    kalfin();
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    const std::vector<win::Surface> pages =
        renderPages(GS_PROGRAM, dir.path().string(), {dir.file("kalvot.ps")}, 100);
    ASSERT_EQ(pages.size(), 1u);
    expectMatchesReference(pages[0], std::string(KALVOT_FIXTURES) + "/text/truetype_ps.png");
}

} // namespace
