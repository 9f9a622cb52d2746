/*
 * Drives a windowed program from a queue of scripted steps and, while a session lives, keeps a
 * journal of what the program did. Routines such as click, type and pick only queue a described
 * closure; it runs later, when the platform asks the observer for input and the observer takes one
 * step from the front. A step then finds its window by text, identifier or focus and posts input
 * messages to it, or answers an open dialog directly. A step that cannot be carried out ends in
 * fail, which reports the reason together with the windows open. Queue, journal, stall handler and
 * observer are shared by the whole process, and a Session empties the first two when it begins and
 * when it ends.
 */
#include "script/script.h"

#include "platform/allocation.h"
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/observer.h"
#include "platform/opengl.h"
#include "platform/process.h"
#include "platform/sequential_files.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstdio>
#include <deque>
#include <sstream>

namespace win::script {

namespace {

struct Action {
    std::wstring description;
    std::function<void()> run;
};

// Steps waiting to run, front first. Scripts append at the back; addNext puts the second half of a
// step before all the others.
std::deque<Action> actions;
// The journal, filled only while `scripted.recording` is set. Open dialogs refer to their entries
// by index, so an entry is amended in place when its dialog closes.
std::vector<Event> recorded;
// Null means that no handler is set: report then prints through defaultStall, while inputStalled
// returns without reporting.
StallHandler stallHandler = nullptr;
// Read when a message box opens. reset() turns it off, so it has to be set after a Session is
// constructed.
bool boxesAnsweredAtOnce = false;

void defaultStall(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
}

// A handler may leave by an exception, as throwStalled does; one that returns lets the process end
// with status 1. Either way control does not come back to the step that failed.
[[noreturn]] void report(const std::wstring& message) {
    std::string text = detail::toUtf8(message);
    (stallHandler != nullptr ? stallHandler : defaultStall)(text);
    exitProcess(1);
}

void add(std::wstring description, std::function<void()> run) {
    actions.push_back({std::move(description), std::move(run)});
}

std::wstring inQuotes(std::wstring_view text) {
    return L"\"" + std::wstring(text) + L"\"";
}

// The buffer has one place more than the length for the terminating null; the second resize cuts
// the string to the count actually copied, which drops the null again.
std::wstring windowText(HWND hwnd) {
    int length = GetWindowTextLengthW(hwnd);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(hwnd, text.data(), length + 1)));
    return text;
}

std::wstring className(HWND hwnd) {
    wchar_t name[64];
    GetClassNameW(hwnd, name, 64);
    return name;
}

// An ampersand is dropped and the character after it kept, whatever it is: "&Save" gives "Save"
// and "A && B" gives "A & B". One at the very end marks nothing and stays.
std::wstring withoutMnemonics(std::wstring_view text) {
    std::wstring plain;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == L'&' && i + 1 < text.size()) ++i;
        plain += text[i];
    }
    return plain;
}

// Only the shown text is stripped, so a control reading "&OK" is found by "OK" and by "&OK". Upper
// and lower case differ.
bool sameText(std::wstring_view shown, std::wstring_view wanted) {
    return shown == wanted || withoutMnemonics(shown) == wanted;
}

std::wstring handleText(HWND hwnd) {
    wchar_t text[32];
    std::swprintf(text, 32, L"0x%lx",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(hwnd)));
    return text;
}

// fail does not return, so callers use the handle without checking it.
HWND activeWindow() {
    HWND active = GetActiveWindow();
    if (active == nullptr) fail(L"no window is active");
    return active;
}

// The visible descendants of a window, in creation order.
void collectVisible(HWND hwnd, std::vector<HWND>& found) {
    detail::Window* w = detail::liveWindow(hwnd);
    if (w == nullptr) return;
    // A hidden child is not entered, so its own children are left out with it. Each parent comes
    // before its children.
    for (HWND child : w->children)
        if (IsWindowVisible(child)) {
            found.push_back(child);
            collectVisible(child, found);
        }
}

// The active window itself is not in the list, only what lies inside it.
std::vector<HWND> controlsOfActive() {
    std::vector<HWND> found;
    collectVisible(activeWindow(), found);
    return found;
}

HWND controlByText(std::wstring_view text) {
    std::vector<HWND> matches;
    for (HWND h : controlsOfActive())
        if (sameText(windowText(h), text)) matches.push_back(h);
    if (matches.empty())
        fail(L"no control with the text " + inQuotes(text) + L" in the active window");
    // Several controls can show one text, such as a label and a button both reading "Open". A
    // button wins; without one the first found is taken.
    for (HWND h : matches)
        if (detail::equalNoCase(className(h), L"button")) return h;
    return matches.front();
}

