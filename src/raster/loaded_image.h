// The loaded image: a decoded image held between an image reader and its use, hung off the
// plot context (one at a time), and the row sink of the readers, which stores rows in it or
// draws them at once on a device.
#pragma once

#include <cstdint>

struct PlotContext;

struct LoadedImage {
    uint8_t* rgb;   // width x height pixels of red, green, blue, rows from the top
    uint8_t* alpha; // width x height opacities, or null
    int32_t width, height;
    int32_t targetWidth, targetHeight; // the window or raster that rows are clipped to
    uint8_t alphaIgnored;              // 1: the alpha plane is not used
};

namespace kalvot {

// The most pixels the library decodes into one image or opens a page raster for, the one bound
// of every image reader on every road (ldimg, incfil, mapimg): a file's header may claim any
// size, and memory is set aside for every pixel before any data arrive. 2^26 pixels (8192 x
// 8192, 192 MiB of red, green, blue) hold a page scanned at 600 dpi (A4: 4961 x 7016) and the
// photographs of today's cameras (50 million pixels).
inline constexpr long long maxImagePixels = 1LL << 26;

// The pixels of a width x height image, or -1 when it has none or more than maxImagePixels. Each
// side is checked before the product, so that no declared size overflows it.
inline long long imagePixels(long long width, long long height) {
    if (width <= 0 || height <= 0 || width > maxImagePixels || height > maxImagePixels) return -1;
    const long long pixels = width * height;
    return pixels <= maxImagePixels ? pixels : -1;
}

// Whether width x height pixels are positive and within maxImagePixels.
inline bool imageSizeAllowed(long long width, long long height) {
    return imagePixels(width, height) > 0;
}

// The device of a reading that only checks a file: its reader decodes the pixels where they can
// still fail it and drops the rows, and makes no loaded image. Its status is the load's.
inline constexpr int checkOnlyDevice = -1;

// A new image of black, opaque pixels (with an alpha plane when asked), hung off the context in
// place of any earlier one; null when there is no memory for it.
LoadedImage* newLoadedImage(PlotContext* ctx, int width, int height, bool alpha, int targetWidth,
                            int targetHeight);
// Frees the context's loaded image, if any.
void freeLoadedImage(PlotContext* ctx);

// n = -1 frees the loaded image; otherwise the n pixels from (x, y) onward, row after row, go
// into buffer as red, green, blue triples (pixels beyond the image read as black).
void copyLoadedImage(PlotContext* ctx, uint8_t* buffer, int x, int y, int n);

// Replaces the loaded image by its window x, y, w x h (the alpha plane comes along when it is
// used). Status 0, -2 no memory, -3 the window does not lie inside the image or there is none.
void cropLoadedImage(PlotContext* ctx, int x, int y, int w, int h, int* status);

// Fills destination (its size and planes given) from source by bilinear interpolation; a
// source of one row or column repeats it, and a destination of one row or column takes the
// first row or column of the source.
void resampleBilinear(const LoadedImage& source, LoadedImage& destination);

// Draws the loaded image at (x, y) on the device (through storeImageRow, cut to the image's
// targetWidth x targetHeight), resampled to w x h pixels when it has another size, and frees it.
// Status 0, or -2 when memory runs out.
void drawLoadedImageScaled(PlotContext* ctx, int device, int w, int h, int x, int y, int* status);

// One decoded row of n pixels at (x, y): device 0 stores it into the loaded image (cut to its
// width and height), checkOnlyDevice drops it; any other device draws it, cut to targetWidth x
// targetHeight, through the screen's or the raster's row writer. With an alpha row the pixels are
// blended over what the device holds there, in the work row of 3 n bytes.
void storeImageRow(int targetWidth, PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha,
                   uint8_t* work, int x, int y, int n, int targetHeight, int device);

} // namespace kalvot
