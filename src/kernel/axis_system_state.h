// AxisSystemState: the current 2-D, polar, map or 3-D axis system: its kind, corner,
// scaling, colours, titles, clipping and colour bar.
#pragma once

#include <cstdint>

struct AxisSystemState {
    uint8_t deviceLineWidthOption; // 1: widths go to devices that draw wide lines
    uint8_t deviceSolidFillOption; // 1: solid areas may go to the device fill
    uint8_t includeImageMode;
    uint8_t plyOutputOn;
    uint8_t includeImageOption;
    int32_t axisSystemKind; // 0 plain 2-D, 1 polar, 2 map, 3 3-D
    int32_t colourBarActive;
    int32_t crossedAxes;
    int32_t axesSuppressed;
    int32_t bottomLeftOnly;
    int32_t mapCircularArea;
    int32_t frameThickness;
    int32_t frameColour;      // -1 the current colour
    int32_t centringState;    // 0 off, 1 centre the next axis system, 2 centred
    int32_t cornerX, cornerY; // lower-left corner
    int32_t crossingX, crossingY;
    int32_t defaultCornerX, defaultCornerY; // set with the page units
    int32_t crossingGiven;
    int32_t titlePosition;
    int32_t titleHeight;
    int32_t timeLabelFormat; // 0 hh:mm, 1 hh, 2 hh:mm:ss
    char titleLines[4][133];
    float axisScaling[12]; // x begin, end, first label, step; y the same; z the same
    float userBounds[4];
    int32_t backgroundColour;                                  // -1 none
    int32_t xAxisColours[4], yAxisColours[4], zAxisColours[4]; // line, ticks, labels, name
    int32_t sideLevels[4];                                     // bottom, right, top, left
    int32_t titleDistance;
    int32_t clipMargin;
    int32_t activeClipMargin;
    int32_t autoScaleFlags[3];
    float dataMin[3], dataMax[3];
    float xScale, yScale; // plot units per user unit
    float cornerXf, cornerYf;
    int32_t savedClipWindow[4];
    int32_t workAxisLine, workTicks, workLabelType;
    int32_t flushAfterEndgrf;
    char workAxisName[133];
    uint8_t clipCircleOption;
    int32_t colourBarDistance, colourBarWidth;
    int32_t colourBarShift;
    int32_t colourBarPosition; // 0 right, 1 left, 2 beyond the right axis, 3 bottom, 4 top
};
