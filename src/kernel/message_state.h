// MessageState: the warning channel's counters, switches and texts.
#pragma once

#include <cstdint>

struct MessageState {
    int32_t warningCount;      // warnings raised since the last plot opened, printed or not
    int32_t warningUnit;       // 0 silent, 6 standard output, 17 the warning file
    int32_t nanPointCount;     // curve points skipped as not-a-number
    int32_t outOfScalingCount; // curve points outside the axis scaling
    uint8_t errorFileMode;     // 0 not chosen, 2 append, other: write anew
    uint8_t warningsOn;        // warnings are printed only while set
    uint8_t errorFileNameSet;  // errorFileName holds a name chosen by the program
    uint8_t errorFileOpen;     // the warning file has been opened
    uint8_t errorFileForced;   // all warnings go to the warning file
    char errorFileName[257];
    char userWarningText[81]; // text printed for warning numbers above 100
    char routineName[9];      // the public routine being run
};
