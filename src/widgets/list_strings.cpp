// itmstr, itmcnt and itmcat, and the splitting of list strings that the list creators share.
#include "widgets/list_strings.h"

#include "kalvot.h"
#include "kernel/fixed_text.h"
#include "platform/allocation.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kalvot {

// Splits after the conversion, so that whole wide characters, not bytes of an encoded one, are
// compared with the separator.
std::optional<std::vector<std::wstring>> listItems(WidgetState* s, int encoding, const char* list) {
    auto wide = toWideString(s, encoding, list);
    if (!wide) return std::nullopt;
    // Starting with one empty item makes empty text count as one; with a comma as separator,
    // "a,,b" gives "a", "" and "b".
    std::vector<std::wstring> items(1);
    for (wchar_t c : *wide) {
        if (c == static_cast<wchar_t>(s->listSeparator))
            items.emplace_back();
        else
            items.back().push_back(c);
    }
    return items;
}

// A failed conversion gives zero items, unlike empty text, which gives one; wglis then still
// creates its box, with no lines in it.
std::vector<std::wstring> listItemsOrNone(WidgetState* s, const char* list) {
    auto items = listItems(s, s->encoding, list);
    return items ? std::move(*items) : std::vector<std::wstring>{};
}

// Accepts 0 as no selection, which dwglis does not, so that dialog checks its own range from 1.
int initialSelection(WidgetState* s, int selected, int n) {
    if (selected >= 0 && selected <= n) return selected;
    widgetError("Selected list element out of range", s->routineName);
    return 1;
}

} // namespace kalvot

using namespace kalvot;

namespace {

size_t trimmedLength(std::string_view text) {
    return static_cast<size_t>(ConstFixedText(text).trimmedLength());
}

} // namespace

extern "C" {

// Items count from 1. The text returned is a fresh allocation that nothing here keeps, so it is
// the caller's to release; each failure gives null.
char* itmstr(const char* list, int n) {
    WidgetState* s = widgetContext("itmstr");
    if (s == nullptr || !widgetArraysGiven(1, {list}, "itmstr")) return nullptr;
    auto items = listItems(s, s->encoding, list);
    if (!items) return nullptr;
    if (n < 1 || n > static_cast<int>(items->size())) {
        widgetError("Not allowed index", s->routineName);
        return nullptr;
    }
    auto item = fromWideString(s, s->encoding, (*items)[n - 1].c_str());
    if (!item) return nullptr;
    auto* copy = static_cast<char*>(rtl::allocateZeroed(item->size() + 1, 1));
    if (copy == nullptr) {
        widgetError("Not enough memory", s->routineName);
        return nullptr;
    }
    std::memcpy(copy, item->c_str(), item->size() + 1);
    return copy;
}

// Empty text counts as 1, so -1 is left to mean failure.
int itmcnt(const char* list) {
    WidgetState* s = widgetContext("itmcnt");
    if (s == nullptr || !widgetArraysGiven(1, {list}, "itmcnt")) return -1;
    auto items = listItems(s, s->encoding, list);
    return items ? static_cast<int>(items->size()) : -1;
}

void itmcat(char* list, const char* item, int size) {
    WidgetState* s = widgetContext("itmcat");
    if (s == nullptr || !widgetArraysGiven(1, {list}, "itmcat")) return;
    std::string_view head(list, trimmedLength(list));
    // A null item is treated as empty: after a non-empty list it still adds the separator, and so
    // an empty last item.
    std::string_view tail(item != nullptr ? item : "");
    tail = tail.substr(0, trimmedLength(tail));
    // An empty list takes no separator, which would otherwise create an empty first item.
    size_t separator = head.empty() ? 0 : 1;
    // The joined list and its terminator must fit the buffer, or nothing changes.
    if (size < 0 || head.size() + separator + tail.size() + 1 > static_cast<size_t>(size)) {
        widgetError("Not enough space in string", s->routineName);
        return;
    }
    char* end = list + head.size();
    if (separator != 0) *end++ = static_cast<char>(s->listSeparator);
    // The item may be the list itself: its length was taken before the separator replaced the
    // terminator, and memmove allows overlap.
    std::memmove(end, tail.data(), tail.size());
    end[tail.size()] = '\0';
}

} // extern "C"
