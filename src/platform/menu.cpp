/*
 * Keeps menus in one table keyed by handle number and implements the menu calls on it. A menu is a
 * list of entries, and an entry that opens a pop-up holds that pop-up's handle, so trees are
 * followed by looking each handle up again. Calls that address an entry by command or position go
 * through locate, which yields the owning menu and an index. A handle whose menu is gone finds
 * nothing, and the calls then return their failure values. Destroying a menu takes the pop-ups
 * below it along.
 */
#include "platform/menu.h"

#include "platform/menu_internal.h"
#include "platform/presenter.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win {

namespace {

// One entry. The flags are those given by the caller less MF_BYPOSITION, with the grayed and
// disabled bits changed later by EnableMenuItem.
struct MenuItem {
    UINT flags = 0;
    UINT_PTR id = 0; // command identifier (0 for pop-ups and separators)
    HMENU popup = nullptr;
    std::wstring text;
    // Handle passed in place of the text for MF_BITMAP, otherwise 0.
    UINT_PTR bitmap = 0;
};

struct Menu {
    bool isBar = false;
    std::vector<MenuItem> items;
};

std::map<uintptr_t, std::unique_ptr<Menu>>& menus() {
    static std::map<uintptr_t, std::unique_ptr<Menu>> table;
    return table;
}

// The pointer is good until the menu is destroyed; adding other menus does not move it, as the
// table holds each one through a unique_ptr.
Menu* findMenu(HMENU menu) {
    auto it = menus().find(reinterpret_cast<uintptr_t>(menu));
    return it == menus().end() ? nullptr : it->second.get();
}

HMENU newMenu(bool isBar) {
    auto number = detail::newHandleNumber();
    auto menu = std::make_unique<Menu>();
    menu->isBar = isBar;
    menus()[number] = std::move(menu);
    return reinterpret_cast<HMENU>(number);
}

MenuItem makeItem(UINT flags, UINT_PTR item, LPCWSTR text) {
    MenuItem entry;
    // MF_BYPOSITION tells how InsertMenuW finds the place and is no property of the entry, so it
    // must not show up in GetMenuState.
    entry.flags = flags & ~MF_BYPOSITION;
    if (flags & MF_POPUP)
        entry.popup = reinterpret_cast<HMENU>(item);
    else if (!(flags & MF_SEPARATOR))
        entry.id = item;
    // With MF_BITMAP the text pointer is really a handle and must not be read as characters.
    if (flags & MF_BITMAP)
        entry.bitmap = reinterpret_cast<UINT_PTR>(text);
    else if (text != nullptr && !(flags & MF_SEPARATOR))
        entry.text = text;
    return entry;
}

// The menu and position of an entry, by position or by command (searching pop-ups too).
bool locate(HMENU menu, UINT item, UINT flags, Menu** owner, size_t* index) {
    // On failure owner and index may not be relied on; callers use them after a true result.
    Menu* m = findMenu(menu);
    if (m == nullptr) return false;
    if (flags & MF_BYPOSITION) {
        if (item >= m->items.size()) return false;
        *owner = m;
        *index = item;
        return true;
    }
    for (size_t i = 0; i < m->items.size(); ++i) {
        const MenuItem& entry = m->items[i];
        // Pop-ups and separators carry id 0, so they are passed over here; otherwise a search for
        // command 0 would find them. A pop-up entry can therefore be addressed by position alone.
        if (entry.popup == nullptr && !(entry.flags & MF_SEPARATOR) && entry.id == item) {
            *owner = m;
            *index = i;
            return true;
        }
        // The search goes depth first: a command inside an earlier pop-up wins over the same
        // command further down this menu.
        if (entry.popup != nullptr && locate(entry.popup, item, flags, owner, index)) return true;
    }
    return false;
}

} // namespace

namespace detail {

// Needs no memory: a window's destruction takes its menus with it.
void destroyMenuTree(HMENU menu) {
    auto it = menus().find(reinterpret_cast<uintptr_t>(menu));
    if (it == menus().end()) return;
    // The menu leaves the table before its pop-ups are visited, so a handle met a second time on
    // the way down is no longer found and the recursion ends there. The local pointer keeps the
    // entries alive for the loop.
    const std::unique_ptr<Menu> m = std::move(it->second);
    menus().erase(it);
    for (const MenuItem& entry : m->items)
        if (entry.popup != nullptr) destroyMenuTree(entry.popup);
}

HMENU createSystemMenu() {
    HMENU menu = newMenu(false);
    AppendMenuW(menu, MF_STRING, SC_CLOSE, L"&Close");
    return menu;
}

bool closeAllowed(const Window& window) {
    if (!(window.style & WS_SYSMENU)) return false;
    // The system menu is made on the first GetSystemMenu call; until then nobody can have grayed
    // its close entry.
    if (window.systemMenu == nullptr) return true;
    UINT state = GetMenuState(window.systemMenu, SC_CLOSE, MF_BYCOMMAND);
    // A missing entry, as after the system menu was destroyed, refuses closing just as a grayed
    // one does.
    return state != 0xFFFFFFFF && !(state & (MF_GRAYED | MF_DISABLED));
}

void resetMenus() {
    // Open menus are closed while their handles can still be looked up.
    closeMenus();
    menus().clear();
}

// An unknown handle gives an empty list, the same as a menu without entries.
std::vector<MenuEntry> menuEntries(HMENU menu) {
    std::vector<MenuEntry> entries;
    if (Menu* m = findMenu(menu))
        for (const MenuItem& item : m->items)
            entries.push_back({item.flags, item.id, item.popup, item.text, item.bitmap});
    return entries;
}

} // namespace detail

