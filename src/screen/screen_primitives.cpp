// Lines, points, rectangles, polygons, symbols and triangles of graphics windows: through the
// drawing context of the current window, into the pixel copy of image mode, or with OpenGL.
#include "screen/screen_primitives.h"

#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/line_walk.h"
#include "raster/raster_pixels.h"
#include "screen/screen_driver.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <optional>

namespace kalvot {

namespace {

// Must equal the length of ScreenWindowBlock::polylinePoints and also sizes the local arrays in
// screenPolyline. Raising it alone would let the buffer run past its end.
constexpr int polylineRoom = 100;

// Null when either the driver state or its window block is absent, so once a caller has a non-null
// result it may also dereference ctx->screenDriver.
ScreenWindowBlock* windowsOf(PlotContext* ctx) {
    ScreenDriverState* s = ctx->screenDriver;
    return s != nullptr ? s->windowBlock : nullptr;
}

// The OpenGL row of a page row.
float glRow(const ScreenDriverState* s, float y) {
    // With a page height of 600, page row 0 becomes 599 and page row 599 becomes 0.
    return static_cast<float>(s->pageHeightPx - 1) - y;
}

// A brush of the current colour selected into the drawing context while it lives.
class SolidBrush {
public:
    // The colour is read once, here, so screenColour has to run before a brush is made. The
    // context is remembered so that the destructor restores the same one.
    explicit SolidBrush(ScreenWindowBlock* b) : dc_(b->drawingDc) {
        brush_ = win::CreateSolidBrush(b->currentColorref);
        previous_ = win::SelectObject(dc_, brush_);
    }
    ~SolidBrush() {
        // The former brush goes back first, because GDI does not delete an object that is still
        // selected into a context.
        if (previous_ != nullptr) win::SelectObject(dc_, previous_);
        win::DeleteObject(brush_);
    }
    // A copy would delete the same brush twice.
    SolidBrush(const SolidBrush&) = delete;
    SolidBrush& operator=(const SolidBrush&) = delete;

private:
    win::HDC dc_;
    win::HBRUSH brush_;
    win::HGDIOBJ previous_;
};

// The pixel copy's bytes of a pixel inside the page, or null.
uint8_t* copiedPixel(ScreenDriverState* s, int x, int y, int bytesPerPixel) {
    const ScreenWindowBlock* b = s->windowBlock;
    const win::BITMAP& info = b->bitmapInfo;
    if (b->pixelCopy == nullptr || x < 0 || y < 0 || x >= info.bmWidth || y >= info.bmHeight)
        return nullptr;
    // bmWidthBytes is the whole length of a stored row, padding included, so it is used instead of
    // width times pixel size. With 12 bytes a row and 3 a pixel, pixel (2, 1) starts at 12 + 6 =
    // 18.
    return b->pixelCopy + static_cast<size_t>(y) * static_cast<size_t>(info.bmWidthBytes) +
           static_cast<size_t>(x) * static_cast<size_t>(bytesPerPixel);
}

// The pixels dibPixel can set: those of the pixel copy, or on 16-bit displays (which draw
// through the context) those the drawing context reaches; empty when there are none.
raster::Box dibBox(const ScreenDriverState* s) {
    const ScreenWindowBlock* b = s->windowBlock;
    // An end before the start makes loops over the box run zero times, so callers need no separate
    // test for emptiness.
    constexpr raster::Box none{0, 0, -1, -1};
    if (s->depthBits == 16) {
        win::RECT r{};
        if (win::GetClipBox(b->drawingDc, &r) != win::SIMPLEREGION) return none;
        // GetClipBox gives right and bottom edges that lie just outside, while raster::Box
        // includes its last column and row: 0 to 640 becomes 0 to 639.
        return {r.left, r.top, r.right - 1, r.bottom - 1};
    }
    if (b->pixelCopy == nullptr) return none;
    return {0, 0, b->bitmapInfo.bmWidth - 1, b->bitmapInfo.bmHeight - 1};
}

// Neither GL_LINE_STRIP nor Polyline closes a figure, so unfilled shapes must repeat their first
// point at the end. Filled ones leave the repeat out, since GL_POLYGON and Polygon close
// themselves. Without OpenGL, a filled shape takes its interior from the brush the caller has
// selected.
void outline(ScreenDriverState* s, const win::POINT* points, int n, bool filled) {
    ScreenWindowBlock* b = s->windowBlock;
    if (s->openGl) {
        glBegin(filled ? GL_POLYGON : GL_LINE_STRIP);
        for (int i = 0; i < n; ++i)
            glVertex2i(points[i].x, static_cast<GLint>(glRow(s, static_cast<float>(points[i].y))));
        glEnd();
        return;
    }
    if (filled)
        win::Polygon(b->drawingDc, points, n);
    else
        win::Polyline(b->drawingDc, points, n);
}

} // namespace

// The depth decides the route: 24 and 32 bits write colour bytes into the pixel copy, 16 bits goes
// through the drawing context, and any other depth stores a one-byte colour index.
void dibPixel(ScreenDriverState* s, int x, int y) {
    ScreenWindowBlock* b = s->windowBlock;
    switch (s->depthBits) {
    case 24:
    case 32:
        if (uint8_t* p = copiedPixel(s, x, y, s->depthBits / 8)) {
            // The bitmap stores blue, green, red, while currentRgb holds red first. At 32 bits the
            // fourth byte of the pixel is left as it was.
            p[0] = s->currentRgb[2];
            p[1] = s->currentRgb[1];
            p[2] = s->currentRgb[0];
        }
        break;
    case 16:
        win::SetPixel(b->drawingDc, x, y, b->currentColorref);
        break;
    default:
        if (uint8_t* p = copiedPixel(s, x, y, 1)) *p = currentDisplayIndex(s);
        break;
    }
}

void dibLine(ScreenDriverState* s, const int* xs, const int* ys, int n, bool moveOnly) {
    // A lone point makes a dot only if something was drawn to it. A lone point that was merely
    // moved to falls through to the loop, which has no segment to walk.
    if (n == 1 && !moveOnly) {
        dibPixel(s, xs[0], ys[0]);
        return;
    }
    // Bresenham along the longer axis of each segment, walking only the pixels on the surface.
    const raster::Box box = dibBox(s);
    auto put = [s](int x, int y) { dibPixel(s, x, y); };
    for (int i = 0; i + 1 < n; ++i)
        raster::walkLine<true>(xs[i], ys[i], xs[i + 1], ys[i + 1], box, put);
}

// Draws are collected in polylinePoints and reach the surface when the buffer is full or another
// code arrives. For example, 3 at (10, 10) leaves one point buffered, 2 at (20, 10) adds a second,
// and 999 draws the line and keeps (20, 10) as the new first point.
void screenPolyline(PlotContext* ctx, int x, int y, int code) {
    ScreenWindowBlock* b = windowsOf(ctx);
    ScreenDriverState* s = ctx->screenDriver;
    if (b == nullptr || s->openGl) return;
    win::POINT* points = b->polylinePoints;
    int& n = b->polylineCount;
    if (code == 2) {
        // A repeat of the last point is not stored, yet the flag below is still cleared, so a move
        // followed by a draw to the same place yields one dot. With an empty buffer there is no
        // start to draw from, and the point is not stored.
        if (n > 0 && (points[n - 1].x != x || points[n - 1].y != y)) {
            points[n] = {x, y};
            ++n;
        }
        b->polylineMoveOnly = 0;
        // On the 100th point control falls through to the write-out. That point then becomes
        // points[0], so the line continues without a gap and n is below 100 at the next append.
        if (n < polylineRoom) return;
    }
    if (s->pixelCopyMode) {
        int xs[polylineRoom], ys[polylineRoom];
        for (int i = 0; i < n; ++i) {
            xs[i] = points[i].x;
            ys[i] = points[i].y;
        }
        dibLine(s, xs, ys, n, b->polylineMoveOnly != 0);
    } else if (n >= 2) {
        win::Polyline(b->drawingDc, points, n);
        // GDI's Polyline leaves out the final pixel, so it is set separately.
        win::SetPixel(b->drawingDc, points[n - 1].x, points[n - 1].y, b->currentColorref);
    } else if (n == 1 && b->polylineMoveOnly == 0) {
        win::SetPixel(b->drawingDc, points[0].x, points[0].y, b->currentColorref);
    }
    // A write-out keeps the last point as the start of what follows; with nothing buffered
    // there is no point to keep.
    if (code != 999)
        points[0] = {x, y};
    else if (n > 0)
        points[0] = points[n - 1];
    n = code == 999 && n == 0 ? 0 : 1;
    // The kept point has already been drawn or was only moved to. Marking it so prevents a
    // following write-out from setting it as a dot.
    b->polylineMoveOnly = 1;
}

void glSegment(PlotContext* ctx, float x1, float y1, float x2, float y2) {
    const ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || !s->openGl) return;
    // OpenGL's line rules can leave so short a segment without any pixel, so it is drawn as a
    // point. From (10.2, 5.0) to (10.6, 5.1) the differences are 0.4 and 0.1, which gives one
    // point.
    if (std::fabs(x1 - x2) < 0.5f && std::fabs(y1 - y2) < 0.5f) {
        glBegin(GL_POINTS);
        glVertex2f(x1, glRow(s, y1));
        glEnd();
        return;
    }
    glBegin(GL_LINE_STRIP);
    glVertex2f(x1, glRow(s, y1));
    glVertex2f(x2, glRow(s, y2));
    glEnd();
}

