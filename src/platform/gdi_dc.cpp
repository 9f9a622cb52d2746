// Device contexts: creation over bitmaps and surfaces, saved states, attributes, clipping,
// device capabilities, pixels and block transfers.
#include "platform/gdi_internal.h"
#include "platform/metrics.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstring>
#include <utility>

namespace win::gdi {

namespace {

// The area a context may draw in, logical coordinates, before any clip region.
RECT drawableArea(HDC dc) {
    // The size is read from the selected bitmap at each call, so selecting another bitmap changes
    // the area at once.
    if (dc->memory) {
        const Surface& s = dc->state.bitmap->surface;
        return {0, 0, s.width, s.height};
    }
    return dc->baseClip;
}

// The surface pixel at a logical point; null outside the clip.
uint32_t* pixelAt(const Canvas& c, int x, int y) {
    // The sum is taken in 64 bits because a caller's coordinate near the limits of int plus the
    // origin could overflow. The casts back to int come only after contains() has accepted the
    // point.
    const long long sx = static_cast<long long>(x) + c.originX;
    const long long sy = static_cast<long long>(y) + c.originY;
    return c.contains(sx, sy) ? c.surface->row(static_cast<int>(sy)) + sx : nullptr;
}

// A clip here is a single rectangle, so the answer is never COMPLEXREGION.
int regionKind(HDC dc) {
    const Canvas c = canvasOf(dc);
    return c.empty() ? NULLREGION : SIMPLEREGION;
}

} // namespace

// The bitmap belongs to the saved part of a memory context, so RestoreDC can change the surface
// drawn on; a surface context keeps the one it was created with.
Surface* targetSurface(HDC dc) {
    if (dc->memory) return dc->state.bitmap ? &dc->state.bitmap->surface : nullptr;
    return dc->surface;
}

// The canvas is worked out afresh at each call and not cached, so a resized surface, a moved
// origin or a new clip counts from the next drawing call. It starts as the whole surface and is
// then only narrowed. With a surface 100 pixels wide, origin x 10 and a base clip from 0 to 50,
// surface columns 10 to 59 remain.
Canvas canvasOf(HDC dc) {
    Canvas c;
    c.surface = targetSurface(dc);
    // This return must come before drawableArea, which reads the bitmap of a memory context
    // without testing it.
    if (!c.surface) return c;
    // The origin has to be set before narrowed() is called, since the rectangles passed to it are
    // in logical coordinates.
    c.originX = dc->origin.x;
    c.originY = dc->origin.y;
    c.clipRight = c.surface->width;
    c.clipBottom = c.surface->height;
    const RECT area = drawableArea(dc);
    c = c.narrowed(area.left, area.top, area.right, area.bottom);
    if (dc->state.clipped) {
        const RECT& clip = dc->state.clip;
        c = c.narrowed(clip.left, clip.top, clip.right, clip.bottom);
    }
    return c;
}

} // namespace win::gdi

namespace win {

using namespace gdi;

void setDisplaySize(int width, int height) {
    setScreenSize(width, height);
}

HDC createSurfaceDC(Surface* surface, POINT origin, RECT clip) {
    if (!surface) return nullptr;
    auto dc = std::make_unique<HDC__>();
    dc->surface = surface;
    dc->origin = origin;
    dc->baseClip = clip;
    dc->state = defaultState();
    // Holds the objects the state refers to; DeleteDC gives them back through releaseState.
    holdState(dc->state);
    return registerDc(std::move(dc));
}

BOOL setSurfaceDCArea(HDC handle, POINT origin, RECT clip) {
    HDC dc = liveDc(handle);
    // A memory context takes its area from its bitmap, so it is refused. Origin and base clip lie
    // outside DcState, so a later RestoreDC does not bring the old ones back.
    if (!dc || dc->memory) return FALSE;
    dc->origin = origin;
    dc->baseClip = clip;
    return TRUE;
}

HDC CreateCompatibleDC(HDC other) {
    // Null is accepted, but a handle that is not null must be live. Nothing else is taken from the
    // other context.
    if (other && !liveDc(other)) return nullptr;
    auto dc = std::make_unique<HDC__>();
    dc->memory = true;
    dc->state = defaultState();
    // The bitmap goes into the state before holdState, so that it is held along with the other
    // objects.
    dc->state.bitmap = defaultBitmap();
    holdState(dc->state);
    return registerDc(std::move(dc));
}

BOOL DeleteDC(HDC handle) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    abandonMetafile(dc);
    // The current state and each saved one have a hold of their own, so all are released, and
    // before unregisterDc, after which dc must not be used.
    releaseState(dc->state);
    for (const DcState& s : dc->saved) releaseState(s);
    unregisterDc(dc);
    return TRUE;
}

