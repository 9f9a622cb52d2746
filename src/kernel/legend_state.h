// LegendState: the legend's placement and the attributes stored per curve 1 to 30.
#pragma once

#include <cstdint>

struct LegendState {
    int32_t legendPattern[30]; // -1 when the curve was not filled
    int32_t legendFrozen;
    int32_t legendAutoPlace; // 1: at the upper right of the axis system
    int32_t legendPosition[2];
    int32_t legendSize[2];
    int32_t legendCurveCount;
    int32_t axisUpperRight[2];
    float legendMarginFactor;    // character heights
    int32_t legendLineStyle[30]; // -1 for symbols only
    int32_t legendColour[30];
    int32_t legendThickness[30];
    int32_t legendLineWidth[30];
    int32_t legendSymbol[30];      // -1 none
    int32_t legendDash[30][11];    // count and 10 values
    int32_t legendDashAlt[30][11]; // count and 10 values
    int32_t legendSymbolColour[30];
};
