// Ticks, labels and names of an axis as they reach the device: ticks in alternating
// directions, and each label or name found as the box around its strokes, checked against the
// side, distance, angle, alignment and centring on its tick.

#include "draw/pen_fixture.h"
#include "graphs/axis_label_drawing.h"
#include "graphs/axis_labels.h"
#include "graphs/axis_system.h"
#include "graphs/axis_ticks.h"
#include "graphs/dates.h"
#include "graphs_fixture.h"
#include "kernel/number_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace kalvot;

namespace {

struct Box {
    float left, top, right, bottom;
    float width() const { return right - left; }
    float height() const { return bottom - top; }
    float centreX() const { return (left + right) / 2; }
    float centreY() const { return (top + bottom) / 2; }
};

// An axis of 801 plot units from 0 to 8, labelled every 2: 100 plot units per unit. (Labels
// that begin with the same digit keep the same room inside their first character cell.)
constexpr float begin = 0, end = 8, firstLabel = 0, step = 2;
constexpr int length = 801;
constexpr size_t labelCount = 5;
constexpr int originX = 500, originY = 1500;

class AxisLabelDrawing : public RecordedGraphsFixture {
protected:
    // The boxes around the strokes drawn since the last call, one per text: strokes closer
    // than 30 plot units along the axis belong to one text. Only strokes below `below` count.
    std::vector<Box> boxes(bool alongX, float below = -1e9f) {
        flushPolyline(ctx);
        std::vector<Box> strokes;
        float x = 0, y = 0;
        for (const RecordedStep& step : recording->lines()) {
            if (step.kind == RecordedStep::Draw && std::min(y, step.y) > below)
                strokes.push_back({std::min(x, step.x), std::min(y, step.y), std::max(x, step.x),
                                   std::max(y, step.y)});
            x = step.x;
            y = step.y;
        }
        recording->steps.clear();
        std::sort(strokes.begin(), strokes.end(), [alongX](const Box& a, const Box& b) {
            return alongX ? a.left < b.left : a.top < b.top;
        });
        std::vector<Box> result;
        for (const Box& s : strokes) {
            const bool joins = !result.empty() && (alongX ? s.left <= result.back().right + 30
                                                          : s.top <= result.back().bottom + 30);
            if (!joins) {
                result.push_back(s);
                continue;
            }
            Box& b = result.back();
            b = {std::min(b.left, s.left), std::min(b.top, s.top), std::max(b.right, s.right),
                 std::max(b.bottom, s.bottom)};
        }
        return result;
    }

    // The labels of the test axis on one side, the distances and tick lengths signed for it.
    int labels(int axis, int sideFlag) {
        setTickSigns(ctx, sideFlag, ctx->axisSettings.tickPosition[axis - 1]);
        const int room = drawAxisLabels(ctx, begin, end, firstLabel, step, length, sideFlag,
                                        originX, originY, false, axis);
        setTickSigns(ctx, 0, 0);
        AxisSettings& a = ctx->axisSettings;
        for (int i = 0; i < 3; ++i) a.labelDistance[i] = std::abs(a.labelDistance[i]);
        a.majorTickLength = std::abs(a.majorTickLength);
        a.minorTickLength = std::abs(a.minorTickLength);
        return room;
    }

    int widestLabel(int axis) { return measureAxisLabels(ctx, end, firstLabel, step, axis); }
};

// Where the ticks of a label value stand along the test axes.
float tickX(int k) {
    return static_cast<float>(originX) + 200.0f * static_cast<float>(k);
}
float tickY(int k) {
    return static_cast<float>(originY) - 200.0f * static_cast<float>(k);
}

// Stroked glyphs keep a little room inside their character cell.
constexpr float bearing = 7.0f; // a sixth of the character height and a little

} // namespace

TEST_F(AxisLabelDrawing, TicksAlternateTheirDirection) {
    drawTicks(ctx, 0, 2, 0, 1, 201, 16, 24, 2, 100, 500, false, 0, 1);
    flushPolyline(ctx);
    EXPECT_EQ(recording->lines(),
              (std::vector<RecordedStep>{moveTo(100, 500), drawTo(100, 524), moveTo(150, 516),
                                         drawTo(150, 500), moveTo(200, 500), drawTo(200, 524),
                                         moveTo(250, 516), drawTo(250, 500), moveTo(300, 500),
                                         drawTo(300, 524)}));
}

// Numbers below an x axis centred on their ticks, beyond the ticks and the label distance;
// above it they end at that distance.
TEST_F(AxisLabelDrawing, HorizontalLabelsOfAnXAxis) {
    const int h = ctx->text.charHeight;
    EXPECT_EQ(labels(1, 0), h);
    const float below = static_cast<float>(originY + 24 + 24);
    std::vector<Box> found = boxes(true);
    ASSERT_EQ(found.size(), labelCount);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(found[k].centreX(), tickX(k), bearing);
        EXPECT_NEAR(found[k].top, below, bearing);
        EXPECT_NEAR(found[k].bottom, below + static_cast<float>(h), bearing);
    }
    EXPECT_EQ(labels(1, 1), h);
    const float above = static_cast<float>(originY - 24 - 24);
    found = boxes(true);
    ASSERT_EQ(found.size(), labelCount);
    for (int k = 0; k < 5; ++k) EXPECT_NEAR(found[k].bottom, above, bearing) << k;
}

