// Comparing two images with a tolerance, for snapshot tests against reference images.
#pragma once

#include "platform/surface.h"

namespace win {

struct ImageDifference {
    bool sameSize = false;
    long long differingPixels = 0; // pixels with a channel off by more than the tolerance
    int largestDifference = 0;     // largest difference of one channel anywhere (0 to 255)

    // The images match when their sizes agree and at most `allowedPixels` pixels differ.
    bool matches(long long allowedPixels = 0) const {
        return sameSize && differingPixels <= allowedPixels;
    }
};

ImageDifference compareImages(const Surface& a, const Surface& b, int tolerance);

} // namespace win
