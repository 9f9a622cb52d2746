// The z-buffer, depth-tested lines and shaded triangles of the 3-D routines, drawn into a
// screen's page (the pixel copy of image mode at 8, 24 and 32 bits, the drawing context at 16),
// into the memory raster, or with OpenGL and its own depth buffer.
#include "screen/zbuffer.h"

#include "draw/colour_tables.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/memory_raster.h"
#include "raster/raster_pixels.h"
#include "screen/screen_driver.h"
#include "screen/screen_primitives.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

using raster::Box;
using raster::truncatedPixel;

// Device codes up to this one draw into a screen window, those above into the memory raster.
constexpr int lastScreenCode = 100;
// A triangle pixel is kept when its depth less this is not behind the stored one.
constexpr double triangleDepthSlack = 0.000001;
// With alpha blending on, a pixel must lie this much in front of the stored one.
constexpr double blendDepthMargin = 0.001;
// OpenGL lines are drawn this much nearer, so that a line on a surface shows.
constexpr float glLineLift = 0.001f;

struct Colour {
    uint8_t r, g, b;
};

// Whether the target of a device code can be drawn on.
bool targetReady(const ScreenDriverState* s, bool screen) {
    return screen ? s->windowBlock != nullptr : s->currentBuffer != nullptr;
}

// The stored depth of a pixel; null without z-buffer or for a pixel outside the page the
// depths were made for.
float* depthAt(const ScreenDriverState* s, int x, int y) {
    if (s->zBufferOn != 1 || s->zBuffer == nullptr || x < 0 || y < 0 || x >= s->zBufferWidth ||
        y >= s->zBufferHeight)
        return nullptr;
    return s->zBuffer + static_cast<size_t>(y) * static_cast<size_t>(s->zBufferWidth) +
           static_cast<size_t>(x);
}

void fillDepths(ScreenDriverState* s) {
    std::fill_n(s->zBuffer,
                static_cast<size_t>(s->zBufferWidth) * static_cast<size_t>(s->zBufferHeight),
                farDepth);
}

Colour colourOfValue(const ScreenDriverState* s, int colour) {
    if (isExplicitColour(colour))
        return {static_cast<uint8_t>(colour & 0xFF), static_cast<uint8_t>((colour >> 8) & 0xFF),
                static_cast<uint8_t>((colour >> 16) & 0xFF)};
    const int i = colourIndex(colour);
    return {s->redTable[i], s->greenTable[i], s->blueTable[i]};
}

// A pixel of a colour on the target: the screen's page in its format, or the raster (RGBA with
// currentAlpha, an index raster its nearest table entry).
void writeColour(ScreenDriverState* s, bool screen, int x, int y, Colour c) {
    if (screen) {
        writeWindowPixel(s, x, y, false, 0, {c.r, c.g, c.b});
        return;
    }
    uint8_t* p = raster::pixelAt(s, x, y);
    if (s->rgbaMode == 1) {
        p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = s->currentAlpha;
        return;
    }
    *p = static_cast<uint8_t>(nearestScreenColour(*s, c.r, c.g, c.b));
}

// The colour already at a pixel of a target that blends (RGBA raster, 24- and 32-bit pages);
// false where there is none to read.
bool readColour(const ScreenDriverState* s, bool screen, int x, int y, Colour* c) {
    const uint8_t* p = screen ? pixelCopyAt(s, x, y) : raster::pixelAt(s, x, y);
    if (p == nullptr) return false;
    *c = screen ? Colour{p[2], p[1], p[0]} : Colour{p[0], p[1], p[2]};
    return true;
}

// The layer box grows by points of float coordinates: the low sides truncated, the high ones
// rounded.
void widenLayerBoxBy(ScreenDriverState* s, const float* x, const float* y, int n) {
    for (int i = 0; i < n; ++i) {
        s->layerBox[0] = std::min(s->layerBox[0], truncatedPixel(x[i]));
        s->layerBox[1] = std::min(s->layerBox[1], truncatedPixel(y[i]));
        s->layerBox[2] = std::max(s->layerBox[2], truncatedPixel(x[i] + 0.5));
        s->layerBox[3] = std::max(s->layerBox[3], truncatedPixel(y[i] + 0.5));
    }
}

template <typename T> bool anyNaN(const T* v, int n) {
    return std::any_of(v, v + n, [](T a) { return a != a; });
}

