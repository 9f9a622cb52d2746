// SessionState: the first region of the state block. Its first two fields, the plot level
// and the device code, are read by every routine entry; the rest belongs to plot control,
// which sets most of it when a plot is opened (dorude) and the rest when the block is made.
#pragma once

#include "kernel/text_routines.h"

#include <cstdint>

struct SessionState {
    int32_t plotLevel;   // the plot level (`level`): 0 no plot, 1 plot open, 2 in a 2-D or map
                         // axis system, 3 in a 3-D one
    int32_t deviceCode;  // output device; 0 = none chosen (dorude then takes 201, GKSMET)
    int32_t vectorCount; // draws sent to the device, for the end banner
    int32_t pageWidthUnits, pageHeightUnits; // page size in plot units
    int32_t originShiftX, originShiftY;      // added to plot coordinates by the pen layer
    int32_t clipWindow[4];                   // x1, y1, x2, y2 in plot units
    int32_t axisFrame[4];                    // frame of the current axis system
    uint8_t clipHold;                        // 2: the current clipping is held
    uint8_t axisClipOption;      // 0 clip to the axis system, 1 never, 2 always to the clip circle
    uint8_t pageCoordinatesMode; // 1 while the library draws in page coordinates
    uint8_t endBannerWanted;     // 0 none, 1 on the warning stream, 2 into the warning file
    int32_t windowPosX, windowPosY;
    int32_t windowWidth, windowHeight; // window or raster size in pixels
    int32_t windowGeometryMode;        // 0 computed, 1 position and size given, other: size only
    int32_t screenEndDelay;            // parameter of screen end mode 4
    int32_t userWindowGeometry[4];
    int32_t hostLittleEndian; // 1: 16-bit words of CGM and image files are byte-swapped
    int32_t colourMode;       // 0 normal, 2 reversed (white page)
    uint8_t keepDeviceScale;  // 1: the device scale is the page fit only
    uint8_t pageRotated;      // 1: x and y exchanged by every device conversion; 2: PostScript and
                              // PDF keep a landscape page unrotated
    uint8_t requestedColourMode; // 4 = by device
    uint8_t screenEndMode;
    uint8_t originAtBottom; // 1: y is measured from the bottom of the page
    uint8_t screenEndParameter;
    uint8_t formatChosen; // 1 after metafl
    int32_t plotClosed;   // 0 while a plot is open, 1 after kalfin
    int32_t windowNumber; // graphics window 1 to 8 of the plot
    // Per graphics window 1 to 8 (index n - 1), recorded when the window opens.
    float windowScale[8];
    int16_t windowRectX[8], windowRectY[8], windowRectWidth[8], windowRectHeight[8];
    int32_t windowPageWidth[8], windowPageHeight[8];
    float hardwareSizeFactor; // limits the device scale and multiplies device line widths
    float deviceScale;        // device units per plot unit of the current device
    float plotScale;          // page units (0.1 mm) per plot unit
    float zScale;
    float zBufferRasterFactor;
    float deviceOffsetX;         // added to x (to y when rotated) before scaling on GKSMET and CGM
    float pageWidth, pageHeight; // page size in page units (0.1 mm)
    float tinyValue, degreesToRadiansFactor, piValue;
    int32_t colourDepthBits; // 9 and above: explicit RGB colours are sent as RGB
    int32_t externalWindowOption;
    int32_t firstColourMode; // colour mode of the first plot; -1 until then
    int32_t psDocumentMode;  // 0: full PostScript document structure; other: bare page
    uint8_t polylineFlushed; // 0: a colour change flushes the pen buffer first
    uint8_t softwareZBufferAllowed, depthSortAllowed;
    char formatKeyword[5]; // the keyword given to metafl, upper-cased, not padded
    char pageFormat[5];
};

inline void setCreationDefaults(SessionState& s) {
    s.plotLevel = 0;
    s.deviceCode = 0;
    s.hostLittleEndian = 1;
    s.requestedColourMode = 4;
    s.hardwareSizeFactor = 1.0f;
    s.plotScale = 1.0f;
    s.zScale = 1.0f;
    s.pageWidth = 2969.0f;
    s.pageHeight = 2099.0f;
    s.tinyValue = 1e-35f;
    s.degreesToRadiansFactor = 0.017453292f;
    s.piValue = 3.1415927f;
    s.firstColourMode = -1;
    kalvot::copyText(s.pageFormat, "DA4L", 4);
}
