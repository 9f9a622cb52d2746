// wgltxt: a text field at the right end of a label that spans the widget's whole width.
#include "kalvot.h"
#include "kernel/number_format.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/text_field.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>

using namespace kalvot;

extern "C" int wgltxt(int parent, const char* label, const char* text, int percentage) {
    WidgetState* s = widgetContext("wgltxt");
    if (s == nullptr) return -1;
    auto wideLabel = toWideString(s, s->encoding, label);
    if (!wideLabel || checkLeafParent(s, parent, 2) != 0) return -1;
    TextBuffer buffer = newTextBuffer(textBufferLength);
    if (!buffer) {
        widgetError("Not enough memory", "wgltxt");
        return -1;
    }

    int labelIndex = addLeafRecord(s, parent, TypeLabel);
    LeafRect place = placeLeaf(s, parent - 1, labelIndex, s->charHeight * 3 / 2);
    createControl(s, labelIndex, L"static", wideLabel->c_str(),
                  win::WS_CHILD | win::WS_VISIBLE | win::SS_LEFT, place);
    applyWidgetFont(s);

    int i = addLeafRecord(s, parent, TypeLabelledText);
    WidgetRecord& r = s->records[i];
    r.width = place.w;
    r.height = place.h;
    // A text that cannot be converted leaves the field empty.
    if (auto wide = toWideString(s, s->encoding, text))
        initialText(s, buffer.get(), *wide, "wgltxt");
    r.value = reinterpret_cast<intptr_t>(buffer.release());
    r.secondValue = s->verifyKind;
    // The field takes its percentage of the width, never more than all of it.
    int fieldWidth = std::clamp(
        truncateToInt(static_cast<float>(percentage) / 100.0f * static_cast<float>(place.w)), 0,
        std::max(place.w, 0));
    LeafRect field{place.x + place.w - fieldWidth, place.y, fieldWidth, place.h};
    win::HWND w = createControl(s, i, L"edit", L"", textFieldStyle(s), field);
    setTextQuietly(s, w, reinterpret_cast<const wchar_t*>(r.value));
    subclassControl(s, i);
    focusFirstControl(s);
    applyWidgetFont(s);
    return i + 1;
}
