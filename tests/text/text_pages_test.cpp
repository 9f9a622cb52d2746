// Pages of text written as PostScript and rendered by Ghostscript in one run, each compared
// with its reference picture in tests/fixtures/text: a 2-D axis system with texts in every
// alphabet of both fonts, at angles, in UTF-8 and with raised and lowered index text; and one
// sheet per font with every glyph of every alphabet, labelled with its glyph number.
//
// The references are written anew only on purpose, after looking at what changed:
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/text_tests --gtest_filter='TextPages.*'

#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "platform/image_compare.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "text/character_set_tables.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

const char* const latinSample = "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz";

// A code of some character set that draws glyph number g of alphabet 1, as (set, code).
std::pair<int, int> codeOfLatinGlyph(int g) {
    if (g <= 255) return {0, g};
    for (int set : {3, 1, 2})
        for (int code = 160; code <= 255; ++code) {
            int alphabet = 1;
            if (kalvot::glyphOfCode(set, code, alphabet) == g && alphabet == 1) return {set, code};
        }
    return {0, 32};
}

// Every glyph of every alphabet of the current font: per alphabet a label and rows of cells,
// each row led by the glyph number of its first cell.
void drawFontSheet(PlotContext* ctx, const char* title) {
    constexpr int columns = 36, cellWidth = 75, left = 200, lineHeight = 74;
    height(28);
    messag(title, 60, 40);
    int y = 110;
    for (int alphabet = 1; alphabet <= 6; ++alphabet) {
        const int glyphs = ctx->font.glyphCount[alphabet - 1];
        ctx->font.defaultAlphabet = 1;
        ctx->font.characterSet = 0;
        height(22);
        const std::string label = "Alphabet " + std::to_string(alphabet);
        messag(label.c_str(), 60, y);
        y += 40;
        for (int g = 33; g <= glyphs + 31; ++g) {
            const int column = (g - 33) % columns;
            if (column == 0) {
                if (g > 33) y += lineHeight;
                ctx->font.defaultAlphabet = 1;
                ctx->font.characterSet = 0;
                height(16);
                messag(std::to_string(g).c_str(), 60, y + 20);
            }
            auto [set, code] = alphabet == 1 ? codeOfLatinGlyph(g) : std::pair{0, g};
            ctx->font.defaultAlphabet = alphabet;
            ctx->font.characterSet = set;
            height(44);
            const char text[2] = {static_cast<char>(code), '\0'};
            messag(text, left + column * cellWidth, y);
        }
        y += lineHeight + 10;
    }
    ctx->font.defaultAlphabet = 1;
    ctx->font.characterSet = 0;
}

// The picture of a portrait page as the landscape plot lies on it: turned back upright.
win::Surface upright(const win::Surface& page) {
    win::Surface turned(page.height, page.width);
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) turned.row(x)[page.height - 1 - y] = page.row(y)[x];
    return turned;
}

class TextPages : public PlotFixture {
protected:
    // Renders the plot files in one Ghostscript run and compares each page with its reference.
    void renderAndCompare(const std::vector<std::string>& files,
                          const std::vector<std::string>& references) {
        std::string command = std::string(GS_PROGRAM) +
                              " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 "
                              "-r150 -sOutputFile=" +
                              dir.file("page%d.png");
        for (const std::string& file : files) command += " " + dir.file(file);
        const ToolRun run = runTool(command);
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(run.output, "");
        const bool update = std::getenv("KALVOT_UPDATE_SNAPSHOTS") != nullptr;
        for (size_t i = 0; i < references.size(); ++i) {
            win::Surface page;
            const std::string png = dir.file("page" + std::to_string(i + 1) + ".png");
            ASSERT_EQ(win::readPng(png, page), win::PngStatus::ok) << png;
            const win::Surface picture = upright(page);
            const std::string reference = std::string(KALVOT_FIXTURES) + "/text/" + references[i];
            if (update) {
                std::filesystem::create_directories(std::filesystem::path(reference).parent_path());
                ASSERT_TRUE(win::writePng(picture, reference));
                continue;
            }
            win::Surface expected;
            ASSERT_EQ(win::readPng(reference, expected), win::PngStatus::ok)
                << reference << " (KALVOT_UPDATE_SNAPSHOTS=1 writes it)";
            const win::ImageDifference difference = win::compareImages(picture, expected, 64);
            if (!difference.matches(picture.width * picture.height / 2000))
                win::writePng(picture,
                              (std::filesystem::temp_directory_path() / references[i]).string());
            EXPECT_TRUE(difference.matches(picture.width * picture.height / 2000))
                << references[i] << ": " << difference.differingPixels
                << " pixels differ; the rendering is kept in the temporary directory";
        }
    }
};

// A 2-D axis system on the default A4 page with texts in every alphabet of both fonts, turned
// texts, UTF-8 Greek, Cyrillic and accented letters, and index mode.
void drawTextPage(PlotContext* ctx) {
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 5.0f, 0.0f, 1.0f);
    height(36);
    messag("Every alphabet of kalalf and complx", 494, 330);
    const char* const fonts[2] = {"kalalf", "complx"};
    for (int font = 0; font < 2; ++font) {
        if (font == 1) complx();
        for (int alphabet = 1; alphabet <= 6; ++alphabet) {
            const int y = 460 + (font * 6 + alphabet - 1) * 80;
            ctx->font.defaultAlphabet = 1;
            height(24);
            const std::string label = std::string(fonts[font]) + " " + std::to_string(alphabet);
            messag(label.c_str(), 540, y + 8);
            ctx->font.defaultAlphabet = alphabet;
            height(24);
            messag(latinSample, 780, y);
        }
    }
    ctx->font.defaultAlphabet = 1;
    kalalf();
    height(40);
    angle(90);
    messag("Angle 90", 420, 1500);
    angle(-30);
    messag("Angle -30", 1950, 1590);
    angle(0);
    ctx->font.characterSet = 6;
    messag("UTF-8: Größe, déjà vu, Ñandú, ΣΩΔ αβγ, Привет", 520, 1440);
    complx();
    messag("UTF-8: Größe, déjà vu, Ñandú, ΣΩΔ αβγ, Привет", 520, 1520);
    ctx->font.characterSet = 0;
    ctx->text.indexMode = 1;
    messag("Index mode: E = mc[2$, x]i$ + y]j$[2$", 520, 1620);
    ctx->text.indexMode = 0;
    endgrf();
}

TEST_F(TextPages, TextPageAndFontSheetsRenderAsTheirReferences) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("PS"));
    drawTextPage(ctx);
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    drawFontSheet(ctx, "Default font (kalalf): every glyph of every alphabet");
    kalfin();
    ASSERT_TRUE(openPlot("PS"));
    complx();
    drawFontSheet(ctx, "Complex font (complx): every glyph of every alphabet");
    kalfin();
    EXPECT_EQ(ctx->message.warningCount, 0) << captured();
    renderAndCompare({"kalvot.ps", "kalvot_1.ps", "kalvot_2.ps"},
                     {"text_page.png", "default_font_sheet.png", "complex_font_sheet.png"});
}

} // namespace
