// The bitmap dump readers of graphics windows on any file: the window system's page in image
// mode and the OpenGL page. Every status is one of the readers', and no header, however it
// lies, makes a reader write outside the page or read outside the file.
#include "devices/engine_hooks.h"
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "raster/bitmap_dump.h"
#include "raster/bitmap_dump_format.h"
#include "raster_plot.h"

#include <fstream>

using namespace kalvot;

namespace {

// A small page of the device, in a window of 64 x 48 pixels that never waits at its end.
PlotContext* openScreenPlot(const char* keyword) {
    PlotContext* ctx = openSmallPlot(keyword);
    ctx->session.screenEndMode = 2;
    int status = 0;
    screenImageMode(ctx, 0, &status);
    return ctx;
}

const std::string& inputPath() {
    static const std::string path = [] {
        fuzzDirectory(true);
        return fuzzDirectory().file("input.img");
    }();
    return path;
}

void writeInput(const char* data, size_t size) {
    std::ofstream(inputPath(), std::ios::binary).write(data, static_cast<std::streamsize>(size));
}

// The input file read into a page of each kind; true when both pages took it.
bool readOnBothPages() {
    bool read = true;
    for (const char* keyword : {"XWIN", "GL"}) {
        PlotContext* ctx = openScreenPlot(keyword);
        int status = -1;
        screenImageFile(ctx, nullptr, inputPath().c_str(), 1, &status);
        FUZZ_CHECK(status >= DumpDone && status <= 4);
        read = read && status == DumpDone;
        screenImageMode(ctx, 1, &status); // as imgfin ends it
        kalfin();
    }
    return read;
}

} // namespace

// The first pages load what every later one uses: Mesa's renderer with its compiler, which
// also compiles the first drawing, and the fonts. On a loaded machine that takes longer than
// an input may; here it counts against no input. A dump of 2 x 2 pixels is drawn on both.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    char header[dump::headerBytes + 1];
    FUZZ_CHECK(dump::formatHeader(header, "!Bitmap KALVOT GL   ",
                                  {2, 2, 8, 6, 24, 32, 0, dump::RedGreenBlue, 0}));
    const std::string file = std::string(header, dump::headerBytes) + std::string(12, '\x7F');
    writeInput(file.data(), file.size());
    FUZZ_CHECK(readOnBothPages());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    writeInput(reinterpret_cast<const char*>(data), size);
    readOnBothPages();
    return 0;
}
