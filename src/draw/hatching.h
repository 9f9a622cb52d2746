// The hatch generators: scan lines across polygons. The vertices of a polygon are kept in a
// linked list sorted by y, and each horizontal line of the hatch takes the crossings of the
// edges that span it, in pairs from left to right.
#pragma once

#include <span>

struct PlotContext;

namespace kalvot {

// Builds the ascending linked list of n float keys: links[i - 1] holds the 1-based index of
// the key after key i (0 ends the list) and links[n] the index of the first key. Keys that
// compare equal keep their order. links holds at least n + 1 entries.
void listMergeSort(const float* values, int n, std::span<int> links);

// Receives one visible hatch segment, from (xs[0], ys[0]) on the right to (xs[1], ys[1]).
using HatchSegmentSink = void (*)(PlotContext* ctx, const float xs[2], const float ys[2]);

// The work space of one hatch run: the vertex links (at least n + 1 entries), the crossings of
// one scan line (their number is the limit of crossings per line) and their links (at least one
// more entry than crossings).
struct HatchWork {
    std::span<int> links;
    std::span<float> crossings;
    std::span<int> crossingLinks;
};

// Hatches the polygon of n points with horizontal lines on the multiples of spacing (plot units;
// neighbouring areas thus continue each other's lines), counting the bands of the current
// shading type (hatchBandOff tells the sink whether the line is drawn). More crossings on one
// line than the work space holds end the hatching with warning 26; false then.
bool hatchScanFill(PlotContext* ctx, int n, const float* x, const float* y, float spacing,
                   HatchWork work, HatchSegmentSink sink);

// Hatches several contours at once (the points of contour k follow those of contour k - 1,
// counts[k] of them) with horizontal lines spacing apart from the lowest y, so that holes stay
// empty: each pair of crossings is drawn from right to left with bufferMove and bufferPoint.
// links holds the link areas of the contours one after the other, counts[k] + 1 entries or
// more each as linkCaps gives them. False after warning 26 (too many crossings on a line).
bool hatchContours(PlotContext* ctx, const float* x, const float* y, std::span<const int> counts,
                   float spacing, std::span<int> links, std::span<const int> linkCaps,
                   std::span<float> crossings, std::span<int> crossingLinks);

} // namespace kalvot
