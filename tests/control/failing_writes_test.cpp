// Every file writer under writes that fail: after no byte, inside the header, in the middle and
// at the last byte, on a full disk, and into a file that may not be written. The program is told
// once (warning 36), the plot ends all the same, the next plot writes its file whole, and no file
// is left that looks complete. With KALVOT_FAILING_WRITES_TABLE set the test prints, for each
// writer and failure, what the program was told and what was left.
#include "devices/plot_fixture.h"
#include "draw/pen_layer.h"
#include "kernel/warnings.h"
#include "output/plot_stream.h"
#include "platform/sequential_files.h"
#include "platform/win.h"
#include "raster/image_export.h"
#include "script/script.h"
#include "threed/ply_export.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <vector>

using namespace kalvot;

namespace {

// How a writer's file comes about: a plot file ended by kalfin; the bitmap dump of rimage or
// the PLY file of plyfin written during the plot; the raster exported into a stream of the
// caller's (the PostScript raster and the raster PDF, which no device writes at kalfin).
enum class Made { PlotFile, Dump, Ply, Export };

void none(PlotContext*) {}

struct Writer {
    const char* name;
    const char* keyword; // the device
    Made made;
    void (*setup)(PlotContext*) = none;
    // A failure at the last byte falls into the placeable header's step, which keeps the
    // metafile as recorded (without the header) and says so in a box.
    bool keepsRecordingAtEnd = false;
};

const Writer writers[] = {
    {"GKSMET", "GKSM", Made::PlotFile},
    {"HPGL", "HPGL", Made::PlotFile},
    {"Java", "JAVA", Made::PlotFile},
    {"PostScript", "POST", Made::PlotFile},
    {"EPS", "EPS", Made::PlotFile},
    {"PDF", "PDF", Made::PlotFile},
    {"PDF plain", "PDF", Made::PlotFile, [](PlotContext* c) { c->output.pdfOutputMode = 0; }},
    {"SVG", "SVG", Made::PlotFile},
    {"IPE", "IPE", Made::PlotFile},
    {"CGM", "CGM", Made::PlotFile},
    {"WMF", "WMF", Made::PlotFile, none, true},
    {"WMF without placeable header", "WMF", Made::PlotFile,
     [](PlotContext* c) { c->output.wmfOption = 0; }},
    {"PNG", "PNG", Made::PlotFile},
    {"GIF", "GIF", Made::PlotFile},
    {"BMP", "BMP", Made::PlotFile},
    {"TIFF", "TIFF", Made::PlotFile},
    {"PPM", "PPM", Made::PlotFile},
    {"bitmap dump (IMAG)", "IMAG", Made::PlotFile},
    {"PostScript raster", "PSRA", Made::Export},
    {"raster PDF", "PDRA", Made::Export},
    {"PLY", "VIRT", Made::Ply},
    {"rimage, raster", "VIRT", Made::Dump},
    {"rimage, screen", "XWND", Made::Dump},
};

enum class Fault { After, FullDisk, Refused };

struct FaultCase {
    const char* name;
    Fault kind;
    long long (*bytes)(long long size); // where the writes fail, by the whole file's size
};

const FaultCase faults[] = {
    {"no byte", Fault::After, [](long long) { return 0LL; }},
    {"inside the header", Fault::After, [](long long size) { return std::min(size / 2, 12LL); }},
    {"in the middle", Fault::After, [](long long size) { return size / 2; }},
    {"at the last byte", Fault::After, [](long long size) { return size - 1; }},
    {"full disk", Fault::FullDisk, [](long long size) { return size / 2; }},
    {"refused", Fault::Refused, nullptr},
};

struct FailingWrites : PlotFixture {
    void SetUp() override {
        PlotFixture::SetUp();
        win::setScreenSize(1024, 768);
        win::script::answerEveryMessageBox(true);
    }
    void TearDown() override {
        rtl::clearFileFaults();
        win::script::answerEveryMessageBox(false);
        PlotFixture::TearDown();
    }

