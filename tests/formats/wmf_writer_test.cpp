// The WMF writer: the page's scale and resolution, the placeable header and every way adding it
// can fail, the pens, brushes and polygons it records, window fonts and the clip of a curve in
// the recording, and write failures. Every file is walked by the test's own reader of the format.
#include "common/ink_agreement.h"
#include "common/mapped_libraries.h"
#include "common/page_pictures.h"
#include "common/wmf_records.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "formats/wmf_writer.h"
#include "kalvot.h"
#include "platform/allocation.h"
#include "platform/png_reader.h"
#include "platform/sequential_files.h"
#include "script/script.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <utility>

using namespace kalvot;

namespace {

constexpr uint16_t SELECTOBJECT = 0x012D, DELETEOBJECT = 0x01F0, CREATEPEN = 0x02FA,
                   CREATEBRUSH = 0x02FC, CREATEFONT = 0x02FB, POLYGON = 0x0324, TEXTOUT = 0x0521,
                   SETWINDOWEXT = 0x020C, SAVEDC = 0x001E, RESTOREDC = 0x0127,
                   INTERSECTCLIPRECT = 0x0416, LINETO = 0x0213, MOVETO = 0x0214;
constexpr size_t pageMarkRecords = 6;

struct WmfFile : PlotFixture {
    void TearDown() override {
        rtl::clearFileFaults();
        rtl::clearAllocationFault();
        PlotFixture::TearDown();
    }
    // The plot's file after kalfin, walked; the walker must find it sound.
    WmfWalk closedWmf(std::string* bytes = nullptr) {
        const std::string file = closedPlotFile();
        if (bytes != nullptr) *bytes = file;
        WmfWalk w = walkWmf(file);
        EXPECT_EQ(w.error, "");
        return w;
    }
    int warnings(int n) {
        const std::string text = captured();
        char tag[16];
        std::snprintf(tag, sizeof tag, "Warning %3d:", n);
        int count = 0;
        for (size_t at = text.find(tag); at != std::string::npos; at = text.find(tag, at + 1))
            ++count;
        return count - std::exchange(counted[n], count);
    }
    std::map<int, int> counted; // warnings of each number already counted
    // The files of the test's directory.
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};

// 1440 units per inch up to 32700 units a side, else 254; the window extent is the page and 20
// units more, and the placeable header, there by default, gives the page and the resolution. The
// header's type word is 1, without which LibreOffice reads no record.
TEST_F(WmfFile, PageSizeAndResolution) {
    struct Case {
        int pageWidth, width, height, unitsPerInch;
    };
    for (const Case c : {Case{2969, 16832, 11900, 1440}, Case{5768, 32700, 11900, 1440},
                         Case{5769, 5769, 2099, 254}}) {
        resetContext();
        ctx->session.pageWidth = static_cast<float>(c.pageWidth);
        EXPECT_EQ(ctx->output.wmfOption, 1);
        ASSERT_TRUE(openPlot("WMF"));
        EXPECT_EQ(ctx->session.colourDepthBits, 24);
        const WmfWalk w = closedWmf();
        EXPECT_TRUE(w.placeable);
        EXPECT_EQ(w.headerType, 1);
        EXPECT_EQ(w.right, c.width) << c.pageWidth;
        EXPECT_EQ(w.bottom, c.height) << c.pageWidth;
        EXPECT_EQ(w.unitsPerInch, c.unitsPerInch) << c.pageWidth;
        const auto ext = recordsOf(w, SETWINDOWEXT);
        ASSERT_EQ(ext.size(), 1u);
        EXPECT_EQ(ext[0].parameters, (std::vector<int16_t>{static_cast<int16_t>(c.height + 20),
                                                           static_cast<int16_t>(c.width + 20)}));
    }
}

// The metafile's stock font opens its face when text first needs it: a WMF plot of lines never
// maps the font libraries. A process of its own (tests/CMakeLists.txt).
using LibrariesLoadedOnDemand = WmfFile;
TEST_F(LibrariesLoadedOnDemand, NotByAWmfPlotWithoutText) {
    ASSERT_TRUE(openPlot("WMF"));
    line(100, 100, 900, 400);
    EXPECT_EQ(closedWmf().error, "");
    EXPECT_FALSE(libraryMapped("libfontconfig"));
    EXPECT_FALSE(libraryMapped("libfreetype"));
}

TEST_F(WmfFile, ThePlaceableHeaderComesBeforeTheRecording) {
    std::string plain, placeable;
    ctx->output.wmfOption = 0;
    ASSERT_TRUE(openPlot("WMF"));
    line(100, 100, 900, 400);
    closedWmf(&plain);
    resetContext();
    ASSERT_TRUE(openPlot("WMF"));
    line(100, 100, 900, 400);
    closedWmf(&placeable);
    ASSERT_EQ(placeable.size(), plain.size() + 22);
    EXPECT_EQ(placeable.substr(0, 4), "\xD7\xCD\xC6\x9A");
    EXPECT_EQ(placeable.substr(22), plain);
    EXPECT_EQ(files(), std::vector<std::string>{}); // no temporary file left
}

// Adding the placeable header fails at a write, for memory and at the rename: the metafile stays
// as recorded, the temporary file is gone, the box tells; a failed write is warning 36 besides.
TEST_F(WmfFile, AFailedPlaceableHeaderKeepsTheRecording) {
    std::string recording;
    ctx->output.wmfOption = 0;
    ASSERT_TRUE(openPlot("WMF"));
    line(100, 100, 900, 400);
    closedWmf(&recording);
    struct Case {
        const char* what;
        void (*fault)(size_t recordingSize);
        int fileErrors;
    };
    const Case cases[] = {
        // The recording and its header written again, then 10 bytes of the new file.
        {"a write",
         [](size_t size) { rtl::failWritesAfter(static_cast<long long>(size) + 18 + 10); }, 1},
        {"memory", [](size_t) { rtl::failAllocation(0); }, 0},
        {"the rename", [](size_t) { rtl::failRenames(EXDEV); }, 0},
    };
    for (const Case& c : cases) {
        resetContext();
        win::script::Session session;
        win::script::answerEveryMessageBox(true);
        ASSERT_TRUE(openPlot("WMF"));
        line(100, 100, 900, 400);
        c.fault(recording.size());
        kalfin();
        rtl::clearFileFaults();
        rtl::clearAllocationFault();
        win::script::answerEveryMessageBox(false);
        const auto boxes = win::script::events(win::script::EventKind::MessageBox);
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].text, L"Open error for WMF file") << c.what;
        EXPECT_EQ(boxes[0].caption, L"dorude") << c.what;
        EXPECT_EQ(warnings(36), c.fileErrors) << c.what;
        EXPECT_EQ(files(), std::vector<std::string>{"kalvot.wmf"}) << c.what;
        EXPECT_EQ(takenPlotFile(), recording) << c.what;
    }
}

