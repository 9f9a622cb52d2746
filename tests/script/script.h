// Scripted input for tests, and the record of what the system showed and did.
//
// A script is a queue of a person's actions. Whenever a message loop, a message box or a
// file dialog waits with nothing queued, the next action runs and turns into the messages
// that person's input would produce. When the script is empty and there is no display, the
// wait fails through the stall handler with a message naming what waited and the windows
// open; nothing ever hangs.
//
// A test's Session installs the script as the platform's observer (platform/observer.h): while
// it lives, message boxes, beeps, console lines, window creations, file dialogs and process
// exits are recorded in a journal, in order. A Player runs the actions and keeps nothing.
#pragma once

#include "platform/observer.h"
#include "platform/surface.h"
#include "platform/window.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace win::script {

// --- The journal -------------------------------------------------------------------------

enum class EventKind { MessageBox, Beep, ConsoleLine, WindowCreated, FileDialog, Exit };

struct Event {
    explicit Event(EventKind eventKind) : kind(eventKind) {}
    EventKind kind;
    std::wstring caption; // message box caption, window class, file dialog title
    std::wstring text;    // message box text, window title, chosen file
    std::string line;     // console line, as written
    long value = 0;       // box style, beep type, window style, exit status
    long result = 0;      // box answer; file dialog result (0 cancelled)
    HWND window = nullptr;
    std::vector<std::wstring> filters; // file dialog: description, pattern, ...
};

const std::vector<Event>& journal();
std::vector<Event> events(EventKind kind);
std::vector<UINT> beeps();
std::vector<std::string> consoleLines();
void clearJournal();

// --- Actions -----------------------------------------------------------------------------
// Controls are looked for among the visible descendants of the active window. A control is
// named by its window text (a '&' marking a mnemonic may be left out) or by its identifier.

// Left click in the middle of the control.
void click(std::wstring_view text);
void clickId(int id);
// Mouse input at a point of a window's client area (of the active window when none is given),
// the pointer there: a button pressed or released (WM_LBUTTONDOWN, WM_RBUTTONUP, ...) or a move
// (WM_MOUSEMOVE).
void mouse(UINT message, POINT client, HWND window = nullptr);
// A click of the left button (pressed and released) and of the right one.
void clickAt(POINT client, HWND window = nullptr);
void rightClickAt(POINT client, HWND window = nullptr);
// Types the characters into the focused window (Enter for '\n', Tab for '\t').
void type(std::wstring_view text);
// Selects the focused field's whole text (Home, Shift+End) and types over it.
void replaceText(std::wstring_view text);
void pressEnter();
void pressTab(bool shift = false);
void pressKey(int virtualKey, bool shift = false);
// Picks an item: a radio button or check box with that text, or the item with that text in
// the one list or drop-down list holding it (or in the control with that identifier).
void pick(std::wstring_view item);
void pick(int controlId, std::wstring_view item);
// Chooses a menu entry by the texts of its path in the active window's menu bar,
// e.g. {L"&Exit", L"&OK"}.
void chooseMenu(std::initializer_list<std::wstring_view> path);
// The close box of the active window, or of the visible top-level window with this title.
void closeWindow();
void closeWindow(std::wstring_view title);
// A scroll request on a scroll bar control (by identifier), followed by SB_ENDSCROLL; a
// dragged thumb gives SB_THUMBTRACK and SB_THUMBPOSITION at `position` first.
void scroll(int controlId, int request, int position = 0);
// The same on a window's own bar (SB_HORZ or SB_VERT) of the active window, or of its
// descendant with this identifier.
void scrollWindow(int bar, int request, int position = 0, int windowId = 0);
// Turns the mouse wheel over the control with this identifier (the focused window receives
// WM_MOUSEWHEEL): positive away from the user, in notches of WHEEL_DELTA.
void wheel(int controlId, int notches);
// Answers the open message box with a button (IDOK, IDYES, IDNO); 0 takes its default button.
void answerMessageBox(int button = 0);
// While on, every message box is answered with its default button as soon as it opens, without
// a scripted action (a person who clicks every box away, for runs whose boxes are not known
// beforehand, such as runs with injected faults). Recorded in the journal as any box.
void answerEveryMessageBox(bool on = true);
// Answers the open file dialog with a path (relative paths start at the dialog's initial
// directory, else at the current directory), or cancels it.
void answerFileDialog(std::wstring_view path);
void cancelFileDialog();
// Any step of the test's own, run when a loop next waits.
void run(std::function<void()> step, std::wstring description = L"a step of the test");

bool pending();
void clearActions();

// --- Snapshots -----------------------------------------------------------------------------

// Paints what is pending, then gives the image of a top-level window (its menu bar and client
// area, see windowImage) with the visible windows it owns lying on top of it (open menus,
// dropped lists, tool tips, message boxes), as the screen shows them.
Surface snapshot(HWND window);
bool writeSnapshot(HWND window, const std::string& path);

// Compares a window's snapshot with a reference PNG file: they match when the sizes agree
// and at most `allowedPixels` pixels have a channel off by more than `tolerance`. A
// mismatch writes the snapshot into the temporary directory and says where. With the
// environment variable KALVOT_UPDATE_SNAPSHOTS=1 the reference is written instead (when the
// look changes on purpose).
struct SnapshotMatch {
    bool matches = false;
    std::string message;
};
SnapshotMatch matchSnapshot(HWND window, const std::string& referencePath, int tolerance = 0,
                            long long allowedPixels = 0);

// --- Waiting without input ---------------------------------------------------------------

struct Stalled : ObserverUnwind {
    using ObserverUnwind::ObserverUnwind;
};
struct ProcessExit : ObserverUnwind {
    explicit ProcessExit(int status);
    int status;
};

// Called with the whole message when a wait can get no input; must not return. The default
// writes the message to standard error and ends the process with status 1.
using StallHandler = void (*)(const std::string& message);
StallHandler setStallHandler(StallHandler handler);
// Fails the current wait the same way, for script steps that cannot be carried out.
[[noreturn]] void fail(const std::wstring& message);

// A test's scripted session: starts from no windows, no queued messages, an empty script and
// journal and the default screen; a stalled wait throws Stalled, and a process exit is
// recorded and throws ProcessExit. Everything is reset again at its end.
class Session {
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

private:
    StallHandler previousStall_;
    Observer* previousObserver_;
    bool previousRecording_;
};

// The script without a test: a program that takes a road as a person would (a benchmark).
// The actions run as loops wait and nothing is recorded; a wait without input ends the process
// as a real run does, and the process's end calls atExit (when given) before it ends.
class Player {
public:
    explicit Player(void (*atExit)(int status) = nullptr);
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

private:
    Observer* previousObserver_;
};

// Forgets all windows, menus, queued messages, open dialogs, library, memory and file faults,
// the script and the journal, without sending any message. Window classes and loaded
// libraries stay.
void reset();

// The visible top-level windows, bottom to top, and a control by text or identifier in the
// active window (null when there is none).
std::vector<HWND> visibleWindows();
HWND findControl(std::wstring_view text);
HWND findControlId(int id);

} // namespace win::script
