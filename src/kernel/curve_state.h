// CurveState: the attributes of curves (thickness, symbols, attribute cycle, gaps, splines)
// and the dash and fill settings that the pen layer and the area fill keep here.
#pragma once

#include <cstdint>

struct CurveState {
    int32_t shadingPattern; // pattern number 0 to 17 or shading code
    int32_t patternCycle[30];
    int32_t dashCount, dashAltCount; // entries of dashPattern and dashColours
    int32_t curveThickness;
    int32_t attributeCycleMode; // 0 none, 1 colours, 2 line styles, 3 both
    int32_t listOutOfScaling;
    int32_t symbolNumber;
    int32_t symbolSize;
    int32_t symbolColour; // -1 the current colour
    int32_t curvesPerAttribute;
    int32_t symbolFrequency;
    int32_t curveNumber;
    int32_t cycleIndex; // 1 to 30
    int32_t curvesWithAttributes;
    int32_t storeLegendNext;
    int32_t lineStyleCycle[30];
    int32_t colourCycle[30];
    // Fill and ellipse settings of the area fill and the symbols.
    int32_t shadingType, shadingDensity;
    int32_t hatchAngle; // degrees
    int32_t crossHatch;
    float hatchSpacing; // plot units
    float hatchSpacingFactor;
    int32_t areaOutline; // 1: areaf strokes the outline of its area
    float arcStep;       // plot units along an arc per polygon step
    int32_t gapMode;     // 0 none, 1 x distance, 2 y distance, 3 either
    float gapThresholdX, gapThresholdY;
    int32_t logSubstituteOn;
    float logSubstitute;
    int32_t splineOrder, splinePoints;
    int32_t curveFilled;
    int32_t curveStartFlag;
    int32_t surfaceMode; // 0 filled, 1 with outlines, 2 background colour with outlines, ...
    int32_t zBufferShading;
    float curveOffset; // offset of the current pass of a thick curve
    int32_t nanChecking;
};
