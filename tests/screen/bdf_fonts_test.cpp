// Bitmap fonts in BDF files: the reader and its faults, the glyphs drawn pixel by pixel on a
// graphics window and on the PNG raster, and BMPFNT's choice of file by size.
#include "common/page_pictures.h"
#include "screen/bdf_fonts.h"
#include "screen/screen_fixture.h"
#include "screen/screen_primitives.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>

using namespace kalvot;

namespace {

using Pixels = std::set<std::pair<int, int>>;

// A glyph of the code, its DWIDTH, BBX and BITMAP rows.
std::string glyph(int encoding, int dwidth, const char* bbx, const std::string& rows) {
    return "STARTCHAR g\nENCODING " + std::to_string(encoding) + "\nSWIDTH 500 0\nDWIDTH " +
           std::to_string(dwidth) + " 0\nBBX " + bbx + "\nBITMAP\n" + rows + "ENDCHAR\n";
}

// A font of count announced glyphs: 'A' (an L of three rows, one pixel below the base line)
// and 'B' (one pixel), each wide dwidth.
std::string smallFont(int count, int dwidth = 5, const std::string& more = "") {
    return "STARTFONT 2.1\nFONT -small\nCOMMENT test\nSIZE 12 75 75\nFONTBOUNDINGBOX 4 4 0 -1\n"
           "CHARS " +
           std::to_string(count) + "\n" + glyph(65, dwidth, "3 3 0 -1", "80\n80\nE0\n") +
           glyph(66, dwidth, "1 1 1 0", "80\n") + more + "ENDFONT\n";
}

TEST(BdfReader, ReadsTheGlyphsAndPassesOverWhatHasNoRecord) {
    BdfFont font;
    // ENCODING, BBX and BITMAP before CHARS fill nothing; a glyph past the announced count is
    // passed over.
    const std::string early = "STARTFONT 2.1\nENCODING 70\nBBX 9 9 9 9\nBITMAP\nFF\nENDCHAR\n";
    ASSERT_EQ(parseBdfText(font, early + smallFont(2, 5, glyph(67, 7, "1 1 0 0", "80\n"))), 0);
    EXPECT_EQ(font.size[0], 12);
    EXPECT_EQ(font.boundingBox[3], -1);
    ASSERT_EQ(font.glyphs.size(), 2u);
    EXPECT_EQ(font.glyphs[0].encoding, 65);
    EXPECT_EQ(font.glyphs[0].dwidthX, 5);
    EXPECT_EQ(font.glyphs[0].yOffset, -1);
    EXPECT_EQ(font.glyphs[0].rows, "80\n80\nE0\n");
    EXPECT_EQ(font.glyphs[1].encoding, 66);
    // A missing code draws nothing when the list has no entry 32.
    EXPECT_EQ(bdfGlyphFor(font, 'Z'), nullptr);
    EXPECT_EQ(bdfGlyphFor(font, 'B'), &font.glyphs[1]);

    // With 33 glyphs and more, entry 32 stands in for a missing code.
    std::string many;
    for (int k = 0; k < 33; ++k) many += glyph(100 + k, 3, "1 1 0 0", "80\n");
    ASSERT_EQ(parseBdfText(font, smallFont(35, 5, many)), 0);
    EXPECT_EQ(bdfGlyphFor(font, 'Z'), &font.glyphs[32]);
    EXPECT_EQ(parseBdfFile(font, "/nonexistent/font.bdf"), 1);
    // A font with a number no glyph can have is refused whole: nothing of it is kept.
    EXPECT_EQ(parseBdfText(font, smallFont(2, 5, "") + glyph(67, 2000, "1 1 0 0", "80\n")), 0);
    EXPECT_EQ(parseBdfText(font, smallFont(3, 5, glyph(67, 2000, "1 1 0 0", "80\n"))), 1);
    EXPECT_TRUE(font.glyphs.empty());
}

TEST(BdfReader, FileNamesBySize) {
    struct Case {
        const char* family;
        int size;
        const char* file;
    } cases[] = {{"COMP", 8, "complx10"},  {"COMP", 12, "complx12"}, {"COMP", 13, "complx14"},
                 {"COMP", 17, "complx18"}, {"SIMP", 8, "simplx8"},   {"SIMP", 30, "simplx14"},
                 {"HELV", 10, "helve10"},  {"HELV", 16, "helve14"}};
    std::set<int> slots;
    for (const Case& c : cases) {
        int slot = -1;
        EXPECT_STREQ(bdfFileName(c.family, c.size, &slot), c.file);
        slots.insert(slot);
        EXPECT_GE(slot, 0);
        EXPECT_LT(slot, bdfFontSlots);
    }
    EXPECT_EQ(slots.size(), 8u);
    int slot = 0;
    EXPECT_EQ(bdfFileName("TIMES", 12, &slot), nullptr);
}

// The fonts folder of a temporary installation directory, found through KALVOT.
class BdfFonts : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        std::filesystem::create_directories(dir.path() / "fonts");
        ::setenv("KALVOT", dir.path().c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("KALVOT");
        ScreenFixture::TearDown();
    }
    void writeFont(const char* name, const std::string& text) {
        std::ofstream(dir.path() / "fonts" / name) << text;
    }
    // The character height that gives size pixels (small scales enlarge by 1.2).
    int heightFor(int size) const {
        float scale = ctx->session.deviceScale;
        if (scale < 0.3f) scale *= 1.2f;
        return static_cast<int>((static_cast<float>(size) + 0.5f) / scale);
    }
};

