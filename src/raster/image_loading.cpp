// ldimg: an image file's pixels loaded into the program's array.
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/image_readers.h"
#include "raster/loaded_image.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kalvot {

namespace {

// The elements ldimg needs for an image of that many pixels (at most maxImagePixels, so that
// every count fits the array's int) in the mode.
static_assert(5 * maxImagePixels <= INT32_MAX);
long long elementsNeeded(int type, int mode, long long pixels) {
    if (mode == 0) return (type == FileTiffFiveSamples ? 5 : 3) * pixels;
    if (mode == -1) return (3 * pixels + 1) / 2;
    return pixels;
}

// Row r of the loaded image (cw pixels of red, green, blue in rgb) into the array of a w x h
// image: mode -1 the bytes one after the other, 1 to 3 one component an element, 0 three planes
// of w x h elements (red, green, blue).
void storeRow(int16_t* array, int mode, long long w, long long h, int r, const uint8_t* rgb,
              int cw) {
    const long long first = r * w;
    if (mode == -1) {
        std::memcpy(reinterpret_cast<uint8_t*>(array) + 3 * first, rgb,
                    3 * static_cast<size_t>(cw));
        return;
    }
    for (int k = 0; k < cw; ++k) {
        const long long p = first + k;
        if (mode == 0)
            for (int c = 0; c < 3; ++c) array[c * w * h + p] = rgb[3 * k + c];
        else
            array[p] = rgb[3 * k + mode - 1];
    }
}

} // namespace

} // namespace kalvot

extern "C" int ldimg(const char* file, short* array, int n, int mode) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(0, 3, "ldimg");
    if (ctx == nullptr || checkRange(ctx, n, 0, -1) != 0) return 0;
    // Only the size query (n = 0) goes without an array.
    if (checkArrays(ctx, n, {array}) != 0) return 0;
    int w = 0, h = 0, headerStatus = 0;
    errno = 0;
    const int type = detectFileType(ctx, file, &w, &h, &headerStatus);
    if (type == -1) {
        // A file that could not be opened for want of memory is no file error.
        warn(ctx, errno == ENOMEM ? 53 : 36);
        return 0;
    }
    if (checkRange(ctx, mode, -1, type == FileTiffFiveSamples ? 5 : 3) != 0) return 0;
    if (!imageFileType(type)) {
        warn(ctx, 56);
        return 0;
    }
    // A header the reader refuses is refused here, with the reader's warning, before any count
    // is made of it.
    if (headerStatus != 0) {
        warnImageReadStatus(ctx, headerStatus);
        return 0;
    }
    if (w < 1 || h < 1) {
        warn(ctx, 56);
        return 0;
    }
    // A header may claim any size: it is bounded before any count is made of it.
    const long long pixels = imagePixels(w, h);
    if (pixels < 0) {
        warn(ctx, 53);
        return 0;
    }
    const long long needed = elementsNeeded(type, mode, pixels);
    if (n == 0) {
        // The load's answer, which the caller sizes the array by: the file is read as the load
        // reads it, its rows dropped, so that what the load refuses is refused here alike.
        int status = 0;
        if (type == FileTiffFiveSamples)
            readFiveSampleImage(ctx, file, nullptr, 0, mode, &status);
        else
            readImageFile(ctx, type, file, checkOnlyDevice, 0, 0, 0, 0, &status);
        if (status != 0) {
            warnImageReadStatus(ctx, status);
            return 0;
        }
        return static_cast<int>(needed);
    }
    if (n < needed) {
        setUserMessage(ctx, "Not enough space in array");
        warn(ctx, 123);
        return 0;
    }
    auto* elements = reinterpret_cast<int16_t*>(array);
    std::memset(elements, 0, 2 * static_cast<size_t>(needed));
    int status = 0;
    if (type == FileTiffFiveSamples) {
        readFiveSampleImage(ctx, file, elements, static_cast<int>(needed), mode, &status);
        if (status != 0) warnImageReadStatus(ctx, status);
        return status == 0 ? static_cast<int>(needed) : 0;
    }
    std::unique_ptr<uint8_t, decltype(&std::free)> row(
        static_cast<uint8_t*>(std::calloc(static_cast<size_t>(w), 3)), &std::free);
    if (row == nullptr) {
        warn(ctx, 53);
        return 0;
    }
    readImageFile(ctx, type, file, 0, 0, 0, 0, 0, &status);
    const LoadedImage* image = ctx->loadedImage;
    if (status == 0 && image != nullptr) {
        // The decoded image's own size rules: rows and columns the header promised but the
        // reader did not deliver stay 0, and more than were promised are dropped.
        const int cw = std::min(w, image->width), ch = std::min(h, image->height);
        for (int r = 0; r < ch; ++r) {
            copyLoadedImage(ctx, row.get(), 0, r, cw);
            storeRow(elements, mode, w, h, r, row.get(), cw);
        }
    }
    copyLoadedImage(ctx, nullptr, 0, 0, -1);
    if (status != 0) {
        warnImageReadStatus(ctx, status);
        return 0;
    }
    return static_cast<int>(needed);
}
