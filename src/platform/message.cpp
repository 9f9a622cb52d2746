#include "platform/message.h"

#include "platform/allocation.h"
#include "platform/caller_exception.h"
#include "platform/observer.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/threads.h"
#include "platform/window_internal.h"

#include <cstdio>
#include <deque>
#include <memory>
#include <new>
#include <pthread.h>
#include <utility>

namespace win {

namespace detail {

// A person's input not yet given to a window (input.cpp).
bool isRawInput(const MSG& msg);
bool routeInput(MSG& msg);

namespace {

using PostedMessages = std::deque<MSG>;

// A thread's queue is made without memory and has nothing to undo at the thread's end, so that
// its first use asks nothing that can fail: the C library ends the process when it cannot note
// a thread-local object's destructor, and a queue whose making failed half-way would be taken
// for made. The posted messages are made when first needed (postedMessages).
struct ThreadQueue {
    PostedMessages* posted = nullptr;
    bool quit = false;
    int quitCode = 0;
    DWORD clock = 0;
    SHORT keys[256] = {};
    // Alt and Control as the keys posted last left them.
    bool altPosted = false;
    bool controlPosted = false;
    // Alt taken down with nothing else since; the last Alt taken up was released so.
    bool altAlone = false;
    bool altReleasedAlone = false;
};

// The context code of a key message: Alt is held.
constexpr LPARAM altHeldBit = 0x20000000;
// In a key message's lPrivate, where a key press otherwise carries the character it types: the
// key was found down or up in the display's state (keyFoundInput).
constexpr DWORD foundKeyMark = 0xFFFFFFFFu;

constinit thread_local ThreadQueue queue;
// The reason of the innermost WaitReason of the thread, which holds it.
constinit thread_local const std::wstring* waitReason = nullptr;

// The posted messages of a thread that ends go with it.
void releasePosted(void* posted) {
    delete static_cast<PostedMessages*>(posted);
    queue.posted = nullptr;
}

pthread_key_t postedKey() {
    static const pthread_key_t key = [] {
        pthread_key_t made{};
        if (pthread_key_create(&made, releasePosted) != 0) throw std::bad_alloc();
        return made;
    }();
    return key;
}

// The calling thread's posted messages, made whole before the queue holds them: when that
// fails the queue is as before, and the next use tries again.
PostedMessages& postedMessages() {
    if (queue.posted == nullptr) {
        auto made = std::make_unique<PostedMessages>();
        if (pthread_setspecific(postedKey(), made.get()) != 0) throw std::bad_alloc();
        queue.posted = made.release();
    }
    return *queue.posted;
}

bool inRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool matches(const MSG& msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    return (hwnd == nullptr || msg.hwnd == hwnd) && inRange(msg.message, filterMin, filterMax);
}

MSG stamped(MSG msg) {
    msg.time = ++queue.clock;
    if (msg.pt.x == 0 && msg.pt.y == 0) GetCursorPos(&msg.pt);
    return msg;
}

// What taking an input message does besides handing it out: the key state follows the key
// messages, and a mouse press activates its window and tells the ancestors of a child.
void takeInput(const MSG& msg) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_KEYUP || msg.message == WM_SYSKEYDOWN ||
        msg.message == WM_SYSKEYUP) {
        const bool down = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        const bool alt = msg.wParam == static_cast<WPARAM>(VK_MENU);
        const bool found = msg.lPrivate == foundKeyMark;
        if (alt && !down) {
            queue.altReleasedAlone = queue.altAlone && !found;
            queue.altAlone = false;
        } else if (down) {
            // A held Alt repeats without ending its being alone.
            if (!alt)
                queue.altAlone = false;
            else if (queue.keys[VK_MENU] == 0)
                queue.altAlone = !found;
        }
        queue.keys[msg.wParam & 0xFF] = down ? static_cast<SHORT>(0x8000) : 0;
        return;
    }
    const bool frame = msg.message == WM_NCLBUTTONDOWN;
    if (msg.message != WM_LBUTTONDOWN && msg.message != WM_RBUTTONDOWN &&
        msg.message != WM_MBUTTONDOWN && !frame)
        return;
    queue.altAlone = false;
    if (!IsWindow(msg.hwnd)) return;
    // Pop-up helpers (menus, dropped lists, tool tips) never take the activation.
    HWND top = topLevelOf(msg.hwnd);
    Window* topWindow = liveWindow(top);
    if (GetActiveWindow() != top && !(topWindow->exStyle & WS_EX_NOACTIVATE)) activateWindow(top);
    if (frame) return;
    POINT screen{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
    ClientToScreen(msg.hwnd, &screen);
    HWND child = msg.hwnd;
    for (Window* c = liveWindow(child); c != nullptr && c->isChild() && c->parent != nullptr &&
                                        !(c->exStyle & WS_EX_NOPARENTNOTIFY);
         c = liveWindow(child)) {
        HWND parent = c->parent;
        POINT p = screen;
        ScreenToClient(parent, &p);
        SendMessageW(parent, WM_PARENTNOTIFY, MAKEWPARAM(static_cast<WORD>(msg.message), 0),
                     MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
        child = parent;
    }
}

bool takePosted(PostedMessages& posted, MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax,
                bool remove) {
    for (auto it = posted.begin(); it != posted.end();) {
        // A person's input finds its window when it comes to be taken, as the capture and
        // the windows are then.
        if (isRawInput(*it) && !routeInput(*it)) {
            it = posted.erase(it);
            continue;
        }
        if (!matches(*it, hwnd, filterMin, filterMax)) {
            ++it;
            continue;
        }
        *msg = *it;
        if (remove) {
            posted.erase(it);
            takeInput(*msg);
        }
        return true;
    }
    return false;
}

// Posted messages first, then the quit request, then paint requests.
bool takeMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, bool remove) {
    if (queue.posted != nullptr &&
        takePosted(*queue.posted, msg, hwnd, filterMin, filterMax, remove))
        return true;
    if (queue.quit && hwnd == nullptr && inRange(WM_QUIT, filterMin, filterMax)) {
        *msg = stamped(MSG{nullptr, WM_QUIT, static_cast<WPARAM>(queue.quitCode), 0, 0, {}, 0});
        if (remove) queue.quit = false;
        return true;
    }
    if (!inRange(WM_PAINT, filterMin, filterMax)) return false;
    Window* w = nextPaintRequest(GetCurrentThreadId(), hwnd);
    if (w == nullptr) return false;
    *msg = stamped(MSG{w->handle, WM_PAINT, 0, 0, 0, {}, 0});
    // A paint request is answered by one WM_PAINT, whether or not it begins painting.
    if (remove) endPaintRequest(w);
    return true;
}

} // namespace

void postInput(const MSG& msg) {
    postedMessages().push_back(stamped(msg));
}

void postKeyInput(int virtualKey, bool down, wchar_t character, bool found) {
    if (virtualKey == VK_MENU) queue.altPosted = down;
    if (virtualKey == VK_CONTROL) queue.controlPosted = down;
    const bool system =
        virtualKey == VK_MENU || virtualKey == VK_F10 || (queue.altPosted && !queue.controlPosted);
    LPARAM context = down ? 1 : static_cast<LPARAM>(0xC0000001u);
    if (queue.altPosted) context |= altHeldBit;
    const UINT message =
        system ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
    POINT cursor{};
    GetCursorPos(&cursor);
    postInput(MSG{nullptr, message, static_cast<WPARAM>(virtualKey), context, 0, cursor,
                  found ? foundKeyMark : static_cast<DWORD>(down ? character : 0)});
}

bool altReleasedAlone() {
    return queue.altReleasedAlone;
}

// A wait that no input can answer. A program run for real reaches this only when no display
// could be opened.
[[noreturn]] void stall(const std::wstring& waitingFor) {
    if (Observer* o = observer()) o->inputStalled(waitingFor);
    std::fputs("No display is available (DISPLAY is not set or does not answer), so the windows "
               "cannot be shown and no input can come.\n",
               stderr);
    exitProcess(1);
}

void waitForInput(const std::wstring& waitingFor) {
    if (Observer* o = observer(); o != nullptr && o->inputWanted()) return;
    if (presenter().waitForInput(waitingFor)) return;
    stall(waitingFor);
}

void resetQueue() {
    PostedMessages* posted = queue.posted;
    queue = ThreadQueue{};
    queue.posted = posted;
    if (posted != nullptr) posted->clear();
}

} // namespace detail

