// wgfil: a file widget, an entry of the main widget's "File" menu together with the text
// field that receives the file name chosen through it.
#include "kalvot.h"
#include "widgets/leaf_widget.h"
#include "widgets/menus.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

using namespace kalvot;

namespace {

constexpr int maskLength = 132;

// Copies the converted text into buffer (max units), or leaves it empty.
void fill(WidgetState* s, wchar_t* buffer, const char* text, int max, TextKind kind) {
    if (auto wide = toWideString(s, s->encoding, text, kind)) copyWide(buffer, wide->c_str(), max);
}

// The "File" popup of the current nesting depth, made with the first file widget.
win::HMENU filePopup(WidgetState* s) {
    int d = s->nestingDepth - 1;
    if (!s->fileMenuExists[d]) {
        s->fileMenuExists[d] = 1;
        s->filePopups[d] = win::CreateMenu();
        addToMenuBar(s, win::MF_POPUP, reinterpret_cast<uintptr_t>(s->filePopups[d]), L"File");
    }
    return s->filePopups[d];
}

} // namespace

extern "C" int wgfil(int parent, const char* label, const char* file, const char* mask) {
    WidgetState* s = widgetContext("wgfil");
    if (s == nullptr) return -1;
    auto text = toWideString(s, s->encoding, label);
    if (!text || checkLeafParent(s, parent, 2) != 0) return -1;
    TextBuffer name = newTextBuffer(textBufferLength);
    TextBuffer masks = newTextBuffer(maskLength);
    if (!name || !masks) {
        widgetError("Not enough memory", "wgfil");
        return -1;
    }

    int entry = addLeafRecord(s, parent, TypeFileEntry);
    win::HMENU popup = filePopup(s);
    win::AppendMenuW(popup, win::MF_STRING, static_cast<uintptr_t>(controlIdOf(entry)),
                     text->c_str());
    keepMenu(s, entry, popup);

    int i = addLeafRecord(s, parent, TypeFileText);
    fill(s, name.get(), file, textBufferLength, TextKind::FileName);
    fill(s, masks.get(), mask, maskLength, TextKind::Text);
    WidgetRecord& r = s->records[i];
    r.value = reinterpret_cast<intptr_t>(name.release());
    r.secondValue = reinterpret_cast<intptr_t>(masks.release());
    // Placed as one widget with its entry, after the siblings before the entry.
    LeafRect place = placeLeaf(s, parent - 1, entry, s->charHeight * 3 / 2);
    win::HWND w = createControl(
        s, i, L"edit", L"", win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::ES_AUTOHSCROLL,
        place);
    r.width = place.w;
    r.height = place.h;
    setTextQuietly(s, w, reinterpret_cast<const wchar_t*>(r.value));
    subclassControl(s, i);
    focusFirstControl(s);
    applyWidgetFont(s);
    return i + 1;
}
