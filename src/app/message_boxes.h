// The calculator's message boxes: the stop sound before an error, the information sound
// before information, then the message, in which '|' starts a new line.
#pragma once

#include "app/widget_calls.h"
#include "platform/dialogs.h"

#include <string_view>

namespace enf {

inline constexpr unsigned errorBeep = 16;
inline constexpr unsigned informationBeep = 64;

inline void errorMessage(std::string_view text) {
    win::MessageBeep(errorBeep);
    widgets::message(text);
}

inline void informationMessage(std::string_view text) {
    win::MessageBeep(informationBeep);
    widgets::message(text);
}

} // namespace enf
