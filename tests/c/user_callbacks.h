/* What the C routines of user_callbacks.c received, and how a test registers them. */
#ifndef KALVOT_TESTS_USER_CALLBACKS_H
#define KALVOT_TESTS_USER_CALLBACKS_H

#ifdef __cplusplus
extern "C" {
#endif

struct ReceivedArguments {
    int windowCalls;
    int window[5]; /* number, x, y, width, height */
    int pieCalls;
    int pieIndex;
    float pieValues[2];
    int projectionCalls;
};
extern struct ReceivedArguments received;

/* The window, pie and projection routines, by value (1) or, after qqlang(0), by reference. */
void registerProgramRoutines(int byValue);
/* wincbk with "NOSI". */
void removeWindowRoutine(void);
/* setcbk alone, callable before dorude. */
void registerProjectionEarly(void);

#ifdef __cplusplus
}
#endif

#endif
