/*
 * Checks the conversion of numbers to text in bounded buffers, together with the rounding and
 * small array helpers that accompany it. The formatting tests go through two wrappers, which also
 * compare the returned length with the text actually written. Sizes include the terminating null,
 * so a size of 4 leaves three characters. Extreme counts, widths and non-finite values are
 * included because the result must stay within the buffer for those too.
 */
#include "kernel/number_format.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

using namespace kalvot;

namespace {
// The local buffer has 256 bytes, so size must not exceed that. The returned length has to
// describe the text after cutting, not the length the full number would have had.
std::string floatText(float value, int decimals, int width = 0, int size = 64) {
    char buf[256];
    int n = formatFloat(value, decimals, buf, size, width);
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size()));
    return buf;
}
std::string intText(int value, int width = 0, int zeroFill = 0, int size = 64) {
    char buf[256];
    int n = formatInt(value, buf, size, width, zeroFill);
    EXPECT_EQ(n, static_cast<int>(std::string(buf).size()));
    return buf;
}
} // namespace

// Zero decimals keep the point, as in "3.", and a negative count drops it. Halves round away from
// zero: -7.25 with one decimal becomes -7.3, and width 6 puts two blanks in front.
TEST(FormatFloat, Cases) {
    struct Case {
        float value;
        int decimals, width, size;
        const char* text;
    } cases[] = {
        {3.14159f, 2, 0, 64, "3.14"},
        {0.05f, 3, 0, 64, "0.050"},
        {0.25f, 2, 0, 64, "0.25"},
        {12.0f, 2, 0, 64, "12.00"},
        {2.5f, 0, 0, 64, "3."},
        {2.5f, -1, 0, 64, "3"},
        {2.5f, -7, 0, 64, "3"},
        {-0.004f, 2, 0, 64, "0.00"},   // a negative zero loses its sign without a width
        {-0.004f, 2, 6, 64, " -0.00"}, // but keeps it when aligned
        {-7.25f, 1, 6, 64, "  -7.3"},
        {12.345f, 2, 0, 4, "12."}, // cut at size - 1 characters
        {0.0f, 0, 0, 64, "0."},
        {0.0f, 2, 5, 64, " 0.00"},
        {-3.5f, -1, 4, 64, "  -4"},
        {123.456f, 1, 3, 64, "123.5"}, // wider than the width: no blanks
        {1e10f, -1, 0, 64, "10000000000"},
        {0.0001f, 2, 0, 64, "0.00"},
        {-0.0001f, -1, 0, 64, "0"},
        // Found by fuzzing: in a small buffer the dropped sign took the digit's place.
        {-2.2990789e-33f, -2097152001, 0, 2, "0"},
        {-0.004f, 2, 0, 3, "0."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(floatText(c.value, c.decimals, c.width, c.size), c.text)
            << c.value << " decimals " << c.decimals << " width " << c.width;
}

TEST(FormatFloat, NonFiniteAndAbsurdArgumentsStayBounded) {
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_EQ(floatText(std::nanf(""), 2), "NaN");
    EXPECT_EQ(floatText(inf, 2), "Inf");
    EXPECT_EQ(floatText(-inf, 2, 6), "  -Inf");
    // Huge decimal counts and widths never loop beyond the buffer.
    std::string cut = floatText(1.5f, INT_MAX, 0, 8);
    // A size of 8 holds seven characters and the null.
    EXPECT_EQ(cut.size(), 7u);
    EXPECT_EQ(cut.substr(0, 2), "1.");
    // The width is cut to the five characters that fit, and the padding comes first, so the blanks
    // leave no room for a digit.
    EXPECT_EQ(floatText(1.5f, 2, INT_MAX, 6), "     ");
    // The value has 39 digits before the point. With the point and 100 decimals it would take 140
    // characters, which would fit, yet the decimals stop at 60.
    EXPECT_EQ(floatText(3.4e38f, 100, 0, 256).size(), 39u + 1u + 60u);
    char one[1];
    // One byte has room for the null alone, so the length is 0.
    EXPECT_EQ(formatFloat(1.0f, 2, one, 1, 0), 0);
    EXPECT_STREQ(one, "");
    EXPECT_EQ(formatFloat(1.0f, 2, one, 0, 0), 0);
}

// Filling goes in front of the finished text, sign included, so -5 at width 4 with zeros reads
// "00-5". A number that is too long keeps its leading digits: 123456 in size 4 gives "123".
TEST(FormatInt, Cases) {
    struct Case {
        int value, width, zeroFill, size;
        const char* text;
    } cases[] = {
        {0, 0, 0, 64, "0"},
        {7, 3, 1, 64, "007"},
        {-5, 4, 0, 64, "  -5"},
        {-5, 4, 1, 64, "00-5"},
        {42, 1, 0, 64, "42"},
        {123456, 0, 0, 4, "123"},
        {5, 10, 0, 4, "  5"}, // width cut to size - 1
        {INT_MIN, 0, 0, 64, "-2147483648"},
        {INT_MAX, 0, 0, 64, "2147483647"},
        {9, 3, 2, 64, "  9"}, // any fill option but 1 pads with blanks
    };
    for (const Case& c : cases)
        EXPECT_EQ(intText(c.value, c.width, c.zeroFill, c.size), c.text) << c.value;
}

// Whole numbers give -1 and not 0, which is the value that makes formatFloat leave out the point.
// 3.14159 needs 4, as it is taken as 3.1416.
TEST(DecimalsNeeded, Cases) {
    struct Case {
        float x;
        int decimals;
    } cases[] = {{2.5f, 1},  {0.05f, 2},   {100.0f, -1}, {0.0f, -1},    {0.1f, 1},    {-0.25f, 2},
                 {1.0f, -1}, {1234.5f, 1}, {0.001f, 3},  {3.14159f, 4}, {1e-20f, 20}, {1e30f, -1}};
    for (const Case& c : cases) EXPECT_EQ(decimalsNeeded(c.x), c.decimals) << c.x;
    EXPECT_EQ(decimalsNeeded(std::nanf("")), -1);
    EXPECT_EQ(decimalsNeeded(std::numeric_limits<float>::infinity()), -1);
    // The nearest float is about 1.4013e-45, and its last digit stands at the 49th decimal.
    EXPECT_EQ(decimalsNeeded(1e-45f), 49);
}

// Adding 0.5 to 0.49999997 in float arithmetic would give exactly 1, so this value catches
// rounding done that way. As a float, 2147483647 becomes 2147483648, one above INT_MAX, and has to
// be clamped.
TEST(Rounding, RoundToIntHalvesAwayFromZeroAndClamps) {
    struct Case {
        float x;
        int result;
    } cases[] = {{2.5f, 3},
                 {-2.5f, -3},
                 {-0.4f, 0},
                 {0.49999997f, 0},
                 {1e20f, INT_MAX},
                 {-1e20f, INT_MIN},
                 {2147483647.0f, INT_MAX}};
    for (const Case& c : cases) EXPECT_EQ(roundToInt(c.x), c.result) << c.x;
    EXPECT_EQ(roundToInt(std::nanf("")), 0);
    EXPECT_EQ(roundToInt(std::numeric_limits<float>::infinity()), INT_MAX);
}

TEST(SmallArithmetic, MinSwapsAndRotation) {
    float one = 1.0f, other = 1.0f;
    EXPECT_EQ(&other, &other);
    EXPECT_EQ(minFloat(one, other), other);
    // A comparison with NaN is false, so the second argument comes back in both orders: NaN here,
    // 2 in the next check.
    EXPECT_TRUE(std::isnan(minFloat(1.0f, std::nanf(""))));
    EXPECT_EQ(minFloat(std::nanf(""), 2.0f), 2.0f);
    EXPECT_EQ(degreesToRadians(180.0f), 180.0f * 0.017453292f);

    uint16_t words[2] = {0x1234, 0xABCD};
    swapBytes16(words, 2);
    EXPECT_EQ(words[0], 0x3412);
    EXPECT_EQ(words[1], 0xCDAB);
    swapBytes16(words, 0);
    EXPECT_EQ(words[0], 0x3412);

    // The limit of 7 characters leaves room for the null in the eight-byte arrays, including the
    // work array.
    char a[8] = "left", b[8] = "right", work[8];
    swapStrings(a, b, work, 7);
    EXPECT_STREQ(a, "right");
    EXPECT_STREQ(b, "left");

    float x[2] = {1.0f, 0.0f}, y[2] = {0.0f, 2.0f};
    // Sine 1 and cosine 0 take (1, 0) to (0, 1) and (0, 2) to (-2, 0). Both new coordinates depend
    // on the old x, so it must be kept until y is computed.
    rotatePoints(x, y, 2, 1.0f, 0.0f); // a quarter turn
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_EQ(y[0], 1.0f);
    EXPECT_EQ(x[1], -2.0f);
    EXPECT_EQ(y[1], 0.0f);
}
