#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "formats/ipe_writer.h"
#include "platform/png_reader.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <regex>
#include <utility>
#include <vector>

using namespace kalvot;

namespace {

using IpeFile = PlotFixture;

const std::string header = "<?xml version=\"1.0\"?>\n"
                           "<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n"
                           "<ipe version=\"70010\" creator=\"Kalvot 10.4\">\n"
                           "<info created=\"D:dddddddddddddd\" modified=\"D:dddddddddddddd\"/>\n"
                           "<preamble>\\usepackage{times,graphicx}</preamble>\n"
                           "<ipestyle name=\"basic\">\n"
                           "<layout paper=\"841.6 595.0\" origin=\"0 0\" frame=\"841.6 595.0\"/>\n"
                           "</ipestyle>\n"
                           "<page>\n"
                           "<layer name=\"alpha\"/>\n"
                           "<view layers=\"alpha\" active=\"alpha\"/>\n";

// The document with the digits of its dates as "d".
std::string withoutDates(std::string ipe) {
    return std::regex_replace(ipe, std::regex("D:\\d{14}"), "D:dddddddddddddd");
}

// What the plot drew: the document between its header and its end.
std::string drawing(const std::string& ipe) {
    const std::string text = withoutDates(ipe);
    if (text.compare(0, header.size(), header) != 0) return "(header differs)\n" + text;
    const std::string end = "</page>\n</ipe>\n";
    return text.substr(header.size(), text.size() - header.size() - end.size());
}

// A path of the points (i, 2 i) for i = from to to in the default pen.
std::string path(int from, int to) {
    std::string text = "<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n";
    for (int i = from; i <= to; ++i)
        text += std::to_string(i) + ".0 " + std::to_string(2 * i) + ".0 " +
                (i == from ? "m" : "l") + "\n";
    return text + "</path>\n";
}

TEST_F(IpeFile, EmptyDocument) {
    ASSERT_TRUE(openPlot("IPE"));
    EXPECT_EQ(ctx->session.colourDepthBits, 24);
    EXPECT_FLOAT_EQ(ctx->session.deviceScale, 72.0f / 254.0f);
    EXPECT_FLOAT_EQ(ctx->output.vectorLineWidth, 2.5f * 72.0f / 254.0f);
    EXPECT_EQ(withoutDates(closedPlotFile()), header + "</page>\n</ipe>\n");
}

// Paths of at most 100 points in the current colour and pen; rectangles and polygons filled.
TEST_F(IpeFile, PathsRectanglesAndPolygons) {
    auto draw = [](PlotContext* c, int from, int to) {
        ipeVector(c, static_cast<float>(from), static_cast<float>(2 * from), 3);
        for (int i = from + 1; i <= to; ++i)
            ipeVector(c, static_cast<float>(i), static_cast<float>(2 * i), 2);
    };
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> run;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"a move after a move writes nothing; a move and a draw: one m, one l",
         [&](PlotContext* c) {
             ipeVector(c, 7, 7, 3);
             draw(c, 1, 2);
         },
         path(1, 2)},
        {"150 draws after a move: 100 points, then a path from the 100th",
         [&](PlotContext* c) { draw(c, 0, 150); }, path(0, 99) + path(99, 150)},
        {"a colour: the path is written out, the next goes on in the colour",
         [&](PlotContext* c) {
             draw(c, 1, 2);
             setColourDispatch(c, 0x010080FF);
             ipeVector(c, 3, 6, 2);
         },
         path(1, 2) +
             "<path layer=\"alpha\" stroke=\"1 0.502 0\" pen=\"0.709\">\n2.0 4.0 m\n3.0 6.0 l\n"
             "</path>\n"},
        {"a rectangle and a polygon after the lines drawn before them",
         [&](PlotContext* c) {
             draw(c, 1, 2);
             ipeRect(c, 1, 2, 3.25f, 4, 0, 0, 255);
             const float x[3] = {0, 1, 2}, y[3] = {5, 6, 7};
             ipePolygon(c, x, y, 3);
         },
         path(1, 2) +
             "<path layer=\"alpha\" fill=\"0 0 1\">\n1.0 2.0 m\n1.0 4.0 l\n3.2 4.0 l\n3.2 2.0 l\n"
             "1.0 2.0 l\n</path>\n<path layer=\"alpha\" fill=\"0 0 0\" stroke=\"0 0 0\">\n"
             "0.0 5.0 m\n1.0 6.0 l\n2.0 7.0 l\n0.0 5.0 l\n</path>\n"},
        {"through the dispatch: points, y upwards", [](PlotContext*) { line(10, 20, 30, 40); },
         "<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n2.8 589.3 m\n8.5 583.7 l\n"
         "</path>\n"},
        {"widths: native above 1, never thinner than the default",
         [](PlotContext* c) {
             linwid(10);
             EXPECT_EQ(c->pen.lineWidth, -10);
             line(10, 20, 30, 40);
             linwid(1);
             EXPECT_EQ(c->pen.lineWidth, 1);
             line(10, 20, 30, 40);
         },
         "<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"2.835\">\n2.8 589.3 m\n8.5 583.7 l\n"
         "</path>\n<path layer=\"alpha\" stroke=\"0 0 0\" pen=\"0.709\">\n2.8 589.3 m\n"
         "8.5 583.7 l\n</path>\n"},
        {"a solid area through the fill layer",
         [](PlotContext* c) {
             setShadingPattern(c, 16);
             float x[3] = {100, 200, 150}, y[3] = {100, 100, 200};
             fillPolygon(c, x, y, 3);
             fillRectangle(c, 100, 100, 200, 200, 0x01FF0000);
         },
         "<path layer=\"alpha\" fill=\"0 0 0\" stroke=\"0 0 0\">\n28.3 566.6 m\n56.7 566.6 l\n"
         "42.5 538.3 l\n28.3 566.6 l\n</path>\n<path layer=\"alpha\" fill=\"0 0 1\">\n"
         "28.3 538.3 m\n28.3 566.6 l\n56.7 566.6 l\n56.7 538.3 l\n28.3 538.3 l\n</path>\n"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(openPlot("IPE")) << c.what;
        c.run(ctx);
        EXPECT_EQ(drawing(closedPlotFile()), c.expected) << c.what;
        resetContext();
    }
}

