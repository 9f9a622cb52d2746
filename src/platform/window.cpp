// The window tree: the table of windows by handle, creation and destruction, parents and
// owners, texts and the menus of windows.
#include "platform/window.h"

#include "platform/letter_case.h"
#include "platform/metrics.h"
#include "platform/observer.h"
#include "platform/presenter.h"
#include "platform/threads.h"
#include "platform/window_table.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <vector>

namespace win {

namespace detail {

namespace {
uintptr_t handleCounter = 0x100;
} // namespace

WindowTable& table() {
    static WindowTable instance;
    return instance;
}

void release(Window* window) {
    if (window->paintPending) endPaintRequest(window);
    table().windows.erase(reinterpret_cast<uintptr_t>(window->handle));
}

void removeHandle(std::vector<HWND>& list, HWND hwnd) {
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

namespace {

// Puts a top-level window on top, and the windows it owns above it in their order among
// themselves, and so on down the line of owners.
void raiseWithOwned(HWND hwnd) {
    std::vector<HWND>& order = table().zOrder;
    if (std::find(order.begin(), order.end(), hwnd) == order.end()) return;
    removeHandle(order, hwnd);
    order.push_back(hwnd);
    std::vector<HWND> owned;
    for (HWND h : order)
        if (Window* w = anyWindow(h); w != nullptr && w->owner == hwnd) owned.push_back(h);
    for (HWND h : owned) raiseWithOwned(h);
}

// A window below others is asked before it comes in front of them (WM_WINDOWPOSCHANGING);
// one that answers with SWP_NOZORDER keeps its place.
bool raiseAllowed(HWND hwnd) {
    const std::vector<HWND>& order = table().zOrder;
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying || order.empty() || order.back() == hwnd ||
        std::find(order.begin(), order.end(), hwnd) == order.end())
        return true;
    WINDOWPOS position{hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE};
    SendMessageW(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&position));
    return (position.flags & SWP_NOZORDER) == 0;
}

} // namespace

void bringToTop(HWND hwnd) {
    // An owned window comes with its owner, which lies right below the windows it owns.
    if (Window* w = anyWindow(hwnd); w != nullptr && w->owner != nullptr) bringToTop(w->owner);
    if (!raiseAllowed(hwnd)) return;
    raiseWithOwned(hwnd);
}

bool isWithin(HWND hwnd, HWND ancestor) {
    for (HWND h = hwnd; h != nullptr;) {
        if (h == ancestor) return true;
        Window* w = anyWindow(h);
        h = (w != nullptr && w->isChild()) ? w->parent : nullptr;
    }
    return false;
}

void collectTree(HWND hwnd, std::vector<HWND>& tree) {
    tree.push_back(hwnd);
    if (Window* w = anyWindow(hwnd))
        for (HWND child : w->children) collectTree(child, tree);
}

HWND handleOf(uintptr_t number) {
    return reinterpret_cast<HWND>(number);
}

uintptr_t newHandleNumber() {
    return handleCounter++;
}

Window* anyWindow(HWND hwnd) {
    auto it = table().windows.find(reinterpret_cast<uintptr_t>(hwnd));
    return it == table().windows.end() ? nullptr : it->second.get();
}

Window* liveWindow(HWND hwnd) {
    Window* w = anyWindow(hwnd);
    return (w == nullptr || w->destroyed) ? nullptr : w;
}

std::vector<Window*> allWindows() {
    std::vector<Window*> all;
    for (auto& [number, window] : table().windows) all.push_back(window.get());
    return all;
}

std::vector<HWND> topLevelWindows() {
    return table().zOrder;
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(),
                      [](wchar_t x, wchar_t y) { return foldCase(x) == foldCase(y); });
}

