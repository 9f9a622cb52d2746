// Menu bars and pop-up menus on the screen: their layout and look, and the loop that follows
// a person through an open menu.
#include "platform/control_drawing.h"
#include "platform/images.h"
#include "platform/letter_case.h"
#include "platform/menu_internal.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/presenter.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace win::detail {

namespace {

constexpr int kBarPadding = 7;   // left and right of a bar entry's text
constexpr int kPopupFrame = 3;   // raised edge and a pixel of face
constexpr int kCheckColumn = 18; // room for a check mark before the text
constexpr int kArrowColumn = 18; // room for a sub-menu arrow after the text
constexpr int kSeparatorHeight = 9;

int textWidth(HDC dc, const std::wstring& text) {
    RECT r{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_CALCRECT);
    return r.right;
}

int itemHeight() {
    MeasuringDc dc(GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    return tm.tmHeight + 4;
}

bool selectable(const MenuEntry& e) {
    return !(e.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

SIZE bitmapSize(UINT_PTR bitmap) {
    BITMAP bm{};
    if (GetObjectW(reinterpret_cast<HBITMAP>(bitmap), sizeof bm, &bm) == 0) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

// The rectangles of a pop-up menu's entries inside its window, and the window's size.
std::vector<RECT> popupLayout(HMENU menu, SIZE* size) {
    MeasuringDc dc(GetStockObject(DEFAULT_GUI_FONT));
    const std::vector<MenuEntry> entries = menuEntries(menu);
    const int height = itemHeight();
    int widest = 0, y = kPopupFrame;
    std::vector<RECT> rects;
    for (const MenuEntry& e : entries) {
        int h = height, w = 0;
        if (e.flags & MF_SEPARATOR) {
            h = kSeparatorHeight;
        } else if (e.flags & MF_BITMAP) {
            const SIZE bm = bitmapSize(e.bitmap);
            w = bm.cx;
            h = std::max<int>(h, bm.cy + 2);
        } else {
            w = textWidth(dc.get(), e.text);
        }
        widest = std::max(widest, w);
        rects.push_back({kPopupFrame, y, 0, y + h});
        y += h;
    }
    const int width = 2 * kPopupFrame + kCheckColumn + widest + kArrowColumn;
    for (RECT& r : rects) r.right = width - kPopupFrame;
    if (size != nullptr) *size = {width, y + kPopupFrame};
    return rects;
}

void drawEntryText(HDC dc, const MenuEntry& e, RECT r, bool hot) {
    const bool enabled = !(e.flags & (MF_GRAYED | MF_DISABLED));
    SetTextColor(dc, GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT));
    if (e.flags & MF_BITMAP) {
        const SIZE bm = bitmapSize(e.bitmap);
        drawImage(dc, IMAGE_BITMAP, static_cast<LPARAM>(e.bitmap),
                  {r.left, r.top + (r.bottom - r.top - bm.cy) / 2});
        return;
    }
    if (!enabled && hot) { // grey on the highlight, no emboss
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        drawLabel(dc, e.text, r, DT_SINGLELINE | DT_VCENTER, true);
        return;
    }
    drawLabel(dc, e.text, r, DT_SINGLELINE | DT_VCENTER, enabled);
}

// --- Tracking ----------------------------------------------------------------------------------

struct OpenPopup {
    HWND window = nullptr;
    HMENU menu = nullptr;
    int hot = -1;
    std::vector<RECT> items; // client coordinates of the pop-up window
};

struct Tracking {
    HWND owner = nullptr;
    int barEntry = -1;
    std::vector<OpenPopup> popups;
    bool ended = false;
    std::optional<UINT> chosen;
    // Alt or F10 pressed while the menu is open: its release leaves the menu.
    WPARAM leavingKey = 0;
    // A pop-up menu of the bar was opened: from then on the arrows along the bar open the
    // menus they reach; before, with the bar only selected, they move the selection.
    bool dropped = false;
};

std::optional<Tracking> tracking;

RECT barOnScreen(HWND owner) {
    Window* w = liveWindow(owner);
    if (w == nullptr) return {};
    RECT window{};
    GetWindowRect(owner, &window);
    const RECT bar = frameLayout(*w).menuBar;
    return {window.left + bar.left, window.top + bar.top, window.left + bar.right,
            window.top + bar.bottom};
}

// The bar entry under a screen point, or -1.
int barEntryAt(HWND owner, POINT screen) {
    const RECT bar = barOnScreen(owner);
    if (!inside(bar, screen)) return -1;
    const std::vector<RECT> rects = menuBarLayout(GetMenu(owner), bar.right - bar.left);
    for (size_t i = 0; i < rects.size(); ++i)
        if (inside(rects[i], {screen.x - bar.left, screen.y - bar.top})) return static_cast<int>(i);
    return -1;
}

void repaintBar(HWND owner) {
    if (IsWindow(owner)) presenter().windowPainted(owner);
}

void closePopupsFrom(size_t level) {
    while (tracking->popups.size() > level) {
        HWND window = tracking->popups.back().window;
        tracking->popups.pop_back();
        DestroyWindow(window);
    }
}

void openPopup(HMENU menu, POINT at) {
    SIZE size{};
    OpenPopup popup;
    popup.menu = menu;
    popup.items = popupLayout(menu, &size);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN),
              screenHeight = GetSystemMetrics(SM_CYSCREEN);
    at.x = std::max(0, std::min<int>(at.x, screenWidth - size.cx));
    at.y = std::max(0, std::min<int>(at.y, screenHeight - size.cy));
    popup.window =
        CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE, L"#32768", L"", WS_POPUP, at.x, at.y,
                        size.cx, size.cy, tracking->owner, nullptr, nullptr, nullptr);
    if (popup.window == nullptr) return;
    tracking->popups.push_back(popup);
    ShowWindow(popup.window, SW_SHOWNA);
    if (tracking->popups.size() == 1) SetCapture(popup.window);
}

void showBarEntry(int entry) {
    closePopupsFrom(0);
    tracking->barEntry = entry;
    repaintBar(tracking->owner);
    const std::vector<MenuEntry> entries = menuEntries(GetMenu(tracking->owner));
    if (entry < 0 || entry >= static_cast<int>(entries.size()) || entries[entry].popup == nullptr)
        return;
    const RECT bar = barOnScreen(tracking->owner);
    const RECT r = menuBarLayout(GetMenu(tracking->owner), bar.right - bar.left)[entry];
    openPopup(entries[entry].popup, {bar.left + r.left, bar.bottom});
    if (tracking->popups.empty()) return;
    tracking->dropped = true;
    SetCapture(tracking->popups.front().window);
}

// The bar entry becomes the selected one, its menu not opened: the bar as Alt or F10 selects
// it, before any of its menus was opened.
void selectBarEntry(int entry) {
    if (tracking->barEntry == entry) return;
    tracking->barEntry = entry;
    repaintBar(tracking->owner);
}

void setHot(size_t level, int hot) {
    OpenPopup& popup = tracking->popups[level];
    if (popup.hot == hot) return;
    popup.hot = hot;
    InvalidateRect(popup.window, nullptr, FALSE);
}

// Opens the sub-menu of the level's highlighted entry, if it has one.
void openSubMenu(size_t level) {
    closePopupsFrom(level + 1);
    const OpenPopup& popup = tracking->popups[level];
    const std::vector<MenuEntry> entries = menuEntries(popup.menu);
    if (popup.hot < 0 || popup.hot >= static_cast<int>(entries.size()) ||
        entries[popup.hot].popup == nullptr || !selectable(entries[popup.hot]))
        return;
    RECT window{};
    GetWindowRect(popup.window, &window);
    const RECT item = popup.items[popup.hot];
    openPopup(entries[popup.hot].popup,
              {window.right - kPopupFrame, window.top + item.top - kPopupFrame});
}

void end(std::optional<UINT> chosen) {
    tracking->chosen = chosen;
    tracking->ended = true;
}

// Chooses the highlighted entry of a level: a command ends the menu, a sub-menu opens.
void chooseHot(size_t level) {
    const OpenPopup& popup = tracking->popups[level];
    const std::vector<MenuEntry> entries = menuEntries(popup.menu);
    if (popup.hot < 0 || popup.hot >= static_cast<int>(entries.size()) ||
        !selectable(entries[popup.hot]))
        return;
    const MenuEntry& e = entries[popup.hot];
    if (e.popup != nullptr) {
        openSubMenu(level);
        if (tracking->popups.size() > level + 1) setHot(level + 1, 0);
        return;
    }
    end(static_cast<UINT>(e.id));
}

// The level and entry under a screen point: the deepest pop-up first.
std::optional<std::pair<size_t, int>> popupEntryAt(POINT screen) {
    for (size_t level = tracking->popups.size(); level-- > 0;) {
        const OpenPopup& popup = tracking->popups[level];
        RECT window{};
        GetWindowRect(popup.window, &window);
        if (!inside(window, screen)) continue;
        const POINT p{screen.x - window.left, screen.y - window.top};
        for (size_t i = 0; i < popup.items.size(); ++i)
            if (inside(popup.items[i], p)) return std::make_pair(level, static_cast<int>(i));
        return std::make_pair(level, -1);
    }
    return std::nullopt;
}

// The pointer over the open menus and the bar. Over the bar it opens the menus it reaches once
// one was opened; before, with the bar only selected (Alt or F10), it selects the entry it is
// over, and a press opens that entry's menu.
void mouse(UINT message, POINT screen) {
    const auto at = popupEntryAt(screen);
    const int bar = barEntryAt(tracking->owner, screen);
    if (at) {
        const auto [level, entry] = *at;
        const std::vector<MenuEntry> entries = menuEntries(tracking->popups[level].menu);
        const bool usable = entry >= 0 && entry < static_cast<int>(entries.size()) &&
                            !(entries[entry].flags & MF_SEPARATOR);
        setHot(level, usable ? entry : -1);
        if (message == WM_MOUSEMOVE && usable && entries[entry].popup != nullptr)
            openSubMenu(level);
        else if (message == WM_MOUSEMOVE && usable)
            closePopupsFrom(level + 1);
        if (message == WM_LBUTTONUP && usable && entries[entry].popup == nullptr) chooseHot(level);
        return;
    }
    if (bar >= 0) {
        const std::vector<MenuEntry> entries = menuEntries(GetMenu(tracking->owner));
        const bool command = bar < static_cast<int>(entries.size()) &&
                             entries[bar].popup == nullptr && selectable(entries[bar]);
        if (message == WM_LBUTTONDOWN && command)
            end(static_cast<UINT>(entries[bar].id));
        else if (!tracking->dropped && message == WM_MOUSEMOVE)
            selectBarEntry(bar);
        else if (!tracking->dropped && message == WM_LBUTTONDOWN)
            showBarEntry(bar);
        else if (bar != tracking->barEntry &&
                 (message == WM_MOUSEMOVE || message == WM_LBUTTONDOWN))
            showBarEntry(bar);
        else if (message == WM_LBUTTONDOWN)
            end(std::nullopt); // a second press on the open entry closes it
        return;
    }
    if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) end(std::nullopt);
}

// The next bar entry (step 1) or the previous one (-1), round the bar: its pop-up menu opens
// with its first entry highlighted once a menu was opened; else it is only selected.
void stepBar(int step) {
    const int count = GetMenuItemCount(GetMenu(tracking->owner));
    if (count <= 0) return;
    const int entry = (tracking->barEntry + step + count) % count;
    if (!tracking->dropped) {
        selectBarEntry(entry);
        return;
    }
    showBarEntry(entry);
    if (!tracking->popups.empty()) setHot(0, 0);
}

void stepHot(size_t level, int step) {
    const std::vector<MenuEntry> entries = menuEntries(tracking->popups[level].menu);
    const int count = static_cast<int>(entries.size());
    if (count == 0) return;
    int hot = std::min(tracking->popups[level].hot, count - 1);
    for (int tries = 0; tries < count; ++tries) {
        hot = hot < 0 ? (step > 0 ? 0 : count - 1) : (hot + step + count) % count;
        if (!(entries[hot].flags & MF_SEPARATOR)) break;
    }
    setHot(level, hot);
}

// Opens the bar entry's pop-up menu with its first entry highlighted, as the keyboard does;
// an entry without one is chosen.
void chooseBarEntry(int entry) {
    const std::vector<MenuEntry> entries = menuEntries(GetMenu(tracking->owner));
    if (entry < 0 || entry >= static_cast<int>(entries.size()) || !selectable(entries[entry]))
        return;
    if (entries[entry].popup == nullptr) {
        end(static_cast<UINT>(entries[entry].id));
        return;
    }
    showBarEntry(entry);
    if (!tracking->popups.empty()) stepHot(0, 1);
}

// The selected bar entry with no pop-up menu open (an entry without one, or the bar as Alt
// or F10 selects it): Enter and the up and down arrows open or choose it, the left and right
// arrows move along the bar, Escape leaves.
void barKey(WPARAM key) {
    if (key == VK_RETURN || key == VK_DOWN || key == VK_UP)
        chooseBarEntry(tracking->barEntry);
    else if (key == VK_LEFT || key == VK_RIGHT)
        stepBar(key == VK_RIGHT ? 1 : -1);
    else if (key == VK_ESCAPE)
        end(std::nullopt);
}

void key(WPARAM key) {
    if (tracking->popups.empty()) {
        barKey(key);
        return;
    }
    const size_t level = tracking->popups.size() - 1;
    switch (key) {
    case VK_ESCAPE:
        if (level == 0)
            end(std::nullopt);
        else
            closePopupsFrom(level);
        break;
    case VK_UP:
        stepHot(level, -1);
        break;
    case VK_DOWN:
        stepHot(level, 1);
        break;
    case VK_RIGHT: {
        const OpenPopup& popup = tracking->popups[level];
        const std::vector<MenuEntry> entries = menuEntries(popup.menu);
        if (popup.hot >= 0 && popup.hot < static_cast<int>(entries.size()) &&
            entries[popup.hot].popup != nullptr)
            chooseHot(level);
        else
            stepBar(1);
        break;
    }
    case VK_LEFT:
        if (level > 0)
            closePopupsFrom(level);
        else
            stepBar(-1);
        break;
    case VK_RETURN:
        chooseHot(level);
        break;
    default:
        break;
    }
}

// The selectable entry whose mnemonic (the letter after '&') is the character, or -1.
int mnemonicEntry(const std::vector<MenuEntry>& entries, wchar_t ch) {
    for (size_t i = 0; i < entries.size(); ++i)
        if (selectable(entries[i]) && hasMnemonic(entries[i].text, ch)) return static_cast<int>(i);
    return -1;
}

// A typed letter chooses the entry whose mnemonic it is: of the open pop-up menu, else of
// the bar.
void character(wchar_t ch) {
    if (tracking->popups.empty()) {
        const int entry = mnemonicEntry(menuEntries(GetMenu(tracking->owner)), ch);
        if (entry >= 0) chooseBarEntry(entry);
        return;
    }
    const size_t level = tracking->popups.size() - 1;
    const int entry = mnemonicEntry(menuEntries(tracking->popups[level].menu), ch);
    if (entry < 0) return;
    setHot(level, entry);
    chooseHot(level);
}

// Alt or F10 pressed again while the menu is open leaves it when let go, as it does on
// Windows; the release of the Alt that opened the menu is let pass.
void leavingKey(const MSG& msg) {
    const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
    const bool repeated = (msg.lParam & 0x40000000) != 0;
    if (down && !repeated)
        tracking->leavingKey = msg.wParam;
    else if (down)
        return;
    else if (msg.wParam == tracking->leavingKey)
        end(std::nullopt);
}

void runMenuLoop() {
    MSG msg;
    while (!tracking->ended) {
        if (!GetMessageW(&msg, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (!IsWindow(tracking->owner)) break;
        const bool isMouse = (msg.message >= WM_MOUSEMOVE && msg.message <= WM_RBUTTONUP) ||
                             (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCLBUTTONUP);
        if (isMouse) {
            POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
            UINT message = msg.message;
            if (msg.message >= WM_NCMOUSEMOVE && msg.message <= WM_NCLBUTTONUP)
                message = msg.message - WM_NCMOUSEMOVE + WM_MOUSEMOVE; // already on the screen
            else if (msg.hwnd != nullptr)
                ClientToScreen(msg.hwnd, &screen);
            mouse(message, screen);
            continue;
        }
        const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        const bool keyUp = msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP;
        if ((keyDown || keyUp) && (msg.wParam == static_cast<WPARAM>(VK_MENU) ||
                                   msg.wParam == static_cast<WPARAM>(VK_F10))) {
            leavingKey(msg);
            continue;
        }
        if (keyDown) {
            tracking->leavingKey = 0;
            key(msg.wParam);
            TranslateMessage(&msg);
            continue;
        }
        if (msg.message == WM_CHAR || msg.message == WM_SYSCHAR) {
            character(static_cast<wchar_t>(msg.wParam));
            continue;
        }
        if (keyUp) continue;
        DispatchMessageW(&msg);
        if (!tracking->popups.empty() && GetCapture() != tracking->popups.front().window)
            break; // someone else took the mouse
    }
}

} // namespace

std::vector<RECT> menuBarLayout(HMENU menu, int width) {
    MeasuringDc dc(GetStockObject(DEFAULT_GUI_FONT));
    const int height = GetSystemMetrics(SM_CYMENU);
    std::vector<RECT> rects;
    int x = 0;
    for (const MenuEntry& e : menuEntries(menu)) {
        int w = 2 * kBarPadding;
        if (e.flags & MF_BITMAP)
            w += bitmapSize(e.bitmap).cx;
        else if (!(e.flags & MF_SEPARATOR))
            w += textWidth(dc.get(), e.text);
        rects.push_back({x, 0, std::min(x + w, std::max(width, x)), height});
        x += w;
    }
    return rects;
}

void drawMenuBar(HWND hwnd, HDC dc, const RECT& bar) {
    fillSystem(dc, bar, COLOR_MENU);
    HMENU menu = GetMenu(hwnd);
    const std::vector<MenuEntry> entries = menuEntries(menu);
    const std::vector<RECT> rects = menuBarLayout(menu, bar.right - bar.left);
    HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    const int open = openBarEntry(hwnd);
    for (size_t i = 0; i < entries.size(); ++i) {
        const RECT r{bar.left + rects[i].left, bar.top + rects[i].top, bar.left + rects[i].right,
                     bar.top + rects[i].bottom};
        const bool hot = static_cast<int>(i) == open;
        if (hot) fillSystem(dc, r, COLOR_HIGHLIGHT);
        drawEntryText(dc, entries[i], {r.left + kBarPadding, r.top, r.right, r.bottom}, hot);
    }
    SelectObject(dc, previous);
}

int openBarEntry(HWND hwnd) {
    return tracking && tracking->owner == hwnd ? tracking->barEntry : -1;
}

bool menuOpen() {
    return tracking.has_value();
}

void closeMenus() {
    if (tracking) tracking->ended = true;
}

void closeMenuOf(HWND hwnd) {
    if (!tracking || tracking->owner != hwnd || tracking->ended) return;
    // The pop-up menus leave the screen now, not when the loop that follows the menu next
    // takes a message: the window's deactivation may come while that loop waits, or while a
    // loop nested in it runs. The message posted wakes the waiting loop, which ends before a
    // key typed next can reach the menu.
    const bool captured =
        !tracking->popups.empty() && GetCapture() == tracking->popups.front().window;
    closePopupsFrom(0);
    if (captured) ReleaseCapture();
    tracking->barEntry = -1;
    tracking->ended = true;
    repaintBar(hwnd);
    PostMessageW(nullptr, WM_NULL, 0, 0);
}

namespace {

// Follows the menu of the window's bar, from the entry given, until it is left: `opened`, with
// the entry's pop-up menu open (the mouse's way, and the keyboard's with a mnemonic), else with
// the entry only selected (the keyboard's way with Alt or F10).
void trackMenu(HWND hwnd, int entry, bool opened, bool firstHot) {
    // The menu closes, the capture goes and the bar shows no entry when the menu is left, also
    // when the program's exception from a callback that the loop ran passes through it; an
    // entry is chosen only by a menu left normally.
    struct Ending {
        int unwinding = std::uncaught_exceptions();
        ~Ending() {
            if (!tracking) return;
            const HWND owner = tracking->owner;
            const bool choose =
                std::uncaught_exceptions() <= unwinding && tracking->chosen.has_value();
            const UINT chosen = choose ? *tracking->chosen : 0;
            HWND capture = tracking->popups.empty() ? nullptr : tracking->popups.front().window;
            closePopupsFrom(0);
            tracking.reset();
            if (capture != nullptr && GetCapture() == capture) ReleaseCapture();
            repaintBar(owner);
            if (choose && IsWindow(owner))
                PostMessageW(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
        }
    } ending;
    tracking.emplace();
    tracking->owner = hwnd;
    if (opened) {
        showBarEntry(entry);
        if (firstHot && !tracking->popups.empty()) stepHot(0, 1);
    } else {
        tracking->barEntry = entry;
        repaintBar(hwnd);
    }
    runMenuLoop();
}

} // namespace

void menuBarPressed(HWND hwnd, POINT screen) {
    if (tracking || GetMenu(hwnd) == nullptr) return;
    const int entry = barEntryAt(hwnd, screen);
    const std::vector<MenuEntry> entries = menuEntries(GetMenu(hwnd));
    if (entry < 0 || !selectable(entries[entry])) return;
    if (entries[entry].popup == nullptr) {
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(entries[entry].id), 0), 0);
        return;
    }
    trackMenu(hwnd, entry, true, false);
}

void menuBarKeyed(HWND hwnd, wchar_t letter) {
    if (tracking || GetMenu(hwnd) == nullptr || !IsWindowVisible(hwnd) || !IsWindowEnabled(hwnd) ||
        IsIconic(hwnd))
        return;
    const std::vector<MenuEntry> entries = menuEntries(GetMenu(hwnd));
    if (letter == 0) {
        if (!entries.empty()) trackMenu(hwnd, 0, false, false);
        return;
    }
    const int entry = mnemonicEntry(entries, letter);
    if (entry < 0) return;
    if (entries[entry].popup == nullptr) {
        PostMessageW(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(entries[entry].id), 0), 0);
        return;
    }
    trackMenu(hwnd, entry, true, true);
}

