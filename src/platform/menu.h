// Menus: menu bars and pop-up menus, their entries, and the system menu's close entry.
// Choosing an entry sends WM_COMMAND(id, 0) to the window that owns the menu bar.
#pragma once

#include "platform/window.h"

namespace win {

inline constexpr UINT MF_STRING = 0x0000;
inline constexpr UINT MF_BYCOMMAND = 0x0000;
inline constexpr UINT MF_ENABLED = 0x0000;
inline constexpr UINT MF_GRAYED = 0x0001;
inline constexpr UINT MF_DISABLED = 0x0002;
inline constexpr UINT MF_BITMAP = 0x0004;
inline constexpr UINT MF_CHECKED = 0x0008;
inline constexpr UINT MF_POPUP = 0x0010;
inline constexpr UINT MF_BYPOSITION = 0x0400;
inline constexpr UINT MF_SEPARATOR = 0x0800;

inline constexpr UINT SC_CLOSE = 0xF060;
// The menu bar opened by the keyboard: lParam the letter typed with Alt, 0 for Alt alone or F10.
inline constexpr UINT SC_KEYMENU = 0xF100;

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and its pop-ups.
BOOL DestroyMenu(HMENU menu);
// `item` is the command identifier, or the pop-up menu for MF_POPUP; with MF_BITMAP the
// bitmap handle stands in `text`.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
// Inserts before the entry at `position` (MF_BYPOSITION) or before the entry with that
// command, looked for in the pop-ups too (MF_BYCOMMAND).
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// Returns the previous state (MF_ENABLED, MF_GRAYED, MF_DISABLED), or -1 without the entry.
int EnableMenuItem(HMENU menu, UINT item, UINT flags);
// The window's system menu, holding the close entry (SC_CLOSE); graying it disables the
// close box.
HMENU GetSystemMenu(HWND hwnd, BOOL revert);
BOOL DrawMenuBar(HWND hwnd);

int GetMenuItemCount(HMENU menu);
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
// The entry's flags (MF_GRAYED, MF_POPUP, ...), or 0xFFFFFFFF without the entry.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int maxCount, UINT flags);
BOOL IsMenu(HMENU menu);

} // namespace win