// A write of the recording that fails is warning 36, once, and leaves no file.
TEST_F(WmfFile, AFailedRecordingLeavesNoFile) {
    ASSERT_TRUE(openPlot("WMF"));
    rtl::failWritesAfter(1000);
    for (int i = 0; i < 10000; ++i) xdraw(static_cast<float>(i % 2900), static_cast<float>(i % 7));
    kalfin();
    EXPECT_EQ(warnings(36), 1);
    EXPECT_EQ(files(), std::vector<std::string>{});
}

TEST_F(WmfFile, OpenFailures) {
    // No memory for the state.
    int status = 0;
    rtl::failAllocation(0);
    wmfOpen(ctx, "x.wmf", 10, 10, 1, 0, 0, &status);
    EXPECT_EQ(status, -2);
    rtl::clearAllocationFault();
    EXPECT_EQ(ctx->wmfState, nullptr);
    // A file that cannot be created.
    metafl("WMF");
    std::snprintf(ctx->output.plotFileName, sizeof ctx->output.plotFileName, "missing/k.wmf");
    ctx->output.userFileNameState = 1;
    dorude();
    EXPECT_EQ(ctx->session.plotLevel, 0);
    EXPECT_EQ(warnings(36), 1);
    EXPECT_EQ(ctx->wmfState, nullptr);
}

