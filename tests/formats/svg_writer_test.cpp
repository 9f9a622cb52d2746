/*
 * Checks the SVG writer's output as exact text, then as seen by xmllint and librsvg. Each test
 * opens a plot through the fixture, draws by calling the writer directly or through the plotting
 * calls above it, and closes the plot before looking at the document. The text comparisons build
 * what they expect from a fixed header, the opening group and the polyline helper, with the header
 * and the end cut off so that a case states only its content. Tests that make several plots reset
 * the context between them, so that the scale, colour, width or clip window of one does not reach
 * the next.
 */
#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "formats/svg_writer.h"
#include "platform/png_reader.h"

#include <cmath>
#include <functional>
#include <vector>

using namespace kalvot;

namespace {

using SvgFile = PlotFixture;

// Compared byte for byte. The date line holds the placeholder that withoutClock leaves in place of
// the real time, so the comparison does not depend on when the test runs.
const std::string header = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
                           "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
                           "  \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
                           "<!-- Created by KALVOT\n"
                           "Version: 10.4\n"
                           "Date   : dd.mm.yyyy hh:mm:ss\n"
                           "-->\n"
                           "<svg width=\"853\" height=\"603\"\n"
                           "  xmlns=\"http://www.w3.org/2000/svg\"\n"
                           "  xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n\n";

// What the plot drew: the document between its header and its end.
std::string drawing(const std::string& svg) {
    const std::string text = withoutClock(svg);
    // A document with another header comes back whole behind a marker that no expected text
    // contains, so the comparison fails and prints everything.
    if (text.compare(0, header.size(), header) != 0) return "(header differs)\n" + text;
    const std::string end = "</svg>\n";
    return text.substr(header.size(), text.size() - header.size() - end.size());
}

// A polyline of the points (i, 2 i) for i = from to to, as the writer breaks it.
std::string polyline(int from, int to) {
    std::string text = "<polyline points=\"\n";
    for (int i = from; i <= to; ++i) {
        text += " " + std::to_string(i) + ".00, " + std::to_string(2 * i) + ".00";
        // The writer breaks the line after every fifth point but not after the last. For 49 to 60
        // the breaks follow 53 and 58; for 0 to 49 the point 49 would be due one, but it ends the
        // list.
        if ((i - from) % 5 == 4 && i != to) text += "\n";
    }
    return text + "\"/>\n";
}

// The group that the first stroke opens when no colour or width has been set: black, one unit
// wide.
const std::string blackGroup = "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"1.000\">\n";

// With the default colour mode an empty plot has no group at all; with mode 0 it has a black
// rectangle over the full 853 by 603 page, inside a group.
TEST_F(SvgFile, EmptyDocumentsByColourMode) {
    ASSERT_TRUE(openPlot("SVG"));
    EXPECT_EQ(ctx->session.colourDepthBits, 24);
    // The height decides the scale: 602 / 2099 is about 0.28680, a little less than the 852 /
    // 2969, about 0.28697, that the width would give.
    EXPECT_FLOAT_EQ(ctx->session.deviceScale, 602.0f / 2099.0f);
    EXPECT_EQ(withoutClock(closedPlotFile()), header + "</svg>\n");
    resetContext();
    ctx->session.requestedColourMode = 0;
    ASSERT_TRUE(openPlot("SVG"));
    EXPECT_EQ(drawing(closedPlotFile()),
              blackGroup + "<rect x=\"0.00\" y=\"0.00\" width=\"853.00\" height=\"603.00\"\n"
                           " fill=\"#000000\" stroke=\"none\"/>\n</g>\n");
}

// Lines in groups of their colour and width: a line element for two points, polylines of at
// most 50 points, each going on from the last point of the one before.
TEST_F(SvgFile, LinesPolylinesAndGroups) {
    // Pen code 3 moves and 2 draws, so a path from a to b makes b - a draws and has b - a + 1
    // points.
    auto path = [](PlotContext* c, int from, int to) {
        svgVector(c, static_cast<float>(from), static_cast<float>(2 * from), 3);
        for (int i = from + 1; i <= to; ++i)
            svgVector(c, static_cast<float>(i), static_cast<float>(2 * i), 2);
    };
    // The expected text is what lies between the header and the closing tag, as drawing returns
    // it.
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> draw;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"one draw after a move: a line", [&](PlotContext* c) { path(c, 1, 2); },
         blackGroup + "<line x1=\"1.00\" y1=\"2.00\" x2=\"2.00\" y2=\"4.00\"/>\n</g>\n"},
        {"60 draws after a move: 50 points, then 11 more from the 50th",
         [&](PlotContext* c) { path(c, 0, 60); },
         blackGroup + polyline(0, 49) + polyline(49, 60) + "</g>\n"},
        {"a move right after a move writes nothing for the first",
         [&](PlotContext* c) {
             svgVector(c, 5, 5, 3);
             path(c, 3, 5);
         },
         blackGroup + polyline(3, 5) + "</g>\n"},
        {"a width inside a path ends it; the next stroke opens a group of the new width",
         [&](PlotContext* c) {
             path(c, 1, 3);
             // Code 6 passes a width in place of a position. The pen stays at (3, 6), where the
             // next line starts.
             svgVector(c, 2.5f, 2.5f, 6);
             svgVector(c, 4, 8, 2);
         },
         blackGroup + polyline(1, 3) + "</g>\n" +
             "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"2.500\">\n" +
             "<line x1=\"3.00\" y1=\"6.00\" x2=\"4.00\" y2=\"8.00\"/>\n</g>\n"},
        {"a colour ends the path and the group",
         [&](PlotContext* c) {
             path(c, 1, 2);
             // Red is in the lowest byte and blue in the third: 0x01FF8000 has red 00, green 80
             // and blue FF, written as #0080ff. The top byte does not appear in the document.
             setColourDispatch(c, 0x01FF8000);
             svgVector(c, 3, 6, 2);
         },
         blackGroup + "<line x1=\"1.00\" y1=\"2.00\" x2=\"2.00\" y2=\"4.00\"/>\n</g>\n" +
             "<g fill=\"none\" stroke=\"#0080ff\" stroke-width=\"1.000\">\n" +
             "<line x1=\"2.00\" y1=\"4.00\" x2=\"3.00\" y2=\"6.00\"/>\n</g>\n"},
        {"rectangles and polygons come after the lines drawn before them",
         [&](PlotContext* c) {
             path(c, 1, 2);
             // The pending path must be written out before the rectangle, or the drawing order
             // would change. The rectangle carries its own fill and leaves the stroke group open,
             // so the next line needs no new one.
             svgRect(c, 1, 2, 3.5f, 4, 255, 0, 0);
             path(c, 3, 4);
             // Six points, one more than fit on a line of the list, so that the break after the
             // fifth shows.
             const float x[6] = {0, 1, 2, 3, 4, 5}, y[6] = {9, 8, 7, 6, 5, 4};
             svgPolygon(c, x, y, 6);
         },
         blackGroup + "<line x1=\"1.00\" y1=\"2.00\" x2=\"2.00\" y2=\"4.00\"/>\n" +
             "<rect x=\"1.00\" y=\"2.00\" width=\"3.50\" height=\"4.00\"\n fill=\"#ff0000\" " +
             "stroke=\"none\"/>\n<line x1=\"3.00\" y1=\"6.00\" x2=\"4.00\" y2=\"8.00\"/>\n" +
             "<polygon fill=\"#000000\" points=\"\n 0.00, 9.00 1.00, 8.00 2.00, 7.00 3.00, 6.00 " +
             "4.00, 5.00\n 5.00, 4.00\"/>\n</g>\n"},
        {"through the dispatch: device units of the page fitted into the window",
         [](PlotContext* c) {
             c->session.deviceScale = 0.5f;
             line(10, 20, 30, 40);
         },
         blackGroup + "<line x1=\"5.00\" y1=\"10.00\" x2=\"15.00\" y2=\"20.00\"/>\n</g>\n"},
        {"a rotated page: plot y along the page",
         [](PlotContext* c) {
             c->session.deviceScale = 0.5f;
             // Plot y becomes the document's x, and plot x runs up from the bottom of a page 2969
             // units long: (10, 20) gives x = 20 * 0.5 = 10 and y = (2969 - 10) * 0.5 = 1479.5.
             c->session.pageRotated = 1;
             line(10, 20, 30, 40);
         },
         blackGroup + "<line x1=\"10.00\" y1=\"1479.50\" x2=\"20.00\" y2=\"1469.50\"/>\n</g>\n"},
        {"widths of plot units in the document's device units, the thinnest one unit",
         [](PlotContext* c) {
             c->session.deviceScale = 0.5f;
             linwid(10);
             // linwid keeps the width negated; the document has it positive and scaled, 10 * 0.5 =
             // 5.
             EXPECT_EQ(c->pen.lineWidth, -10);
             line(10, 20, 30, 40);
             // 1 * 0.5 is below one device unit and is raised to 1.000, which is why the opening
             // black group is expected again.
             linwid(1);
             line(10, 20, 30, 40);
             linwid(3); // 1.5 units
             line(10, 20, 30, 40);
         },
         "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"5.000\">\n"
         "<line x1=\"5.00\" y1=\"10.00\" x2=\"15.00\" y2=\"20.00\"/>\n</g>\n" +
             blackGroup + "<line x1=\"5.00\" y1=\"10.00\" x2=\"15.00\" y2=\"20.00\"/>\n</g>\n" +
             "<g fill=\"none\" stroke=\"#000000\" stroke-width=\"1.500\">\n"
             "<line x1=\"5.00\" y1=\"10.00\" x2=\"15.00\" y2=\"20.00\"/>\n</g>\n"},
        {"a width below one device unit is the thinnest line's",
         [](PlotContext* c) {
             c->session.deviceScale = 0.2f;
             // The lower bound applies after scaling: four plot units are still too thin at this
             // scale.
             linwid(4); // 0.8 units
             line(10, 20, 30, 40);
         },
         blackGroup + "<line x1=\"2.00\" y1=\"4.00\" x2=\"6.00\" y2=\"8.00\"/>\n</g>\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot("SVG")) << c.what;
        c.draw(ctx);
        EXPECT_EQ(drawing(closedPlotFile()), c.expected) << c.what;
        resetContext();
    }
}

