// The shifts the message targets switch on: "{" to "}" and "|" to "|" into the instruction
// alphabet (7), "<" to ">" into the given alphabet. No routine sets them; the harness does.
#pragma once

#include "kernel/plot_context.h"

inline void setFuzzShifts(FontState& f, int shifted) {
    const int alphabets[3] = {7, shifted, 7};
    const char starts[3] = {'{', '<', '|'}, ends[3] = {'}', '>', '|'};
    for (int k = 0; k < 3; ++k) {
        f.userAlphabet[k] = alphabets[k];
        f.shiftChar[k] = starts[k];
        f.shiftEndChar[k] = ends[k];
    }
}
