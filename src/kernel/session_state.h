// SessionState: the first region of the state block. Its first two fields, the plot
// level and the device code, are read by every routine entry; the rest belongs to plot
// control, which sets most of it when a plot is opened.
#pragma once

#include <cstdint>

struct SessionState {
    int32_t plotLevel;  // 0 no plot, 1 plot open, 2 in a 2-D axis system, 3 in a 3-D one
    int32_t deviceCode; // output device; 0 = none chosen
    int32_t vectorCount;
    int32_t pageWidthUnits, pageHeightUnits;
    int32_t originShiftX, originShiftY;
    int32_t clipWindow[4];
    int32_t axisFrame[4];
    uint8_t clipHold, axisClipOption;
    uint8_t pageCoordinatesMode;
    uint8_t endBannerWanted;
    int32_t windowPosX, windowPosY;
    int32_t windowWidth, windowHeight;
    int32_t windowGeometryMode;
    int32_t screenEndDelay;
    int32_t userWindowGeometry[4];
    int32_t hostLittleEndian; // 1: words of CGM and image files are byte-swapped
    int32_t colourMode;
    uint8_t keepDeviceScale;
    uint8_t pageRotated;
    uint8_t requestedColourMode; // 4 = by device
    uint8_t screenEndMode;
    uint8_t originAtBottom;
    uint8_t screenEndParameter;
    uint8_t formatChosen;
    int32_t plotClosed;
    int32_t windowNumber;
    float windowScale[8];
    int16_t windowRectX[8], windowRectY[8], windowRectWidth[8], windowRectHeight[8];
    int32_t windowPageWidth[8], windowPageHeight[8];
    float hardwareSizeFactor;
    float deviceScale;
    float plotScale; // page units per plot unit
    float zScale;
    float zBufferRasterFactor;
    float deviceOffsetX;
    float pageWidth, pageHeight; // page size in 0.1 mm
    float tinyValue, degreesToRadiansFactor, piValue;
    int32_t colourDepthBits;
    int32_t externalWindowOption;
    int32_t firstColourMode; // -1 until the first plot
    int32_t psDocumentMode;
    uint8_t polylineFlushed;
    uint8_t softwareZBufferAllowed, depthSortAllowed;
    char formatKeyword[5];
    char pageFormat[5];
};
