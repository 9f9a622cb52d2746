#include "devices/device_dispatch.h"
#include "devices/external_tools.h"
#include "devices/plot_fixture.h"
#include "draw/area_fill.h"
#include "formats/pdf_writer.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "raster/image_export.h"
#include "raster/memory_raster.h"

#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <regex>
#include <vector>

using namespace kalvot;

namespace {

// What every page of a plot holds before its drawing: the start of the document (width, cap and
// join) and the defaults of the plot (the foreground colour, the width of linwid 1).
const std::string pageStart = "0.709 w\n2 J\n2 j\n0 0 0 RG\n0 0 0 rg\n0.709 w\n";

// The document with the digits of its creation date as "d".
std::string withoutDate(std::string pdf) {
    const size_t at = pdf.find("/CreationDate (D:");
    if (at != std::string::npos) pdf.replace(at + 17, 14, 14, 'd');
    return pdf;
}

// The data of every stream, in the order of the document; deflated ones inflated.
struct Stream {
    std::string dictionary;
    std::string data;
};

std::string inflated(const std::string& packed) {
    z_stream z{};
    EXPECT_EQ(inflateInit(&z), Z_OK);
    std::string raw;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        char chunk[65536];
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        result = inflate(&z, Z_NO_FLUSH);
        raw.append(chunk, sizeof chunk - z.avail_out);
    }
    EXPECT_EQ(result, Z_STREAM_END);
    inflateEnd(&z);
    return raw;
}

std::vector<Stream> streamsOf(const std::string& pdf) {
    std::vector<Stream> streams;
    size_t at = 0;
    while ((at = pdf.find("stream\n", at)) != std::string::npos) {
        if (at >= 3 && pdf.compare(at - 3, 3, "end") == 0) {
            at += 7;
            continue;
        }
        const size_t open = pdf.rfind(" 0 obj\n", at) + 7;
        const size_t start = at + 7;
        const size_t end = pdf.find("endstream\n", start);
        Stream s{pdf.substr(open, start - open), pdf.substr(start, end - start)};
        if (s.dictionary.find("/FlateDecode") != std::string::npos) s.data = inflated(s.data);
        streams.push_back(s);
        at = end + 10;
    }
    return streams;
}

bool isContent(const Stream& s) {
    return s.dictionary.find("/XObject") == std::string::npos;
}

// The drawing of all content streams, joined, after what each page starts with.
std::string drawing(const std::string& pdf) {
    std::string all;
    for (const Stream& s : streamsOf(pdf))
        if (isContent(s)) all += s.data;
    if (all.compare(0, pageStart.size(), pageStart) == 0) all.erase(0, pageStart.size());
    return all;
}

// An object of the document ("n 0 obj" up to its "endobj").
std::string object(const std::string& pdf, int n) {
    const std::string head = "\n" + std::to_string(n) + " 0 obj\n";
    const size_t at = pdf.find(head);
    if (at == std::string::npos) return "";
    return pdf.substr(at + head.size(), pdf.find("endobj\n", at) - at - head.size());
}

std::vector<std::string> pagesOf(const std::string& pdf) {
    std::vector<std::string> pages;
    const std::regex page("\\n(\\d+) 0 obj\\n<<\\n/Type /Page\\n");
    for (auto it = std::sregex_iterator(pdf.begin(), pdf.end(), page); it != std::sregex_iterator();
         ++it)
        pages.push_back(object(pdf, std::stoi((*it)[1])));
    return pages;
}

// qpdf's check: no error, no warning.
::testing::AssertionResult qpdfAccepts(const std::string& file) {
    const ToolRun run = runTool(std::string(QPDF_PROGRAM) + " --check " + file);
    if (run.status == 0 && run.output.find("WARNING") == std::string::npos &&
        run.output.find("No syntax or stream encoding errors found") != std::string::npos)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "qpdf --check " << file << ":\n" << run.output;
}

// Every document a test reads back from its file is one that qpdf accepts.
class PdfFile : public PlotFixture {
protected:
    std::string acceptedPdf() {
        kalfin();
        EXPECT_TRUE(qpdfAccepts(dir.file(ctx->output.plotFileName)));
        return takenPlotFile();
    }
};

TEST_F(PdfFile, EmptyPlainDocumentByteForByte) {
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    EXPECT_EQ(ctx->session.colourDepthBits, 24);
    EXPECT_FLOAT_EQ(ctx->session.deviceScale, 3900.0f * 0.5f * 72.0f / 254.0f / 2099.0f);
    const std::string pdf = acceptedPdf();
    EXPECT_EQ(withoutDate(pdf),
              "%PDF-1.3\n"
              "3 0 obj\n<< /Length 4 0 R >>\nstream\n" +
                  pageStart +
                  "endstream\nendobj\n"
                  "4 0 obj\n42\nendobj\n"
                  "5 0 obj\n<<\n/Type /Page\n/MediaBox [0 0 553 782]\n/Parent 2 0 R\n/Rotate 90\n"
                  "/Resources << /ProcSet [/PDF]\n>>\n/Contents 3 0 R\n>>\nendobj\n"
                  "2 0 obj\n<< /Type /Pages /Kids [\n5 0 R\n] /Count 1\n>>\nendobj\n"
                  "1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n>>\nendobj\n"
                  "6 0 obj\n<< /CreationDate (D:dddddddddddddd)\n/Producer (KALVOT 10.3)\n>>\n"
                  "endobj\n"
                  "xref\n0 7\n"
                  "0000000000 65535 f \n"
                  "0000000311 00000 n \n"
                  "0000000252 00000 n \n"
                  "0000000009 00000 n \n"
                  "0000000103 00000 n \n"
                  "0000000121 00000 n \n"
                  "0000000360 00000 n \n"
                  "trailer\n<< /Size 7 /Root 1 0 R /Info 6 0 R\n>>\nstartxref\n438\n%%EOF\n");
    dir.write("empty.pdf", pdf);
    EXPECT_TRUE(qpdfAccepts(dir.file("empty.pdf")));
}