TEST_F(BdfFonts, SizeChoosesTheFileAndAFileIsReadOnce) {
    writeFont("complx12.bdf", smallFont(2, 5));
    writeFont("complx14.bdf", smallFont(2, 7));
    ASSERT_TRUE(openPlot("PNG"));
    height(heightFor(12));
    BMPFNT("COMP");
    EXPECT_EQ(ctx->font.fontKind, 3);
    EXPECT_EQ(ctx->font.fontCharWidths['A' - 32], 50);
    EXPECT_EQ(ctx->font.fontCharWidths['Z' - 32], 0);
    height(heightFor(13)); // height makes the font again at its size
    EXPECT_EQ(ctx->font.fontCharWidths['A' - 32], 70);
    EXPECT_EQ(ctx->screenDriver->unicodeCodes, 11);
    // Both stay loaded: the file removed, the font still comes back.
    std::filesystem::remove(dir.path() / "fonts" / "complx12.bdf");
    height(heightFor(12));
    EXPECT_EQ(ctx->font.fontCharWidths['A' - 32], 50);
    EXPECT_EQ(captured().find("Warning"), std::string::npos) << captured();

    BMPFNT("HELV");
    EXPECT_NE(captured().find("Warning 159: Open error for bitmap font in BMPFNT"),
              std::string::npos)
        << captured();
    EXPECT_EQ(ctx->font.fontKind, 0); // the complex stroked font

    // The family is a keyword: any case; an unknown one is refused and changes nothing.
    BMPFNT("complex");
    EXPECT_EQ(ctx->font.fontKind, 3);
    EXPECT_STREQ(ctx->font.fontName, "COMP");
    BMPFNT("TIMES");
    EXPECT_NE(captured().find("Incorrect parameter in BMPFNT"), std::string::npos) << captured();
    EXPECT_EQ(ctx->font.fontKind, 3);
}

