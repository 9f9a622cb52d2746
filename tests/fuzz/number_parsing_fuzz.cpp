// The text-to-number parsers and digit tests on any text.
#include "fuzz_input.h"
#include "support/number_parsing.h"

#include <cmath>
#include <cstdlib>
#include <string>

using namespace enf;

namespace {

// Optional "-", digits with at most one point, at least one digit: the texts every decimal
// reader agrees on.
bool isPlainNumber(std::string_view text) {
    if (text.starts_with('-')) text.remove_prefix(1);
    bool digit = false;
    int points = 0;
    for (char c : text) {
        if (c == '.')
            ++points;
        else if (c >= '0' && c <= '9')
            digit = true;
        else
            return false;
    }
    return digit && points <= 1;
}

bool closeTo(double value, double exact, double relative) {
    return std::fabs(value - exact) <= relative * std::fabs(exact);
}

void checkRealParsers(std::string_view text) {
    const double value = CharToReal(text);
    FUZZ_CHECK(std::isfinite(value));
    float single = 0, comma = 0;
    double wide = 0, comma8 = 0;
    ascreal(text, single);
    ascreal8(text, wide);
    ascreal_comma(text, comma);
    ascreal_comma8(text, comma8);
    FUZZ_CHECK(std::isfinite(wide) && std::isfinite(comma8));
    FUZZ_CHECK(!std::isnan(single) && !std::isnan(comma));

    // Within the working length the digit-by-digit sum stays within a few bits of the
    // correctly rounded value, and a negative zero keeps its sign.
    if (text.size() <= 256 && isPlainNumber(text)) {
        const double exact = std::strtod(std::string(text).c_str(), nullptr);
        FUZZ_CHECK(closeTo(value, exact, 1e-12));
        FUZZ_CHECK(std::signbit(value) == std::signbit(exact));
        if (text.size() <= 30) {
            FUZZ_CHECK(wide == value);
            // Nearest float, or infinity beyond the float range; tiny values may go subnormal.
            FUZZ_CHECK(std::isinf(single) ||
                       std::fabs(single - exact) <= 0x1p-23 * std::fabs(exact) + 0x1p-149);
        }
    }
}

void checkIntegerParsers(std::string_view text) {
    std::string field(text);
    const int value = CharToDInt(field);
    FUZZ_CHECK(field.size() == text.size());
    if (text.size() <= 9 && isPlainNumber(text) && text.find('.') == std::string_view::npos)
        FUZZ_CHECK(value == std::stoi(std::string(text)));

    field = text;
    int ier = -1;
    const int whole = DecimalToDint(field, ier);
    FUZZ_CHECK(ier == 0 && field.size() == text.size());
    // Beyond the 32-bit range the value stops at its ends.
    if (text.size() <= 18 && isPlainNumber(text) && text.find('.') == std::string_view::npos) {
        const long long exact = std::stoll(std::string(text));
        const long long clamped =
            exact > INT32_MAX ? INT32_MAX : (exact < INT32_MIN ? INT32_MIN : exact);
        FUZZ_CHECK(whole == clamped);
    }
}

void checkDigitTests(std::string_view text) {
    for (char c : text) {
        bool digit = true;
        cifra_si_no(c, digit);
        FUZZ_CHECK(is_digit(c) == !is_not_digit(c));
        FUZZ_CHECK(!digit || is_digit(c));
        FUZZ_CHECK(is_not_digit2(c) <= is_not_digit(c));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text = FuzzInput(data, size).rest();
    checkRealParsers(text);
    checkIntegerParsers(text);
    checkDigitTests(text);
    return 0;
}
