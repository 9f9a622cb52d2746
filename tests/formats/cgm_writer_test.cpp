#include "common/ink_agreement.h"
#include "common/page_pictures.h"
#include "devices/device_dispatch.h"
#include "devices/device_state.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "formats/cgm_elements.h"
#include "formats/cgm_writer.h"
#include "platform/allocation.h"
#include "platform/sequential_files.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

using CgmFile = PlotFixture;

std::string bytes(std::initializer_list<int> values) {
    std::string s;
    for (const int v : values) s += static_cast<char>(v);
    return s;
}
std::string word(int w) {
    return bytes({w >> 8 & 0xFF, w & 0xFF});
}
// A string parameter in the long form: length word, count octet, characters, pad to even.
std::string longString(const std::string& text) {
    const auto count = static_cast<int>(text.size());
    std::string s = word(count + 1) + static_cast<char>(count) + text;
    if (count % 2 == 0) s += '\0';
    return s;
}

struct Header {
    std::string name;
    int version;
    std::string title;
    int width, height; // the VDC extent
    int red, green, blue;
};

// The header as the element table gives its bytes, the date masked.
std::string headerBytes(const Header& h) {
    const std::string description = std::string("\"ProfileId:") +
                                    (h.version == 1 ? "CALS" : "WebCGM") +
                                    "\",\"ProfileEd:1.0\",\"Source:KALVOT 10.4\","
                                    "\"Date:yyyymmdd\",\"ColourClass:colour\"";
    std::string b = bytes({0x00, 0x3F}) + longString(h.name);
    b += bytes({0x10, 0x22}) + word(h.version);
    b += bytes({0x10, 0x5F}) + longString(description);
    b += bytes({0x11, 0x66, 0x00, 0x01, 0xFF, 0xFF, 0x00, 0x01});
    b += bytes({0x00, 0x7F}) + longString(h.title);
    if (h.version != 1) b += bytes({0x20, 0x26, 0x00, 0x01, 0x3D, 0x4C, 0xCC, 0xC8});
    b += bytes({0x20, 0x42, 0x00, 0x01});
    b += bytes({0x20, 0xC8}) + word(0) + word(0) + word(h.width) + word(h.height);
    b += bytes({0x20, 0xE4, h.red, h.green, h.blue, 0x00});
    b += bytes({0x00, 0x80});
    return b;
}

// The elements of the picture body as text.
std::vector<std::string> bodyOf(const CgmWalk& walk) {
    std::vector<std::string> body;
    bool inBody = false;
    for (const CgmElement& e : walk.elements) {
        if (e.elementClass == 0) {
            inBody = e.id == 4;
            continue;
        }
        if (inBody) body.push_back(describeCgm(e));
    }
    return body;
}

