// What a test reads off a widget's window: class, style, text, place.
#pragma once

#include "script/script.h"
#include "widgets/win_api.h"

#include <ostream>
#include <string>

inline std::wstring classOf(win::HWND w) {
    wchar_t name[64] = {};
    win::GetClassNameW(w, name, 64);
    return name;
}

inline win::DWORD styleOf(win::HWND w) {
    return static_cast<win::DWORD>(win::GetWindowLongPtrW(w, win::GWL_STYLE));
}

// The style the window was created with. A list's scroll-bar bits change afterwards with
// whether its rows overflow.
inline win::DWORD createdStyleOf(win::HWND w) {
    for (const win::script::Event& e : win::script::events(win::script::EventKind::WindowCreated))
        if (e.window == w) return static_cast<win::DWORD>(e.value);
    return styleOf(w);
}

inline std::wstring textOf(win::HWND w) {
    wchar_t text[300] = {};
    win::GetWindowTextW(w, text, 300);
    return text;
}

// A window's rectangle in the client coordinates of its parent.
inline win::RECT placeOf(win::HWND w) {
    win::RECT r{};
    win::GetWindowRect(w, &r);
    win::POINT p{r.left, r.top};
    win::ScreenToClient(win::GetParent(w), &p);
    return {p.x, p.y, p.x + r.right - r.left, p.y + r.bottom - r.top};
}

// A window's rectangle on the screen.
inline win::RECT screenRectOf(win::HWND w) {
    win::RECT r{};
    win::GetWindowRect(w, &r);
    return r;
}

namespace win {
inline bool operator==(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline std::ostream& operator<<(std::ostream& out, const RECT& r) {
    return out << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}
} // namespace win
