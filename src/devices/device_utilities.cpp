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

int formatFixed(char* out, int width, double value, int decimals) {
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
    constexpr double powers[5] = {1.0, 10.0, 100.0, 1000.0, 10000.0};
    if (!(value == value)) value = 0.0;
    value = std::clamp(value, -largest, largest);
    // The scaled value is exact for every float and within a few units of its last bit for a
    // double; a value that close to a tie between two results is left to to_chars, which rounds
    // the exact binary value.
    const double scaled = std::fabs(value) * powers[decimals];
    const double whole = std::floor(scaled);
    const double fraction = scaled - whole;
    if (std::fabs(fraction - 0.5) < 1e-9 + scaled * 0x1p-50 || scaled >= 0x1p52) {
        const auto result =
            std::to_chars(out, out + formatDecimalsRoom, value, std::chars_format::fixed, decimals);
        return static_cast<int>(result.ptr - out);
    }
    const auto units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
    char digits[24];
    char* end = std::to_chars(digits, digits + sizeof digits, units).ptr;
    const auto length = static_cast<int>(end - digits);
    const int before = length - decimals; // digits before the point, when positive
    char* at = out;
    if (std::signbit(value)) *at++ = '-';
    if (before > 0)
        at = std::copy(digits, digits + before, at);
    else
        *at++ = '0';
    if (decimals > 0) {
        *at++ = '.';
        if (before < 0) at = std::fill_n(at, -before, '0');
        at = std::copy(digits + std::max(before, 0), end, at);
    }
    return static_cast<int>(at - out);
}

int formatVersion(char* out) {
    return formatFixed(out, 4, libraryVersion(), 1);
}

} // namespace kalvot