// A pixel of a 3-D line: kept when there is no depth or it is not behind the stored one by
// more than zTolerance; its depth stored.
void linePixel(ScreenDriverState* s, bool screen, const Box& clip, int x, int y, double z,
               Colour c) {
    if (!clip.contains(x, y)) return;
    float* depth = depthAt(s, x, y);
    if (depth != nullptr && !(*depth >= z - s->zTolerance)) return;
    writeColour(s, screen, x, y, c);
    if (depth != nullptr) *depth = static_cast<float>(z);
}

// Along a digital line from point a to point b of the longer axis (u) with the other
// coordinate v: u rounded at both ends, v and z from a's exact values by equal steps.
void digitalLine(ScreenDriverState* s, bool screen, const Box& clip, int ua, int ub, double va,
                 double vb, double za, double zb, bool alongRows, Colour c) {
    const double n = static_cast<double>(ub) - ua;
    const double dv = (vb - va) / n, dz = (zb - za) / n;
    const int lo = alongRows ? clip.y1 : clip.x1, hi = alongRows ? clip.y2 : clip.x2;
    int64_t skip;
    int last;
    if (!raster::stepsWithin(ua, ub, lo, hi, &skip, &last)) return;
    double v = va, z = za;
    if (skip > 0) v += dv * static_cast<double>(skip), z += dz * static_cast<double>(skip);
    for (auto u = static_cast<int>(ua + skip); u <= last; ++u) {
        const int w = truncatedPixel(v + 0.5);
        if (alongRows)
            linePixel(s, screen, clip, w, u, z, c);
        else
            linePixel(s, screen, clip, u, w, z, c);
        v += dv;
        z += dz;
    }
}

// One shaded pixel's colour component: the end colour outside the ends, else interpolated.
uint8_t component(double x, double xa, double xb, double a, double b, double slope) {
    const double c = x < xa ? a : x > xb ? b : a + (x - xa) * slope;
    return static_cast<uint8_t>(std::clamp(truncatedPixel(c + 0.5), 0, 255));
}

void shadedSpan(ScreenDriverState* s, bool screen, double xa, double xb, int row, const double a[3],
                const double b[3], double za, double zb) {
    const Box clip = raster::clipBox(s);
    const int ia = truncatedPixel(xa + 0.5), ib = truncatedPixel(xb + 0.5);
    if (row < clip.y1 || row > clip.y2 || ia > clip.x2 || ib < clip.x1) return;
    double slope[3] = {0, 0, 0}, zSlope = 0;
    if (ia != ib) {
        for (int k = 0; k < 3; ++k) slope[k] = (a[k] - b[k]) / (xa - xb);
        zSlope = (za - zb) / (xa - xb);
    }
    const bool blend = s->alphaBlendOn != 0 && (screen ? s->depthBits >= 24 : s->rgbaMode == 1);
    const double alpha = s->currentAlpha / 255.0;
    const bool invert = s->optionThreeValue == 1 && s->backgroundMode == 2;
    for (int x = std::max(ia, clip.x1); x <= std::min(ib, clip.x2); ++x) {
        const double z = x < xa ? za : x > xb ? zb : za + (x - xa) * zSlope;
        float* depth = depthAt(s, x, row);
        if (depth != nullptr &&
            !(blend ? z + blendDepthMargin < *depth : z - triangleDepthSlack <= *depth))
            continue;
        uint8_t c[3];
        for (int k = 0; k < 3; ++k) c[k] = component(x, xa, xb, a[k], b[k], slope[k]);
        Colour old;
        if (blend && readColour(s, screen, x, row, &old)) {
            const uint8_t o[3] = {old.r, old.g, old.b};
            for (int k = 0; k < 3; ++k)
                c[k] = static_cast<uint8_t>(c[k] * alpha + o[k] * (1.0 - alpha) + 0.5);
        }
        if (invert) invertPureBlackWhite(&c[0], &c[1], &c[2]);
        writeColour(s, screen, x, row, {c[0], c[1], c[2]});
        if (depth != nullptr) *depth = static_cast<float>(z);
    }
}

// A colour value used as a colour index: the value rounded, its remainder of 256 counted
// upwards from 0 so that negative values index the table too.
int indexOfValue(double v) {
    if (!std::isfinite(v)) return 0;
    const double r = std::fmod(std::trunc(v), 256.0);
    return static_cast<int>(r < 0 ? r + 256.0 : r);
}

