#include "platform/window.h"

#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/menu.h"
#include "platform/menu_internal.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/observer.h"
#include "platform/presenter.h"
#include "platform/threads.h"
#include "platform/window_internal.h"
#include "platform/window_table.h"

#include <algorithm>
#include <cwctype>
#include <map>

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
    table().windows.erase(reinterpret_cast<uintptr_t>(window->handle));
}

void removeHandle(std::vector<HWND>& list, HWND hwnd) {
    list.erase(std::remove(list.begin(), list.end(), hwnd), list.end());
}

void bringToTop(HWND hwnd) {
    removeHandle(table().zOrder, hwnd);
    table().zOrder.push_back(hwnd);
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

// Adds a rectangle (client coordinates; null for the whole client area) to the window's
// update rectangle.
void invalidate(Window* window, const RECT* rect, bool erase) {
    RECT client;
    GetClientRect(window->handle, &client);
    RECT r = rect == nullptr ? client : *rect;
    r = {std::max(r.left, client.left), std::max(r.top, client.top),
         std::min(r.right, client.right), std::min(r.bottom, client.bottom)};
    if (detail::isEmpty(r)) {
        // A window without pixels still gets its paint message.
        if (detail::isEmpty(client) && rect == nullptr) window->paintPending = true;
        return;
    }
    RECT& u = window->update;
    u = detail::isEmpty(u) ? r
                           : RECT{std::min(u.left, r.left), std::min(u.top, r.top),
                                  std::max(u.right, r.right), std::max(u.bottom, r.bottom)};
    window->paintPending = true;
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

// A captioned top-level window comes on the screen whole when it is shown: no larger than the
// screen and moved onto it, so that its caption and its buttons are within reach (a window
// placed for a larger screen, or beside another window, could otherwise lie partly outside).
void keepOnScreen(Window* w) {
    if (w->isChild() || (w->style & WS_CAPTION) != WS_CAPTION) return;
    const LONG screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const LONG screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const RECT& r = w->rect;
    const LONG width = std::min(r.right - r.left, screenWidth);
    const LONG height = std::min(r.bottom - r.top, screenHeight);
    const LONG left = std::clamp(r.left, LONG{0}, screenWidth - width);
    const LONG top = std::clamp(r.top, LONG{0}, screenHeight - height);
    if (left != r.left || top != r.top || width != r.right - r.left || height != r.bottom - r.top)
        SetWindowPos(w->handle, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

// The most recently active window that can take activation again, other than `except`.
void activateNext(HWND except) {
    auto& order = table().activation;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Window* w = liveWindow(*it);
        if (*it != except && w != nullptr && !w->destroying && (w->style & WS_VISIBLE) &&
            !(w->style & WS_DISABLED)) {
            activateWindow(*it);
            return;
        }
    }
    table().active = nullptr;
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

LRESULT callProcedure(Window* window, WNDPROC procedure, UINT message, WPARAM wParam,
                      LPARAM lParam) {
    if (procedure == nullptr) return 0;
    KeepAlive keep(window);
    return procedure(window->handle, message, wParam, lParam);
}

bool equalNoCase(std::wstring_view a, std::wstring_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towlower(static_cast<wint_t>(x)) ==
                      std::towlower(static_cast<wint_t>(y));
           });
}

size_t copyText(std::wstring_view text, wchar_t* buffer, size_t room) {
    if (buffer == nullptr || room == 0) return 0;
    const size_t n = std::min(text.size(), room - 1);
    std::copy_n(text.begin(), n, buffer);
    buffer[n] = L'\0';
    return n;
}

std::shared_ptr<WindowClass> findClass(std::wstring_view name) {
    ensureControlClasses();
    auto& classes = table().classes;
    // A program's own class comes before a built-in class of the same name.
    for (int pass = 0; pass < 2; ++pass)
        for (auto& c : classes)
            if (c->builtIn == (pass == 1) && equalNoCase(c->name, name)) return c;
    return nullptr;
}

void registerBuiltInClass(const WindowClass& windowClass) {
    for (auto& c : table().classes)
        if (c->builtIn && equalNoCase(c->name, windowClass.name)) return;
    auto entry = std::make_shared<WindowClass>(windowClass);
    entry->builtIn = true;
    table().classes.push_back(std::move(entry));
}

HWND topLevelOf(HWND hwnd) {
    HWND h = hwnd;
    while (Window* w = anyWindow(h)) {
        if (!w->isChild() || w->parent == nullptr) return h;
        h = w->parent;
    }
    return h;
}

void activateWindow(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return;
    bringToTop(hwnd);
    removeHandle(table().activation, hwnd);
    table().activation.push_back(hwnd);
    table().active = hwnd;
    presenter().windowChanged(hwnd);
    // The focus goes back where it was when the window was last active.
    HWND focus = table().focus;
    if (focus != nullptr && topLevelOf(focus) == hwnd) return;
    HWND target = w->lastFocus;
    Window* t = liveWindow(target);
    if (t == nullptr || t->destroying || topLevelOf(target) != hwnd) target = hwnd;
    SetFocus(target);
}

RECT frameInsets(const Window& window) {
    int frameX = 0, frameY = 0;
    if (window.style & WS_THICKFRAME) {
        frameX = GetSystemMetrics(SM_CXFRAME);
        frameY = GetSystemMetrics(SM_CYFRAME);
    } else if (window.style & WS_DLGFRAME) {
        frameX = GetSystemMetrics(SM_CXFIXEDFRAME);
        frameY = GetSystemMetrics(SM_CYFIXEDFRAME);
    } else if (window.style & WS_BORDER) {
        frameX = GetSystemMetrics(SM_CXBORDER);
        frameY = GetSystemMetrics(SM_CYBORDER);
    }
    RECT insets{frameX, frameY, frameX, frameY};
    if ((window.style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
    return insets;
}

RECT clientInsets(const Window& window) {
    RECT insets = frameInsets(window);
    if (window.exStyle & WS_EX_CLIENTEDGE) {
        insets.left += 2;
        insets.top += 2;
        insets.right += 2;
        insets.bottom += 2;
    }
    if (!window.isChild() && window.menu != nullptr) insets.top += GetSystemMetrics(SM_CYMENU);
    if (window.style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
    if (window.style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
    return insets;
}

POINT clientOrigin(const Window& window) {
    RECT insets = clientInsets(window);
    POINT origin{window.rect.left + insets.left, window.rect.top + insets.top};
    if (window.isChild())
        if (Window* parent = anyWindow(window.parent)) {
            POINT p = clientOrigin(*parent);
            origin.x += p.x;
            origin.y += p.y;
        }
    return origin;
}

void setWindowRect(Window& window, RECT rect, bool resized) {
    int height = rect.bottom - rect.top;
    if (window.control && resized) height = window.control->fitHeight(height);
    rect.bottom = rect.top + height;
    window.rect = rect;
}

void resetWindows() {
    WindowTable& t = table();
    for (auto& [number, window] : t.windows) forgetWindowPixels(window->handle);
    t.capture = nullptr;
    t.windows.clear();
    t.zOrder.clear();
    t.activation.clear();
    t.focus = nullptr;
    t.active = nullptr;
    t.cursor = {};
}

void setCursor(POINT point) {
    table().cursor = point;
}

} // namespace detail

using detail::anyWindow;
using detail::liveWindow;
using detail::Window;

// --- Classes ---------------------------------------------------------------------------------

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
    return static_cast<ATOM>(0xC000 + classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
    auto& classes = detail::table().classes;
    for (auto it = classes.begin(); it != classes.end(); ++it)
        if (!(*it)->builtIn && className != nullptr &&
            detail::equalNoCase((*it)->name, className)) {
            classes.erase(it);
            return TRUE;
        }
    return FALSE;
}

BOOL GetClassInfoW(HINSTANCE, LPCWSTR className, WNDCLASSW* windowClass) {
    auto c = detail::findClass(className == nullptr ? L"" : className);
    if (c == nullptr || windowClass == nullptr) return FALSE;
    *windowClass = WNDCLASSW{c->style,  c->proc,       0,       0,        c->instance, c->icon,
                             c->cursor, c->background, nullptr, className};
    return TRUE;
}

int GetClassNameW(HWND hwnd, LPWSTR buffer, int maxCount) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || maxCount <= 0) return 0;
    return static_cast<int>(
        detail::copyText(w->windowClass->name, buffer, static_cast<size_t>(maxCount)));
}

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
    return reinterpret_cast<HICON>(static_cast<ULONG_PTR>(0x10000) +
                                   reinterpret_cast<ULONG_PTR>(name));
}

HCURSOR LoadCursorW(HINSTANCE, LPCWSTR name) {
    return reinterpret_cast<HCURSOR>(static_cast<ULONG_PTR>(0x20000) +
                                     reinterpret_cast<ULONG_PTR>(name));
}

// --- Creation and destruction ------------------------------------------------------------------

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x,
                     int y, int width, int height, HWND parent, HMENU menu, HINSTANCE instance,
                     void* param) {
    auto windowClass = detail::findClass(className == nullptr ? L"" : className);
    if (windowClass == nullptr) return nullptr;
    bool child = (style & WS_CHILD) != 0;
    if (child && liveWindow(parent) == nullptr) return nullptr;
    if (!child && parent != nullptr && liveWindow(parent) == nullptr) return nullptr;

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
    w->rect = {x, y, x + width, y + height};
    HWND hwnd = w->handle;
    detail::table().windows[reinterpret_cast<uintptr_t>(hwnd)] = std::move(owned);
    if (child)
        liveWindow(parent)->children.push_back(hwnd);
    else
        detail::table().zOrder.insert(detail::table().zOrder.begin(), hwnd);

    if (Observer* o = observer())
        o->windowCreated(hwnd, windowClass->name, windowName == nullptr ? L"" : windowName, style);

    detail::KeepAlive keep(w);
    CREATESTRUCTW create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG>(style),
        windowName, className, exStyle};
    if (!detail::callProcedure(w, w->proc, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        w->destroying) {
        if (!w->destroying) DestroyWindow(hwnd);
        return nullptr;
    }
    if (detail::callProcedure(w, w->proc, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(hwnd);
        return nullptr;
    }
    if (w->destroying) return nullptr;
    if (style & WS_VISIBLE) ShowWindow(hwnd, SW_SHOW);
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

    for (HWND other : detail::topLevelWindows()) {
        Window* o = liveWindow(other);
        if (o != nullptr && o->owner == hwnd && !o->destroying) DestroyWindow(other);
    }

    std::vector<HWND> tree;
    detail::collectTree(hwnd, tree);
    for (HWND h : tree) anyWindow(h)->destroying = true;
    w->style &= ~WS_VISIBLE;
    bool hadFocus = t.focus != nullptr && detail::isWithin(t.focus, hwnd);
    if (hadFocus) t.focus = nullptr;

    for (HWND h : tree)
        if (Window* d = anyWindow(h)) detail::callProcedure(d, d->proc, WM_DESTROY, 0, 0);
    for (auto it = tree.rbegin(); it != tree.rend(); ++it)
        if (Window* d = anyWindow(*it)) detail::callProcedure(d, d->proc, WM_NCDESTROY, 0, 0);

    if (w->isChild()) {
        if (Window* parent = anyWindow(w->parent)) detail::removeHandle(parent->children, hwnd);
    } else {
        detail::removeHandle(t.zOrder, hwnd);
        detail::removeHandle(t.activation, hwnd);
        if (w->menu != nullptr) detail::destroyMenuTree(w->menu);
        presenter().windowDestroyed(hwnd);
    }
    for (HWND h : tree) {
        Window* d = anyWindow(h);
        if (d->systemMenu != nullptr) detail::destroyMenuTree(d->systemMenu);
        d->systemMenu = nullptr;
        d->destroyed = true;
        detail::forgetWindowPixels(h);
    }
    if (t.focus != nullptr && detail::isWithin(t.focus, hwnd)) t.focus = nullptr;
    if (t.active != nullptr && detail::isWithin(t.active, hwnd)) detail::activateNext(hwnd);
    for (HWND h : tree)
        if (h != hwnd)
            if (Window* d = anyWindow(h); d != nullptr && d->procedureDepth == 0)
                detail::release(d);
    return TRUE;
}

// --- Procedures ------------------------------------------------------------------------------

LRESULT DefWindowProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return 0;
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        if (create != nullptr && create->lpszName != nullptr) w->text = create->lpszName;
        return TRUE;
    }
    case WM_SETTEXT:
        w->text = lParam != 0 ? reinterpret_cast<LPCWSTR>(lParam) : L"";
        detail::invalidateTree(w, true);
        return TRUE;
    case WM_GETTEXT:
        if (static_cast<int>(wParam) <= 0) return 0;
        return static_cast<LRESULT>(
            detail::copyText(w->text, reinterpret_cast<LPWSTR>(lParam), wParam));
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(w->text.size());
    case WM_CLOSE:
        DestroyWindow(hwnd);
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE && detail::closeAllowed(*w))
            SendMessageW(hwnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCLBUTTONDOWN: {
        // A press on a frame part: the window's scroll bars follow it, the menu bar opens.
        const POINT screen{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        RECT r{};
        GetWindowRect(hwnd, &r);
        if (wParam == HTVSCROLL || wParam == HTHSCROLL)
            detail::trackScrollBar(hwnd, wParam == HTVSCROLL ? SB_VERT : SB_HORZ,
                                   {screen.x - r.left, screen.y - r.top});
        else if (wParam == HTMENU)
            detail::menuBarPressed(hwnd, screen);
        return 0;
    }
    case WM_MOUSEWHEEL:
        // The wheel turns at the focus; what a child leaves goes to its parent.
        if (w->isChild() && w->parent != nullptr)
            return SendMessageW(w->parent, message, wParam, lParam);
        return 0;
    case WM_ERASEBKGND: {
        HBRUSH brush = w->windowClass->background; // the brush of the class at this moment
        const PaintServices& paint = detail::table().paint;
        if (brush == nullptr || paint.fillRect == nullptr || wParam == 0) return 0;
        RECT client;
        GetClientRect(hwnd, &client);
        paint.fillRect(reinterpret_cast<HDC>(wParam), client, brush);
        return 1;
    }
    case WM_PAINT:
        if (detail::table().paint.paintDefault != nullptr)
            detail::table().paint.paintDefault(hwnd);
        else
            validateWindow(hwnd);
        return 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
        return static_cast<LRESULT>(COLOR_WINDOW + 1);
    case WM_CTLCOLORSCROLLBAR:
        return static_cast<LRESULT>(COLOR_SCROLLBAR + 1);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORDLG:
        return static_cast<LRESULT>(COLOR_BTNFACE + 1);
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (procedure == nullptr) return 0;
    if (Window* w = anyWindow(hwnd)) {
        if (w->destroyed) return 0;
        return detail::callProcedure(w, procedure, message, wParam, lParam);
    }
    return procedure(hwnd, message, wParam, lParam);
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr) return 0;
    switch (index) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(w->isChild() ? w->parent : w->owner);
    case GWLP_ID:
        return w->id;
    case GWL_STYLE:
        return static_cast<LONG_PTR>(w->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(w->exStyle);
    case GWLP_USERDATA:
        return w->userData;
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return 0;
    LONG_PTR previous = GetWindowLongPtrW(hwnd, index);
    switch (index) {
    case GWLP_WNDPROC:
        w->proc = reinterpret_cast<WNDPROC>(value);
        break;
    case GWLP_HINSTANCE:
        w->instance = reinterpret_cast<HINSTANCE>(value);
        break;
    case GWLP_HWNDPARENT:
        if (!w->isChild()) w->owner = reinterpret_cast<HWND>(value);
        break;
    case GWLP_ID:
        w->id = static_cast<int>(value);
        break;
    case GWL_STYLE:
        w->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (w->style & WS_VISIBLE);
        break;
    case GWL_EXSTYLE:
        w->exStyle = static_cast<DWORD>(value);
        break;
    case GWLP_USERDATA:
        w->userData = value;
        break;
    default:
        return 0;
    }
    return previous;
}

// --- Text ------------------------------------------------------------------------------------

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

// --- State and geometry ------------------------------------------------------------------------

BOOL ShowWindow(HWND hwnd, int command) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    detail::KeepAlive keep(w);
    auto& t = detail::table();
    bool wasVisible = (w->style & WS_VISIBLE) != 0;
    if (command == SW_HIDE) {
        if (!wasVisible) return FALSE;
        w->style &= ~WS_VISIBLE;
        if (t.focus != nullptr && detail::isWithin(t.focus, hwnd)) SetFocus(nullptr);
        if (!w->isChild()) {
            presenter().windowChanged(hwnd);
            if (t.active == hwnd) detail::activateNext(hwnd);
        }
        return TRUE;
    }
    if (!wasVisible) {
        detail::keepOnScreen(w);
        w->style |= WS_VISIBLE;
        detail::invalidateTree(w, true);
    }
    if (!w->isChild()) {
        if (command == SW_SHOWNA || command == SW_SHOWNOACTIVATE) {
            detail::bringToTop(hwnd);
            presenter().windowChanged(hwnd);
        } else {
            detail::activateWindow(hwnd);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    for (HWND h = hwnd; h != nullptr;) {
        Window* w = liveWindow(h);
        if (w == nullptr || !(w->style & WS_VISIBLE)) return FALSE;
        h = w->isChild() ? w->parent : nullptr;
    }
    return hwnd != nullptr;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return FALSE;
    bool wasDisabled = (w->style & WS_DISABLED) != 0;
    if (enable) {
        w->style &= ~WS_DISABLED;
    } else {
        w->style |= WS_DISABLED;
        HWND focus = detail::table().focus;
        if (focus != nullptr && detail::isWithin(focus, hwnd)) SetFocus(nullptr);
    }
    if (wasDisabled == !enable) return wasDisabled;
    detail::invalidateTree(w, true);
    return wasDisabled;
}

BOOL IsWindowEnabled(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w != nullptr && !(w->style & WS_DISABLED);
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    (void)repaint; // a moved window is always painted again
    return SetWindowPos(hwnd, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return FALSE;
    detail::KeepAlive keep(w);
    RECT r = w->rect;
    int oldWidth = r.right - r.left, oldHeight = r.bottom - r.top;
    const LONG oldLeft = r.left, oldTop = r.top;
    if (!(flags & SWP_NOMOVE)) r = {x, y, x + oldWidth, y + oldHeight};
    if (!(flags & SWP_NOSIZE)) {
        r.right = r.left + std::max(cx, 0);
        r.bottom = r.top + std::max(cy, 0);
    }
    detail::setWindowRect(*w, r, !(flags & SWP_NOSIZE));
    bool resized =
        w->rect.right - w->rect.left != oldWidth || w->rect.bottom - w->rect.top != oldHeight;
    bool moved = w->rect.left != oldLeft || w->rect.top != oldTop;
    bool topLevel = !w->isChild();
    if (!(flags & SWP_NOZORDER)) {
        if (insertAfter == HWND_TOPMOST) w->exStyle |= WS_EX_TOPMOST;
        if (insertAfter == HWND_NOTOPMOST) w->exStyle &= ~WS_EX_TOPMOST;
        if (topLevel && insertAfter != HWND_BOTTOM) detail::bringToTop(hwnd);
    }
    if (flags & SWP_HIDEWINDOW) ShowWindow(hwnd, SW_HIDE);
    if (flags & SWP_SHOWWINDOW) ShowWindow(hwnd, (flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (topLevel && !(flags & SWP_NOACTIVATE) && (w->style & WS_VISIBLE))
        detail::activateWindow(hwnd);
    if (moved) {
        // Where the client area now lies: on the screen, or in the parent's client area.
        const RECT insets = detail::clientInsets(*w);
        SendMessageW(hwnd, WM_MOVE, 0,
                     MAKELPARAM(static_cast<WORD>(w->rect.left + insets.left),
                                static_cast<WORD>(w->rect.top + insets.top)));
    }
    if (resized) {
        detail::invalidateTree(w, true);
        RECT client;
        GetClientRect(hwnd, &client);
        SendMessageW(hwnd, WM_SIZE, SIZE_RESTORED,
                     MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    }
    if (topLevel) presenter().windowChanged(hwnd);
    return TRUE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    *rect = w->rect;
    if (w->isChild())
        if (Window* parent = anyWindow(w->parent)) {
            POINT origin = detail::clientOrigin(*parent);
            *rect = {rect->left + origin.x, rect->top + origin.y, rect->right + origin.x,
                     rect->bottom + origin.y};
        }
    return TRUE;
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle) {
    if (rect == nullptr) return FALSE;
    detail::Window model;
    model.style = style;
    model.exStyle = exStyle;
    model.menu = menu ? reinterpret_cast<HMENU>(static_cast<uintptr_t>(1)) : nullptr;
    const RECT insets = detail::clientInsets(model);
    *rect = {rect->left - insets.left, rect->top - insets.top, rect->right + insets.right,
             rect->bottom + insets.bottom};
    return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || rect == nullptr) return FALSE;
    RECT insets = detail::clientInsets(*w);
    int width = w->rect.right - w->rect.left - insets.left - insets.right;
    int height = w->rect.bottom - w->rect.top - insets.top - insets.bottom;
    *rect = {0, 0, std::max(width, 0), std::max(height, 0)};
    return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* point) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT origin = detail::clientOrigin(*w);
    point->x += origin.x;
    point->y += origin.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* point) {
    Window* w = anyWindow(hwnd);
    if (w == nullptr || point == nullptr) return FALSE;
    POINT origin = detail::clientOrigin(*w);
    point->x -= origin.x;
    point->y -= origin.y;
    return TRUE;
}

namespace {

HWND deepestAt(HWND hwnd, POINT point) {
    Window* w = liveWindow(hwnd);
    for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) {
        Window* c = liveWindow(*it);
        RECT r;
        if (c == nullptr || !(c->style & WS_VISIBLE) || !GetWindowRect(*it, &r)) continue;
        if (detail::inside(r, point)) return deepestAt(*it, point);
    }
    return hwnd;
}

} // namespace

HWND WindowFromPoint(POINT point) {
    const auto& order = detail::table().zOrder;
    for (int topmost = 1; topmost >= 0; --topmost)
        for (auto it = order.rbegin(); it != order.rend(); ++it) {
            Window* w = liveWindow(*it);
            if (w == nullptr || !(w->style & WS_VISIBLE) ||
                ((w->exStyle & WS_EX_TOPMOST) != 0) != (topmost == 1) ||
                !detail::inside(w->rect, point))
                continue;
            return deepestAt(*it, point);
        }
    return nullptr;
}

BOOL GetCursorPos(POINT* point) {
    if (point == nullptr) return FALSE;
    *point = detail::table().cursor;
    return TRUE;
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

// --- Focus -----------------------------------------------------------------------------------

HWND SetFocus(HWND hwnd) {
    auto& t = detail::table();
    HWND previous = t.focus;
    if (hwnd == nullptr) {
        t.focus = nullptr;
        if (previous != nullptr && IsWindow(previous)) SendMessageW(previous, WM_KILLFOCUS, 0, 0);
        return previous;
    }
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return nullptr;
    if (previous == hwnd) return previous;
    HWND top = detail::topLevelOf(hwnd);
    if (t.active != top) {
        t.active = top;
        detail::bringToTop(top);
        detail::removeHandle(t.activation, top);
        t.activation.push_back(top);
    }
    if (Window* topWindow = liveWindow(top)) topWindow->lastFocus = hwnd;
    t.focus = hwnd;
    if (previous != nullptr && IsWindow(previous))
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(hwnd), 0);
    if (t.focus == hwnd && IsWindow(hwnd))
        SendMessageW(hwnd, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    return previous;
}

HWND GetFocus() {
    return detail::table().focus;
}

HWND GetActiveWindow() {
    return detail::table().active;
}

// --- Painting requests -----------------------------------------------------------------------

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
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
        w->paintPending = false;
        SendMessageW(hwnd, WM_PAINT, 0, 0);
    }
    return TRUE;
}

HWND SetCapture(HWND hwnd) {
    auto& t = detail::table();
    HWND previous = t.capture;
    Window* w = liveWindow(hwnd);
    if (w == nullptr || w->destroying) return previous;
    t.capture = hwnd;
    if (previous != nullptr && previous != hwnd && IsWindow(previous))
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
    return previous;
}

BOOL ReleaseCapture() {
    auto& t = detail::table();
    HWND previous = t.capture;
    t.capture = nullptr;
    if (previous != nullptr && IsWindow(previous)) SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    HWND capture = detail::table().capture;
    return IsWindow(capture) ? capture : nullptr;
}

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

void validateWindow(HWND hwnd) {
    if (Window* w = liveWindow(hwnd)) {
        w->paintPending = false;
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
