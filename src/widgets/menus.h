// What popup menus, menu entries and file entries share: menu handles kept in the windows
// entries of their records, and the place of new menu-bar items.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

struct WidgetState;

namespace kalvot {

// Records whose windows entry holds a menu handle rather than a window.
bool holdsMenu(int type);
// The menu handle kept for record index.
win::HMENU menuOf(const WidgetState* state, int index);
void keepMenu(WidgetState* state, int index, win::HMENU menu);

// Adds an item to the current menu bar: before "&Help" while the bar shows it and Help
// entries are wanted, else at the end.
void addToMenuBar(WidgetState* state, win::UINT flags, uintptr_t item, const wchar_t* text);

// The state check and parent check of the menu creators: 0, or -1 after the box.
// Parents must be of type first or second.
int checkMenuParent(WidgetState* state, int parentIndex, int first, int second);

} // namespace kalvot
