// Texts in TrueType fonts: the capital A one character height tall, the width of a blank, the
// scale of a composite glyph, a contour that begins off-curve, broken fonts (made by fontTools)
// that each give their warning and leave the previous font drawing, and the fonts found by
// their file names.
#include "common/package_fonts.h"
#include "devices/external_tools.h"
#include "text/font_hooks.h"
#include "text/text_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

class TrueTypeFonts : public TextFixture {
protected:
    // Writes the broken fonts and the good one they are made from into the test's directory.
    void makeFonts() {
        REQUIRE_TOOL(FONTTOOLS_PYTHON, "python3-fonttools");
        const ToolRun run = runTool(std::string(FONTTOOLS_PYTHON) + " " + FONT_SCRIPTS +
                                    "/malformed_fonts.py " + dir.path().string());
        ASSERT_EQ(run.status, 0) << run.output;
    }
    // The extent of a text drawn at (100, 300) from its base line, h - 1 below the top.
    TextExtent extent(const char* text) {
        const std::vector<RecordedStep> steps = strokesOf(text, 100, 300);
        return extentOf(steps, 100.0f, 299.0f + static_cast<float>(ctx->text.charHeight), 0.0f);
    }
};

TEST_F(TrueTypeFonts, CapitalAIsOneCharacterHeightTallInEveryFont) {
    makeFonts();
    for (const char* font : {dejaVuSansFile, liberationSerifFile, "good.ttf"}) {
        SCOPED_TRACE(font);
        tffont(font);
        ASSERT_EQ(ctx->font.fontKind, 4) << captured();
        height(80);
        const TextExtent e = extent("A");
        EXPECT_NEAR(e.upMax - e.upMin, 80.0f, 0.5f);
        EXPECT_NEAR(e.upMin, 0.0f, 0.5f);
    }
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
}

TEST_F(TrueTypeFonts, BlankTakesAQuarterHeightOrTheFixedCell) {
    tffont(dejaVuSansFile);
    height(81);
    float width = -1;
    kalvot::drawTrueTypeCharacter(ctx, 32, 0, 0, &width);
    EXPECT_EQ(width, 20.0f);
    ctx->text.fixedWidth = 1;
    kalvot::drawTrueTypeCharacter(ctx, 32, 0, 0, &width);
    EXPECT_FLOAT_EQ(width, ctx->text.fixedWidthFactor * ctx->text.fixedWidthUnits *
                               ctx->text.widthFactor * 80.0f);
}

TEST_F(TrueTypeFonts, CompositeIsScaledByItsOwnFactors) {
    makeFonts();
    tffont("good.ttf");
    height(70);
    const TextExtent a = extent("A"), c = extent("C");
    EXPECT_NEAR(a.alongMax - a.alongMin, 60.0f, 0.01f);
    EXPECT_NEAR(c.alongMax - c.alongMin, 30.0f, 0.01f);
    EXPECT_NEAR(c.upMax - c.upMin, 105.0f, 0.01f);
}

TEST_F(TrueTypeFonts, ContourBeginningOffCurveStartsMidwayBetweenItsLastAndFirstPoints) {
    makeFonts();
    tffont("good.ttf");
    height(70);
    // B's points are all off-curve, the last at (0, 0), the first at (0, 250).
    const std::vector<RecordedStep> steps = strokesOf("B", 100, 300);
    ASSERT_FALSE(steps.empty());
    const auto first = std::find_if(steps.begin(), steps.end(), [](const RecordedStep& s) {
        return s.kind == RecordedStep::Move;
    });
    ASSERT_NE(first, steps.end());
    EXPECT_NEAR(first->x, 100.0f, 0.01f);
    EXPECT_NEAR(first->y, 369.0f - 12.5f, 0.01f);
}