using detail::liveWindow;
using detail::queue;
using detail::Window;

BOOL GetMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
    if (msg == nullptr) return -1;
    presenter().takeDeliveredInput();
    while (!detail::takeMessage(msg, hwnd, filterMin, filterMax, true))
        detail::waitForInput(detail::waitReason == nullptr ? L"GetMessageW to return a message"
                                                           : *detail::waitReason);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

WaitReason::WaitReason(std::wstring reason)
    : reason_(std::move(reason)), previous_(std::exchange(detail::waitReason, &reason_)) {}

WaitReason::~WaitReason() {
    detail::waitReason = previous_;
}

BOOL PeekMessageW(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (msg == nullptr) return FALSE;
    presenter().takeDeliveredInput();
    if (detail::takeMessage(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0))
        return TRUE;
    // Nothing at all is queued, paint requests included: what was painted can be shown.
    if (hwnd == nullptr && filterMin == 0 && filterMax == 0) presenter().showPainted();
    return FALSE;
}

namespace {

bool paintRequested() {
    return detail::nextPaintRequest(GetCurrentThreadId(), nullptr) != nullptr;
}

// The character a key press types, when the input did not say it.
wchar_t typedCharacter(WPARAM key) {
    bool shift = GetKeyState(VK_SHIFT) < 0;
    if (key >= 'A' && key <= 'Z') return static_cast<wchar_t>(shift ? key : key - 'A' + 'a');
    if (key >= '0' && key <= '9') return static_cast<wchar_t>(key);
    switch (key) {
    case VK_RETURN:
        return L'\r';
    case VK_TAB:
        return L'\t';
    case VK_BACK:
        return 8;
    case VK_ESCAPE:
        return 27;
    case VK_SPACE:
        return L' ';
    default:
        return 0;
    }
}

} // namespace

