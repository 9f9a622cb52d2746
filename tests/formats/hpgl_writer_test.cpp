#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"

#include <fstream>
#include <sstream>
#include <vector>

using namespace kalvot;

namespace {

using HpglFile = PlotFixture;

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> result;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) result.push_back(line);
    return result;
}

TEST_F(HpglFile, MovesDrawsAndColoursAreCommands) {
    ASSERT_TRUE(openPlot("HPGL"));
    EXPECT_FLOAT_EQ(ctx->session.deviceScale, 4.0f);
    moveDrawDispatch(ctx, 0.0f, 0.0f, 3);
    moveDrawDispatch(ctx, 100.0f, 100.0f, 2);
    setColourDispatch(ctx, 0x010000FF); // explicit red: the nearest rainbow entry, 254: pen 6
    kalfin();
    // The foreground, index 255, is pen 1.
    EXPECT_EQ(dir.read("kalvot.hpg"), " SP1;\nSP1;PU0,8396;PD400,7996;SP6;PU0,0;\n");
}

// Plotters hold pens 1 to 8; pen 0 puts the pen away, as the background is the paper. The
// foreground is pen 1, the pen the header selects, whatever its index in the colour table;
// indices 0 to 8 select their own pen, the others the eight pens in turn.
TEST_F(HpglFile, ColoursArePensOfThePlotter) {
    struct Case {
        const char* table;
        int index;
        const char* command;
    };
    const Case cases[] = {
        {"RAIN", 0, "SP0;"},   {"RAIN", 1, "SP1;"},  {"RAIN", 8, "SP8;"},   {"RAIN", 9, "SP1;"},
        {"RAIN", 16, "SP8;"},  {"RAIN", 17, "SP1;"}, {"RAIN", 100, "SP4;"}, {"RAIN", 254, "SP6;"},
        {"RAIN", 255, "SP1;"}, {"VGA", 15, "SP1;"},  {"VGA", 14, "SP6;"},   {"SMAL", 1, "SP1;"},
        {"RGRE", 255, "SP1;"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot("HPGL"));
        setvlt(c.table);
        setColourDispatch(ctx, c.index);
        kalfin();
        // The header's pen, the foreground's of setvlt and the colour's.
        EXPECT_EQ(takenPlotFile(), std::string(" SP1;\nSP1;SP1;") + c.command + "PU0,0;\n")
            << c.table << " " << c.index;
    }
}

TEST_F(HpglFile, InitialisationHeaderWhenAsked) {
    ctx->output.hpglInitialise = 1;
    ASSERT_TRUE(openPlot("HPGL"));
    kalfin();
    EXPECT_EQ(dir.read("kalvot.hpg"), "IN;SP1;LT;PU;\n SP1;\nSP1;PU0,0;\n");
}

TEST_F(HpglFile, LinesHoldWholeCommandsOfAtMost80Characters) {
    ASSERT_TRUE(openPlot("HPGL"));
    for (int i = 0; i < 200; ++i) moveDrawDispatch(ctx, i * 13.0f, i * 7.0f, 2 + i % 2);
    kalfin();
    std::vector<std::string> file = lines(dir.read("kalvot.hpg"));
    ASSERT_GT(file.size(), 20u);
    for (const std::string& line : file) {
        EXPECT_LE(line.size(), 80u) << line;
        EXPECT_EQ(line.back(), ';') << line;
    }
    // Lines break only where the next command would not fit.
    for (size_t i = 1; i + 1 < file.size(); ++i) EXPECT_GT(file[i].size(), 80u - 14u);
}

TEST_F(HpglFile, FittedPlotterScales) {
    // The page fitted to the plotter's area, at most 4 device units per plot unit unless the
    // device scale is kept as the fit.
    struct Case {
        const char* keyword;
        uint8_t keepDeviceScale;
        float scale;
    };
    const Case cases[] = {
        {"HPA4", 0, 7600.0f / 2099.0f},  {"HPA3", 0, 4.0f},
        {"HPA3", 1, 10870.0f / 2099.0f}, {"HPA2", 1, 13440.0f / 2099.0f},
        {"HPA1", 1, 21360.0f / 2099.0f}, {"HPGL", 1, 4.0f},
    };
    for (const Case& c : cases) {
        ctx->session.keepDeviceScale = c.keepDeviceScale;
        ASSERT_TRUE(openPlot(c.keyword));
        EXPECT_FLOAT_EQ(ctx->session.deviceScale, c.scale) << c.keyword;
        kalfin();
    }
}

