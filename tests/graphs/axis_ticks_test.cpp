#include "graphs/axis_ticks.h"

#include "graphs/dates.h"
#include "graphs_fixture.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace kalvot;

namespace {

struct Tick {
    int x1, y1, x2, y2;
    bool operator==(const Tick&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Tick& t) {
    return out << "(" << t.x1 << "," << t.y1 << ")-(" << t.x2 << "," << t.y2 << ")";
}

struct RecordedTicks : TickSink {
    void tick(int x1, int y1, int x2, int y2) override { ticks.push_back({x1, y1, x2, y2}); }
    std::vector<Tick> ticks;
};

struct Axis {
    float a, e, first, step;
    int length, ticks;
    bool logarithmic = false;
    int tickPosition = 0, axis = 1;
    int minor = 16, major = 24;
    int x = 0, y = 500;
};

class AxisTicks : public GraphsFixture {
protected:
    std::vector<Tick> ticksOf(const Axis& t) {
        RecordedTicks recorded;
        computeTicks(ctx, t.a, t.e, t.first, t.step, t.length, t.minor, t.major, t.ticks, t.x, t.y,
                     t.logarithmic, t.tickPosition, t.axis, recorded);
        return recorded.ticks;
    }
};

// Ticks of a horizontal axis at positions along it, from the line y down by their lengths.
std::vector<Tick> across(const std::vector<int>& positions, const std::vector<int>& lengths,
                         int y = 500, int start = 0) {
    std::vector<Tick> ticks;
    for (size_t i = 0; i < positions.size(); ++i)
        ticks.push_back({positions[i], y + start, positions[i], y + start + lengths[i]});
    return ticks;
}

} // namespace

TEST_F(AxisTicks, MajorAndMinorTicksOfALinearAxis) {
    // 100 plot units per unit; two tick intervals per label step.
    EXPECT_EQ(ticksOf({0, 4, 0, 2, 401, 2, false, 0, 1, 16, 24, 100, 500}),
              across({100, 200, 300, 400, 500}, {24, 16, 24, 16, 24}));
    // Labels from 2 on an axis from 0.5: ticks both ways from the first label.
    EXPECT_EQ(ticksOf({0.5f, 4.5f, 2, 2, 401, 2, false, 0, 1, 16, 24, 0, 500}),
              across({50, 150, 250, 350}, {16, 24, 16, 24}));
    // Three tick intervals per label step.
    EXPECT_EQ(ticksOf({0, 1, 0, 1, 301, 3}), across({0, 100, 200, 300}, {24, 16, 16, 24}));
    // No ticks.
    EXPECT_TRUE(ticksOf({0, 1, 0, 1, 301, 0}).empty());
}

TEST_F(AxisTicks, SidesAndCentredTicks) {
    // Inside or above the line: negative lengths.
    EXPECT_EQ(ticksOf({0, 1, 0, 1, 101, 1, false, 1, 1, -16, -24}), across({0, 100}, {-24, -24}));
    // Centred: half a length before the line.
    EXPECT_EQ(ticksOf({0, 2, 0, 2, 201, 2, false, 2, 1, 16, 24}),
              (std::vector<Tick>{{0, 488, 0, 512}, {100, 492, 100, 508}, {200, 488, 200, 512}}));
}

TEST_F(AxisTicks, VerticalAndFallingAxes) {
    // A y axis from its lower end upwards, ticks to the right.
    EXPECT_EQ(ticksOf({0, 2, 0, 1, 201, 1, false, 0, 2, 16, 24, 50, 900}),
              (std::vector<Tick>{{50, 900, 74, 900}, {50, 800, 74, 800}, {50, 700, 74, 700}}));
    // A falling x axis: labels 10, 8, ... from the left.
    EXPECT_EQ(ticksOf({10, 0, 10, -5, 101, 1}), across({0, 50, 100}, {24, 24, 24}));
}

// A first label so far beyond the end of its axis that the tick the count of steps reaches,
// two steps back from it at 2e35, lies beyond the range of int: it is left out, not drawn at
// an end of that range.
TEST_F(AxisTicks, TicksBeyondTheRangeOfPlotUnitsAreLeftOut) {
    EXPECT_EQ(ticksOf({0, 10, 1e36f, 4e35f, 101, 1}), std::vector<Tick>{});
    EXPECT_EQ(ticksOf({0, 10, 1e36f, 4e35f, 101, 1, false, 0, 2}), std::vector<Tick>{});
}

// A first label whose distance to the begin of the axis leaves the floats (-3e38 to 3e38):
// the ticks from it across the axis are still counted and placed, 924 of them along the
// 1400 units of the axis, not two thousand million off it.
TEST_F(AxisTicks, FirstLabelBeyondTheFloatsFromTheBegin) {
    const std::vector<Tick> ticks =
        ticksOf({3e38f, 1e-30f, -3e38f, -6.5e35f, 1400, 2, false, 0, 2, 16, 24, 494, 1799});
    ASSERT_EQ(ticks.size(), 924u);
    for (const Tick& t : ticks) {
        EXPECT_TRUE(t.y1 == t.y2 && t.y1 >= 399 && t.y1 <= 1799) << t;
        EXPECT_EQ(t.x1, 494) << t;
    }
    EXPECT_EQ(ticks.front().y1, 1799); // at the begin of the axis, its lower end
    EXPECT_EQ(ticks.back().y1, 400);   // at its upper end
}

TEST_F(AxisTicks, LogarithmicDecades) {
    // Exponents 0 to 3 over 300 plot units: a major tick each decade, minor ticks at 2 to 9.
    const std::vector<int> minorPositions = {30, 48, 60, 70, 78, 85, 90, 95};
    std::vector<int> positions = {0, 100, 200, 300}, lengths(4, 24);
    for (int decade = 0; decade < 3; ++decade)
        for (int p : minorPositions) positions.push_back(100 * decade + p), lengths.push_back(16);
    EXPECT_EQ(ticksOf({0, 3, 0, 1, 301, 2, true}), across(positions, lengths));

    // Labels every two decades: the ticks are linear unless any decade step is allowed.
    EXPECT_EQ(ticksOf({0, 3, 0, 2, 301, 2, true}), across({0, 100, 200, 300}, {24, 16, 24, 16}));
    ctx->axisSettings.logTicksAnyDecades = 1;
    EXPECT_EQ(ticksOf({0, 3, 0, 2, 301, 2, true}), across(positions, lengths));
    // A first label between decades, or one tick per step: linear ticks.
    EXPECT_EQ(ticksOf({0, 3, 0.5f, 1, 301, 2, true}).size(), 7u);
    EXPECT_EQ(ticksOf({0, 3, 0, 1, 301, 1, true}).size(), 4u);
    // Within the ends of the axis only.
    EXPECT_EQ(ticksOf({0.5f, 1.5f, 1, 1, 101, 2, true}),
              across({50, 10, 20, 28, 35, 40, 45, 80, 98}, {24, 16, 16, 16, 16, 16, 16, 16, 16}));
}

TEST_F(AxisTicks, DateAxesSteppedByDays) {
    AxisSettings& s = ctx->axisSettings;
    s.labelMode[0] = 3;
    // One tick per label step, all of the major length.
    EXPECT_EQ(ticksOf({0, 14, 0, 7, 15, 2}), across({0, 7, 14}, {24, 24, 24}));
    // Or one every day.
    s.dateMinorCode[0] = 1;
    EXPECT_EQ(ticksOf({0, 3, 0, 7, 4, 2}), across({0, 1, 2, 3}, {24, 24, 24, 24}));
}

TEST_F(AxisTicks, DateAxesSteppedByMonths) {
    ASSERT_TRUE(setBaseDate(ctx, 1, 1, 2001));
    AxisSettings& s = ctx->axisSettings;
    s.labelMode[0] = 3;
    s.dateStepCode[0] = 2; // quarters
    // 15 March 2001 to 20 January 2002, one plot unit a day, labels from 1 April.
    const float a = 73, e = 384, first = 90;
    const Axis axis{a, e, first, 1, 312, 2};
    EXPECT_EQ(ticksOf(axis), across({90 - 73, 181 - 73, 273 - 73, 365 - 73}, {24, 24, 24, 24}));

    // Minor ticks every month, from the major ticks' base.
    s.dateMinorCode[0] = 2;
    std::vector<int> positions = {17, 108, 200, 292}, lengths(4, 24);
    for (int day : {90, 120, 151, 181, 212, 243, 273, 304, 334, 365})
        positions.push_back(day - 73), lengths.push_back(16);
    EXPECT_EQ(ticksOf(axis), across(positions, lengths));
    Axis centred = axis;
    centred.tickPosition = 2;
    EXPECT_EQ(ticksOf(centred), across(positions, lengths, 500, -12));

    // Minor ticks every day: from the axis begin to its end.
    s.dateMinorCode[0] = 1;
    const std::vector<Tick> daily = ticksOf(axis);
    ASSERT_EQ(daily.size(), 4u + 312u);
    EXPECT_EQ(daily[4], (Tick{0, 500, 0, 516}));
    EXPECT_EQ(daily.back(), (Tick{311, 500, 311, 516}));
}

TEST_F(AxisTicks, DirectionAlternatesAcrossTheProcess) {
    EXPECT_FALSE(nextTickReversed());
    EXPECT_TRUE(nextTickReversed());
    EXPECT_FALSE(nextTickReversed());
    resetTickDirection();
    EXPECT_FALSE(nextTickReversed());
    // Plots on two threads share the switch without losing a flip.
    resetTickDirection();
    auto flip = [] {
        for (int i = 0; i < 100001; ++i) nextTickReversed();
    };
    std::thread one(flip), two(flip);
    one.join();
    two.join();
    EXPECT_FALSE(nextTickReversed()); // an even number of flips
}