TEST_F(TrueTypeFonts, BrokenFontsWarnAndThePreviousFontStillDraws) {
    makeFonts();
    struct Case {
        const char* file;
        const char* text; // drawn after the font is selected, or null
        const char* warning;
    };
    const Case cases[] = {
        {"platform1.ttf", nullptr, "Warning 183: No Microsoft encoding found in table cmap"},
        {"noglyf.ttf", nullptr, "Warning 185: Missing table glyf"},
        {"truncated.ttf", nullptr, "Warning 119: TrueType table cannot be read"},
        {"shortloca.ttf", nullptr, "Warning 186: Bad size in table loca"},
        {"missing.ttf", nullptr, "Warning  36: File error"},
        {"badrange.ttf", "Z", "Warning 189: Bad glyph index"},
        {"good.ttf", "D", "Warning 188: Bad number of contours"},
        {"good.ttf", "E", "Warning 119: TrueType table cannot be read"},
    };
    height(70);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        tffont("good.ttf");
        const std::string good = ctx->font.fontName;
        const TextExtent before = extent("A");
        const int warnings = ctx->message.warningCount;
        tffont(c.file);
        float advance = 0;
        if (c.text != nullptr) {
            EXPECT_TRUE(extent(c.text).points == 0);
            kalvot::drawTrueTypeCharacter(ctx, c.text[0], 0, 0, &advance);
            EXPECT_EQ(advance, 17.0f); // the blank's width
        }
        EXPECT_GT(ctx->message.warningCount, warnings);
        EXPECT_NE(captured().find(c.warning), std::string::npos) << captured();
        if (c.text == nullptr) {
            EXPECT_EQ(ctx->font.fontName, good);
        }
        const TextExtent after = extent("A");
        EXPECT_EQ(after.points, before.points);
        EXPECT_EQ(after.alongMax, before.alongMax);
    }
}

TEST_F(TrueTypeFonts, FontFileIsFoundByNameAmongSystemFontsOrInTheFontsFolder) {
    makeFonts();
    const std::filesystem::path base = dir.path() / "base";
    std::filesystem::create_directories(base / "fonts");
    std::filesystem::rename(dir.path() / "good.ttf", base / "fonts" / "own.ttf");
    ::setenv("KALVOT", base.c_str(), 1);
    tffont("own.ttf");
    ::unsetenv("KALVOT");
    EXPECT_EQ(std::string(ctx->font.fontName), (base / "fonts" / "own.ttf").string());
    tffont("DejaVuSans.ttf");
    EXPECT_TRUE(std::string(ctx->font.fontName).ends_with("/DejaVuSans.ttf"));
    EXPECT_TRUE(std::filesystem::exists(ctx->font.fontName));
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    tffont(std::string(300, 'x').c_str());
    EXPECT_NE(captured().find("Warning  36: File error"), std::string::npos);
    EXPECT_TRUE(std::string(ctx->font.fontName).ends_with("/DejaVuSans.ttf"));
}

// A font file of 2 GiB (DejaVu Sans, then a hole: a sparse file) is larger than any real font:
// it is refused with warning 53 before any of it is read, quickly and without taking memory for
// it, and the font chosen before stays.
TEST_F(TrueTypeFonts, FontFileBeyondAnyRealFontIsRefusedUnread) {
    const std::string big = dir.file("big.ttf");
    std::filesystem::copy_file(dejaVuSansFile, big);
    const int fd = ::open(big.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 2LL << 30), 0);
    ::close(fd);
    tffont(dejaVuSansFile);
    tffont(big.c_str());
    EXPECT_NE(captured().find("Warning  53: Not enough memory"), std::string::npos) << captured();
    EXPECT_EQ(std::string(ctx->font.fontName), dejaVuSansFile);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    EXPECT_LT(usage.ru_maxrss, 256 * 1024); // kilobytes
}

// A font chosen before any plot is opened belongs to the state block and goes with it: the leak
// checker of the sanitized run fails this test if freeing the block keeps the font.
TEST(TrueTypeFontOutsideAPlot, GoesWithTheStateBlock) {
    int status = 0;
    kalvot::plotContextStore(kalvot::StoreFree, &status);
    tffont(dejaVuSansFile);
    const PlotContext* ctx = kalvot::currentPlotContext();
    ASSERT_NE(ctx, nullptr);
    ASSERT_NE(ctx->trueTypeFont, nullptr);
    kalvot::plotContextStore(kalvot::StoreFree, &status);
    EXPECT_EQ(kalvot::currentPlotContext(), nullptr);
}

} // namespace