    // One plot that writes the writer's file, ended by kalfin whatever failed.
    void writeOnce(const Writer& w) {
        resetContext();
        // A small raster keeps the pixel formats quick.
        ctx->session.windowGeometryMode = 2;
        ctx->session.userWindowGeometry[2] = 240;
        ctx->session.userWindowGeometry[3] = 170;
        w.setup(ctx);
        const bool onDevice = w.made == Made::PlotFile || w.keyword[0] == 'X';
        if (openPlot(onDevice ? w.keyword : "VIRT")) {
            ctx->session.screenEndMode = 2; // a screen plot ends without waiting
            if (w.made == Made::Ply)
                collectPolygons();
            else
                drawCrossFormatPlot(ctx);
            if (w.made == Made::Dump) rimage("page.dump");
            if (w.made == Made::Ply) plyfin("out.ply", "surface");
            if (w.made == Made::Export) exportRaster(w);
        }
        if (ctx->session.plotLevel != 0) kalfin();
    }
    void collectPolygons() {
        ctx->axisSystem.plyOutputOn = 1;
        for (int i = 0; i < 300; ++i) {
            const float f = static_cast<float>(i);
            const float x[] = {f, f + 1, f}, y[] = {0, 0, 1}, z[] = {f * f, 1, 2};
            const float r[] = {0.5f, 0.5f, 0.5f}, g[] = {1, 1, 1}, b[] = {0, 0, 0};
            int status = 0;
            plyAddPolygon(ctx, x, y, z, r, g, b, 3, &status);
        }
    }
    // The export as its caller makes it: a stream that cannot be opened is a file error too.
    void exportRaster(const Writer& w) {
        flushPolyline(ctx);
        PlotStream* stream = openPlotStream(ctx, "raster");
        if (stream == nullptr) return warn(ctx, 36);
        exportImageFile(ctx, stream, "raster",
                        w.keyword[1] == 'S' ? PsRasterImage : PdfRasterImage);
        closePlotStream(stream);
    }

    // The warnings printed since `from`, one a line.
    std::vector<std::string> warningsSince(size_t from) {
        std::vector<std::string> lines;
        std::istringstream text(captured().substr(from));
        for (std::string line; std::getline(text, line);)
            if (line.find("<<<< Warning") != std::string::npos) lines.push_back(line);
        return lines;
    }
    std::vector<std::string> files() {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            names.push_back(e.path().filename().string());
        return names;
    }
    void removeFiles() {
        for (const std::string& name : files()) std::filesystem::remove(dir.path() / name);
    }

    win::script::Session session; // answers the box of the placeable header's step
};

TEST_F(FailingWrites, EveryWriterReportsOnceEndsThePlotAndLeavesNoFileLookingComplete) {
    std::ostringstream table;
    for (const Writer& w : writers) {
        writeOnce(w);
        ASSERT_EQ(files().size(), 1u) << w.name;
        // The plot file keeps its name: each plot's file is gone before the next plot.
        const std::string name = files()[0];
        const std::string whole = dir.read(name);
        const auto size = static_cast<long long>(whole.size());
        ASSERT_GT(size, 100) << w.name;
        removeFiles();
        for (const FaultCase& f : faults) {
            const std::string what = std::string(w.name) + ", " + f.name;
            const size_t before = captured().size();
            if (f.kind == Fault::Refused)
                rtl::refuseWriting(name);
            else
                rtl::failWritesAfter(f.bytes(size), f.kind == Fault::FullDisk ? ENOSPC : EIO);
            writeOnce(w);
            rtl::clearFileFaults();
            const std::vector<std::string> told = warningsSince(before);
            ASSERT_EQ(told.size(), 1u) << what << ": " << captured().substr(before);
            EXPECT_NE(told[0].find("Warning  36: File error"), std::string::npos) << what;
            EXPECT_EQ(ctx->session.plotLevel, 0) << what;
            const std::vector<std::string> left = files();
            const bool recordingKept =
                w.keepsRecordingAtEnd && f.bytes != nullptr && f.bytes(size) == size - 1;
            if (recordingKept) {
                ASSERT_EQ(left, std::vector<std::string>{name}) << what;
                EXPECT_EQ(dir.read(name).size(), whole.size() - 22) << what;
            } else {
                EXPECT_EQ(left, std::vector<std::string>{}) << what;
            }
            table << w.name << " | " << f.name << " | " << told[0].substr(1) << " | "
                  << (left.empty()
                          ? "nothing"
                          : left[0] + ", " + std::to_string(dir.read(left[0]).size()) + " bytes")
                  << '\n';
            removeFiles();
            // The next plot writes its file whole.
            const size_t next = captured().size();
            writeOnce(w);
            EXPECT_EQ(warningsSince(next), std::vector<std::string>{}) << what;
            EXPECT_EQ(dir.read(name).size(), whole.size()) << what << ": the next plot";
            removeFiles();
        }
    }
    if (std::getenv("KALVOT_FAILING_WRITES_TABLE") != nullptr) std::cout << table.str();
}

} // namespace
