#include "raster/loaded_image.h"

#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/memory_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kalvot {

LoadedImage* newLoadedImage(PlotContext* ctx, int width, int height, bool alpha, int targetWidth,
                            int targetHeight) {
    if (width <= 0 || height <= 0) return nullptr;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (pixels > std::numeric_limits<size_t>::max() / 3) return nullptr;
    auto* image = static_cast<LoadedImage*>(rtl::allocateZeroed(1, sizeof(LoadedImage)));
    if (image == nullptr) return nullptr;
    image->rgb = static_cast<uint8_t*>(rtl::allocateZeroed(pixels, 3));
    if (alpha) image->alpha = static_cast<uint8_t*>(rtl::allocateZeroed(pixels, 1));
    if (image->rgb == nullptr || (alpha && image->alpha == nullptr)) {
        std::free(image->rgb);
        std::free(image->alpha);
        std::free(image);
        return nullptr;
    }
    // Rows a reader does not deliver stay black and opaque, never undefined.
    if (alpha) std::memset(image->alpha, 255, pixels);
    image->width = width;
    image->height = height;
    image->targetWidth = targetWidth;
    image->targetHeight = targetHeight;
    freeLoadedImage(ctx);
    ctx->loadedImage = image;
    return image;
}

void freeLoadedImage(PlotContext* ctx) {
    LoadedImage* image = ctx->loadedImage;
    if (image == nullptr) return;
    std::free(image->rgb);
    std::free(image->alpha);
    std::free(image);
    ctx->loadedImage = nullptr;
}

void storeImageRow(int targetWidth, PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha,
                   uint8_t* work, int x, int y, int n, int targetHeight, int device) {
    if (device == 0) {
        LoadedImage* image = ctx->loadedImage;
        if (image == nullptr || y < 0 || y >= image->height) return;
        const int first = std::max(0, -x);
        const int end =
            static_cast<int>(std::min<long long>(n, image->width - static_cast<long long>(x)));
        if (first >= end) return;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                          static_cast<size_t>(x + first);
        const size_t count = static_cast<size_t>(end - first);
        std::memcpy(image->rgb + 3 * at, rgb + 3 * static_cast<size_t>(first), 3 * count);
        if (alpha != nullptr && image->alpha != nullptr)
            std::memcpy(image->alpha + at, alpha + first, count);
        return;
    }
    if (y < 0 || y >= targetHeight || x >= targetWidth) return;
    const int first = std::max(0, -x);
    const int end =
        static_cast<int>(std::min<long long>(n, targetWidth - static_cast<long long>(x)));
    if (first >= end) return;
    const int count = end - first;
    const uint8_t* row = rgb + 3 * static_cast<size_t>(first);
    if (alpha != nullptr) {
        // Blended over the device's pixels under the row.
        if (device <= 100)
            screenReadPixels(ctx, work, x + first, y, count, 1, 1);
        else
            rasterReadRect(ctx, work, x + first, y, count, 1, 1);
        for (int i = 0; i < count; ++i) {
            const double a = alpha[first + i] / 255.0;
            for (int k = 0; k < 3; ++k) {
                uint8_t& background = work[3 * i + k];
                background =
                    static_cast<uint8_t>(background * (1.0 - a) + row[3 * i + k] * a + 0.5);
            }
        }
        row = work;
    }
    if (device <= 100)
        screenWritePixelRow(ctx, row, x + first, y, count, 1);
    else
        rasterWriteRow(ctx, row, x + first, y, count, 1);
}

} // namespace kalvot
