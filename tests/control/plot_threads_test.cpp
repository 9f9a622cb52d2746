// Thread mode: threads plot at once, each through its own state block, to files of their own.
#include "common/package_fonts.h"
#include "common/page_pictures.h"
#include "devices/device_dispatch.h"
#include "devices/plot_fixture.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <latch>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace kalvot;

namespace {

// Thread mode for the life of the object, with a block for each of up to 32 threads.
class ThreadMode {
public:
    ThreadMode() {
        int status = 0;
        plotContextStore(StoreFree, &status);
        status = 32;
        plotContextStore(StoreStartThreads, &status);
    }
    ~ThreadMode() {
        int status = 0;
        plotContextStore(StoreEndThreads, &status);
    }
};

TEST(PlotThreads, TwoThreadsPlotToTwoFilesAtOnce) {
    TempDir dir(true);
    ThreadMode threads;
    std::latch bothOpen(2);
    auto plot = [&](float y) {
        dorude();
        PlotContext* ctx = currentPlotContext();
        ctx->message.warningUnit = 0;
        bothOpen.arrive_and_wait();
        for (int i = 0; i < 5000; ++i) moveDrawDispatch(ctx, i % 1000, y, 2);
        kalfin();
    };
    std::thread first(plot, 0.0f), second(plot, 1000.0f);
    first.join();
    second.join();
    // Each plot has a file of its own, whole, with its own line: y 0 is the field 0.7069721
    // (2099 / 2969 from the bottom), y 1000 the field 0.3701583; no x field reaches 0.34.
    const std::string files[2] = {dir.read("kalvot.met"), dir.read("kalvot_1.met")};
    int withLow = 0;
    for (const std::string& met : files) {
        EXPECT_EQ(met.substr(0, 21), "      29.7      21.0\n");
        EXPECT_TRUE(met.ends_with(" 9.0000000\n"));
        bool low = met.find(" 0.7069721") != std::string::npos;
        bool high = met.find(" 0.3701583") != std::string::npos;
        EXPECT_NE(low, high);
        withLow += low;
    }
    EXPECT_EQ(withLow, 1);
}

// Four threads write PDF files of many deflated content streams at once, their streams deflated
// by the same workers: each file is, but for its date, the file one thread writes alone.
TEST(PlotThreads, DeflatedPdfsAtOnceAreThePdfWrittenAlone) {
    TempDir dir(true);
    ThreadMode threads;
    auto plot = [](std::latch* allOpen) {
        metafl("PDF");
        dorude();
        PlotContext* ctx = currentPlotContext();
        ctx->message.warningUnit = 0;
        if (allOpen != nullptr) allOpen->arrive_and_wait();
        for (int i = 0; i < 80000; ++i)
            moveDrawDispatch(ctx, i * 7 % 2969, i * 13 % 2099, i % 5 == 0 ? 3 : 2);
        kalfin();
    };
    const auto withoutDate = [](std::string pdf) {
        const size_t at = pdf.find("/CreationDate (D:");
        if (at != std::string::npos) pdf.replace(at + 17, 14, 14, 'd');
        return pdf;
    };
    std::thread(plot, nullptr).join();
    const std::string alone = withoutDate(dir.read("kalvot.pdf"));
    std::filesystem::remove(dir.file("kalvot.pdf"));
    size_t streams = 0;
    for (size_t at = 0; (at = alone.find("/FlateDecode", at)) != std::string::npos; ++at) ++streams;
    EXPECT_GE(streams, 5u);
    std::latch allOpen(4);
    std::vector<std::thread> plotting;
    for (int t = 0; t < 4; ++t) plotting.emplace_back(plot, &allOpen);
    for (std::thread& t : plotting) t.join();
    for (const char* name : {"kalvot.pdf", "kalvot_1.pdf", "kalvot_2.pdf", "kalvot_3.pdf"})
        EXPECT_TRUE(withoutDate(dir.read(name)) == alone) << name;
}

// The plot every thread draws through the public routines: an axis system with its ticks and
// labels, a red curve, a blue area, a text in the stroked font and one in the font the family's
// plot chooses.
void plotPicture(const char* keyword, void (*font)()) {
    metafl(keyword);
    dorude();
    currentPlotContext()->message.warningUnit = 0;
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.0f, 1.0f, -1.0f, 0.5f);
    float x[50], y[50];
    for (int i = 0; i < 50; ++i) {
        x[i] = i * 10.0f / 49;
        y[i] = std::sin(x[i]);
    }
    color("RED");
    curve(x, y, 50);
    color("BLUE");
    const int nx[] = {1800, 2400, 2100}, ny[] = {400, 400, 900};
    areaf(nx, ny, 3);
    color("FORE");
    messag("Two threads", 900, 300);
    font();
    messag("at once", 900, 500);
    endgrf();
    kalfin();
}

