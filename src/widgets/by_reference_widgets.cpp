// The by-reference entries of the widget creators, getters and per-widget setters.
#include "kalvot.h"
#include "widgets/by_reference.h"
#include "widgets/widget_state.h"

#include <array>

using namespace kalvot;

extern "C" {

void WGLAB(const int* parent, const char* label, int* id, int labelLength) {
    if (!widgetArraysGiven(1, {parent, id}, "wglab")) return;
    *id = wglab(*parent, BoundedText<labelLimit>(label, labelLength, Blanks::Trimmed).c_str());
}

void WGPBUT(const int* parent, const char* label, int* id, int labelLength) {
    if (!widgetArraysGiven(1, {parent, id}, "wgpbut")) return;
    *id = wgpbut(*parent, BoundedText<labelLimit>(label, labelLength, Blanks::Trimmed).c_str());
}

// The routine is handed on as it is: the toolkit calls it with the address of the ID once
// WGINI has run.
void SWGCBK(const int* id, void (*callback)(int* id)) {
    if (!widgetArraysGiven(1, {id}, "swgcbk")) return;
    swgcbk(*id, reinterpret_cast<void (*)(int)>(reinterpret_cast<void (*)()>(callback)));
}

void WGQUIT(const int* parent, int* id) {
    if (!widgetArraysGiven(1, {parent, id}, "wgquit")) return;
    *id = wgquit(*parent);
}

void SWGATT(const int* id, const char* value, const char* attribute, int valueLength,
            int attributeLength) {
    if (!widgetArraysGiven(1, {id}, "swgatt")) return;
    FieldText text(value, valueLength, Blanks::Kept);
    if (!text) {
        widgetError("Not enough memory", "swgatt");
        return;
    }
    swgatt(*id, text.c_str(), Keyword(attribute, attributeLength).c_str());
}

void WGTXT(const int* parent, const char* text, int* id, int textLength) {
    if (!widgetArraysGiven(1, {parent, id}, "wgtxt")) return;
    *id = wgtxt(*parent, BoundedText<textLimit>(text, textLength, Blanks::Trimmed).c_str());
}

// A list that cannot be copied leaves the ID as it was.
void WGBOX(const int* parent, const char* list, const int* selected, int* id, int listLength) {
    if (!widgetArraysGiven(1, {parent, selected, id}, "wgbox")) return;
    FieldText items(list, listLength, Blanks::Trimmed);
    if (!items) {
        widgetError("Not enough memory", "wgbox");
        return;
    }
    *id = wgbox(*parent, items.c_str(), *selected);
}

void WGOK(const int* parent, int* id) {
    if (!widgetArraysGiven(1, {parent, id}, "wgok")) return;
    *id = wgok(*parent);
}

// A getter that fails leaves the buffer empty, and the field is filled with blanks.
void GWGTXT(const int* id, char* text, int textLength) {
    if (!widgetArraysGiven(1, {id}, "gwgtxt")) return;
    std::array<char, textLimit + 1> buffer{};
    gwgtxt(*id, buffer.data());
    copyBack(text, textLength, buffer.data());
}

void GWGBOX(const int* id, int* selected) {
    if (!widgetArraysGiven(1, {id, selected}, "gwgbox")) return;
    *selected = gwgbox(*id);
}

void SWGTXT(const int* id, const char* text, int textLength) {
    if (!widgetArraysGiven(1, {id}, "swgtxt")) return;
    swgtxt(*id, BoundedText<textLimit>(text, textLength).c_str());
}

void WGBUT(const int* parent, const char* label, const int* state, int* id, int labelLength) {
    if (!widgetArraysGiven(1, {parent, state, id}, "wgbut")) return;
    *id = wgbut(*parent, BoundedText<labelLimit>(label, labelLength, Blanks::Trimmed).c_str(),
                *state);
}

void GWGBUT(const int* id, int* state) {
    if (!widgetArraysGiven(1, {id, state}, "gwgbut")) return;
    *state = gwgbut(*id);
}

} // extern "C"
