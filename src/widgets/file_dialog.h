// The platform's file Open and Save dialogs as the toolkit runs them: for dwgfil and for the
// file widgets' menu entries.
#pragma once

#include "platform/dialogs.h"
#include "widgets/allocation.h"

#include <string_view>

struct WidgetState;

namespace kalvot {

// Fills the state's open-file block once: no file buffer, the given filter and default
// extension (both must outlive the block), the current main widget as owner.
void initFileDialog(WidgetState* state, const wchar_t* filter, const wchar_t* defaultExtension);

// Runs the Open dialog, or the Save dialog when the "FIL" kind is "SAVE", on file (at least
// 257 units): nonzero when a file was chosen, which file then holds; 0 when cancelled or
// when the dialog could not be started, file unchanged. A name that ends in a directory
// separator opens the dialog in that directory. The current directory is kept.
win::BOOL runFileDialog(WidgetState* state, wchar_t* file, win::HWND owner);

// Lends the state's open-file block a filter for one dialog: the block has its filter of
// before when the dialog's call ends, also when the program's exception from a callback that
// the dialog's loop ran passes through it, and keeps no pointer to a filter that is gone.
class LentFilter {
public:
    LentFilter(win::OPENFILENAMEW& block, const wchar_t* filter)
        : block_(block), previous_(block.lpstrFilter) {
        block.lpstrFilter = filter;
    }
    ~LentFilter() { block_.lpstrFilter = previous_; }
    LentFilter(const LentFilter&) = delete;
    LentFilter& operator=(const LentFilter&) = delete;

private:
    win::OPENFILENAMEW& block_;
    const wchar_t* previous_;
};

// Centres the dialog's frame on the screen and puts it above all windows.
win::UINT_PTR fileDialogHook(win::HWND dialog, win::UINT message, win::WPARAM first,
                             win::LPARAM second);

// The filter list for a file mask, pairs of description and pattern each ended by a NUL and
// a second NUL at the end: with "MASK" "STAN" the mask and "All Files (*.*)", with "USER"
// the mask's own "+"-separated parts. Null when no memory.
Buffer<wchar_t> fileFilter(const WidgetState* state, std::wstring_view mask);

} // namespace kalvot