void screenPoint(PlotContext* ctx, int x, int y, int colour) {
    ScreenWindowBlock* b = windowsOf(ctx);
    if (b == nullptr) return;
    ScreenDriverState* s = ctx->screenDriver;
    // Has to come before the drawing, because the branches below use the driver's current colour
    // and not the argument.
    screenColour(ctx, colour);
    if (s->openGl) {
        glBegin(GL_POINTS);
        glVertex2i(x, static_cast<GLint>(glRow(s, static_cast<float>(y))));
        glEnd();
    } else if (s->pixelCopyMode) {
        dibPixel(s, x, y);
    } else {
        win::SetPixel(b->drawingDc, x, y, b->currentColorref);
    }
}

void screenFillRect(PlotContext* ctx, int x, int y, int w, int h, int colour) {
    ScreenWindowBlock* b = windowsOf(ctx);
    if (b == nullptr || w < 1 || h < 1) return;
    ScreenDriverState* s = ctx->screenDriver;
    screenColour(ctx, colour);
    // The sides past the rectangle, in 64 bits: x + w and y + h may pass the range of int.
    const int64_t right = int64_t{x} + w, bottom = int64_t{y} + h;
    if (s->openGl) {
        // The same flip as glRow, but in 64-bit integers. With a page height of 600, y 10 and h
        // 20, the top row 10 becomes 589 and the last row 29 becomes 600 - 30 = 570.
        const int top = saturated(int64_t{s->pageHeightPx} - 1 - y);
        const int low = saturated(int64_t{s->pageHeightPx} - bottom);
        glBegin(GL_QUADS);
        glVertex2i(x, top);
        glVertex2i(saturated(right - 1), top);
        glVertex2i(saturated(right - 1), low);
        glVertex2i(x, low);
        glEnd();
    } else if (s->pixelCopyMode) {
        // Only the rectangle's pixels on the surface.
        const raster::Box box = dibBox(s);
        // The cast cannot lose anything: right - 1 is at least x, since w is at least 1, and min
        // holds it to box.x2.
        const int x2 = static_cast<int>(std::min<int64_t>(right - 1, box.x2));
        const int y2 = static_cast<int>(std::min<int64_t>(bottom - 1, box.y2));
        for (int row = std::max(y, box.y1); row <= y2; ++row)
            for (int column = std::max(x, box.x1); column <= x2; ++column) dibPixel(s, column, row);
    } else if (w == 1 && h == 1) {
        win::SetPixel(b->drawingDc, x, y, b->currentColorref);
    } else {
        // FillRect leaves out the right and bottom edges, so the sides just past the rectangle are
        // passed. It takes the brush as an argument, so nothing is selected into the context.
        const win::RECT r{x, y, saturated(right), saturated(bottom)};
        win::HBRUSH brush = win::CreateSolidBrush(b->currentColorref);
        win::FillRect(b->drawingDc, &r, brush);
        win::DeleteObject(brush);
    }
}

