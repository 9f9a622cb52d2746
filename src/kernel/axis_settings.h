// AxisSettings: per-axis settings of the 2-D and 3-D axis systems, arrays [3] holding the x,
// y and z (colour-bar) axis in that order, and the axis names and user labels.
#pragma once

#include <cstdint>

struct AxisSettings {
    int32_t axisLength[3];
    int32_t defaultAxisLengthX, defaultAxisLengthY; // set with the page units
    int32_t axisLineOn[3];
    int32_t ticksPerLabel[3]; // 0 no ticks
    int32_t labelType[3];     // 0 no labels; other kinds by number
    int32_t logAxis[3];
    int32_t logLabelForm[3];
    int32_t logLabelCentreWhole[3];
    int32_t labelDecimals[3]; // -1 no decimal point
    int32_t autoDecimals[3];
    int32_t tickPosition[3];   // 0 outside, 1 inside, 2 centred
    int32_t labelPlacement[3]; // 0 at the ticks, 1 between them, 2 kept within the ends
    int32_t labelOrientation[3];
    int32_t labelAlignment[3];
    int32_t labelSelection[3];
    int32_t labelDistance[3];
    int32_t nameDistance[3];
    int32_t namePosition[3];
    int32_t labelMode[3]; // 0 numbers, 1 time of day, 2 map degrees, 3 dates
    int32_t dateOrder[3], dateLanguage[3], dateMonthForm[3], dateDayForm[3], dateYearForm[3];
    int32_t dateStepCode[3];
    int32_t dateUpperCase[3], dateSeparator[3];
    int32_t dateMinorCode[3];
    int32_t minorTickLength, majorTickLength;
    int32_t userLabelsAlignTwo;
    int32_t rightAxisUpward;
    int32_t logTicksAnyDecades;
    int32_t timeColon;
    int32_t nameHeight;
    int32_t userLabelCount[3]; // negative: the strings are used in reverse order
    char userLabels[3][50][33];
    char axisNames[3][133];
};
