/* The program's own routines that the library calls, written in C on the public header alone:
   a window routine and a pie routine taking values and the same taking addresses, and a map
   projection. Each records what it received; the pie routines answer through their integers. */
#include "kalvot.h"

#include "user_callbacks.h"

struct ReceivedArguments received;

static void windowByValue(int id, int x, int y, int width, int height) {
    ++received.windowCalls;
    received.window[0] = id;
    received.window[1] = x;
    received.window[2] = y;
    received.window[3] = width;
    received.window[4] = height;
}

static void windowByReference(int* id, int* x, int* y, int* width, int* height) {
    windowByValue(*id, *x, *y, *width, *height);
}

static void pieByValue(int i, float a, float b, int* p4, int* p5, int* p6, int* p7, int* p8,
                       int* p9, int* p10) {
    ++received.pieCalls;
    received.pieIndex = i;
    received.pieValues[0] = a;
    received.pieValues[1] = b;
    *p4 = i + 1;
    *p10 = *p5 + *p6 + *p7 + *p8 + *p9;
}

static void pieByReference(int* i, float* a, float* b, int* p4, int* p5, int* p6, int* p7, int* p8,
                           int* p9, int* p10) {
    pieByValue(*i, *a, *b, p4, p5, p6, p7, p8, p9, p10);
}

/* Longitude and latitude in, a point in plot units out. */
static void projection(float* x, float* y) {
    ++received.projectionCalls;
    *x = 2.0f * *x;
    *y = *y + 10.0f;
}

/* Routines taking addresses are cast through void (*)(void), the type of no particular
   routine, to the type the header declares. */
typedef void (*WindowRoutine)(int, int, int, int, int);
typedef void (*PieRoutine)(int, float, float, int*, int*, int*, int*, int*, int*, int*);

void registerProgramRoutines(int byValue) {
    if (!byValue) qqlang(0);
    wincbk(byValue ? windowByValue : (WindowRoutine)(void (*)(void))windowByReference, "SIZE");
    piecbk(byValue ? pieByValue : (PieRoutine)(void (*)(void))pieByReference);
    setcbk(projection, "MYPR");
}

void removeWindowRoutine(void) {
    wincbk(windowByValue, "NOSI");
}

void registerProjectionEarly(void) {
    setcbk(projection, "MYPR");
}
