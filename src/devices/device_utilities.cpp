#include "devices/device_utilities.h"

#include "kernel/clock_version.h"
#include "kernel/plot_context.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace kalvot {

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

int deviceRoundBounded(float value) {
    double v = std::trunc(static_cast<double>(value) + 0.5);
    if (!(v > INT_MIN)) return v != v ? 0 : INT_MIN; // NaN gives 0
    if (v > INT_MAX) return INT_MAX;
    return static_cast<int>(v);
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

int formatVersion(char* out) {
    return formatFixed(out, 4, libraryVersion(), 1);
}

} // namespace kalvot
