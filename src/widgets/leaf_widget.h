// The creation sequence that every leaf widget shares.
#pragma once

#include "platform/win_types.h"

#include <cstdlib>
#include <memory>

struct WidgetState;

namespace kalvot {

// The parent check and room for count records: 0, or -1 after the box.
int checkLeafParent(WidgetState* state, int parentId, int count = 1);
// A new record of type for the parent at recordCount, counted; returns its index.
int addLeafRecord(WidgetState* state, int parentId, int type);

// Where a widget's window goes, in the current main widget's client coordinates.
struct LeafRect {
    int x, y, w, h;
};
// Places a widget of parent index p whose own records begin at index first (records at and
// after first are not its earlier siblings); h is the wanted height, which a FORM parent
// replaces by the swgsiz height.
LeafRect placeLeaf(WidgetState* state, int p, int first, int h);
// Creates a control of the current main widget with the record index as its control
// identifier and keeps it in windows; the record's size is left alone.
win::HWND createControl(WidgetState* state, int index, const wchar_t* windowClass,
                        const wchar_t* text, win::DWORD style, const LeafRect& rect,
                        win::DWORD exStyle = 0);
// Places the widget at index (height h unless its parent is a FORM), creates its window
// and stores the window's size in the record.
win::HWND createLeafWindow(WidgetState* state, int index, const wchar_t* windowClass,
                           const wchar_t* text, win::DWORD style, int h, win::DWORD exStyle = 0);
// The style bits of a justification: left, centred, or anything else.
win::DWORD justified(int justification, win::DWORD left, win::DWORD centred, win::DWORD other);

// Sets a control's text as the program's own change: the text field's notifications that
// follow reach no callback.
void setTextQuietly(WidgetState* state, win::HWND window, const wchar_t* text);
// A typed text that a verify mask refuses: a beep, and the text field shows accepted again,
// quietly, with the selection it had; the change notification that follows is skipped.
void refuseTypedText(WidgetState* state, win::HWND field, const wchar_t* accepted);

// The text buffer of a text field (256 characters and the terminator), zero-filled by the
// platform's allocation so that freeWidgetData can release it with free; owned here until a
// record takes it. Null when no memory.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using TextBuffer = std::unique_ptr<wchar_t, FreeDeleter>;
TextBuffer newTextBuffer(int units);

} // namespace kalvot
