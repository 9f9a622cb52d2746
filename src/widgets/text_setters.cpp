// swgint, swgflt, swgtxt and swgfil: texts of widgets changed by the program. A text field
// changed this way calls no callback: only a person's typing does.
#include "kalvot.h"
#include "kernel/number_format.h"
#include "widgets/leaf_widget.h"
#include "widgets/setters.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <string>

using namespace kalvot;

namespace {

// Limit in characters for the text of a number; the local buffers add one for the terminator.
constexpr int numberLength = 80;

void repaint(win::HWND w) {
    win::InvalidateRect(w, nullptr, win::TRUE);
}

// Puts text (at most max characters) into the text field at index when it passes the
// field's verify mask.
void setFieldText(WidgetState* s, int i, const std::wstring& text, int max) {
    // For text fields secondValue is the mask kind stored at creation. A refused text changes
    // neither the buffer nor the control, so both still show the old one.
    WidgetRecord& r = s->records[i];
    if (verifyMask(static_cast<int>(r.secondValue), text.c_str()) != 0) {
        widgetError("String does not match verify mask", s->routineName);
        return;
    }
    auto* buffer = reinterpret_cast<wchar_t*>(r.value);
    // The buffer is filled first and the control is set from it, so the two agree even when the
    // text was cut to max. A max above textBufferLength would overrun the buffer.
    copyWide(buffer, text.c_str(), max);
    setTextQuietly(s, s->windows[i], buffer);
    repaint(s->windows[i]);
}

// Shared end of swgint and swgflt: the digits go through the same mask check as any other text, so
// a number can be refused too. When the conversion fails its box has already been shown and the
// field stays as it was.
void setNumberText(WidgetState* s, int i, const char* text) {
    if (auto wide = toWideString(s, s->records[i].encoding, text))
        setFieldText(s, i, *wide, numberLength);
}

// Appends a line to a scrolled text; a full one loses its first line.
void appendLine(WidgetState* s, int i, const std::wstring& line) {
    WidgetRecord& r = s->records[i];
    win::HWND w = s->windows[i];
    if (r.value >= r.secondValue) {
        win::SendMessageW(w, win::LB_DELETESTRING, 0, 0);
        --r.value;
    }
    win::LRESULT at =
        win::SendMessageW(w, win::LB_ADDSTRING, 0, reinterpret_cast<win::LPARAM>(line.c_str()));
    // Selecting the line just added makes the list box scroll to it, so the newest line is in
    // view.
    win::SendMessageW(w, win::LB_SETCURSEL, static_cast<win::WPARAM>(at), 0);
    ++r.value;
}

// Whether a label or push button shows an image instead of its text.
bool showsImage(const WidgetState* s, int i) {
    // The type of a static control is a number within the SS_TYPEMASK bits, so it is compared as a
    // whole; for a button BS_BITMAP is a flag of its own and a bit test is enough.
    auto style = static_cast<win::DWORD>(win::GetWindowLongPtrW(s->windows[i], win::GWL_STYLE));
    if (s->records[i].type == TypeLabel) return (style & win::SS_TYPEMASK) == win::SS_BITMAP;
    return (style & win::BS_BITMAP) != 0;
}

} // namespace

extern "C" {

void swgint(int id, int value) {
    WidgetState* s = widgetContext("swgint");
    int i = setterIndex(s, id, {TypeText, TypeLabelledText}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    char text[numberLength + 1];
    formatInt(value, text, sizeof text, 0, 0);
    setNumberText(s, i, text);
}

void swgflt(int id, float value, int decimals) {
    WidgetState* s = widgetContext("swgflt");
    int i = setterIndex(s, id, {TypeText, TypeLabelledText}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    // From 0 up, decimals goes to formatFloat as given, and so does -1; -2 asks for as many digits
    // as decimalsNeeded finds for the value, and anything lower is refused before formatting.
    if (decimals < -2) {
        widgetError("Bad number of digits", s->routineName);
        return;
    }
    if (decimals == -2) decimals = decimalsNeeded(value);
    char text[numberLength + 1];
    formatFloat(value, decimals, text, sizeof text, 0);
    setNumberText(s, i, text);
}

void swgtxt(int id, const char* text) {
    WidgetState* s = widgetContext("swgtxt");
    int i = setterIndex(s, id,
                        {TypeText, TypeLabelledText, TypeScrolledText, TypeLabel, TypeCheckBox,
                         TypePushButton, TypeQuitButton, TypeOkButton},
                        "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    win::HWND w = s->windows[i];
    // The encoding is the one the record took when the widget was created, not the one in force
    // now. If the conversion fails the widget keeps its text and is merely repainted.
    auto wide = toWideString(s, s->records[i].encoding, text);
    if (wide) {
        switch (s->records[i].type) {
        case TypeText:
        case TypeLabelledText:
            setFieldText(s, i, *wide, textBufferLength);
            break;
        case TypeScrolledText:
            appendLine(s, i, *wide);
            break;
        case TypeLabel:
        case TypePushButton:
            // A widget showing an image ignores the new text without an error box.
            if (!showsImage(s, i)) win::SetWindowTextW(w, wide->c_str());
            break;
        // Check boxes and the Quit and OK buttons arrive here; setterIndex was given no further
        // types.
        default:
            win::SetWindowTextW(w, wide->c_str());
            break;
        }
    }
    repaint(w);
}

// Does not go through setFieldText, because secondValue of a file text is an allocated block
// (freeWidgetData frees it) and not a mask kind. The name is therefore copied without a mask
// check, cut to 256 characters.
void swgfil(int id, const char* file) {
    WidgetState* s = widgetContext("swgfil");
    int i = setterIndex(s, id, {TypeFileText}, "Not allowed ID", Inactive::Skip);
    if (i < 0) return;
    if (auto wide = toWideString(s, s->records[i].encoding, file, TextKind::FileName)) {
        auto* buffer = reinterpret_cast<wchar_t*>(s->records[i].value);
        copyWide(buffer, wide->c_str(), textBufferLength);
        setTextQuietly(s, s->windows[i], buffer);
    }
    repaint(s->windows[i]);
}

} // extern "C"
