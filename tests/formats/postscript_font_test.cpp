// psfont: the standard PostScript fonts chosen by name, their widths, and their text as
// Ghostscript, poppler, librsvg and Ipe read it.
#include "common/turkish_locale.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "text/font_hooks.h"
#include "text/standard_fonts.h"

#include <string>

using namespace kalvot;

namespace {

using PostScriptFont = PlotFixture;

int widthOf(const PlotContext* ctx, int code) {
    return ctx->font.fontCharWidths[code - 32];
}

TEST_F(PostScriptFont, ChoosesTheFontByNameOnEachDevice) {
    struct Case {
        const char* device;
        const char* name;
        int number;         // -1: not chosen
        const char* output; // what the warnings say
    } cases[] = {
        {"PS", "helvetica", 4, ""},
        {"PDF", "Courier-Bold", 19, ""},
        {"SVG", "ZAPFDINGBATS", 17, ""},
        {"IPE", "Times-BoldItalic", 3, ""},
        {"IPE", "Palatino-Roman", -1, "Warning  49: Fileformat is not PostScript in psfont"},
        {"PNG", "Times-Roman", -1, "Warning  49: Fileformat is not PostScript in psfont"},
        {"PS", "Garamond", 0, " <<<< Warning: Garamond is not a standard font!\n"},
    };
    for (const Case& c : cases) {
        resetContext();
        ASSERT_TRUE(openPlot(c.device)) << c.device;
        std::rewind(capture);
        psfont(c.name);
        SCOPED_TRACE(std::string(c.device) + " " + c.name);
        EXPECT_EQ(ctx->font.fontKind, c.number < 0 ? 0 : 1);
        if (c.number >= 0) {
            EXPECT_EQ(ctx->font.psFontNumber, c.number);
            EXPECT_EQ(ctx->font.psFontUnits, standardFontCapHeight(c.number));
        }
        EXPECT_NE(captured().find(c.output), std::string::npos) << captured();
        kalfin();
    }
}

TEST_F(PostScriptFont, WidthsComeFromTheFontsGroup) {
    ASSERT_TRUE(openPlot("PDF"));
    psfont("Courier-Oblique");
    for (int code = 32; code <= 187; ++code) ASSERT_EQ(widthOf(ctx, code), 84) << code;
    // Times-Roman: A 722, E 611, C 667, a 444, e 444, i 278, W 944 thousandths of the em.
    psfont("Times-Roman");
    const int a = 101, e = 86, c = 93, sa = 62, se = 62;
    EXPECT_EQ(widthOf(ctx, 'A'), a);
    EXPECT_EQ(widthOf(ctx, 'i'), 39);
    EXPECT_EQ(widthOf(ctx, 'W'), 132);
    EXPECT_EQ(widthOf(ctx, 127), a);         // Adieresis
    EXPECT_EQ(widthOf(ctx, 134), a);         // Aring takes A's width
    EXPECT_EQ(widthOf(ctx, 136), a / 2 + e); // AE
    EXPECT_EQ(widthOf(ctx, 139), 2 * sa / 3 + se);
    EXPECT_EQ(widthOf(ctx, 186), widthOf(ctx, '?'));
    EXPECT_EQ(widthOf(ctx, 187), 5 * c / 4);
    EXPECT_EQ(std::string(ctx->font.fontName), "Times-Roman");
    // The italic partner that alphabet 4 takes.
    EXPECT_STREQ(italicPartnerFont(4), "Helvetica-Oblique");
    EXPECT_STREQ(italicPartnerFont(32), "Palatino-BoldItalic");
    EXPECT_EQ(italicPartnerFont(16), nullptr);
}

// On PostScript the font is re-encoded with the German letters and set at the height.
TEST_F(PostScriptFont, PostScriptReEncodesTheFont) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("PS"));
    height(50);
    angle(270); // along the paper of the landscape page turned onto it
    psfont("Helvetica-Bold");
    EXPECT_EQ(std::string(ctx->font.fontName), "Helvetica-Bold-German");
    messag("Nerve fibres", 200, 300);
    psfont("Times-Italic");
    messag("Sample", 600, 200);
    kalfin();
    const std::string file = (dir.path() / ctx->output.plotFileName).string();
    std::string text = dir.read(ctx->output.plotFileName);
    std::erase(text, '\n');
    EXPECT_NE(text.find("(Helvetica-Bold) (Helvetica-Bold-German) GermanVec ReEncodeSmall "
                        "(Helvetica-Bold-German) 18.3 font "),
              std::string::npos);
    // Ghostscript draws the texts with its own fonts of these names.
    const ToolRun run =
        runTool(std::string(GS_PROGRAM) +
                " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=txtwrite -sOutputFile=- " + file);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Nerve fibres"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Sample"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

