// Menus inside the platform: their entries for drawing, the layout of menu bars and pop-up
// menus, and the tracking of an open menu by a person's mouse and keys.
#pragma once

#include "platform/menu.h"

#include <string>
#include <vector>

namespace win::detail {

struct MenuEntry {
    UINT flags = 0;
    UINT_PTR id = 0;
    HMENU popup = nullptr;
    std::wstring text;
    UINT_PTR bitmap = 0;
};
std::vector<MenuEntry> menuEntries(HMENU menu);

// The entries of a menu bar `width` wide, from its left end: one rectangle each.
std::vector<RECT> menuBarLayout(HMENU menu, int width);
// Draws the bar of a window into `bar` (coordinates of the context), the entry that is open
// or under the pointer highlighted.
void drawMenuBar(HWND hwnd, HDC dc, const RECT& bar);

// A press on the menu bar of a window (screen coordinates): an entry without a pop-up menu
// is chosen at once; otherwise its pop-up menu opens and the menu is followed, in a loop of
// its own, through the mouse (hover highlights, a release on an entry chooses it, a press
// outside closes) and the keys (arrows, Enter, Escape, mnemonics) until an entry is chosen,
// which posts WM_COMMAND(id, 0) to the window, or the menu is closed.
void menuBarPressed(HWND hwnd, POINT screen);
// The menu bar opened by the keyboard (WM_SYSCOMMAND SC_KEYMENU) of a window that is shown:
// with a letter, the entry whose mnemonic it is opens with its first entry highlighted, or is
// chosen when it has no pop-up menu; without one (Alt alone, F10), the bar's first entry is
// selected without opening. The menu is then followed as after a press.
void menuBarKeyed(HWND hwnd, wchar_t letter);
// The bar entry of a window shown open, or -1.
int openBarEntry(HWND hwnd);
// Closes every open menu without choosing.
void closeMenus();
// Closes the menu open in the window, if any, at once and without choosing: the window lost
// the activation (another of the program's windows became active, or the window system gave
// the keyboard to another program), and the keys typed next go where the keyboard went.
void closeMenuOf(HWND hwnd);
bool menuOpen();
// The procedure of the pop-up menu windows.
LRESULT menuPopupProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace win::detail