// Looks through nested controls as well; when an identifier occurs twice the first found wins.
HWND controlById(int id) {
    for (HWND h : controlsOfActive())
        if (GetDlgCtrlID(h) == id) return h;
    fail(L"no control with the identifier " + std::to_wstring(id) + L" in the active window");
}

// A disabled parent blocks its children even though they are enabled themselves, hence the walk
// upwards. Visibility needs one call, since IsWindowVisible takes the parents into account.
bool acceptsInput(HWND hwnd) {
    for (HWND h = hwnd; h != nullptr; h = GetParent(h))
        if (!IsWindowEnabled(h)) return false;
    return IsWindowVisible(hwnd);
}

// The message's point is the cursor position at this moment, so a mouse step has to move the
// cursor before it posts. `character` is the character a key-down types, 0 for none.
void post(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, DWORD character = 0) {
    MSG msg{hwnd, message, wParam, lParam, 0, {}, character};
    GetCursorPos(&msg.pt);
    detail::postInput(msg);
}

// Mouse messages at a point of the window's client area (the active window when none is
// given), the cursor moved there first; `what` names the window when it takes no input.
void mouseInto(HWND hwnd, std::initializer_list<UINT> messages, POINT client,
               const wchar_t* what = L"window") {
    // Resolved when the step runs, not when it is queued, so it is the window active by then.
    if (hwnd == nullptr) hwnd = activeWindow();
    // Refused before the cursor moves or anything is posted, so a failing step leaves no half-done
    // click behind.
    if (!acceptsInput(hwnd))
        fail(std::wstring(L"the ") + what + L" " + inQuotes(windowText(hwnd)) +
             L" does not take input (disabled or hidden)");
    POINT screen = client;
    ClientToScreen(hwnd, &screen);
    detail::setCursor(screen);
    // The message carries client coordinates while the cursor is set in screen ones: client (10,
    // 5) in a window whose client area starts at (100, 50) puts the cursor at (110, 55) and (10,
    // 5) in the message.
    const LPARAM at = MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y));
    for (UINT message : messages) {
        // The flags tell which buttons are held during the event. A button just released is no
        // longer held, so the up messages carry 0.
        WPARAM keys = 0;
        if (message == WM_LBUTTONDOWN) keys = MK_LBUTTON;
        if (message == WM_RBUTTONDOWN) keys = MK_RBUTTON;
        post(hwnd, message, keys, at);
    }
}

void clickAt(HWND hwnd, POINT client) {
    mouseInto(hwnd, {WM_LBUTTONDOWN, WM_LBUTTONUP}, client, L"control");
}

void clickCentre(HWND hwnd) {
    RECT client;
    GetClientRect(hwnd, &client);
    clickAt(hwnd, {client.right / 2, client.bottom / 2});
}

// Declared here because clickControl posts End. The default for `character` belongs to this
// declaration and must not be repeated at the definition.
void postKey(HWND hwnd, int key, DWORD character = 0);

// A click into a text field goes to its right end, after the text, so that typing that
// follows adds to the text; a text longer than the field needs End as well.
void clickControl(HWND hwnd) {
    if (!detail::equalNoCase(className(hwnd), L"edit")) {
        clickCentre(hwnd);
        return;
    }
    RECT client;
    GetClientRect(hwnd, &client);
    // Two pixels in from the right edge, half way down: (98, 10) in a field of 100 by 20. The
    // maximum keeps the point at 0 or more in a field narrower than two pixels.
    clickAt(hwnd, {std::max<LONG>(client.right - 2, 0), client.bottom / 2});
    // The last prefix width is that of the whole text. In a field 100 pixels wide a text of 97 or
    // more gets the End key, posted after the click.
    const int width = detail::prefixWidths(detail::controlFont(hwnd), windowText(hwnd)).back();
    if (width > client.right - 4) postKey(hwnd, VK_END);
}

// Asked when the step runs, so it sees the focus that the earlier steps left.
HWND focusWindow() {
    HWND focus = GetFocus();
    if (focus == nullptr) fail(L"no window has the keyboard focus");
    return focus;
}