TEST_F(CgmFile, HeaderAsTheElementTableGivesIt) {
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> setup;
        Header header;
    };
    const Case cases[] = {
        {"default", [](PlotContext*) {}, {"kalvot.cgm", 1, "Picture 1", 5938, 4198, 255, 255, 255}},
        {"WebCGM",
         [](PlotContext* c) { c->output.cgmVersion = 2; },
         {"kalvot.cgm", 2, "Picture 1", 5938, 4198, 255, 255, 255}},
        {"title and background given",
         [](PlotContext* c) {
             OutputState& o = c->output;
             o.cgmTitleGiven = o.cgmBackgroundGiven = 1;
             std::snprintf(o.metafileTitle, sizeof o.metafileTitle, "Lungs");
             o.cgmBackgroundRed = 10;
             o.cgmBackgroundGreen = 20;
             o.cgmBackgroundBlue = 0x1E5; // the low byte
         },
         {"kalvot.cgm", 1, "Lungs", 5938, 4198, 10, 20, 0xE5}},
        {"portrait",
         [](PlotContext* c) { std::swap(c->session.pageWidth, c->session.pageHeight); },
         {"kalvot.cgm", 1, "Picture 1", 4198, 5938, 255, 255, 255}},
        {"rotated",
         [](PlotContext* c) { c->session.pageRotated = 1; },
         {"kalvot.cgm", 1, "Picture 1", 4198, 5938, 255, 255, 255}},
    };
    for (const Case& c : cases) {
        resetContext();
        c.setup(ctx);
        ASSERT_TRUE(openPlot("CGM")) << c.what;
        EXPECT_FLOAT_EQ(ctx->session.deviceScale, 2.0f);
        EXPECT_EQ(ctx->session.colourDepthBits, 24);
        const std::string file = withoutClock(closedPlotFile());
        const std::string header = headerBytes(c.header);
        EXPECT_EQ(file.substr(0, header.size()), header) << c.what;
        // The page fits CGM's 16-bit coordinates: no warning (39 would say it does not).
        EXPECT_EQ(ctx->message.warningCount, 0) << c.what;
        const CgmWalk walk = walkCgm(file);
        EXPECT_TRUE(walk.faults.empty()) << c.what << "\n" << walk.faultText();
        // The end: END PICTURE, END METAFILE, the record filled with blanks.
        const size_t end = file.find_last_not_of(' ');
        ASSERT_NE(end, std::string::npos);
        EXPECT_EQ(file.substr(end - 3, 4), bytes({0x00, 0xA0, 0x00, 0x40})) << c.what;
        EXPECT_EQ(file.size() % 80, 0u) << c.what;
    }
}

// The count octet holds the name's length, the length word one more; a pad octet follows an
// even count. A name of 255 characters or more keeps its last 254.
TEST_F(CgmFile, FileNamesAsStrings) {
    struct Case {
        size_t length;
        std::string expected; // BEGIN METAFILE's first bytes
    };
    const Case cases[] = {
        {7, bytes({0x00, 0x3F, 0x00, 0x08, 0x07})},   {8, bytes({0x00, 0x3F, 0x00, 0x09, 0x08})},
        {10, bytes({0x00, 0x3F, 0x00, 0x0B, 0x0A})},  {253, bytes({0x00, 0x3F, 0x00, 0xFE, 0xFD})},
        {254, bytes({0x00, 0x3F, 0x00, 0xFF, 0xFE})}, {255, bytes({0x00, 0x3F, 0x00, 0xFF, 0xFE})},
        {256, bytes({0x00, 0x3F, 0x00, 0xFF, 0xFE})},
    };
    for (const Case& c : cases) {
        // Long names reach their file through directories of at most 200 characters.
        std::string name;
        while (c.length - name.size() > 200) {
            name += std::string(199, static_cast<char>('a' + name.size() / 200)) + "/";
            std::filesystem::create_directories(dir.path() / name);
        }
        name += std::string(c.length - name.size() - 4, 'x') + ".cgm";
        ASSERT_EQ(name.size(), c.length);
        resetContext();
        OutputState& o = ctx->output;
        std::snprintf(o.plotFileName, sizeof o.plotFileName, "%s", name.c_str());
        o.userFileNameState = 1;
        ASSERT_TRUE(openPlot("CGM")) << c.length;
        ASSERT_EQ(std::string(o.plotFileName), name);
        const std::string file = closedPlotFile();
        const std::string written = name.substr(name.size() - std::min<size_t>(name.size(), 254));
        std::string expected = c.expected + written;
        if (written.size() % 2 == 0) expected += '\0';
        EXPECT_EQ(file.substr(0, expected.size()), expected) << c.length;
        // The next element follows: METAFILE VERSION.
        EXPECT_EQ(file.substr(expected.size(), 2), bytes({0x10, 0x22})) << c.length;
        const CgmWalk walk = walkCgm(file);
        EXPECT_TRUE(walk.faults.empty()) << c.length << "\n" << walk.faultText();
    }
}

