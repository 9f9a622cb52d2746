// What the system shows and does that a person would notice: message boxes and file dialogs,
// beeps, windows made, console lines and the end of the process. The platform tells one
// observer of each; none is installed in a real run, so that nothing is kept. A test installs
// one (a recorder) as it installs a presenter.
//
// The observer is also asked for input first whenever a loop waits with nothing queued, and
// told when such a wait can get none: this is where scripted input comes in.
#pragma once

#include "platform/win_types.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace win {

class Observer {
public:
    virtual ~Observer() = default;

    // A message box opens. An answer other than 0 (IDOK, IDYES, ...) closes it at once, unseen,
    // as if that button had been chosen. `box` names the box until it is closed.
    virtual int messageBoxOpened(const void* box, std::wstring_view caption, std::wstring_view text,
                                 UINT style) {
        (void)box, (void)caption, (void)text, (void)style;
        return 0;
    }
    virtual void messageBoxClosed(const void* box, int answer) { (void)box, (void)answer; }
    // A file dialog opens (save or open, its filters as description, pattern, ...), and closes
    // with its result and the full path chosen (empty when cancelled).
    virtual void fileDialogOpened(const void* dialog, std::wstring_view title, bool save,
                                  const std::vector<std::wstring>& filters) {
        (void)dialog, (void)title, (void)save, (void)filters;
    }
    virtual void fileDialogClosed(const void* dialog, BOOL result, std::wstring_view path) {
        (void)dialog, (void)result, (void)path;
    }
    // MessageBeep with its type (MB_ICONHAND, MB_ICONASTERISK, 0xFFFFFFFF, ...).
    virtual void beep(UINT type) { (void)type; }
    virtual void windowCreated(HWND hwnd, std::wstring_view className, std::wstring_view title,
                               DWORD style) {
        (void)hwnd, (void)className, (void)title, (void)style;
    }
    // A line of the console window, without its line end.
    virtual void consoleLine(std::string_view line) { (void)line; }
    // The process is about to end with this status; the observer may throw to stop it.
    virtual void processExit(int status) { (void)status; }

    // A loop waits and nothing is queued: true when the observer gave input (posted messages
    // or answered a dialog), asked before the presenter waits for a person.
    virtual bool inputWanted() { return false; }
    // A wait can get no input: the observer may throw. When it returns, the platform says
    // that no display is available and ends the process.
    virtual void inputStalled(const std::wstring& waitingFor) { (void)waitingFor; }
};

// What an observer throws where it may throw (a process's end, a wait without input): the
// guards that keep every other exception from the library's callers (its public routines, the
// dispatch of a message) let it through to the observer's owner.
struct ObserverUnwind : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// The observer installed, or null (a real run).
Observer* observer();
// Installs an observer (null: none); returns the previous one.
Observer* setObserver(Observer* observer);

} // namespace win
