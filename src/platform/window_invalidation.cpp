// Painting requests: the update rectangles of windows, and what the painting services are
// told of them.
#include "platform/window.h"

#include "platform/window_table.h"

#include <algorithm>

namespace win {

namespace detail {

namespace {

long long examined = 0;

// Orders requests by thread first and handle second, so one thread's requests lie side by side in
// the table.
std::pair<DWORD, uintptr_t> paintKey(const Window* window) {
    return {window->thread, reinterpret_cast<uintptr_t>(window->handle)};
}

// A hidden window fails here but keeps its request, which can then be answered once the window is
// visible.
bool answersPaint(Window* w, DWORD thread) {
    countExamined();
    return w->paintPending && !w->destroying && !w->destroyed && w->thread == thread &&
           IsWindowVisible(w->handle);
}

} // namespace

// The flag and the table entry change together: `paintPending` is set exactly while the window has
// an entry, so a repeated request adds nothing.
void requestPaint(Window* window) {
    if (!window->paintPending) table().paintRequests.emplace(paintKey(window), window);
    window->paintPending = true;
}

void endPaintRequest(Window* window) {
    if (window->paintPending) table().paintRequests.erase(paintKey(window));
    window->paintPending = false;
}

Window* nextPaintRequest(DWORD thread, HWND hwnd) {
    if (hwnd != nullptr) {
        Window* w = anyWindow(hwnd);
        return w != nullptr && answersPaint(w, thread) ? w : nullptr;
    }
    const auto& requests = table().paintRequests;
    // Starts at the thread's lowest handle and stops at the next thread: with keys (1,5), (2,3),
    // (2,9), thread 2 looks at the last two only.
    for (auto it = requests.lower_bound({thread, 0});
         it != requests.end() && it->first.first == thread; ++it)
        if (answersPaint(it->second, thread)) return it->second;
    return nullptr;
}

void countExamined() {
    ++examined;
}

long long windowsExamined() {
    return examined;
}

// Adds a rectangle (client coordinates; null for the whole client area) to the window's
// update rectangle.
void invalidate(Window* window, const RECT* rect, bool erase) {
    RECT client;
    GetClientRect(window->handle, &client);
    RECT r = rect == nullptr ? client : *rect;
    r = {std::max(r.left, client.left), std::max(r.top, client.top),
         std::min(r.right, client.right), std::min(r.bottom, client.bottom)};
    // A rectangle wholly outside the client area changes nothing, and its `erase` is dropped with
    // it.
    if (detail::isEmpty(r)) {
        // A window without pixels still gets its paint message.
        if (detail::isEmpty(client) && rect == nullptr) requestPaint(window);
        return;
    }
    RECT& u = window->update;
    // One bounding rectangle is kept: {0,0,10,10} joined with {20,20,30,30} gives {0,0,30,30}, the
    // gap included.
    u = detail::isEmpty(u) ? r
                           : RECT{std::min(u.left, r.left), std::min(u.top, r.top),
                                  std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    requestPaint(window);
    // An erase once asked for stays until it is taken or validated; a later call without `erase`
    // does not cancel it.
    window->erasePending = window->erasePending || erase;
}

void invalidateTree(Window* window, bool erase) {
    invalidate(window, nullptr, erase);
    for (HWND child : window->children)
        if (Window* c = liveWindow(child)) invalidateTree(c, erase);
}

void forgetWindowPixels(HWND hwnd) {
    if (table().capture == hwnd) table().capture = nullptr;
    if (table().paint.windowGone != nullptr) table().paint.windowGone(hwnd);
}

} // namespace detail

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    // Without a window, `rect` is ignored and the whole client area of each window is invalidated.
    // Destroyed objects may still be listed while a procedure of theirs runs.
    if (hwnd == nullptr) {
        for (Window* w : detail::allWindows())
            if (!w->destroyed) detail::invalidate(w, nullptr, erase);
        return TRUE;
    }
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return FALSE;
    detail::invalidate(w, rect, erase);
    return TRUE;
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return FALSE;
    // A partial rectangle leaves the update as it was: {0,0,30,20} against an update of
    // {0,0,30,30} removes nothing.
    RECT& u = w->update;
    // Only a rectangle covering the whole update rectangle can end the request.
    if (rect == nullptr || (rect->left <= u.left && rect->top <= u.top && rect->right >= u.right &&
                            rect->bottom >= u.bottom)) {
        validateWindow(hwnd);
        w->erasePending = false;
    }
    return TRUE;
}

BOOL UpdateWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return FALSE;
    if (w->paintPending && IsWindowVisible(hwnd)) {
        // Ended before the message, so that a request made while painting survives it. The update
        // rectangle stays, because BeginPaint reads it from there.
        detail::endPaintRequest(w);
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// Hands out the pixels at their present size; unlike `clientPixels`, it does not fit them to the
// client area first.
Surface* windowSurface(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w == nullptr ? nullptr : &w->surface;
}

bool takeEraseRequest(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return false;
    bool erase = w->erasePending;
    w->erasePending = false;
    return erase;
}

RECT updateRect(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w == nullptr ? RECT{} : w->update;
}

// Clears the update rectangle but not `erasePending`, so a caller that needs the rectangle, as
// BeginPaint does, must read it first.
void validateWindow(HWND hwnd) {
    if (Window* w = liveWindow(hwnd)) {
        detail::endPaintRequest(w);
        w->update = {};
    }
}

void setPaintServices(const PaintServices& services) {
    detail::table().paint = services;
}

const PaintServices& paintServices() {
    return detail::table().paint;
}

} // namespace win
