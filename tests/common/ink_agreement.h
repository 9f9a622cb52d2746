// Two pictures of one plot compared by their ink: every pixel with ink is classed by its
// colour (red, green, blue or black); a pixel of one picture is missed when the other has no ink
// of its class within one pixel of it. Dark pixels only (a channel below 160), or also the faint
// ones at the edges of smoothed strokes (below 232).
#pragma once

#include "platform/surface.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

enum InkClass { NoInk, Black, Red, Green, Blue, classCount };
inline const char* const classNames[classCount] = {"none", "black", "red", "green", "blue"};

// A pixel's ink: dark pixels only (strict), or also the faint ones at the edges of smoothed
// strokes, which take less of their colour.
inline InkClass classOf(uint32_t pixel, bool faint) {
    const int r = pixel >> 16 & 0xFF, g = pixel >> 8 & 0xFF, b = pixel & 0xFF;
    const int light = faint ? 232 : 160, hue = faint ? 16 : 60;
    if (r >= light && g >= light && b >= light) return NoInk;
    if (r > g + hue && r > b + hue) return Red;
    if (g > r + hue && g > b + hue) return Green;
    if (b > r + hue && b > g + hue) return Blue;
    return Black;
}

// A picture as ink classes, moved by (dx, dy) pixels onto the grid of the reference.
struct Ink {
    int width = 0, height = 0;
    std::vector<uint8_t> cls;
    InkClass at(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return NoInk;
        return static_cast<InkClass>(cls[static_cast<size_t>(y) * width + x]);
    }
};

inline Ink inkOf(const win::Surface& picture, int width, int height, double dx, double dy,
                 bool faint = false) {
    Ink ink{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, NoInk)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = static_cast<int>(std::lround(x + dx));
            const int py = static_cast<int>(std::lround(y + dy));
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            ink.cls[static_cast<size_t>(y) * width + x] = classOf(picture.row(py)[px], faint);
        }
    return ink;
}

struct Agreement {
    std::array<long long, classCount> count{}, missed{};
};

// The ink of a with no ink of its class in b within one pixel.
inline Agreement compare(const Ink& a, const Ink& b) {
    Agreement result;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const InkClass c = a.at(x, y);
            if (c == NoInk) continue;
            ++result.count[c];
            bool near = false;
            for (int v = -1; v <= 1 && !near; ++v)
                for (int u = -1; u <= 1 && !near; ++u) near = b.at(x + u, y + v) == c;
            result.missed[c] += near ? 0 : 1;
        }
    return result;
}

// The smallest rectangle holding every dark pixel of a picture (right and bottom exclusive):
// where a reader put the plot and at what size, when it chooses them itself.
struct InkBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    double aspect() const { return height() > 0 ? static_cast<double>(width()) / height() : 0.0; }
};

inline InkBox inkBoxOf(const win::Surface& picture) {
    InkBox box{picture.width, picture.height, 0, 0};
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x) {
            if (classOf(picture.row(y)[x], false) == NoInk) continue;
            box.left = std::min(box.left, x);
            box.top = std::min(box.top, y);
            box.right = std::max(box.right, x + 1);
            box.bottom = std::max(box.bottom, y + 1);
        }
    if (box.right <= box.left) box = {};
    return box;
}

// The ink inside `from` of a picture, scaled onto a grid of width x height pixels (each pixel
// takes the class of the nearest pixel of the picture): two pictures of one plot at nearly the
// same scale, each with its ink box as the grid, compared by compare().
inline Ink inkInBox(const win::Surface& picture, const InkBox& from, int width, int height,
                    bool faint = false) {
    Ink ink{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, NoInk)};
    const double sx = static_cast<double>(from.width()) / width;
    const double sy = static_cast<double>(from.height()) / height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int px = from.left + static_cast<int>((x + 0.5) * sx);
            const int py = from.top + static_cast<int>((y + 0.5) * sy);
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
            ink.cls[static_cast<size_t>(y) * width + x] = classOf(picture.row(py)[px], faint);
        }
    return ink;
}
