// A plot open on the GKSMET device (a device that draws no wide lines itself) with a recording
// of what reaches the device, and comparisons of recorded paths within a small tolerance.
#pragma once

#include "common/recording_sink.h"
#include "devices/plot_fixture.h"
#include "draw/pen_layer.h"

#include <cmath>
#include <optional>
#include <sstream>
#include <vector>

class PenFixture : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        ASSERT_TRUE(openPlot("GKSM"));
        sink = &recording.emplace(ctx);
    }
    void TearDown() override {
        recording.reset();
        sink = nullptr;
        PlotFixture::TearDown();
    }

    // Everything recorded, after the pen buffer is flushed.
    std::vector<RecordedStep> drawn() {
        kalvot::flushPolyline(ctx);
        return sink->steps;
    }

    std::optional<RecordingSink> recording;
    RecordingSink* sink = nullptr;
};

// The recorded steps equal the expected ones, points within tolerance.
inline ::testing::AssertionResult samePath(const std::vector<RecordedStep>& actual,
                                           const std::vector<RecordedStep>& expected,
                                           float tolerance = 1e-3f) {
    auto describe = [](const std::vector<RecordedStep>& steps) {
        std::ostringstream out;
        for (const RecordedStep& step : steps) out << " " << step;
        return out.str();
    };
    bool same = actual.size() == expected.size();
    for (size_t i = 0; same && i < actual.size(); ++i) {
        const RecordedStep& a = actual[i];
        const RecordedStep& e = expected[i];
        same = a.kind == e.kind && a.colour == e.colour && std::fabs(a.x - e.x) <= tolerance &&
               std::fabs(a.y - e.y) <= tolerance;
    }
    if (same) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "\n  drawn:   " << describe(actual) << "\n  expected:" << describe(expected);
}
