#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "formats/postscript.h"
#include "platform/png_reader.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <sstream>

using namespace kalvot;

namespace {

using PostScriptFile = PlotFixture;

std::string readFixture(const std::string& name) {
    std::ifstream in(std::string(KALVOT_FIXTURES) + "/devices/" + name, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// The prolog as the expected file holds it: from "/cm" to the end of GermanVec.
std::string prolog() {
    const std::string file = readFixture("postscript_empty.ps");
    const size_t from = file.find("/cm {");
    const std::string last = "/questiondown ] def\n";
    return file.substr(from, file.find(last) + last.size() - from);
}

// A new state block: the settings that only the block's creation sets are back to their
// values.
PlotContext* freshContext(std::FILE* capture) {
    int status = 0;
    plotContextStore(StoreFree, &status);
    PlotContext* ctx = enterRoutine(0, 3, "fixture");
    ctx->output.warningStream = capture;
    return ctx;
}

// A plot's file without its clock, read after kalfin.
std::string closedFile(PlotContext* ctx, const TempDir& dir) {
    kalfin();
    return withoutClock(dir.read(ctx->output.plotFileName));
}

// The drawing commands: what the page holds after the line width of the defaults up to the
// end of the page, with its lines joined (lines break only at blanks).
std::string drawing(const std::string& file) {
    const std::string start = "0 0 0 f 5.00 cm setlinewidth ";
    const size_t from = file.find(start);
    if (from == std::string::npos) return "(no page)";
    std::string text = file.substr(from + start.size());
    std::erase(text, '\n');
    return text.substr(0, text.find("gsave showpage grestore"));
}

TEST_F(PostScriptFile, EmptyPlotByteForByte) {
    ASSERT_TRUE(openPlot("PS"));
    EXPECT_STREQ(ctx->output.plotFileName, "kalvot.ps");
    EXPECT_FLOAT_EQ(ctx->session.deviceScale, 3900.0f / 2099.0f);
    EXPECT_EQ(ctx->session.colourDepthBits, 24);
    EXPECT_EQ(closedFile(ctx, dir), readFixture("postscript_empty.ps"));
}

// The header and the page set-up of each device and mode; the prolog is the same in all.
TEST_F(PostScriptFile, HeaderByDeviceAndMode) {
    struct Case {
        const char* what;
        const char* keyword;
        std::function<void(PlotContext*)> setUp;
        const char* head; // before the prolog
        const char* tail; // after it
    };
    const std::string dated = "%%Creator: KALVOT  10.4 L\n%%CreationDate: dd.mm.yyyy , hh:mm:ss\n";
    const std::string box = "%%BoundingBox:  21 28 575 811\n";
    const std::string psHead = "%!PS-Adobe-2.0\n" + box + dated;
    const std::string epsHead = "%!PS-Adobe-3.0 EPSF-3.0\n" + box + dated;
    const std::string setUp = "  150 cm   200 cm translate   1.000000  1.000000 scale\n";
    const std::string document = "%%EndProlog\n%%Page: 1 1\ninitgraphics\n" + setUp;
    const std::string ending = "gsave showpage grestore \n%%Trailer \n%%Pages: 1 \n%%EOF \n";
    const std::string caps = "2 setlinecap 2 setlinejoin\n";
    const std::vector<std::pair<Case, std::pair<std::string, std::string>>> cases = {
        {{"EPS", "EPS", nullptr, nullptr, nullptr},
         {epsHead + "%%EndComments\n%%BeginProlog\n",
          setUp + "%%EndProlog\n%%Page: 1 1\n" + caps +
              "0 0 0 f 5.00 cm setlinewidth gsave showpage grestore \n"}},
        {{"PSCL: a black page", "PSCL", nullptr, nullptr, nullptr},
         {psHead + "%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n",
          document + "0 0 3900 5516 0 0 0 e \n" + caps + "255 255 255 f 5.00 cm setlinewidth " +
              ending}},
        {{"POST erases the page in either colour mode", "POST",
          [](PlotContext* c) { c->session.requestedColourMode = 0; }, nullptr, nullptr},
         {psHead + "%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n",
          document + "erasepage\n" + caps + "0 0 0 f 5.00 cm setlinewidth " + ending}},
        {{"PS in colour mode 0: a black page", "PS",
          [](PlotContext* c) { c->session.requestedColourMode = 0; }, nullptr, nullptr},
         {psHead + "%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n",
          document + "0 0 3900 5516 0 0 0 e \n" + caps + "255 255 255 f 5.00 cm setlinewidth " +
              ending}},
        {{"a bare page", "PS", [](PlotContext* c) { c->session.psDocumentMode = 1; }, nullptr,
          nullptr},
         {psHead + "%%EndComments\n%%Page: 1 1\n" + caps,
          setUp + "erasepage\n0 0 0 f 5.00 cm setlinewidth showpage \n"}},
        {{"a bare EPS page", "EPS", [](PlotContext* c) { c->session.psDocumentMode = 1; }, nullptr,
          nullptr},
         {epsHead + "%%EndComments\n%%Page: 1 1\n" + caps,
          setUp + "0 0 0 f 5.00 cm setlinewidth showpage \n"}},
        {{"placed and scaled", "PS",
          [](PlotContext* c) {
              c->output.psPlacementGiven = 1;
              c->output.psOriginX = 300;
              c->output.psOriginY = 100;
              c->output.psScaleFactor = 0.5f;
          },
          nullptr, nullptr},
         {"%!PS-Adobe-2.0\n%%BoundingBox:  85 28 362 420\n" + dated +
              "%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n",
          "%%EndProlog\n%%Page: 1 1\ninitgraphics\n"
          "  600 cm   200 cm translate   0.500000  0.500000 scale\nerasepage\n" +
              caps + "0 0 0 f 5.00 cm setlinewidth " + ending}},
        {{"a portrait page on PSCL", "PSCL",
          [](PlotContext* c) { std::swap(c->session.pageWidth, c->session.pageHeight); }, nullptr,
          nullptr},
         {"%!PS-Adobe-2.0\n" + box +
              "%%Creator: KALVOT  10.4 P\n%%CreationDate: dd.mm.yyyy , hh:mm:ss\n"
              "%%Pages: (atend)\n%%EndComments\n%%BeginProlog\n",
          document + "0 5516 3900 0 0 0 0 e \n" + caps + "255 255 255 f 5.00 cm setlinewidth " +
              ending}},
        {{"a landscape page kept unrotated", "PS",
          [](PlotContext* c) { c->session.pageRotated = 2; }, nullptr, nullptr},
         {"%!PS-Adobe-2.0\n%%BoundingBox:  21 28 575 420\n%%Creator: KALVOT  10.4 P\n"
          "%%CreationDate: dd.mm.yyyy , hh:mm:ss\n%%Pages: (atend)\n%%EndComments\n"
          "%%BeginProlog\n",
          document + "erasepage\n" + caps + "0 0 0 f 5.00 cm setlinewidth " + ending}},
    };
    const std::string procedures = prolog();
    for (const auto& [c, expected] : cases) {
        if (c.setUp) c.setUp(ctx);
        ASSERT_TRUE(openPlot(c.keyword)) << c.what;
        const std::string file = closedFile(ctx, dir);
        const size_t at = file.find(procedures);
        ASSERT_NE(at, std::string::npos) << c.what;
        EXPECT_EQ(file.substr(0, at), expected.first) << c.what;
        EXPECT_EQ(file.substr(at + procedures.size()), expected.second) << c.what;
        ctx = freshContext(capture);
    }
}

// Paths of at most 50 points in rounded device units; a path interrupted by a colour or a
// width goes on from its last point.
TEST_F(PostScriptFile, PathsColoursAndWidths) {
    std::string hundredAndTwenty = "1 2 u ";
    for (int i = 2; i <= 120; ++i) {
        hundredAndTwenty += std::to_string(i) + " " + std::to_string(2 * i) + " d ";
        if (i == 50 || i == 99)
            hundredAndTwenty += "p " + std::to_string(i) + " " + std::to_string(2 * i) + " u ";
    }
    hundredAndTwenty += "p ";
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> draw;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a draw first after the header starts at (0, 0)",
         [](PlotContext* c) { psPolyline(c, 10, 20, 2); }, "0 0 u 10 20 d p "},
        {"two moves in a row",
         [](PlotContext* c) {
             psPolyline(c, 5, 6, 3);
             psPolyline(c, 7, 8, 3);
         },
         "5 6 u p 7 8 u p "},
        {"rounding: plus 0.5, truncated",
         [](PlotContext* c) {
             psPolyline(c, 12.5f, 12.49f, 3);
             psPolyline(c, -0.7f, 3.5f, 2);
         },
         "13 12 u 0 4 d p "},
        {"120 points make three paths",
         [](PlotContext* c) {
             psPolyline(c, 1, 2, 3);
             for (int i = 2; i <= 120; ++i)
                 psPolyline(c, static_cast<float>(i), static_cast<float>(2 * i), 2);
         },
         hundredAndTwenty},
        {"a colour between two draws",
         [](PlotContext* c) {
             psPolyline(c, 0, 0, 3);
             psPolyline(c, 10, 10, 2);
             setColourDispatch(c, 0x010000FF);
             psPolyline(c, 20, 0, 2);
         },
         "0 0 u 10 10 d p 255 0 0 f 10 10 u 20 0 d p "},
        {"line widths: 2 device units per plot unit, at least 5",
         [](PlotContext* c) {
             psPolyline(c, 0, 0, 3);
             psPolyline(c, 10, 0, 2);
             linwid(10);
             EXPECT_EQ(c->pen.lineWidth, -10); // the device draws the width
             psPolyline(c, 20, 0, 2);
             linwid(2);
             linwid(1);
         },
         "0 0 u 10 0 d p 20.00 cm setlinewidth 10 0 u 20 0 d p 5.00 cm setlinewidth "
         "5.00 cm setlinewidth "},
        {"line widths when the device is not to draw them",
         [](PlotContext* c) {
             c->axisSystem.deviceLineWidthOption = 0;
             linwid(10);
             EXPECT_EQ(c->pen.lineWidth, 10); // outlines in the pen layer
         },
         "5.00 cm setlinewidth "},
        {"line widths times the hardware size factor",
         [](PlotContext* c) {
             c->session.hardwareSizeFactor = 1.5f;
             linwid(4);
         },
         "12.00 cm setlinewidth "},
        {"the miter limit is a ratio, at least 1",
         [](PlotContext* c) {
             psPolyline(c, 0, 0, 3);
             psPolyline(c, 10, 0, 2);
             lnmlt(1.0f);
             psPolyline(c, 20, 0, 2);
             linwid(30);
             lnmlt(2.5f);
             EXPECT_EQ(c->pen.miterLimit, 2.5f);
         },
         "0 0 u 10 0 d p 1.00 setmiterlimit 10 0 u 20 0 d p 60.00 cm setlinewidth "
         "2.50 setmiterlimit "},
        {"through the pen: a landscape page turned onto the paper",
         [](PlotContext* c) {
             c->session.deviceScale = 2.0f;
             xmove(100, 10);
             xdraw(200, 30.2f);
         },
         "20 200 u 60 400 d p "},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot("PS")) << c.what;
        c.draw(ctx);
        EXPECT_EQ(drawing(closedFile(ctx, dir)), c.expected) << c.what;
        ctx = freshContext(capture);
    }
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

// The line buffer: lines of at most 80 characters, broken only where the next number or
// command would not fit.
// A solid polygon is a closed path filled by the even-odd rule in the current colour, a
// rectangle the prolog's e in its own colour; the open path is written out before either.
TEST_F(PostScriptFile, FilledPolygonsAndRectangles) {
    ASSERT_TRUE(openPlot("PS"));
    line(10, 10, 20, 10);
    setShadingPattern(ctx, 16);
    float x[4] = {100, 300, 300, 100};
    float y[4] = {100, 100, 150, 150};
    fillPolygon(ctx, x, y, 4);
    fillRectangle(ctx, 100, 100, 300, 150, 0x010000FF);
    // Landscape: plot y runs along the paper's x; 1.858 device units per plot unit.
    EXPECT_EQ(drawing(closedFile(ctx, dir)),
              "19 19 u 19 37 d p 186 186 u 186 557 d 279 557 d 279 186 d 186 186 d eofill "
              "186 186 279 557 255 0 0 e ");
}

// A character of a standard font: the prolog's c shows it centred on its cell's middle, on the
// page turned onto the paper.
TEST_F(PostScriptFile, StandardFontCharacter) {
    ASSERT_TRUE(openPlot("PS"));
    useStandardFont(ctx, 18);
    height(50);
    messag("A", 100, 200);
    const float s = ctx->session.deviceScale;
    const float baseY = ctx->font.textY;
    // Courier's width of 84 / 40 in units of the size, 50 x 1000 / 629.
    const float w = 50 * 0.28346458077430725f * (1000.0f / 629.0f) * (84.0f / 40.0f);
    // The font command of height (the size in points, 50 x 1000 / 629 of the units), then c.
    const std::string expected =
        "(Courier) 20.9 font 65 " + std::to_string(static_cast<int>(s * baseY + 0.5f)) + " " +
        std::to_string(static_cast<int>(s * (100 + w / 2) + 0.5f)) + " 90 c ";
    EXPECT_EQ(drawing(closedFile(ctx, dir)), expected);
}

TEST_F(PostScriptFile, LinesOfAtMost80Characters) {
    ASSERT_TRUE(openPlot("PS"));
    xmove(0, 0);
    for (int i = 1; i < 3000; ++i)
        xdraw(static_cast<float>(i % 2969), static_cast<float>(i % 7 * 300));
    const std::string file = closedFile(ctx, dir);
    const std::string caps = "2 setlinecap 2 setlinejoin\n";
    std::istringstream in(file.substr(file.find(caps) + caps.size()));
    std::string line, previous;
    int lines = 0;
    while (std::getline(in, line) && line[0] != '%') {
        ++lines;
        ASSERT_LE(line.size(), 80u) << line;
        if (!previous.empty()) {
            EXPECT_GT(previous.size() + line.find(' ') + 1, 80u) << previous << "\n" << line;
        }
        previous = line;
    }
    EXPECT_GT(lines, 400);
}

// --- Ghostscript ------------------------------------------------------------------------------

// A page rendered by Ghostscript and read back, with the mapping of plot units to its pixels.
struct RenderedPage {
    win::Surface image;
    double pixelsPerUnit = 0; // pixels per device unit of 1/20 mm
    float deviceScale = 0;