// The character goes with the key-down alone. The lParam 1 is a repeat count of one; the key-up
// adds bits 30 and 31, which say that the key was down and is being released.
void postKey(HWND hwnd, int key, DWORD character) {
    post(hwnd, WM_KEYDOWN, static_cast<WPARAM>(key), 1, character);
    post(hwnd, WM_KEYUP, static_cast<WPARAM>(key), static_cast<LPARAM>(0xC0000001u));
}

// Shift goes down before the key and up after it, so that the key's own pair of messages lies
// between the two.
void postKeyWithShift(HWND hwnd, int key, bool shift) {
    if (shift) post(hwnd, WM_KEYDOWN, VK_SHIFT, 1);
    postKey(hwnd, key);
    if (shift) post(hwnd, WM_KEYUP, VK_SHIFT, static_cast<LPARAM>(0xC0000001u));
}

void typeInto(HWND hwnd, std::wstring_view text) {
    for (wchar_t ch : text) {
        if (ch == L'\n') {
            postKey(hwnd, VK_RETURN);
        } else if (ch == L'\t') {
            postKey(hwnd, VK_TAB);
        } else {
            // VK_PACKET serves for characters without a key of their own here, such as a full
            // stop. Letters use the upper-case key code: "a" and "A" both post key 65 and differ
            // only in the character sent along, with no Shift posted.
            int key = VK_PACKET;
            if (ch >= L'a' && ch <= L'z') key = ch - L'a' + 'A';
            if ((ch >= L'A' && ch <= L'Z') || (ch >= L'0' && ch <= L'9')) key = ch;
            if (ch == L' ') key = VK_SPACE;
            postKey(hwnd, key, static_cast<DWORD>(ch));
        }
    }
}

void pickInList(HWND list, int index) {
    int height = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client;
    GetClientRect(list, &client);
    // Both limits matter: a line height of 0 must not divide, and a list lower than one line still
    // counts one row. A client height of 100 with lines of 16 gives 6 whole rows; a partly shown
    // seventh counts as out of view.
    int rows = std::max(1, client.bottom / std::max(height, 1));
    int top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    if (index < top || index >= top + rows) { // scrolled into view first, as a person would
        SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
        // Read back because the list need not take the index as its top line. For index 10 and
        // lines of 16, a top of 10 gives a click at y 8, a top of 6 one at y 72.
        top = static_cast<int>(SendMessageW(list, LB_GETTOPINDEX, 0, 0));
    }
    clickAt(list, {2, (index - top) * height + height / 2});
}

// Runs a step as soon as the script is asked for its next action.
void addNext(std::wstring description, std::function<void()> run) {
    // Steps already queued stay behind this one; appended at the back, it would run only after the
    // rest of the script.
    actions.push_front({std::move(description), std::move(run)});
}

void pickInCombo(HWND combo, int index) {
    // The click is only posted, so the list is not down until the program has handled it. That is
    // why the choice itself is a second step.
    clickCentre(combo); // drops the list down
    // Once the list is down: the line scrolled into view first, as a person would, then chosen.
    addNext(L"pick a line of the dropped list", [combo, index] {
        if (!SendMessageW(combo, CB_GETDROPPEDSTATE, 0, 0)) fail(L"the list did not drop down");
        const int height = static_cast<int>(SendMessageW(combo, CB_GETITEMHEIGHT, 0, 0));
        RECT list{};
        SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&list));
        // One pixel of border above and one below are taken off. A rectangle from 100 to 182 with
        // lines of 16 shows 5 rows.
        const int rows = std::max(1, static_cast<int>(list.bottom - list.top - 2) / height);
        int top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
        if (index < top || index >= top + rows) {
            SendMessageW(combo, CB_SETTOPINDEX, static_cast<WPARAM>(index), 0);
            top = static_cast<int>(SendMessageW(combo, CB_GETTOPINDEX, 0, 0));
        }
        POINT at{list.left + 3, list.top + 1 + (index - top) * height + height / 2};
        // The list's rectangle is in screen coordinates but the click goes to the combo box, so
        // the point is converted and may lie outside the combo's own client area.
        ScreenToClient(combo, &at);
        clickAt(combo, at);
    });
}

