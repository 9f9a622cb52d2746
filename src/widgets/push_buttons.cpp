// wgpbut, wgok and wgquit: push buttons that the toolkit draws itself, with a text.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

namespace {

constexpr win::DWORD ownerDrawn = win::WS_CHILD | win::WS_VISIBLE | win::BS_OWNERDRAW;

// The shared sequence; alignment is the text's: 0 left, 1 centred, 2 right, or -1 for the
// button justification in force.
int pushButton(const char* name, int parent, const char* label, const wchar_t* fixedText, int type,
               int alignment) {
    WidgetState* s = widgetContext(name);
    if (s == nullptr) return -1;
    std::optional<std::wstring> text;
    if (fixedText == nullptr) {
        text = toWideString(s, s->encoding, label);
        if (!text) return -1;
    }
    if (checkLeafParent(s, parent) != 0) return -1;
    int i = addLeafRecord(s, parent, type);
    WidgetRecord& r = s->records[i];
    r.value = 0;
    r.secondValue = 0;
    r.alignmentOrFixed = static_cast<uint8_t>(alignment < 0 ? s->buttonJustification : alignment);
    createLeafWindow(s, i, L"button", fixedText != nullptr ? fixedText : text->c_str(), ownerDrawn,
                     s->charHeight * 3 / 2);
    subclassControl(s, i);
    focusFirstControl(s);
    applyWidgetFont(s);
    return i + 1;
}

} // namespace

extern "C" {

int wgpbut(int parent, const char* label) {
    return pushButton("wgpbut", parent, label, nullptr, TypePushButton, -1);
}

int wgok(int parent) {
    return pushButton("wgok", parent, nullptr, L"OK", TypeOkButton, 1);
}

int wgquit(int parent) {
    return pushButton("wgquit", parent, nullptr, L"Quit", TypeQuitButton, 1);
}

} // extern "C"
