// setcbk, piecbk and wincbk: the program's routines kept in the screen driver's state. What
// such a routine throws (a C++ program's own exception) is carried past the library's frames
// to the program's catch around the public routine that called it, as a widget callback's is.
#include "screen/user_callbacks.h"

#include "kalvot.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/caller_exception.h"
#include "screen/screen_driver.h"

namespace kalvot {

namespace {

using ProjectionRoutine = void (*)(float*, float*);
using PieByValue = void (*)(int, float, float, int*, int*, int*, int*, int*, int*, int*);
using PieByReference = void (*)(int*, float*, float*, int*, int*, int*, int*, int*, int*, int*);
using WindowByValue = void (*)(int, int, int, int, int);
using WindowByReference = void (*)(int*, int*, int*, int*, int*);

// Folds any nonzero byValue to 1, so 5 and 1 both register the by-value convention.
UserRoutine routineOf(void (*function)(), int byValue) {
    return {function, static_cast<uint8_t>(byValue != 0 ? 1 : 0)};
}

} // namespace

// A flag other than 1 leaves an earlier registration in place. The convention is stored as 0
// because both arguments are pointers either way, and callProjectionCallback does not look at it.
void setProjectionCallback(PlotContext* ctx, ProjectionRoutine routine, int flag) {
    ScreenDriverState* s = screenDriverState(ctx);
    if (s != nullptr && flag == 1)
        s->projectionCallback = routineOf(reinterpret_cast<void (*)()>(routine), 0);
}

void setPieCallback(PlotContext* ctx, void (*routine)(), int byValue) {
    ScreenDriverState* s = screenDriverState(ctx);
    if (s != nullptr) s->pieCallback = routineOf(routine, byValue);
}

// The convention is copied from callbackByValue at registration, so a later change of that setting
// does not affect a routine already kept. Removal stores an empty registration, whose null
// function makes deliverWindowCallback return early.
void setWindowCallback(PlotContext* ctx, void (*routine)(), int flag) {
    ScreenDriverState* s = screenDriverState(ctx);
    if (s == nullptr) return;
    s->windowCallback = flag == 1 ? routineOf(routine, s->callbackByValue) : UserRoutine{};
}

// The routine works on the caller's x and y in place; with none registered both keep their values.
void callProjectionCallback(PlotContext* ctx, float* x, float* y) {
    const ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->projectionCallback.function == nullptr) return;
    const auto routine = reinterpret_cast<ProjectionRoutine>(s->projectionCallback.function);
    win::callProgram([&] { routine(x, y); });
}

void callPieCallback(PlotContext* ctx, int* i, float* a, float* b, int* p4, int* p5, int* p6,
                     int* p7, int* p8, int* p9, int* p10) {
    const ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->pieCallback.function == nullptr) return;
    // A copy, so function and convention stay a matching pair even if the routine registers
    // another one while it runs.
    const UserRoutine routine = s->pieCallback;
    win::callProgram([&] {
        // By value the routine gets copies of the index and the reals, so only p4 to p10 can carry
        // changes back; by reference it can change i, a and b too.
        if (routine.byValue)
            reinterpret_cast<PieByValue>(routine.function)(*i, *a, *b, p4, p5, p6, p7, p8, p9, p10);
        else
            reinterpret_cast<PieByReference>(routine.function)(i, a, b, p4, p5, p6, p7, p8, p9,
                                                               p10);
    });
}

// The addresses passed on are those of this function's own parameters: changes to i, a and b end
// here, while those through p4 to p10 reach the caller.
void forwardPieCallback(PlotContext* ctx, int i, float a, float b, int* p4, int* p5, int* p6,
                        int* p7, int* p8, int* p9, int* p10) {
    callPieCallback(ctx, &i, &a, &b, p4, p5, p6, p7, p8, p9, p10);
}

void deliverWindowCallback(PlotContext* ctx) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowCallback.function == nullptr || s->windowEvent == 0 ||
        s->windowBlock == nullptr)
        return;
    const ScreenWindowBlock* b = s->windowBlock;
    // Window numbers count from 1 and the arrays from 0: event 2 reads windowXs[1].
    int n = s->windowEvent;
    // Cleared before the call, so that a routine that throws does not leave the same event to be
    // delivered again.
    s->windowEvent = 0;
    // Local copies, so a by-reference routine writes to these and not to the window block.
    int x = b->windowXs[n - 1], y = b->windowYs[n - 1];
    int w = b->clientWidths[n - 1], h = b->clientHeights[n - 1];
    const UserRoutine routine = s->windowCallback;
    win::callProgram([&] {
        if (routine.byValue)
            reinterpret_cast<WindowByValue>(routine.function)(n, x, y, w, h);
        else
            reinterpret_cast<WindowByReference>(routine.function)(&n, &x, &y, &w, &h);
    });
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void setcbk(void (*routine)(float* x, float* y), const char* keyword) {
    PlotContext* ctx = enterRoutine(0, 3, "setcbk");
    // An unmatched keyword leaves the earlier projection routine registered.
    if (ctx == nullptr || matchKeyword(ctx, "MYPR", 1, keyword) == 0) return;
    setProjectionCallback(ctx, routine, 1);
}

void piecbk(void (*routine)(int i, float a, float b, int* p4, int* p5, int* p6, int* p7, int* p8,
                            int* p9, int* p10)) {
    PlotContext* ctx = enterRoutine(1, 3, "piecbk");
    if (ctx == nullptr) return;
    // Fetched here for the convention now in force, which setPieCallback takes as an argument,
    // unlike setWindowCallback, which reads it itself.
    ScreenDriverState* s = screenDriverState(ctx);
    setPieCallback(ctx, reinterpret_cast<void (*)()>(routine),
                   s != nullptr ? s->callbackByValue : 1);
    ctx->plotOptions.pieCallbackOn = 1;
}

void wincbk(void (*routine)(int id, int x, int y, int width, int height), const char* keyword) {
    PlotContext* ctx = enterRoutine(1, 3, "wincbk");
    if (ctx == nullptr) return;
    const int which = matchKeyword(ctx, "SIZE+NOSI", 2, keyword);
    if (which == 0) return;
    // NOSI matches as 2 and so passes flag 0, which removes the registration whatever routine was
    // given.
    setWindowCallback(ctx, reinterpret_cast<void (*)()>(routine), which == 1 ? 1 : 0);
}

} // extern "C"