void pickIn(HWND control, std::wstring_view item) {
    std::wstring name = className(control);
    // A button holds one item, its own text, so picking is a click once the text agrees.
    if (detail::equalNoCase(name, L"button")) {
        if (!sameText(windowText(control), item))
            fail(L"the button " + inQuotes(windowText(control)) + L" is not " + inQuotes(item));
        clickCentre(control);
        return;
    }
    bool list = detail::equalNoCase(name, L"listbox");
    if (!list && !detail::equalNoCase(name, L"combobox"))
        fail(L"the control " + inQuotes(windowText(control)) + L" holds no items");
    // The start index -1 searches from the first item. The view need not end in a null, so it is
    // copied; the temporary string lives until SendMessageW returns.
    LRESULT index =
        SendMessageW(control, list ? LB_FINDSTRINGEXACT : CB_FINDSTRINGEXACT,
                     static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>(std::wstring(item).c_str()));
    if (index < 0) fail(L"no item " + inQuotes(item) + L" in the list");
    if (list)
        pickInList(control, static_cast<int>(index));
    else
        pickInCombo(control, static_cast<int>(index));
}

// Finds the one control that has the item, be it a button, a list box or a combo box. When "None"
// stands in two lists it fails rather than choose between them, and the script has to give the
// control's identifier.
HWND holderOf(std::wstring_view item) {
    std::vector<HWND> holders;
    std::wstring text(item);
    for (HWND h : controlsOfActive()) {
        std::wstring name = className(h);
        bool holds = false;
        if (detail::equalNoCase(name, L"button"))
            holds = sameText(windowText(h), item);
        else if (detail::equalNoCase(name, L"listbox"))
            holds = SendMessageW(h, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str())) >= 0;
        else if (detail::equalNoCase(name, L"combobox"))
            holds = SendMessageW(h, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                 reinterpret_cast<LPARAM>(text.c_str())) >= 0;
        if (holds) holders.push_back(h);
    }
    if (holders.empty()) fail(L"no item " + inQuotes(item) + L" in the active window");
    if (holders.size() > 1)
        fail(L"several controls hold the item " + inQuotes(item) + L"; name the control");
    return holders.front();
}

std::wstring menuText(HMENU menu, int position) {
    wchar_t text[256];
    GetMenuStringW(menu, static_cast<UINT>(position), text, 256, MF_BYPOSITION);
    return text;
}

// Walks the menu by its entries' texts without opening anything on the screen. For "File", "Open"
// the first has to open a menu and the second must not; then Open's command is posted to the
// window that was active at the start.
void choose(const std::vector<std::wstring>& path) {
    HWND owner = activeWindow();
    HMENU menu = GetMenu(owner);
    if (menu == nullptr) fail(L"the active window has no menu bar");
    for (size_t level = 0; level < path.size(); ++level) {
        int count = GetMenuItemCount(menu), position = -1;
        // The loop ends at the first entry that matches.
        for (int i = 0; i < count && position < 0; ++i)
            if (sameText(menuText(menu, i), path[level])) position = i;
        if (position < 0) fail(L"no menu entry " + inQuotes(path[level]));
        UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        // Tested at each level, so a greyed submenu blocks the entries below it too.
        if (state & (MF_GRAYED | MF_DISABLED))
            fail(L"the menu entry " + inQuotes(path[level]) + L" is greyed");
        bool last = level + 1 == path.size();
        if ((state & MF_POPUP) != 0) {
            if (last) fail(L"the menu entry " + inQuotes(path[level]) + L" opens a menu");
            menu = GetSubMenu(menu, position);
        } else if (!last) {
            fail(L"the menu entry " + inQuotes(path[level]) + L" opens no menu");
        } else {
            UINT id = GetMenuItemID(menu, position);
            // A high word of 0 and no control handle mark the command as coming from a menu.
            post(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), 0), 0);
        }
    }
}

// Posts the system command of the close box instead of destroying the window, so the program's own
// handling of it still runs.
void closeBox(HWND hwnd) {
    detail::Window* w = detail::liveWindow(hwnd);
    if (w == nullptr || !detail::closeAllowed(*w))
        fail(L"the window " + inQuotes(windowText(hwnd)) + L" has no close box that can be used");
    post(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}

// Posts the run of messages that one use of a bar gives. SB_THUMBPOSITION with 40 becomes
// SB_THUMBTRACK 40, SB_THUMBPOSITION 40, SB_ENDSCROLL; a line or page step is followed by
// SB_ENDSCROLL; SB_ENDSCROLL itself is posted once. The position travels in 16 bits.
void postScroll(HWND target, UINT message, LPARAM control, int request, int position) {
    auto send = [&](int code, int pos) {
        post(target, message, MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)), control);
    };
    if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
        send(SB_THUMBTRACK, position);
        send(SB_THUMBPOSITION, position);
    } else if (request != SB_ENDSCROLL) {
        send(request, 0);
    }
    send(SB_ENDSCROLL, 0);
}

