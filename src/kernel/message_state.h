// MessageState: the warning channel's counters, switches and texts. The plotting engine's
// descriptions name four of these fields apart: userMessage (userWarningText),
// errorFileNameGiven (errorFileNameSet), nanCount (nanPointCount), and errorFile for the
// stream kept as OutputState::errorStream.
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
    uint8_t errorFileForced;   // set by winini: warnings go to the warning file
    char errorFileName[257];
    char userWarningText[81]; // text printed for warning numbers above 100
    char routineName[9];      // the public routine being run
};

inline void setCreationDefaults(MessageState& m) {
    m.warningUnit = 6;
    m.warningsOn = 1;
}
