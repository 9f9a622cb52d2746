// wgtxt: a one-line text field.
#include "widgets/text_field.h"

#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

// A textEditable of 1 adds the read-only style, whatever the name suggests; a new state block
// holds 0 there, so fields take typing until that option is changed.
win::DWORD textFieldStyle(const WidgetState* s) {
    constexpr win::DWORD style =
        win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::ES_AUTOHSCROLL;
    return s->textEditable == 1 ? style | win::ES_READONLY : style;
}

// The mask judges the whole text before it is cut: of 300 characters, a forbidden one at position
// 280 refuses the text although only 256 would be kept. A refusal leaves buffer untouched, so it
// must arrive zero-filled for the field to start empty.
void initialText(WidgetState* s, wchar_t* buffer, const std::wstring& text, const char* caption) {
    if (verifyMask(s->verifyKind, text.c_str()) != 0) {
        widgetError("String does not match verify mask", caption);
        return;
    }
    copyWide(buffer, text.c_str(), textBufferLength);
}

} // namespace kalvot

using namespace kalvot;

extern "C" int wgtxt(int parent, const char* text) {
    WidgetState* s = widgetContext("wgtxt");
    if (s == nullptr || checkLeafParent(s, parent) != 0) return -1;
    TextBuffer buffer = newTextBuffer(textBufferLength);
    if (!buffer) {
        widgetError("Not enough memory", "wgtxt");
        return -1;
    }
    // Converted before the record is made, so that a failure leaves nothing behind.
    auto wide = toWideString(s, s->encoding, text);
    if (!wide) return -1;
    initialText(s, buffer.get(), *wide, "wgtxt");
    int i = addLeafRecord(s, parent, TypeText);
    WidgetRecord& r = s->records[i];
    // From here the record owns the buffer and freeWidgetData frees it; until this line each early
    // return lets the smart pointer release it.
    r.value = reinterpret_cast<intptr_t>(buffer.release());
    // The mask is fixed per field at creation: setFieldText reads it from the record, so a later
    // change of verifyKind does not affect this field.
    r.secondValue = s->verifyKind;
    win::HWND w = createLeafWindow(s, i, L"edit", L"", textFieldStyle(s), s->charHeight * 3 / 2);
    setTextQuietly(s, w, reinterpret_cast<const wchar_t*>(r.value));
    subclassControl(s, i);
    focusFirstControl(s);
    applyWidgetFont(s);
    return i + 1;
}