TEST_F(PostScriptFont, PdfSvgAndIpeNameTheFont) {
    REQUIRE_TOOL(PDFFONTS_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(XMLLINT_PROGRAM, "libxml2-utils");
    ASSERT_TRUE(openPlot("PDF"));
    psfont("Palatino-Bold");
    messag("Palatino", 200, 300);
    kalfin();
    const std::string pdf = (dir.path() / ctx->output.plotFileName).string();
    const ToolRun fonts = runTool(std::string(PDFFONTS_PROGRAM) + " " + pdf);
    EXPECT_EQ(fonts.status, 0) << fonts.output;
    EXPECT_NE(fonts.output.find("\nPalatino-Bold "), std::string::npos) << fonts.output;

    resetContext();
    ASSERT_TRUE(openPlot("SVG"));
    psfont("Helvetica-Narrow");
    messag("Narrow", 200, 300);
    kalfin();
    const std::string svgFile = (dir.path() / ctx->output.plotFileName).string();
    const ToolRun lint = runTool(std::string(XMLLINT_PROGRAM) + " --noout " + svgFile);
    EXPECT_EQ(lint.status, 0) << lint.output;
    const std::string svg = takenPlotFile();
    EXPECT_NE(svg.find("font-family=\"Helvetica"), std::string::npos) << svg;
    // The letters stand apart by their own widths (N 0.722, r 0.333 of the em), not Courier's.
    const auto x = [&svg](const char* letter) {
        const size_t at = svg.find(std::string("\">") + letter + "</text>");
        return at == std::string::npos ? 0.0 : std::stod(svg.substr(svg.rfind("x=\"", at) + 3));
    };
    EXPECT_GT(x("a") - x("N"), 1.7 * (x("o") - x("r")) / 2);

    resetContext();
    ASSERT_TRUE(openPlot("IPE"));
    psfont("Times-Bold");
    messag("Bold", 200, 300);
    const std::string ipe = closedPlotFile();
    EXPECT_NE(ipe.find("size=\"15.1\">B</text>"), std::string::npos) << ipe;
}

class PostScriptFontInTurkish : public PlotFixture,
                                public ::testing::WithParamInterface<TurkishLocaleName> {};

// The standard names are matched regardless of case by the letters of ASCII alone, so that a
// locale whose C library capitalises "i" as the dotted capital I takes them as any other does.
TEST_P(PostScriptFontInTurkish, TakesTheStandardNamesInAnyCase) {
    const TurkishLocale locale(GetParam());
    if (!locale.active()) GTEST_SKIP() << locale.why();
    const struct Case {
        const char* name;
        const char* font;
    } cases[] = {
        {"TIMES-ITALIC", "Times-Italic"},
        {"times-italic", "Times-Italic"},
        {"ZAPFDINGBATS", "ZapfDingbats"},
        {"HELVETICA-OBLIQUE", "Helvetica-Oblique"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetContext();
        ASSERT_TRUE(openPlot("PDF"));
        std::rewind(capture);
        psfont(c.name);
        EXPECT_EQ(std::string(ctx->font.fontName), c.font);
        EXPECT_EQ(captured().find("is not a standard font"), std::string::npos) << captured();
        kalfin();
    }
}

INSTANTIATE_TEST_SUITE_P(Locales, PostScriptFontInTurkish, ::testing::ValuesIn(turkishLocales),
                         [](const auto& info) {
                             return std::string(info.param.charmap) == "UTF-8" ? "Utf8"
                                                                               : "Iso8859_9";
                         });

TEST_F(PostScriptFont, X11FontsAreNotAvailable) {
    X11FNT("fixed", "");
    EXPECT_NE(captured().find("Warning 154: X11 fonts cannot be used in X11FNT"), std::string::npos)
        << captured();
}

} // namespace
