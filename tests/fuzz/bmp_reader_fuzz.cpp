// The BMP reader on any bytes, loading them into the loaded image and drawing them onto a memory
// raster: every status is one of the reader's; a file read leaves a loaded image of its header's
// size (a failed one none); drawing stays within the raster.
#include "raster/bmp_file.h"
#include "raster/loaded_image.h"
#include "raster_plot.h"

#include <cstdio>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(true);
    if (size == 0) return 0;
    std::FILE* file = ::fmemopen(const_cast<uint8_t*>(data), size, "rb");
    FUZZ_CHECK(file != nullptr);
    int status = 1;
    readBmpStream(ctx, file, 0, 64, 48, 0, 0, &status);
    FUZZ_CHECK(status >= BmpBadFile && status <= BmpDone && status != BmpCannotOpen);
    const LoadedImage* image = ctx->loadedImage;
    FUZZ_CHECK((status == BmpDone) == (image != nullptr));
    if (image != nullptr) {
        FUZZ_CHECK(image->width > 0 && image->height > 0);
        FUZZ_CHECK(image->targetWidth == 64 && image->targetHeight == 48);
        freeLoadedImage(ctx);
    }
    // Drawn at once, partly beyond the raster's edges.
    readBmpStream(ctx, file, 603, 64, 48, -3, 40, &status);
    FUZZ_CHECK(status >= BmpBadFile && status <= BmpDone && status != BmpCannotOpen);
    FUZZ_CHECK(ctx->loadedImage == nullptr);
    std::fclose(file);
    return 0;
}
