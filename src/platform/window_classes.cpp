// Window classes: the registry of the program's and the built-in classes, and what a
// window's class holds.
#include "platform/window.h"

#include "platform/window_table.h"

#include <memory>

namespace win {

namespace detail {

// ensureControlClasses runs before the list is read, because the second pass can find only what is
// already in it. The result shares ownership of the entry, so a caller may go on using it after
// UnregisterClassW has taken the class out of the list. Null means that no class has the name.
std::shared_ptr<WindowClass> findClass(std::wstring_view name) {
    ensureControlClasses();
    auto& classes = table().classes;
    // A program's own class comes before a built-in class of the same name.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& c : classes)
            if (c->builtIn == (pass == 1) && equalNoCase(c->name, name)) return c;
    return nullptr;
}

// Only built-in entries are compared: a second registration under the same name changes nothing,
// while a program's class of that name does not stop the built-in one from being added.
void registerBuiltInClass(const WindowClass& windowClass) {
    for (auto& c : table().classes)
        if (c->builtIn && equalNoCase(c->name, windowClass.name)) return;
    auto entry = std::make_shared<WindowClass>(windowClass);
    // The flag is set on the copy whatever the caller passed in. findClass puts such an entry
    // behind the program's own, and UnregisterClassW leaves it alone.
    entry->builtIn = true;
    table().classes.push_back(std::move(entry));
}

} // namespace detail

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

// Gives 0 when the structure, the name or the window procedure is null, and when the program
// already has a class of that name in any letter case. A built-in name is no clash: the program's
// class is added beside it, and findClass then prefers it.
ATOM RegisterClassW(const WNDCLASSW* windowClass) {
    if (windowClass == nullptr || windowClass->lpszClassName == nullptr ||
        windowClass->lpfnWndProc == nullptr)
        return 0;
    auto& classes = detail::table().classes;
    for (auto& c : classes)
        if (!c->builtIn && detail::equalNoCase(c->name, windowClass->lpszClassName)) return 0;
    auto entry = std::make_shared<detail::WindowClass>();
    entry->name = windowClass->lpszClassName;
    entry->style = windowClass->style;
    entry->proc = windowClass->lpfnWndProc;
    entry->instance = windowClass->hInstance;
    entry->icon = windowClass->hIcon;
    entry->cursor = windowClass->hCursor;
    entry->background = windowClass->hbrBackground;
    classes.push_back(entry);
    // The length is read after the push and counts built-in entries too, so the fifth entry in the
    // list gets 0xC005.
    return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto& classes = detail::table().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (!(*it)->builtIn && className != nullptr &&
            detail::equalNoCase((*it)->name, className)) {
            // The erase ends the loop at once, since it invalidates the iterator. It drops only
            // the list's own reference to the class.
            classes.erase(it);
            return TRUE;
        }
    return FALSE;
}

// The two extra byte counts come back as 0 and the menu name as null. The class name is the
// caller's own pointer, so it is valid only as long as the caller's string.
BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
    auto c = detail::findClass(className == nullptr ? L"" : className);
    if (c == nullptr || windowClass == nullptr) return FALSE;
    *windowClass = WNDCLASSW{c->style,  c->proc,       0,       0,        c->instance, c->icon,
                             c->cursor, c->background, nullptr, className};
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
    Window* w = anyWindow(hwnd);
    // A negative count has to be stopped here, since the cast to size_t below would turn it into a
    // huge buffer size.
    if (w == nullptr || maxCount <= 0) return 0;
    return static_cast<int>(
        detail::copyText(w->windowClass->name, buffer, static_cast<size_t>(maxCount)));
}

// Writes into the class object the window points to, so whatever else refers to that object sees
// the new value. A result of 0 can mean an unknown window, an index not handled here, or a
// previous value that was 0.
LONG_PTR SetClassLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return 0;
    detail::WindowClass& c = *w->windowClass;
    LONG_PTR previous = 0;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        previous = reinterpret_cast<LONG_PTR>(c.background);
        c.background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCLP_HICON:
        previous = reinterpret_cast<LONG_PTR>(c.icon);
        c.icon = reinterpret_cast<HICON>(value);
        break;
    case GCLP_HCURSOR:
        previous = reinterpret_cast<LONG_PTR>(c.cursor);
        c.cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCL_STYLE:
        previous = static_cast<LONG_PTR>(c.style);
        c.style = static_cast<UINT>(value);
        break;
    default:
        break;
    }
    return previous;
}

LONG_PTR SetClassLongW(HWND hwnd, int index, LONG_PTR value) {
    return SetClassLongPtrW(hwnd, index, value);
}

LONG_PTR GetClassLongPtrW(HWND hwnd, int index) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return 0;
    const detail::WindowClass& c = *w->windowClass;
    switch (index) {
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<LONG_PTR>(c.background);
    case GCLP_HICON:
        return reinterpret_cast<LONG_PTR>(c.icon);
    case GCLP_HCURSOR:
        return reinterpret_cast<LONG_PTR>(c.cursor);
    case GCLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(c.proc);
    case GCL_STYLE:
        return static_cast<LONG_PTR>(c.style);
    default:
        return 0;
    }
}

// The stock icon and cursor: fixed handles, drawn by the presenter when it shows them.
HICON LoadIconW(HINSTANCE, LPCWSTR name) {
    // The name is used as a number and never read as text: number 5 gives the icon handle 0x10005,
    // and LoadCursorW gives 0x20005 for it. The two bases keep icons and cursors apart for 16-bit
    // numbers, and even a null name yields a handle that is not null.
    return reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0x10000) +
                                   reinterpret_cast<ULONG_PTR>(name));
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    return reinterpret_cast<HCURSOR>(static_cast<ULONG_PTR>(0x20000) +
                                     reinterpret_cast<ULONG_PTR>(name));
}

} // namespace win