// A font that gives a number no glyph can have is refused as a file that cannot be read, before
// any arithmetic with it: the warning of the open error, the stroked complex font in effect, and
// a text drawn in it. The files of the faults once found (signed overflow of the row, the column
// and ten times the advance, an advance that wrapped in the 16-bit width table) and the other
// limits, each crossed by one.
TEST_F(BdfFonts, NumbersNoGlyphCanHaveRefuseTheFont) {
    const auto fixture = [](const char* name) {
        std::ifstream in(std::string(KALVOT_FIXTURES) + "/screen/bdf/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // A font whose glyph 'A' has these lines between ENCODING and BITMAP, and these rows.
    const auto withA = [](const std::string& lines, const std::string& rows,
                          const std::string& header = "FONTBOUNDINGBOX 8 8 0 -1\n") {
        return "STARTFONT 2.1\nSIZE 12 75 75\n" + header + "CHARS 1\nSTARTCHAR A\n" + lines +
               "BITMAP\n" + rows + "ENDCHAR\nENDFONT\n";
    };
    const std::string a = "ENCODING 65\nDWIDTH 5 0\n";
    const struct {
        const char* what;
        std::string font;
    } cases[] = {
        {"row past the range of int", fixture("bbx_height_overflow.bdf")},
        {"column past the range of int", fixture("bbx_offset_overflow.bdf")},
        {"ten times the advance past the range of int", fixture("dwidth_overflow.bdf")},
        {"advance that wraps in 16 bits", fixture("dwidth_wraps.bdf")},
        {"width beyond 1024", withA(a + "BBX 1025 1 0 0\n", "80\n")},
        {"negative height", withA(a + "BBX 8 -1 0 0\n", "")},
        {"x offset below -1024", withA(a + "BBX 8 1 -1025 0\n", "80\n")},
        {"y offset beyond 1024", withA(a + "BBX 8 1 0 1025\n", "80\n")},
        {"negative advance", withA("ENCODING 65\nDWIDTH -1 0\nBBX 8 1 0 0\n", "80\n")},
        {"vertical advance beyond 1024",
         withA("ENCODING 65\nDWIDTH 5 1025\nBBX 8 1 0 0\n", "80\n")},
        {"code beyond Unicode", withA("ENCODING 1114112\nDWIDTH 5 0\nBBX 8 1 0 0\n", "80\n")},
        {"code below -1", withA("ENCODING -2\nDWIDTH 5 0\nBBX 8 1 0 0\n", "80\n")},
        {"more rows than the height", withA(a + "BBX 8 1 0 0\n", "80\n80\n")},
        {"more digits than the width takes", withA(a + "BBX 8 1 0 0\n", "8000\n")},
        {"font box beyond 1024",
         withA(a + "BBX 8 1 0 0\n", "80\n", "FONTBOUNDINGBOX 8 2000 0 -1\n")},
        {"font box offset past the range of long",
         withA(a + "BBX 8 1 0 0\n", "80\n", "FONTBOUNDINGBOX 8 8 0 -99999999999999999999\n")},
        {"point size beyond 1024", withA(a + "BBX 8 1 0 0\n", "80\n", "SIZE 2000 75 75\n")},
    };
    ASSERT_TRUE(openPlot("PNG"));
    height(heightFor(12));
    color("RED");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.font.empty());
        writeFont("complx12.bdf", c.font);
        const size_t before = ctx->message.warningCount;
        BMPFNT("COMP");
        EXPECT_EQ(ctx->message.warningCount, before + 1);
        EXPECT_EQ(ctx->font.fontKind, 0); // the complex stroked font
        messag("AB", 100, 100);
    }
    const std::string warnings = captured();
    size_t count = 0;
    for (size_t at = 0; (at = warnings.find("Warning 159: Open error for bitmap font in BMPFNT",
                                            at)) != std::string::npos;
         ++at)
        ++count;
    EXPECT_EQ(count, std::size(cases)) << warnings;
}

// A glyph at the limits is taken: a side, an offset and an advance of 1024 pixels, the last
// code of Unicode and one without a code; the bits of 'A' fall outside the page and are not
// drawn.
TEST_F(BdfFonts, GlyphsAtTheLimitsAreTaken) {
    writeFont("complx12.bdf",
              "STARTFONT 2.1\nSIZE 1024 10000 10000\nFONTBOUNDINGBOX 1024 1024 -1024 -1024\n"
              "CHARS 3\n" +
                  glyph(65, 1024, "8 1 1024 -1024", "FF\n") +
                  glyph(0x10FFFF, 5, "1024 1 -1024 1024", std::string(256, 'F') + "\n") +
                  glyph(-1, 0, "0 0 0 0", "") + "ENDFONT\n");
    ASSERT_TRUE(openPlot("PNG"));
    height(heightFor(12));
    BMPFNT("COMP");
    ASSERT_EQ(ctx->font.fontKind, 3) << captured();
    EXPECT_EQ(ctx->font.fontCharWidths['A' - 32], 10240);
    color("RED");
    messag("A", 100, 100);
    const ScreenDriverState* s = ctx->screenDriver;
    int count = 0;
    for (int y = 0; y < s->pageHeightPx; ++y)
        for (int x = 0; x < s->pageWidthPx; ++x)
            count += s->mainBuffer[static_cast<size_t>(y) * s->rowBytes + x] != 0;
    EXPECT_EQ(count, 0);
    // Only the text's end, 1024 pixels on, is reported: it lies off the page.
    EXPECT_EQ(captured().find("<<<< Warning 15"), std::string::npos) << captured();
}

TEST_F(BdfFonts, WrongDevice) {
    ASSERT_TRUE(openPlot("PDF"));
    BMPFNT("COMP");
    EXPECT_NE(captured().find("Warning 157: Bitmat fonts can only be used for raster output"),
              std::string::npos)
        << captured();
}