size_t copyText(std::wstring_view text, wchar_t* buffer, size_t room) {
    if (buffer == nullptr || room == 0) return 0;
    const size_t n = std::min(text.size(), room - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = L'\0';
    return n;
}

HWND topLevelOf(HWND hwnd) {
    HWND h = hwnd;
    while (Window* w = anyWindow(h)) {
        if (!w->isChild() || w->parent == nullptr) return h;
        h = w->parent;
    }
    return h;
}

void resetWindows() {
    WindowTable& t = table();
    for (auto& [number, window] : t.windows) forgetWindowPixels(window->handle);
    t.capture = nullptr;
    t.paintRequests.clear();
    t.windows.clear();
    t.zOrder.clear();
    t.activation.clear();
    t.focus = nullptr;
    t.active = nullptr;
    t.cursor = {};
}

namespace {

// The focus and the active window before a window's creation began.
struct CreationBefore {
    HWND focus;
    HWND active;
};

bool standsOutside(HWND hwnd, HWND tree) {
    Window* w = liveWindow(hwnd);
    return w != nullptr && !w->destroying && !isWithin(hwnd, tree);
}

// A window taken away with its children, as if it had never been: it leaves every list it
// joined, no procedure hears of it, and the objects go once no procedure works on them.
// Needs no memory.
void forgetTree(HWND hwnd) noexcept {
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return;
    for (HWND child : w->children) forgetTree(child);
    WindowTable& t = table();
    endPaintRequest(w);
    removeHandle(t.zOrder, hwnd);
    removeHandle(t.activation, hwnd);
    if (w->systemMenu != nullptr) destroyMenuTree(w->systemMenu);
    w->systemMenu = nullptr;
    if (!w->isChild()) presenter().windowDestroyed(hwnd);
    forgetWindowPixels(hwnd);
    w->style &= ~WS_VISIBLE;
    w->destroying = w->destroyed = true;
    if (w->procedureDepth == 0) release(w);
}

// What failed beneath a window's creation (memory, or an exception of a procedure) leaves the
// window layer as it was before it: the window and the windows made inside it are forgotten
// without messages, since the program never had their handles, and the focus and the
// activation that went to them go back where they were. The menu given stays the caller's.
void abandonCreation(HWND hwnd, const CreationBefore& before) noexcept {
    WindowTable& t = table();
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return;
    if (w->isChild())
        if (Window* parent = anyWindow(w->parent)) removeHandle(parent->children, hwnd);
    const bool focusInside = t.focus != nullptr && isWithin(t.focus, hwnd);
    const bool activeInside = t.active != nullptr && isWithin(t.active, hwnd);
    forgetTree(hwnd);
    if (focusInside) t.focus = standsOutside(before.focus, hwnd) ? before.focus : nullptr;
    if (activeInside) t.active = standsOutside(before.active, hwnd) ? before.active : nullptr;
}

} // namespace

} // namespace detail

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    auto windowClass = detail::findClass(className == nullptr ? L"" : className);
    if (windowClass == nullptr) {
        SetLastError(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (style & WS_CHILD) != 0;
    if ((child || parent != nullptr) && liveWindow(parent) == nullptr) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }

    auto owned = std::make_unique<Window>();
    Window* w = owned.get();
    w->handle = detail::handleOf(detail::newHandleNumber());
    w->thread = GetCurrentThreadId();
    w->windowClass = windowClass;
    w->proc = windowClass->proc;
    w->style = style & ~WS_VISIBLE;
    w->exStyle = exStyle;
    w->instance = instance;
    if (child) {
        w->parent = parent;
        w->id = static_cast<int>(reinterpret_cast<intptr_t>(menu));
    } else {
        if (parent != nullptr) w->owner = detail::topLevelOf(parent);
        w->menu = menu;
    }
    bool popup = (style & WS_POPUP) != 0 || child;
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) {
        width = popup ? 0 : GetSystemMetrics(SM_CXSCREEN) * 3 / 4;
        height = popup ? 0 : GetSystemMetrics(SM_CYSCREEN) * 3 / 4;
    }
    w->rect = detail::boundedRect(x, y, width, height);
    HWND hwnd = w->handle;
    const detail::CreationBefore before{detail::table().focus, detail::table().active};
    detail::table().windows.try_emplace(reinterpret_cast<uintptr_t>(hwnd), std::move(owned));

    detail::KeepAlive keep(w);
    try {
        if (child)
            liveWindow(parent)->children.push_back(hwnd);
        else
            detail::table().zOrder.insert(detail::table().zOrder.begin(), hwnd);
        CREATESTRUCTW create{
            param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
            windowName, className, exStyle};
        if (!detail::callProcedure(w, w->proc, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
            w->destroying) {
            if (!w->destroying) DestroyWindow(hwnd);
            return nullptr;
        }
        if (detail::callProcedure(w, w->proc, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) ==
            -1) {
            DestroyWindow(hwnd);
            return nullptr;
        }
        if (w->destroying) return nullptr;
        if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
        if (Observer* o = observer())
            o->windowCreated(hwnd, windowClass->name, windowName == nullptr ? L"" : windowName,
                             style);
    } catch (...) {
        detail::abandonCreation(hwnd, before);
        throw;
    }
    return hwnd;
}

