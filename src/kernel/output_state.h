// OutputState: output streams, the plot-file buffer, file-version policy and
// vector-writer state. The two warning streams belong to the kernel's warning channel,
// the image-file options to the image writers, the rest to plot control.
#pragma once

#include <cstdint>
#include <cstdio>

struct OutputState {
    FILE* warningStream; // where warnings are written: standard output or the warning file
    FILE* errorStream;   // the opened warning file

    FILE* plotFile;
    char* outputBuffer;
    int32_t outputBufferCapacity, outputBufferFill;
    int32_t userFileNameState;
    // CGM writer state.
    int32_t cgmPictureCount;
    int32_t cgmVersion;
    int32_t cgmBackgroundRed, cgmBackgroundGreen, cgmBackgroundBlue;
    uint8_t fileExistsPolicy; // when a plot file exists: 0 new version, 1 delete it, 2 refuse
    uint8_t cgmTitleGiven, cgmBackgroundGiven;
    int32_t psOriginX, psOriginY;
    uint8_t psPlacementGiven;
    uint8_t paperSizeGiven;
    int32_t paperWidth, paperHeight;
    int32_t hpglInitialise;
    int32_t pdfOutputMode;
    int32_t wmfOption;
    // Image-file options.
    int32_t includeWindow[4];
    int32_t includeCropRect[4];
    uint8_t includeWindowOn;
    int32_t bmpPixelsPerMetre;
    int32_t tiffResolution;
    int32_t tiffResolutionUnit;
    int32_t pngTransparency;
    int32_t gif89a;
    int32_t wtiffWindow[4];
    int32_t wtiffPosition[2];
    int32_t exportWindow[4];
    int32_t exportWindowOn;
    uint8_t wtiffWindowOn;

    uint8_t replayOption;
    uint8_t windowFontAvailable;
    uint8_t vectorGroupState;
    float vectorLineWidth;
    float psScaleFactor;
    int32_t pageCount;
    int32_t vectorGroupFont;
    int32_t programDirectorySet;
    uint8_t vectorRgb[3];
    uint8_t versionSeparator; // before a version number: 0 "_", 1 "-", 2 none
    uint8_t versionZeroFill;  // 1: version numbers zero-filled to versionDigits
    uint8_t versionDigits;    // versions run from 1 to 10^digits - 1
    char plotFileName[257];
    char savedPlotFileName[514];
    char metafileTitle[257];
    char programDirectory[257];
};
