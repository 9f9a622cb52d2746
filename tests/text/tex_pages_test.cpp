// A page of formulas (the quadratic formula, sums and integrals with limits, stretched
// brackets, roots, Greek letters, lines over and under letters, vectors, colours, function
// names) on a PostScript page rendered by Ghostscript, on the PNG raster (checked by pngcheck),
// and once more in a standard PostScript font; each compared with its reference picture in
// tests/fixtures/text.
//
// The references are written anew only on purpose, after looking at what changed:
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/text_tests --gtest_filter='TexPages.*'

#include "common/page_pictures.h"
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class TexPages : public PlotFixture {};

const char* const formulas[] = {
    "$x = \\frac{-b \\pm \\sqrt{b^2 - 4ac}}{2a}$",
    "$\\sum_{i=1}^{n} i = \\frac{n(n+1)}{2} \\qquad \\prod_{k=1}^{n} k = n!$",
    "$\\int_0^1 e^{-x^2} dx \\quad \\oint F \\cdot ds \\quad \\lim_{n \\to \\infty} a_n = 0$",
    "$\\left( \\frac{a+b}{c} \\right)^2 = \\left[ 1 - \\frac{1}{\\sqrt[3]{x}} \\right]$",
    "$\\alpha + \\beta \\le \\gamma , \\quad \\Omega \\neq \\Delta , \\quad \\phi \\in \\Phi$",
    "$\\vec{v} = \\overline{AB} + \\underline{w}, \\quad \\sin^2 x + \\cos^2 x = 1$",
    "Text {\\red red} {\\blue blue} $\\Big( x_i^2 \\Big)$ and {\\large large}",
    ("$\\frac{\\frac{1}{a} + \\frac{1}{b}}{\\frac{c}{d}} \\quad \\sqrt{1 + \\sqrt{x}} \\quad "
     "\\overline{\\overline{t}} \\quad \\left\\{ x \\right .$"),
};

void drawFormulaPage(PlotContext* ctx) {
    ctx->text.texMode = 1;
    height(40);
    int y = 160;
    for (const char* formula : formulas) {
        messag(formula, 200, y);
        y += 230;
    }
    ctx->text.texMode = 0;
}

TEST_F(TexPages, FormulasOnPostScriptAndPng) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    REQUIRE_TOOL(PNGCHECK_PROGRAM, "pngcheck");
    ctx->session.requestedColourMode = 2; // a white page
    ASSERT_TRUE(openPlot("PNG"));
    complx();
    drawFormulaPage(ctx);
    kalfin();
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    const ToolRun check = runTool(std::string(PNGCHECK_PROGRAM) + " -q " + dir.file("kalvot.png"));
    EXPECT_EQ(check.status, 0) << check.output;
    const win::Surface png = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    ASSERT_GT(png.width, 0);
    expectMatchesReference(png, std::string(KALVOT_FIXTURES) + "/text/formulas_png.png");

    resetContext();
    ASSERT_TRUE(openPlot("PS"));
    complx();
    drawFormulaPage(ctx);
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    psfont("Times-Roman");
    drawFormulaPage(ctx);
    kalfin();
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    const std::vector<win::Surface> pages = renderPages(
        GS_PROGRAM, dir.path().string(), {dir.file("kalvot.ps"), dir.file("kalvot_1.ps")}, 100);
    ASSERT_EQ(pages.size(), 2u);
    expectMatchesReference(pages[0], std::string(KALVOT_FIXTURES) + "/text/formulas_ps.png");
    expectMatchesReference(pages[1], std::string(KALVOT_FIXTURES) + "/text/formulas_psfont.png");
}

} // namespace
