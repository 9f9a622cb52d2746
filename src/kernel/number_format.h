// The library's own decimal formatting, rounding and small arithmetic.
#pragma once

#include <climits>
#include <cstdint>
#include <optional>

struct PlotContext;

namespace kalvot {

// Writes value rounded to decimals (-1: no decimal point, 0: ends with ".") into buf
// (size bytes), right-aligned in width when width > 0; returns the length.
int formatFloat(float value, int decimals, char* buf, int size, int width);
// Writes value in decimal, filled to width with blanks or (zeroFill 1) zeros before the sign.
int formatInt(int value, char* buf, int size, int width, int zeroFill);
// Decimals needed to show x, or -1 for none.
int decimalsNeeded(float x);

// The conversion of floating-point numbers to 32-bit integers that every number derived from a
// caller's goes through: v truncated towards zero, or nothing when that is no int (not a
// number, infinite, or beyond the range of int), where a plain conversion is undefined.
inline std::optional<int> checkedInt(double v) {
    if (v > -2147483649.0 && v < 2147483648.0) [[likely]]
        return static_cast<int>(v);
    return std::nullopt;
}
// checkedInt saturated: beyond the range of int the nearer end of it; not a number gives 0.
inline int truncateToInt(double v) {
    if (const std::optional<int> i = checkedInt(v)) [[likely]]
        return *i;
    return v > 0 ? INT_MAX : v < 0 ? INT_MIN : 0;
}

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
