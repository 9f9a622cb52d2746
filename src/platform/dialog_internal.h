// The platform's dialogs inside: the state of an open message box or file dialog, the windows
// a person sees and uses, and the keyboard handling that dialogs share.
#pragma once

#include "platform/dialogs.h"
#include "platform/message.h"

#include <filesystem>
#include <string>
#include <vector>

namespace win::detail {

struct OpenBox {
    std::wstring caption;
    std::wstring text;
    UINT style = 0;
    int answer = 0;
};

struct OpenFileDialog {
    std::wstring title;
    bool answered = false;
    bool cancelled = false;
    std::wstring path;
};

// The buttons of a message box style, and the one chosen by default.
std::vector<int> boxButtons(UINT style);
int defaultBoxButton(UINT style);

// The window of a message box: the text (and the icon of the style), its buttons, the
// default one focused. A button, its mnemonic, Enter, Escape (where the box has Cancel or
// only OK) or the close box answer it.
HWND createMessageBoxWindow(OpenBox& box, HWND owner);

// The window of a file dialog: the directory shown, a list of its sub-directories and of its
// files that match the chosen filter, the file name field, the filter list, and the buttons
// to open (or save) and to cancel. A person answers it by choosing a file (typed, or picked
// in the list), enters directories the same way, or cancels.
struct FileDialogSetup {
    std::wstring title;
    std::vector<std::wstring> filters; // description, pattern, ...
    int filterIndex = 0;               // pair to start with, from 0
    std::filesystem::path directory;
    std::wstring fileName;
    bool save = false;
};
HWND createFileDialogWindow(OpenFileDialog& dialog, const FileDialogSetup& setup, HWND owner);
// Whether a name matches a pattern list such as "*.csv;*.txt" (letter case ignored).
bool matchesFilter(std::wstring_view name, std::wstring_view patterns);

// The keys every dialog handles itself before its controls see them: Tab and Shift+Tab move
// the focus, arrows move it among buttons, Enter presses the focused push button or else the
// default one, Escape presses Cancel, and a letter (alone, or with Alt) presses the button it
// is the mnemonic of.
// True when the message was taken.
bool dialogKey(HWND dialog, const MSG& msg);

} // namespace win::detail