// The page in points and its turn: a landscape page lies turned on the portrait paper unless
// it is to stay unrotated; a page of colour mode 0 is black.
TEST_F(PdfFile, PageSizeScaleAndBackground) {
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> setUp;
        const char* mediaBox;
        bool rotated;
        const char* background;
    };
    const Case cases[] = {
        {"A4 landscape", nullptr, "[0 0 553 782]", true, ""},
        {"A4 portrait",
         [](PlotContext* c) { std::swap(c->session.pageWidth, c->session.pageHeight); },
         "[0 0 553 782]", false, ""},
        {"landscape kept unrotated", [](PlotContext* c) { c->session.pageRotated = 2; },
         "[0 0 553 391]", false, ""},
        {"a paper of 100 x 100 mm",
         [](PlotContext* c) {
             c->output.paperSizeGiven = 1;
             c->output.paperWidth = c->output.paperHeight = 1000;
         },
         "[0 0 201 284]", true, ""},
        {"colour mode 0: a black page", [](PlotContext* c) { c->session.requestedColourMode = 0; },
         "[0 0 553 782]", true, "0 0 0 rg\n0.00 0.00 553.00 782.00 re\nf\n"},
    };
    for (const Case& c : cases) {
        ctx->output.pdfOutputMode = 0;
        if (c.setUp) c.setUp(ctx);
        ASSERT_TRUE(openPlot("PDF")) << c.what;
        const std::string pdf = acceptedPdf();
        const std::vector<std::string> pages = pagesOf(pdf);
        ASSERT_EQ(pages.size(), 1u) << c.what;
        EXPECT_NE(pages[0].find(std::string("/MediaBox ") + c.mediaBox), std::string::npos)
            << c.what << "\n"
            << pages[0];
        EXPECT_EQ(pages[0].find("/Rotate 90") != std::string::npos, c.rotated) << c.what;
        const std::string content = streamsOf(pdf)[0].data;
        EXPECT_EQ(content.substr(16, std::strlen(c.background)), c.background) << c.what;
        resetContext();
    }
}

// The drawing operations in points, as the page's content shows them.
TEST_F(PdfFile, DrawingOperations) {
    const float matrix[7] = {0.7071068f, 0.7071068f, -0.7071068f, 0.7071068f, 10.0f, 20.0f, 1.0f};
    struct Case {
        const char* what;
        std::function<void(PlotContext*)> draw;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"moves alone write no path",
         [](PlotContext* c) {
             pdfPrimitive(c, 10, 20, 3);
             pdfPrimitive(c, 30, 40, 3);
         },
         ""},
        {"a line after several moves starts at the last one",
         [](PlotContext* c) {
             pdfPrimitive(c, 1, 2, 3);
             pdfPrimitive(c, 3, 4, 3);
             pdfPrimitive(c, 5, 6, 2);
             pdfPrimitive(c, 7.125f, 8.375f, 2);
         },
         "3.00 4.00 m\n5.00 6.00 l\n7.12 8.38 l\nS\n"},
        {"a filled area, then a line: the path is filled, then stroked before the line",
         [](PlotContext* c) {
             pdfPrimitive(c, 0, 0, 3);
             pdfPrimitive(c, 10, 0, 2);
             pdfPrimitive(c, 10, 10, 2);
             pdfPrimitive(c, 0, 0, 5);
             pdfPrimitive(c, 20, 20, 3);
             pdfPrimitive(c, 30, 30, 2);
         },
         "0.00 0.00 m\n10.00 0.00 l\n10.00 10.00 l\nh\nf*\nS\n20.00 20.00 m\n30.00 30.00 l\n"
         "S\n"},
        {"width, join, cap and miter limit; the limit at least 1",
         [](PlotContext* c) {
             pdfPrimitive(c, 1.23456f, 0, 6);
             pdfPrimitive(c, 1.4f, 0, 7);
             pdfPrimitive(c, 0.6f, 0, 8);
             pdfPrimitive(c, 0.5f, 0, 9);
             pdfPrimitive(c, 4.0f, 0, 9);
         },
         "1.235 w\n1 j\n1 J\n1.000 M\n4.000 M\n"},
        {"colours: 0 and 1 as integers, the others in three decimals",
         [](PlotContext* c) {
             pdfColour(c, 255, 128, 0, 0);
             pdfColour(c, 1, 0, 255, 1);
         },
         "1 0.502 0 RG\n0.004 0 1 rg\n"},
        {"a colour strokes the open path",
         [](PlotContext* c) {
             pdfPrimitive(c, 0, 0, 3);
             pdfPrimitive(c, 1, 1, 2);
             pdfColour(c, 0, 0, 0, 0);
         },
         "0.00 0.00 m\n1.00 1.00 l\nS\n0 0 0 RG\n"},
        {"a rectangle", [](PlotContext* c) { pdfRect(c, 1, 2, 3, 4.5f); },
         "1.00 2.00 3.00 4.50 re\nf\n"},
        {"clip on, then off",
         [](PlotContext* c) {
             pdfPrimitive(c, 1, 2, 16);
             pdfPrimitive(c, 3, 4, 17);
             pdfPrimitive(c, 0, 0, 18);
             pdfPrimitive(c, 1, 2, 16);
             pdfPrimitive(c, 0.4f, 0, 18);
             pdfPrimitive(c, 1, 0, 18);
         },
         "q\n1.00 2.00 m\n3.00 2.00 l\n3.00 4.00 l\n1.00 4.00 l\nh W n\n"
         "Q\nq\n1.00 2.00 m\n3.00 2.00 l\n3.00 4.00 l\n1.00 4.00 l\nh W n\nQ\n"},
        {"a clip still on at the end is closed",
         [](PlotContext* c) {
             pdfPrimitive(c, 1, 2, 16);
             pdfPrimitive(c, 3, 4, 17);
             pdfPrimitive(c, 0, 0, 18);
         },
         "q\n1.00 2.00 m\n3.00 2.00 l\n3.00 4.00 l\n1.00 4.00 l\nh W n\nQ\n"},
        {"texts: one text object while font and size stay; the matrices of 0, 90 and 45 degrees",
         [matrix](PlotContext* c) {
             pdfPrimitive(c, 0, 0, 3);
             pdfPrimitive(c, 1, 1, 2);
             pdfText(c, 'A', matrix, 0, 0, 125);
             pdfText(c, 'B', matrix, 90, 0, 125);
             pdfText(c, 'C', matrix, 45, 0, 125);
             pdfText(c, 'D', matrix, 0, 4, 125);
             pdfText(c, 'E', matrix, 0, 4, 100);
             pdfPrimitive(c, 2, 2, 3);
         },
         "0.00 0.00 m\n1.00 1.00 l\nS\nBT\n/F1 12.5 Tf\n100 Tz\n1 0 0 1 10.00 20.00 Tm\n(A) Tj\n"
         "0 1 -1 0 10.00 20.00 Tm\n(B) Tj\n"
         "0.7071 0.7071 -0.7071 0.7071 10.00 20.00 Tm\n(C) Tj\n"
         "ET\nBT\n/F5 12.5 Tf\n100 Tz\n1 0 0 1 10.00 20.00 Tm\n(D) Tj\n"
         "ET\nBT\n/F5 10.0 Tf\n100 Tz\n1 0 0 1 10.00 20.00 Tm\n(E) Tj\nET\n"},
        {"characters: parentheses and backslash, the accented letters and the copyright sign in "
         "octal, others and the control codes 0 to 31 as blanks",
         [](PlotContext* c) {
             const float m[7] = {1, 0, 0, 1, 0, 0, 0.8f};
             for (const int code : {40, 41, 92, 127, 133, 186, 187, 200, 0, 10, 13, 31})
                 pdfText(c, code, m, 0, 0, 100);
         },
         "BT\n/F1 10.0 Tf\n80 Tz\n1 0 0 1 0.00 0.00 Tm\n(\\50) Tj\n1 0 0 1 0.00 0.00 Tm\n"
         "(\\51) Tj\n1 0 0 1 0.00 0.00 Tm\n(\\134) Tj\n1 0 0 1 0.00 0.00 Tm\n(\\304) Tj\n"
         "1 0 0 1 0.00 0.00 Tm\n(\\337) Tj\n1 0 0 1 0.00 0.00 Tm\n(\\277) Tj\n"
         "1 0 0 1 0.00 0.00 Tm\n(\\251) Tj\n1 0 0 1 0.00 0.00 Tm\n(\\40) Tj\n"
         "1 0 0 1 0.00 0.00 Tm\n(\\40) Tj\n1 0 0 1 0.00 0.00 Tm\n(\\40) Tj\n"
         "1 0 0 1 0.00 0.00 Tm\n(\\40) Tj\n1 0 0 1 0.00 0.00 Tm\n(\\40) Tj\nET\n"},
        {"the dispatch on the landscape page: plot y along the paper's x",
         [](PlotContext* c) {
             c->session.deviceScale = 0.5f;
             xmove(100, 10);
             xdraw(200, 30);
         },
         "5.00 50.00 m\n15.00 100.00 l\nS\n"},
        {"linwid and lnmlt: widths in points, the limit as a ratio",
         [](PlotContext* c) {
             linwid(10);
             EXPECT_EQ(c->pen.lineWidth, -10);
             lnmlt(2.5f);
             c->axisSystem.deviceLineWidthOption = 0;
             linwid(10);
             EXPECT_EQ(c->pen.lineWidth, 10);
         },
         "2.835 w\n2.500 M\n0.709 w\n"},
    };
    for (const Case& c : cases) {
        ctx->output.pdfOutputMode = 0;
        ASSERT_TRUE(openPlot("PDF")) << c.what;
        c.draw(ctx);
        EXPECT_EQ(drawing(acceptedPdf()), c.expected) << c.what;
        resetContext();
    }
}