// Characters of the standard fonts: text elements in groups of their font, the special
// characters of XML escaped, the library's accented letters in ISO-8859-1, codes beyond them and
// the control codes 0 to 31 (which XML does not allow) as blanks.
TEST_F(SvgFile, Texts) {
    ASSERT_TRUE(openPlot("SVG"));
    useStandardFont(ctx, 5);
    ctx->session.deviceScale = 0.5f;
    ctx->text.charHeight = 40;
    // A stroke first, so that the text has to close the stroke group before opening its own.
    svgVector(ctx, 0, 0, 3);
    svgVector(ctx, 1, 1, 2);
    // The braces turn the character constants into int; a list mixing char and int would not
    // compile here. Code 133 is written as the byte DF, and 187, 1, 10 and 31 each give a blank.
    for (const int code : {int{'&'}, int{'<'}, int{'>'}, int{'a'}, 133, 187, 1, 10, 31})
        svgText(ctx, code, 10, 20, 5);
    // The sign changes in the document because SVG counts angles clockwise. A new angle stays in
    // the font's group, while the new font below opens another.
    ctx->text.textAngle = 30;
    svgText(ctx, 'b', 10, 20, 5);
    ctx->font.psFontNumber = 2;
    svgText(ctx, 'c', 10, 20, 5);
    ctx->text.textAngle = 0;
    // The last argument of svgText, 5, is the character's width: the cell is 0.6 * 39 = 23.4 wide,
    // the margin (23.4 - 5) / 2 = 9.2, and x becomes (10 + 9.2) * 0.5 = 9.60.
    ctx->text.fixedWidth = 1; // centred in a cell of 0.6 x 39 units
    ctx->text.fixedWidthFactor = 1;
    ctx->text.fixedWidthUnits = 0.6f;
    svgText(ctx, 'd', 10, 20, 5);
    const std::string text = "<text x=\"5.00\" y=\"10.00\">";
    EXPECT_EQ(drawing(closedPlotFile()),
              blackGroup + "<line x1=\"0.00\" y1=\"0.00\" x2=\"1.00\" y2=\"1.00\"/>\n</g>\n" +
                  "<g font-family=\"Helvetica\" font-weight=\"bold\" font-style=\"normal\"\n" +
                  "font-size=\"29\" stroke=\"none\" fill=\"#000000\">\n" + text + "&amp;</text>\n" +
                  text + "&lt;</text>\n" + text + "&gt;</text>\n" + text + "a</text>\n" + text +
                  "\xDF</text>\n" + text + " </text>\n" + text + " </text>\n" + text +
                  " </text>\n" + text + " </text>\n" +
                  "<text x=\"5.00\" y=\"10.00\" rotate=\"-30\">b</text>\n</g>\n" +
                  "<g font-family=\"Times\" font-weight=\"normal\" font-style=\"italic\"\n" +
                  "font-size=\"29\" stroke=\"none\" fill=\"#000000\">\n" +
                  "<text x=\"5.00\" y=\"10.00\" rotate=\"-30\">c</text>\n" +
                  "<text x=\"9.60\" y=\"10.00\">d</text>\n</g>\n");
}