BOOL IsWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w != nullptr && !w->destroying;
}

BOOL DestroyWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    detail::KeepAlive keep(w);
    auto& t = detail::table();

    // The memory the destruction needs is had before anything changes: a failure leaves the
    // window as it was. From then on it runs to its end, and an exception that a procedure
    // throws on the way goes on to the caller after it (a test's unwinding at once).
    std::vector<HWND> owned;
    for (HWND other : t.zOrder)
        if (Window* o = liveWindow(other); o != nullptr && o->owner == hwnd && !o->destroying)
            owned.push_back(other);
    std::vector<HWND> tree;
    detail::collectTree(hwnd, tree);
    std::exception_ptr thrown;
    const auto completing = [&thrown](auto step) {
        try {
            step();
        } catch (const ObserverUnwind&) {
            throw;
        } catch (...) {
            if (!thrown) thrown = std::current_exception();
        }
    };

    for (HWND other : owned)
        if (Window* o = liveWindow(other); o != nullptr && !o->destroying)
            completing([other] { DestroyWindow(other); });
    // A procedure of an owned window may have destroyed this one or changed its children.
    if (w->destroying) {
        if (thrown) std::rethrow_exception(thrown);
        return TRUE;
    }
    tree.clear();
    detail::collectTree(hwnd, tree);

    for (HWND h : tree) anyWindow(h)->destroying = true;
    w->style &= ~WS_VISIBLE;
    bool hadFocus = t.focus != nullptr && detail::isWithin(t.focus, hwnd);
    if (hadFocus) t.focus = nullptr;

    for (HWND h : tree)
        if (Window* d = anyWindow(h))
            completing([d] { detail::callProcedure(d, d->proc, WM_DESTROY, 0, 0); });
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (Window* d = anyWindow(*it))
            completing([d] { detail::callProcedure(d, d->proc, WM_NCDESTROY, 0, 0); });

    if (w->isChild()) {
        if (Window* parent = anyWindow(w->parent)) detail::removeHandle(parent->children, hwnd);
    } else {
        detail::removeHandle(t.zOrder, hwnd);
        detail::removeHandle(t.activation, hwnd);
        if (w->menu != nullptr) detail::destroyMenuTree(w->menu);
        completing([hwnd] { presenter().windowDestroyed(hwnd); });
    }
    for (HWND h : tree) {
        Window* d = anyWindow(h);
        if (d->systemMenu != nullptr) detail::destroyMenuTree(d->systemMenu);
        d->systemMenu = nullptr;
        d->destroyed = true;
        completing([h] { detail::forgetWindowPixels(h); });
    }
    if (t.focus != nullptr && detail::isWithin(t.focus, hwnd)) t.focus = nullptr;
    if (t.active != nullptr && detail::isWithin(t.active, hwnd))
        completing([hwnd] { detail::activateNext(hwnd); });
    for (HWND h : tree)
        if (h != hwnd)
            if (Window* d = anyWindow(h); d != nullptr && d->procedureDepth == 0)
                detail::release(d);
    if (thrown) std::rethrow_exception(thrown);
    return TRUE;
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text) {
    if (!IsWindow(hwnd)) return FALSE;
    return static_cast<BOOL>(
        SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text == nullptr ? L"" : text)));
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int maxCount) {
    if (buffer == nullptr || maxCount <= 0) return 0;
    buffer[0] = L'\0';
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount),
                                         reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd) {
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

HWND GetParent(HWND hwnd) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return nullptr;
    if (w->isChild()) return w->parent;
    return (w->style & WS_POPUP) ? w->owner : nullptr;
}

int GetDlgCtrlID(HWND hwnd) {
    Window* w = anyWindow(hwnd);
    return (w != nullptr && w->isChild()) ? w->id : 0;
}

HWND GetDlgItem(HWND parent, int id) {
    Window* w = liveWindow(parent);
    if (w == nullptr) return nullptr;
    for (HWND child : w->children)
        if (Window* c = liveWindow(child); c != nullptr && c->id == id) return child;
    return nullptr;
}

HMENU GetMenu(HWND hwnd) {
    Window* w = anyWindow(hwnd);
    return (w != nullptr && !w->isChild()) ? w->menu : nullptr;
}

BOOL SetMenu(HWND hwnd, HMENU menu) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->isChild()) return FALSE;
    w->menu = menu;
    return TRUE;
}

} // namespace win