// Fonts are written at the end of the page that first used them; once a text was drawn every
// later page names every font object written so far, pages before it none.
TEST_F(PdfFile, PagesListTheFontsWrittenSoFar) {
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    const float m[7] = {1, 0, 0, 1, 10, 10, 1};
    line(10, 10, 100, 100);
    pdfPrimitive(ctx, 0, 0, 4);
    pdfText(ctx, 'a', m, 0, 0, 100);
    pdfText(ctx, 'b', m, 0, 34, 100);
    pdfPrimitive(ctx, 0, 0, 4);
    pdfText(ctx, 'c', m, 0, 4, 100);
    pdfText(ctx, 'd', m, 0, 0, 100);
    pdfPrimitive(ctx, 0, 0, 4);
    const std::string pdf = acceptedPdf();
    const std::vector<std::string> pages = pagesOf(pdf);
    ASSERT_EQ(pages.size(), 4u);
    EXPECT_EQ(pages[0].find("/Font"), std::string::npos);
    EXPECT_NE(pages[0].find("/ProcSet [/PDF]\n"), std::string::npos);
    const std::regex font("/F(\\d+) (\\d+) 0 R\n");
    std::vector<std::string> listed[4];
    for (int i = 0; i < 4; ++i)
        for (auto it = std::sregex_iterator(pages[i].begin(), pages[i].end(), font);
             it != std::sregex_iterator(); ++it) {
            const std::string fontObject = object(pdf, std::stoi((*it)[2]));
            const size_t name = fontObject.find("/BaseFont /") + 11;
            listed[i].push_back((*it)[1].str() + " " +
                                fontObject.substr(name, fontObject.find('\n', name) - name));
        }
    EXPECT_EQ(listed[0], std::vector<std::string>{});
    EXPECT_EQ(listed[1], (std::vector<std::string>{"1 Times-Roman", "35 Symbol"}));
    EXPECT_EQ(listed[2], (std::vector<std::string>{"1 Times-Roman", "35 Symbol", "5 Helvetica"}));
    EXPECT_EQ(listed[3], listed[2]);
    // Symbol keeps its own encoding.
    EXPECT_NE(pdf.find("/BaseFont /Symbol\n>>"), std::string::npos);
    EXPECT_NE(pdf.find("/BaseFont /Times-Roman\n/Encoding /WinAnsiEncoding\n>>"),
              std::string::npos);
    EXPECT_NE(pages[1].find("/ProcSet [/PDF /Text]\n"), std::string::npos);
    dir.write("fonts.pdf", pdf);
    EXPECT_TRUE(qpdfAccepts(dir.file("fonts.pdf")));
}

