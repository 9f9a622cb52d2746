// What text fields and labelled text fields share.
#pragma once

#include "platform/win_types.h"

#include <string>

struct WidgetState;

namespace kalvot {

// The edit style of the text fields created next: read-only with "TEX" "NOED".
win::DWORD textFieldStyle(const WidgetState* state);
// The field's first text: text when it passes the verify mask in force (at most 256
// characters), else empty after the box "String does not match verify mask" captioned
// with the creator's name.
void initialText(WidgetState* state, wchar_t* buffer, const std::wstring& text,
                 const char* caption);

} // namespace kalvot