// The first colour selects a pen of the writer's own without deleting the context's; every later
// one deletes the pen it replaces; the last pen is deleted after the recording is closed.
TEST_F(WmfFile, PensAreReplacedAndTheLastDeletedAtTheEnd) {
    ASSERT_TRUE(openPlot("WMF"));
    color("RED");
    line(100, 100, 900, 400);
    color("BLUE");
    const win::HPEN last = ctx->wmfState->pen;
    const WmfWalk w = closedWmf();
    std::vector<uint16_t> functions;
    // The records of the plot, without the mark of the page's corners that ends the recording.
    ASSERT_GE(w.records.size(), pageMarkRecords);
    for (auto r = w.records.begin(); r != w.records.end() - pageMarkRecords; ++r)
        if (r->function == CREATEPEN || r->function == DELETEOBJECT)
            functions.push_back(r->function);
    ASSERT_GE(functions.size(), 3u);
    EXPECT_EQ(functions[0], CREATEPEN);
    EXPECT_EQ(functions[1], CREATEPEN);
    for (size_t i = 2; i < functions.size(); i += 2) {
        EXPECT_EQ(functions[i], DELETEOBJECT);
        EXPECT_EQ(functions[i - 1], CREATEPEN);
    }
    EXPECT_EQ(functions.back(), DELETEOBJECT); // the pen before the last
    EXPECT_FALSE(win::DeleteObject(last));     // already deleted
}

// The recording ends with a line of an invisible pen from the page's top left corner to its
// bottom right, so that a reader that takes the box of what is drawn for the picture's takes the
// page; the pen selected before is selected again and the invisible one deleted.
TEST_F(WmfFile, TheRecordingEndsWithAnInvisibleLineAcrossThePage) {
    ctx->output.wmfOption = 0;
    ASSERT_TRUE(openPlot("WMF"));
    color("RED");
    line(100, 100, 900, 400);
    const WmfWalk w = closedWmf();
    ASSERT_GE(w.records.size(), pageMarkRecords + 2);
    const std::vector<WmfRecord> mark(w.records.end() - pageMarkRecords, w.records.end());
    const int16_t invisible = mark[1].parameters.at(0);
    const int16_t red = std::find_if(w.records.rbegin() + pageMarkRecords, w.records.rend(),
                                     [](const WmfRecord& r) { return r.function == SELECTOBJECT; })
                            ->parameters.at(0);
    const std::vector<WmfRecord> expected = {
        {CREATEPEN, {5, 1, 0, 0, 0}}, {SELECTOBJECT, {invisible}}, {MOVETO, {0, 0}},
        {LINETO, {11900, 16832}},     {SELECTOBJECT, {red}},       {DELETEOBJECT, {invisible}}};
    EXPECT_EQ(mark, expected);
    EXPECT_NE(invisible, red);
    // Nothing was drawn after the pen went home.
    EXPECT_EQ(*(w.records.end() - pageMarkRecords - 1), (WmfRecord{MOVETO, {0, 0}}));
}

