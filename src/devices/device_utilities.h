// Small conversions shared by plot control, the dispatch and the writers.
#pragma once

#include "kernel/number_format.h"

#include <cstdint>

struct PlotContext;

namespace kalvot {

// y, or pageHeightUnits - y when y is measured from the bottom of the page (originAtBottom 1)
// and the library is not drawing in page coordinates.
int flipPlotY(const PlotContext* ctx, int y);
// The red, green and blue bytes of a table entry 0x00RRGGBB.
void splitRgb(uint32_t value, int* red, int* green, int* blue);
// The low and high bytes of a 16-bit word as signed values -128 to 127.
void splitWordToBytes(int16_t word, int* low, int* high);

// A plot coordinate times the device scale as a device integer: plus 0.5, truncated toward
// zero (bounded to the range of int; NaN gives 0).
inline int deviceRound(float value) {
    return truncateToInt(static_cast<double>(value) + 0.5);
}

// The 8-bit Latin-1 codes of the library's accented letters and signs, codes 127 to 190
// (index code - 127): Ä Ö Ü ... ¡ ¿ Ð ð Þ þ.
extern const uint8_t latin1OfLibraryCode[64];

// A number with the given decimals as printf's "%*.*f" writes it in the C locale,
// right-aligned in width characters (more when it needs them); returns the length. out holds
// at least max(width, 64) bytes.
int formatFixed(char* out, int width, double value, int decimals);

// A number with the given decimals as printf's "%*.*e" writes it in the C locale (at least two
// exponent digits), right-aligned in width characters; returns the length. out holds at least
// max(width, 64) bytes.
int formatScientific(char* out, int width, double value, int decimals);

// A number with the given decimals (0 to 4) as printf's "%.*f" writes it in the C locale, with
// no padding; returns the length. Values beyond 10^15 in size are written as 10^15 and NaN as 0
// (no coordinate of a page comes near). out holds at least formatDecimalsRoom bytes.
inline constexpr int formatDecimalsRoom = 24;
int formatDecimals(char* out, double value, int decimals);

// An integer in decimal as to_chars writes it; returns the length. out holds at least
// formatIntegerRoom bytes.
inline constexpr int formatIntegerRoom = 24;
int formatInteger(char* out, long long value);

// The library's version as the banners and file headers show it: "10.4".
int formatVersion(char* out);

} // namespace kalvot