// A plain content stream is followed by an object holding its length; a deflated one carries
// its length and filter. Both hold the same drawing, which a deflated page splits into streams
// of at most 300000 bytes, between two lines.
TEST_F(PdfFile, PlainAndDeflatedContentStreams) {
    auto drawMany = [](int points) {
        xmove(0, 0);
        for (int i = 1; i < points; ++i)
            xdraw(static_cast<float>(i % 2969), static_cast<float>(i * 7 % 2099));
    };
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    drawMany(40000);
    const std::string plain = acceptedPdf();
    resetContext();
    ASSERT_TRUE(openPlot("PDF"));
    drawMany(40000);
    const std::string deflated = acceptedPdf();

    const std::vector<Stream> plainStreams = streamsOf(plain);
    ASSERT_EQ(plainStreams.size(), 1u);
    EXPECT_EQ(plainStreams[0].dictionary, "<< /Length 4 0 R >>\nstream\n");
    EXPECT_EQ(object(plain, 4), std::to_string(plainStreams[0].data.size()) + "\n");
    EXPECT_GT(plainStreams[0].data.size(), 600000u);

    const std::vector<Stream> parts = streamsOf(deflated);
    ASSERT_GE(parts.size(), 3u);
    std::string joined;
    const std::regex dictionary("<< /Length \\d+\\n/Filter /FlateDecode\\n>>\\nstream\\n");
    for (const Stream& part : parts) {
        EXPECT_TRUE(std::regex_match(part.dictionary, dictionary)) << part.dictionary;
        EXPECT_LE(part.data.size(), 300000u);
        EXPECT_EQ(part.data.back(), '\n');
        joined += part.data;
    }
    EXPECT_EQ(joined, plainStreams[0].data);
    const std::vector<std::string> pages = pagesOf(deflated);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("/Contents [\n3 0 R\n4 0 R\n"), std::string::npos) << pages[0];
    for (const auto& [name, pdf] : {std::pair{"plain.pdf", plain}, {"deflated.pdf", deflated}}) {
        dir.write(name, pdf);
        EXPECT_TRUE(qpdfAccepts(dir.file(name)));
    }
}

// The streams of a page wait for their deflate in as many places as the pool has workers, each
// place keeping its buffers and zlib stream for the streams after it: with one place (a child
// of a fork, which has no workers) or with this process's workers, a page of many streams gives
// the same bytes, each stream those of one deflate call.
TEST_F(PdfFile, ManyContentStreamsGiveTheSameBytesWhateverTheWorkers) {
    auto document = [this] {
        resetContext();
        if (!openPlot("PDF")) return std::string();
        xmove(0, 0);
        for (int i = 1; i < 200000; ++i)
            xdraw(static_cast<float>(i % 2969), static_cast<float>(i * 7 % 2099));
        kalfin();
        return withoutDate(takenPlotFile());
    };
    const std::string here = document();
    const std::vector<Stream> streams = streamsOf(here);
    ASSERT_GE(streams.size(), 10u);
    const std::regex length("<< /Length (\\d+)\\n/Filter /FlateDecode\\n>>\\nstream\\n");
    size_t at = 0;
    for (const Stream& stream : streams) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(stream.dictionary, m, length)) << stream.dictionary;
        std::string once(compressBound(static_cast<uLong>(stream.data.size())), '\0');
        uLongf size = once.size();
        ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(once.data()), &size,
                            reinterpret_cast<const Bytef*>(stream.data.data()), stream.data.size(),
                            Z_DEFAULT_COMPRESSION),
                  Z_OK);
        once.resize(size);
        at = here.find(stream.dictionary, at) + stream.dictionary.size();
        EXPECT_EQ(here.substr(at, std::stoul(m[1])), once);
    }
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) _exit(document() == here ? 0 : 1);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

// An image: the mask, the object with the pixel rows, and its placement in a new content
// stream; surplus bytes are dropped, missing ones white.
TEST_F(PdfFile, ImagesAndTheirPlacement) {
    const uint8_t pixels[15] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 9, 9, 9, 7, 7, 7};
    struct Case {
        const char* what;
        int bytes;
        std::string data;
    };
    const Case cases[] = {
        {"whole", 12, std::string(reinterpret_cast<const char*>(pixels), 12)},
        {"three bytes too many", 15, std::string(reinterpret_cast<const char*>(pixels), 12)},
        {"half of it", 6,
         std::string(reinterpret_cast<const char*>(pixels), 6) + std::string(6, '\xFF')},
    };
    for (const Case& c : cases) {
        ctx->output.pdfOutputMode = 0;
        ASSERT_TRUE(openPlot("PDF"));
        line(10, 10, 20, 20);
        sendbf();
        pdfPrimitive(ctx, 1, 0, 15);
        pdfPrimitive(ctx, 2.7f, 2.2f, 10);
        pdfWriteBytes(ctx, pixels, c.bytes);
        pdfPrimitive(ctx, 0, 0, 11);
        pdfPrimitive(ctx, 10, 20, 12);
        pdfPrimitive(ctx, 0, 0, 13);
        pdfPrimitive(ctx, 50, 60, 14);
        pdfPrimitive(ctx, 0, 0, 15);
        const std::string pdf = acceptedPdf();
        const std::vector<Stream> streams = streamsOf(pdf);
        ASSERT_EQ(streams.size(), 3u) << c.what;
        EXPECT_EQ(streams[1].dictionary,
                  "<< /Type /XObject /Subtype /Image\n   /ColorSpace /DeviceRGB\n"
                  "   /Mask [255 255 255 255 255 255]\n"
                  "   /Width 2 /Height 2 /BitsPerComponent 8\n   /Length 12\n>>\nstream\n")
            << c.what;
        EXPECT_EQ(streams[1].data, c.data) << c.what;
        EXPECT_EQ(streams[2].data, "q\n1 0 0 1 10.00 20.00 cm\n0 1 -1 0 0 0 cm\n"
                                   "50.00 0 0 60.00 0 0 cm\n/Image1 Do\nQ\n")
            << c.what;
        const std::vector<std::string> pages = pagesOf(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].find("/ProcSet [/PDF /ImageC]\n/XObject <<\n/Image1 5 0 R\n>>\n"),
                  std::string::npos)
            << pages[0];
        EXPECT_NE(pages[0].find("/Contents [\n3 0 R\n6 0 R\n]\n"), std::string::npos) << pages[0];
        dir.write("image.pdf", pdf);
        EXPECT_TRUE(qpdfAccepts(dir.file("image.pdf"))) << c.what;
        resetContext();
    }
}

