// swgcbk, swgcb, swgcb2 and swgcb3: the program's callbacks of a widget.
#include "kalvot.h"
#include "widgets/setters.h"
#include "widgets/widget_state.h"

using namespace kalvot;

namespace {

// The widget of a callback setter: any widget but main widgets, containers and labels.
int callbackIndex(WidgetState* s, int id) {
    int i = setterIndex(s, id, {}, "Not allowed widget ID", Inactive::Change);
    if (i < 0) return -1;
    int type = s->records[i].type;
    if (type == TypeMain || type == TypeContainer) {
        widgetError("Callbacks cannot be defined for parent widgets", s->routineName);
        return -1;
    }
    if (type == TypeLabel) {
        widgetError("Callbacks cannot be defined for label widgets", s->routineName);
        return -1;
    }
    return i;
}

// The records that share a callback: a radio item and the items that follow it in its
// box, or the widget alone.
int sharedEnd(const WidgetState* s, int i) {
    return s->records[i].type == TypeRadioItem ? radioBoxEnd(s, i) : i + 1;
}

} // namespace

extern "C" {

void swgcbk(int id, void (*callback)(int)) {
    WidgetState* s = widgetContext("swgcbk");
    int i = callbackIndex(s, id);
    if (i < 0) return;
    for (int k = i; k < sharedEnd(s, i); ++k)
        s->records[k].callback = makeCallback(s->callbackByValue != 0, callback);
}

void swgcb(int id, void (*callback)(int, void*), void* data) {
    WidgetState* s = widgetContext("swgcb");
    int i = callbackIndex(s, id);
    if (i < 0) return;
    for (int k = i; k < sharedEnd(s, i); ++k) {
        s->records[k].callbackWithData = makeCallback(s->callbackByValue != 0, callback);
        s->records[k].data = reinterpret_cast<intptr_t>(data);
    }
}

void swgcb2(int id, void (*callback)(int, int, int)) {
    WidgetState* s = widgetContext("swgcb2");
    int i = setterIndex(s, id, {}, "Not allowed widget ID", Inactive::Change);
    if (i < 0) return;
    if (s->records[i].type != TypeTable) {
        widgetError("Widget is not a TABLE widget", s->routineName);
        return;
    }
    s->records[i].tableCallback = makeCallback(s->callbackByValue != 0, callback);
}

void swgcb3(int id, void (*callback)(int, int)) {
    WidgetState* s = widgetContext("swgcb3");
    int i = setterIndex(s, id, {}, "Not allowed widget ID", Inactive::Change);
    if (i < 0) return;
    if (s->records[i].type != TypeDraw) {
        widgetError("Widget is not a DRAW widget", s->routineName);
        return;
    }
    s->records[i].wheelCallback = makeCallback(s->callbackByValue != 0, callback);
}

} // extern "C"