void screenErase(PlotContext* ctx) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->windowBlock == nullptr) return;
    // Writes out buffered lines before the page is cleared; otherwise they would appear later on
    // the empty page.
    screenPolyline(ctx, 0, 0, 999);
    if (s->openGl)
        glClear(GL_COLOR_BUFFER_BIT);
    else
        screenFillRect(ctx, 0, 0, s->pageWidthPx, s->pageHeightPx, 0);
}

bool glRowBufferReady(ScreenDriverState* s) {
    // The size follows the page width at the first call, and an existing buffer is not resized
    // here. glScanlineFill writes pageWidthPx pixels into it, so the pointer must be null again
    // before the page grows wider.
    if (s->glRowBuffer == nullptr)
        s->glRowBuffer = static_cast<uint8_t*>(
            rtl::allocateZeroed(static_cast<size_t>(std::max(s->pageWidthPx, 1)), 4));
    return s->glRowBuffer != nullptr;
}

void glDrawRgba(const ScreenDriverState* s, int x, int y, int n, const uint8_t* rgba) {
    // OpenGL ignores glDrawPixels when the raster position falls outside the view, so the start of
    // the run has to be clipped beforehand, as glScanlineFill does.
    glRasterPos2i(x, s->pageHeightPx - 1 - y);
    glDrawPixels(n, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Fills by rows: the edge crossings of each row are taken in pairs, and the pixels between the two
// of a pair are drawn. Needs n of at least 1, because the lowest and highest y are dereferenced.
void glScanlineFill(ScreenDriverState* s, const float* xs, const float* ys, int n, int* status) {
    *status = 0;
    if (!glRowBufferReady(s)) {
        *status = 1;
        return;
    }
    const auto [low, high] = std::minmax_element(ys, ys + n);
    // Left, top, right and bottom, all inclusive.
    const int* clip = s->clipRect;
    int ymin = raster::truncatedPixel(*low + 0.5f), ymax = raster::truncatedPixel(*high + 0.5f);
    if (ymin > clip[3] || ymax < clip[1]) return;
    ymin = std::max(ymin, clip[1]);
    ymax = std::min(ymax, clip[3]);
    // All runs have one colour, so the buffer is filled once and each run is drawn from its start.
    // A run fits as long as the clip rectangle is no wider than the page.
    for (int i = 0; i < s->pageWidthPx; ++i) {
        uint8_t* p = s->glRowBuffer + 4 * i;
        p[0] = s->currentRgb[0];
        p[1] = s->currentRgb[1];
        p[2] = s->currentRgb[2];
        p[3] = 255;
    }
    int crossings[raster::maxRowCrossings];
    bool overflow = false;
    for (int row = ymin; row <= ymax; ++row) {
        const int count =
            raster::rowCrossings(xs, ys, n, static_cast<float>(row), crossings, overflow);
        // Crossings 5, 9, 20, 30 fill columns 5 to 9 and 20 to 30, leaving the gap open; an
        // unpaired last crossing is ignored.
        for (int k = 0; k + 1 < count; k += 2) {
            int left = crossings[k], right = crossings[k + 1];
            // Relies on ascending crossings: once a run starts right of the clip rectangle the
            // later ones do too, whereas a run that ends left of it may still be followed by a
            // visible one.
            if (left > clip[2]) break;
            if (right < clip[0]) continue;
            left = std::max(left, clip[0]);
            right = std::min(right, clip[2]);
            glDrawRgba(s, left, row, right - left + 1, s->glRowBuffer);
        }
    }
    // Reported after the last row, so this status can accompany a drawn polygon, unlike the one
    // for a missing buffer.
    if (overflow) *status = 1;
}

void screenFillPolygon(PlotContext* ctx, const float* xs, const float* ys, int n, int* status) {
    *status = 0;
    ScreenWindowBlock* b = windowsOf(ctx);
    if (b == nullptr || n < 1) return;
    ScreenDriverState* s = ctx->screenDriver;
    if (s->openGl) {
        if (n == 3 || n == 4) {
            glBegin(n == 3 ? GL_TRIANGLES : GL_QUADS);
            for (int i = 0; i < n; ++i)
                glVertex2i(static_cast<GLint>(xs[i] + 0.5f),
                           static_cast<GLint>(glRow(s, ys[i]) + 0.5f));
            glEnd();
            return;
        }
        // Polygons with more corners may be concave, which OpenGL's own polygon fill does not
        // handle dependably, so they are filled by row crossings.
        glScanlineFill(s, xs, ys, n, status);
        return;
    }
    auto* points =
        static_cast<win::POINT*>(rtl::allocateZeroed(static_cast<size_t>(n), sizeof(win::POINT)));
    if (points == nullptr) {
        *status = 1;
        return;
    }
    // Adding 0.5 before the cast rounds coordinates from 0 up to the nearest pixel: 10.4 gives 10
    // and 10.6 gives 11.
    for (int i = 0; i < n; ++i)
        points[i] = {static_cast<win::LONG>(xs[i] + 0.5f), static_cast<win::LONG>(ys[i] + 0.5f)};
    {
        // The enclosing block ends the brush's life right after the polygon, so the context has
        // its former brush back before the function goes on.
        SolidBrush brush(b);
        win::Polygon(b->drawingDc, points, n);
    }
    std::free(points);
}

// Symbols are put together from basic shapes, and a number found in several lists gets several of
// them: 7 is a diagonal cross in a square, 11 two opposed triangles, 14 a triangle in a square.
void screenSymbol(PlotContext* ctx, int symbol, int x, int y, int size) {
    ScreenWindowBlock* b = windowsOf(ctx);
    if (b == nullptr || symbol < 0 || symbol > 23) return;
    ScreenDriverState* s = ctx->screenDriver;
    // h is the reach from the centre and q the half length of the octagon's flat sides. Size 9
    // gives h 4 and q 2; sizes below 2 still give h 1.
    const int h = std::max(size / 2, 1), q = h / 2;
    auto is = [symbol](std::initializer_list<int> list) {
        return std::find(list.begin(), list.end(), symbol) != list.end();
    };
    // Symbol 22 consists of an arc and a line, with no interior to fill. The optional keeps the
    // brush selected until the function returns, so it covers both the outline calls and the
    // switch.
    const bool brushed = symbol >= 16 && symbol != 22 && !s->openGl;
    std::optional<SolidBrush> brush;
    if (brushed) brush.emplace(b);
    if (is({3, 8, 9, 10, 12})) {
        const win::POINT across[2] = {{x - h, y}, {x + h, y}}, down[2] = {{x, y - h}, {x, y + h}};
        outline(s, across, 2, false);
        outline(s, down, 2, false);
    }
    if (is({4, 7, 8, 13})) {
        const win::POINT a[2] = {{x - h, y - h}, {x + h, y + h}},
                         c[2] = {{x - h, y + h}, {x + h, y - h}};
        outline(s, a, 2, false);
        outline(s, c, 2, false);
    }
    if (is({0, 7, 12, 14, 16})) {
        const win::POINT p[5] = {
            {x - h, y - h}, {x + h, y - h}, {x + h, y + h}, {x - h, y + h}, {x - h, y - h}};
        outline(s, p, symbol == 16 ? 4 : 5, symbol == 16);
    }
    if (is({1, 10, 13, 17})) {
        // With size 8 around (0, 0), h is 4 and q is 2, so the corners start (-2, -4), (2, -4),
        // (4, -2).
        const win::POINT p[9] = {{x - q, y - h}, {x + q, y - h}, {x + h, y - q},
                                 {x + h, y + q}, {x + q, y + h}, {x - q, y + h},
                                 {x - h, y + q}, {x - h, y - q}, {x - q, y - h}};
        outline(s, p, symbol == 17 ? 8 : 9, symbol == 17);
    }
    if (is({2, 11, 14, 18})) {
        const win::POINT p[4] = {{x, y - h}, {x + h, y + h}, {x - h, y + h}, {x, y - h}};
        outline(s, p, symbol == 18 ? 3 : 4, symbol == 18);
    }
    if (is({6, 11, 20})) {
        const win::POINT p[4] = {{x, y + h}, {x - h, y - h}, {x + h, y - h}, {x, y + h}};
        outline(s, p, symbol == 20 ? 3 : 4, symbol == 20);
    }
    if (is({5, 9, 19})) {
        const win::POINT p[5] = {{x, y - h}, {x + h, y}, {x, y + h}, {x - h, y}, {x, y - h}};
        outline(s, p, symbol == 19 ? 4 : 5, symbol == 19);
    }
    // The round symbols that follow are drawn only through the drawing context.
    if (s->openGl) return;
    win::HDC dc = b->drawingDc;
    switch (symbol) {
    case 15:
        // Equal start and end points make Arc draw the whole ellipse.
        win::Arc(dc, x - h, y - h, x + h, y + h, x + h, y, x + h, y);
        break;
    case 21:
        win::Ellipse(dc, x - h, y - h, x + h, y + h);
        break;
    case 22: {
        // Arcs run counterclockwise by default, so going from the right end to the left one gives
        // the upper half; the line below closes it.
        win::Arc(dc, x - h, y - h, x + h, y + h, x + h, y, x - h, y);
        const win::POINT p[2] = {{x - h, y}, {x + h, y}};
        win::Polyline(dc, p, 2);
        break;
    }
    case 23:
        win::Chord(dc, x - h, y - h, x + h, y + h, x + h, y, x - h, y);
        break;
    default:
        break;
    }
}

void screenTriangle(PlotContext* ctx, const int xs[3], const int ys[3], int colour) {
    ScreenWindowBlock* b = windowsOf(ctx);
    if (b == nullptr) return;
    ScreenDriverState* s = ctx->screenDriver;
    screenColour(ctx, colour);
    if (s->openGl) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i)
            glVertex2i(xs[i], static_cast<GLint>(glRow(s, static_cast<float>(ys[i]))));
        glEnd();
        return;
    }
    // The list form of minmax returns values, not references, so the results outlive the temporary
    // list.
    const auto [xlo, xhi] = std::minmax({xs[0], xs[1], xs[2]});
    const auto [ylo, yhi] = std::minmax({ys[0], ys[1], ys[2]});
    // A triangle flattened onto one row or column has no area for Polygon to fill, so it is drawn
    // as a line with the current pen. Three equal points take this branch as well.
    if (ys[0] == ys[1] && ys[1] == ys[2]) {
        win::MoveToEx(b->drawingDc, xlo, ys[0], nullptr);
        // LineTo stops short of its end point, hence the extra pixel: columns 5, 9 and 7 draw from
        // 5 towards 10 and cover 5 to 9. The sum is made in 64 bits so that it cannot overflow.
        win::LineTo(b->drawingDc, saturated(int64_t{xhi} + 1), ys[0]);
    } else if (xs[0] == xs[1] && xs[1] == xs[2]) {
        win::MoveToEx(b->drawingDc, xs[0], ylo, nullptr);
        win::LineTo(b->drawingDc, xs[0], saturated(int64_t{yhi} + 1));
    } else {
        const win::POINT p[3] = {{xs[0], ys[0]}, {xs[1], ys[1]}, {xs[2], ys[2]}};
        SolidBrush brush(b);
        win::Polygon(b->drawingDc, p, 3);
    }
}

int saturated(int64_t v) {
    // 2147483648, one past the largest int, comes back as 2147483647 instead of wrapping to a
    // negative coordinate.
    return static_cast<int>(std::clamp<int64_t>(v, INT_MIN, INT_MAX));
}

} // namespace kalvot