    // The pixel of a plot point on the default landscape page, which the file turns onto the
    // portrait paper: plot x runs up the paper, plot y to the right.
    uint32_t at(float x, float y) const {
        const auto column = static_cast<int>((150.0 + deviceScale * y) * pixelsPerUnit);
        const auto row = static_cast<int>(image.height - (200.0 + deviceScale * x) * pixelsPerUnit);
        if (column < 0 || column >= image.width || row < 0 || row >= image.height) return 0xFFFFFF;
        return image.row(row)[column];
    }
};

constexpr double renderDpi = 200.0;

// Renders a file to PNG (no error allowed) and reads it.
::testing::AssertionResult render(const std::string& file, RenderedPage* page) {
    const std::string png = file + ".png";
    const ToolRun run =
        runTool(std::string(GS_PROGRAM) +
                " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -sPAPERSIZE=a4 -r" +
                std::to_string(static_cast<int>(renderDpi)) + " -sOutputFile=" + png + " " + file);
    if (run.status != 0 || !run.output.empty())
        return ::testing::AssertionFailure() << "gs: status " << run.status << ": " << run.output;
    if (page == nullptr) return ::testing::AssertionSuccess();
    const win::PngStatus status = win::readPng(png, page->image);
    if (status != win::PngStatus::ok)
        return ::testing::AssertionFailure() << png << ": " << win::pngStatusText(status);
    page->pixelsPerUnit = 0.1417322835 * renderDpi / 72.0;
    return ::testing::AssertionSuccess();
}

bool dark(uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) + ((pixel >> 8) & 0xFF) + (pixel & 0xFF) < 300;
}
bool white(uint32_t pixel) {
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

// One page with every feature, rendered once: a miter limit, the eight line styles, three
// widths, three colours and two clipped lines, checked at the places where the drawing must,
// and must not, put ink.
TEST_F(PostScriptFile, GhostscriptRendersStylesWidthsColoursAndClipping) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("PS"));
    lnmlt(1.0f); // at the thinnest width: still a ratio PostScript accepts
    pagera();
    struct Style {
        int count;
        int lengths[4];
    };
    const Style styles[8] = {
        {1, {1}},      {2, {1, 10}}, {2, {10, 10}}, {4, {30, 15, 10, 15}}, {4, {1, 15, 15, 15}},
        {2, {20, 15}}, {2, {1, 20}}, {2, {30, 20}}};
    linwid(3);
    for (int n = 0; n < 8; ++n) {
        lintyp(n);
        line(200, 150 + 60 * n, 1400, 150 + 60 * n);
    }
    solid();
    const int widths[3] = {1, 10, 30};
    for (int i = 0; i < 3; ++i) {
        linwid(widths[i]);
        line(200, 800 + 100 * i, 1400, 800 + 100 * i);
    }
    linwid(10);
    const char* colours[3] = {"RED", "GREE", "BLUE"};
    for (int i = 0; i < 3; ++i) {
        color(colours[i]);
        line(200, 1150 + 60 * i, 1400, 1150 + 60 * i);
    }
    color("FORE");
    linwid(3);
    const int window[4] = {1600, 200, 2200, 700};
    std::copy(window, window + 4, ctx->session.clipWindow);
    line(1500, 400, 2300, 400);
    line(1900, 100, 1900, 800);
    const float deviceScale = ctx->session.deviceScale;
    kalfin();

    RenderedPage page;
    ASSERT_TRUE(render(dir.file("kalvot.ps"), &page));
    page.deviceScale = deviceScale;
    // Ink across a line at (x, y): within a pixel either side of its centre.
    auto inkAt = [&](float x, float y) {
        const float pixel = static_cast<float>(1.0 / (page.pixelsPerUnit * deviceScale));
        return dark(page.at(x, y)) || dark(page.at(x, y - pixel)) || dark(page.at(x, y + pixel));
    };
    auto clearAt = [&](float x, float y) {
        const float pixel = static_cast<float>(1.0 / (page.pixelsPerUnit * deviceScale));
        return white(page.at(x, y)) && white(page.at(x, y - pixel)) && white(page.at(x, y + pixel));
    };

    // Dashes where the pattern has them, gaps where it has gaps (the gaps of 10 plot units and
    // more: the square caps close the rest partly).
    for (int n = 0; n < 8; ++n) {
        const float y = static_cast<float>(150 + 60 * n);
        float x = 200;
        for (int k = 0; x < 1300; k = (k + 1) % styles[n].count) {
            const auto length = static_cast<float>(styles[n].lengths[k]);
            const float centre = x + length / 2;
            if (k % 2 == 0) {
                EXPECT_TRUE(inkAt(centre, y)) << "style " << n << " dash at " << centre;
            } else if (length >= 10) {
                EXPECT_TRUE(clearAt(centre, y)) << "style " << n << " gap at " << centre;
            }
            x += length;
        }
    }

    // Widths: 5, 20 and 60 device units across the line, in pixels.
    for (int i = 0; i < 3; ++i) {
        const float y = static_cast<float>(800 + 100 * i);
        int inked = 0;
        for (float across = y - 40; across <= y + 40; across += 0.05f)
            inked += dark(page.at(800, across));
        const double pixels = inked * 0.05 * deviceScale * page.pixelsPerUnit;
        const double expected = std::max(2 * widths[i], 5) * page.pixelsPerUnit;
        EXPECT_NEAR(pixels, expected, 1.5) << "width " << widths[i];
    }

    EXPECT_EQ(page.at(800, 1150) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(page.at(800, 1210) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(page.at(800, 1270) & 0xFFFFFF, 0x0000FFu);

    // The clipped lines stop at the clip window (the square caps reach 1.6 plot units on).
    EXPECT_TRUE(inkAt(1603, 400));
    EXPECT_TRUE(inkAt(2197, 400));
    EXPECT_TRUE(clearAt(1595, 400));
    EXPECT_TRUE(clearAt(2205, 400));
    EXPECT_TRUE(inkAt(1900, 203));
    EXPECT_TRUE(inkAt(1900, 697));
    EXPECT_TRUE(clearAt(1900, 195));
    EXPECT_TRUE(clearAt(1900, 705));
    // The frame of the page, and nothing where nothing was drawn.
    EXPECT_TRUE(inkAt(1000, 0.5f));
    EXPECT_TRUE(inkAt(1000, 2098.5f));
    EXPECT_TRUE(clearAt(2500, 1500));
}

// Ghostscript's bounding box device finds the drawing of a framed page where the EPS file's
// bounding box says the page lies.
TEST_F(PostScriptFile, EpsBoundingBoxAgreesWithGhostscript) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("EPS"));
    pagera();
    kalfin();
    const std::string file = dir.read("kalvot.eps");
    int declared[4];
    ASSERT_EQ(std::sscanf(file.c_str() + file.find("%%BoundingBox:"),
                          "%%%%BoundingBox: %d %d %d %d", &declared[0], &declared[1], &declared[2],
                          &declared[3]),
              4);
    const ToolRun run = runTool(std::string(GS_PROGRAM) + " -q -dSAFER -dBATCH -dNOPAUSE " +
                                "-sDEVICE=bbox " + dir.file("kalvot.eps"));
    ASSERT_EQ(run.status, 0) << run.output;
    int found[4];
    ASSERT_EQ(std::sscanf(run.output.c_str(), "%%%%BoundingBox: %d %d %d %d", &found[0], &found[1],
                          &found[2], &found[3]),
              4)
        << run.output;
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(found[i], declared[i], 1) << i << ": " << run.output;
    EXPECT_TRUE(render(dir.file("kalvot.eps"), nullptr));
}

TEST_F(PostScriptFile, MillionPointPolylineRenders) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("PS"));
    constexpr int points = 1000000;
    for (int i = 0; i < points; ++i) {
        const double t = 10.0 * i / (points - 1);
        const auto x = static_cast<float>(t * 296.9);
        const auto y =
            static_cast<float>((1.3 - std::sin(t) - 0.1 * std::sin(40 * t)) * 2099 / 2.6);
        if (i == 0)
            xmove(x, y);
        else
            xdraw(x, y);
    }
    kalfin();
    EXPECT_EQ(ctx->session.vectorCount, points - 1);
    const ToolRun run = runTool(std::string(GS_PROGRAM) +
                                " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r20 -sOutputFile=" +
                                dir.file("million.png") + " " + dir.file("kalvot.ps"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");
}

} // namespace