// Unlike collectVisible it lists hidden windows too, marked as such, but leaves out one being
// destroyed together with its children. The indent is two blanks for a top-level window and two
// more for each level below.
void describeTree(HWND hwnd, int depth, std::wstring& text) {
    detail::Window* w = detail::liveWindow(hwnd);
    if (w == nullptr || w->destroying) return;
    text += std::wstring(static_cast<size_t>(2 + 2 * depth), L' ') + handleText(hwnd) + L" " +
            w->windowClass->name + L" " + inQuotes(w->text);
    if (w->isChild()) text += L" id " + std::to_wstring(w->id);
    if (!(w->style & WS_VISIBLE)) text += L" (hidden)";
    if (w->style & WS_DISABLED) text += L" (disabled)";
    if (hwnd == GetActiveWindow()) text += L" (active)";
    if (hwnd == GetFocus()) text += L" (focus)";
    text += L"\n";
    for (HWND child : w->children) describeTree(child, depth + 1, text);
}

// The handler a Session installs. Throwing takes the failure out of report before it can end the
// process.
void throwStalled(const std::string& message) {
    throw Stalled(message);
}

// One step for each request for input. False tells the platform that the script has nothing left.
bool runNextAction() {
    if (actions.empty()) return false;
    // Taken out of the queue before it runs: the step may queue another in front, as pickInCombo
    // does, or clear the queue, and a step that throws is not run a second time.
    Action action = std::move(actions.front());
    actions.pop_front();
    action.run();
    return true;
}

std::wstring describeOpenWindows() {
    std::wstring text = L"Windows open:\n";
    bool any = false;
    for (HWND h : detail::topLevelWindows()) {
        if (!IsWindow(h)) continue;
        any = true;
        describeTree(h, 0, text);
    }
    if (!any) text += L"  none\n";
    std::wstring dialogs = detail::describeOpenDialogs();
    if (!dialogs.empty()) text += L"Dialogs open:\n" + dialogs;
    return text;
}

// The platform's observer while a session or a player lives: the actions run as loops wait;
// a session also keeps the journal and turns the process's end into ProcessExit.
class Scripted final : public Observer {
public:
    // Set while a Session lives. When it is off, events are dropped and processExit calls atExit
    // instead of throwing.
    bool recording = false;
    // Set by a Player and called with the exit status; null calls nothing.
    void (*atExit)(int) = nullptr;

    int messageBoxOpened(const void* box, std::wstring_view caption, std::wstring_view text,
                         UINT style) override {
        Event event{EventKind::MessageBox};
        event.caption = caption;
        event.text = text;
        event.value = static_cast<long>(style);
        // Journalled before the answer is settled, so a box answered at once has its entry as
        // well.
        opened(box, std::move(event));
        // 0 stands for no answer yet, which leaves it to an answerMessageBox step.
        return boxesAnsweredAtOnce ? detail::defaultBoxButton(style) : 0;
    }
    void messageBoxClosed(const void* box, int answer) override { closed(box, answer, {}); }
    void fileDialogOpened(const void* dialog, std::wstring_view title, bool save,
                          const std::vector<std::wstring>& filters) override {
        Event event{EventKind::FileDialog};
        event.caption = title;
        event.value = save ? 1 : 0;
        event.filters = filters;
        opened(dialog, std::move(event));
    }
    void fileDialogClosed(const void* dialog, BOOL result, std::wstring_view path) override {
        closed(dialog, result, path);
    }
    void beep(UINT type) override {
        Event event{EventKind::Beep};
        event.value = static_cast<long>(type);
        record(std::move(event));
    }
    void windowCreated(HWND hwnd, std::wstring_view className, std::wstring_view title,
                       DWORD style) override {
        Event event{EventKind::WindowCreated};
        event.caption = className;
        event.text = title;
        event.value = static_cast<long>(style);
        event.window = hwnd;
        record(std::move(event));
    }
    void consoleLine(std::string_view line) override {
        Event event{EventKind::ConsoleLine};
        event.line = line;
        record(std::move(event));
    }
    void processExit(int status) override {
        // Without recording the call returns after atExit, and the exit takes its course in the
        // caller.
        if (!recording) {
            if (atExit != nullptr) atExit(status);
            return;
        }
        Event event{EventKind::Exit};
        event.value = status;
        record(std::move(event));
        // Thrown after the event is recorded, so the journal already holds the status when the
        // exception reaches the test.
        throw ProcessExit(status);
    }
    bool inputWanted() override { return runNextAction(); }
    void inputStalled(const std::wstring& waitingFor) override {
        // Without a handler the platform says what a program run for real says.
        if (stallHandler == nullptr) return;
        report(L"Nothing more can happen: the program waits for " + waitingFor +
               L", but the script has no action left and there is no display.\n" +
               describeOpenWindows());
    }