void indexSpan(ScreenDriverState* s, bool screen, int x1, int x2, int row, double c1, double c2) {
    const Box clip = raster::clipBox(s);
    if (row < clip.y1 || row > clip.y2 || x1 > clip.x2 || x2 < clip.x1) return;
    const double slope = x1 == x2 ? 0.0 : (c1 - c2) / (static_cast<double>(x1) - x2);
    for (int x = std::max(x1, clip.x1); x <= std::min(x2, clip.x2); ++x) {
        const int index = indexOfValue((static_cast<double>(x) - x1) * slope + c1 + 0.5);
        const Colour c{s->redTable[index], s->greenTable[index], s->blueTable[index]};
        if (screen) {
            writeWindowPixel(s, x, row, s->depthBits < 9, index, {c.r, c.g, c.b});
        } else if (s->rgbaMode == 1) {
            writeColour(s, false, x, row, c);
        } else {
            *raster::pixelAt(s, x, row) = static_cast<uint8_t>(index);
        }
    }
}

// A vertex of a shaded triangle and an edge walked row by row from one vertex to another.
struct ShadedVertex {
    double x, z, c[3];
    int row;
};
struct ShadedEdge {
    double x, z, c[3];
    double dx, dz, dc[3];
    void start(const ShadedVertex& from, const ShadedVertex& to, double rows) {
        x = from.x, z = from.z;
        dx = (to.x - from.x) / rows, dz = (to.z - from.z) / rows;
        for (int k = 0; k < 3; ++k) c[k] = from.c[k], dc[k] = (to.c[k] - from.c[k]) / rows;
    }
    void advance() {
        x += dx, z += dz;
        for (int k = 0; k < 3; ++k) c[k] += dc[k];
    }
    void advanceBy(int64_t steps) {
        const auto n = static_cast<double>(steps);
        x += dx * n, z += dz * n;
        for (int k = 0; k < 3; ++k) c[k] += dc[k] * n;
    }
};

struct IndexEdge {
    double x, c, dx, dc;
    void start(double fromX, double fromC, double toX, double toC, double rows) {
        x = fromX, c = fromC;
        dx = (toX - fromX) / rows, dc = (toC - fromC) / rows;
    }
    void advance() { x += dx, c += dc; }
    void advanceBy(int64_t steps) {
        const auto n = static_cast<double>(steps);
        x += dx * n, c += dc * n;
    }
};

// The rows from one to another, which may be more than int holds.
double rowsBetween(int from, int to) {
    return static_cast<double>(to) - from;
}

// Rows from..to of two edges, each drawn and then both edges advanced; rows above the clip
// rows are stepped over at once, those below it not walked.
template <typename Edge, typename Row>
void walkRows(const Box& clip, int from, int to, Edge& a, Edge& b, Row row) {
    int64_t skip;
    int last;
    if (!raster::stepsWithin(from, to, clip.y1, clip.y2, &skip, &last)) {
        const int64_t steps = std::max<int64_t>(0, int64_t{to} - from + 1);
        a.advanceBy(steps);
        b.advanceBy(steps);
        return;
    }
    if (skip > 0) {
        a.advanceBy(skip);
        b.advanceBy(skip);
    }
    for (auto r = static_cast<int>(from + skip); r <= last; ++r) {
        row(r);
        a.advance();
        b.advance();
    }
}

} // namespace

void clearScreenDib(ScreenDriverState* s) {
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr || b->pixelCopy == nullptr) return;
    const int v = s->backgroundMode == 2 ? 255 : 0;
    const int byte =
        s->depthBits > 8 ? v : colourToPaletteIndex(s, nearestScreenColour(*s, v, v, v));
    std::memset(b->pixelCopy, byte, static_cast<size_t>(std::max(b->pixelCopySize, 0)));
}

void zBufferControl(PlotContext* ctx, int mode, int deviceCode, int* status) {
    *status = 0;
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) {
        *status = mode >= 0 && mode <= 3 ? 2 : 0;
        return;
    }
    if (s->openGl && s->bufferMode != 2) {
        switch (mode) {
        case 0:
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LEQUAL);
            glClear(GL_DEPTH_BUFFER_BIT);
            s->zBufferOn = 1;
            break;
        case 1:
            glDisable(GL_DEPTH_TEST);
            s->zBufferOn = 0;
            break;
        case 2:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case 3:
            glClear(GL_COLOR_BUFFER_BIT);
            break;
        default:
            break;
        }
        return;
    }
    if (mode < 0 || mode > 3) return;
    const bool on = s->zBufferOn == 1;
    if (on == (mode == 0)) {
        *status = 2;
        return;
    }
    switch (mode) {
    case 0: {
        const int w = std::max(s->pageWidthPx, 0), h = std::max(s->pageHeightPx, 0);
        s->zBuffer = static_cast<float*>(rtl::allocateZeroed(
            std::max<size_t>(static_cast<size_t>(w) * static_cast<size_t>(h), 1), sizeof(float)));
        if (s->zBuffer == nullptr) {
            *status = 1;
            return;
        }
        s->zBufferWidth = w;
        s->zBufferHeight = h;
        fillDepths(s);
        s->zBufferOn = 1;
        return;
    }
    case 1:
        std::free(s->zBuffer);
        s->zBuffer = nullptr;
        s->zBufferWidth = s->zBufferHeight = 0;
        s->zBufferOn = 0;
        return;
    case 2:
        fillDepths(s);
        return;
    default:
        if (deviceCode > lastScreenCode)
            rasterErase(ctx);
        else if (s->depthBits == 16)
            screenFillRect(ctx, 0, 0, s->pageWidthPx, s->pageHeightPx, 0);
        else
            clearScreenDib(s);
        return;
    }
}