int SaveDC(HDC handle) {
    HDC dc = liveDc(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    // The copy on the stack refers to the same objects as the current state, so they are held a
    // second time. The new depth is returned as the level, 1 for the first save.
    holdState(dc->state);
    if (dc->metafile) recordWords(dc, META_SAVEDC, {});
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    const int depth = static_cast<int>(dc->saved.size());
    // With three saved states, level -1 gives 3 and level 2 gives 2. Level 0 stays 0 and fails the
    // test below, which leaves the context unchanged.
    const int target = level < 0 ? depth + level + 1 : level; // 1-based level to restore
    if (target < 1 || target > depth) return FALSE;
    // Counted back from the newest state: the player of a metafile may keep states of its own.
    if (dc->metafile) recordWords(dc, META_RESTOREDC, {target - depth - 1});
    // The restored entry's hold passes to the current state along with the copy, so that entry is
    // dropped without a release. Only the newer entries are released: restoring level 2 of 3
    // releases index 2 and leaves one saved state.
    releaseState(dc->state);
    dc->state = dc->saved[static_cast<size_t>(target - 1)];
    for (size_t i = static_cast<size_t>(target); i < dc->saved.size(); ++i)
        releaseState(dc->saved[i]);
    dc->saved.resize(static_cast<size_t>(target - 1));
    return TRUE;
}

int SelectClipRgn(HDC handle, HRGN region) {
    HDC dc = liveDc(handle);
    if (!dc) return ERROR;
    if (!region) {
        // The old rectangle stays in the state but is not read while clipped is false.
        dc->state.clipped = false;
        return regionKind(dc);
    }
    GdiRegion* r = live<GdiRegion>(region, GdiKind::region);
    if (!r) return ERROR;
    dc->state.clipped = true;
    // The rectangle is copied, so the clip does not depend on the region object afterwards.
    dc->state.clip = r->rect;
    return regionKind(dc);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    HDC dc = liveDc(handle);
    if (!dc) return ERROR;
    // Metafile records hold their parameters last first, hence bottom before left.
    if (dc->metafile) recordWords(dc, META_INTERSECTCLIPRECT, {bottom, right, top, left});
    RECT area = dc->state.clipped ? dc->state.clip : drawableArea(dc);
    area.left = std::max<LONG>(area.left, left);
    area.top = std::max<LONG>(area.top, top);
    area.right = std::min<LONG>(area.right, right);
    area.bottom = std::min<LONG>(area.bottom, bottom);
    dc->state.clipped = true;
    dc->state.clip = area;
    return regionKind(dc);
}

// The rectangle, in logical units, that drawing through the context can reach: its surface
// within the drawable area and the clip.
int GetClipBox(HDC handle, RECT* rect) {
    HDC dc = liveDc(handle);
    if (!dc || !rect) return ERROR;
    const Canvas c = canvasOf(dc);
    if (c.empty()) {
        *rect = {0, 0, 0, 0};
        return NULLREGION;
    }
    // Turns surface coordinates back into logical ones: clip edge 10 with origin 10 gives 0. The
    // clamp keeps a far-off origin from overflowing LONG.
    auto logical = [](int v, int origin) {
        return static_cast<LONG>(
            std::clamp<long long>(static_cast<long long>(v) - origin, INT_MIN, INT_MAX));
    };
    *rect = {logical(c.clipLeft, c.originX), logical(c.clipTop, c.originY),
             logical(c.clipRight, c.originX), logical(c.clipBottom, c.originY)};
    return SIMPLEREGION;
}

int GetDeviceCaps(HDC handle, int index) {
    if (!liveDc(handle)) return 0;
    switch (index) {
    case HORZRES:
        return GetSystemMetrics(SM_CXSCREEN);
    case VERTRES:
        return GetSystemMetrics(SM_CYSCREEN);
    case BITSPIXEL:
        return displayDepth();
    case PLANES:
        return 1;
    default:
        return 0;
    }
}

int SetMapMode(HDC handle, int mode) {
    // Logical units are pixels: MM_TEXT is the one mode, but a metafile records any.
    HDC dc = liveDc(handle);
    // While recording, the mode is written down without a check and not applied; the answer is the
    // previous mode, which can only be MM_TEXT.
    if (dc && dc->metafile) {
        recordWords(dc, META_SETMAPMODE, {mode});
        return MM_TEXT;
    }
    return dc && mode == MM_TEXT ? MM_TEXT : 0;
}

int GetMapMode(HDC handle) {
    return liveDc(handle) ? MM_TEXT : 0;
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
    // The points are left as they are, since logical units are pixels; a null array is accepted
    // only with a count of 0.
    return liveDc(handle) && (points || count == 0) ? TRUE : FALSE;
}

int SetROP2(HDC handle, int mode) {
    HDC dc = liveDc(handle);
    // Valid modes start at 1, so 0 is free to mean failure.
    if (!dc || mode < 1 || mode > 16) return 0;
    return std::exchange(dc->state.rop2, mode);
}

COLORREF SetTextColor(HDC handle, COLORREF colour) {
    HDC dc = liveDc(handle);
    if (dc && dc->metafile) recordColour(dc, META_SETTEXTCOLOR, colour);
    return dc ? std::exchange(dc->state.textColour, colour) : CLR_INVALID;
}

COLORREF SetBkColor(HDC handle, COLORREF colour) {
    HDC dc = liveDc(handle);
    return dc ? std::exchange(dc->state.bkColour, colour) : CLR_INVALID;
}

COLORREF GetTextColor(HDC handle) {
    HDC dc = liveDc(handle);
    return dc ? dc->state.textColour : CLR_INVALID;
}

COLORREF GetBkColor(HDC handle) {
    HDC dc = liveDc(handle);
    return dc ? dc->state.bkColour : CLR_INVALID;
}

int GetBkMode(HDC handle) {
    HDC dc = liveDc(handle);
    return dc ? dc->state.bkMode : 0;
}

int SetBkMode(HDC handle, int mode) {
    HDC dc = liveDc(handle);
    // The check comes before the recording, so a refused mode never reaches the metafile.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    if (dc->metafile) recordWords(dc, META_SETBKMODE, {mode});
    return std::exchange(dc->state.bkMode, mode);
}

UINT SetTextAlign(HDC handle, UINT align) {
    HDC dc = liveDc(handle);
    // Failure cannot be 0 here, because 0 is a valid alignment, TA_LEFT with TA_TOP.
    return dc ? std::exchange(dc->state.textAlign, align) : 0xFFFFFFFF; // GDI_ERROR
}

COLORREF GetPixel(HDC handle, int x, int y) {
    HDC dc = liveDc(handle);
    const uint32_t* at = dc ? pixelAt(canvasOf(dc), x, y) : nullptr;
    return at ? colourOfPixel(*at) : CLR_INVALID;
}

COLORREF SetPixel(HDC handle, int x, int y, COLORREF colour) {
    HDC dc = liveDc(handle);
    uint32_t* at = dc ? pixelAt(canvasOf(dc), x, y) : nullptr;
    if (!at) return CLR_INVALID;
    *at = pixelOf(dc, colour);
    // The colour is read back from the stored pixel, so it may differ from the argument, as with a
    // palette index.
    return colourOfPixel(*at);
}

BOOL BitBlt(HDC destHandle, int x, int y, int width, int height, HDC sourceHandle, int sourceX,
            int sourceY, DWORD rop) {
    HDC dest = liveDc(destHandle);
    HDC source = liveDc(sourceHandle);
    if (!dest || !source || rop != SRCCOPY) return FALSE;
    // A width or height of zero or less copies nothing and still succeeds; it does not mirror the
    // image.
    if (width <= 0 || height <= 0) return TRUE;
    const Canvas to = canvasOf(dest);
    const Surface* from = targetSurface(source);
    if (to.empty() || !from) return TRUE;
    // Destination rectangle in surface coordinates, clipped; the source offset follows it.
    const long long dx0 = std::max<long long>(to.clipLeft, static_cast<long long>(x) + to.originX);
    const long long dy0 = std::max<long long>(to.clipTop, static_cast<long long>(y) + to.originY);
    const long long dx1 =
        std::min<long long>(to.clipRight, static_cast<long long>(x) + to.originX + width);
    const long long dy1 =
        std::min<long long>(to.clipBottom, static_cast<long long>(y) + to.originY + height);
    // Added to a destination column, the shift gives the source column. With x 5, destination
    // origin 10, sourceX 2 and source origin 0 it is 2 - 15 = -13, so column 15 reads source
    // column 2.
    const long long shiftX = static_cast<long long>(sourceX) + source->origin.x -
                             (static_cast<long long>(x) + to.originX);
    const long long shiftY = static_cast<long long>(sourceY) + source->origin.y -
                             (static_cast<long long>(y) + to.originY);
    // Source pixels outside the source surface are left alone in the destination.
    const long long cx0 = std::max(dx0, -shiftX), cx1 = std::min(dx1, from->width - shiftX);
    // Keeps the rows for which sy + shiftY lies inside the source, as the line above does for
    // columns: with shift -13 and a source 4 wide, only columns 13 to 16 qualify.
    const long long cy0 = std::max(dy0, -shiftY), cy1 = std::min(dy1, from->height - shiftY);
    if (cx0 >= cx1 || cy0 >= cy1) return TRUE;
    const size_t rowLength = static_cast<size_t>(cx1 - cx0);
    // The pixels pass through a buffer because both contexts may share one surface with
    // overlapping rectangles; copying directly could read rows already overwritten. The test above
    // ensures that both factors are positive.
    std::vector<uint32_t> copy(rowLength * static_cast<size_t>(cy1 - cy0));
    for (long long sy = cy0; sy < cy1; ++sy)
        std::memcpy(copy.data() + static_cast<size_t>(sy - cy0) * rowLength,
                    from->row(static_cast<int>(sy + shiftY)) + (cx0 + shiftX),
                    rowLength * sizeof(uint32_t));
    for (long long sy = cy0; sy < cy1; ++sy)
        std::memcpy(to.surface->row(static_cast<int>(sy)) + cx0,
                    copy.data() + static_cast<size_t>(sy - cy0) * rowLength,
                    rowLength * sizeof(uint32_t));
    return TRUE;
}

} // namespace win