DWORD GetQueueStatus(UINT flags) {
    presenter().takeDeliveredInput();
    UINT kinds = 0;
    if ((queue.posted != nullptr && !queue.posted->empty()) || queue.quit) kinds |= QS_POSTMESSAGE;
    if (paintRequested()) kinds |= QS_PAINT;
    kinds &= flags;
    return kinds << 16 | kinds;
}

BOOL TranslateMessage(const MSG* msg) {
    if (msg == nullptr || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN))
        return FALSE;
    const bool given = msg->lPrivate != 0 && msg->lPrivate != detail::foundKeyMark;
    wchar_t ch = given ? static_cast<wchar_t>(msg->lPrivate) : typedCharacter(msg->wParam);
    if (ch == 0) return FALSE;
    // The character is the next message taken, before any later input; a system key's is a
    // WM_SYSCHAR (Alt with a letter: the menu's mnemonic).
    const UINT message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
    detail::postedMessages().push_front(detail::stamped(
        MSG{msg->hwnd, message, static_cast<WPARAM>(ch), msg->lParam, 0, msg->pt, 0}));
    return TRUE;
}

LRESULT DispatchMessageW(const MSG* msg) {
    if (msg == nullptr || msg->hwnd == nullptr) return 0;
    Window* w = liveWindow(msg->hwnd);
    if (w == nullptr) return 0;
    try {
        return detail::callProcedure(w, w->proc, msg->message, msg->wParam, msg->lParam);
    } catch (const ObserverUnwind&) {
        throw;
    } catch (const CallerException&) {
        throw;
    } catch (...) {
        if (msg->message == WM_PAINT && liveWindow(msg->hwnd) != nullptr)
            ValidateRect(msg->hwnd, nullptr);
        rtl::reportNoMemory();
        return 0;
    }
}

LRESULT SendMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* w = liveWindow(hwnd);
    if (w == nullptr) return 0;
    return detail::callProcedure(w, w->proc, message, wParam, lParam);
}

BOOL PostMessageW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (hwnd != nullptr) {
        Window* w = liveWindow(hwnd);
        if (w == nullptr || w->thread != GetCurrentThreadId()) return FALSE;
    }
    detail::postInput(MSG{hwnd, message, wParam, lParam, 0, {}, 0});
    return TRUE;
}

void PostQuitMessage(int exitCode) {
    queue.quit = true;
    queue.quitCode = exitCode;
}

SHORT GetKeyState(int virtualKey) {
    return queue.keys[virtualKey & 0xFF];
}

} // namespace win
