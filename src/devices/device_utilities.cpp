#include "devices/device_utilities.h"

#include "kernel/clock_version.h"
#include "kernel/plot_context.h"

#include <algorithm>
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

// The decimal digits of units, the last `decimals` of them behind a point, with a zero before
// the point when no digit stands there and "-" before when negative: what to_chars writes for
// a value of units / 10^decimals. Returns the length; out holds at least 24 + decimals bytes.
int writeUnits(char* out, bool negative, uint64_t units, int decimals) {
    static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930"
                                    "31323334353637383940414243444546474849505152535455565758596061"
                                    "62636465666768697071727374757677787980818283848586878889909192"
                                    "93949596979899";
    // Digits from the last, at least decimals + 1 of them.
    char digits[32];
    char* first = digits + sizeof digits;
    while (units >= 100) {
        const auto pair = static_cast<size_t>(units % 100) * 2;
        units /= 100;
        *--first = pairs[pair + 1];
        *--first = pairs[pair];
    }
    if (units >= 10) {
        *--first = pairs[units * 2 + 1];
        *--first = pairs[units * 2];
    } else {
        *--first = static_cast<char>('0' + units);
    }
    char* const last = digits + sizeof digits;
    while (last - first <= decimals) *--first = '0';
    char* at = out;
    if (negative) *at++ = '-';
    char* const point = last - decimals;
    at = std::copy(first, point, at);
    if (decimals > 0) {
        *at++ = '.';
        at = std::copy(point, last, at);
    }
    return static_cast<int>(at - out);
}

// The value with 0 to 7 decimals as to_chars writes it, when the value is a float and not too
// large: a float has at most 24 significant bits and 5^7 17, so the float times 10^decimals is
// exact in a double and the rounding (to nearest, ties to even, as to_chars rounds the binary
// value) is made on exact integers. -1 for any other value.
int formatExactFloat(char* out, double value, int decimals) {
    if (decimals < 0 || decimals > 7 || static_cast<double>(static_cast<float>(value)) != value)
        return -1;
    const double scaled = std::fabs(value) * powersOfTen[decimals];
    if (!(scaled < 0x1p63)) return -1; // infinite, or more digits than 64 bits hold
    uint64_t units = static_cast<uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(units); // exact
    if (fraction > 0.5 || (fraction == 0.5 && (units & 1) != 0)) ++units;
    return writeUnits(out, std::signbit(value), units, decimals);
}

} // namespace

int formatFixed(char* out, int width, double value, int decimals) {
    char digits[64];
    int length = formatExactFloat(digits, value, decimals);
    if (length < 0) {
        auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed,
                                    decimals);
        length = result.ec == std::errc{} ? static_cast<int>(result.ptr - digits) : 0;
    }
    int pad = std::max(0, width - length);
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
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-9 + scaled * 0x1p-50 || scaled >= 0x1p52) {
        const auto result =
            std::to_chars(out, out + formatDecimalsRoom, value, std::chars_format::fixed, decimals);
        return static_cast<int>(result.ptr - out);
    }
    const auto units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    return writeUnits(out, std::signbit(value), units, decimals);
}

int formatVersion(char* out) {
    return formatFixed(out, 4, libraryVersion(), 1);
}

} // namespace kalvot
