// incfil: the library's own GKSMET and CGM files drawn again into a plot, and the files it
// refuses.
#include "common/decimal_comma_locale.h"
#include "common/ink_agreement.h"
#include "common/page_pictures.h"
#include "common/png_files.h"
#include "common/recording_sink.h"
#include "devices/plot_fixture.h"
#include "draw/colour_tables.h"
#include "formats/metafile_replay.h"
#include "kalvot.h"
#include "raster/memory_raster.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

std::string be16(unsigned v) {
    return {char(v >> 8 & 0xFF), char(v & 0xFF)};
}

// A GKSMET file of a 1000 x 1000 picture with the given fields, eight to a line.
std::string gksmet(const std::vector<const char*>& fields) {
    std::string file = "      10.0      10.0\n";
    for (size_t i = 0; i < fields.size(); ++i) {
        file += fields[i];
        if (i % 8 == 7 || i + 1 == fields.size()) file += "\n";
    }
    return file;
}

// CGM elements: BEGIN METAFILE, COLOUR SELECTION MODE direct, a POLYLINE, a LINE COLOUR in
// direct colour and END METAFILE.
const std::string cgmBegin = be16(0x0020);
const std::string cgmDirect = be16(0x2042) + be16(1);
std::string cgmPolyline(std::initializer_list<int> xy) {
    std::string e = be16(0x403F) + be16(static_cast<unsigned>(2 * xy.size()));
    for (int v : xy) e += be16(static_cast<unsigned>(v) & 0xFFFF);
    return e;
}
std::string cgmColour(int r, int g, int b) {
    return be16(0x5083) + std::string{char(r), char(g), char(b), '\0'};
}
const std::string cgmEnd = be16(0x0040);

const std::string fileError = " <<<< Warning  36: File error in incfil!\n";

class FileInclude : public PlotFixture {
protected:
    // A plot on the memory raster with the include window (100, 200) 500 x 500 plot units.
    void openWithWindow() {
        ASSERT_TRUE(openPlot("VIRT"));
        ImageFileOptions& o = ctx->output.imageFiles;
        o.includeWindowOn = 1;
        o.includeWindow[0] = 100;
        o.includeWindow[1] = 200;
        o.includeWindow[2] = 500;
        o.includeWindow[3] = 500;
    }
    // What incfil draws of the file with these bytes.
    std::vector<RecordedStep> include(const std::string& bytes) {
        dir.write("in.file", bytes);
        RecordingSink sink(ctx);
        incfil("in.file");
        return sink.steps;
    }
};