TEST_F(CgmFile, PolylineBuffer) {
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> draw;
        std::vector<std::string> body; // behind the colours of the plot's defaults
    };
    const Case cases[] = {
        {"a first draw starts at (0, 0)",
         [](PlotContext* c) { cgmPolyline(c, 100, 200, 2); },
         {"POLYLINE 0,0 100,200"}},
        {"a colour inside a polyline",
         [](PlotContext* c) {
             cgmPolyline(c, 10, 10, 3);
             cgmPolyline(c, 20, 20, 2);
             setColourDispatch(c, 0x010000FF);
             cgmPolyline(c, 30, 30, 2);
         },
         {"POLYLINE 10,10 20,20", "LINE COLOUR 255 0 0", "POLYLINE 20,20 30,30"}},
        {"a move after a move",
         [](PlotContext* c) {
             cgmPolyline(c, 10, 10, 3);
             cgmPolyline(c, 20, 20, 3);
             cgmPolyline(c, 30, 30, 2);
         },
         {"POLYLINE 10,10", "POLYLINE 20,20 30,30"}},
        {"rounded, kept as 16 bits",
         [](PlotContext* c) {
             cgmPolyline(c, 10.49f, 10.5f, 3);
             cgmPolyline(c, -3.7f, 70000.4f, 2);
         },
         {"POLYLINE 10,11 65533,4464"}},
        {"plot units on the page",
         [](PlotContext* c) {
             moveDrawDispatch(c, 100, 200, 3);
             moveDrawDispatch(c, 2969, 0, 2);
         },
         {"POLYLINE 200,3798 5938,4198"}},
        {"plot units on a rotated page",
         [](PlotContext* c) {
             c->session.pageRotated = 1;
             moveDrawDispatch(c, 100, 200, 3);
             moveDrawDispatch(c, 2969, 0, 2);
             c->session.pageRotated = 0;
         },
         {"POLYLINE 400,200 0,5938"}},
        {"plot units with the device offset",
         [](PlotContext* c) {
             c->session.deviceOffsetX = 10;
             moveDrawDispatch(c, 100, 200, 3);
             moveDrawDispatch(c, 110, 200, 2);
             c->session.deviceOffsetX = 0;
         },
         {"POLYLINE 220,3798 240,3798"}},
    };
    ASSERT_TRUE(openPlot("CGM"));
    const std::vector<std::string> defaults = bodyOf(walkCgm(closedPlotFile()));
    for (const Case& c : cases) {
        resetContext();
        ASSERT_TRUE(openPlot("CGM"));
        c.draw(ctx);
        const CgmWalk walk = walkCgm(closedPlotFile());
        EXPECT_TRUE(walk.faults.empty()) << c.what << "\n" << walk.faultText();
        std::vector<std::string> expected = defaults;
        expected.insert(expected.end(), c.body.begin(), c.body.end());
        EXPECT_EQ(bodyOf(walk), expected) << c.what;
    }
}

// 120 draws: elements of 50 points, each after the first starting at the last point of the one
// before, and the rest at the end.
TEST_F(CgmFile, LongPolylinesGoOnFromTheirLastPoint) {
    ASSERT_TRUE(openPlot("CGM"));
    for (int i = 1; i <= 120; ++i) cgmPolyline(ctx, static_cast<float>(i), 7.0f * i, 2);
    const CgmWalk walk = walkCgm(closedPlotFile());
    EXPECT_TRUE(walk.faults.empty()) << walk.faultText();
    std::vector<std::vector<int>> polylines;
    for (const CgmElement& e : walk.elements) {
        if (e.elementClass != 4) continue;
        polylines.emplace_back();
        for (size_t i = 0; i < e.parameters.size(); i += 4)
            polylines.back().push_back(cgmWordAt(e.parameters, i));
    }
    ASSERT_EQ(polylines.size(), 3u);
    EXPECT_EQ(polylines[0].size(), 50u);
    EXPECT_EQ(polylines[1].size(), 50u);
    EXPECT_EQ(polylines[2].size(), 23u);
    EXPECT_EQ(polylines[0].front(), 0);
    EXPECT_EQ(polylines[1].front(), 49);
    EXPECT_EQ(polylines[2].front(), 98);
    EXPECT_EQ(polylines[2].back(), 120);
}