// Labels standing upright below an x axis start at the label line (90 or 270 degrees); with
// alignment 1 they end at the widest label's end.
TEST_F(AxisLabelDrawing, UprightLabelsOfAnXAxis) {
    const float base = static_cast<float>(originY + 48);
    const int widest = widestLabel(1);
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        ctx->axisSettings.labelOrientation[0] = orientation;
        ctx->axisSettings.labelAlignment[0] = 0;
        EXPECT_EQ(labels(1, 0), widest);
        std::vector<Box> found = boxes(true);
        ASSERT_EQ(found.size(), labelCount);
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(found[k].centreX(), tickX(k), bearing) << k;
            EXPECT_NEAR(found[k].top, base, bearing) << k;
            EXPECT_GT(found[k].height(), found[k].width()) << k;
        }
        ctx->axisSettings.labelAlignment[0] = 1;
        labels(1, 0);
        found = boxes(true);
        ASSERT_EQ(found.size(), labelCount);
        for (int k = 0; k < 5; ++k)
            EXPECT_NEAR(found[k].bottom, base + static_cast<float>(widest), bearing) << k;
    }
}

// Left of a y axis the labels end at the label line, centred on their ticks; alignment 1
// starts them all at the widest label's start. Right of it they start at the line.
TEST_F(AxisLabelDrawing, LabelsOfAYAxis) {
    const int widest = widestLabel(2);
    EXPECT_EQ(labels(2, 1), widest);
    const float left = static_cast<float>(originX - 48);
    std::vector<Box> found = boxes(false);
    ASSERT_EQ(found.size(), labelCount);
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NEAR(found[4 - k].centreY(), tickY(k), bearing);
        EXPECT_NEAR(found[4 - k].right, left, bearing);
    }
    ctx->axisSettings.labelAlignment[1] = 1;
    labels(2, 1);
    found = boxes(false);
    ASSERT_EQ(found.size(), labelCount);
    for (const Box& b : found) EXPECT_NEAR(b.left, left - static_cast<float>(widest), bearing);

    ctx->axisSettings.labelAlignment[1] = 0;
    labels(2, 0);
    const float right = static_cast<float>(originX + 48);
    found = boxes(false);
    ASSERT_EQ(found.size(), labelCount);
    for (const Box& b : found) EXPECT_NEAR(b.right, right + static_cast<float>(widest), bearing);

    // Upright labels right of the axis read downwards (270 degrees) from the label line, or
    // upwards when asked to.
    ctx->axisSettings.labelOrientation[1] = 1;
    for (int upward : {0, 1}) {
        ctx->axisSettings.rightAxisUpward = upward;
        EXPECT_EQ(labels(2, 0), ctx->text.charHeight);
        found = boxes(false);
        ASSERT_EQ(found.size(), labelCount) << upward;
        for (int k = 0; k < 5; ++k) {
            EXPECT_NEAR(found[4 - k].centreY(), tickY(k), bearing) << k;
            EXPECT_NEAR(found[4 - k].left, right, bearing) << k;
            EXPECT_GT(found[4 - k].height(), found[4 - k].width()) << k;
        }
    }
}

// Labels kept within the axis: the first starts at the axis's start, the last ends at its end.
TEST_F(AxisLabelDrawing, LabelsKeptWithinTheAxis) {
    ctx->axisSettings.labelPlacement[0] = 2;
    labels(1, 0);
    const std::vector<Box> found = boxes(true);
    ASSERT_EQ(found.size(), labelCount);
    EXPECT_GE(found.front().left, static_cast<float>(originX));
    EXPECT_LT(found.front().left, static_cast<float>(originX) + bearing);
    EXPECT_LE(found.back().right, static_cast<float>(originX + length));
    EXPECT_GT(found.back().right, static_cast<float>(originX + length) - bearing);
    EXPECT_NEAR(found[2].centreX(), tickX(2), bearing);
}

// Powers of ten with raised exponents are lowered by the raise and take its room; labels
// between the ticks stand half a step on.
TEST_F(AxisLabelDrawing, PowersOfTenAndLabelsBetweenTicks) {
    AxisSettings& a = ctx->axisSettings;
    a.logLabelForm[0] = 1;
    a.labelDecimals[0] = -1;
    setTickSigns(ctx, 0, 0);
    EXPECT_EQ(drawAxisLabels(ctx, 0, 4, 0, 1, 801, 0, originX, originY, true, 1),
              roundToInt(1.4f * static_cast<float>(ctx->text.charHeight) + 0.5f));
    std::vector<Box> found = boxes(true);
    ASSERT_EQ(found.size(), 5u);
    for (const Box& b : found) EXPECT_GE(b.top, static_cast<float>(originY + 48) - bearing);

    a.logLabelForm[0] = 2;
    a.labelDecimals[0] = 1;
    a.labelPlacement[0] = 1;
    labels(1, 0);
    found = boxes(true);
    ASSERT_EQ(found.size(), labelCount - 1);
    for (int k = 0; k < 4; ++k) EXPECT_NEAR(found[k].centreX(), tickX(k) + 100, bearing) << k;
}

