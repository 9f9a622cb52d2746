/*
 * Checks the routines that write integers and reals into character fields whose length the caller
 * fixes. Most results are filled with '#' beforehand, so a position the routine fails to write
 * shows up in the comparison. Integers start at the left and are padded with blanks or cut. Reals
 * are first laid out in a 13-character field, with stars when the number does not fit, and that
 * field is then adjusted, cut or padded to the caller's length.
 */
#include "support/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

using namespace enf;

namespace {
// A result text of the given length, filled with a mark first so that padding shows.
std::string real8Text(double value, std::size_t length = 13) {
    std::string text(length, '#');
    Real8ToChar(text, value);
    return text;
}
} // namespace

// Eleven characters are just enough for the longest int, "-2147483648".
TEST(DIntToDecimal, Cases) {
    struct Case {
        int num;
        const char* text;
    } cases[] = {
        {0, "0          "},       {-7, "-7         "},        {INT_MAX, "2147483647 "},
        {INT_MIN, "-2147483648"}, {999999999, "999999999  "}, {99999999, "99999999   "},
    };
    for (const auto& c : cases) {
        std::array<char, 11> text;
        text.fill('#');
        DIntToDecimal(text, c.num);
        // The array has no terminating null, so the string is built from its explicit size.
        EXPECT_EQ(std::string(text.data(), text.size()), c.text) << c.num;
    }
}

// A short result keeps the leading digits, so 123456 in 4 places reads 1234, with no stars to show
// the loss. Length 0 is allowed and writes nothing.
TEST(DIntToChar, CutOrPaddedToTheResult) {
    struct Case {
        int num;
        std::size_t length;
        const char* text;
    } cases[] = {
        {123456, 4, "1234"}, {123456, 8, "123456  "}, {-5, 3, "-5 "}, {INT_MIN, 11, "-2147483648"},
        {42, 0, ""},
    };
    for (const auto& c : cases) {
        std::string text(c.length, '#');
        DIntToChar(text, c.num);
        EXPECT_EQ(text, c.text) << c.num << " in " << c.length;
    }
}

TEST(Real8ToChar, Cases) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::string stars(13, '*');
    struct Case {
        double value;
        std::string text;
    } cases[] = {
        {12.5, " 12.500000000"},
        {-12.5, "-12.500000000"},
        {0.5, " 0.5000000000"},
        {0.0, " 0.0000000000"},
        {-0.0, " 0.0000000000"},
        {2147483647.5, " 2147483647.5"},
        {-0.00000000001, " 0.0000000000"}, // rounds to zero: no sign
        {-9.99999999999, stars},           // "-10.0000000000" does not fit
        {9.99999999995, "10.0000000000"},  // rounding adds a digit
        {0.00001, " 0.0000100000"},
        {0.99999999999, " 1.0000000000"},
        {123456789.125, " 123456789.13"}, // half away from zero
        {-123456789.125, "-123456789.13"},
        {0.00000000005, " 0.0000000001"},
        // Beyond the 32-bit range the integer part counts as 10 digits: one decimal.
        {2147483648.0, " 2147483648.0"},
        {-2147483648.0, "-2147483648.0"},
        {99999999999.94, "99999999999.9"},
        {-9999999999.94, "-9999999999.9"},
        {99999999999.96, stars},
        {-9999999999.95, stars},
        {1e11, stars},
        {-1e300, stars},
        {inf, stars},
        {-inf, stars},
        {std::nan(""), stars},
    };
    for (const auto& c : cases) EXPECT_EQ(real8Text(c.value), c.text) << c.value;
}

// The 13-character field is complete before it meets the result's length: 5 places take its start,
// 16 places add three blanks.
TEST(Real8ToChar, FieldCutOrPaddedToTheResult) {
    EXPECT_EQ(real8Text(12.5, 5), " 12.5");
    EXPECT_EQ(real8Text(12.5, 16), " 12.500000000   ");
}

// The blank in the sign's place is dropped. 0.1f widened to double is 0.10000000149..., which
// shows as 0.1000000015 at ten decimals. The third argument, 3, does not shorten the decimals in
// these cases.
TEST(Real4ToChar, LeftAdjustsTheExactWidenedValue) {
    struct Case {
        float value;
        std::size_t length;
        const char* text;
    } cases[] = {
        {2.5f, 12, "2.5000000000"},
        {-2.5f, 13, "-2.5000000000"},
        {0.1f, 14, "0.1000000015  "},
        {12.5f, 4, "12.5"},
        {std::numeric_limits<float>::max(), 13, "*************"},
    };
    for (const auto& c : cases) {
        std::string text(c.length, '#');
        Real4ToChar(text, c.value, 3);
        EXPECT_EQ(text, c.text) << c.value;
    }
}

// The blank for the sign stays and the field's last two characters go, so 12.5 shows seven
// decimals instead of nine.
TEST(DecimalToAscii, FirstElevenCharactersOfTheField) {
    struct Case {
        double value;
        const char* text;
    } cases[] = {{12.5, " 12.5000000"}, {-12.5, "-12.5000000"}, {1e12, "***********"}};
    for (const auto& c : cases) {
        // Nothing is filled in first here, so the call has to write all eleven characters.
        std::array<char, 11> c11;
        DecimalToAscii(c.value, c11);
        EXPECT_EQ(std::string(c11.data(), c11.size()), c.text) << c.value;
    }
}