// Whole plots (axes, labels, a hatched area, a curve with symbols, texts, fills as lines) on every
// page: the walker finds every element in its place, and 80-byte records.
TEST_F(CgmFile, WholePlotsAreWellFormed) {
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> setup;
    };
    const Case cases[] = {
        {"landscape", [](PlotContext*) {}},
        {"portrait",
         [](PlotContext* c) { std::swap(c->session.pageWidth, c->session.pageHeight); }},
        {"rotated", [](PlotContext* c) { c->session.pageRotated = 1; }},
        {"WebCGM", [](PlotContext* c) { c->output.cgmVersion = 3; }},
    };
    for (const Case& c : cases) {
        resetContext();
        c.setup(ctx);
        ASSERT_TRUE(openPlot("CGM")) << c.what;
        drawCrossFormatPlot(ctx);
        drawWaveAndAreas(ctx, 3000, 9);
        const CgmWalk walk = walkCgm(closedPlotFile());
        EXPECT_TRUE(walk.faults.empty()) << c.what << "\n" << walk.faultText();
        EXPECT_GT(walk.elements.size(), 500u) << c.what;
        EXPECT_EQ(ctx->message.warningCount, 0) << c.what;
    }
}

// Without its polyline buffer the writer writes no polyline and no colour's polyline: points and
// colours that come all the same leave the file well formed.
TEST_F(CgmFile, NoPolylineWithoutItsBuffer) {
    ASSERT_TRUE(openPlot("CGM"));
    const std::vector<std::string> defaults = bodyOf(walkCgm(closedPlotFile()));
    ASSERT_TRUE(openPlot("CGM"));
    freeDeviceState(ctx);
    for (const int op : {3, 2, 2, 9, 2, 999}) cgmPolyline(ctx, 10.0f * op, 20.0f, op);
    cgmLineColour(ctx, 1, 2, 3);
    const CgmWalk walk = walkCgm(closedPlotFile());
    EXPECT_TRUE(walk.faults.empty()) << walk.faultText();
    std::vector<std::string> expected = defaults;
    expected.push_back("LINE COLOUR 1 2 3");
    EXPECT_EQ(bodyOf(walk), expected);
}

// A write that fails, at the end or in the middle of the plot, is reported once, and no file is
// left behind.
TEST_F(CgmFile, FailedWriteIsReportedOnceAndLeavesNoFile) {
    struct Case {
        long long bytes; // written before the failure
        int points;      // of the plot: 20000 points fill the plot file's buffer before the end
        const char* where;
    };
    const Case cases[] = {
        {0, 100, "kalfin"},   {79, 100, "kalfin"},   {80, 100, "kalfin"},
        {400, 100, "kalfin"}, {100, 20000, "xdraw"}, {70000, 20000, "kalfin"},
    };
    for (const Case& c : cases) {
        resetContext();
        ASSERT_TRUE(openPlot("CGM"));
        const size_t before = captured().size();
        rtl::failWritesAfter(c.bytes);
        for (int i = 0; i < c.points; ++i)
            xdraw(static_cast<float>(100 + i % 2000), static_cast<float>(100 + i % 1500));
        kalfin();
        rtl::clearFileFaults();
        const std::string out = captured().substr(before);
        EXPECT_EQ(out.find(std::string(" <<<< Warning  36: File error in ") + c.where +
                           "!   (kalvot.cgm)\n"),
                  0u)
            << c.bytes << "\n"
            << out;
        EXPECT_EQ(ctx->message.warningCount, 1) << c.bytes;
        EXPECT_NE(out.find("Metafile: " + std::string(48, ' ') + "  <<"), std::string::npos) << out;
        EXPECT_FALSE(dir.exists("kalvot.cgm")) << c.bytes;
    }
}