    void record(Event event) {
        if (recording) recorded.push_back(std::move(event));
    }

private:
    // The dialogs open, with their place in the journal; they close in the opposite order,
    // but a test may have left one open by an exception.
    std::vector<std::pair<const void*, size_t>> open_;

    // Keeps the index the entry is about to get, not a pointer to it, because the journal can grow
    // and move while the dialog is open.
    void opened(const void* dialog, Event event) {
        if (!recording) return;
        open_.emplace_back(dialog, recorded.size());
        recorded.push_back(std::move(event));
    }
    void closed(const void* dialog, long result, std::wstring_view text) {
        // Searched from the newest back: a dialog may lie at the same address as one left behind
        // earlier, and the newer entry is the one closing.
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) {
            if (it->first != dialog) continue;
            // The journal may have been cleared while the dialog was open, which can leave the
            // index beyond its end.
            if (it->second < recorded.size()) {
                recorded[it->second].result = result;
                // A message box closes with no text and so keeps the one recorded on opening; a
                // file dialog puts its path here.
                if (!text.empty()) recorded[it->second].text = text;
            }
            // The base of a reverse iterator lies one past its element, so the base of the next
            // one is the forward position of this entry.
            open_.erase(std::next(it).base());
            return;
        }
    }
};

// The one observer that Session and Player both install; they differ in the fields they set on it.
Scripted scripted;

} // namespace

// --- Journal ---------------------------------------------------------------------------------

const std::vector<Event>& journal() {
    // A reference to the live journal: it grows as events arrive and is emptied by clearJournal
    // and by reset.
    return recorded;
}

// Returns copies, which stay as they are when the journal is cleared or an open dialog's entry is
// amended later.
std::vector<Event> events(EventKind kind) {
    std::vector<Event> found;
    for (const Event& event : recorded)
        if (event.kind == kind) found.push_back(event);
    return found;
}

std::vector<UINT> beeps() {
    std::vector<UINT> found;
    for (const Event& event : recorded)
        if (event.kind == EventKind::Beep) found.push_back(static_cast<UINT>(event.value));
    return found;
}

std::vector<std::string> consoleLines() {
    std::vector<std::string> found;
    for (const Event& event : recorded)
        if (event.kind == EventKind::ConsoleLine) found.push_back(event.line);
    return found;
}

void clearJournal() {
    recorded.clear();
}

// --- Actions ---------------------------------------------------------------------------------

void click(std::wstring_view text) {
    // The step runs after this call has returned, when the caller's text may be gone, so the
    // closure holds its own copy.
    std::wstring wanted(text);
    // The control is looked up when the step runs, so its window need not exist yet when the click
    // is queued.
    add(L"click " + inQuotes(text), [wanted] { clickControl(controlByText(wanted)); });
}

namespace {

std::wstring pointText(POINT p) {
    return L"(" + std::to_wstring(p.x) + L", " + std::to_wstring(p.y) + L")";
}

} // namespace

// Posts a single message, for what the click routines do not cover, such as a move or a press
// without its release.
void mouse(UINT message, POINT client, HWND window) {
    add(L"mouse message " + std::to_wstring(message) + L" at " + pointText(client),
        [message, client, window] { mouseInto(window, {message}, client); });
}

void clickAt(POINT client, HWND window) {
    add(L"click at " + pointText(client), [client, window] {
        mouseInto(window, {WM_LBUTTONDOWN, WM_LBUTTONUP}, client);
    });
}

void rightClickAt(POINT client, HWND window) {
    add(L"right click at " + pointText(client), [client, window] {
        mouseInto(window, {WM_RBUTTONDOWN, WM_RBUTTONUP}, client);
    });
}

void clickId(int id) {
    add(L"click the control " + std::to_wstring(id), [id] { clickControl(controlById(id)); });
}

void type(std::wstring_view text) {
    std::wstring typed(text);
    add(L"type " + inQuotes(text), [typed] { typeInto(focusWindow(), typed); });
}