// A bitmap that hp2xx wrote as PBM (P4).
struct Bitmap {
    int width = 0, height = 0;
    std::string bits;
    bool black(int x, int y) const {
        int rowBytes = (width + 7) / 8;
        return (static_cast<unsigned char>(bits[y * rowBytes + x / 8]) >> (7 - x % 8)) & 1;
    }
    // Rows (or columns) more than half of whose pixels are black: the long lines.
    std::vector<int> fullRows() const {
        std::vector<int> rows;
        for (int y = 0; y < height; ++y) {
            int n = 0;
            for (int x = 0; x < width; ++x) n += black(x, y);
            if (n > width / 2) rows.push_back(y);
        }
        return rows;
    }
    std::vector<int> fullColumns() const {
        std::vector<int> columns;
        for (int x = 0; x < width; ++x) {
            int n = 0;
            for (int y = 0; y < height; ++y) n += black(x, y);
            if (n > height / 2) columns.push_back(x);
        }
        return columns;
    }
};

Bitmap readPbm(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Bitmap b;
    std::string magic;
    in >> magic >> b.width >> b.height;
    in.get();
    b.bits.assign(std::istreambuf_iterator<char>(in), {});
    EXPECT_EQ(magic, "P4");
    EXPECT_EQ(b.bits.size(), static_cast<size_t>((b.width + 7) / 8 * b.height));
    return b;
}

// hp2xx maps the drawing's extent onto its bitmap with y upwards; three full lines run each
// way: the frame's edges and the quarter line between them.
void expectQuarterLine(const std::vector<int>& lines, bool fromFirst, const std::string& what) {
    ASSERT_EQ(lines.size(), 3u) << what;
    int span = lines[2] - lines[0];
    int expected = fromFirst ? lines[0] + span / 4 : lines[2] - span / 4;
    EXPECT_NEAR(lines[1], expected, 1) << what;
}

TEST_F(HpglFile, Hp2xxRasterisesEveryDevice) {
    REQUIRE_TOOL(HP2XX_PROGRAM, "hp2xx");
    struct Case {
        const char* keyword;
        bool portrait;
    };
    const Case cases[] = {{"HPGL", false}, {"HPA4", false}, {"HPA3", false}, {"HPA2", false},
                          {"HPA1", false}, {"HPGL", true},  {"HPA4", true}};
    for (const Case& c : cases) {
        const std::string what = std::string(c.keyword) + (c.portrait ? " portrait" : "");
        if (c.portrait) std::swap(ctx->session.pageWidth, ctx->session.pageHeight);
        ASSERT_TRUE(openPlot(c.keyword)) << what;
        for (int index = 0; index < 256; ++index) setColourDispatch(ctx, index);
        drawTestPage(ctx);
        kalfin();
        const std::string file = ctx->output.plotFileName;
        ToolRun run = runTool(std::string(HP2XX_PROGRAM) + " -q -m pbm -f page.pbm " + file);
        ASSERT_EQ(run.status, 0) << what << ": " << run.output;
        // Every colour is a pen that hp2xx knows.
        EXPECT_EQ(run.output.find("Illegal pen"), std::string::npos) << what << ": " << run.output;
        Bitmap page = readPbm(dir.file("page.pbm"));
        if (c.portrait && std::string(c.keyword) != "HPGL") {
            // The fitted plotter turns a portrait page: its top edge is on the right, its
            // left edge at the top.
            expectQuarterLine(page.fullColumns(), false, what + " columns");
            expectQuarterLine(page.fullRows(), true, what + " rows");
        } else {
            expectQuarterLine(page.fullRows(), true, what + " rows");
            expectQuarterLine(page.fullColumns(), true, what + " columns");
        }
        if (c.portrait) std::swap(ctx->session.pageWidth, ctx->session.pageHeight);
    }
}

} // namespace