// The plot LibreOffice draws: axes with labels, a hatched area, a curve with symbols, a text, and
// a curve clipped by the axis system.
void drawLibreOfficePlot(PlotContext* ctx) {
    drawCrossFormatPlot(ctx);
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.5f, 1.5f, -1.5f, 0.5f);
    std::vector<float> x(101), y(101);
    for (int i = 0; i <= 100; ++i) {
        x[i] = 0.1f * static_cast<float>(i);
        y[i] = 2.5f * std::cos(x[i]);
    }
    color("GREEN");
    curve(x.data(), y.data(), 101);
    color("FORE");
    endgrf();
}

// LibreOffice takes a CGM file as an Impress slide of 28 x 15.75 cm: the page scaled to the
// slide's width from its upper-left corner, its lower part cut off. Its PDF, rendered by pdftoppm
// at the scale of our PNG of the same plot (unsmoothed: LibreOffice's strokes are thinner than a
// pixel), agrees with the PNG over the slide's part of the page as the formats agree with each
// other (common/ink_agreement.h): at most 1% of the ink pixels of each colour missed either way.
TEST_F(CgmFile, LibreOfficeDrawsThePlot) {
    REQUIRE_TOOL(SOFFICE_PROGRAM, "libreoffice-impress");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    ctx->session.requestedColourMode = 2; // a white page, as the slide's
    ASSERT_TRUE(openPlot("PNG"));
    const double rasterScale = ctx->session.deviceScale; // pixels per plot unit
    const int pageWidth = ctx->session.pageWidthUnits;
    drawLibreOfficePlot(ctx);
    kalfin();
    resetContext();
    ASSERT_TRUE(openPlot("CGM"));
    drawLibreOfficePlot(ctx);
    kalfin();

    // A profile of its own in the build tree, so that LibreOffice starts as root too, and beside
    // the other build trees' runs.
    const std::string profile = LIBREOFFICE_PROFILE;
    const ToolRun office =
        runTool("HOME=" + profile + "/home " + SOFFICE_PROGRAM + " -env:UserInstallation=file://" +
                profile + "/user --headless --convert-to pdf --outdir " + dir.path().string() +
                " " + dir.file("kalvot.cgm"));
    ASSERT_EQ(office.status, 0) << office.output;
    ASSERT_TRUE(dir.exists("kalvot.pdf")) << office.output;
    const double slideWidthCm = 28.0;
    const double dpi = rasterScale * 2.54 * pageWidth / slideWidthCm;
    const ToolRun poppler =
        runTool(std::string(PDFTOPPM_PROGRAM) + " -png -singlefile -aa no -aaVector no -r " +
                std::to_string(dpi) + " " + dir.file("kalvot.pdf") + " " + dir.file("slide"));
    ASSERT_EQ(poppler.status, 0) << poppler.output;
    win::Surface slide;
    ASSERT_EQ(win::readPng(dir.file("slide.png"), slide), win::PngStatus::ok);
    const win::Surface png = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    ASSERT_GT(png.width, 0) << "our reader could not read our PNG";
    // The slide shows the page's full width and its upper part, the rows above its lower edge.
    EXPECT_NEAR(slide.width, png.width, 2);
    ASSERT_LT(slide.height, png.height);
    const int w = png.width, h = slide.height - 2;
    const Ink reference = inkOf(png, w, h, 0, 0);
    const Agreement theirs = compare(inkOf(slide, w, h, 0, 0), reference);
    const Agreement ours = compare(reference, inkOf(slide, w, h, 0, 0, true));
    for (int c = Black; c < classCount; ++c) {
        EXPECT_GT(ours.count[c], 200) << classNames[c];
        EXPECT_LE(theirs.missed[c] * 100, theirs.count[c])
            << theirs.missed[c] << " of LibreOffice's " << theirs.count[c] << " " << classNames[c]
            << " pixels have none on the raster near them";
        EXPECT_LE(ours.missed[c] * 100, ours.count[c])
            << ours.missed[c] << " of the raster's " << ours.count[c] << " " << classNames[c]
            << " pixels have none of LibreOffice's near them";
    }
}

} // namespace
