// The creation sequence that every leaf widget shares.
#pragma once

#include "platform/win_types.h"

struct WidgetState;

namespace kalvot {

// The parent check and room for count records: 0, or -1 after the box.
int checkLeafParent(WidgetState* state, int parentId, int count = 1);
// A new record of type for the parent at recordCount, counted; returns its index.
int addLeafRecord(WidgetState* state, int parentId, int type);
// Places the widget at index (height h unless its parent is a FORM), creates its window
// as a child of the current main widget with the record index as control identifier,
// and stores the window and its size in the record.
win::HWND createLeafWindow(WidgetState* state, int index, const wchar_t* windowClass,
                           const wchar_t* text, win::DWORD style, int h, win::DWORD exStyle = 0);
// The style bits of the label justification: left, centred, or anything else.
win::DWORD justified(int justification, win::DWORD left, win::DWORD centred, win::DWORD other);

} // namespace kalvot
