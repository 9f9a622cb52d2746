#include "support/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <string_view>

namespace enf {
namespace {

constexpr int fieldWidth = 13;
// The magnitude is expanded to this many significant digits before it is rounded.
constexpr int expandedDigits = 17;
// Enough digits after the point for the exact expansion of every double.
constexpr int exactPrecision = 767;

// Assigns text to a fixed-length result: cut to its length or padded with blanks.
void assignText(std::span<char> result, std::string_view text) {
    const std::size_t n = std::min(result.size(), text.size());
    std::copy_n(text.data(), n, result.data());
    std::fill(result.begin() + n, result.end(), ' ');
}

std::string_view decimalForm(int num, std::array<char, 11>& buf) {
    const auto end = std::to_chars(buf.data(), buf.data() + buf.size(), num).ptr;
    return {buf.data(), static_cast<std::size_t>(end - buf.data())};
}

// The first expandedDigits significant digits of magnitude (later digits dropped) and the
// decimal exponent of the first one.
struct Expansion {
    std::array<char, expandedDigits> digits;
    int exponent;
};

Expansion expand(double magnitude) {
    // "d.ddd...e+XX", exact because the precision covers every digit of a double.
    std::array<char, exactPrecision + 16> text;
    const auto end = std::to_chars(text.data(), text.data() + text.size(), magnitude,
                                   std::chars_format::scientific, exactPrecision)
                         .ptr;
    Expansion e{};
    e.digits[0] = text[0];
    std::copy_n(text.data() + 2, expandedDigits - 1, e.digits.data() + 1);
    const char* exponentText = std::find(text.data(), end, 'e') + 1;
    if (*exponentText == '+') ++exponentText;
    std::from_chars(exponentText, end, e.exponent);
    return e;
}

// The 13-character fixed-point field of rdata, right-adjusted.
std::array<char, fieldWidth> fixedPointField(double rdata) {
    std::array<char, fieldWidth> field;
    field.fill('*');
    if (!std::isfinite(rdata)) return field;
    const double magnitude = std::fabs(rdata);
    // A magnitude beyond the 32-bit range counts as its largest value: 10 digits, 1 decimal.
    const int integerPart = magnitude < 2147483648.0 ? static_cast<int>(magnitude) : INT_MAX;
    std::array<char, 11> buf;
    const int n = static_cast<int>(decimalForm(integerPart, buf).size());
    const int decimals = n >= 10 ? 1 : 11 - n;
    // From 10^11 on the integer part alone needs 12 digits besides the point and a decimal.
    if (magnitude >= 1e11) return field;

    // The value in units of the last decimal written, as decimal digits, rounded half up at
    // the first decimal that is not written. kept <= 10 + 1 + 1 since the exponent is at most 10.
    const Expansion e = expand(magnitude);
    const int kept = e.exponent + decimals + 1;
    std::array<char, 32> units;
    int length = 0;
    units[length++] = '0'; // room for a carry
    for (int i = 0; i < kept; ++i) units[length++] = i < expandedDigits ? e.digits[i] : '0';
    if (kept >= 0 && kept < expandedDigits && e.digits[kept] >= '5') {
        int i = length - 1;
        while (units[i] == '9') units[i--] = '0';
        ++units[i];
    }

    // Integer digits without leading zeros ("0" when none), the point and the decimals.
    std::array<char, 40> text;
    int t = 0;
    const bool zero =
        std::all_of(units.data(), units.data() + length, [](char c) { return c == '0'; });
    if (rdata < 0 && !zero) text[t++] = '-';
    const int integerDigits = length - decimals;
    int first = 0;
    while (first < integerDigits - 1 && units[first] == '0') ++first;
    for (int i = first; i < integerDigits; ++i) text[t++] = units[i];
    if (integerDigits <= 0) text[t++] = '0';
    text[t++] = '.';
    for (int i = integerDigits; i < length; ++i) text[t++] = i < 0 ? '0' : units[i];
    if (t > fieldWidth) return field;

    field.fill(' ');
    std::copy_n(text.data(), t, field.data() + fieldWidth - t);
    return field;
}

} // namespace

void DIntToDecimal(std::span<char, 11> result, int num) {
    DIntToChar(result, num);
}

void DIntToChar(std::span<char> result, int num) {
    std::array<char, 11> buf;
    assignText(result, decimalForm(num, buf));
}

void Real8ToChar(std::span<char> result, double rdata) {
    const auto field = fixedPointField(rdata);
    assignText(result, {field.data(), field.size()});
}

void Real4ToChar(std::span<char> result, float rdata, int /*dec_lenmax*/) {
    std::array<char, 22> text;
    Real8ToChar(text, static_cast<double>(rdata));
    const std::string_view view(text.data(), text.size());
    assignText(result, view.substr(std::min(view.find_first_not_of(' '), view.size())));
}

void DecimalToAscii(double data, std::span<char, 11> c11) {
    Real8ToChar(c11, data);
}

} // namespace enf