// A writer and how its file is seen: rendered into a picture by an outside program or the
// library itself, or as the text that an outside program would draw.
struct Writer {
    const char* keyword;
    const char* extension;
    enum Judge { Ghostscript, Rsvg, Ipe, Replay, Wmf, Hp2xx, JavaStatements, Image } judge;
};

struct Family {
    const char* name;
    void (*font)();
    std::vector<Writer> writers;
};

// The Java file's drawing statements, each line from its lower end, so that a line drawn the
// other way reads the same; the header (names, date) is left out.
std::string javaDrawing(const std::string& file) {
    std::istringstream in(file);
    std::string line, drawing;
    while (std::getline(in, line)) {
        if (line.starts_with("//") || line.starts_with("public class")) continue;
        int a[4];
        if (std::sscanf(line.c_str(), "  g.drawLine (%d,%d,%d,%d);", a, a + 1, a + 2, a + 3) == 4 &&
            std::make_pair(a[2], a[3]) < std::make_pair(a[0], a[1])) {
            std::swap(a[0], a[2]);
            std::swap(a[1], a[3]);
            line = "  g.drawLine (" + std::to_string(a[0]) + "," + std::to_string(a[1]) + "," +
                   std::to_string(a[2]) + "," + std::to_string(a[3]) + ");";
        }
        drawing += line + "\n";
    }
    return drawing;
}

// The PNG file as a picture, through the library's reader on a state block of this thread.
win::Surface pictureOfPng(const std::string& png) {
    return pictureOfPngFile(enterRoutine(0, 3, "test"), png);
}

// The file drawn again by incfil on a PNG page.
win::Surface replayedOnPng(const TempDir& dir, const std::string& file) {
    std::filesystem::remove(dir.file("kalvot.png"));
    metafl("PNG");
    dorude();
    currentPlotContext()->message.warningUnit = 0;
    incfil(file.c_str());
    kalfin();
    return pictureOfPng(dir.file("kalvot.png"));
}

win::Surface pictureOf(const Writer& writer, const TempDir& dir, const std::string& name) {
    const std::string file = dir.file(name), png = file + ".png";
    std::string command;
    switch (writer.judge) {
    case Writer::Ghostscript:
        command = std::string(GS_PROGRAM) +
                  " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r30 -sOutputFile=" + png + " " +
                  file;
        break;
    case Writer::Rsvg:
        command = std::string(RSVG_CONVERT_PROGRAM) + " -z 0.3 -o " + png + " " + file;
        break;
    case Writer::Ipe:
        command = std::string(IPERENDER_PROGRAM) + " -png " + file + " " + png;
        break;
    case Writer::Wmf:
        command = std::string(WMF2SVG_PROGRAM) + " -o " + file + ".svg " + file + " && " +
                  RSVG_CONVERT_PROGRAM + " -o " + png + " " + file + ".svg";
        break;
    case Writer::Hp2xx:
        command = std::string(HP2XX_PROGRAM) + " -q -m png -d 30 -f " + png + " " + file;
        break;
    case Writer::Image:
        command = std::string(CONVERT_PROGRAM) + " " + file + " " + png;
        break;
    case Writer::Replay:
        return replayedOnPng(dir, name);
    case Writer::JavaStatements:
        return {};
    }
    const ToolRun run = runTool(command);
    EXPECT_EQ(run.status, 0) << command << "\n" << run.output;
    return pictureOfPng(png);
}