// A filled polygon selects a brush of the current colour and then the brush it displaced: the
// context's stock brush, recorded once and reselected from its slot later, never deleted.
TEST_F(WmfFile, PolygonsReselectTheStockBrushFromItsSlot) {
    ASSERT_TRUE(openPlot("WMF"));
    color("RED");
    setShadingPattern(ctx, 16);
    const int x[] = {100, 500, 300}, y[] = {100, 100, 400};
    areaf(x, y, 3);
    areaf(x, y, 3);
    // No points: nothing allocated, nothing recorded.
    rtl::failAllocation(0, true);
    float none[1] = {0};
    wmfFillPolygon(ctx, none, none, 0);
    EXPECT_FALSE(rtl::allocationFaultHappened());
    rtl::clearAllocationFault();
    const WmfWalk w = closedWmf();
    auto brushRecords = [&w] {
        std::vector<WmfRecord> out;
        bool inFill = false;
        for (const WmfRecord& r : w.records) {
            inFill = inFill || r.function == CREATEBRUSH;
            if (inFill && (r.function == CREATEBRUSH || r.function == SELECTOBJECT ||
                           r.function == DELETEOBJECT || r.function == POLYGON))
                out.push_back(r);
        }
        return out;
    }();
    ASSERT_GE(brushRecords.size(), 11u);
    const int16_t red = 0xFF;
    const int16_t fill = brushRecords[1].parameters[0], stock = brushRecords[4].parameters[0];
    EXPECT_NE(fill, stock);
    const std::vector<WmfRecord> expected = {
        {CREATEBRUSH, {0, red, 0, 0}},   {SELECTOBJECT, {fill}},  brushRecords[2],
        {CREATEBRUSH, {0, -1, 0xFF, 0}}, {SELECTOBJECT, {stock}}, {DELETEOBJECT, {fill}},
        {CREATEBRUSH, {0, red, 0, 0}},   {SELECTOBJECT, {fill}},  brushRecords[8],
        {SELECTOBJECT, {stock}},         {DELETEOBJECT, {fill}},
    };
    EXPECT_EQ(brushRecords[2].function, POLYGON);
    EXPECT_EQ(std::vector<WmfRecord>(brushRecords.begin(), brushRecords.begin() + 11), expected);
    EXPECT_EQ(warnings(53), 0);
}

// A window font is made on the recording and measured in a screen context; its characters are
// TEXTOUT records of bytes. A character of no byte of the ANSI code page is stroked instead.
TEST_F(WmfFile, WindowFontTextsAreRecorded) {
    ASSERT_TRUE(openPlot("WMF"));
    height(60);
    winfnt("Arial");
    EXPECT_EQ(ctx->font.fontKind, 2);
    EXPECT_GT(ctx->font.fontCharWidths['A' - 32], 0);
    messag("A", 300, 300);
    ctx->font.characterSet = 6;               // UTF-8
    messag("\xe2\x82\xac\xd0\x96", 300, 600); // the euro sign, then a Cyrillic zhe
    const WmfWalk w = closedWmf();
    const auto fonts = recordsOf(w, CREATEFONT);
    ASSERT_GE(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].parameters[9], 'A' | 'r' << 8);
    const auto texts = recordsOf(w, TEXTOUT);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].parameters[0], 1);
    EXPECT_EQ(texts[0].parameters[1], 'A');
    EXPECT_EQ(texts[1].parameters[1], 0x80); // the euro sign's byte
    // The zhe is stroked: lines after the last text.
    const auto lastText = std::find(w.records.rbegin(), w.records.rend(), texts[1]);
    EXPECT_NE(std::find_if(w.records.rbegin(), lastText,
                           [](const WmfRecord& r) { return r.function == LINETO; }),
              lastText);
}

// A curve clipped to its axis system: the recording's state saved, the clip intersected, and the
// state restored after the curve.
TEST_F(WmfFile, ACurveIsClippedInTheRecording) {
    ASSERT_TRUE(openPlot("WMF"));
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    const std::array<float, 3> x{0.0f, 5.0f, 10.0f}, y{-3.0f, 3.0f, -3.0f};
    curve(x.data(), y.data(), 3);
    endgrf();
    const WmfWalk w = closedWmf();
    std::vector<uint16_t> clipping;
    for (const WmfRecord& r : w.records)
        if (r.function == SAVEDC || r.function == INTERSECTCLIPRECT || r.function == RESTOREDC)
            clipping.push_back(r.function);
    ASSERT_GE(clipping.size(), 3u);
    EXPECT_EQ(std::vector<uint16_t>(clipping.begin(), clipping.begin() + 3),
              (std::vector<uint16_t>{SAVEDC, INTERSECTCLIPRECT, RESTOREDC}));
    const auto clips = recordsOf(w, INTERSECTCLIPRECT);
    EXPECT_LT(clips[0].parameters[3], clips[0].parameters[1]); // left < right
}

} // namespace

