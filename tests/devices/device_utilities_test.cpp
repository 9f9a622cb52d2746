#include "devices/device_utilities.h"
#include "formats/cgm_words.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <string_view>

using namespace kalvot;

namespace {

TEST(DeviceUtilities, FlipPlotYOnlyForBottomOriginOutsidePageCoordinates) {
    PlotContext ctx{};
    ctx.session.pageHeightUnits = 2099;
    EXPECT_EQ(flipPlotY(&ctx, 100), 100);
    ctx.session.originAtBottom = 1;
    EXPECT_EQ(flipPlotY(&ctx, 100), 1999);
    ctx.session.pageCoordinatesMode = 1;
    EXPECT_EQ(flipPlotY(&ctx, 100), 100);
}

TEST(DeviceUtilities, SplitRgbAndWords) {
    int r, g, b;
    splitRgb(0x00FF8001u, &r, &g, &b);
    EXPECT_EQ(r, 255);
    EXPECT_EQ(g, 128);
    EXPECT_EQ(b, 1);
    struct Case {
        uint16_t word;
        int low, high;
    };
    const Case cases[] = {{0x0000, 0, 0}, {0x0802, 2, 8}, {0xFF80, -128, -1}, {0x7F7F, 127, 127}};
    for (const Case& c : cases) {
        int low, high;
        splitWordToBytes(static_cast<int16_t>(c.word), &low, &high);
        EXPECT_EQ(low, c.low) << c.word;
        EXPECT_EQ(high, c.high) << c.word;
    }
}

TEST(DeviceUtilities, DeviceRoundTruncatesAfterAddingAHalf) {
    EXPECT_EQ(deviceRound(2.5f), 3);
    EXPECT_EQ(deviceRound(2.49f), 2);
    EXPECT_EQ(deviceRound(-2.3f), -1); // toward zero
    EXPECT_EQ(deviceRound(1e20f), INT_MAX);
    EXPECT_EQ(deviceRound(-1e20f), INT_MIN);
    EXPECT_EQ(deviceRound(std::nanf("")), 0);
}

// A number, its decimals and the text written for it.
struct NumberCase {
    double value;
    int decimals;
    const char* text;
};

std::string decimals(double value, int n) {
    char text[formatDecimalsRoom];
    return {text, static_cast<size_t>(formatDecimals(text, value, n))};
}

std::string printed(double value, int n) {
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, n);
    return {text, end.ptr};
}

// The writers' numbers are those of printf's "%.2f" (and one or three decimals): exact ties of
// the binary value round to even, a negative value that rounds to zero keeps its sign.
TEST(DeviceUtilities, DecimalsAsPrintfWritesThem) {
    const NumberCase cases[] = {
        {0.0, 2, "0.00"},
        {-0.0, 2, "-0.00"},
        {-0.001, 2, "-0.00"},
        {0.125, 2, "0.12"},
        {0.375, 2, "0.38"},
        {2.5, 0, "2"},
        {3.5, 0, "4"},
        {0.005, 2, "0.01"},
        {1.0005, 3, "1.000"},
        {0.7086614, 3, "0.709"},
        {-12.345, 1, "-12.3"},
        {99.995, 2, "100.00"},
        {-999999.99, 2, "-999999.99"},
        {1000000.0, 2, "1000000.00"},
        {12345678.9, 1, "12345678.9"},
        {0.05f, 2, "0.05"},
        {5.0, 3, "5.000"},
        {1e20, 2, "1000000000000000.00"},
        {-1e20, 0, "-1000000000000000"},
        {std::nan(""), 2, "0.00"},
    };
    for (const NumberCase& c : cases) EXPECT_EQ(decimals(c.value, c.decimals), c.text) << c.value;
    // Every float of the page's range, and doubles, as to_chars writes the binary value.
    std::mt19937 random(29);
    std::uniform_real_distribution<float> floats(-5000.0f, 5000.0f);
    std::uniform_real_distribution<double> doubles(-1e9, 1e9);
    for (int i = 0; i < 200000; ++i) {
        const int n = i % 5;
        const float f = floats(random);
        ASSERT_EQ(decimals(f, n), printed(f, n)) << f;
        const double d = doubles(random);
        ASSERT_EQ(decimals(d, n), printed(d, n)) << d;
        // Values on the halves of the last decimal.
        const double half = (std::floor(d) + 0.5) / 100.0;
        ASSERT_EQ(decimals(half, 1), printed(half, 1)) << half;
    }
}

std::string fixed(double value, int width, int n) {
    char text[400];
    return {text, static_cast<size_t>(formatFixed(text, width, value, n))};
}

std::string printedIn(double value, int width, int n) {
    std::string text = printed(value, n);
    return std::string(static_cast<size_t>(std::max(0, width - static_cast<int>(text.size()))),
                       ' ') +
           text;
}