TEST_F(IpeFile, ColourTexts) {
    char text[32];
    struct Case {
        int r, g, b;
        const char* expected;
    };
    const Case cases[] = {
        {255, 128, 0, "1 0.502 0"}, {0, 0, 0, "0 0 0"}, {1, 254, 255, "0.004 0.996 1"}};
    for (const Case& c : cases) {
        EXPECT_EQ(ipeColour(c.r, c.g, c.b, text, sizeof text),
                  static_cast<int>(std::strlen(c.expected)));
        EXPECT_STREQ(text, c.expected);
    }
    EXPECT_EQ(ipeColour(255, 128, 0, text, 4), 3);
    EXPECT_STREQ(text, "1 0");
}

// Labels: their size from the character height, a stroke only when not black, a turn by a
// rotated box (right-aligned at 90 and 180 degrees), and their characters escaped for LaTeX and
// XML, the accented letters in UTF-8.
TEST_F(IpeFile, Labels) {
    ASSERT_TRUE(openPlot("IPE"));
    useStandardFont(ctx, 0);
    ctx->text.charHeight = 40;
    const std::string at = "<text pos=\"2.8 589.3\" type=\"label\" valign=\"baseline\" ";
    const std::string size = "size=\"16.6\"";
    for (const int code : {int{'%'}, int{'#'}, int{'&'}, int{'<'}, int{'>'}, int{'_'}, int{'^'},
                           int{'\\'}, int{'~'}, int{'{'}, int{'}'}, int{'$'}, 133, 190})
        ipeText(ctx, code, 10, 20, 5);
    setColourDispatch(ctx, 0x010000FF);
    ctx->text.textAngle = 90;
    ipeText(ctx, 'a', 10, 20, 5);
    ipeText(ctx, 127, 10, 20, 5);
    ipeText(ctx, ' ', 10, 20, 5);
    ctx->text.textAngle = 45;
    ipeText(ctx, 'b', 10, 20, 5);
    std::string expected;
    for (const char* shown :
         {"\\%", "#", "\\&amp;", "\\textless", "\\textgreater", "\\_", "\\textasciicircum",
          "\\textbackslash", "\\textasciitilde", "\\{", "\\}", "\\$", "\xC3\x9F", " "})
        expected += at + size + ">" + shown + "</text>\n";
    expected += at + "stroke=\"1 0 0\" " + size + "\nhalign=\"right\" >\\rotatebox{90}a</text>\n";
    expected +=
        at + "stroke=\"1 0 0\" " + size + "\nhalign=\"right\" >\\rotatebox{90}{\xC3\x84}</text>\n";
    expected += at + "stroke=\"1 0 0\" " + size + "\nhalign=\"right\" >\\rotatebox{90}{ }</text>\n";
    expected += at + "stroke=\"1 0 0\" " + size + "\n>\\rotatebox{45}b</text>\n";
    EXPECT_EQ(drawing(closedPlotFile()), expected);
}

