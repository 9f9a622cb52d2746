// PenState: the pen and its 100-point polyline buffer, line style and width, the hidden-line
// stage, the hatch generator, the symbol settings and what some devices keep of the last point
// (the vector file writers keep their polylines in their own state for the plot).
#pragma once

#include <cstdint>

struct PenState {
    int32_t lineStyle; // 0 to 7
    int32_t lineWidth; // plot units; negated when the device draws the width itself
    int32_t lineJoin;  // outlines of wide lines: 0 miter, other values cut
    int32_t lineCap;   // 1 round, 2 square, other values butt
    float miterLimit;
    int32_t hiddenLineMode; // 1: every segment passes through the hidden-line stage
    // Hidden-line stage.
    int32_t hiddenLineStage; // 0 test and draw, 1 record and draw, 2 record only
    int32_t horizonAllocated;
    int32_t horizonPenX, horizonPenY;
    int16_t* horizonMax;    // per page column the largest y recorded (pageWidthUnits + 1)
    int16_t* horizonMin;    // per page column the smallest y recorded
    int32_t horizonColumns; // columns of the two horizon arrays (pageWidthUnits + 1 when made)
    // Hatch generator: the pass being drawn and its band counter.
    int32_t hatchAngleNow;
    float hatchSin, hatchCos;
    int32_t hatchBandOff, hatchBandOnCount, hatchBandOffCount;
    int32_t hatchBandOnLimit, hatchBandOffLimit; // band lengths in scan lines
    // Dashes: the phase runs on across draws, moves and flushes.
    float dashRemaining;
    int32_t dashInGap;       // 0 in a dash, 1 in a gap
    int32_t dashElement;     // 1-based index into dashPattern
    int32_t dashColourIndex; // 1-based index into dashColours
    int32_t offsetMovePending;
    float penX, penY; // pen position in plot units, origin shift included
    int32_t penPointCount;
    int32_t penKeptPoint; // 1: point 0 of an empty buffer is the last point flushed, where
                          // a draw into the empty buffer continues
    float penBufferX[100], penBufferY[100]; // the pen buffer
    // On the plane in space: the last point moved or drawn to, before its projection, from which
    // a line to or from a point at or behind the eye is cut in front of the eye.
    float planePenX, planePenY;
    int32_t planePenKept;    // 1: planePenX, planePenY hold such a point
    int32_t dashPattern[10]; // dash, gap, dash, ... in plot units
    int32_t dashColours[10];
    int32_t gksmPenCode;        // last pen code written to a GKSMET file
    float lastDevicePointF[2];  // last point sent to the OpenGL window
    int32_t lastDevicePoint[2]; // last point sent to the memory raster or the Java writer
    int32_t wmfPenWidth;
    // The user symbol and the symbol angle.
    const float* userSymbolX;
    const float* userSymbolY;
    int32_t userSymbolNumber, userSymbolPoints, userSymbolFilled;
    float symbolAngle; // degrees, counter-clockwise on the page
};
