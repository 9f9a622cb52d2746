// PlotOptions: options of surfaces, bars, the colour bar, the hidden-line stage, the pie
// callback and the out-of-page checks of texts.
#pragma once

#include <cstdint>

struct PlotOptions {
    int32_t sideColoursOn;  // 1: the two sides of a surface have colours of their own
    int32_t sideColours[2]; // current and other side, -1 none
    int32_t outlineEdge;    // 0 whole outline, k >= 1 only edge k
    int32_t colourBarSwitch;
    float barWidth; // <= 0 absolute, > 0 a fraction of the x spacing
    int32_t hiddenLineColour;
    int32_t hiddenLineSideNow;
    int32_t hiddenLineSidesShown;
    int32_t pieCallbackOn;
    int32_t outOfPageCheckOff; // 1: messages are not checked against the page
};
