// A plot open on the GKSMET device with a recording of what reaches the device, for tests of
// texts and fonts: the strokes of a text, their extent along and across the text direction,
// and the text position.
#pragma once

#include "draw/pen_fixture.h"
#include "kalvot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

// The extent of recorded points in the frame of a text at an angle: along the text from its
// start point and up from its base line.
struct TextExtent {
    float alongMin = std::numeric_limits<float>::max();
    float alongMax = std::numeric_limits<float>::lowest();
    float upMin = std::numeric_limits<float>::max();
    float upMax = std::numeric_limits<float>::lowest();
    int points = 0;
};

inline TextExtent extentOf(const std::vector<RecordedStep>& steps, float startX, float startY,
                           float degrees) {
    const double a = degrees * 3.14159265358979 / 180.0;
    const auto c = static_cast<float>(std::cos(a)), s = static_cast<float>(std::sin(a));
    TextExtent e;
    for (const RecordedStep& step : steps) {
        if (step.kind != RecordedStep::Move && step.kind != RecordedStep::Draw) continue;
        const float dx = step.x - startX, dy = step.y - startY;
        const float along = dx * c - dy * s;
        const float up = -dx * s - dy * c;
        e.alongMin = std::min(e.alongMin, along);
        e.alongMax = std::max(e.alongMax, along);
        e.upMin = std::min(e.upMin, up);
        e.upMax = std::max(e.upMax, up);
        ++e.points;
    }
    return e;
}

class TextFixture : public PenFixture {
protected:
    // The strokes of a message drawn at (x, y), the recording cleared first.
    std::vector<RecordedStep> strokesOf(const char* text, int x, int y) {
        kalvot::flushPolyline(ctx);
        sink->steps.clear();
        messag(text, x, y);
        return drawn();
    }
    // The same strokes moved by (-dx, -dy): to compare texts drawn at different places.
    static std::vector<RecordedStep> moved(std::vector<RecordedStep> steps, float dx, float dy) {
        for (RecordedStep& step : steps) {
            step.x -= dx;
            step.y -= dy;
        }
        return steps;
    }
};
