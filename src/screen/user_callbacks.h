// Routines of the program that the library calls: a map projection, a routine for each segment
// of a pie chart, and a routine for a resized graphics window. Each is kept with the
// convention in force when it was registered (window option 31): by value, or the addresses of
// its arguments, and called through the type of that convention.
#pragma once

#include "graphs/axis_hooks.h" // callProjectionCallback, which the map projection calls

struct PlotContext;

namespace kalvot {

// The registrations (the state is made when missing): the projection when flag is 1, the pie
// routine, the window routine when flag is 1 (any other flag removes it).
void setProjectionCallback(PlotContext* ctx, void (*routine)(float*, float*), int flag);
void setPieCallback(PlotContext* ctx, void (*routine)(), int byValue);
void setWindowCallback(PlotContext* ctx, void (*routine)(), int flag);

// Calls the pie routine with the segment's index, two reals and seven integers it may change.
void callPieCallback(PlotContext* ctx, int* i, float* a, float* b, int* p4, int* p5, int* p6,
                     int* p7, int* p8, int* p9, int* p10);
void forwardPieCallback(PlotContext* ctx, int i, float a, float b, int* p4, int* p5, int* p6,
                        int* p7, int* p8, int* p9, int* p10);
// At kalfin: the window routine with the number of the window resized last, its screen
// position and client size; the record is cleared.
void deliverWindowCallback(PlotContext* ctx);

} // namespace kalvot
