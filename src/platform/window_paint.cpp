// Device contexts of windows and of the screen, painting, and the composition of a window's
// image from its frame parts, its client pixels and its children.
#include "platform/paint.h"

#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/presenter.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace win {

namespace detail {

// The frame parts of a window (window_frame.cpp), drawn through a context whose logical
// origin is the window's top left corner.
void drawNonClient(HWND hwnd, HDC dc, bool frameByManager);

namespace {

struct WindowDc {
    HWND hwnd;
    bool painting; // from BeginPaint: ended by EndPaint only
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

// The window's client pixels, sized to its client area now; what was there stays in place.
Surface& clientSurface(Window* w) {
    RECT client = clientRectOf(w->handle);
    Surface& s = w->surface;
    if (s.width == client.right && s.height == client.bottom) return s;
    Surface resized(client.right, client.bottom, 0x00FFFFFF);
    for (int y = 0; y < std::min(s.height, resized.height); ++y)
        std::memcpy(resized.row(y), s.row(y),
                    static_cast<size_t>(std::min(s.width, resized.width)) * sizeof(uint32_t));
    s = std::move(resized);
    // Contexts taken earlier keep drawing over the whole client area.
    for (auto& [dc, owner] : windowDcs())
        if (owner.hwnd == w->handle && !owner.painting) setSurfaceDCArea(dc, {0, 0}, client);
    return s;
}

HDC windowDc(HWND hwnd, RECT clip, bool painting) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return nullptr;
    HDC dc = createSurfaceDC(&clientSurface(w), {0, 0}, clip);
    if (dc != nullptr) windowDcs()[dc] = {hwnd, painting};
    return dc;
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

RECT intersect(const RECT& a, const RECT& b) {
    return {std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
            std::min(a.bottom, b.bottom)};
}

RECT offset(const RECT& r, LONG dx, LONG dy) {
    return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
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
    const RECT clientArea =
        intersect(clip, {origin.x, origin.y, origin.x + pixels.width, origin.y + pixels.height});
    if (isEmpty(clientArea)) return;
    for (LONG y = clientArea.top; y < clientArea.bottom; ++y)
        std::memcpy(target.row(y) + clientArea.left,
                    pixels.row(y - origin.y) + (clientArea.left - origin.x),
                    static_cast<size_t>(clientArea.right - clientArea.left) * sizeof(uint32_t));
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
        if (dc != nullptr) detail::windowDcs()[dc] = {nullptr, false};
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

Surface windowImage(HWND hwnd) {
    detail::Window* w = detail::liveWindow(hwnd);
    if (w == nullptr) return {};
    const RECT insets = detail::imageInsets(*w);
    const int width =
        std::max(0, static_cast<int>(w->rect.right - w->rect.left - insets.left - insets.right));
    const int height =
        std::max(0, static_cast<int>(w->rect.bottom - w->rect.top - insets.top - insets.bottom));
    Surface image(width, height, 0);
    detail::compose(w, image, {-insets.left, -insets.top}, {0, 0, width, height},
                    detail::frameByManager(*w));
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