// A deflated image whose buffer cannot be had is written plain; its bytes never go into a
// content stream, which alone is split when full.
TEST_F(PdfFile, ImageWithoutItsBufferIsWrittenPlain) {
    ASSERT_TRUE(openPlot("PDF"));
    line(10, 10, 20, 20);
    sendbf();
    std::vector<uint8_t> pixels(400 * 300 * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
    // The end of the content stream asks for the room of its deflated form, then the image for
    // its buffer, which is refused.
    rtl::failAllocation(1);
    pdfPrimitive(ctx, 400, 300, 10);
    EXPECT_TRUE(rtl::allocationFaultHappened());
    rtl::clearAllocationFault();
    for (int row = 0; row < 300; ++row) pdfWriteBytes(ctx, pixels.data() + row * 1200, 1200);
    pdfPrimitive(ctx, 0, 0, 11);
    pdfPrimitive(ctx, 10, 20, 12);
    pdfPrimitive(ctx, 400, 300, 14);
    line(20, 20, 30, 30);
    const std::string pdf = acceptedPdf();
    const std::vector<Stream> streams = streamsOf(pdf);
    ASSERT_EQ(streams.size(), 3u);
    EXPECT_EQ(streams[1].dictionary,
              "<< /Type /XObject /Subtype /Image\n   /ColorSpace /DeviceRGB\n"
              "   /Width 400 /Height 300 /BitsPerComponent 8\n   /Length 360000\n>>\nstream\n");
    EXPECT_EQ(streams[1].data, std::string(pixels.begin(), pixels.end()));
    EXPECT_NE(streams[0].dictionary.find("/FlateDecode"), std::string::npos);
    EXPECT_NE(streams[2].dictionary.find("/FlateDecode"), std::string::npos);
    dir.write("image.pdf", pdf);
    EXPECT_TRUE(qpdfAccepts(dir.file("image.pdf")));
    // With its buffer, the image is deflated.
    resetContext();
    ASSERT_TRUE(openPlot("PDF"));
    pdfPrimitive(ctx, 2, 1, 10);
    pdfWriteBytes(ctx, pixels.data(), 6);
    pdfPrimitive(ctx, 0, 0, 11);
    const std::vector<Stream> deflated = streamsOf(acceptedPdf());
    ASSERT_EQ(deflated.size(), 3u);
    EXPECT_TRUE(std::regex_match(deflated[1].dictionary,
                                 std::regex("<< /Type /XObject /Subtype /Image\\n   /ColorSpace "
                                            "/DeviceRGB\\n   /Width 2 /Height 1 /BitsPerComponent "
                                            "8\\n   /Length \\d+\\n   /Filter "
                                            "/FlateDecode\\n>>\\nstream\\n")))
        << deflated[1].dictionary;
    EXPECT_EQ(deflated[1].data, std::string(pixels.begin(), pixels.begin() + 6));
}

// A form XObject of ready content, deflated or plain, placed and scaled to fit.
TEST_F(PdfFile, FormsOfReadyContent) {
    const std::string content = "0 0 m\n100 50 l\nS\n";
    for (const int compress : {0, 1}) {
        ctx->output.pdfOutputMode = 0;
        ASSERT_TRUE(openPlot("PDF"));
        int status = -9;
        writePdfForm(ctx, content.data(), static_cast<int>(content.size()), 0, 0, 100, 50, 10, 20,
                     200, 200, compress, 0, &status);
        EXPECT_EQ(status, 0);
        writePdfForm(ctx, content.data(), static_cast<int>(content.size()), 0, 0, 100, 50, 10, 20,
                     200, 200, compress, 1, &status);
        const std::string pdf = acceptedPdf();
        const std::vector<Stream> streams = streamsOf(pdf);
        ASSERT_EQ(streams.size(), 5u);
        const std::string head =
            "<< /Type /XObject /Subtype /Form\n   /FormType 1\n   /BBox [0 0 100 50]\n"
            "   /Matrix [1 0 0 1 0 0]\n   /Resources << /ProcSet [/PDF] >>\n   /Length ";
        EXPECT_EQ(streams[1].dictionary.substr(0, head.size()), head);
        EXPECT_EQ(streams[1].dictionary.find("/FlateDecode") != std::string::npos, compress == 1);
        EXPECT_EQ(streams[1].data, content);
        EXPECT_EQ(streams[2].data, "q\n1 0 0 1 10.00 20.00 cm\n1 0 0 1 0 0 cm\n"
                                   "2.0000 0 0 2.0000 0 0 cm\n/Form1 Do\nQ\n");
        EXPECT_EQ(streams[4].data, "q\n1 0 0 1 10.00 220.00 cm\n0 -1 1 0 0 0 cm\n"
                                   "2.0000 0 0 2.0000 0 0 cm\n/Form2 Do\nQ\n");
        const std::vector<std::string> pages = pagesOf(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].find("/XObject <<\n/Form1 5 0 R\n/Form2 8 0 R\n>>\n"), std::string::npos)
            << pages[0];
        dir.write("form.pdf", pdf);
        EXPECT_TRUE(qpdfAccepts(dir.file("form.pdf")));
        resetContext();
    }
    int status = -9;
    writePdfForm(ctx, content.data(), 3, 0, 0, 1, 1, 0, 0, 1, 1, 0, 0, &status);
    EXPECT_EQ(status, 1); // no document open
}

// A clip still on when a new page begins is closed with its "Q" on the page that opened it:
// every page's graphics states are balanced, and each page starts unclipped.
TEST_F(PdfFile, NewPageClosesTheClip) {
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    pdfPrimitive(ctx, 1, 2, 16);
    pdfPrimitive(ctx, 300, 400, 17);
    pdfPrimitive(ctx, 0, 0, 18);
    line(10, 10, 20, 20);
    sendbf();
    pdfPrimitive(ctx, 0, 0, 4);
    line(30, 30, 40, 40);
    sendbf();
    pdfPrimitive(ctx, 0, 0, 18);
    const std::string pdf = acceptedPdf();
    const std::vector<Stream> streams = streamsOf(pdf);
    ASSERT_EQ(streams.size(), 2u);
    for (const Stream& page : streams) {
        const auto count = [&page](const char* op) {
            int n = 0;
            for (size_t at = 0; (at = page.data.find(op, at)) != std::string::npos; ++at) ++n;
            return n;
        };
        EXPECT_EQ(count("q\n"), count("Q\n")) << page.data;
        EXPECT_EQ(page.data.substr(page.data.size() - 2), "Q\n");
    }
    EXPECT_EQ(streams[1].data.find("q\n"), streams[1].data.find("q\n1.00 2.00 m"));
    EXPECT_EQ(pagesOf(pdf).size(), 2u);
    dir.write("pages.pdf", pdf);
    EXPECT_TRUE(qpdfAccepts(dir.file("pages.pdf")));
}

