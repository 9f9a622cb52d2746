// A 32-bit pixel surface: what a window, a memory bitmap or the screen draws into.
// Pixels are rows from the top, each pixel 0x00RRGGBB in memory order B, G, R, x.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace win {

struct Surface {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels; // width * height, row after row

    Surface() = default;
    // A size without area (a side of 0 pixels, or less for an inverted rectangle) is the
    // empty surface.
    Surface(int w, int h, uint32_t fill = 0x00FFFFFF)
        : width(w > 0 && h > 0 ? w : 0), height(w > 0 && h > 0 ? h : 0),
          pixels(static_cast<size_t>(width) * static_cast<size_t>(height), fill) {}
    uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

// A colour 0x00BBGGRR (a COLORREF) as a pixel 0x00RRGGBB, and a pixel back as a colour: the
// same exchange of red and blue either way.
inline constexpr uint32_t pixelOfColour(uint32_t colour) {
    return ((colour & 0xFF) << 16) | (colour & 0xFF00) | ((colour >> 16) & 0xFF);
}
inline constexpr uint32_t colourOfPixel(uint32_t pixel) {
    return pixelOfColour(pixel);
}

} // namespace win
