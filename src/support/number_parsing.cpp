#include "support/number_parsing.h"

#include "platform/console_lines.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

namespace enf {

namespace {

constexpr int realWorkLength = 256;
constexpr int ascrealWorkLength = 30;
constexpr int dintMaxDigits = 9;

bool isDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// A character that is not a digit counts as the digit 0.
int digitValue(char c) {
    return isDecimalDigit(c) ? c - '0' : 0;
}

// Sum of digit(i) * 10^(n - i) over the n characters, in 64-bit floating point.
double digitSum(kalvot::ConstFixedText digits) {
    double sum = 0.0;
    int n = digits.length();
    for (int i = 0; i < n; ++i) sum += digitValue(digits[i]) * std::pow(10.0, n - 1 - i);
    return sum;
}

// The text of ascreal and its sisters: left-adjusted over its own length, then its first 30
// characters.
kalvot::FixedField<ascrealWorkLength> ascrealCopy(ConstFixedText car) {
    std::string work(car.view());
    FixedText(work).leftAdjust();
    return kalvot::FixedField<ascrealWorkLength>(work);
}

void deleteCommas(FixedText text) {
    for (int i = text.length() - 1; i >= 0; --i)
        if (text[i] == ',') text.erase(i);
}

// Sign and digits of the integer parsers, computed in 64 bits and clamped to the 32-bit range.
int integerValue(ConstFixedText digits, int sign) {
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    int64_t magnitude = 0;
    for (int i = 0; i < digits.length(); ++i)
        magnitude = std::min(magnitude * 10 + digitValue(digits[i]), limit);
    int64_t value = sign < 0 ? -magnitude : std::min(magnitude, limit - 1);
    return static_cast<int>(value);
}

// Left-adjusts, then removes a leading "-"; returns the sign.
int takeSign(FixedText text) {
    text.leftAdjust();
    if (text.length() > 0 && text[0] == '-') {
        text.erase(0);
        return -1;
    }
    return 1;
}

// Digits on one side of the point whose sum plainValue reads exactly.
constexpr int exactDigits = 15;

// Powers of ten as the digit walk computes them (std::pow), for the texts of plainValue.
const std::array<double, exactDigits + 1> powersOfTen = [] {
    std::array<double, exactDigits + 1> powers{};
    for (int k = 0; k <= exactDigits; ++k) powers[static_cast<size_t>(k)] = std::pow(10.0, k);
    return powers;
}();

// The quotients fraction / 10^decimals of the fractions of one and two decimals, the most
// common ones, each the division's own result: fraction / 10 at [fraction], fraction / 100 at
// [10 + fraction].
constexpr size_t tableDecimals = 2;
const std::array<double, 110> shortFractions = [] {
    std::array<double, 110> quotients{};
    for (size_t k = 0; k < 10; ++k) quotients[k] = static_cast<double>(k) / powersOfTen[1];
    for (size_t k = 0; k < 100; ++k) quotients[10 + k] = static_cast<double>(k) / powersOfTen[2];
    return quotients;
}();

// The digit walk's value of a plain text of at most 15 digits on each side of the point. The
// fraction has exactly `decimals` digits, so it is below 10^decimals.
double digitsValue(int64_t whole, int64_t fraction, int decimals) {
    double fractionPart = 0.0;
    if (decimals > 0 && static_cast<size_t>(decimals) <= tableDecimals)
        fractionPart = shortFractions[(decimals == 1 ? 0 : 10) + static_cast<size_t>(fraction)];
    else if (decimals > 0)
        fractionPart = static_cast<double>(fraction) / powersOfTen[static_cast<size_t>(decimals)];
    return static_cast<double>(whole) + fractionPart;
}

// The value of ascreal's most common text, blanks, an optional "-", digits with at most one
// "." or "," among them, and blanks, read directly: with at most 15 digits on each side of
// the point every sum of the digit walk is an exact integer in double precision, so the
// result is the walk's to the bit. False for any other text, which takes the walk.
bool plainValue(ConstFixedText car, double& value) {
    const std::string_view text = car.trimmed();
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (text.size() - i > ascrealWorkLength) return false;
    double sign = 1.0;
    if (i < text.size() && text[i] == '-') {
        sign = -1.0;
        ++i;
    }
    int64_t whole = 0, fraction = 0;
    int wholeDigits = 0, decimals = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (isDecimalDigit(c)) {
            int& digits = point ? decimals : wholeDigits;
            if (++digits > exactDigits) return false;
            int64_t& sum = point ? fraction : whole;
            sum = sum * 10 + (c - '0');
        } else if ((c == '.' || c == ',') && !point) {
            point = true;
        } else {
            return false;
        }
    }
    if (wholeDigits + decimals == 0) return false;
    value = digitsValue(whole, fraction, decimals) * sign;
    return true;
}

} // namespace

