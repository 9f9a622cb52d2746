#include "devices/device_utilities.h"

#include "kernel/clock_version.h"
#include "kernel/plot_context.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

namespace kalvot {

const uint8_t latin1OfLibraryCode[64] = {
    196, 214, 220, 228, 246, 252, 223, 197, 216, 198, 229, 248, 230, 209, 241, 199,
    231, 203, 207, 235, 239, 193, 201, 205, 211, 218, 225, 233, 237, 243, 250, 192,
    200, 204, 210, 217, 224, 232, 236, 242, 249, 194, 202, 206, 212, 219, 226, 234,
    238, 244, 251, 195, 227, 213, 245, 221, 253, 255, 161, 191, 208, 240, 222, 254};

int flipPlotY(const PlotContext* ctx, int y) {
    const SessionState& s = ctx->session;
    if (s.originAtBottom == 1 && s.pageCoordinatesMode != 1) return s.pageHeightUnits - y;
    return y;
}

void splitRgb(uint32_t value, int* red, int* green, int* blue) {
    *red = static_cast<int>((value >> 16) & 0xFFu);
    *green = static_cast<int>((value >> 8) & 0xFFu);
    *blue = static_cast<int>(value & 0xFFu);
}

void splitWordToBytes(int16_t word, int* low, int* high) {
    auto bits = static_cast<uint16_t>(word);
    *low = static_cast<int8_t>(bits & 0xFFu);
    *high = static_cast<int8_t>(bits >> 8);
}

namespace {

constexpr double powersOfTen[8] = {1.0, 10.0, 100.0, 1000.0, 10000.0, 1e5, 1e6, 1e7};

constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                              "34353637383940414243444546474849505152535455565758596061626364656667"
                              "6869707172737475767778798081828384858687888990919293949596979899";

// Two digits of a value below 100 placed before `at`.
char* pairBefore(char* at, unsigned pair) {
    at -= 2;
    std::memcpy(at, digitPairs + 2 * pair, 2);
    return at;
}

// The digits of units placed to end at `at`; returns where they start.
template <typename Unsigned> char* digitsBefore(char* at, Unsigned units) {
    for (; units >= 100; units /= 100) at = pairBefore(at, units % 100);
    if (units >= 10) return pairBefore(at, static_cast<unsigned>(units));
    *--at = static_cast<char>('0' + units);
    return at;
}

// The digits of units with a point before the last `decimals` of them, placed to end at `end`
// (every divisor a constant, which the compiler turns into a multiplication).
template <typename Unsigned> void unitsBefore(char* end, Unsigned units, int decimals) {
    char* at = end;
    if (decimals > 0) {
        int count = decimals;
        for (; count >= 2; count -= 2, units /= 100) at = pairBefore(at, units % 100);
        if (count == 1) {
            *--at = static_cast<char>('0' + units % 10);
            units /= 10;
        }
        *--at = '.';
    }
    digitsBefore(at, units);
}

// The number of decimal digits of units (none for 0).
int digitCount(uint64_t units) {
    static constexpr uint64_t powers[20] = {1,
                                            10,
                                            100,
                                            1000,
                                            10000,
                                            100000,
                                            1000000,
                                            10000000,
                                            100000000,
                                            1000000000,
                                            10000000000,
                                            100000000000,
                                            1000000000000,
                                            10000000000000,
                                            100000000000000,
                                            1000000000000000,
                                            10000000000000000,
                                            100000000000000000,
                                            1000000000000000000,
                                            10000000000000000000u};
    // log10(2) is about 1233 / 4096.
    const int estimate = static_cast<int>((std::bit_width(units | 1) * 1233) >> 12);
    return estimate + (units >= powers[estimate] ? 1 : 0);
}

// A number of units / 10^decimals as to_chars writes it: the digits with a point before the last
// `decimals` of them, a zero before the point when no digit stands there and "-" in front when
// negative. Its length, and the number written to out (which holds that many bytes).
int unitsLength(bool negative, uint64_t units, int decimals) {
    return (negative ? 1 : 0) + std::max(digitCount(units), decimals + 1) + (decimals > 0 ? 1 : 0);
}
void writeUnits(char* out, int length, bool negative, uint64_t units, int decimals) {
    if (negative) *out = '-';
    // 32-bit divisions, which are cheaper, for the usual numbers.
    if (units <= UINT32_MAX)
        unitsBefore(out + length, static_cast<uint32_t>(units), decimals);
    else
        unitsBefore(out + length, units, decimals);
}

// units / 100 with two decimals, units below 10^8: the plot files' usual numbers, written with
// the work known to the compiler. Its length.
int writeHundredths(char* out, bool negative, uint64_t units) {
    const auto all = static_cast<uint32_t>(units);
    uint32_t whole = all / 100;
    const int length = (negative ? 1 : 0) + std::max(digitCount(whole), 1) + 3;
    if (negative) *out = '-';
    char* at = pairBefore(out + length, all % 100);
    *--at = '.';
    for (; whole >= 100; whole /= 100) at = pairBefore(at, whole % 100);
    if (whole >= 10)
        pairBefore(at, whole);
    else
        *--at = static_cast<char>('0' + whole);
    return length;
}

// The value rounded to 0 to 7 decimals as to_chars rounds it, in units of the last decimal,
// when the value is a float and not too large; false for any other value. A float has at most
// 24 significant bits and 5^7 17, so the float times 10^decimals is exact in a double and the
// rounding (to nearest, ties to even, as to_chars rounds the binary value) is made on exact
// integers.
bool exactFloatUnits(double value, int decimals, uint64_t* units) {
    if (decimals < 0 || decimals > 7 || static_cast<double>(static_cast<float>(value)) != value)
        return false;
    const double scaled = std::fabs(value) * powersOfTen[decimals];
    if (!(scaled < 0x1p63)) return false; // infinite, or more digits than 64 bits hold
    *units = static_cast<uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(*units); // exact
    if (fraction > 0.5 || (fraction == 0.5 && (*units & 1) != 0)) ++*units;
    return true;
}

} // namespace

int formatFixed(char* out, int width, double value, int decimals) {
    uint64_t units = 0;
    if (exactFloatUnits(value, decimals, &units)) {
        const bool negative = std::signbit(value);
        const int length = unitsLength(negative, units, decimals);
        const int pad = std::max(0, width - length);
        for (int i = 0; i < pad; ++i) out[i] = ' ';
        writeUnits(out + pad, length, negative, units, decimals);
        return pad + length;
    }
    char digits[64];
    auto result =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    int length = result.ec == std::errc{} ? static_cast<int>(result.ptr - digits) : 0;
    int pad = std::max(0, width - length);
    std::memset(out, ' ', static_cast<size_t>(pad));
    std::memcpy(out + pad, digits, static_cast<size_t>(length));
    return pad + length;
}

int formatScientific(char* out, int width, double value, int decimals) {
    char digits[64];
    const auto result = std::to_chars(digits, digits + sizeof digits, value,
                                      std::chars_format::scientific, decimals);
    const int length = result.ec == std::errc{} ? static_cast<int>(result.ptr - digits) : 0;
    const int pad = std::max(0, width - length);
    std::memset(out, ' ', static_cast<size_t>(pad));
    std::memcpy(out + pad, digits, static_cast<size_t>(length));
    return pad + length;
}

int formatDecimals(char* out, double value, int decimals) {
    constexpr double largest = 1e15;
    if (!(value == value)) value = 0.0;
    value = std::clamp(value, -largest, largest);
    // The scaled value is exact for every float and within a few units of its last bit for a
    // double; a value that close to a tie between two results is left to to_chars, which rounds
    // the exact binary value.
    const double scaled = std::fabs(value) * powersOfTen[decimals];
    const auto whole = static_cast<uint64_t>(std::min(scaled, 0x1p52));
    const double fraction = scaled - static_cast<double>(whole);
    if (std::fabs(fraction - 0.5) < 1e-9 + scaled * 0x1p-50 || scaled >= 0x1p52) {
        const auto result =
            std::to_chars(out, out + formatDecimalsRoom, value, std::chars_format::fixed, decimals);
        return static_cast<int>(result.ptr - out);
    }
    const uint64_t units = whole + (fraction > 0.5 ? 1 : 0);
    const bool negative = std::signbit(value);
    if (decimals == 2 && units < 100000000) return writeHundredths(out, negative, units);
    const int length = unitsLength(negative, units, decimals); // at most 18: 16 digits
    writeUnits(out, length, negative, units, decimals);
    return length;
}

int formatInteger(char* out, long long value) {
    const bool negative = value < 0;
    const auto magnitude = negative ? 0 - static_cast<unsigned long long>(value)
                                    : static_cast<unsigned long long>(value);
    const int length = unitsLength(negative, magnitude, 0);
    writeUnits(out, length, negative, magnitude, 0);
    return length;
}

int formatVersion(char* out) {
    return formatFixed(out, 4, libraryVersion(), 1);
}

} // namespace kalvot
