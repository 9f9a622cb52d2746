// PNG files read into the loaded image or straight onto a device, through the platform's PNG
// reader, leniently (as other programs' files come): rows drawn as they are decoded, an
// interlaced image gathered in the loaded image first; pixels with an alpha channel and a
// background colour blended over it.
#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"
#include "platform/png_reader.h"
#include "raster/image_bytes.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace kalvot {

namespace {

int rasterStatusOf(win::PngStatus status) {
    switch (status) {
    case win::PngStatus::ok:
        return PngDone;
    case win::PngStatus::noMemory:
    case win::PngStatus::tooLarge:
        return PngNoMemory;
    case win::PngStatus::zlibSetUp:
        return PngZlibSetUp;
    case win::PngStatus::zlibData:
        return PngZlibData;
    case win::PngStatus::zlibEnd:
        return PngInflateEnd;
    case win::PngStatus::paletteIndex:
        return PngPaletteIndex;
    default:
        return PngBadFile;
    }
}

struct Target {
    int device, width, height, x, y;
};

// Other programs' files, read leniently, with the image readers' one bound found in IHDR before
// any buffer is made.
win::png::ReadPolicy readPolicy() {
    win::png::ReadPolicy policy;
    policy.strict = false;
    policy.blendOverBackground = true;
    policy.largestPixels = static_cast<uint64_t>(maxImagePixels);
    return policy;
}

int decodePng(PlotContext* ctx, std::span<const uint8_t> file, const Target& target) {
    win::png::Decoder decoder(file, readPolicy());
    if (const win::PngStatus s = decoder.readChunks(); s != win::PngStatus::ok)
        return rasterStatusOf(s);
    const win::png::ImageInfo& info = decoder.info();
    LoadedImage* image = nullptr;
    // A reading that only checks the file keeps no pixels, interlaced or not.
    if (target.device == 0 || (info.interlaced && target.device != checkOnlyDevice)) {
        image = newLoadedImage(ctx, info.width, info.height, info.transparency, target.width,
                               target.height);
        if (image == nullptr) return PngNoMemory;
        image->alphaIgnored = 0;
    }
    // Drawing pixels with opacities blends them over what the device holds, in a work row.
    const bool blends = target.device != 0 && target.device != checkOnlyDevice &&
                        info.transparency && !info.backgroundPresent;
    const ByteBuffer work = blends ? allocateBytes(3 * static_cast<size_t>(info.width)) : nullptr;
    if (blends && !work) {
        if (image != nullptr) freeLoadedImage(ctx);
        return PngNoMemory;
    }
    win::PngStatus status;
    if (!info.interlaced) {
        // The image's rows, at device rows that an int holds.
        const int rowLimit = static_cast<int>(std::min<long long>(
            info.height, std::numeric_limits<int>::max() - static_cast<long long>(target.y) + 1));
        status = decoder.decode(
            [&](int y, int, int, int n, const uint8_t* rgb, const uint8_t* alpha) {
                storeImageRow(target.width, ctx, rgb, info.backgroundPresent ? nullptr : alpha,
                              work.get(), target.x, target.y + y, n, target.height, target.device);
            },
            rowLimit);
    } else {
        status = decoder.decode(
            [&](int y, int x, int step, int n, const uint8_t* rgb, const uint8_t* alpha) {
                if (image == nullptr) return;
                const size_t row = static_cast<size_t>(y) * static_cast<size_t>(info.width);
                for (size_t i = 0; i < static_cast<size_t>(n); ++i) {
                    const size_t at = row + static_cast<size_t>(x) + i * static_cast<size_t>(step);
                    std::memcpy(image->rgb + 3 * at, rgb + 3 * i, 3);
                    if (alpha && image->alpha) image->alpha[at] = alpha[i];
                }
            });
        const bool drawn = status == win::PngStatus::ok || status == win::PngStatus::paletteIndex ||
                           status == win::PngStatus::zlibEnd;
        if (image != nullptr && target.device != 0 && drawn) {
            const uint8_t* alpha = info.backgroundPresent ? nullptr : image->alpha;
            for (int r = 0; r < image->height; ++r) {
                const size_t at = static_cast<size_t>(r) * static_cast<size_t>(image->width);
                storeImageRow(image->targetWidth, ctx, image->rgb + 3 * at,
                              alpha ? alpha + at : nullptr, work.get(), target.x, target.y + r,
                              image->width, image->targetHeight, target.device);
            }
        }
    }
    const int result = rasterStatusOf(status);
    if (image != nullptr && (result != PngDone || target.device != 0)) freeLoadedImage(ctx);
    return result;
}

} // namespace

int readPngHeader(std::span<const uint8_t> first, int* width, int* height) {
    *width = 0;
    *height = 0;
    win::png::Decoder decoder(first, readPolicy());
    if (const win::PngStatus s = decoder.readHeader(); s != win::PngStatus::ok)
        return rasterStatusOf(s);
    *width = decoder.info().width;
    *height = decoder.info().height;
    return PngDone;
}

void readPngBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                  int targetHeight, int x, int y, int* status) {
    *status = decodePng(ctx, file, {deviceCode, targetWidth, targetHeight, x, y});
}

void readPng(PlotContext* ctx, const char* fileName, int deviceCode, int /*unused*/,
             int targetWidth, int targetHeight, int x, int y, int* status) {
    size_t size = 0;
    const ByteBuffer bytes = readFileBytes(fileName, pngLargestFile, &size, status);
    if (bytes)
        readPngBytes(ctx, {bytes.get(), size}, deviceCode, targetWidth, targetHeight, x, y, status);
}

} // namespace kalvot
