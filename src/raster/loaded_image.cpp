/*
 * Holds one decoded image per plot context and moves its pixels in and out. A reader first calls
 * newLoadedImage and then hands its rows to storeImageRow, which puts them into that image or
 * draws them on a device. Cropping and resampling build a second image with makeLoadedImage, and
 * cropping hangs it on the context only once it is filled. Drawing sends the rows through
 * storeImageRow again and uses up the image, so a second draw finds nothing. The context's pointer
 * is the shared state, and replaceLoadedImage changes it so that the old image is released with
 * it.
 */
#include "raster/loaded_image.h"

#include "devices/draw_observer.h"
#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/memory_raster.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kalvot {

namespace {

// An image of black, opaque pixels that no context holds yet; null without memory.
LoadedImage* makeLoadedImage(int width, int height, bool alpha, int targetWidth, int targetHeight) {
    // Refuses empty and negative sizes as well as too large ones, so the casts and the product
    // below cannot wrap: 8192 x 8192 passes, 8193 x 8192 does not.
    if (!imageSizeAllowed(width, height)) return nullptr;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    auto* image = static_cast<LoadedImage*>(rtl::allocateZeroed(1, sizeof(LoadedImage)));
    if (image == nullptr) return nullptr;
    image->rgb = static_cast<uint8_t*>(rtl::allocateZeroed(pixels, 3));
    if (alpha) image->alpha = static_cast<uint8_t*>(rtl::allocateZeroed(pixels, 1));
    // One branch undoes whichever of the planes was obtained, since freeing a null pointer does
    // nothing.
    if (image->rgb == nullptr || (alpha && image->alpha == nullptr)) {
        std::free(image->rgb);
        std::free(image->alpha);
        std::free(image);
        return nullptr;
    }
    // Rows a reader does not deliver stay black and opaque, never undefined.
    if (alpha) std::memset(image->alpha, 255, pixels);
    // The flag alphaIgnored keeps its zero from the allocation, so a new alpha plane counts as
    // used.
    image->width = width;
    image->height = height;
    image->targetWidth = targetWidth;
    image->targetHeight = targetHeight;
    return image;
}

void releaseLoadedImage(LoadedImage* image) {
    if (image == nullptr) return;
    std::free(image->rgb);
    std::free(image->alpha);
    std::free(image);
}

// The context's image replaced by another one (which may be null).
void replaceLoadedImage(PlotContext* ctx, LoadedImage* image) {
    releaseLoadedImage(ctx->loadedImage);
    ctx->loadedImage = image;
}

// An ignored plane stays allocated but is treated like a missing one by cropping, resampling and
// drawing.
bool alphaUsed(const LoadedImage& image) {
    return image.alpha != nullptr && image.alphaIgnored == 0;
}

// Where a destination row or column j of n samples falls between source rows or columns i0 and
// i1 of the m there are: weight f of i1.
struct Sample {
    int i0, i1;
    double f;
};
// Maps the ends onto the ends: j = 0 falls on source 0 and j = n - 1 on source m - 1. With m = 3
// and n = 5, j = 1 gives s = 2 * 1 / 4 = 0.5, hence {0, 1, 0.5}.
Sample sampleOf(int j, int n, int m) {
    if (m == 1) return {0, 0, 0.0};
    const double s = n > 1 ? static_cast<double>(m - 1) * j / (n - 1) : 0.0;
    int i = static_cast<int>(s);
    double f = s - i;
    if (i < 0) i = 0, f = 0.0;
    // At the far end i + 1 would lie outside the source, so the last pair is taken with full
    // weight on i1: for m = 3, s = 2 becomes {1, 2, 1.0}.
    if (i >= m - 1) i = m - 2, f = 1.0;
    return {i, i + 1, f};
}

} // namespace

LoadedImage* newLoadedImage(PlotContext* ctx, int width, int height, bool alpha, int targetWidth,
                            int targetHeight) {
    // The new image is made before the old one is released, so on failure the context keeps what
    // it had.
    LoadedImage* image = makeLoadedImage(width, height, alpha, targetWidth, targetHeight);
    if (image != nullptr) replaceLoadedImage(ctx, image);
    return image;
}

void freeLoadedImage(PlotContext* ctx) {
    replaceLoadedImage(ctx, nullptr);
}

void copyLoadedImage(PlotContext* ctx, uint8_t* buffer, int x, int y, int n) {
    if (n == -1) {
        freeLoadedImage(ctx);
        return;
    }
    if (n <= 0) return;
    // Clearing first gives black for a missing image, a start outside it and the tail beyond its
    // end; the buffer must hold 3 n bytes.
    std::memset(buffer, 0, 3 * static_cast<size_t>(n));
    const LoadedImage* image = ctx->loadedImage;
    if (image == nullptr || x < 0 || y < 0 || x >= image->width || y >= image->height) return;
    // The run goes on over row ends up to the end of the image. In a 10 x 4 image from (8, 3), at
    // is 38 of 40, so n = 5 copies two pixels and leaves three black.
    const long long at = static_cast<long long>(y) * image->width + x;
    const long long total = static_cast<long long>(image->width) * image->height;
    const size_t count = static_cast<size_t>(std::min<long long>(n, total - at));
    std::memcpy(buffer, image->rgb + 3 * static_cast<size_t>(at), 3 * count);
}

