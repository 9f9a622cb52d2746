// The library's own decimal formatting, rounding and small arithmetic.
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Writes value rounded to decimals (-1: no decimal point, 0: ends with ".") into buf
// (size bytes), right-aligned in width when width > 0; returns the length.
int formatFloat(float value, int decimals, char* buf, int size, int width);
// Writes value in decimal, filled to width with blanks or (zeroFill 1) zeros before the sign.
int formatInt(int value, char* buf, int size, int width, int zeroFill);
// Decimals needed to show x, or -1 for none.
int decimalsNeeded(float x);

int roundToInt(float x);
int roundByPageScale(const PlotContext* ctx, float v);
float minFloat(float a, float b);
float degreesToRadians(float x);
void rotatePoints(float* x, float* y, int n, float s, float c);

void swapFloats(float* a, float* b);
void swapInts(int* a, int* b);
void swapStrings(char* a, char* b, char* work, int n);
void swapBytes16(uint16_t* words, int n);

} // namespace kalvot