namespace {

// libwmf reads every kind of file the writer makes: wmf2svg and wmf2eps convert each without a
// complaint. wmf2svg sizes its picture by the box of what is drawn, not by the window extent; the
// invisible line across the page that ends each recording makes that box the page. Rendered by
// rsvg-convert at the size of our PNG of the same plot, the two agree: at most 1% of the ink
// pixels of each colour of either picture have no ink of their colour within one pixel in the
// other (libwmf strokes the pens' width of 2.5 plot units and smooths their edges, our raster sets
// single pixels; 0.3% is the most seen).
TEST_F(WmfFile, LibwmfReadsEveryFileAndDrawsThePlot) {
    REQUIRE_TOOL(WMF2SVG_PROGRAM, "libwmf-bin");
    REQUIRE_TOOL(WMF2EPS_PROGRAM, "libwmf-bin");
    REQUIRE_TOOL(RSVG_CONVERT_PROGRAM, "librsvg2-bin");
    auto framedPlot = [this] {
        color("FORE");
        pagera();
        drawCrossFormatPlot(ctx);
    };
    struct Variant {
        const char* name;
        void (*setup)(PlotContext*);
    };
    const Variant variants[] = {
        {"plot", [](PlotContext*) {}},
        {"framed", [](PlotContext*) {}},
        {"plain", [](PlotContext* c) { c->output.wmfOption = 0; }},
        {"lowres", [](PlotContext* c) { c->session.pageWidth = 6000.0f; }},
        {"rotated", [](PlotContext* c) { c->session.pageRotated = 1; }},
    };
    std::vector<std::string> names;
    for (const Variant& v : variants) {
        resetContext();
        ctx->session.requestedColourMode = 2;
        v.setup(ctx);
        ASSERT_TRUE(openPlot("WMF")) << v.name;
        framedPlot();
        if (std::string(v.name) == "plot") {
            winfnt("Arial");
            messag("Window font", 1800, 300);
        }
        kalfin();
        names.push_back(std::string(v.name) + ".wmf");
        std::filesystem::rename(dir.path() / "kalvot.wmf", dir.path() / names.back());
    }
    for (const std::string& name : names) {
        const ToolRun svg = runTool(std::string(WMF2SVG_PROGRAM) + " -o " +
                                    dir.file(name + ".svg") + " " + dir.file(name));
        EXPECT_EQ(svg.status, 0) << name << svg.output;
        EXPECT_EQ(svg.output, "") << name;
        const ToolRun eps = runTool(std::string(WMF2EPS_PROGRAM) + " -o " +
                                    dir.file(name + ".eps") + " " + dir.file(name));
        EXPECT_EQ(eps.status, 0) << name << eps.output;
        EXPECT_EQ(eps.output, "") << name;
    }

    // The same plot in our raster.
    resetContext();
    ctx->session.requestedColourMode = 2;
    ASSERT_TRUE(openPlot("PNG"));
    framedPlot();
    kalfin();
    const win::Surface png = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    ASSERT_GT(png.width, 0);
    const ToolRun rsvg = runTool(std::string(RSVG_CONVERT_PROGRAM) + " -b white -w " +
                                 std::to_string(png.width) + " -h " + std::to_string(png.height) +
                                 " -o " + dir.file("wmf.png") + " " + dir.file("framed.wmf.svg"));
    ASSERT_EQ(rsvg.status, 0) << rsvg.output;
    win::Surface picture;
    ASSERT_EQ(win::readPng(dir.file("wmf.png"), picture), win::PngStatus::ok);
    const Ink reference = inkOf(png, png.width, png.height, 0, 0);
    const Agreement theirs = compare(inkOf(picture, png.width, png.height, 0, 0), reference);
    const Agreement ours = compare(reference, inkOf(picture, png.width, png.height, 0, 0, true));
    for (int c = Black; c < classCount; ++c) {
        EXPECT_GT(ours.count[c], 200) << classNames[c];
        EXPECT_LE(theirs.missed[c] * 100, theirs.count[c])
            << theirs.missed[c] << " of libwmf's " << theirs.count[c] << " " << classNames[c]
            << " pixels have none on the raster near them";
        EXPECT_LE(ours.missed[c] * 100, ours.count[c])
            << ours.missed[c] << " of the raster's " << ours.count[c] << " " << classNames[c]
            << " pixels have none of libwmf's near them";
    }
}

} // namespace