void line3d(PlotContext* ctx, const float x[2], const float y[2], int colour, const float z[2],
            int deviceCode) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    if (s->bufferMode == 2) widenLayerBoxBy(s, x, y, 2);
    if (s->openGl) {
        screenColour(ctx, colour);
        glBegin(GL_LINE_STRIP);
        for (int i = 0; i < 2; ++i)
            glVertex3f(x[i], static_cast<float>(s->pageHeightPx - 1) - y[i], z[i] - glLineLift);
        glEnd();
        return;
    }
    const bool screen = deviceCode <= lastScreenCode;
    if (!targetReady(s, screen) || anyNaN(x, 2) || anyNaN(y, 2) || anyNaN(z, 2)) return;
    const Colour c = colourOfValue(s, colour);
    const Box clip = raster::clipBox(s);
    const int x1 = truncatedPixel(x[0] + 0.5), y1 = truncatedPixel(y[0] + 0.5);
    const int x2 = truncatedPixel(x[1] + 0.5), y2 = truncatedPixel(y[1] + 0.5);
    if (x1 == x2 && y1 == y2) {
        linePixel(s, screen, clip, x1, y1, z[0], c);
        return;
    }
    const bool alongRows =
        std::abs(static_cast<long long>(x2) - x1) <= std::abs(static_cast<long long>(y2) - y1);
    const int ua = alongRows ? y1 : x1, ub = alongRows ? y2 : x2;
    const int first = ua <= ub ? 0 : 1, second = 1 - first;
    const float* v = alongRows ? x : y;
    digitalLine(s, screen, clip, std::min(ua, ub), std::max(ua, ub), v[first], v[second], z[first],
                z[second], alongRows, c);
}

void invertPureBlackWhite(uint8_t* red, uint8_t* green, uint8_t* blue) {
    const bool white = *red == 255 && *green == 255 && *blue == 255;
    const bool black = *red == 0 && *green == 0 && *blue == 0;
    if (!white && !black) return;
    const uint8_t v = white ? 0 : 255;
    *red = *green = *blue = v;
}

void orderThreeFloats(float a, float b, float c, int* lo, int* mid, int* hi) {
    raster::orderThree(a, b, c, lo, mid, hi);
}

void spanShadedDib(ScreenDriverState* s, double xa, double xb, int row, const double a[3],
                   const double b[3], double za, double zb) {
    shadedSpan(s, true, xa, xb, row, a, b, za, zb);
}

void spanShadedRgb(ScreenDriverState* s, double xa, double xb, int row, const double a[3],
                   const double b[3], double za, double zb) {
    shadedSpan(s, false, xa, xb, row, a, b, za, zb);
}

void spanShaded2dDib(ScreenDriverState* s, int x1, int x2, int row, double c1, double c2) {
    indexSpan(s, true, x1, x2, row, c1, c2);
}

void spanShaded2dRaster(ScreenDriverState* s, int x1, int x2, int row, double c1, double c2) {
    indexSpan(s, false, x1, x2, row, c1, c2);
}

