/* KALVOT: a scientific plotting library with its own widget toolkit.
   The public C interface. */
#ifndef KALVOT_H
#define KALVOT_H

#ifdef __cplusplus
extern "C" {
#endif

/* Sorts n pairs (x[i], y[i]) by x: option "A" ascending, "D" descending. */
void sortr2(float* x, float* y, int n, const char* option);

#ifdef __cplusplus
}
#endif

#endif
