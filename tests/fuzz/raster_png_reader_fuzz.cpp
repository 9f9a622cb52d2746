// The raster's PNG reader on any bytes, loading them into the loaded image and drawing them onto
// a memory raster: every status is one of the reader's; a file read leaves a loaded image of its
// header's size (a failed one none); drawing stays within the raster.
#include "fuzz_input.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"
#include "raster_plot.h"

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(true);
    const std::span<const uint8_t> file(data, size);
    int status = 1;
    readPngBytes(ctx, file, 0, 64, 48, 0, 0, &status);
    FUZZ_CHECK(status >= PngBadFile && status <= PngDone);
    const LoadedImage* image = ctx->loadedImage;
    FUZZ_CHECK((status == PngDone) == (image != nullptr));
    if (image != nullptr) {
        FUZZ_CHECK(image->width > 0 && image->height > 0);
        FUZZ_CHECK(image->targetWidth == 64 && image->targetHeight == 48);
        freeLoadedImage(ctx);
    }
    // Drawn at once, partly beyond the raster's edges.
    readPngBytes(ctx, file, 603, 64, 48, -3, 40, &status);
    FUZZ_CHECK(status >= PngBadFile && status <= PngDone);
    FUZZ_CHECK(ctx->loadedImage == nullptr);
    return 0;
}
