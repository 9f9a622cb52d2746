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

// The digits of units / 10^decimals, with a point before the last `decimals` of them, a zero
// before the point when no digit stands there and "-" in front when negative (what to_chars
// writes for that value), placed to end at `end`; returns where they start. At most 29
// characters.
constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233"
                              "34353637383940414243444546474849505152535455565758596061626364656667"
                              "6869707172737475767778798081828384858687888990919293949596979899";

// Two digits of a value below 100 placed before `at`.
char* pairBefore(char* at, unsigned pair) {
    at -= 2;
    std::memcpy(at, digitPairs + 2 * pair, 2);
    return at;
}

// The digits of units (count of them, leading zeros included, or as many as it has when count
// is 0) placed to end at `end`; returns where they start.
template <typename Unsigned> char* digitsBefore(char* at, Unsigned units, int count) {
    if (count > 0) {
        for (; count >= 2; count -= 2, units /= 100) at = pairBefore(at, units % 100);
        if (count == 1) *--at = static_cast<char>('0' + units % 10);
        return at;
    }
    for (; units >= 100; units /= 100) at = pairBefore(at, units % 100);
    if (units >= 10) return pairBefore(at, static_cast<unsigned>(units));
    *--at = static_cast<char>('0' + units);
    return at;
}

template <typename Unsigned> char* unitsBefore(char* end, Unsigned units, int decimals) {
    static constexpr uint32_t powers[8] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};
    if (decimals == 0) return digitsBefore(end, units, 0);
    const Unsigned whole = units / powers[decimals];
    char* at = digitsBefore(end, units - whole * powers[decimals], decimals);
    *--at = '.';
    return digitsBefore(at, whole, 0);
}

char* unitsBefore(char* end, bool negative, uint64_t units, int decimals) {
    // 32-bit divisions, which are cheaper, for the usual numbers.
    char* at = units <= UINT32_MAX ? unitsBefore(end, static_cast<uint32_t>(units), decimals)
                                   : unitsBefore(end, units, decimals);
    if (negative) *--at = '-';
    return at;
}

// The value with 0 to 7 decimals as to_chars writes it, when the value is a float and not too
// large, placed to end at `end`; returns where it starts, or null for any other value. A float
// has at most 24 significant bits and 5^7 17, so the float times 10^decimals is exact in a
// double and the rounding (to nearest, ties to even, as to_chars rounds the binary value) is
// made on exact integers.
char* exactFloatBefore(char* end, double value, int decimals) {
    if (decimals < 0 || decimals > 7 || static_cast<double>(static_cast<float>(value)) != value)
        return nullptr;
    const double scaled = std::fabs(value) * powersOfTen[decimals];
    if (!(scaled < 0x1p63)) return nullptr; // infinite, or more digits than 64 bits hold
    auto units = static_cast<uint64_t>(scaled);
    const double fraction = scaled - static_cast<double>(units); // exact
    if (fraction > 0.5 || (fraction == 0.5 && (units & 1) != 0)) ++units;
    return unitsBefore(end, std::signbit(value), units, decimals);
}

} // namespace

int formatFixed(char* out, int width, double value, int decimals) {
    // A field of blanks whose first half ends in the number: a number of at most 32 characters
    // in at most 32 is copied with its blanks at one stroke (out holds 64 bytes).
    constexpr int half = 32;
    char field[2 * half];
    std::memset(field, ' ', sizeof field);
    if (const char* start = exactFloatBefore(field + half, value, decimals)) {
        const int length = std::max(width, static_cast<int>(field + half - start));
        if (length <= half) {
            std::memcpy(out, field + half - length, half);
            return length;
        }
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
    // At most 18 characters (16 digits), copied with what follows them as one block.
    char text[2 * formatDecimalsRoom];
    char* const end = text + formatDecimalsRoom;
    const char* start = unitsBefore(end, std::signbit(value), units, decimals);
    std::memcpy(out, start, formatDecimalsRoom);
    return static_cast<int>(end - start);
}

int formatInteger(char* out, long long value) {
    char text[2 * formatIntegerRoom];
    char* const end = text + formatIntegerRoom;
    const auto magnitude = value < 0 ? 0 - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value);
    const char* start = unitsBefore(end, value < 0, magnitude, 0);
    std::memcpy(out, start, formatIntegerRoom);
    return static_cast<int>(end - start);
}

int formatVersion(char* out) {
    return formatFixed(out, 4, libraryVersion(), 1);
}

} // namespace kalvot
