#include "draw/hatching.h"

#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>

namespace kalvot {

namespace {

// Merges the sorted lists a and b (heads, 1-based; next[i - 1] follows key i); on equal keys
// a's come first.
int mergeLists(const float* values, int* next, int a, int b) {
    int head = 0, tail = 0;
    auto append = [&](int i) {
        if (tail == 0)
            head = i;
        else
            next[tail - 1] = i;
        tail = i;
    };
    while (a != 0 && b != 0) {
        if (values[b - 1] < values[a - 1]) {
            const int following = next[b - 1];
            append(b);
            b = following;
        } else {
            const int following = next[a - 1];
            append(a);
            a = following;
        }
    }
    const int rest = a != 0 ? a : b;
    if (tail == 0) return rest;
    next[tail - 1] = rest;
    return head;
}

// The vertex list of one polygon (or contour) during a scan: its points and its links, whose
// entry n is the head of the vertices still in use.
struct VertexList {
    const float* x;
    const float* y;
    int n;
    int* next;
    int& head() const { return next[n]; }
};

// The crossings of one scan line.
struct LineCrossings {
    std::span<float> values;
    int count = 0;
};

// Appends the crossings of the edges that span the line at y, walking the vertices from the
// lowest up to the line. A vertex whose edges both lie at or below the line, or whose
// neighbours both lie at or below it, is dropped for good. Each spanning edge is counted once,
// from its lower end (that end included, the other excluded). False when the crossings do not
// fit (warning 26 with the count they would reach).
bool collectCrossings(PlotContext* ctx, const VertexList& list, float y, LineCrossings& line) {
    const float* vx = list.x;
    const float* vy = list.y;
    const int n = list.n;
    int previous = 0;
    for (int i = list.head(); i != 0 && vy[i - 1] <= y;) {
        const int following = list.next[i - 1];
        const float xi = vx[i - 1], yi = vy[i - 1];
        const int neighbours[2] = {i == n ? 1 : i + 1, i == 1 ? n : i - 1};
        const float yNext = vy[neighbours[0] - 1], yPrevious = vy[neighbours[1] - 1];
        if ((yNext <= yi && yPrevious <= yi) || (yNext <= y && yPrevious <= y)) {
            if (previous == 0)
                list.head() = following;
            else
                list.next[previous - 1] = following;
            i = following;
            continue;
        }
        for (const int j : neighbours) {
            const float yj = vy[j - 1];
            if (!(yj > y)) continue;
            if (line.count == static_cast<int>(line.values.size())) {
                warnInt(ctx, 26, line.count + 1);
                return false;
            }
            line.values[static_cast<size_t>(line.count++)] =
                xi + (y - yi) / (yj - yi) * (vx[j - 1] - xi);
        }
        previous = i;
        i = following;
    }
    return true;
}

// Sorts the crossings, drops neighbours of equal value in pairs (a vertex touching the line
// from one side) and hands each remaining pair to draw (right x, left x).
template <typename Draw>
void drawCrossingPairs(const LineCrossings& line, std::span<int> links, Draw draw) {
    const float* c = line.values.data();
    listMergeSort(c, line.count, links);
    int* next = links.data();
    int head = links[static_cast<size_t>(line.count)];
    for (bool removed = true; removed;) {
        removed = false;
        int previous = 0;
        for (int i = head; i != 0;) {
            const int j = next[i - 1];
            if (j != 0 && c[i - 1] == c[j - 1]) {
                const int after = next[j - 1];
                if (previous == 0)
                    head = after;
                else
                    next[previous - 1] = after;
                i = after;
                removed = true;
            } else {
                previous = i;
                i = j;
            }
        }
    }
    for (int i = head; i != 0 && next[i - 1] != 0; i = next[next[i - 1] - 1])
        draw(c[next[i - 1] - 1], c[i - 1]);
}

// The band counter of the hatch types that draw bands (all but 1 and 5): on-limit lines drawn,
// off-limit lines skipped. A limit of 0 is never reached.
void countBand(PenState& p) {
    if (p.hatchBandOff == 0) {
        if (++p.hatchBandOnCount == p.hatchBandOnLimit) {
            p.hatchBandOnCount = 0;
            p.hatchBandOff = 1;
        }
    } else if (++p.hatchBandOffCount == p.hatchBandOffLimit) {
        p.hatchBandOffCount = 0;
        p.hatchBandOff = 0;
    }
}

// The next scan line; false when single precision no longer advances it.
bool advance(float* y, float spacing) {
    const float next = *y + spacing;
    if (!(next > *y)) return false;
    *y = next;
    return true;
}

} // namespace

void listMergeSort(const float* values, int n, std::span<int> links) {
    if (n <= 0) {
        links[0] = 0;
        return;
    }
    int* next = links.data();
    // Runs of 1, 2, 4, ... keys, merged as a binary counter: the heads and sizes of the pending
    // runs, the earlier runs below.
    int heads[64], sizes[64];
    int depth = 0;
    for (int i = 1; i <= n; ++i) {
        next[i - 1] = 0;
        heads[depth] = i;
        sizes[depth++] = 1;
        while (depth >= 2 && sizes[depth - 2] == sizes[depth - 1]) {
            heads[depth - 2] = mergeLists(values, next, heads[depth - 2], heads[depth - 1]);
            sizes[depth - 2] *= 2;
            --depth;
        }
    }
    while (depth >= 2) {
        heads[depth - 2] = mergeLists(values, next, heads[depth - 2], heads[depth - 1]);
        --depth;
    }
    links[static_cast<size_t>(n)] = heads[0];
}

bool hatchScanFill(PlotContext* ctx, int n, const float* x, const float* y, float spacing,
                   HatchWork work, HatchSegmentSink sink) {
    PenState& p = ctx->pen;
    MapState& m = ctx->map;
    m.hatchInProgress = 1;
    p.hatchBandOff = p.hatchBandOnCount = p.hatchBandOffCount = 0;
    listMergeSort(y, n, work.links);
    const VertexList list{x, y, n, work.links.data()};
    bool complete = true;
    if (list.head() != 0 && spacing > 0.0f) {
        float ymax = y[0];
        for (int i = 1; i < n; ++i) ymax = std::fmax(ymax, y[i]);
        const float s = spacing;
        const float last = ymax + s / 2.0f;
        const int type = ctx->curve.shadingType;
        const bool banded = type != 1 && type != 5;
        float line = s * std::trunc(y[list.head() - 1] / s - 0.5f);
        for (bool more = line <= last; more; more = advance(&line, s) && line <= last) {
            if (banded) countBand(p);
            LineCrossings crossings{work.crossings};
            if (!collectCrossings(ctx, list, line, crossings)) {
                complete = false;
                break;
            }
            drawCrossingPairs(crossings, work.crossingLinks, [&](float right, float left) {
                const float xs[2] = {right, left};
                const float ys[2] = {line, line};
                sink(ctx, xs, ys);
            });
        }
    }
    m.hatchInProgress = 0;
    return complete;
}

bool hatchContours(PlotContext* ctx, const float* x, const float* y, std::span<const int> counts,
                   float spacing, std::span<int> links, std::span<const int> linkCaps,
                   std::span<float> crossings, std::span<int> crossingLinks) {
    MapState& m = ctx->map;
    m.hatchInProgress = 1;
    // Contour k as a vertex list: its points follow those of contour k - 1, its link area that
    // of contour k - 1 (a count below 0 is an empty contour).
    auto contour = [&](size_t k, size_t* first, size_t* at) {
        const int n = std::max(counts[k], 0);
        const VertexList list{x + *first, y + *first, n, links.data() + *at};
        *first += static_cast<size_t>(n);
        *at += static_cast<size_t>(linkCaps[k]);
        return list;
    };
    float ymin = 0.0f, ymax = 0.0f;
    bool any = false;
    size_t first = 0, at = 0;
    for (size_t k = 0; k < counts.size(); ++k) {
        const VertexList list = contour(k, &first, &at);
        listMergeSort(list.y, list.n, links.subspan(at - static_cast<size_t>(linkCaps[k])));
        for (int i = 0; i < list.n; ++i) {
            ymin = any ? std::fmin(ymin, list.y[i]) : list.y[i];
            ymax = any ? std::fmax(ymax, list.y[i]) : list.y[i];
            any = true;
        }
    }
    bool complete = true;
    if (any && spacing > 0.0f) {
        const float s = spacing;
        const float last = ymax + s / 2.0f;
        float line = ymin - s / 2.0f;
        for (bool more = line <= last; more; more = advance(&line, s) && line <= last) {
            LineCrossings found{crossings};
            first = at = 0;
            for (size_t k = 0; k < counts.size() && complete; ++k)
                complete = collectCrossings(ctx, contour(k, &first, &at), line, found);
            if (!complete) break;
            drawCrossingPairs(found, crossingLinks, [&](float right, float left) {
                bufferMove(ctx, right, line);
                bufferPoint(ctx, left, line);
            });
        }
    }
    m.hatchInProgress = 0;
    return complete;
}

} // namespace kalvot