// The drawing of the memory and file tests: lines in two colours, a filled area, a text.
void drawSample(PlotContext* ctx) {
    useStandardFont(ctx, 4);
    pagera();
    color("RED");
    for (int i = 0; i < 3000; ++i) line(100 + i % 700, 200, 900 - i % 600, 1500);
    color("FORE");
    setShadingPattern(ctx, 16);
    float x[4] = {1500, 2500, 2500, 1500};
    float y[4] = {1500, 1500, 1900, 1900};
    fillPolygon(ctx, x, y, 4);
    messag("Nerve fibres", 1500, 300);
}

// The document built in memory is the file's, byte for byte (but for the creation date): it is
// taken by copyPdfToBuffer, which reports its length first, refuses a buffer too small and has
// nothing more once it was taken. No file is written, and the end banner names none.
TEST_F(PdfFile, MemoryDocumentEqualsTheFile) {
    ASSERT_TRUE(openPlot("PDF"));
    drawSample(ctx);
    const std::string file = acceptedPdf();
    resetContext();
    ctx->output.pdfOutputMode = 3;
    ASSERT_TRUE(openPlot("PDF"));
    drawSample(ctx);
    kalfin();
    EXPECT_FALSE(dir.exists("kalvot.pdf"));
    EXPECT_NE(captured().find("Metafile:     "), std::string::npos) << captured();
    long long status = 0;
    copyPdfToBuffer(ctx, nullptr, 0, &status);
    ASSERT_EQ(status, static_cast<long long>(file.size()));
    std::string memory(file.size() - 1, '\0');
    copyPdfToBuffer(ctx, memory.data(), memory.size(), &status);
    EXPECT_EQ(status, -3);
    memory.resize(file.size());
    copyPdfToBuffer(ctx, memory.data(), memory.size(), &status);
    EXPECT_EQ(status, static_cast<long long>(file.size()));
    EXPECT_EQ(withoutDate(memory), withoutDate(file));
    EXPECT_EQ(ctx->pdfWriter, nullptr);
    copyPdfToBuffer(ctx, memory.data(), memory.size(), &status);
    EXPECT_EQ(status, -2);
    dir.write("memory.pdf", memory);
    EXPECT_TRUE(qpdfAccepts(dir.file("memory.pdf")));
}

// A memory document that cannot grow loses what does not fit and reports the overflow.
TEST_F(PdfFile, MemoryDocumentThatOverflows) {
    ctx->output.pdfOutputMode = 2;
    ASSERT_TRUE(openPlot("PDF"));
    // From here on every allocation fails: the document's first growth among them.
    rtl::failAllocation(0, true);
    for (int i = 0; i < 20000; ++i) line(i % 2000, 0, 2000 - i % 2000, 2000);
    kalfin();
    rtl::clearAllocationFault();
    long long status = 0;
    char buffer[16];
    copyPdfToBuffer(ctx, buffer, sizeof buffer, &status);
    EXPECT_EQ(status, -1);
    EXPECT_NE(captured().find("Warning  53"), std::string::npos) << captured();
    freePdfMemory(ctx);
    EXPECT_EQ(ctx->pdfWriter, nullptr);
}

// Bookmarks: their levels build the outline tree (children counted, siblings linked only under
// one parent, a parent's last child named), their titles are escaped, and each leads to the
// page it was added on.
TEST_F(PdfFile, BookmarksMakeTheOutline) {
    int status = -9;
    addPdfBookmark(ctx, "x", 5, &status);
    EXPECT_EQ(status, 1);
    addPdfBookmark(ctx, "x", -1, &status);
    EXPECT_EQ(status, 1);
    freePdfMemory(ctx);
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    addPdfBookmark(ctx, "deep", 1, &status);
    EXPECT_EQ(status, 2);
    const std::pair<const char*, int> marks[] = {{"Results (final) \\ draft", 0},
                                                 {"Figures", 1},
                                                 {"Figure 1", 2},
                                                 {"Tables", 0},
                                                 {"Table 1", 1},
                                                 {"Table 2", 1}};
    for (int i = 0; i < 6; ++i) {
        if (i == 3) pdfPrimitive(ctx, 0, 0, 4);
        addPdfBookmark(ctx, marks[i].first, marks[i].second, &status);
        EXPECT_EQ(status, 0) << i;
    }
    const std::string pdf = acceptedPdf();
    // Pages 5 and 8 (the objects after their content streams and lengths); the outline from 9.
    const std::string dest5 = "   /Dest [5 0 R /XYZ 0 782 0]\n";
    const std::string dest8 = "   /Dest [8 0 R /XYZ 0 782 0]\n";
    EXPECT_EQ(object(pdf, 9), "<< /Type /Outlines\n   /First 10 0 R\n   /Last 13 0 R\n"
                              "   /Count 6\n>>\n");
    EXPECT_EQ(object(pdf, 10), "<< /Title (Results \\(final\\) \\\\ draft)\n   /Parent 9 0 R\n"
                               "   /Next 13 0 R\n   /First 11 0 R\n   /Last 11 0 R\n"
                               "   /Count 2\n" +
                                   dest5 + ">>\n");
    EXPECT_EQ(object(pdf, 11), "<< /Title (Figures)\n   /Parent 10 0 R\n   /First 12 0 R\n"
                               "   /Last 12 0 R\n   /Count 1\n" +
                                   dest5 + ">>\n");
    EXPECT_EQ(object(pdf, 12), "<< /Title (Figure 1)\n   /Parent 11 0 R\n" + dest5 + ">>\n");
    EXPECT_EQ(object(pdf, 13), "<< /Title (Tables)\n   /Parent 9 0 R\n   /Prev 10 0 R\n"
                               "   /First 14 0 R\n   /Last 15 0 R\n   /Count 2\n" +
                                   dest8 + ">>\n");
    EXPECT_EQ(object(pdf, 14),
              "<< /Title (Table 1)\n   /Parent 13 0 R\n   /Next 15 0 R\n" + dest8 + ">>\n");
    EXPECT_EQ(object(pdf, 15),
              "<< /Title (Table 2)\n   /Parent 13 0 R\n   /Prev 14 0 R\n" + dest8 + ">>\n");
    EXPECT_NE(pdf.find("1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n   /Outlines 9 0 R\n"
                       "   /PageMode /UseOutlines\n>>\n"),
              std::string::npos);
    dir.write("outline.pdf", pdf);
    EXPECT_TRUE(qpdfAccepts(dir.file("outline.pdf")));
}

