// The gwg... routines: what a widget holds, read back from its record (and, for texts, from
// its window while its main widget is shown).
#include "kalvot.h"
#include "kernel/text_routines.h"
#include "widgets/number_reading.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstdlib>
#include <initializer_list>
#include <string>

using namespace kalvot;

namespace {

// The entry step of a getter: the record index of id when the toolkit has begun and id
// names a widget of one of the types (any type when none are given), else -1 after the box.
int checkedIndex(WidgetState* s, int id, std::initializer_list<int> types) {
    if (s == nullptr || checkWginiCalled(s) != 0) return -1;
    int i = indexOfWidget(id);
    if (i < 0 || i >= s->recordCount) {
        widgetError(types.size() == 0 ? "Not allowed widget ID" : "Not allowed ID", s->routineName);
        return -1;
    }
    if (types.size() == 0) return i;
    for (int t : types)
        if (s->records[i].type == t) return i;
    widgetError("Not allowed ID", s->routineName);
    return -1;
}

// The text of a text field in its user encoding, refreshed from its window while its main
// widget is shown; nothing when it cannot be converted.
std::optional<std::string> fieldText(WidgetState* s, int i, TextKind kind = TextKind::Text) {
    WidgetRecord& r = s->records[i];
    auto* buffer = reinterpret_cast<wchar_t*>(r.value);
    if (buffer == nullptr) return std::string();
    if (s->toolkitState == ToolkitOpen && r.depth == s->nestingDepth)
        if (win::HWND w = liveWindow(s, i)) win::GetWindowTextW(w, buffer, textBufferLength);
    return fromWideString(s, r.encoding, buffer, kind);
}

} // namespace

extern "C" {

int gwgxid(int id) {
    WidgetState* s = widgetContext("gwgxid");
    int i = checkedIndex(s, id, {});
    return i < 0 ? -1 : static_cast<int>(reinterpret_cast<intptr_t>(s->windows[i]));
}

int gwgatt(int id, const char* keyword) {
    WidgetState* s = widgetContext("gwgatt");
    if (s == nullptr || checkBetweenWginiWgfin(s) != 0 || checkWidgetId(s, indexOfWidget(id)) != 0)
        return -1;
    if (widgetKeyword("STAT", 1, keyword, "gwgatt") == 0) return -1;
    return s->records[indexOfWidget(id)].status;
}

int gwgbut(int id) {
    WidgetState* s = widgetContext("gwgbut");
    int i = checkedIndex(s, id, {TypeCheckBox, TypePushButton});
    return i < 0 ? -1 : static_cast<int>(s->records[i].value);
}

int gwglis(int id) {
    WidgetState* s = widgetContext("gwglis");
    int i = checkedIndex(s, id, {TypeList, TypeDropDown});
    return i < 0 ? -1 : static_cast<int>(s->records[i].value);
}

int gwgbox(int id) {
    WidgetState* s = widgetContext("gwgbox");
    int i = checkedIndex(s, id, {TypeRadioItem});
    return i < 0 ? -1 : static_cast<int>(s->records[i].value);
}

float gwgscl(int id) {
    WidgetState* s = widgetContext("gwgscl");
    int i =
        checkedIndex(s, unsignedWidgetId(id), {TypeScaleHorizontal, TypeScaleVertical, TypeDraw});
    if (i < 0) return -1.0f;
    const WidgetRecord& r = s->records[i];
    if (r.type != TypeDraw) return floatOf(r.value);
    if (r.value == 0) return 0.0f;
    return static_cast<float>(
        win::GetScrollPos(s->windows[i], id < 0 ? win::SB_VERT : win::SB_HORZ));
}

void gwgsiz(int id, int* width, int* height) {
    WidgetState* s = widgetContext("gwgsiz");
    if (s == nullptr || checkWginiCalled(s) != 0) return;
    int i = indexOfWidget(id);
    if (i < 0 || i >= s->recordCount || s->records[i].type == TypeMain ||
        s->records[i].type == TypeContainer || s->records[i].type == TypePopup ||
        s->records[i].type == TypeMenuEntry) {
        widgetError("Not allowed ID", s->routineName);
        return;
    }
    if (width != nullptr) *width = s->records[i].width;
    if (height != nullptr) *height = s->records[i].height;
}

int gwgint(int id) {
    WidgetState* s = widgetContext("gwgint");
    int i = checkedIndex(s, id, {TypeText, TypeLabelledText});
    if (i < 0) return 0;
    auto text = fieldText(s, i);
    return text ? readInteger(text->c_str()) : 0;
}

float gwgflt(int id) {
    WidgetState* s = widgetContext("gwgflt");
    int i = checkedIndex(s, id, {TypeText, TypeLabelledText});
    if (i < 0) return 0.0f;
    auto text = fieldText(s, i);
    return text ? readFloat(text->c_str()) : 0.0f;
}

void gwgtxt(int id, char* buffer) {
    WidgetState* s = widgetContext("gwgtxt");
    int i = checkedIndex(s, id, {TypeText, TypeLabelledText});
    if (i < 0 || !widgetArraysGiven(1, {buffer}, "gwgtxt")) return;
    auto text = fieldText(s, i);
    copyText(buffer, text ? text->c_str() : "", textBufferLength);
}

void gwgfil(int id, char* buffer) {
    WidgetState* s = widgetContext("gwgfil");
    int i = checkedIndex(s, id, {TypeFileText});
    if (i < 0 || !widgetArraysGiven(1, {buffer}, "gwgfil")) return;
    if (auto text = fieldText(s, i, TextKind::FileName))
        copyText(buffer, text->c_str(), textBufferLength);
}

} // extern "C"
