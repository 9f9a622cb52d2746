/*
 * Reads a number from the front of a text and ignores what follows it. Integers are summed digit
 * by digit, while floats are first copied by leadingNumber into a form that std::from_chars
 * accepts. startsWithNumber uses the same scan, so both agree on what counts as a number.
 */
#include "widgets/number_reading.h"

#include <algorithm>
#include <charconv>
#include <limits>
#include <string>

namespace kalvot {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* skipSpace(const char* p) {
    while (*p == ' ' || (*p >= '\t' && *p <= '\r')) ++p;
    return p;
}

// The number at the start of p in the form from_chars reads, or empty without digits.
std::string leadingNumber(const char* p) {
    p = skipSpace(p);
    std::string number;
    if (*p == '+' || *p == '-') number += *p++;
    size_t digits = 0;
    for (; isDigit(*p); ++p, ++digits) number += *p;
    if (*p == '.') {
        number += *p++;
        for (; isDigit(*p); ++p, ++digits) number += *p;
    }
    // Digits on both sides of the point are counted together, so ".5" and "5." pass but "-." does
    // not.
    if (digits == 0) return {};
    if (*p == 'e' || *p == 'E') {
        // The exponent is collected apart and added only if it has a digit, so "2e+" reads as 2.
        const char* q = p + 1;
        std::string exponent = "e";
        if (*q == '+' || *q == '-') exponent += *q++;
        if (isDigit(*q)) {
            for (; isDigit(*q); ++q) exponent += *q;
            number += exponent;
        }
    }
    // from_chars does not accept a leading plus sign.
    if (number[0] == '+') number.erase(0, 1);
    return number;
}

} // namespace

int readInteger(const char* p) {
    p = skipSpace(p);
    bool negative = *p == '-';
    if (*p == '+' || *p == '-') ++p;
    long long n = 0;
    // The cap of 2147483648 in each round keeps n from overflowing on long digit strings, yet
    // still lets -2147483648 be reached exactly.
    for (; isDigit(*p); ++p)
        n = std::min<long long>(n * 10 + (*p - '0'), 1LL + std::numeric_limits<int>::max());
    if (negative) n = -n;
    return static_cast<int>(
        std::clamp<long long>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

float readFloat(const char* p) {
    std::string number = leadingNumber(p);
    if (number.empty()) return 0.0f;
    double value = 0.0;
    std::from_chars(number.data(), number.data() + number.size(), value);
    return static_cast<float>(value);
}

bool startsWithNumber(const char* p) {
    return !leadingNumber(p).empty();
}

} // namespace kalvot
