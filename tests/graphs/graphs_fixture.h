// An open plot with the plot defaults, its warnings captured; the process-wide direction of
// ticks starts afresh for every test.
#pragma once

#include "common/recording_sink.h"
#include "devices/plot_fixture.h"
#include "graphs/axis_ticks.h"

#include <cstdio>
#include <optional>
#include <string>

class GraphsFixture : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        ASSERT_TRUE(openPlot(nullptr));
        kalvot::resetTickDirection();
        warningsSeen = captured().size();
        std::fseek(capture, 0, SEEK_END);
    }

    // The warning lines written since the last call (or since the plot opened).
    std::string newWarnings() {
        std::string all = captured();
        std::string fresh = all.substr(warningsSeen);
        warningsSeen = all.size();
        std::fseek(capture, 0, SEEK_END); // further warnings append
        return fresh;
    }

    size_t warningsSeen = 0;
};

// The same with a recording of what reaches the device.
class RecordedGraphsFixture : public GraphsFixture {
protected:
    void SetUp() override {
        GraphsFixture::SetUp();
        recording.emplace(ctx);
    }
    void TearDown() override {
        recording.reset();
        GraphsFixture::TearDown();
    }

    std::optional<RecordingSink> recording;
};
