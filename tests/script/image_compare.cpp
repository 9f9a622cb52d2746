// Image comparison channel by channel.
#include "script/image_compare.h"

#include <algorithm>
#include <cstdlib>

namespace win {

// Images of unequal size come back at once with both counts still zero, so a zero count says
// nothing unless sameSize is set.
ImageDifference compareImages(const Surface& a, const Surface& b, int tolerance) {
    ImageDifference d;
    d.sameSize = a.width == b.width && a.height == b.height && a.pixels.size() == b.pixels.size();
    if (!d.sameSize) return d;
    for (size_t i = 0; i < a.pixels.size(); ++i) {
        int worst = 0;
        // The top eight bits of a pixel take no part.
        for (int shift : {0, 8, 16}) {
            const int ca = static_cast<int>((a.pixels[i] >> shift) & 0xFF);
            const int cb = static_cast<int>((b.pixels[i] >> shift) & 0xFF);
            // Channels 10, 200, 30 against 12, 195, 30 give a worst of 5: a differing pixel at
            // tolerance 4, not at 5.
            worst = std::max(worst, std::abs(ca - cb));
        }
        d.largestDifference = std::max(d.largestDifference, worst);
        if (worst > tolerance) ++d.differingPixels;
    }
    return d;
}

} // namespace win
