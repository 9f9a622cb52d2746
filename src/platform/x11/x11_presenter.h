// The X11 presenter: every visible top-level window an X window showing the window's image,
// the X server's input turned into the input a person gives on Windows.
#pragma once

#include "platform/presenter.h"

#include <memory>

namespace win::x11 {

// The presenter of the display named by DISPLAY; null without DISPLAY, when the connection
// does not open, or when the display cannot show true colour (its depth then goes to
// unusedDepth).
std::unique_ptr<Presenter> openPresenter(int& unusedDepth);

// The virtual key of an X key symbol (0 for a key the windows do not know), and the character
// it types, given what XLookupString wrote: keys that type nothing of their own on Windows
// (Delete, the arrows, ...) type nothing, Enter, Tab, Backspace and Escape leave their
// character to TranslateMessage.
int virtualKeyOf(unsigned long keySymbol);
wchar_t typedCharacterOf(unsigned long keySymbol, const char* lookedUp, int length);

} // namespace win::x11
