// ImageFileOptions: options of the image-file writers and of included images, kept inside
// OutputState. No public routine sets them; they keep the defaults below.
#pragma once

#include <cstdint>

struct ImageFileOptions {
    int32_t includeWindow[4];   // window applied to included images while includeWindowOn
    int32_t includeCropRect[4]; // x, y, width, height the included raster is cropped to
    uint8_t includeWindowOn;    // 0 at dorude
    int32_t bmpPixelsPerMetre;
    int32_t tiffResolution;
    int32_t tiffResolutionUnit; // 2: inch
    int32_t pngTransparency;    // 1: PNG files get a tRNS chunk
    int32_t gif89a;             // 1: GIF89a with a transparent index
    int32_t wtiffWindow[4];     // part of a TIFF file drawn by wtiff while wtiffWindowOn
    int32_t wtiffPosition[2];   // 0 at dorude
    int32_t exportWindow[4];    // part of the page exported while exportWindowOn
    int32_t exportWindowOn;     // 0 at dorude
    uint8_t wtiffWindowOn;      // 0 at dorude
};

inline void setCreationDefaults(ImageFileOptions& f) {
    f.bmpPixelsPerMetre = 2500;
    f.tiffResolution = 100;
    f.tiffResolutionUnit = 2;
}
