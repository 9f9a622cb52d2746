// ImageState: image mode and the placement of the page raster, pixel routines, the z-buffer
// image and the transparency layer.
#pragma once

#include <cstdint>

struct ImageState {
    int32_t imageModeActive; // 1 between imgini and imgfin
    int32_t imageColourMode;
    int32_t pixelRgbMode; // 1: pixel routines exchange RGB triples
    int32_t imagePlacementOn;
    int32_t imagePlacement[4]; // x, y, width, height in plot units
    int32_t ownRasterSize;
    int32_t ownRasterWidth, ownRasterHeight;
    int32_t zBufferSavedSize[2];
    int32_t fillAlpha; // 255 opaque
    int32_t transparencyNesting;
    int32_t transparentFillOn;
    int32_t savedDeviceCode;
    int32_t zBufferImage;
    int32_t noContentMask;
    int32_t rasterMaskColour; // -1 none
};
