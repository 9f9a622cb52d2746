// The bitmap dump readers of graphics windows on any file: the window system's page in image
// mode and the OpenGL page. Every status is one of the readers', and no header, however it
// lies, makes a reader write outside the page or read outside the file.
#include "devices/engine_hooks.h"
#include "fuzz_input.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "raster/bitmap_dump.h"

#include <fstream>

using namespace kalvot;

namespace {

// A small page of the device, in a window of 64 x 48 pixels that never waits at its end.
PlotContext* openScreenPlot(const char* keyword) {
    PlotContext* ctx = enterRoutine(0, 0, "fuzz");
    ctx->session.windowGeometryMode = 2;
    ctx->session.userWindowGeometry[2] = 64;
    ctx->session.userWindowGeometry[3] = 48;
    metafl(keyword);
    dorude();
    ctx->session.screenEndMode = 2;
    ctx->message.warningUnit = 0;
    int status = 0;
    screenImageMode(ctx, 0, &status);
    return ctx;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = [] {
        fuzzDirectory(true);
        return fuzzDirectory().file("input.img");
    }();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (const char* keyword : {"XWIN", "GL"}) {
        PlotContext* ctx = openScreenPlot(keyword);
        int status = -1;
        screenImageFile(ctx, nullptr, path.c_str(), 1, &status);
        FUZZ_CHECK(status >= DumpDone && status <= 4);
        screenImageMode(ctx, 1, &status); // as imgfin ends it
        kalfin();
    }
    return 0;
}
