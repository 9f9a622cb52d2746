// The memory raster's bitmap dump reader on any file, into an index raster and an RGBA raster:
// every status is one of the reader's, and no header, however it lies, makes the reader write
// outside the raster or read outside the file.
#include "fuzz_input.h"
#include "raster/bitmap_dump.h"
#include "raster/memory_raster.h"
#include "raster_plot.h"

#include <fstream>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(false);
    const std::string path = fuzzDirectory().file("input.img");
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    for (int mode : {RasterIndex, RasterRgba}) {
        int w = 16, h = 12, status = -1;
        rasterOpen(ctx, 100, 100, &w, &h, 1, 0, mode, &status);
        FUZZ_CHECK(status == 0);
        rasterImageFile(ctx, nullptr, path.c_str(), 1, &status);
        FUZZ_CHECK(status >= DumpDone && status <= DumpBadHeader);
    }
    return 0;
}