void replaceText(std::wstring_view text) {
    std::wstring typed(text);
    add(L"replace the text by " + inQuotes(text), [typed] {
        HWND focus = focusWindow();
        // Home and then Shift+End select the text of a single-line field, and the first character
        // typed replaces the selection.
        postKey(focus, VK_HOME);
        postKeyWithShift(focus, VK_END, true);
        // Typing nothing would leave the selected text standing, so an empty replacement presses
        // Delete.
        if (typed.empty())
            postKey(focus, VK_DELETE);
        else
            typeInto(focus, typed);
    });
}

void pressEnter() {
    pressKey(VK_RETURN);
}

void pressTab(bool shift) {
    pressKey(VK_TAB, shift);
}

void pressKey(int virtualKey, bool shift) {
    add(L"press the key " + std::to_wstring(virtualKey) + (shift ? L" with Shift" : L""),
        [virtualKey, shift] { postKeyWithShift(focusWindow(), virtualKey, shift); });
}

void pick(std::wstring_view item) {
    std::wstring wanted(item);
    // The control is found and used within one step; for a combo box pickIn adds a second one that
    // runs next.
    add(L"pick " + inQuotes(item), [wanted] { pickIn(holderOf(wanted), wanted); });
}

void pick(int controlId, std::wstring_view item) {
    std::wstring wanted(item);
    add(L"pick " + inQuotes(item) + L" in the control " + std::to_wstring(controlId),
        [controlId, wanted] { pickIn(controlById(controlId), wanted); });
}

void chooseMenu(std::initializer_list<std::wstring_view> path) {
    // Copied into strings because the list and the texts it views need not outlive this call.
    std::vector<std::wstring> entries(path.begin(), path.end());
    std::wstring description = L"choose the menu entry";
    for (const auto& entry : entries) description += L" " + inQuotes(entry);
    add(description, [entries] { choose(entries); });
}

void closeWindow() {
    add(L"close the active window", [] { closeBox(activeWindow()); });
}

void closeWindow(std::wstring_view title) {
    std::wstring wanted(title);
    add(L"close the window " + inQuotes(title), [wanted] {
        // Titles are compared exactly, with no allowance for ampersands. The first visible window
        // that matches is closed, whether or not it is active.
        for (HWND h : visibleWindows())
            if (windowText(h) == wanted) return closeBox(h);
        fail(L"no visible window with the title " + inQuotes(wanted));
    });
}

