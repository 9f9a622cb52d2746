// Device contexts of windows and of the screen, painting, and the composition of a window's
// image from its frame parts, its client pixels and its children.
#include "platform/paint.h"

#include "platform/allocation.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/presenter.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <new>

namespace win {

namespace detail {

// The frame parts of a window (window_frame.cpp), drawn through a context whose logical
// origin is the window's top left corner.
void drawNonClient(HWND hwnd, HDC dc, bool frameByManager);

namespace {

struct WindowDc {
    HWND hwnd;
    bool painting; // from BeginPaint: ended by EndPaint only
    RECT clip;     // client coordinates
};

std::map<HDC, WindowDc>& windowDcs() {
    static std::map<HDC, WindowDc> dcs;
    return dcs;
}

Surface& screenSurface() {
    static Surface screen;
    int width = GetSystemMetrics(SM_CXSCREEN), height = GetSystemMetrics(SM_CYSCREEN);
    if (screen.width != width || screen.height != height)
        screen = Surface(width, height, pixelOfColour(GetSysColor(COLOR_BACKGROUND)));
    return screen;
}

RECT clientRectOf(HWND hwnd) {
    RECT client{};
    GetClientRect(hwnd, &client);
    return client;
}

RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

RECT offset(const RECT& r, LONG dx, LONG dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

bool within(const RECT& inner, const RECT& outer) {
    return isEmpty(inner) || (inner.left >= outer.left && inner.top >= outer.top &&
                              inner.right <= outer.right && inner.bottom <= outer.bottom);
}

// The part of a window's client area that can be seen, client coordinates: what lies on the
// screen and within the client area of each of its parents. A window keeps the pixels of that
// part alone, so that a window larger than the screen holds no more than the screen shows.
RECT seenPart(const Window& w) {
    const POINT origin = clientOrigin(w);
    RECT seen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    for (const Window* p = &w; p->isChild();) {
        p = anyWindow(p->parent);
        if (p == nullptr) break;
        const POINT at = clientOrigin(*p);
        seen = intersect(seen, offset(clientRectOf(p->handle), at.x, at.y));
    }
    const RECT part = intersect(offset(seen, -origin.x, -origin.y), clientRectOf(w.handle));
    return isEmpty(part) ? RECT{0, 0, 0, 0} : part;
}

// A surface of the part's size, or none after "Not enough memory" when it cannot be had: the
// window then keeps no pixels and its paints draw nowhere.
Surface surfaceOf(const RECT& part) {
    try {
        if (!rtl::allocationGranted()) throw std::bad_alloc();
        return Surface(part.right - part.left, part.bottom - part.top, 0x00FFFFFF);
    } catch (const std::bad_alloc&) {
        rtl::reportNoMemory();
        return Surface();
    }
}

// The window's pixels, sized to the part of its client area seen now; what was kept and is
// still seen stays in place.
Surface& clientSurface(Window* w) {
    RECT part = seenPart(*w);
    Surface& s = w->surface;
    const RECT& kept = w->kept;
    if (s.width == part.right - part.left && s.height == part.bottom - part.top &&
        kept.left == part.left && kept.top == part.top)
        return s;
    Surface resized = surfaceOf(part);
    if (resized.width == 0 || resized.height == 0)
        part = {part.left, part.top, part.left, part.top};
    const RECT shared = intersect(intersect(kept, part),
                                  offset(RECT{0, 0, s.width, s.height}, kept.left, kept.top));
    for (LONG y = shared.top; !isEmpty(shared) && y < shared.bottom; ++y)
        std::memcpy(resized.row(y - part.top) + (shared.left - part.left),
                    s.row(y - kept.top) + (shared.left - kept.left),
                    static_cast<size_t>(shared.right - shared.left) * sizeof(uint32_t));
    s = std::move(resized);
    w->kept = part;
    // Contexts taken earlier keep drawing over the client area, or over what they paint.
    const POINT origin{-part.left, -part.top};
    for (auto& [dc, owner] : windowDcs())
        if (owner.hwnd == w->handle)
            setSurfaceDCArea(dc, origin, owner.painting ? owner.clip : clientRectOf(w->handle));
    return s;
}

HDC windowDc(HWND hwnd, RECT clip, bool painting) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return nullptr;
    Surface& pixels = clientSurface(w);
    HDC dc = createSurfaceDC(&pixels, {-w->kept.left, -w->kept.top}, clip);
    if (dc != nullptr) windowDcs()[dc] = {hwnd, painting, clip};
    return dc;
}

// After a move: what comes into sight of the window and its children is painted again.
void windowMoved(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return;
    const RECT part = seenPart(*w);
    if (!within(part, w->kept)) InvalidateRect(hwnd, &part, TRUE);
    clientSurface(w);
    for (HWND child : w->children) windowMoved(child);
}

bool endDc(HWND hwnd, HDC dc, bool painting) {
    auto it = windowDcs().find(dc);
    if (it == windowDcs().end() || it->second.hwnd != hwnd || it->second.painting != painting)
        return false;
    windowDcs().erase(it);
    DeleteDC(dc);
    if (hwnd != nullptr && IsWindow(hwnd)) presenter().windowPainted(topLevelOf(hwnd));
    return true;
}

void paintDefault(HWND hwnd) {
    PAINTSTRUCT ps;
    if (BeginPaint(hwnd, &ps) != nullptr) EndPaint(hwnd, &ps);
}

void windowGone(HWND hwnd) {
    openGlSurfaceGone(hwnd);
    auto& dcs = windowDcs();
    for (auto it = dcs.begin(); it != dcs.end();) {
        if (it->second.hwnd == hwnd) {
            DeleteDC(it->first);
            it = dcs.erase(it);
        } else {
            ++it;
        }
    }
}

HDC serviceGetDC(HWND hwnd) {
    return GetDC(hwnd);
}

void serviceReleaseDC(HWND hwnd, HDC dc) {
    ReleaseDC(hwnd, dc);
}

void serviceFillRect(HDC dc, const RECT& rect, HBRUSH brush) {
    FillRect(dc, &rect, brush);
}

bool frameByManager(const Window& w) {
    return !w.isChild() && (w.style & WS_CAPTION) == WS_CAPTION;
}

// Draws a window and its visible children into `target`, its top left corner at `at`,
// nothing outside `clip` (target coordinates).
void compose(Window* w, Surface& target, POINT at, RECT clip, bool managedFrame) {
    const RECT bounds{at.x, at.y, at.x + (w->rect.right - w->rect.left),
                      at.y + (w->rect.bottom - w->rect.top)};
    clip = intersect(clip, bounds);
    if (isEmpty(clip)) return;
    if (HDC dc = createSurfaceDC(&target, at, offset(clip, -at.x, -at.y))) {
        drawNonClient(w->handle, dc, managedFrame);
        DeleteDC(dc);
    }
    const RECT insets = clientInsets(*w);
    const Surface& pixels = clientSurface(w);
    const POINT origin{at.x + insets.left, at.y + insets.top};
    const RECT clientArea = intersect(clip, offset(clientRectOf(w->handle), origin.x, origin.y));
    if (isEmpty(clientArea)) return;
    const RECT kept = offset(w->kept, origin.x, origin.y);
    const RECT shown = intersect(
        clientArea, {kept.left, kept.top, kept.left + pixels.width, kept.top + pixels.height});
    for (LONG y = shown.top; !isEmpty(shown) && y < shown.bottom; ++y)
        std::memcpy(target.row(y) + shown.left, pixels.row(y - kept.top) + (shown.left - kept.left),
                    static_cast<size_t>(shown.right - shown.left) * sizeof(uint32_t));
    for (HWND child : std::vector<HWND>(w->children)) {
        Window* c = liveWindow(child);
        if (c == nullptr || c->destroying || !(c->style & WS_VISIBLE)) continue;
        compose(c, target, {origin.x + c->rect.left, origin.y + c->rect.top}, clientArea, false);
    }
}

// What of the window rectangle the image leaves out: the frame and caption that a window
// manager draws.
RECT imageInsets(const Window& w) {
    return frameByManager(w) ? frameInsets(w) : RECT{0, 0, 0, 0};
}

void collectOwned(HWND hwnd, std::vector<HWND>& out) {
    out.push_back(hwnd);
    if (Window* w = liveWindow(hwnd))
        for (HWND child : w->children) collectOwned(child, out);
    for (HWND top : topLevelWindows()) {
        Window* t = liveWindow(top);
        if (t != nullptr && t->owner == hwnd && top != hwnd) collectOwned(top, out);
    }
}

} // namespace

Surface* clientPixels(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w == nullptr ? nullptr : &clientSurface(w);
}

void installPainting() {
    PaintServices services;
    services.getDC = serviceGetDC;
    services.releaseDC = serviceReleaseDC;
    services.fillRect = serviceFillRect;
    services.paintDefault = paintDefault;
    services.windowGone = windowGone;
    services.windowMoved = windowMoved;
    setPaintServices(services);
}

} // namespace detail

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint) {
    detail::Window* w = detail::liveWindow(hwnd);
    if (w == nullptr || paint == nullptr) return nullptr;
    *paint = PAINTSTRUCT{};
    RECT area = detail::intersect(updateRect(hwnd), detail::clientRectOf(hwnd));
    if (detail::isEmpty(area)) area = {0, 0, 0, 0};
    const bool erase = takeEraseRequest(hwnd);
    validateWindow(hwnd);
    HDC dc = detail::windowDc(hwnd, area, true);
    if (dc == nullptr) return nullptr;
    paint->hdc = dc;
    paint->rcPaint = area;
    paint->fErase = FALSE;
    if (erase)
        paint->fErase =
            SendMessageW(hwnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
    return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint) {
    if (paint == nullptr) return FALSE;
    return detail::endDc(hwnd, paint->hdc, true) ? TRUE : FALSE;
}

HDC GetDC(HWND hwnd) {
    if (hwnd == nullptr) {
        Surface& screen = detail::screenSurface();
        HDC dc = createSurfaceDC(&screen, {0, 0}, {0, 0, screen.width, screen.height});
        if (dc != nullptr)
            detail::windowDcs()[dc] = {nullptr, false, {0, 0, screen.width, screen.height}};
        return dc;
    }
    return detail::windowDc(hwnd, detail::clientRectOf(hwnd), false);
}

int ReleaseDC(HWND hwnd, HDC dc) {
    return detail::endDc(hwnd, dc, false) ? 1 : 0;
}

HWND WindowFromDC(HDC dc) {
    auto it = detail::windowDcs().find(dc);
    return it == detail::windowDcs().end() ? nullptr : it->second.hwnd;
}

Surface windowImage(HWND hwnd, POINT* origin) {
    if (origin != nullptr) *origin = {0, 0};
    detail::Window* w = detail::liveWindow(hwnd);
    if (w == nullptr) return {};
    const RECT insets = detail::imageInsets(*w);
    // A window smaller than its frame parts has an empty image.
    const RECT place = windowImageRect(hwnd);
    if (detail::isEmpty(place)) return {};
    // What lies between the screen's edges: the part past its left or top edge is skipped, the
    // image ends at its right and bottom edges.
    const auto skipped = [](LONG from, LONG to) { return std::clamp<LONG>(-from, 0, to - from); };
    const auto extent = [](LONG from, LONG to, int screen) {
        return static_cast<int>(
            std::clamp<LONG>(std::min<LONG>(to, screen) - std::max<LONG>(from, 0), 0, to - from));
    };
    const POINT skip{skipped(place.left, place.right), skipped(place.top, place.bottom)};
    const int width = extent(place.left, place.right, GetSystemMetrics(SM_CXSCREEN));
    const int height = extent(place.top, place.bottom, GetSystemMetrics(SM_CYSCREEN));
    Surface image(width, height, 0);
    detail::compose(w, image, {-insets.left - skip.x, -insets.top - skip.y}, {0, 0, width, height},
                    detail::frameByManager(*w));
    if (origin != nullptr) *origin = skip;
    return image;
}

RECT windowImageRect(HWND hwnd) {
    detail::Window* w = detail::liveWindow(hwnd);
    RECT r{};
    if (w == nullptr || !GetWindowRect(hwnd, &r)) return {};
    const RECT insets = detail::imageInsets(*w);
    return {r.left + insets.left, r.top + insets.top, r.right - insets.right,
            r.bottom - insets.bottom};
}

void paintPending(HWND hwnd) {
    // Painting may ask for more painting (a control invalidating another); a few rounds
    // settle it, and a window that keeps asking cannot hold the caller.
    for (int round = 0; round < 8; ++round) {
        std::vector<HWND> windows;
        detail::collectOwned(hwnd, windows);
        bool painted = false;
        for (HWND h : windows) {
            detail::Window* w = detail::liveWindow(h);
            if (w == nullptr || w->destroying || !w->paintPending || !IsWindowVisible(h)) continue;
            UpdateWindow(h);
            painted = true;
        }
        if (!painted) return;
    }
}

} // namespace win
