// An open plot with the plot defaults, its warnings captured; the process-wide direction of
// ticks starts afresh for every test.
#pragma once

#include "devices/plot_fixture.h"
#include "graphs/axis_ticks.h"

#include <cstdio>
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
