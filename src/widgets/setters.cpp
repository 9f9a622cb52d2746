/*
 * Turns a widget ID into a checked record index for the setters, and finds where a radio box ends
 * in the record array.
 */
#include "widgets/setters.h"

#include "widgets/widget_state.h"

namespace kalvot {

int setterIndex(WidgetState* s, int id, std::initializer_list<int> types, const char* idMessage,
                Inactive inactive) {
    if (s == nullptr || checkBetweenWginiWgfin(s) != 0) return -1;
    int i = indexOfWidget(id);
    bool known = i >= 0 && i < s->recordCount;
    bool typed = types.size() == 0;
    // An empty list has set typed already, so any known widget passes.
    for (int t : types)
        if (known && s->records[i].type == t) typed = true;
    if (!known || !typed) {
        widgetError(idMessage, s->routineName);
        return -1;
    }
    if (inactive == Inactive::Skip && s->records[i].status == 1) return -1;
    return i;
}

// Returns the index one past the last item; adjacent boxes are told apart by the second value
// their items share.
int radioBoxEnd(const WidgetState* s, int first) {
    int end = first;
    intptr_t box = s->records[first].secondValue;
    while (end < s->recordCount && s->records[end].type == TypeRadioItem &&
           s->records[end].secondValue == box)
        ++end;
    return end;
}

} // namespace kalvot