// The edge case of levels 0, 1, 1, 0: the first bookmark has two children and counts them.
TEST_F(PdfFile, TwoChildrenOfTheFirstBookmark) {
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    int status = 0;
    for (const int level : {0, 1, 1, 0}) addPdfBookmark(ctx, "b", level, &status);
    const std::string pdf = acceptedPdf();
    const std::string first = object(pdf, 7);
    EXPECT_NE(first.find("   /First 8 0 R\n   /Last 9 0 R\n   /Count 2\n"), std::string::npos)
        << first;
}

// With any one allocation refused, a plot either reports "Not enough memory" or writes a
// document that qpdf accepts: a missing buffer means a plain stream, a missing deflated form
// the raw bytes.
TEST_F(PdfFile, EveryRefusedAllocation) {
    const uint8_t pixels[12] = {};
    int status = 0;
    for (int skip = 0;; ++skip) {
        resetContext();
        const size_t warningsBefore = captured().size();
        rtl::failAllocation(skip);
        if (openPlot("PDF")) {
            useStandardFont(ctx, 0);
            line(10, 10, 500, 500);
            messag("A", 100, 100);
            addPdfBookmark(ctx, "mark", 0, &status);
            sendbf();
            pdfPrimitive(ctx, 2, 2, 10);
            pdfWriteBytes(ctx, pixels, 12);
            pdfPrimitive(ctx, 0, 0, 11);
            pdfPrimitive(ctx, 0, 0, 4);
            line(10, 500, 500, 10);
            kalfin();
        }
        const bool happened = rtl::allocationFaultHappened();
        rtl::clearAllocationFault();
        if (!happened) break;
        const std::string warnings = captured().substr(warningsBefore);
        if (warnings.find("Warning  53") != std::string::npos) {
            EXPECT_FALSE(dir.exists("kalvot.pdf")) << skip;
            continue;
        }
        ASSERT_TRUE(dir.exists("kalvot.pdf")) << skip << warnings;
        EXPECT_TRUE(qpdfAccepts(dir.file("kalvot.pdf"))) << skip;
        std::filesystem::remove(dir.path() / "kalvot.pdf");
    }
}

// When the object table cannot grow for a new page's content stream, the stream's buffer goes
// with it: the pages drawn after it do not leak the buffers before theirs.
TEST_F(PdfFile, ContentStreamWithoutItsObjectKeepsNoBuffer) {
    ASSERT_TRUE(openPlot("PDF"));
    PdfWriter* pdf = ctx->pdfWriter;
    ASSERT_NE(pdf, nullptr);
    ASSERT_EQ(pdf->compressWanted, 1);
    bool refused = false;
    for (int page = 0; page < 200 && !refused; ++page) {
        line(10, 10, 500, 500);
        sendbf();
        const bool full = pdf->objectCapacity - pdf->nextObject <= 2;
        if (full) rtl::failAllocation(0, true);
        pdfPrimitive(ctx, 0, 0, 4);
        rtl::clearAllocationFault();
        // The page's content stream could not be begun.
        refused = full && pdf->streamOpen == 0;
    }
    ASSERT_TRUE(refused);
    EXPECT_EQ(pdf->streamBuffer, nullptr);
    EXPECT_EQ(pdf->compressStream, 0);
    line(10, 500, 500, 10);
    pdfPrimitive(ctx, 0, 0, 4);
    line(10, 10, 500, 500);
    kalfin();
}

// A character of a standard font: its base point in points on the turned page, the font's size
// from the character height and its capital height.
TEST_F(PdfFile, StandardFontCharacters) {
    ctx->output.pdfOutputMode = 0;
    ASSERT_TRUE(openPlot("PDF"));
    useStandardFont(ctx, 4);
    height(50);
    messag("Ab", 100, 200);
    const float s = ctx->session.deviceScale;
    const float baseY = ctx->font.textY;
    const std::string text = drawing(acceptedPdf());
    // 50 plot units of capital height at 718/1000 of the size.
    const int size = static_cast<int>(50.0f * s * 10.0f * (1000.0f / 718.0f) + 0.5f);
    EXPECT_EQ(size, 183);
    char expected[200];
    std::snprintf(expected, sizeof expected,
                  "BT\n/F5 18.3 Tf\n100 Tz\n0 1 -1 0 %.2f %.2f Tm\n(A) Tj\n0 1 -1 0 %.2f %.2f Tm\n"
                  "(b) Tj\nET\n",
                  s * baseY, s * 100.0f, s * baseY,
                  s * (100.0f + 50 * 0.28346458f * 1000 / 718 * 84 / 40 + 0.1f * 50));
    EXPECT_EQ(text, expected);
}

// A file that cannot be created leaves no plot open.
TEST_F(PdfFile, FileThatCannotBeCreated) {
    ctx->output.userFileNameState = 1;
    std::strcpy(ctx->output.plotFileName, "no such folder/plot.pdf");
    EXPECT_FALSE(openPlot("PDF"));
    EXPECT_NE(captured().find("Warning  36: File error"), std::string::npos) << captured();
    EXPECT_EQ(ctx->pdfWriter, nullptr);
}

