// The number-to-text conversions on any integer, double and float.
// Input: a 32-bit integer, a 64-bit float, a 32-bit float and a result length, in that order.
#include "fuzz_input.h"
#include "support/number_text.h"

#include <array>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

using namespace enf;

namespace {

bool allAsterisks(std::string_view text) {
    return text.find_first_not_of('*') == std::string_view::npos;
}

void checkInteger(int num, size_t length) {
    std::array<char, 11> fixed;
    DIntToDecimal(fixed, num);
    const std::string digits = std::to_string(num);
    FUZZ_CHECK(std::string_view(fixed.data(), 11) == digits + std::string(11 - digits.size(), ' '));
    std::vector<char> result(length, '?');
    DIntToChar(result, num);
    const std::string padded = (digits + std::string(length, ' ')).substr(0, length);
    FUZZ_CHECK(std::string_view(result.data(), length) == padded);
}

// Whether the field of a positive value has more integer digits than the value's integer part.
bool roundingAddsDigit(double magnitude) {
    std::array<char, 13> field;
    Real8ToChar(field, magnitude);
    const std::string_view text(field.data(), field.size());
    const size_t digits = text.find('.') - text.find_first_not_of(' ');
    return digits > std::to_string(static_cast<long long>(magnitude)).size();
}

// The 13-character field: asterisks, or the value right-adjusted with 11 - n decimals (at least
// one), within half a unit of its last decimal of rdata.
void checkReal(double rdata) {
    std::array<char, 13> field;
    Real8ToChar(field, rdata);
    const std::string_view text(field.data(), field.size());
    if (allAsterisks(text)) {
        FUZZ_CHECK(!std::isfinite(rdata) || std::fabs(rdata) >= 9999999999.5 ||
                   (rdata < 0 && roundingAddsDigit(-rdata)));
        return;
    }
    FUZZ_CHECK(std::isfinite(rdata));
    FUZZ_CHECK(text.back() != ' ');
    const size_t first = text.find_first_not_of(' ');
    const std::string_view number = text.substr(first);
    FUZZ_CHECK(number.find_first_not_of("-0123456789.") == std::string_view::npos);
    const size_t point = number.find('.');
    FUZZ_CHECK(point != std::string_view::npos && point + 1 < number.size());
    const int decimals = static_cast<int>(number.size() - point - 1);
    const int integerDigits = static_cast<int>(point) - (number[0] == '-' ? 1 : 0);
    FUZZ_CHECK(decimals >= 1 && integerDigits >= 1);
    // Rounding may carry into one more integer digit than the decimals were chosen for.
    FUZZ_CHECK(decimals == std::max(1, 11 - integerDigits) ||
               decimals == std::max(1, 12 - integerDigits));
    const double shown = std::strtod(std::string(number).c_str(), nullptr);
    const double unit = std::pow(10.0, -decimals);
    FUZZ_CHECK(std::fabs(shown - rdata) <= 0.5 * unit + 1e-15 * std::fabs(rdata));
    // A value that rounds to zero has no sign.
    if (shown == 0) FUZZ_CHECK(number[0] != '-');

    std::array<char, 11> c11;
    DecimalToAscii(rdata, c11);
    FUZZ_CHECK(std::string_view(c11.data(), 11) == text.substr(0, 11));
}

void checkSingle(float rdata, size_t length) {
    std::array<char, 13> wide;
    Real8ToChar(wide, rdata);
    std::vector<char> result(length, '?');
    Real4ToChar(result, rdata, 0);
    std::string_view text(wide.data(), wide.size());
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    const std::string padded = (std::string(text) + std::string(length, ' ')).substr(0, length);
    FUZZ_CHECK(std::string_view(result.data(), length) == padded);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int num = input.take<int32_t>();
    const double real = input.take<double>();
    const float single = input.take<float>();
    const size_t length = input.byte() % 32;
    checkInteger(num, length);
    checkReal(real);
    checkReal(single);
    checkSingle(single, length);
    return 0;
}