void cropLoadedImage(PlotContext* ctx, int x, int y, int w, int h, int* status) {
    *status = -3;
    const LoadedImage* old = ctx->loadedImage;
    // The window's size is compared with what remains right of x and below y, because x + w could
    // overflow an int.
    if (old == nullptr || x < 0 || y < 0 || w < 1 || h < 1 || x >= old->width || y >= old->height ||
        w > old->width - x || h > old->height - y)
        return;
    const bool alpha = alphaUsed(*old);
    LoadedImage* image = makeLoadedImage(w, h, alpha, old->targetWidth, old->targetHeight);
    if (image == nullptr) {
        *status = -2;
        return;
    }
    for (int row = 0; row < h; ++row) {
        const size_t from =
            static_cast<size_t>(y + row) * static_cast<size_t>(old->width) + static_cast<size_t>(x);
        const size_t to = static_cast<size_t>(row) * static_cast<size_t>(w);
        std::memcpy(image->rgb + 3 * to, old->rgb + 3 * from, 3 * static_cast<size_t>(w));
        if (alpha) std::memcpy(image->alpha + to, old->alpha + from, static_cast<size_t>(w));
    }
    // This frees the image that old points to, so it has to follow the copying.
    replaceLoadedImage(ctx, image);
    *status = 0;
}

void resampleBilinear(const LoadedImage& source, LoadedImage& destination) {
    const bool alpha = alphaUsed(source) && destination.alpha != nullptr;
    const size_t sw = static_cast<size_t>(source.width);
    for (int j = 0; j < destination.height; ++j) {
        const Sample v = sampleOf(j, destination.height, source.height);
        for (int i = 0; i < destination.width; ++i) {
            const Sample u = sampleOf(i, destination.width, source.width);
            const size_t p00 = v.i0 * sw + u.i0, p01 = v.i0 * sw + u.i1;
            const size_t p10 = v.i1 * sw + u.i0, p11 = v.i1 * sw + u.i1;
            // The four weights sum to 1, and the cast in blend drops the fraction: halfway between
            // 0 and 255 gives 127. Colours are mixed without regard to the opacities, which are
            // interpolated on their own.
            const double w00 = (1 - v.f) * (1 - u.f), w01 = (1 - v.f) * u.f;
            const double w10 = v.f * (1 - u.f), w11 = v.f * u.f;
            auto blend = [&](const uint8_t* plane, int channels, int k) {
                return static_cast<uint8_t>(
                    w00 * plane[channels * p00 + k] + w01 * plane[channels * p01 + k] +
                    w10 * plane[channels * p10 + k] + w11 * plane[channels * p11 + k]);
            };
            const size_t at = static_cast<size_t>(j) * static_cast<size_t>(destination.width) +
                              static_cast<size_t>(i);
            for (int k = 0; k < 3; ++k) destination.rgb[3 * at + k] = blend(source.rgb, 3, k);
            if (alpha) destination.alpha[at] = blend(source.alpha, 1, 0);
        }
    }
}

void drawLoadedImageScaled(PlotContext* ctx, int device, int w, int h, int x, int y, int* status) {
    *status = 0;
    LoadedImage* source = ctx->loadedImage;
    if (source == nullptr) return;
    LoadedImage* drawn = source;
    // At the same size the loaded image itself is drawn, without a copy.
    if (w != source->width || h != source->height) {
        drawn =
            makeLoadedImage(w, h, alphaUsed(*source), source->targetWidth, source->targetHeight);
        if (drawn == nullptr) {
            // Nothing to draw at a size of no pixels; anything else needs the memory.
            if (w > 0 && h > 0) *status = -2;
            freeLoadedImage(ctx);
            return;
        }
        resampleBilinear(*source, *drawn);
    }
    const bool alpha = alphaUsed(*drawn);
    uint8_t* work = nullptr;
    // The work row serves blending alone, so an opaque image needs no extra memory here.
    if (alpha) {
        work = static_cast<uint8_t*>(rtl::allocateZeroed(static_cast<size_t>(drawn->width), 3));
        if (work == nullptr) *status = -2;
    }
    if (*status == 0) {
        const size_t width = static_cast<size_t>(drawn->width);
        for (int row = 0; row < drawn->height; ++row) {
            const size_t at = static_cast<size_t>(row) * width;
            storeImageRow(drawn->targetWidth, ctx, drawn->rgb + 3 * at,
                          alpha ? drawn->alpha + at : nullptr, work, x, y + row, drawn->width,
                          drawn->targetHeight, device);
        }
    }
    std::free(work);
    // A resampled copy is not known to the context and is released here; the source goes with the
    // context's pointer below.
    if (drawn != source) releaseLoadedImage(drawn);
    freeLoadedImage(ctx);
}

void storeImageRow(int targetWidth, PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha,
                   uint8_t* work, int x, int y, int n, int targetHeight, int device) {
    // The observer is told the full n before any cutting, even for rows that are then dropped.
    if (ctx != nullptr && ctx->drawObserver != nullptr) [[unlikely]]
        ctx->drawObserver->imageRow(n);
    if (device == checkOnlyDevice) return;
    if (device == 0) {
        LoadedImage* image = ctx->loadedImage;
        if (image == nullptr || y < 0 || y >= image->height) return;
        // Columns first to end - 1 of the row are kept. With x = -3, n = 10 and an image 5 wide,
        // first is 3 and end is min(10, 8) = 8, so five pixels land in columns 0 to 4.
        const int first = std::max(0, -x);
        const int end =
            static_cast<int>(std::min<long long>(n, image->width - static_cast<long long>(x)));
        if (first >= end) return;
        const size_t at = static_cast<size_t>(y) * static_cast<size_t>(image->width) +
                          static_cast<size_t>(x + first);
        const size_t count = static_cast<size_t>(end - first);
        std::memcpy(image->rgb + 3 * at, rgb + 3 * static_cast<size_t>(first), 3 * count);
        // Without an alpha row the plane keeps the opaque 255 it was created with.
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
        // The row and work pointers start at the first visible pixel, but alpha still starts at
        // the row's beginning, hence first + i. Opacity 51 is a = 0.2: 200 over 100 gives 80 + 40
        // + 0.5, stored as 120.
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
