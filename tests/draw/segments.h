// The lines of a recording as segments: each run of draws after a move, one segment per draw.
#pragma once

#include "common/recording_sink.h"

#include <cmath>
#include <vector>

struct DrawnSegment {
    float x1, y1, x2, y2;

    float length() const { return std::hypot(x2 - x1, y2 - y1); }
    // The direction in degrees counter-clockwise on the page, 0 to 180.
    float direction() const {
        float a = std::atan2(-(y2 - y1), x2 - x1) * 57.29578f;
        while (a < 0.0f) a += 180.0f;
        while (a >= 180.0f) a -= 180.0f;
        return a;
    }
};

inline std::vector<DrawnSegment> segmentsOf(const std::vector<RecordedStep>& steps) {
    std::vector<DrawnSegment> result;
    bool penAt = false;
    float x = 0, y = 0;
    for (const RecordedStep& step : steps) {
        if (step.kind == RecordedStep::Draw && penAt) result.push_back({x, y, step.x, step.y});
        if (step.kind == RecordedStep::Move || step.kind == RecordedStep::Draw) {
            x = step.x;
            y = step.y;
            penAt = true;
        }
    }
    return result;
}

inline std::vector<RecordedStep> fillsOf(const std::vector<RecordedStep>& steps) {
    std::vector<RecordedStep> result;
    for (const RecordedStep& step : steps)
        if (step.kind == RecordedStep::Fill) result.push_back(step);
    return result;
}
