// The TIFF readers on any bytes: the general reader loading them into the loaded image and
// drawing them onto a memory raster, the five-sample reader counting and filling an array, and
// the check of the TIFF device's own files with their rows. Every status is one of the
// readers'; a file read leaves a loaded image (a failed one none).
#include "fuzz_input.h"
#include "raster/loaded_image.h"
#include "raster/tiff_file.h"
#include "raster_plot.h"

#include <cstring>
#include <vector>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(true);
    const std::span<const uint8_t> file(data, size);
    int status = 1;
    readTiffBytes(ctx, file, 0, 64, 48, 0, 0, &status);
    FUZZ_CHECK(status == TiffDone || status == TiffCannotOpen || status == TiffNoMemory ||
               status == TiffBadFile || status == TiffPaletteIndex || status == TiffNotSupported ||
               status == TiffOverrun);
    FUZZ_CHECK(status != TiffCannotOpen);
    const LoadedImage* image = ctx->loadedImage;
    FUZZ_CHECK((status == TiffDone) == (image != nullptr));
    if (image != nullptr) {
        FUZZ_CHECK(image->width > 0 && image->height > 0);
        freeLoadedImage(ctx);
    }
    // Drawn at once, partly beyond the raster's edges.
    readTiffBytes(ctx, file, 603, 64, 48, -3, 40, &status);
    FUZZ_CHECK(ctx->loadedImage == nullptr);

    int count = 0;
    readTiffFiveSamplesBytes(file, nullptr, 0, 0, &count); // the most elements
    if (count > 0 && count <= 4096) {
        std::vector<uint16_t> array(static_cast<size_t>(count));
        for (int selector = -1; selector <= 5; ++selector) {
            readTiffFiveSamplesBytes(file, array.data(), count, selector, &status);
            FUZZ_CHECK(status <= count);
        }
    }

    WtiffImage device;
    device.bytes = allocateBytes(size);
    if (!device.bytes) return 0;
    if (size > 0) std::memcpy(device.bytes.get(), data, size);
    device.size = size;
    if (wtiffTake(ctx, device)) {
        long long pixels = 0;
        wtiffRows(ctx, device, [&](const uint8_t* row, int, int, int n) {
            volatile uint8_t sum = 0;
            for (int i = 0; i < n * (device.rgbRows() ? 3 : 1); ++i) sum = sum + row[i];
            pixels += n;
        });
        FUZZ_CHECK(pixels <= static_cast<long long>(device.width) * device.height);
    }
    return 0;
}