// The metafile's fields of seven decimals in ten characters, and the other writers' fixed
// numbers: the characters of printf's "%*.*f", ties of the binary value to even, NaN and the
// infinities as to_chars writes them.
TEST(DeviceUtilities, FixedAsPrintfWritesIt) {
    const NumberCase cases[] = {
        {0.0, 7, " 0.0000000"},
        {-0.0, 7, "-0.0000000"},
        {1e-8, 7, " 0.0000000"},
        {-1e-8f, 7, "-0.0000000"},
        {0.00390625, 7, " 0.0039062"}, // 2^-8: a tie at the seventh decimal, to even
        {0.01171875, 7, " 0.0117188"},
        {0.99999994f, 7, " 0.9999999"},
        {99.999f, 2, "    100.00"},
        {1.0f, 7, " 1.0000000"},
        {0.5f, 0, "         0"},
        {1.5f, 0, "         2"},
        {257.0f, 7, "257.0000000"},
        {16777216.0f, 7, "16777216.0000000"},
        {1e12f, 7, "999999995904.0000000"},
        {3.4028235e38f, 1, "340282346638528859811704183484516925440.0"},
        {0.1, 7, " 0.1000000"}, // not a float
        {std::nan(""), 7, "       nan"},
        {-std::numeric_limits<double>::infinity(), 7, "      -inf"},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(fixed(c.value, 10, c.decimals), c.text) << c.value;
        EXPECT_EQ(fixed(c.value, 10, c.decimals), printedIn(c.value, 10, c.decimals)) << c.value;
    }
    // Floats of every size, floats of the unit square the metafile writes, and floats beside
    // the halves of the seventh decimal, with 0 to 7 decimals.
    std::mt19937 random(44);
    std::uniform_int_distribution<uint32_t> bits;
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> tenMillionths(0, 30000000);
    for (int i = 0; i < 600000; ++i) {
        if (i % 8 == 0) {
            const int n = i / 8 % 8;
            const float any = std::bit_cast<float>(bits(random));
            ASSERT_EQ(fixed(any, 10, n), printedIn(any, 10, n)) << any;
        }
        const float f = unit(random);
        ASSERT_EQ(fixed(f, 10, 7), printedIn(f, 10, 7)) << f;
        const float half = static_cast<float>((tenMillionths(random) + 0.5) / 1e7);
        for (const float h : {half, std::nextafter(half, 0.0f), std::nextafter(half, 1.0f)})
            ASSERT_EQ(fixed(h, 10, 7), printedIn(h, 10, 7)) << h;
    }
}

// Integers of the writers as to_chars writes them.
TEST(DeviceUtilities, IntegersAsToCharsWritesThem) {
    auto sameAsToChars = [](long long value) -> testing::AssertionResult {
        char ours[formatIntegerRoom], theirs[formatIntegerRoom];
        const std::string_view written(ours, static_cast<size_t>(formatInteger(ours, value)));
        const std::string_view expected(+theirs,
                                        std::to_chars(theirs, theirs + sizeof theirs, value).ptr);
        if (written == expected) return testing::AssertionSuccess();
        return testing::AssertionFailure() << written << " instead of " << expected;
    };
    for (const long long value :
         {0LL, 7LL, -7LL, 10LL, 99LL, -100LL, 12345LL, LLONG_MIN, LLONG_MAX})
        EXPECT_TRUE(sameAsToChars(value));
    for (long long p = 10; p <= LLONG_MAX / 10; p *= 10)
        for (const long long value : {p - 1, p, -p}) EXPECT_TRUE(sameAsToChars(value));
    std::mt19937_64 random(44);
    for (int i = 0; i < 100000; ++i)
        ASSERT_TRUE(sameAsToChars(static_cast<long long>(random()) >> (i % 64)));
}

// A CGM file of 1.5 records: the words come big-endian, the short record is filled with
// zeros, and then the end of the data is reported instead of ending the program.
TEST(CgmWords, WordsThenEndOfData) {
    std::string bytes;
    for (int i = 0; i < 60; ++i) bytes += {static_cast<char>(i), static_cast<char>(0xA0 + i % 16)};
    std::FILE* file = fmemopen(bytes.data(), bytes.size(), "rb");
    ASSERT_NE(file, nullptr);
    int16_t buffer[cgmRecordWords];
    int first = 1, position = 0;
    int16_t word = 0;
    for (int i = 0; i < 80; ++i) {
        ASSERT_EQ(cgmNextWord(file, &word, &first, &position, buffer), 0) << i;
        uint16_t expected = i < 60 ? static_cast<uint16_t>(i << 8 | (0xA0 + i % 16)) : 0;
        EXPECT_EQ(static_cast<uint16_t>(word), expected) << i;
    }
    EXPECT_EQ(cgmNextWord(file, &word, &first, &position, buffer), cgmEndOfData);
    EXPECT_EQ(cgmNextWord(file, &word, &first, &position, buffer), cgmEndOfData);
    std::fclose(file);
}

} // namespace
