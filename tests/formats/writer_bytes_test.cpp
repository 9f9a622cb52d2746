// Every file writer's bytes over a set of plots, held as a length and a hash each in
// tests/fixtures/devices/writer_bytes.txt: a change of the engine that is meant to change no
// file (a move of code, a new way of calling the writers) must leave every one of them as it was.
// The run's date and time are masked before the hash (withoutClock). KALVOT_UPDATE_SNAPSHOTS=1 writes the table anew, on purpose only; with
// KALVOT_WRITER_BYTES set to a directory every file is also kept there, masked, to compare two
// builds with cmp.
#include "common/decimal_comma_locale.h"
#include "devices/plot_fixture.h"
#include "draw/frames.h"
#include "draw/pen_layer.h"
#include "draw/symbols.h"
#include "kalvot.h"
#include "output/plot_stream.h"
#include "raster/image_export.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace kalvot;

namespace {

std::string tablePath() {
    return std::string(KALVOT_FIXTURES) + "/devices/writer_bytes.txt";
}

// FNV-1a, 64 bits, as 16 hexadecimal digits.
std::string hashOf(const std::string& bytes) {
    uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= static_cast<uint8_t>(c);
        h *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
    return text;
}

// Every operation of the writers: a start and an end, moves and draws, colours by index and
// explicit, palettes, the page erased, line widths drawn by the device or as outlines, miter
// limits, polygons and rectangles filled by the device or hatched, symbols, frames (drawn by the
// pixel devices themselves, and turned), texts in stroked and, where the device has them, in
// standard fonts.
void drawEveryOperation(PlotContext* ctx, bool standardFonts) {
    color("RED");
    line(100, 100, 900, 400);
    erase();
    drawCrossFormatPlot(ctx);
    drawWaveAndAreas(ctx, 400, 9);
    for (const int option : {1, 0}) {
        ctx->axisSystem.deviceLineWidthOption = static_cast<uint8_t>(option);
        linwid(15);
        lnmlt(2.5f);
        xmove(300.0f, 1800.0f + 100.0f * option);
        xdraw(600.0f, 1950.0f + 100.0f * option);
        xdraw(900.0f, 1800.0f + 100.0f * option);
        linwid(1);
    }
    ctx->axisSystem.deviceLineWidthOption = 1;
    color("MAGE");
    drawFrame(ctx, 2000, 300, 400, 250, 4, 0.0f);
    drawFrame(ctx, 2000, 700, 400, 250, -3, 0.0f);
    drawFrame(ctx, 2500, 300, 300, 200, 2, 30.0f);
    ctx->curve.symbolSize = 40;
    for (int n = 0; n < builtInSymbols; ++n) drawSymbol(ctx, n, 1900 + 40 * n, 1050);
    setvlt("SPEC");
    for (int i = 0; i < 8; ++i) {
        const float k = static_cast<float>(i) / 8.0f;
        setrgb(k, 1.0f - k, 0.5f);
        line(1900 + 100 * i, 1150, 1950 + 100 * i, 1350);
    }
    const float grey[3] = {0.25f, 0.5f, 0.75f};
    myvlt(grey, grey, grey, 3);
    color("FORE");
    height(50);
    messag("Stroked text, \x80 and \xa9", 1900, 1450);
    if (standardFonts) {
        useStandardFont(ctx, 4);
        height(45);
        messag("Standard font \x7f\x80", 1900, 1550);
        angle(30);
        messag("Turned", 1900, 1900);
        angle(0);
    }
    shlrec(2500, 1600, 300, 200);
    areaf(std::array{2400, 2900, 2900, 2400}.data(), std::array{1550, 1550, 1850, 1850}.data(), 4);
}

// How a case's page lies: as the default A4 landscape page, as a portrait page, turned (x and
// y exchanged by every device), or kept unturned on PostScript's and PDF's portrait paper.
enum class Page { Landscape, Portrait, Rotated, Unturned };

struct Case {
    const char* keyword; // the device; "PSRA" and "PDRA" export the memory raster of VIRT
    const char* variant; // what else the case sets, for its name
    void (*setup)(PlotContext*);
};

void none(PlotContext*) {}

const Case cases[] = {
    {"GKSM", "", none},
    {"CGM", "", none},
    {"HPGL", "", none},
    {"HPGL", "initialised", [](PlotContext* c) { c->output.hpglInitialise = 1; }},
    {"HPA4", "", none},
    {"HPA3", "", none},
    {"HPA2", "", none},
    {"HPA1", "", none},
    {"POST", "", none},
    {"PSCL", "", none},
    {"EPS", "", none},
    {"PS", "", none},
    {"PS", "white", [](PlotContext* c) { c->session.requestedColourMode = 2; }},
    {"PDF", "", none},
    {"PDF", "plain", [](PlotContext* c) { c->output.pdfOutputMode = 0; }},
    {"JAVA", "", none},
    {"SVG", "", none},
    {"IPE", "", none},
    {"WMF", "", none},
    {"WMF", "plain", [](PlotContext* c) { c->output.wmfOption = 0; }},
    {"PNG", "", none},
    {"PNG", "rgb", [](PlotContext* c) { c->image.imageColourMode = 1; }},
    {"PNG", "transparent",
     [](PlotContext* c) {
         c->image.imageColourMode = 1;
         c->output.imageFiles.pngTransparency = 1;
     }},
    {"PNG", "palette transparent",
     [](PlotContext* c) { c->output.imageFiles.pngTransparency = 1; }},
    {"PPM", "", none},
    {"IMAG", "", none},
    {"IMAG", "rgb", [](PlotContext* c) { c->image.imageColourMode = 1; }},
    {"PSRA", "", none},
    {"PDRA", "", none},
    {"PDRA", "plain", [](PlotContext* c) { c->output.pdfOutputMode = 0; }},
    {"GIF", "", none},
    {"BMP", "", none},
    {"TIFF", "", none},
};

struct PageCase {
    Page page;
    const char* name;
};
const PageCase pages[] = {{Page::Landscape, "landscape"},
                          {Page::Portrait, "portrait"},
                          {Page::Rotated, "rotated"},
                          {Page::Unturned, "unturned"}};

void setPage(PlotContext* ctx, Page page) {
    SessionState& s = ctx->session;
    if (page == Page::Portrait || page == Page::Unturned) std::swap(s.pageWidth, s.pageHeight);
    if (page == Page::Rotated) s.pageRotated = 1;
    if (page == Page::Unturned) s.pageRotated = 2;
}

bool hasStandardFonts(std::string_view keyword) {
    return keyword == "POST" || keyword == "PSCL" || keyword == "EPS" || keyword == "PS" ||
           keyword == "PDF" || keyword == "SVG" || keyword == "IPE";
}

std::map<std::string, std::string> readTable() {
    std::map<std::string, std::string> table;
    std::ifstream in(tablePath());
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos) table[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return table;
}

// The table's name of a case's file.
std::string caseName(const Case& c, const PageCase& p, bool again) {
    std::string name = std::string(c.keyword) +
                       (*c.variant != '\0' ? std::string(" ") + c.variant : "") + " " + p.name +
                       (again ? " again" : "");
    std::replace(name.begin(), name.end(), ' ', '_');
    return name;
}

class WriterBytes : public PlotFixture {
protected:
    // The case's plot on its device, its clock masked; empty after a failure.
    std::string written(const Case& c, const std::string& name) {
        const std::string keyword = c.keyword;
        const bool exported = keyword == "PSRA" || keyword == "PDRA";
        if (!openPlot(exported ? "VIRT" : c.keyword)) {
            ADD_FAILURE() << name << " is not open";
            return {};
        }
        drawEveryOperation(ctx, hasStandardFonts(keyword));
        std::string file;
        if (exported) {
            flushPolyline(ctx);
            PlotStream* stream = openPlotStream(ctx, dir.file("raster").c_str());
            if (stream == nullptr) {
                ADD_FAILURE() << name << ": no raster file";
                kalfin();
                return {};
            }
            exportImageFile(ctx, stream, "raster",
                            keyword == "PSRA" ? PsRasterImage : PdfRasterImage);
            EXPECT_EQ(closePlotStream(stream), 0) << name;
            kalfin();
            file = dir.read("raster");
            std::filesystem::remove(dir.path() / "raster");
        } else {
            file = closedPlotFile();
        }
        return withoutClock(std::move(file));
    }
};

// A second plot in the same state block shows what a writer keeps from the plot before.
TEST_F(WriterBytes, EveryWriterWritesTheBytesItWroteBefore) {
    const std::map<std::string, std::string> expected = readTable();
    const char* update = std::getenv("KALVOT_UPDATE_SNAPSHOTS");
    const bool updating = update != nullptr && std::string(update) == "1";
    const char* keep = std::getenv("KALVOT_WRITER_BYTES");
    std::ostringstream table;
    for (const Case& c : cases) {
        for (const PageCase& p : pages) {
            resetContext();
            setPage(ctx, p.page);
            c.setup(ctx);
            for (const bool again : {false, true}) {
                if (again && p.page != Page::Landscape) break;
                const std::string name = caseName(c, p, again);
                const std::string file = written(c, name);
                ASSERT_FALSE(file.empty()) << name;
                const std::string entry = std::to_string(file.size()) + " " + hashOf(file);
                table << name << '\t' << entry << '\n';
                if (keep != nullptr)
                    std::ofstream(std::string(keep) + "/" + name, std::ios::binary) << file;
                if (updating) continue;
                const auto held = expected.find(name);
                ASSERT_NE(held, expected.end()) << name << " is not in " << tablePath();
                EXPECT_EQ(entry, held->second) << name << ": the file is not what it was";
            }
        }
    }
    if (updating) std::ofstream(tablePath()) << table.str();
}

// A program whose locale writes a decimal comma, as one with translated messages sets it: every
// writer writes the bytes of the C locale, its numbers with a decimal point.
TEST_F(WriterBytes, EveryWriterWritesTheSameBytesInADecimalCommaLocale) {
    const std::map<std::string, std::string> expected = readTable();
    const DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << noDecimalCommaLocale;
    for (const Case& c : cases) {
        resetContext();
        c.setup(ctx);
        const std::string name = caseName(c, pages[0], false);
        const std::string file = written(c, name);
        ASSERT_FALSE(file.empty()) << name;
        const auto held = expected.find(name);
        ASSERT_NE(held, expected.end()) << name << " is not in " << tablePath();
        EXPECT_EQ(std::to_string(file.size()) + " " + hashOf(file), held->second)
            << name << " in " << comma.name();
    }
}

} // namespace