// The GKSMET picture of 1000 x 1000 goes into the window at half its size: a coordinate field
// c is at 500 c plot units, y upwards from the window's bottom edge at 700.
TEST_F(FileInclude, GksmetPenCodesAndColours) {
    openWithWindow();
    const struct {
        const char* what;
        std::vector<const char*> fields;
        std::vector<RecordedStep> steps;
    } cases[] = {
        {"pen codes follow their point",
         {" 0.2000000", " 0.4000000", " 3.0000000", " 0.6000000", " 0.4000000", " 2.0000000",
          " 0.6000000", " 0.8000000", " 0.2000000", " 0.8000000", " 3.0000000", " 9.0000000"},
         {moveTo(200, 500), drawTo(400, 500), drawTo(400, 300), moveTo(200, 300)}},
        {"a first point without pen code is a move",
         {" 0.2000000", " 0.4000000", " 0.6000000", " 0.4000000", " 2.0000000", " 9.0000000"},
         {moveTo(200, 500), drawTo(400, 500)}},
        {"99 then 20 is colour 100", {"99.0000000", "20.0000000", " 9.0000000"}, {colourOf(100)}},
        {"index 0 is written as 256",
         {"99.0000000", "99.0000000", "87.0000000", "10.0000000", " 9.0000000"},
         {colourOf(0), colourOf(1)}},
        {"colours outside the table are not set",
         {"99.0000000", "99.0000000", "99.0000000", "50.0000000", " 5.0000000", "98.0000000",
          " 9.0000000"},
         {colourOf(89)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(include(gksmet(c.fields)), c.steps);
    }
    EXPECT_EQ(captured(), "");
}

TEST_F(FileInclude, GksmetReversedTableAndReplayOption) {
    openWithWindow();
    ctx->colour.colourTableNumber = ReversedGreyTable;
    ctx->session.colourDepthBits = 24;
    const std::string file = gksmet({"99.0000000", "99.0000000", "87.0000000", "30.0000000",
                                     "99.0000000", "99.0000000", "86.0000000", " 9.0000000"});
    EXPECT_EQ(include(file), (std::vector{colourOf(255), colourOf(21), colourOf(0)}));
    ctx->output.replayOption = 1;
    EXPECT_EQ(include(file), std::vector<RecordedStep>{});
}

TEST_F(FileInclude, GksmetFaults) {
    openWithWindow();
    // A picture of no size: nothing drawn, warning 56.
    dir.write("flat.met", "       0.0      10.0\n 0.1000000 0.1000000 3.0000000 9.0000000\n");
    {
        RecordingSink sink(ctx);
        incfil("flat.met");
        EXPECT_EQ(sink.steps, std::vector<RecordedStep>{});
    }
    EXPECT_NE(captured().find("Warning  56"), std::string::npos) << captured();
    // No end code: what was read stays drawn, warning 122 with its text.
    EXPECT_EQ(include(gksmet({" 0.2000000", " 0.4000000", " 3.0000000", " 0.6000000", " 0.4000000",
                              " 2.0000000", " 0.6000000", " 0.8000000"})),
              (std::vector{moveTo(200, 500), drawTo(400, 500)}));
    EXPECT_NE(captured().find("Warning 122: The GKSMET file is not complete! in incfil"),
              std::string::npos)
        << captured();
}

// A number the format cannot hold or a line longer than a record ends the replay with warning
// 36: what was drawn before it stays, nothing after it is drawn, no frame. The picture size of
// the first line is written with one decimal in 10 characters (0.1 to 99999999.9); a field is
// dd.ddddddd with a blank or a digit first; a record holds 80 characters.
TEST_F(FileInclude, GksmetNumbersAndLinesTheFormatCannotHold) {
    openWithWindow();
    ctx->axisSystem.frameThickness = 1;
    const std::string lines =
        gksmet({" 0.2000000", " 0.4000000", " 3.0000000", " 0.6000000", " 0.4000000", " 2.0000000",
                " 0.6000000", " 0.8000000", " 9.0000000"});
    const std::string body = lines.substr(lines.find('\n') + 1);
    // Two points drawn, a colour set, then the field under test.
    auto after = [](const char* field) {
        return gksmet({" 0.2000000", " 0.4000000", " 3.0000000", " 0.6000000", " 0.4000000",
                       " 2.0000000", "10.0000000", field, " 0.8000000", " 0.8000000",
                       " 9.0000000"});
    };
    const std::vector<RecordedStep> drawn = {moveTo(200, 500), drawTo(400, 500), colourOf(1)};
    const struct {
        const char* what;
        std::string file;
        std::vector<RecordedStep> steps;
    } cases[] = {
        {"a subnormal picture size", "    1e-320    1e-320\n" + body, {}},
        {"an infinite picture size", "       inf      10.0\n" + body, {}},
        {"a picture size that is no number", "      10.0       nan\n" + body, {}},
        {"a negative picture size", "     -10.0      10.0\n" + body, {}},
        {"a picture size below 0.1", "      0.05      10.0\n" + body, {}},
        {"a picture size beyond the field", "      10.0     1e+10\n" + body, {}},
        {"a negative coordinate", after("-0.6000000"), drawn},
        {"a field in exponent form", after(" 6.000e-01"), drawn},
        {"a blank among the digits", after(" 0.6 00000"), drawn},
        {"a field without its point", after(" 0,6000000"), drawn},
        {"a first line longer than a record", std::string(81, ' ') + "\n" + body, {}},
        {"a line longer than a record",
         gksmet({" 0.2000000", " 0.4000000", " 3.0000000", " 0.6000000", " 0.4000000", " 2.0000000",
                 "10.0000000", " 0.6000000"}) +
             std::string(81, '1') + "\n 0.8000000 9.0000000\n",
         drawn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = captured().size();
        EXPECT_EQ(include(c.file), c.steps);
        EXPECT_EQ(captured().substr(before), fileError);
    }
    // A record of 80 characters, with or without CR before its line end, is read.
    ctx->axisSystem.frameThickness = 0;
    const std::string record = " 0.2000000 0.4000000 3.0000000 0.6000000 0.4000000 2.0000000"
                               " 0.6000000 0.8000000";
    ASSERT_EQ(record.size(), 80u);
    const std::string header = "      10.0      10.0";
    for (const char* end : {"\n", "\r\n"}) {
        const size_t before = captured().size();
        EXPECT_EQ(include(header + end + record + end + " 9.0000000" + end),
                  (std::vector{moveTo(200, 500), drawTo(400, 500), drawTo(400, 300)}));
        EXPECT_EQ(captured().substr(before), "");
    }
}

// A GKSMET file that the library wrote, in a program whose locale writes a decimal comma: the
// file is the same, and its picture size "29.7 21.0" is read with its decimal point, so that
// the replay draws what it draws in the C locale.
TEST_F(FileInclude, GksmetInADecimalCommaLocale) {
    const auto written = [this] {
        resetContext();
        EXPECT_TRUE(openPlot("GKSM"));
        drawTestPage(ctx);
        return closedPlotFile();
    };
    const auto replayed = [this](const std::string& file) {
        resetContext();
        openWithWindow();
        std::vector<RecordedStep> steps = include(file);
        kalfin();
        return steps;
    };
    const std::string file = written();
    ASSERT_EQ(file.substr(0, 21), "      29.7      21.0\n");
    const std::vector<RecordedStep> steps = replayed(file);
    ASSERT_FALSE(steps.empty());
    const DecimalCommaLocale comma;
    if (!comma.active()) GTEST_SKIP() << noDecimalCommaLocale;
    EXPECT_EQ(written(), file) << comma.name();
    EXPECT_EQ(replayed(file), steps) << comma.name();
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

// The picture size 1e-320 made the scale infinite and every point the largest int: on the raster
// devices each line of the file walked thousands of millions of pixels. Nothing is drawn now.
TEST_F(FileInclude, SubnormalPictureSizeOnTheRasterDevices) {
    const std::string record = " 0.1000000 0.1000000 3.0000000 0.9000000 0.9000000 2.0000000\n";
    dir.write("tiny.met", "    1e-320    1e-320\n" + record + record + record + " 9.0000000\n");
    for (const char* device : {"PNG", "TIFF", "BMP", "GIF", "PPM"}) {
        SCOPED_TRACE(device);
        resetContext();
        ctx->session.windowGeometryMode = 2;
        ctx->session.userWindowGeometry[2] = 64;
        ctx->session.userWindowGeometry[3] = 48;
        ASSERT_TRUE(openPlot(device));
        const size_t before = captured().size();
        incfil("tiny.met");
        EXPECT_EQ(captured().substr(before), fileError);
        int box[4];
        rasterContentBounds(ctx, &box[0], &box[1], &box[2], &box[3]);
        EXPECT_EQ(box[2], -1) << "ink at " << box[0] << ", " << box[1];
        kalfin();
    }
}

// A line without end: a file of 2 GiB (sparse) whose second line never ends is refused after its
// first record, without holding the line in memory.
TEST_F(FileInclude, GksmetLineWithoutEndIsNotHeld) {
    openWithWindow();
    dir.write("endless.met", "      10.0      10.0\n 0.2000000 0.4000000 3.0000000");
    std::filesystem::resize_file(dir.path() / "endless.met", std::uintmax_t{2} << 30);
    RecordingSink sink(ctx);
    incfil("endless.met");
    EXPECT_EQ(sink.steps, std::vector<RecordedStep>{});
    EXPECT_EQ(captured(), fileError);
}

TEST_F(FileInclude, CgmColoursAndFaults) {
    openWithWindow();
    // Points up to (998, 998) in units of 1/2: a picture of 500 x 500 into the window at scale 1,
    // y upwards from the bottom edge at 700.
    const std::string body = cgmPolyline({0, 0, 998, 998});
    const struct {
        const char* what;
        std::string file;
        std::vector<RecordedStep> steps;
        const char* warning;
    } cases[] = {
        {"black is the foreground, white the background",
         cgmBegin + cgmDirect + cgmColour(0, 0, 0) + body + cgmColour(255, 255, 255) +
             cgmColour(255, 0, 0) + cgmEnd,
         {colourOf(ctx->colour.foregroundIndex), moveTo(100, 700), drawTo(599, 201),
          colourOf(ctx->colour.backgroundIndex), colourOf(rgbToColour(1, 0, 0))},
         nullptr},
        {"indexed colours, coordinates from -32767",
         cgmBegin + be16(0x5081) + std::string("\xC8\0", 2) +
             cgmPolyline({-32767, -32767, -31769, -31769}) + cgmEnd,
         {colourOf(200), moveTo(100, 700), drawTo(599, 201)},
         nullptr},
        {"lines that never leave the axes",
         cgmBegin + cgmDirect + cgmPolyline({0, 0, 0, 998}) + cgmEnd,
         {},
         "Warning  56"},
        {"a file cut short", cgmBegin + cgmDirect + body, {}, "Warning  36"},
        // Parameters the format does not give the element refuse the file before it is drawn.
        {"a colour selection mode other than indexed and direct",
         cgmBegin + be16(0x2042) + be16(2) + body + cgmEnd,
         {},
         "Warning  36"},
        {"a polyline of one and a half points",
         cgmBegin + cgmDirect + body + be16(0x4026) + be16(0) + be16(0) + be16(998) + cgmEnd,
         {},
         "Warning  36"},
        {"a direct line colour of one byte",
         cgmBegin + cgmDirect + body + be16(0x5081) + std::string("\xC8\0", 2) + cgmEnd,
         {},
         "Warning  36"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const size_t before = captured().size();
        EXPECT_EQ(include(c.file), c.steps);
        const std::string warnings = captured().substr(before);
        if (c.warning != nullptr) {
            EXPECT_NE(warnings.find(c.warning), std::string::npos) << warnings;
        } else {
            EXPECT_EQ(warnings, "");
        }
    }
}

TEST_F(FileInclude, RefusedFiles) {
    ASSERT_TRUE(openPlot("HPGL"));
    dir.write("a.ps", "%!PS-Adobe-3.0\n");
    dir.write("a.png", "\x89PNG\r\n\x1a\n" + std::string(17, '\0'));
    dir.write("empty", "");
    const struct {
        const char* file;
        const char* warning;
    } cases[] = {{"a.ps", "Warning  56: Incorrect file format in incfil"},
                 {"empty", "Warning  56: Incorrect file format in incfil"},
                 {"a.png", "Warning  40: File format and output device are incompatible in incfil"},
                 {"missing", "Warning  36: File error in incfil"}};
    for (const auto& c : cases) {
        RecordingSink sink(ctx);
        incfil(c.file);
        EXPECT_EQ(sink.steps, std::vector<RecordedStep>{}) << c.file;
        EXPECT_NE(captured().find(c.warning), std::string::npos) << c.file << "\n" << captured();
    }
}

// The plot's own GKSMET file, under its name or another path to it, is refused: drawn again into
// itself it grew without end.
TEST_F(FileInclude, ThePlotsOwnFileIsRefused) {
    ASSERT_TRUE(openPlot("GKSM"));
    const std::string own = ctx->output.plotFileName;
    const float x[2] = {0.0f, 1.0f}, y[2] = {0.0f, 1.0f};
    graf(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f);
    curve(x, y, 2);
    for (const std::string& name : {own, "./" + own}) {
        RecordingSink sink(ctx);
        incfil(name.c_str());
        EXPECT_EQ(sink.steps, std::vector<RecordedStep>{}) << name;
        EXPECT_NE(captured().find("Warning  36: File error in incfil"), std::string::npos) << name;
    }
    kalfin();
    EXPECT_LT(std::filesystem::file_size(dir.path() / own), 100'000u);
}

// A PNG image of 2 x 2 red pixels goes into the include window (100, 50) 200 x 100 on the memory
// raster, scaled into it, with a frame round it; over the whole page the frame is left out (it is
// drawn there only on PostScript and PDF).
TEST_F(FileInclude, AnImageInTheWindowWithItsFrame) {
    png_files::Bytes rows;
    for (int y = 0; y < 2; ++y) rows.insert(rows.end(), {0, 200, 0, 0, 200, 0, 0});
    const png_files::Bytes png =
        png_files::pngOf({png_files::header(2, 2), png_files::imageData(rows), png_files::iend});
    dir.write("red.png", std::string(png.begin(), png.end()));
    for (const int mode : {1, 2}) {
        resetContext();
        ctx->image.imageColourMode = 1;
        ctx->session.windowGeometryMode = 2;
        ctx->session.userWindowGeometry[2] = 40;
        ctx->session.userWindowGeometry[3] = 30;
        ctx->session.keepDeviceScale = 1;
        ASSERT_TRUE(openPlot("VIRT"));
        ctx->session.deviceScale = 0.1f;
        ctx->session.pageWidthUnits = 400;
        ctx->session.pageHeightUnits = 300;
        ctx->axisSystem.includeImageMode = static_cast<uint8_t>(mode);
        ctx->axisSystem.frameThickness = 1;
        ImageFileOptions& o = ctx->output.imageFiles;
        o.includeWindowOn = 1;
        const int window[4] = {100, 50, 200, 100};
        std::copy(window, window + 4, o.includeWindow);
        incfil("red.png");
        EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
        auto rgb = [&](int x, int y) {
            int value = 0;
            rasterReadPixel(ctx, x, y, &value, 1);
            return value & 0xFFFFFF;
        };
        EXPECT_EQ(rgb(20, 10), 200) << mode;                       // inside: the image's red
        EXPECT_EQ(rgb(10, 5), mode == 1 ? 0xFFFFFF : 200) << mode; // the frame's corner
        if (mode == 1) {
            EXPECT_EQ(rgb(30, 15), 0xFFFFFF); // its far corner, outside the image
        }
        kalfin();
    }
}

// The plot compared: the cross-format plot in a frame on the page's edges (so that the CGM
// picture, which is scaled by its lines' extent, spans the page).
void drawIncludedPlot(PlotContext* ctx) {
    drawCrossFormatPlot(ctx);
    const float w = static_cast<float>(ctx->session.pageWidthUnits);
    const float h = static_cast<float>(ctx->session.pageHeightUnits);
    color("FORE");
    xmove(0, 0);
    xdraw(w, 0);
    xdraw(w, h);
    xdraw(0, h);
    xdraw(0, 0);
}

// The plot written as GKSMET and as CGM and each file included on a PNG page agrees with the plot
// drawn on PNG directly (common/ink_agreement.h): at most 0.1% of the ink pixels of each colour
// missed either way (none are: both files keep the plot's points finer than a pixel, and the
// include window is the page). The CGM page is also kept as a reference picture.
TEST_F(FileInclude, MetafilesDrawnAgainOnPngAgreeWithThePlot) {
    ctx->session.requestedColourMode = 2; // a white page
    ASSERT_TRUE(openPlot("PNG"));
    drawIncludedPlot(ctx);
    kalfin();
    const win::Surface direct = pictureOfPngFile(ctx, dir.file("kalvot.png"));
    std::filesystem::remove(dir.file("kalvot.png"));
    ASSERT_GT(direct.width, 0);
    for (const char* format : {"GKSM", "CGM"}) {
        resetContext();
        ctx->session.requestedColourMode = 2;
        ASSERT_TRUE(openPlot(format));
        drawIncludedPlot(ctx);
        kalfin();
    }
    for (const char* file : {"kalvot.met", "kalvot.cgm"}) {
        SCOPED_TRACE(file);
        resetContext();
        ctx->session.requestedColourMode = 2;
        ASSERT_TRUE(openPlot("PNG"));
        incfil(file);
        kalfin();
        EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
        const win::Surface included = pictureOfPngFile(ctx, dir.file(ctx->output.plotFileName));
        std::filesystem::remove(dir.file(ctx->output.plotFileName));
        ASSERT_EQ(included.width, direct.width);
        ASSERT_EQ(included.height, direct.height);
        const int w = direct.width, h = direct.height;
        const Ink reference = inkOf(direct, w, h, 0, 0), replayed = inkOf(included, w, h, 0, 0);
        const Agreement theirs = compare(replayed, reference), ours = compare(reference, replayed);
        for (int c = Black; c < classCount; ++c) {
            EXPECT_GT(ours.count[c], 200) << classNames[c];
            EXPECT_LE(theirs.missed[c] * 1000, theirs.count[c])
                << theirs.missed[c] << " of " << theirs.count[c] << " " << classNames[c];
            EXPECT_LE(ours.missed[c] * 1000, ours.count[c])
                << ours.missed[c] << " of " << ours.count[c] << " " << classNames[c];
        }
        if (std::string(file) == "kalvot.cgm")
            expectMatchesReference(included,
                                   std::string(KALVOT_FIXTURES) + "/formats/metafile_included.png");
    }
}

} // namespace
