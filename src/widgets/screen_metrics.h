// The screen metrics the toolkit lays its windows out with, in pixels.
#pragma once

namespace kalvot {

struct ScreenMetrics {
    int screenWidth, screenHeight;
    int captionHeight;
    int frameWidth, frameHeight;
};

ScreenMetrics readScreenMetrics();

} // namespace kalvot