// LaTeX sets every label of a document as Ipe hands it over: the label's text (its XML read)
// in a box, with the rotated boxes of the document's preamble (the Times fonts it also names need
// more of TeX Live, and change no label's syntax). One label that LaTeX rejects loses them all
// in Ipe.
::testing::AssertionResult latexSetsTheLabels(const std::string& ipe, const TempDir& dir) {
    if (std::string(PDFLATEX_PROGRAM).ends_with("NOTFOUND"))
        return ::testing::AssertionFailure() << "texlive-latex-base is missing";
    std::string tex = "\\documentclass{article}\\usepackage{graphicx}\n\\begin{document}\n";
    for (size_t at = 0; (at = ipe.find("<text ", at)) != std::string::npos;) {
        const size_t start = ipe.find('>', at) + 1;
        const size_t end = ipe.find("</text>", start);
        std::string label = ipe.substr(start, end - start);
        for (const auto& [entity, c] : {std::pair{"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}})
            for (size_t e = 0; (e = label.find(entity, e)) != std::string::npos; ++e)
                label.replace(e, std::strlen(entity), 1, c);
        tex += "\\sbox0{" + label + "}\n";
        at = end;
    }
    tex += "\\end{document}\n";
    dir.write("labels.tex", tex);
    const ToolRun run = runTool(std::string(PDFLATEX_PROGRAM) +
                                " -interaction=nonstopmode -halt-on-error -output-directory " +
                                dir.path().string() + " " + dir.file("labels.tex"));
    if (run.status == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << tex << run.output;
}

// The document gives Ipe the paper it is drawn on, landscape, turned or a portrait page: the
// page of ipetoipe's PDF has the page's size, and the frame and the quarter lines drawn across
// the page are kept across all of it.
TEST_F(IpeFile, IpeKeepsTheWholePage) {
    REQUIRE_TOOL(IPETOIPE_PROGRAM, "ipe");
    REQUIRE_TOOL(PDFINFO_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    struct Case {
        const char* what;
        bool rotated, portrait;
        const char* layout;
        const char* pageSize;
    };
    const Case cases[] = {
        {"landscape", false, false, "paper=\"841.6 595.0\" origin=\"0 0\" frame=\"841.6 595.0\"",
         "841.6 x 595 pts"},
        {"turned", true, false, "paper=\"595.0 841.6\" origin=\"0 0\" frame=\"595.0 841.6\"",
         "595 x 841.6 pts"},
        {"portrait", false, true, "paper=\"595.0 841.6\" origin=\"0 0\" frame=\"595.0 841.6\"",
         "595 x 841.6 pts"},
    };
    for (const Case& c : cases) {
        ctx->session.pageRotated = c.rotated ? 1 : 0;
        if (c.portrait) std::swap(ctx->session.pageWidth, ctx->session.pageHeight);
        ASSERT_TRUE(openPlot("IPE")) << c.what;
        drawTestPage(ctx);
        const std::string document = closedPlotFile();
        EXPECT_NE(document.find(std::string("<layout ") + c.layout + "/>"), std::string::npos)
            << c.what;
        dir.write("page.ipe", document);
        const ToolRun convert = runTool(std::string(IPETOIPE_PROGRAM) + " -pdf " +
                                        dir.file("page.ipe") + " " + dir.file("page.pdf"));
        ASSERT_EQ(convert.status, 0) << c.what << ": " << convert.output;
        const ToolRun info = runTool(std::string(PDFINFO_PROGRAM) + " " + dir.file("page.pdf"));
        EXPECT_NE(info.output.find(std::string("Page size:       ") + c.pageSize),
                  std::string::npos)
            << c.what << ": " << info.output;
        const ToolRun render =
            runTool(std::string(PDFTOPPM_PROGRAM) + " -r 36 -png -singlefile -thinlinemode solid " +
                    dir.file("page.pdf") + " " + dir.file("page"));
        ASSERT_EQ(render.status, 0) << c.what << ": " << render.output;
        win::Surface picture;
        ASSERT_EQ(win::readPng(dir.file("page.png"), picture), win::PngStatus::ok) << c.what;
        // The picture is the page's size, and lines run across all of it each way: the
        // frame's edges and the quarter lines (a line on the page's edge may fall just outside
        // the picture).
        auto inked = [&picture](int column, int row) {
            return (picture.row(row)[column] & 0xFFFFFF) != 0xFFFFFF;
        };
        int fullRows = 0, fullColumns = 0;
        for (int row = 0; row < picture.height; ++row) {
            int n = 0;
            for (int column = 0; column < picture.width; ++column) n += inked(column, row);
            fullRows += n == picture.width;
        }
        for (int column = 0; column < picture.width; ++column) {
            int n = 0;
            for (int row = 0; row < picture.height; ++row) n += inked(column, row);
            fullColumns += n == picture.height;
        }
        EXPECT_EQ(picture.width, c.portrait || c.rotated ? 298 : 421) << c.what;
        EXPECT_EQ(picture.height, c.portrait || c.rotated ? 421 : 298) << c.what;
        EXPECT_GE(fullRows, 2) << c.what;
        EXPECT_GE(fullColumns, 2) << c.what;
        if (c.portrait) std::swap(ctx->session.pageWidth, ctx->session.pageHeight);
    }
}

// Ipe's own tools read the documents: ipetoipe writes them back with every object kept,
// iperender draws them. Labels are set by LaTeX, for which Ipe needs more of TeX Live than its
// package brings (xcolor): the document with labels is read and written back, the one without
// is drawn as well, and the drawing holds the colours of its lines and areas.
TEST_F(IpeFile, OutsideReadersAcceptEveryFeature) {
    REQUIRE_TOOL(XMLLINT_PROGRAM, "libxml2-utils");
    REQUIRE_TOOL(IPETOIPE_PROGRAM, "ipe");
    REQUIRE_TOOL(IPERENDER_PROGRAM, "ipe");
    auto count = [](const std::string& text, const std::string& what) {
        int n = 0;
        for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
        return n;
    };
    for (const bool labels : {false, true}) {
        ASSERT_TRUE(openPlot("IPE"));
        if (labels) {
            useStandardFont(ctx, 0);
            height(60);
            messag("Fibres: 5% & 10_000 < x^2 {\x84}", 1400, 200);
            angle(90);
            messag("per mm", 100, 1500);
        } else {
            pagera();
            drawWaveAndAreas(ctx, 3000, 10);
        }
        const std::string original = closedPlotFile();
        const std::string file = dir.file("plot.ipe");
        dir.write("plot.ipe", original);
        const ToolRun lint = runTool(std::string(XMLLINT_PROGRAM) + " --noout --nonet " + file);
        EXPECT_EQ(lint.status, 0) << labels;
        EXPECT_EQ(lint.output, "") << labels;
        const ToolRun convert =
            runTool(std::string(IPETOIPE_PROGRAM) + " -xml " + file + " " + dir.file("copy.ipe"));
        EXPECT_EQ(convert.status, 0) << convert.output;
        const std::string written = dir.read("copy.ipe");
        EXPECT_EQ(count(written, "<path"), count(original, "<path")) << labels;
        EXPECT_EQ(count(written, "<text"), count(original, "<text")) << labels;
        if (labels) {
            EXPECT_EQ(count(original, "<text"), 35);
            EXPECT_TRUE(latexSetsTheLabels(original, dir));
            continue;
        }
        const std::string png = dir.file("ipe.png");
        const ToolRun render =
            runTool(std::string(IPERENDER_PROGRAM) + " -png " + file + " " + png);
        EXPECT_EQ(render.status, 0) << render.output;
        win::Surface picture;
        ASSERT_EQ(win::readPng(png, picture), win::PngStatus::ok) << render.output;
        int red = 0, blue = 0, green = 0;
        for (int row = 0; row < picture.height; ++row)
            for (int column = 0; column < picture.width; ++column) {
                const uint32_t pixel = picture.row(row)[column] & 0xFFFFFF;
                red += pixel == 0xFF0000;
                blue += pixel == 0x0000FF;
                green += pixel == 0x00C000;
            }
        EXPECT_GT(red, 1000);
        EXPECT_GT(blue, 1000);
        EXPECT_GT(green, 500);
    }
}

} // namespace
