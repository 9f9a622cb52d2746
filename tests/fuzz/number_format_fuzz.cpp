// The kernel's number formatting and rounding on any value, decimal count, width and size.
// Input: a float, decimals (32 bits), width (32 bits), buffer size (byte), zero fill (byte),
// an integer (32 bits).
#include "fuzz_input.h"
#include "kernel/number_format.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

using namespace kalvot;

namespace {

// The buffer is exactly size bytes on the heap, so that a write past it is caught.
std::string formatted(int size, int (*format)(char*, int)) {
    std::unique_ptr<char[]> buffer(new char[static_cast<size_t>(size)]);
    std::memset(buffer.get(), '?', static_cast<size_t>(size));
    const int length = format(buffer.get(), size);
    FUZZ_CHECK(length >= 0 && length < size);
    FUZZ_CHECK(std::strlen(buffer.get()) == static_cast<size_t>(length));
    return {buffer.get(), static_cast<size_t>(length)};
}

float value;
int decimals, width, zeroFill, integer;

void checkFloat(int size) {
    const auto format = [](char* b, int s) { return formatFloat(value, decimals, b, s, width); };
    const std::string text = formatted(size, format);
    // Uncut, the text is the same in any larger buffer, and reads back as the value rounded
    // to the decimals shown.
    constexpr int roomy = 4096;
    const std::string whole = formatted(roomy, format);
    if (whole.size() + 1 >= roomy) return;
    if (whole.size() < static_cast<size_t>(size)) FUZZ_CHECK(text == whole);
    if (!std::isfinite(value) || decimals > 30) return;
    if (width > 0) FUZZ_CHECK(whole.size() >= static_cast<size_t>(width));
    const std::string trimmed = whole.substr(whole.find_first_not_of(' '));
    const double shown = std::strtod(trimmed.c_str(), nullptr);
    const double unit = std::pow(10.0, -std::max(decimals, 0));
    // Digits come from repeated division in doubles: beyond the 16th they drift a little.
    FUZZ_CHECK(std::fabs(shown - value) <= 0.5 * unit + 1e-12 * std::fabs(value));
    FUZZ_CHECK((decimals == 0) == (trimmed.back() == '.'));
}

void checkInt(int size) {
    const std::string text =
        formatted(size, [](char* b, int s) { return formatInt(integer, b, s, width, zeroFill); });
    const std::string digits = std::to_string(integer);
    if (width <= 0 && digits.size() < static_cast<size_t>(size)) FUZZ_CHECK(text == digits);
    if (width > 0 && zeroFill != 1 && digits.size() < static_cast<size_t>(size))
        FUZZ_CHECK(text.ends_with(digits) && text.size() >= std::min<size_t>(width, size - 1));
}

void checkRounding() {
    const int rounded = roundToInt(value);
    if (std::isfinite(value) && std::fabs(value) < 2e9f)
        FUZZ_CHECK(rounded == static_cast<int>(std::lround(value)));
    const int needed = decimalsNeeded(value);
    FUZZ_CHECK(needed == -1 || needed >= 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    value = input.take<float>();
    decimals = input.take<int32_t>();
    width = input.take<int32_t>();
    const int bufferSize = 1 + input.byte();
    zeroFill = input.byte() % 2;
    integer = input.take<int32_t>();
    checkFloat(bufferSize);
    checkInt(bufferSize);
    checkRounding();
    return 0;
}