LRESULT menuPopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_PAINT) return DefWindowProcW(hwnd, message, wParam, lParam);
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    RECT client{};
    GetClientRect(hwnd, &client);
    fillSystem(dc, client, COLOR_MENU);
    drawEdge(dc, client, Edge::raised);
    const OpenPopup* popup = nullptr;
    if (tracking)
        for (const OpenPopup& p : tracking->popups)
            if (p.window == hwnd) popup = &p;
    if (popup != nullptr) {
        HGDIOBJ previous = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
        const std::vector<MenuEntry> entries = menuEntries(popup->menu);
        for (size_t i = 0; i < entries.size() && i < popup->items.size(); ++i) {
            const MenuEntry& e = entries[i];
            const RECT r = popup->items[i];
            if (e.flags & MF_SEPARATOR) {
                const int y = (r.top + r.bottom) / 2 - 1;
                drawEdge(dc, {r.left + 1, y, r.right - 1, y + 2}, Edge::etched);
                continue;
            }
            const bool hot = static_cast<int>(i) == popup->hot;
            if (hot) fillSystem(dc, r, COLOR_HIGHLIGHT);
            const COLORREF mark = GetSysColor(hot ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT);
            if (e.flags & MF_CHECKED)
                drawCheckMark(dc, {r.left + 5, r.top + (r.bottom - r.top - 7) / 2}, mark);
            drawEntryText(dc, e, {r.left + kCheckColumn, r.top, r.right - kArrowColumn, r.bottom},
                          hot);
            if (e.popup != nullptr)
                drawArrow(dc, {r.right - kArrowColumn + 4, r.top, r.right - 4, r.bottom},
                          Direction::right, mark);
        }
        SelectObject(dc, previous);
    }
    EndPaint(hwnd, &ps);
    return 0;
}

} // namespace win::detail
