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

// A new image of black, opaque pixels (with an alpha plane when asked), hung off the context in
// place of any earlier one; null when there is no memory for it.
LoadedImage* newLoadedImage(PlotContext* ctx, int width, int height, bool alpha, int targetWidth,
                            int targetHeight);
// Frees the context's loaded image, if any.
void freeLoadedImage(PlotContext* ctx);

// One decoded row of n pixels at (x, y): device 0 stores it into the loaded image (cut to its
// width and height); any other device draws it, cut to targetWidth x targetHeight, through the
// screen's or the raster's row writer. With an alpha row the pixels are blended over what the
// device holds there, in the work row of 3 n bytes.
void storeImageRow(int targetWidth, PlotContext* ctx, const uint8_t* rgb, const uint8_t* alpha,
                   uint8_t* work, int x, int y, int n, int targetHeight, int device);

} // namespace kalvot