// Pixels that differ from the picture's first one: the drawing on the background.
long long inkOf(const win::Surface& picture) {
    return std::count_if(picture.pixels.begin(), picture.pixels.end(),
                         [&](uint32_t p) { return (p ^ picture.pixels[0]) & 0xFFFFFF; });
}

void PrintTo(const Family& family, std::ostream* out) {
    *out << family.name;
}

class PlotThreadsOfFamily : public testing::TestWithParam<Family> {};

// Every writer of the family plots the picture alone, then twice at once with every other writer
// of the family (two threads each), each thread to its own versioned file. Each file drawn at
// once matches the file drawn alone as a picture: the tick toggle is process-wide, so a tick of
// one thread may be drawn from its other end, which changes the bytes, not the picture.
TEST_P(PlotThreadsOfFamily, EachThreadsFileDrawsThePlot) {
    TempDir dir(true);
    const Family& family = GetParam();
    {
        ThreadMode threads;
        for (const Writer& writer : family.writers) {
            std::thread(plotPicture, writer.keyword, family.font).join();
            const std::string name = std::string("kalvot.") + writer.extension;
            ASSERT_TRUE(dir.exists(name)) << name;
            std::filesystem::rename(dir.file(name),
                                    dir.file(std::string("alone.") + writer.extension));
        }
        std::latch allOpen(2 * static_cast<std::ptrdiff_t>(family.writers.size()));
        std::vector<std::thread> plotting;
        for (int copy = 0; copy < 2; ++copy)
            for (const Writer& writer : family.writers)
                plotting.emplace_back([&allOpen, &family, keyword = writer.keyword] {
                    allOpen.arrive_and_wait();
                    plotPicture(keyword, family.font);
                });
        for (std::thread& t : plotting) t.join();
    }
    for (const Writer& writer : family.writers) {
        SCOPED_TRACE(writer.keyword);
        const std::string alone = std::string("alone.") + writer.extension;
        const std::string together[2] = {std::string("kalvot.") + writer.extension,
                                         std::string("kalvot_1.") + writer.extension};
        if (writer.judge == Writer::JavaStatements) {
            const std::string expected = javaDrawing(dir.read(alone));
            EXPECT_NE(expected.find("g.drawLine"), std::string::npos);
            for (const std::string& name : together)
                EXPECT_EQ(javaDrawing(dir.read(name)), expected) << name;
            continue;
        }
        const win::Surface expected = pictureOf(writer, dir, alone);
        EXPECT_GT(inkOf(expected), expected.width * expected.height / 500);
        for (const std::string& name : together) {
            const win::Surface picture = pictureOf(writer, dir, name);
            const win::ImageDifference difference = win::compareImages(picture, expected, 64);
            EXPECT_TRUE(difference.matches(expected.width * expected.height / 2000))
                << name << ": " << difference.differingPixels << " pixels differ";
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Writers, PlotThreadsOfFamily,
    testing::Values(Family{"PostScript",
                           [] { psfont("Times-Roman"); },
                           {{"PS", "ps", Writer::Ghostscript},
                            {"EPS", "eps", Writer::Ghostscript},
                            {"PDF", "pdf", Writer::Ghostscript}}},
                    Family{"Xml",
                           [] { tffont(dejaVuSansFile); },
                           {{"SVG", "svg", Writer::Rsvg}, {"IPE", "ipe", Writer::Ipe}}},
                    Family{"Metafiles",
                           [] { tffont(dejaVuSansFile); },
                           {{"CGM", "cgm", Writer::Replay},
                            {"WMF", "wmf", Writer::Wmf},
                            {"GKSM", "met", Writer::Replay},
                            {"HPGL", "hpg", Writer::Hp2xx},
                            {"JAVA", "java", Writer::JavaStatements}}},
                    Family{"Images",
                           [] {
                               BMPFNT("HELV");
                               messag("bitmap font", 900, 700);
                               tffont(dejaVuSansFile);
                           },
                           {{"PNG", "png", Writer::Image},
                            {"GIF", "gif", Writer::Image},
                            {"BMP", "bmp", Writer::Image},
                            {"TIFF", "tif", Writer::Image},
                            {"PPM", "ppm", Writer::Image}}}),
    [](const testing::TestParamInfo<Family>& info) { return std::string(info.param.name); });

} // namespace