void scroll(int controlId, int request, int position) {
    add(L"scroll the control " + std::to_wstring(controlId), [=] {
        HWND bar = controlById(controlId);
        if (!detail::equalNoCase(className(bar), L"scrollbar"))
            fail(L"the control " + std::to_wstring(controlId) + L" is no scroll bar");
        if (!acceptsInput(bar))
            fail(L"the scroll bar " + std::to_wstring(controlId) + L" is disabled");
        // A scroll bar control reports to its parent, with its own handle in lParam; its style
        // decides between the vertical and the horizontal message.
        UINT message = (GetWindowLongPtrW(bar, GWL_STYLE) & SBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
        postScroll(GetParent(bar), message, reinterpret_cast<LPARAM>(bar), request, position);
    });
}

// Works the bars that belong to a window itself: the message goes to that window with lParam 0. An
// identifier of 0 means the active window.
void scrollWindow(int bar, int request, int position, int windowId) {
    add(L"scroll a window's bar", [=] {
        HWND target = windowId == 0 ? activeWindow() : controlById(windowId);
        if (!acceptsInput(target)) fail(L"the window to scroll does not take input");
        postScroll(target, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL, 0, request, position);
    });
}

void wheel(int controlId, int notches) {
    add(L"turn the wheel over the control " + std::to_wstring(controlId), [=] {
        HWND over = controlById(controlId);
        RECT r;
        GetWindowRect(over, &r);
        // In screen coordinates, which is what a wheel message carries, unlike the button
        // messages.
        POINT centre{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        detail::setCursor(centre);
        // The cursor stands over the control, but the message goes to the window with the focus,
        // or to the active one when none has it.
        HWND target = GetFocus() != nullptr ? GetFocus() : activeWindow();
        // The turn is signed and sits in the high word: one notch gives 120, two notches back
        // -240, whose low 16 bits the cast keeps.
        post(target, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(notches * WHEEL_DELTA)),
             MAKELPARAM(static_cast<WORD>(centre.x), static_cast<WORD>(centre.y)));
    });
}

// Answers through the platform and not by a posted click. When that is refused, the platform's own
// text becomes the failure message.
void answerMessageBox(int button) {
    add(L"answer the message box", [button] {
        std::wstring error;
        if (!detail::answerMessageBox(button, &error)) fail(error);
    });
}

// Takes effect at once and is not queued, so it also holds for boxes opened before the steps
// already waiting have run.
void answerEveryMessageBox(bool on) {
    boxesAnsweredAtOnce = on;
}

void answerFileDialog(std::wstring_view path) {
    std::wstring chosen(path);
    add(L"answer the file dialog with " + inQuotes(path), [chosen] {
        std::wstring error;
        if (!detail::answerFileDialog(&chosen, &error)) fail(error);
    });
}

void cancelFileDialog() {
    add(L"cancel the file dialog", [] {
        std::wstring error;
        // A null path cancels, whereas answerFileDialog hands over a string even when it is empty.
        if (!detail::answerFileDialog(nullptr, &error)) fail(error);
    });
}

// Puts the caller's own code among the steps, to look at the program's state between two inputs.
void run(std::function<void()> step, std::wstring description) {
    add(std::move(description), std::move(step));
}

bool pending() {
    return !actions.empty();
}

void clearActions() {
    actions.clear();
}

// --- Failure ---------------------------------------------------------------------------------

ProcessExit::ProcessExit(int exitStatus)
    : ObserverUnwind("the process exits with status " + std::to_string(exitStatus)),
      status(exitStatus) {}

// Returns the handler replaced so that the caller can put it back, as Session does.
StallHandler setStallHandler(StallHandler handler) {
    StallHandler previous = stallHandler;
    stallHandler = handler;
    return previous;
}

// Does not return. The windows open are described before the handler is called, while they still
// stand as the failing step found them.
void fail(const std::wstring& message) {
    report(L"Scripted input failed: " + message + L".\n" + describeOpenWindows());
}

// --- Sessions --------------------------------------------------------------------------------

Session::Session() {
    // Steps queued and journal entries made before the session are lost here, so a script has to
    // be queued after construction.
    reset();
    previousStall_ = setStallHandler(throwStalled);
    previousObserver_ = setObserver(&scripted);
    // The former setting is put back at the end, so a session inside another leaves recording on,
    // though the queue and the journal of the outer one are emptied.
    previousRecording_ = scripted.recording;
    scripted.recording = true;
}

Session::~Session() {
    // Done while the session's observer and handler are still in place; only then are the former
    // ones put back.
    reset();
    scripted.recording = previousRecording_;
    setObserver(previousObserver_);
    setStallHandler(previousStall_);
}

Player::Player(void (*atExit)(int)) {
    // Nothing is reset and no stall handler is set, so steps queued beforehand are kept and
    // whatever handler is in force stays.
    previousObserver_ = setObserver(&scripted);
    scripted.atExit = atExit;
}

Player::~Player() {
    scripted.atExit = nullptr;
    setObserver(previousObserver_);
}

void reset() {
    // Emptied first, so no step is left to run should the resets below ask for input.
    actions.clear();
    detail::resetDialogs();
    detail::resetWindows();
    detail::resetMenus();
    detail::resetQueue();
    detail::resetLibraries();
    rtl::clearAllocationFault();
    rtl::clearFileFaults();
    setScreenSize(0, 0);
    setDisplayDepth(32);
    setOpenGlAvailable(true);
    boxesAnsweredAtOnce = false;
    // Emptied last, so events caused by the resets above do not stay in the journal.
    recorded.clear();
}

std::vector<HWND> visibleWindows() {
    std::vector<HWND> found;
    for (HWND h : detail::topLevelWindows())
        if (IsWindowVisible(h)) found.push_back(h);
    return found;
}

// Answers null where click would fail, also when no window is active; that test comes first
// because controlsOfActive fails without one. A hidden control counts as absent, and the first
// match is returned without preferring a button.
HWND findControl(std::wstring_view text) {
    if (GetActiveWindow() == nullptr) return nullptr;
    for (HWND h : controlsOfActive())
        if (sameText(windowText(h), text)) return h;
    return nullptr;
}

// The counterpart of controlById that answers null instead of failing, for asking whether a
// control is there at all.
HWND findControlId(int id) {
    if (GetActiveWindow() == nullptr) return nullptr;
    for (HWND h : controlsOfActive())
        if (GetDlgCtrlID(h) == id) return h;
    return nullptr;
}

} // namespace win::script
