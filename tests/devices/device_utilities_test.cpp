#include "devices/cgm_words.h"
#include "devices/device_utilities.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>
#include <string>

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