// The glyph's bits from the base point up: the L of 'A' at the text's base point, upright and
// turned by 90 degrees, on a graphics window.
TEST_F(BdfFonts, GlyphsOnAWindowUprightAndTurned) {
    writeFont("complx12.bdf", smallFont(2));
    ASSERT_TRUE(openScreen("XWIN"));
    height(heightFor(12));
    BMPFNT("COMP");
    ASSERT_EQ(ctx->font.fontKind, 3);
    screenColour(ctx, 1);
    const auto lit = [this] {
        Pixels found;
        for (int y = 0; y <= 60; ++y)
            for (int x = 0; x <= 60; ++x)
                if ((win::GetPixel(windows()->drawingDc, x, y) & 0xFFFFFF) != 0)
                    found.insert({x, y});
        return found;
    };
    drawBdfGlyph(ctx, 'A', 20, 30, 0, ctx->session.deviceCode);
    // Rows 1, 0, -1 (y offset -1): the top two one pixel, the lowest three.
    EXPECT_EQ(lit(), (Pixels{{20, 29}, {20, 30}, {20, 31}, {21, 31}, {22, 31}}));
    screenColour(ctx, 0);
    screenErase(ctx);
    screenColour(ctx, 1);
    drawBdfGlyph(ctx, 'A', 20, 30, 90, ctx->session.deviceCode);
    EXPECT_EQ(lit(), (Pixels{{19, 30}, {20, 30}, {21, 30}, {21, 29}, {21, 28}}));
}

// Each character advances by its DWIDTH in pixels and the text gap of bitmap fonts, trunc(0.18 h)
// plot units on this page (its scale is below 0.3): the three L-shaped 'A's of a text begin at
// those positions.
TEST_F(BdfFonts, AdvanceIsTheWidthAndTheGap) {
    writeFont("complx12.bdf", smallFont(2, 5));
    ASSERT_TRUE(openPlot("PNG"));
    const int h = heightFor(12);
    height(h);
    BMPFNT("COMP");
    color("RED");
    messag("AAA", 100, 100);
    const ScreenDriverState* s = ctx->screenDriver;
    const float scale = ctx->session.deviceScale;
    ASSERT_LT(scale, 0.3f);
    // The lowest row of an 'A' lies one pixel below the base line, three pixels wide.
    const int baseLine = static_cast<int>(static_cast<float>(100 + h - 1) * scale + 0.5f);
    std::vector<int> starts;
    for (int x = 0; x < s->pageWidthPx; ++x)
        if (s->mainBuffer[static_cast<size_t>(baseLine + 1) * s->rowBytes + x] != 0 &&
            (x == 0 || s->mainBuffer[static_cast<size_t>(baseLine + 1) * s->rowBytes + x - 1] == 0))
            starts.push_back(x);
    const float advance = 5.0f / scale + std::trunc(0.18f * static_cast<float>(h));
    std::vector<int> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back(
            static_cast<int>((100.0f + static_cast<float>(i) * advance) * scale + 0.5f));
    EXPECT_EQ(starts, expected);
}

// A text in the bitmap font on the PNG raster: pixels appear where the characters stand.
TEST_F(BdfFonts, TextOnThePngRaster) {
    writeFont("complx12.bdf", smallFont(2));
    ASSERT_TRUE(openPlot("PNG"));
    height(heightFor(12));
    BMPFNT("COMP");
    color("RED");
    messag("AB", 100, 100);
    const ScreenDriverState* s = ctx->screenDriver;
    int count = 0;
    for (int y = 0; y < s->pageHeightPx; ++y)
        for (int x = 0; x < s->pageWidthPx; ++x)
            count += s->mainBuffer[static_cast<size_t>(y) * s->rowBytes + x] != 0;
    EXPECT_EQ(count, 6); // five of 'A', one of 'B'
}

} // namespace