double CharToReal(ConstFixedText strin) {
    kalvot::FixedField<realWorkLength> field(strin.view());
    FixedText work = field.text();
    work.tabsToBlanks();
    work.leftAdjust();
    work.replace('"', ' ');
    work.replace(',', '.');
    work.leftAdjust();
    if (work.isBlank()) return 0.0;

    double sign = 1.0;
    if (work[0] == '-') {
        work[0] = ' ';
        work.leftAdjust();
        sign = -1.0;
    }
    int lastDigit = work.trimmedLength();
    size_t point = work.trimmed().find('.');
    if (lastDigit == 0) return 0.0;
    for (int i = lastDigit - 1; i >= 0; --i) {
        bool accepted;
        cifra_si_no(work[i], accepted);
        if (!accepted) return 0.0;
    }

    int mantissaLength = point == std::string_view::npos ? lastDigit : static_cast<int>(point);
    double integerPart = digitSum(work.sub(0, mantissaLength));
    double fractionPart = 0.0;
    int decimals = lastDigit - mantissaLength - 1;
    if (decimals > 0)
        fractionPart = digitSum(work.sub(mantissaLength + 1, decimals)) / std::pow(10.0, decimals);
    return (integerPart + fractionPart) * sign;
}

void ascreal(ConstFixedText car, float& rval) {
    double value;
    if (plainValue(car, value)) {
        rval = static_cast<float>(value);
        return;
    }
    rval = static_cast<float>(CharToReal(ascrealCopy(car)));
}

void ascreal8(ConstFixedText car, double& rval) {
    rval = CharToReal(ascrealCopy(car));
}

void ascreal_comma(ConstFixedText car, float& rval) {
    double value;
    ascreal_comma8(car, value);
    rval = static_cast<float>(value);
}

void ascreal_comma8(ConstFixedText car, double& rval) {
    auto work = ascrealCopy(car);
    deleteCommas(work);
    rval = CharToReal(work);
}

float plainDecimal(int64_t whole, int64_t fraction, int decimals) {
    return static_cast<float>(digitsValue(whole, fraction, decimals));
}

int CharToDInt(FixedText string) {
    int sign = takeSign(string);
    string.replace('.', ' ');
    int n = string.trimmedLength();
    if (n > dintMaxDigits) {
        rtl::consoleLine({" Attenzione tentativo di convertire in doppio intero s" +
                          std::string(60, ' ') +
                          "tringa con + di 9 cifre, si usano solo le prime 9"});
        n = dintMaxDigits;
    }
    return integerValue(string.sub(0, n), sign);
}

int DecimalToDint(FixedText strin, int& ier) {
    ier = 0;
    int sign = takeSign(strin);
    return integerValue(strin.sub(0, strin.trimmedLength()), sign);
}

void cifra_si_no(char ch1, bool& risultato) {
    risultato = false;
    if (isDecimalDigit(ch1) || ch1 == '.') risultato = true;
}

bool is_digit(char ch) {
    return isDecimalDigit(ch) || ch == '.' || ch == '-' || ch == '+';
}

bool is_not_digit(char ch) {
    return !is_digit(ch);
}

bool is_not_digit2(char ch) {
    return !is_digit(ch) && ch != '*' && ch != '/' && ch != '(' && ch != ')';
}

} // namespace enf
