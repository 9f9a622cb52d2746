// The raster's GIF reader on any bytes, loading them into the loaded image and drawing them onto
// a memory raster: every status is one of the reader's; a file read leaves a loaded image (a
// failed one none); drawing stays within the raster.
#include "fuzz_input.h"
#include "raster/gif_file.h"
#include "raster/loaded_image.h"
#include "raster_plot.h"

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(true);
    const std::span<const uint8_t> file(data, size);
    int status = 1;
    readGifBytes(ctx, file, 0, 64, 48, 0, 0, &status);
    FUZZ_CHECK(status >= GifBadData && status <= GifDone);
    const LoadedImage* image = ctx->loadedImage;
    FUZZ_CHECK((status == GifDone) == (image != nullptr));
    if (image != nullptr) {
        FUZZ_CHECK(image->width > 0 && image->height > 0);
        FUZZ_CHECK(image->targetWidth == 64 && image->targetHeight == 48);
        freeLoadedImage(ctx);
    }
    // Drawn at once, partly beyond the raster's edges.
    readGifBytes(ctx, file, 603, 64, 48, -3, 40, &status);
    FUZZ_CHECK(status >= GifBadData && status <= GifDone);
    FUZZ_CHECK(ctx->loadedImage == nullptr);
    return 0;
}