namespace {

// The committed Helvetica font: a text at 12 pixels on the PNG raster.
TEST_F(BdfFonts, HelveticaOnThePngRaster) {
    ::setenv("KALVOT", (std::filesystem::path(KALVOT_FONTS) / "..").c_str(), 1);
    ASSERT_TRUE(openPlot("PNG"));
    height(heightFor(12));
    BMPFNT("HELV");
    ASSERT_EQ(ctx->font.fontKind, 3) << captured();
    // Helvetica at 12 pixels: H 9, e 7, l 3, o 7 pixels wide.
    EXPECT_EQ(ctx->font.fontCharWidths['H' - 32], 90);
    EXPECT_EQ(ctx->font.fontCharWidths['l' - 32], 30);
    EXPECT_GT(ctx->font.fontCharWidths[127 - 32], 0); // Ä
    color("RED");
    messag("Hello", 100, 100);
    const ScreenDriverState* s = ctx->screenDriver;
    int left = s->pageWidthPx, right = -1, count = 0;
    for (int y = 0; y < s->pageHeightPx; ++y)
        for (int x = 0; x < s->pageWidthPx; ++x)
            if (s->mainBuffer[static_cast<size_t>(y) * s->rowBytes + x] != 0) {
                ++count;
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_GT(count, 40);
    // The advances 9 + 7 + 3 + 3 with a gap of trunc(0.18 h) plot units after each, then the
    // 'o' up to its last column, from the 'H''s first column.
    EXPECT_EQ(right - left, 33);
}

// The committed COMP and SIMP fonts: a glyph for every library code 32 to 264 under the code
// BMPFNT looks it up by, capitals three quarters of the size tall on the base line.
TEST(BdfFiles, ComplexAndSimplexFontsHoldEveryCode) {
    const struct {
        const char* file;
        int size;
    } files[] = {{"complx10", 10}, {"complx12", 12}, {"complx14", 14}, {"complx18", 18},
                 {"simplx8", 8},   {"simplx10", 10}, {"simplx12", 12}, {"simplx14", 14}};
    for (const auto& f : files) {
        SCOPED_TRACE(f.file);
        BdfFont font;
        const std::string path = std::string(KALVOT_FONTS) + "/" + f.file + ".bdf";
        ASSERT_EQ(parseBdfFile(font, path.c_str()), 0);
        EXPECT_EQ(font.size[0], f.size);
        for (int code = 32; code <= 264; ++code) {
            const BdfGlyph* g = bdfGlyphFor(font, code);
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->encoding, mapSpecialChar(code, 0, 11)) << code;
            EXPECT_GT(g->dwidthX, 0) << code;
        }
        const BdfGlyph* capital = bdfGlyphFor(font, 'H');
        EXPECT_EQ(capital->yOffset, 0);
        EXPECT_EQ(capital->height, static_cast<int>(0.75 * f.size + 0.5));
    }
}

// SIMP at 14 pixels: its own letters for ASCII, the complex font's glyphs from code 127 on.
TEST(BdfFiles, SimplexTakesTheComplexFontsGlyphsBeyondAscii) {
    BdfFont simplex, complex;
    ASSERT_EQ(parseBdfFile(simplex, KALVOT_FONTS "/simplx14.bdf"), 0);
    ASSERT_EQ(parseBdfFile(complex, KALVOT_FONTS "/complx14.bdf"), 0);
    auto same = [&](int code) {
        const BdfGlyph* s = bdfGlyphFor(simplex, code);
        const BdfGlyph* c = bdfGlyphFor(complex, code);
        return s->dwidthX == c->dwidthX && s->rows == c->rows;
    };
    int differing = 0;
    for (int code = 'A'; code <= 'z'; ++code) differing += same(code) ? 0 : 1;
    EXPECT_GT(differing, 40);
    for (int code = 127; code <= 264; ++code) EXPECT_TRUE(same(code)) << code;
}

// The committed fonts of the three families at two sizes each on the PNG raster, compared with
// their reference picture (KALVOT_UPDATE_SNAPSHOTS=1 writes it anew, to be looked at).
TEST_F(BdfFonts, EveryFamilyAtTwoSizesOnPng) {
    ::setenv("KALVOT", (std::filesystem::path(KALVOT_FONTS) / "..").c_str(), 1);
    ctx->session.requestedColourMode = 2; // a white page
    ASSERT_TRUE(openPlot("PNG"));
    const char* const families[3] = {"HELV", "COMP", "SIMP"};
    int y = 60;
    for (const char* family : families) {
        for (const int size : {12, 18}) {
            height(heightFor(size));
            BMPFNT(family);
            color(size == 12 ? "FORE" : "BLUE");
            messag(family, 60, y);
            messag("Sphinx of black quartz, judge my vow! 0123456789", 300, y);
            messag("Gr\x83\x85"
                   "e d\x9A"
                   "j\xA3 vu: {[(a@b)]} & 50% \xB9"
                   "Ol\xA8 \xB2\xBB\xBA!",
                   300, y + 90);
            y += 220;
        }
    }
    kalfin();
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    const win::Surface png = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    ASSERT_GT(png.width, 0);
    expectMatchesReference(png, std::string(KALVOT_FIXTURES) + "/screen/bdf_fonts_png.png", true);
}

} // namespace
