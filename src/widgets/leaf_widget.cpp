/*
 * Carries a leaf widget from parent check to window: room is ensured, a record added, a rectangle
 * worked out and a control created. The record's index ties the steps together, as the slot in
 * records and windows and the source of the control identifier. checkLeafParent must come before
 * addLeafRecord, which asks for no room itself.
 */
#include "widgets/leaf_widget.h"

#include "platform/allocation.h"
#include "widgets/layout.h"
#include "widgets/main_widget.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

int checkLeafParent(WidgetState* s, int parentId, int count) {
    if (checkParent(s, indexOfWidget(parentId)) != 0) return -1;
    return ensureWidgetCapacity(s, count);
}

int addLeafRecord(WidgetState* s, int parentId, int type) {
    int index = s->recordCount;
    newWidgetRecord(s, indexOfWidget(parentId), type);
    s->recordCount++;
    return index;
}

// Only h goes in; placeWidgetAt overwrites all four fields, so the height returned can differ from
// the one wanted.
LeafRect placeLeaf(WidgetState* s, int p, int first, int h) {
    LeafRect r{0, 0, 0, h};
    placeWidgetAt(s, p, first, &r.x, &r.y, &r.w, &r.h);
    return r;
}

win::HWND createControl(WidgetState* s, int index, const wchar_t* windowClass, const wchar_t* text,
                        win::DWORD style, const LeafRect& r, win::DWORD exStyle) {
    win::HWND window = win::CreateWindowExW(
        exStyle, windowClass, text, style, r.x, r.y, r.w, r.h, s->clientWindow,
        reinterpret_cast<win::HMENU>(static_cast<intptr_t>(controlIdOf(index))),
        toolkitStatics().instance, nullptr);
    s->windows[index] = window;
    return window;
}

win::HWND createLeafWindow(WidgetState* s, int index, const wchar_t* windowClass,
                           const wchar_t* text, win::DWORD style, int h, win::DWORD exStyle) {
    // The record already exists here, so its own index is passed as first to keep it from counting
    // as its own earlier sibling.
    LeafRect r = placeLeaf(s, static_cast<int>(s->records[index].parent), index, h);
    win::HWND window = createControl(s, index, windowClass, text, style, r, exStyle);
    s->records[index].width = r.w;
    s->records[index].height = r.h;
    return window;
}

win::DWORD justified(int justification, win::DWORD left, win::DWORD centred, win::DWORD other) {
    return justification == 0 ? left : justification == 1 ? centred : other;
}

void setTextQuietly(WidgetState* s, win::HWND window, const wchar_t* text) {
    // The control sends its change notification during SetWindowTextW, so the flag has to stand
    // around the call.
    s->settingText = 1;
    win::SetWindowTextW(window, text);
    s->settingText = 0;
}

void refuseTypedText(WidgetState* s, win::HWND field, const wchar_t* accepted) {
    win::MessageBeep(0xFFFFFFFF);
    win::DWORD start = 0, end = 0;
    // The selection is read before the text is replaced, because setting the text resets it.
    win::SendMessageW(field, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                      reinterpret_cast<win::LPARAM>(&end));
    s->skipNextChange = 1;
    setTextQuietly(s, field, accepted);
    win::SendMessageW(field, win::EM_SETSEL, start, static_cast<win::LPARAM>(end));
}

TextBuffer newTextBuffer(int units) {
    // One unit more than asked, zeroed: 256 units give 257, so a full text still ends in a
    // terminator.
    return TextBuffer(static_cast<wchar_t*>(
        rtl::allocateZeroed(static_cast<size_t>(units) + 1, sizeof(wchar_t))));
}

} // namespace kalvot