// Image export format 9: one page holding the raster as an RGB image that fills the paper in
// one direction, a landscape raster turned onto the portrait paper; the image holds the raster's
// pixels exactly.
TEST_F(PdfFile, RasterPageOfTheImageExport) {
    for (const bool deflated : {false, true}) {
        ctx->session.requestedColourMode = 2;
        ctx->output.pdfOutputMode = deflated ? 1 : 0;
        ASSERT_TRUE(openPlot("PNG"));
        color("RED");
        line(100, 100, 2000, 1500);
        sendbf();
        const int w = ctx->session.windowWidth, h = ctx->session.windowHeight;
        std::string pixels(static_cast<size_t>(w) * h * 3, '\0');
        rasterReadRect(ctx, reinterpret_cast<uint8_t*>(pixels.data()), 0, 0, w, h, 1);
        PlotStream* stream = openPlotStream(ctx, dir.file("raster.pdf").c_str());
        ASSERT_NE(stream, nullptr);
        exportImageFile(ctx, stream, "raster.pdf", PdfRasterImage);
        EXPECT_EQ(closePlotStream(stream), 0);
        kalfin();
        const std::string pdf = dir.read("raster.pdf");
        const std::vector<Stream> streams = streamsOf(pdf);
        ASSERT_EQ(streams.size(), 3u);
        EXPECT_EQ(streams[0].data, "0.709 w\n2 J\n2 j\n");
        EXPECT_NE(streams[1].dictionary.find("/Width 853 /Height 603 /BitsPerComponent 8\n"),
                  std::string::npos)
            << streams[1].dictionary;
        EXPECT_EQ(streams[1].dictionary.find("/FlateDecode") != std::string::npos, deflated);
        EXPECT_TRUE(streams[1].data == pixels);
        // 6.468 page units of 1/20 mm per pixel: 5600 / 853 and 3900 / 603, the smaller.
        EXPECT_EQ(streams[2].data, "q\n1 0 0 1 552.76 0.00 cm\n0 1 -1 0 0 0 cm\n"
                                   "781.93 0 0 552.76 0 0 cm\n/Image1 Do\nQ\n");
        const std::vector<std::string> pages = pagesOf(pdf);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_NE(pages[0].find("/MediaBox [0 0 553 794]\n/Parent 2 0 R\n/Rotate 90\n"),
                  std::string::npos)
            << pages[0];
        EXPECT_TRUE(qpdfAccepts(dir.file("raster.pdf")));
        resetContext();
    }
}

// --- The outside readers -----------------------------------------------------------------------

// One document with every feature, judged once by each reader: two pages, lines in colours and
// widths, a solid area, a rectangle, texts in three standard fonts (one turned), an image with
// its white transparent, a form, a clip and the outline.
TEST_F(PdfFile, OutsideReadersAcceptEveryFeature) {
    REQUIRE_TOOL(QPDF_PROGRAM, "qpdf");
    REQUIRE_TOOL(PDFINFO_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(PDFFONTS_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(PDFTOTEXT_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(PDFTOPPM_PROGRAM, "poppler-utils");
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    ASSERT_TRUE(openPlot("PDF"));
    int status = 0;
    addPdfBookmark(ctx, "Curves (first page)", 0, &status);
    pagera();
    drawWaveAndAreas(ctx, 20000, 8);
    color("FORE");
    useStandardFont(ctx, 0);
    height(60);
    messag("Nerve fibres", 1400, 200);
    useStandardFont(ctx, 5);
    angle(90);
    messag("Density", 100, 1500);
    angle(0);
    useStandardFont(ctx, 18);
    messag("per mm (adjusted)", 1400, 400);
    sendbf();
    pdfPrimitive(ctx, 100, 100, 16);
    pdfPrimitive(ctx, 300, 300, 17);
    pdfPrimitive(ctx, 0, 0, 18);
    const uint8_t pixels[12] = {255, 255, 255, 200, 0, 0, 0, 200, 0, 0, 0, 200};
    pdfPrimitive(ctx, 1, 0, 15);
    pdfPrimitive(ctx, 2, 2, 10);
    pdfWriteBytes(ctx, pixels, 12);
    pdfPrimitive(ctx, 0, 0, 11);
    pdfPrimitive(ctx, 150, 150, 12);
    pdfPrimitive(ctx, 100, 100, 14);
    pdfPrimitive(ctx, 0, 0, 15);
    pdfPrimitive(ctx, 0, 0, 4);
    addPdfBookmark(ctx, "Form", 1, &status);
    const std::string form = "0 0 1 RG\n0 0 m\n100 100 l\nS\n";
    writePdfForm(ctx, form.data(), static_cast<int>(form.size()), 0, 0, 100, 100, 50, 50, 200, 200,
                 1, 0, &status);
    useStandardFont(ctx, 4);
    messag("Second page", 200, 200);
    kalfin();
    const std::string file = dir.file("kalvot.pdf");
    const std::string quoted = "'" + file + "'";

    EXPECT_TRUE(qpdfAccepts(file));
    const ToolRun info = runTool(std::string(PDFINFO_PROGRAM) + " " + quoted);
    EXPECT_EQ(info.status, 0) << info.output;
    EXPECT_NE(info.output.find("Producer:        KALVOT 10.3"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Pages:           2"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page size:       553 x 782 pts"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("Page rot:        90"), std::string::npos) << info.output;
    EXPECT_NE(info.output.find("PDF version:     1.3"), std::string::npos) << info.output;

    const ToolRun fonts = runTool(std::string(PDFFONTS_PROGRAM) + " " + quoted);
    EXPECT_EQ(fonts.status, 0) << fonts.output;
    for (const char* name : {"Times-Roman", "Helvetica-Bold", "Courier", "Helvetica "}) {
        const size_t at = fonts.output.find(std::string("\n") + name);
        ASSERT_NE(at, std::string::npos) << name << "\n" << fonts.output;
        const std::string row = fonts.output.substr(at + 1, fonts.output.find('\n', at + 1) - at);
        EXPECT_NE(row.find("Type 1"), std::string::npos) << row;
        EXPECT_NE(row.find("WinAnsi"), std::string::npos) << row;
    }

    // The texts come back; the blanks between their letters depend on the widths, which the test
    // gives every font as Courier's.
    const ToolRun text = runTool(std::string(PDFTOTEXT_PROGRAM) + " " + quoted + " -");
    EXPECT_EQ(text.status, 0) << text.output;
    std::string letters = text.output;
    std::erase(letters, ' ');
    for (const char* words : {"Nervefibres", "Density", "permm(adjusted)", "Secondpage"})
        EXPECT_NE(letters.find(words), std::string::npos) << words << "\n" << text.output;

    const ToolRun poppler = runTool(std::string(PDFTOPPM_PROGRAM) + " -r 30 -png " + quoted + " " +
                                    dir.file("poppler"));
    EXPECT_EQ(poppler.status, 0);
    EXPECT_EQ(poppler.output, "");
    EXPECT_TRUE(dir.exists("poppler-1.png") && dir.exists("poppler-2.png"));
    const ToolRun ghostscript =
        runTool(std::string(GS_PROGRAM) + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r30 " +
                "-sOutputFile=" + dir.file("gs%d.png") + " " + quoted);
    EXPECT_EQ(ghostscript.status, 0);
    EXPECT_EQ(ghostscript.output, "");
    EXPECT_TRUE(dir.exists("gs1.png") && dir.exists("gs2.png"));
}

} // namespace