int shadedTriangle3d(PlotContext* ctx, const float x[3], const float y[3], const float z[3],
                     const float red[3], const float green[3], const float blue[3],
                     int deviceCode) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return 0;
    if (s->bufferMode == 2) widenLayerBoxBy(s, x, y, 3);
    if (s->openGl) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            if (s->alphaBlendOn)
                glColor4f(red[i], green[i], blue[i], s->currentAlpha / 255.0f);
            else
                glColor3f(red[i], green[i], blue[i]);
            glVertex3f(x[i], static_cast<float>(s->pageHeightPx - 1) - y[i], z[i]);
        }
        glEnd();
        return 0;
    }
    const bool screen = deviceCode <= lastScreenCode;
    if (!targetReady(s, screen) || anyNaN(x, 3) || anyNaN(y, 3) || anyNaN(z, 3)) return 0;
    ShadedVertex v[3];
    for (int i = 0; i < 3; ++i)
        v[i] = {x[i],
                z[i],
                {red[i] * 255.0, green[i] * 255.0, blue[i] * 255.0},
                truncatedPixel(y[i] + 0.5)};
    auto span = [s, screen](int row, const ShadedEdge& a, const ShadedEdge& b) {
        const ShadedEdge& l = a.x <= b.x ? a : b;
        const ShadedEdge& r = a.x <= b.x ? b : a;
        shadedSpan(s, screen, l.x, r.x, row, l.c, r.c, l.z, r.z);
    };
    int lo, mid, hi;
    orderThreeFloats(y[0], y[1], y[2], &lo, &mid, &hi);
    const ShadedVertex &L = v[lo], &M = v[mid], &H = v[hi];
    if (L.row == M.row && M.row == H.row) {
        int left, middle, right;
        orderThreeFloats(x[0], x[1], x[2], &left, &middle, &right);
        for (const auto& [p, q] : {std::pair{left, middle}, std::pair{middle, right}})
            shadedSpan(s, screen, v[p].x, v[q].x, L.row, v[p].c, v[q].c, v[p].z, v[q].z);
        return 0;
    }
    const Box clip = raster::clipBox(s);
    ShadedEdge a{}, b{};
    auto rowOf = [&](int r) { span(r, a, b); };
    if (M.row == L.row) {
        a.start(M, H, rowsBetween(M.row, H.row));
        b.start(L, H, rowsBetween(L.row, H.row));
        walkRows(clip, M.row, H.row, a, b, rowOf);
        return 0;
    }
    a.start(L, M, rowsBetween(L.row, M.row));
    b.start(L, H, rowsBetween(L.row, H.row));
    walkRows(clip, L.row, M.row, a, b, rowOf);
    if (H.row == M.row) return 0;
    a.start(M, H, rowsBetween(M.row, H.row));
    a.advance();
    walkRows(clip, M.row + 1, H.row, a, b, rowOf);
    return 0;
}

void shadedTriangle2d(PlotContext* ctx, const int x[3], const int y[3], const int colours[3],
                      int deviceCode) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr) return;
    if (s->openGl) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i) {
            const Colour c = colourOfValue(s, colours[i]);
            glColor3f(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f);
            glVertex2i(x[i], saturated(int64_t{s->pageHeightPx} - 1 - y[i]));
        }
        glEnd();
        return;
    }
    const bool screen = deviceCode <= lastScreenCode;
    if (!targetReady(s, screen)) return;
    int lo, mid, hi;
    orderThreeInts(y[0], y[1], y[2], &lo, &mid, &hi);
    if (y[lo] == y[hi]) {
        int left, middle, right;
        orderThreeInts(x[0], x[1], x[2], &left, &middle, &right);
        indexSpan(s, screen, x[left], x[middle], y[lo], colours[left], colours[middle]);
        indexSpan(s, screen, x[middle], x[right], y[lo], colours[middle], colours[right]);
        return;
    }
    IndexEdge a{}, b{};
    auto rowOf = [&](int r) {
        const int ia = truncatedPixel(a.x + 0.5), ib = truncatedPixel(b.x + 0.5);
        if (ia <= ib)
            indexSpan(s, screen, ia, ib, r, a.c, b.c);
        else
            indexSpan(s, screen, ib, ia, r, b.c, a.c);
    };
    const Box clip = raster::clipBox(s);
    const double cLo = colours[lo], cMid = colours[mid], cHi = colours[hi];
    if (y[mid] == y[lo]) {
        a.start(x[mid], cMid, x[hi], cHi, rowsBetween(y[mid], y[hi]));
        b.start(x[lo], cLo, x[hi], cHi, rowsBetween(y[lo], y[hi]));
        walkRows(clip, y[mid], y[hi], a, b, rowOf);
        return;
    }
    a.start(x[lo], cLo, x[mid], cMid, rowsBetween(y[lo], y[mid]));
    b.start(x[lo], cLo, x[hi], cHi, rowsBetween(y[lo], y[hi]));
    walkRows(clip, y[lo], y[mid], a, b, rowOf);
    if (y[hi] == y[mid]) return;
    a.start(x[mid], cMid, x[hi], cHi, rowsBetween(y[mid], y[hi]));
    a.advance();
    walkRows(clip, y[mid] + 1, y[hi], a, b, rowOf);
}

} // namespace kalvot
