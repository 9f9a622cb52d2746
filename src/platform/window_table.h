// The table of the window layer: every window by handle, the classes, the order of the
// top-level windows, the focus, the activation, the capture and the cursor, with the steps on
// them that the window layer's files share. Only the window layer's sources include this
// header.
#pragma once

#include "platform/paint.h"
#include "platform/window_internal.h"

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace win::detail {

struct WindowTable {
    std::map<uintptr_t, std::unique_ptr<Window>> windows; // by handle: creation order
    // The windows whose paintPending is set, by thread and then in creation order: what a
    // message scan looks at for WM_PAINT, however many windows there are.
    std::map<std::pair<DWORD, uintptr_t>, Window*> paintRequests;
    std::vector<std::shared_ptr<WindowClass>> classes;
    std::vector<HWND> zOrder;     // top-level windows, bottom to top
    std::vector<HWND> activation; // top-level windows in the order they were last activated
    HWND focus = nullptr;
    HWND active = nullptr;
    POINT cursor{};
    HCURSOR cursorShape = nullptr;
    HWND capture = nullptr;
    PaintServices paint;
};

WindowTable& table();

// Frees a window object that is destroyed and no procedure works on any more.
void release(Window* window);

// Keeps a window object in memory while a step of the window layer works on it.
class KeepAlive {
public:
    explicit KeepAlive(Window* window) : window_(window) { ++window_->procedureDepth; }
    ~KeepAlive() {
        if (--window_->procedureDepth == 0 && window_->destroyed) release(window_);
    }
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    Window* window_;
};

HWND handleOf(uintptr_t number);
void removeHandle(std::vector<HWND>& list, HWND hwnd);
// Puts a top-level window on top of the others, with the windows it owns above it, and its
// owner (and the owner's owner...) right below it.
void bringToTop(HWND hwnd);
// Whether hwnd is ancestor or one of its descendants.
bool isWithin(HWND hwnd, HWND ancestor);
// The window and its descendants, parents before their children.
void collectTree(HWND hwnd, std::vector<HWND>& tree);
// Adds a rectangle (client coordinates; null for the whole client area) to the window's
// update rectangle.
void invalidate(Window* window, const RECT* rect, bool erase);
void invalidateTree(Window* window, bool erase);
// What is kept of a window's pixels and capture goes with it.
void forgetWindowPixels(HWND hwnd);
// A captioned top-level window comes on the screen whole when it is shown.
void keepOnScreen(Window* w);
// Activates the most recently active window that can take activation again, other than
// `except`.
void activateNext(HWND except);

} // namespace win::detail