// The name beyond the ticks, label distance, labels and name distance: centred along the x
// axis or at its end; upright left of a y axis.
TEST_F(AxisLabelDrawing, AxisNames) {
    const int labelRoom = 40;
    const int nameHeight = ctx->axisSettings.nameHeight;
    setTickSigns(ctx, 0, 0);
    drawAxisName(ctx, "Time", length, 0, originX, originY, labelRoom, 1);
    std::vector<Box> found = boxes(true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].centreX(), static_cast<float>(originX) + length / 2.0f, bearing);
    const float top = static_cast<float>(originY + 30 + 24 + 24 + labelRoom);
    EXPECT_NEAR(found[0].top, top, bearing);
    EXPECT_NEAR(found[0].bottom, top + static_cast<float>(nameHeight), bearing);

    ctx->axisSettings.namePosition[0] = 2;
    drawAxisName(ctx, "Time", length, 0, originX, originY, labelRoom, 1);
    found = boxes(true);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].right, static_cast<float>(originX + length), bearing);

    setTickSigns(ctx, 1, 0);
    drawAxisName(ctx, "Volume", length, 1, originX, originY, labelRoom, 2);
    found = boxes(false);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0].right, static_cast<float>(originX - 30 - 24 - 24 - labelRoom), bearing);
    EXPECT_NEAR(found[0].centreY(), static_cast<float>(originY) - length / 2.0f, bearing);
    EXPECT_GT(found[0].height(), found[0].width());
    setTickSigns(ctx, 0, 0);

    // A blank name draws nothing.
    drawAxisName(ctx, "   ", length, 0, originX, originY, labelRoom, 1);
    EXPECT_TRUE(boxes(true).empty());
    EXPECT_EQ(newWarnings(), "");
}

namespace {

// An x axis of dates scaled automatically over days [from, from + span] in a language, with
// labels below it only; its fields can be changed before the axis system is drawn.
float dateAxis(PlotContext* ctx, int day, int month, int year, float span, int language) {
    EXPECT_TRUE(setBaseDate(ctx, 1, 1, year));
    AxisSettings& a = ctx->axisSettings;
    AxisSystemState& ax = ctx->axisSystem;
    const float from = static_cast<float>(dayNumber(ctx, day, month, year));
    ax.autoScaleFlags[0] = 1;
    ax.dataMin[0] = from;
    ax.dataMax[0] = from + span;
    a.labelMode[0] = 3;
    a.labelType[0] = 14;
    a.dateLanguage[0] = language;
    ax.sideLevels[3] = 1; // no labels on the left
    return from;
}

} // namespace

// A date axis scaled automatically over 100 days from 15 February: labels on the first of each
// month, in German with the accent of "M!arz" composed while they are drawn.
TEST_F(AxisLabelDrawing, DateAxisByMonths) {
    const float from = dateAxis(ctx, 15, 2, 2000, 100.0f, 1);
    const AxisSystemState& ax = ctx->axisSystem;
    graf(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ(ctx->axisSettings.dateStepCode[0], 1);
    EXPECT_EQ(ctx->font.accentMode, 0);
    const std::vector<Box> found = boxes(true, static_cast<float>(ax.cornerY + 40));
    ASSERT_EQ(found.size(), 3u);
    int k = 0;
    for (int month : {3, 4, 5}) {
        const float day = static_cast<float>(dayNumber(ctx, 1, month, 2000));
        EXPECT_NEAR(found[k++].centreX(), static_cast<float>(ax.cornerX) + (day - from) * ax.xScale,
                    bearing)
            << month;
    }
    EXPECT_EQ(newWarnings(), "");
}

// Spanish short weekdays keep the letter of their accent: Wednesday is drawn as "Mié", not as
// an accent escape without its letter.
TEST_F(AxisLabelDrawing, SpanishWeekdaysKeepTheirAccentedLetter) {
    dateAxis(ctx, 1, 1, 2024, 6.0f, 2);   // Monday to Sunday
    ctx->axisSettings.dateDayForm[0] = 0; // "Mi!e-Ene": the separator follows the weekday
    ctx->axisSettings.dateYearForm[0] = 2;
    graf(0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.5f);
    EXPECT_GE(boxes(true, static_cast<float>(ctx->axisSystem.cornerY + 40)).size(), 3u);
    EXPECT_EQ(newWarnings(), "");
}
