// List strings: one text whose items are separated by the list separator character;
// n separators make n + 1 items, and an empty text is one empty item.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct WidgetState;

namespace kalvot {

// The items of a list string in the given user encoding, as wide texts; nothing (after the
// conversion's error box) when the list cannot be converted.
std::optional<std::vector<std::wstring>> listItems(WidgetState* state, int encoding,
                                                   const char* list);
// The items of a list string for a creator: a list that cannot be converted has none.
std::vector<std::wstring> listItemsOrNone(WidgetState* state, const char* list);
// A creator's initial selection among n items: 0 (none) to n; anything else becomes 1
// after the box "Selected list element out of range".
int initialSelection(WidgetState* state, int selected, int n);

} // namespace kalvot