HMENU CreateMenu() {
    return newMenu(true);
}

HMENU CreatePopupMenu() {
    return newMenu(false);
}

BOOL DestroyMenu(HMENU menu) {
    if (findMenu(menu) == nullptr) return FALSE;
    detail::destroyMenuTree(menu);
    return TRUE;
}

BOOL IsMenu(HMENU menu) {
    return findMenu(menu) != nullptr;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
    Menu* m = findMenu(menu);
    if (m == nullptr) return FALSE;
    // A pop-up must exist before it is attached. From then on it is destroyed together with this
    // menu.
    if ((flags & MF_POPUP) && findMenu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
    m->items.push_back(makeItem(flags, item, text));
    return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
    if ((flags & MF_POPUP) && findMenu(reinterpret_cast<HMENU>(item)) == nullptr) return FALSE;
    Menu* owner = nullptr;
    size_t index = 0;
    // By command, the owner found may be a pop-up below the given menu, and the new entry then
    // goes into that pop-up.
    if (!locate(menu, position, flags, &owner, &index)) {
        // By position past the end appends, as Windows does.
        Menu* m = findMenu(menu);
        if (m == nullptr || !(flags & MF_BYPOSITION)) return FALSE;
        owner = m;
        // Position 5 in a menu of three entries becomes index 3, the end of the list.
        index = m->items.size();
    }
    owner->items.insert(owner->items.begin() + static_cast<std::ptrdiff_t>(index),
                        makeItem(flags, item, text));
    return TRUE;
}

int EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    Menu* owner = nullptr;
    size_t index = 0;
    if (!locate(menu, item, flags, &owner, &index)) return -1;
    MenuItem& entry = owner->items[index];
    int previous = static_cast<int>(entry.flags & (MF_GRAYED | MF_DISABLED));
    // Both state bits are replaced together. An entry with MF_CHECKED (0x0008) given MF_GRAYED
    // becomes 0x0009 and 0 is returned; MF_ENABLED then brings back 0x0008 and returns 1.
    entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    return previous;
}

HMENU GetSystemMenu(HWND hwnd, BOOL revert) {
    detail::Window* window = detail::liveWindow(hwnd);
    if (window == nullptr || !(window->style & WS_SYSMENU)) return nullptr;
    // Reverting replaces the menu with a fresh one whose close entry is enabled, and returns null;
    // the handle given out before is dead, so a caller must ask again without revert.
    if (window->systemMenu == nullptr || revert) {
        if (window->systemMenu != nullptr) detail::destroyMenuTree(window->systemMenu);
        window->systemMenu = detail::createSystemMenu();
        if (revert) return nullptr;
    }
    return window->systemMenu;
}

BOOL DrawMenuBar(HWND hwnd) {
    if (detail::liveWindow(hwnd) == nullptr) return FALSE;
    // The calls that change entries do not notify the presenter themselves; this one does.
    presenter().windowPainted(hwnd);
    return TRUE;
}

int GetMenuItemCount(HMENU menu) {
    Menu* m = findMenu(menu);
    return m == nullptr ? -1 : static_cast<int>(m->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* m = findMenu(menu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return 0xFFFFFFFF;
    const MenuItem& entry = m->items[position];
    // A separator gives 0 here, while a pop-up gives the same value as a position out of range.
    return entry.popup != nullptr ? 0xFFFFFFFF : static_cast<UINT>(entry.id);
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* m = findMenu(menu);
    if (m == nullptr || position < 0 || static_cast<size_t>(position) >= m->items.size())
        return nullptr;
    return m->items[position].popup;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    Menu* owner = nullptr;
    size_t index = 0;
    if (!locate(menu, item, flags, &owner, &index)) return 0xFFFFFFFF;
    return owner->items[index].flags;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags) {
    Menu* owner = nullptr;
    size_t index = 0;
    if (!locate(menu, item, flags, &owner, &index)) return 0;
    const std::wstring& text = owner->items[index].text;
    // Without a buffer the result is the length of the text, not counting a terminator. Separators
    // and bitmap entries have no text and give 0, like an entry that is not found.
    if (buffer == nullptr || maxCount <= 0) return static_cast<int>(text.size());
    return static_cast<int>(detail::copyText(text, buffer, static_cast<size_t>(maxCount)));
}

} // namespace win