// A solid polygon goes to the device only when all its points lie within the clip window;
// otherwise it is hatched, clipped by the pen layer.
TEST_F(SvgFile, PolygonsWithinTheClipWindow) {
    for (const int top : {0, 150}) {
        ASSERT_TRUE(openPlot("SVG"));
        setShadingPattern(ctx, 16);
        // The triangle spans y from 100 to 200, so a top of 150 leaves two of its corners outside
        // the window.
        ctx->session.clipWindow[1] = top;
        float x[3] = {100, 200, 150};
        float y[3] = {100, 100, 200};
        fillPolygon(ctx, x, y, 3);
        const std::string svg = closedPlotFile();
        EXPECT_EQ(svg.find("<polygon") != std::string::npos, top == 0) << top;
        // Hatching shows as line elements of two points each; this search does not match a
        // polyline.
        EXPECT_EQ(svg.find("<line") != std::string::npos, top != 0) << top;
        resetContext();
    }
}

// One document with every feature, judged by xmllint and drawn by librsvg: lines of two widths
// and colours, a polygon, a rectangle and texts, control codes among them.
TEST_F(SvgFile, OutsideReadersAcceptEveryFeature) {
    REQUIRE_TOOL(XMLLINT_PROGRAM, "libxml2-utils");
    REQUIRE_TOOL(RSVG_CONVERT_PROGRAM, "librsvg2-bin");
    ASSERT_TRUE(openPlot("SVG"));
    pagera();
    drawWaveAndAreas(ctx, 3000, 20);
    color("FORE");
    useStandardFont(ctx, 0);
    height(60);
    messag("Nerve fibres & <density>", 1400, 200);
    angle(90);
    messag("per mm", 100, 1500);
    // XML 1.0 forbids codes 1 and 31 even as character references, so xmllint would reject the
    // document if either came through unchanged.
    for (const int code : {1, 9, 10, 13, 31}) svgText(ctx, code, 1400, 400, 5);
    // Closed without closedPlotFile, which takes the file out of the directory; both tools still
    // have to read it there.
    kalfin();
    const std::string file = dir.file("kalvot.svg");
    // With --noout xmllint prints only complaints, so empty output means none, warnings included;
    // --nonet keeps it from fetching the DTD named in the header.
    const ToolRun lint = runTool(std::string(XMLLINT_PROGRAM) + " --noout --nonet " + file);
    EXPECT_EQ(lint.status, 0);
    EXPECT_EQ(lint.output, "");
    const std::string png = dir.file("svg.png");
    const ToolRun render =
        runTool(std::string(RSVG_CONVERT_PROGRAM) + " -b white -o " + png + " " + file);
    EXPECT_EQ(render.status, 0);
    EXPECT_EQ(render.output, "");
    win::Surface picture;
    ASSERT_EQ(win::readPng(png, picture), win::PngStatus::ok);
    EXPECT_EQ(picture.width, 853);
    EXPECT_EQ(picture.height, 603);
    // The rectangle's centre, in device units of 852 / 2969 per plot unit.
    const float s = 852.0f / 2969.0f;
    // The row comes first, then the column: 1400 * s and 1650 * s truncate to row 401 and column
    // 473. The mask drops the top byte, leaving the three colour bytes.
    EXPECT_EQ(picture.row(static_cast<int>(1400 * s))[static_cast<int>(1650 * s)] & 0xFFFFFF,
              0x00C000u);
    // Row 459, column 200, inside an area of a different colour.
    EXPECT_EQ(picture.row(static_cast<int>(1600 * s))[static_cast<int>(700 * s)] & 0xFFFFFF,
              0x0000FFu);
}

} // namespace
