// What the per-widget setters share.
#pragma once

#include <initializer_list>

struct WidgetState;

namespace kalvot {

enum class Inactive { Skip, Change };

// The common steps of a setter: between wgini and wgfin, id naming a widget of one of the
// types (any type for none) else the box with idMessage, and, when asked, a widget that is
// inactive left alone without a box. The record index, or -1 when the setter does nothing.
int setterIndex(WidgetState* state, int id, std::initializer_list<int> types, const char* idMessage,
                Inactive inactive);

// Records of one radio box: from first while the records belong to it.
int radioBoxEnd(const WidgetState* state, int first);

} // namespace kalvot
