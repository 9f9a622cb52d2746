// The X11 presenter inside the test's own process: the X windows it makes of the platform's
// windows, seen through a second connection to the X server, and what the X server tells it
// (moves, focus, the close box) turned into messages.
// GoogleTest comes before Xlib, whose macros (None, Bool, ...) would spoil it.
#include <gtest/gtest.h>

#include "e2e/x11/x11_harness.h"
#include "platform/win.h"
#include "platform/x11/x11_image.h"
#include "platform/x11/x11_presenter.h"
#include "script/script.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace win;

namespace {

std::vector<MSG>& received() {
    static std::vector<MSG> all;
    return all;
}

LRESULT recordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    received().push_back({hwnd, message, wParam, lParam, 0, {}, 0});
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

class ShownWindows : public ::testing::Test {
protected:
    void SetUp() override {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = L"Shown";
        windowClass.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<intptr_t>(COLOR_WINDOW + 1));
        RegisterClassW(&windowClass);
        received().clear();
        std::unique_ptr<win::Presenter> x11 = displayPresenter();
        ASSERT_TRUE(x11 != nullptr) << "no X display: run the suite under xvfb-run";
        setPresenter(std::move(x11));
        display_ = XOpenDisplay(nullptr);
        ASSERT_NE(display_, nullptr);
    }
    void TearDown() override {
        setPresenter(nullptr); // its X windows go with its connection
        if (display_ != nullptr) XCloseDisplay(display_);
    }

    static HWND topLevel(const wchar_t* title, int x, int y, DWORD style = WS_OVERLAPPEDWINDOW,
                         HWND owner = nullptr) {
        HWND hwnd = CreateWindowExW(0, L"Shown", title, style, x, y, 300, 200, owner, nullptr,
                                    nullptr, nullptr);
        ShowWindow(hwnd, SW_SHOW);
        return hwnd;
    }

    // Dispatches what is queued and puts what changed on the screen; then the X server has
    // carried it out.
    void settle() {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        XSync(display_, False);
    }

    // Settles until the condition holds, for at most a few seconds (what the X server
    // sends the presenter arrives in its own time).
    bool settleUntil(const std::function<bool()>& condition) {
        for (int step = 0; step < 50; ++step) {
            settle();
            if (condition()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    std::string property(Window window, const char* name) {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string value;
        if (XGetWindowProperty(display_, window, XInternAtom(display_, name, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data != nullptr) {
            // Xlib hands 32-bit items over as longs.
            const size_t item = format == 32 ? sizeof(long) : static_cast<size_t>(format / 8);
            value.assign(reinterpret_cast<char*>(data), count * item);
            XFree(data);
        }
        return value;
    }

    std::vector<Atom> atoms(Window window, const char* name) {
        const std::string bytes = property(window, name);
        std::vector<Atom> out(bytes.size() / sizeof(long));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = static_cast<Atom>(reinterpret_cast<const long*>(bytes.data())[i]);
        return out;
    }

    bool hasAtom(Window window, const char* property, const char* atom) {
        for (Atom a : atoms(window, property))
            if (a == XInternAtom(display_, atom, False)) return true;
        return false;
    }

    // The mapped children of the root window, and one of them by its UTF-8 title.
    std::vector<Window> mappedWindows() {
        Window root = None, parent = None;
        Window* children = nullptr;
        unsigned int count = 0;
        std::vector<Window> found;
        XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(display_, children[i], &a) && a.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children != nullptr) XFree(children);
        return found;
    }

    Window windowTitled(const std::string& title) {
        for (Window w : mappedWindows())
            if (property(w, "_NET_WM_NAME") == title) return w;
        return None;
    }

    RECT geometryOf(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(display_, window, &a);
        int x = 0, y = 0;
        Window child = None;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
        return {x, y, x + a.width, y + a.height};
    }

    bool overrideRedirect(Window window) {
        XWindowAttributes a{};
        XGetWindowAttributes(display_, window, &a);
        return a.override_redirect == True;
    }

    Surface pixelsOf(Window window) {
        const RECT r = geometryOf(window);
        const int width = r.right - r.left, height = r.bottom - r.top;
        Surface out(width, height, 0);
        XImage* image = XGetImage(display_, window, 0, 0, static_cast<unsigned>(width),
                                  static_cast<unsigned>(height), AllPlanes, ZPixmap);
        if (image == nullptr) return {};
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                out.row(y)[x] = static_cast<uint32_t>(XGetPixel(image, x, y)) & 0xFFFFFF;
        XDestroyImage(image);
        return out;
    }

    void sendCloseBox(Window window) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = window;
        event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
        event.xclient.format = 32;
        event.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
        XSendEvent(display_, window, False, NoEventMask, &event);
        XSync(display_, False);
    }

    static std::vector<MSG> messagesTo(HWND hwnd, UINT message) {
        std::vector<MSG> found;
        for (const MSG& m : received())
            if (m.hwnd == hwnd && m.message == message) found.push_back(m);
        return found;
    }

    script::Session session;
    Display* display_ = nullptr;
};

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

TEST_F(ShownWindows, ACaptionedWindowIsAManagedXWindowShowingItsImageUnderItsTitle) {
    HWND main = topLevel(L"Grüße", 100, 120);
    HWND field = CreateWindowExW(0, L"edit", L"typed", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10,
                                 120, 24, main, nullptr, nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    settle();
    const Window shown = windowTitled("Grüße");
    ASSERT_NE(shown, None);
    EXPECT_EQ(property(shown, "WM_NAME"), "Gr\xFC\xDF"
                                          "e");
    EXPECT_FALSE(overrideRedirect(shown));
    EXPECT_TRUE(hasAtom(shown, "WM_PROTOCOLS", "WM_DELETE_WINDOW"));
    EXPECT_TRUE(sameRect(geometryOf(shown), windowImageRect(main)));
    // What the X window shows is the window's image, pixel for pixel.
    EXPECT_TRUE(pixelsOf(shown).pixels == windowImage(main).pixels);

    settle(); // the server's news of the mapping taken: only the new text changes then
    SetWindowTextW(main, L"Renamed");
    SetWindowTextW(field, L"changed");
    settle();
    EXPECT_EQ(property(shown, "_NET_WM_NAME"), "Renamed");
    EXPECT_TRUE(pixelsOf(shown).pixels == windowImage(main).pixels);

    ShowWindow(main, SW_HIDE);
    settle();
    EXPECT_EQ(windowTitled("Renamed"), None);
}

TEST_F(ShownWindows, ADroppedListIsAnOverrideRedirectWindowThatHoldsThePointer) {
    HWND main = topLevel(L"Lists", 60, 60);
    HWND combo = CreateWindowExW(0, L"combobox", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST, 10,
                                 10, 150, 120, main, nullptr, nullptr, nullptr);
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"one"));
    SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"two"));
    settle();
    const size_t before = mappedWindows().size();
    SendMessageW(combo, CB_SHOWDROPDOWN, TRUE, 0);
    settle();
    std::vector<Window> now = mappedWindows();
    ASSERT_EQ(now.size(), before + 1);
    const Window list = now.back(); // on top of the others
    EXPECT_TRUE(overrideRedirect(list));
    RECT dropped{};
    SendMessageW(combo, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_TRUE(sameRect(geometryOf(list), dropped));
    EXPECT_EQ(XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask,
                           GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              AlreadyGrabbed);

    SendMessageW(combo, CB_SHOWDROPDOWN, FALSE, 0);
    settle();
    EXPECT_EQ(mappedWindows().size(), before);
    EXPECT_EQ(XGrabPointer(display_, DefaultRootWindow(display_), False, ButtonPressMask,
                           GrabModeAsync, GrabModeAsync, None, None, CurrentTime),
              GrabSuccess);
    XUngrabPointer(display_, CurrentTime);
}

TEST_F(ShownWindows, AMessageBoxIsAModalDialogOfItsOwnerAndItsCloseBoxAnswersIt) {
    HWND main = topLevel(L"Owner", 80, 90);
    settle();
    const Window owner = windowTitled("Owner");
    ASSERT_NE(owner, None);
    Window box = None;
    script::run([&] {
        presenter().showPainted();
        XSync(display_, False);
        box = windowTitled("Question");
        if (box == None) return;
        // The owner's close box is refused while the box is open; the box's answers it.
        sendCloseBox(owner);
        sendCloseBox(box);
    });
    EXPECT_EQ(MessageBoxW(main, L"Go on?", L"Question", MB_OKCANCEL), IDCANCEL);
    ASSERT_NE(box, None);
    Window transientFor = None;
    EXPECT_TRUE(XGetTransientForHint(display_, box, &transientFor));
    EXPECT_EQ(transientFor, owner);
    EXPECT_TRUE(hasAtom(box, "_NET_WM_STATE", "_NET_WM_STATE_MODAL"));
    EXPECT_TRUE(hasAtom(box, "_NET_WM_WINDOW_TYPE", "_NET_WM_WINDOW_TYPE_DIALOG"));
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(messagesTo(main, WM_CLOSE).empty());
    settle();
    EXPECT_EQ(windowTitled("Question"), None);

    // Without a dialog the close box closes the window.
    sendCloseBox(owner);
    EXPECT_TRUE(settleUntil([&] { return !IsWindow(main); }));
    EXPECT_EQ(messagesTo(main, WM_CLOSE).size(), 1u);
}

// Another client destroying one of the X windows closes the window as its close box does; a
// window that cannot be closed that way is shown again in a new X window, which the presenter
// draws into from then on.
TEST_F(ShownWindows, AnXWindowDestroyedByAnotherClientClosesItsWindowOrIsMadeAgain) {
    HWND closable = topLevel(L"Closable", 40, 50);
    HWND fixed = topLevel(L"Fixed", 400, 50, WS_OVERLAPPED | WS_CAPTION);
    HWND hidden = topLevel(L"Hidden", 40, 300);
    settle();
    const Window closableShown = windowTitled("Closable");
    const Window fixedShown = windowTitled("Fixed");
    const Window hiddenShown = windowTitled("Hidden");
    ASSERT_NE(closableShown, None);
    ASSERT_NE(fixedShown, None);
    ASSERT_NE(hiddenShown, None);
    ShowWindow(hidden, SW_HIDE);
    settle();
    for (Window shown : {closableShown, fixedShown, hiddenShown}) XDestroyWindow(display_, shown);
    XSync(display_, False);
    EXPECT_TRUE(settleUntil([&] { return !IsWindow(closable); }));
    EXPECT_EQ(messagesTo(closable, WM_CLOSE).size(), 1u);
    // A hidden window is not closed; it is shown in a new X window when it is shown again.
    EXPECT_TRUE(messagesTo(hidden, WM_CLOSE).empty());
    ShowWindow(hidden, SW_SHOW);
    Window hiddenAgain = None;
    EXPECT_TRUE(settleUntil([&] { return (hiddenAgain = windowTitled("Hidden")) != None; }));
    EXPECT_NE(hiddenAgain, hiddenShown);

    Window again = None;
    EXPECT_TRUE(settleUntil([&] { return (again = windowTitled("Fixed")) != None; }));
    EXPECT_TRUE(IsWindow(fixed));
    EXPECT_NE(again, fixedShown);
    SetWindowTextW(fixed, L"Fixed still");
    EXPECT_TRUE(settleUntil([&] { return windowTitled("Fixed still") == again; }));
    EXPECT_TRUE(pixelsOf(again).pixels == windowImage(fixed).pixels);
}

// The owner of a message box, destroyed by another client while the box is open, stays (the box
// keeps it) and is shown again; the box names the new X window as its owner.
TEST_F(ShownWindows, AnOwnerMadeAgainStaysTheOwnerOfItsModalDialog) {
    HWND main = topLevel(L"Owner", 80, 90);
    settle();
    const Window owner = windowTitled("Owner");
    ASSERT_NE(owner, None);
    Window box = None, ownerAgain = None, transientFor = None;
    script::run([&] {
        presenter().showPainted();
        XSync(display_, False);
        box = windowTitled("Question");
        XDestroyWindow(display_, owner);
        XSync(display_, False);
    });
    script::run([&] {
        for (int step = 0; step < 50 && ownerAgain == None; ++step) {
            presenter().takeDeliveredInput();
            presenter().showPainted();
            XSync(display_, False);
            ownerAgain = windowTitled("Owner");
            if (ownerAgain == None) std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (box != None) XGetTransientForHint(display_, box, &transientFor);
        sendCloseBox(box);
    });
    EXPECT_EQ(MessageBoxW(main, L"Go on?", L"Question", MB_OKCANCEL), IDCANCEL);
    ASSERT_NE(box, None);
    EXPECT_TRUE(IsWindow(main));
    EXPECT_TRUE(messagesTo(main, WM_CLOSE).empty());
    ASSERT_NE(ownerAgain, None);
    EXPECT_NE(ownerAgain, owner);
    EXPECT_EQ(transientFor, ownerAgain);
}

TEST_F(ShownWindows, MovesAndSizesOfTheXWindowBecomeWmMoveAndWmSize) {
    HWND main = topLevel(L"Moved", 50, 70);
    settle();
    const Window shown = windowTitled("Moved");
    ASSERT_NE(shown, None);
    received().clear();
    XMoveResizeWindow(display_, shown, 210, 230, 320, 240);
    XSync(display_, False);
    ASSERT_TRUE(settleUntil([&] { return !messagesTo(main, WM_SIZE).empty(); }));
    EXPECT_TRUE(sameRect(windowImageRect(main), RECT{210, 230, 530, 470}));
    const std::vector<MSG> moves = messagesTo(main, WM_MOVE);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(moves[0].lParam), 210);
    EXPECT_EQ(GET_Y_LPARAM(moves[0].lParam), 230);
    const std::vector<MSG> sizes = messagesTo(main, WM_SIZE);
    EXPECT_EQ(LOWORD(sizes.back().lParam), 320);
    EXPECT_EQ(HIWORD(sizes.back().lParam), 240);
    // The program's own move goes to the X window, which sends nothing back.
    MoveWindow(main, 20, 30, 300, 200, TRUE);
    settle();
    EXPECT_TRUE(sameRect(geometryOf(shown), windowImageRect(main)));
}

TEST_F(ShownWindows, TheKeyboardFollowsTheActiveWindowAndMakesItActive) {
    HWND first = topLevel(L"First", 10, 10);
    HWND second = topLevel(L"Second", 400, 10);
    settle();
    const Window one = windowTitled("First"), two = windowTitled("Second");
    ASSERT_NE(two, None);
    Window focus = None;
    int revert = 0;
    ASSERT_TRUE(settleUntil([&] {
        XGetInputFocus(display_, &focus, &revert);
        return focus == two;
    }));
    EXPECT_EQ(GetActiveWindow(), second);
    XSetInputFocus(display_, one, RevertToParent, CurrentTime);
    XSync(display_, False);
    EXPECT_TRUE(settleUntil([&] { return GetActiveWindow() == first; }));
}

TEST_F(ShownWindows, TheKeyboardStaysWithTheProgramWhileItsNextWindowIsShown) {
    HWND owner = topLevel(L"Owner", 10, 10);
    HWND owned = topLevel(L"Owned", 400, 10, WS_OVERLAPPEDWINDOW, owner);
    settle();
    const Window first = windowTitled("Owner"), second = windowTitled("Owned");
    Window focus = None;
    int revert = 0;
    ASSERT_TRUE(settleUntil([&] {
        XGetInputFocus(display_, &focus, &revert);
        return focus == second;
    }));
    // The focused window goes and the next one is not on the screen yet: keys typed
    // meanwhile reach the owner's X window (and through it the platform's focus), not the
    // root window.
    DestroyWindow(owned);
    topLevel(L"Next", 200, 300);
    presenter().showPainted();
    XSync(display_, False);
    XGetInputFocus(display_, &focus, &revert);
    EXPECT_EQ(focus, first);
}

// A window shown while the server is still passing the keyboard to another (the box that a
// screen opens right after its file dialog went) stays active and in front, and gets the
// keyboard: the server carrying out the presenter's own focus change activates nothing.
TEST_F(ShownWindows, AWindowShownWhileTheKeyboardMovesOnKeepsTheActivation) {
    HWND screen = topLevel(L"Screen", 10, 10);
    HWND dialog = topLevel(L"Dialog", 100, 100, WS_OVERLAPPEDWINDOW, screen);
    settle();
    const Window below = windowTitled("Screen");
    Window focus = None;
    int revert = 0;
    ASSERT_TRUE(settleUntil([&] {
        XGetInputFocus(display_, &focus, &revert);
        return focus == windowTitled("Dialog");
    }));
    DestroyWindow(dialog); // the keyboard is passed on to the screen
    HWND box = topLevel(L"Box", 200, 200);
    Window front = None;
    EXPECT_TRUE(settleUntil([&] {
        front = windowTitled("Box");
        XGetInputFocus(display_, &focus, &revert);
        return front != None && focus == front;
    }));
    EXPECT_EQ(GetActiveWindow(), box);
    const std::vector<Window> stacking = mappedWindows(); // bottom to top
    EXPECT_EQ(stacking.back(), front);
    EXPECT_NE(std::find(stacking.begin(), stacking.end(), below), stacking.end());
}

// Without a window manager the presenter alone stacks the X windows. A click on a window that
// another one covers brings it in front with the window it owns above it; a click on it once
// it is disabled for that window brings the owned one in front again, and the keyboard to it.
TEST_F(ShownWindows, AClickBringsAWindowForwardWithItsOwnedWindowAbove) {
    HWND owner = topLevel(L"Owner", 40, 40);
    HWND owned = topLevel(L"Owned", 120, 120, WS_OVERLAPPEDWINDOW, owner);
    HWND other = topLevel(L"Other", 100, 100); // covers the owned one and most of the owner
    settle();
    const Window x[] = {windowTitled("Owner"), windowTitled("Owned"), windowTitled("Other")};
    for (Window w : x) ASSERT_NE(w, None);
    auto frontToBack = [&](std::vector<Window> expected) {
        std::vector<Window> order;
        for (Window w : mappedWindows()) // bottom to top
            if (std::find(std::begin(x), std::end(x), w) != std::end(x))
                order.insert(order.begin(), w);
        return order == expected;
    };
    ASSERT_TRUE(settleUntil([&] { return frontToBack({x[2], x[1], x[0]}); }));
    const RECT corner = windowImageRect(owner); // left uncovered by the other window
    const x11test::Geometry ownerPlace{corner.left, corner.top, 0, 0};
    Window focus = None;
    int revert = 0;
    const struct {
        const char* what;
        bool disabled;
    } cases[] = {{"an enabled owner", false}, {"a disabled owner", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EnableWindow(owner, c.disabled ? FALSE : TRUE);
        SetForegroundWindow(other);
        ASSERT_TRUE(settleUntil([&] { return frontToBack({x[2], x[1], x[0]}); }));
        ASSERT_TRUE(x11test::clickAt(ownerPlace, 5, 5));
        EXPECT_TRUE(settleUntil([&] { return frontToBack({x[1], x[0], x[2]}); }));
        EXPECT_EQ(GetActiveWindow(), c.disabled ? owned : owner);
        EXPECT_TRUE(settleUntil([&] {
            XGetInputFocus(display_, &focus, &revert);
            return focus == (c.disabled ? x[1] : x[0]);
        }));
    }
}

TEST_F(ShownWindows, ImagesReachTheServerWithoutSharedMemoryToo) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    x11::ImageFormat format = x11::imageFormat(display, DefaultScreen(display));
    format.shared = false;
    Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 7, 5, 0, 0, 0);
    XMapWindow(display, window);
    Surface image(7, 5, 0x00123456);
    image.row(2)[3] = 0x00FF8000;
    {
        x11::WindowImage pixels(format);
        pixels.set(image);
        pixels.put(window, DefaultGC(display, DefaultScreen(display)));
        XSync(display, False);
        XImage* back = XGetImage(display, window, 0, 0, 7, 5, AllPlanes, ZPixmap);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(XGetPixel(back, 0, 0) & 0xFFFFFF, 0x123456u);
        EXPECT_EQ(XGetPixel(back, 3, 2) & 0xFFFFFF, 0xFF8000u);
        XDestroyImage(back);
    }
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

// An error of an earlier request (a put into a window that another client destroyed
// meanwhile) arriving while shared memory is tried does not make the presenter give shared
// memory up.
TEST_F(ShownWindows, AnEarlierRequestsErrorKeepsSharedMemory) {
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    x11::ImageFormat format = x11::imageFormat(display, DefaultScreen(display));
    if (!format.shared) {
        XCloseDisplay(display);
        GTEST_SKIP() << "the X server offers no shared memory";
    }
    Window gone = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 7, 5, 0, 0, 0);
    XDestroyWindow(display, gone);
    XMapWindow(display, gone); // its BadWindow arrives with the next round trip
    {
        x11::WindowImage pixels(format);
        pixels.set(Surface(7, 5, 0));
    }
    EXPECT_TRUE(format.shared);
    XCloseDisplay(display);
}

// Beeps ring the display's bell: the stop sound lower and longer than the information sound,
// a simple beep as the bell is set, and the bell's settings are as before afterwards. The
// observer sees each beep as well.
TEST_F(ShownWindows, BeepsRingTheDisplaysBellAndLeaveItsSettingsAsTheyWere) {
    int opcode = 0, xkbEvent = 0, error = 0, major = XkbMajorVersion, minor = XkbMinorVersion;
    ASSERT_TRUE(XkbQueryExtension(display_, &opcode, &xkbEvent, &error, &major, &minor));
    ASSERT_TRUE(XkbSelectEvents(display_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask));
    XKeyboardState before;
    XGetKeyboardControl(display_, &before);
    XSync(display_, False);

    for (UINT type : {MB_ICONHAND, MB_ICONASTERISK, 0xFFFFFFFFu}) MessageBeep(type);

    struct Rung {
        int pitch, duration;
        bool operator==(const Rung&) const = default;
    };
    std::vector<Rung> bells;
    EXPECT_TRUE(x11test::waitFor([&] {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            const auto& xkb = reinterpret_cast<const XkbEvent&>(event);
            if (event.type == xkbEvent && xkb.any.xkb_type == XkbBellNotify)
                bells.push_back({xkb.bell.pitch, xkb.bell.duration});
        }
        return bells.size() >= 3;
    }));
    const int pitch = static_cast<int>(before.bell_pitch);
    const int duration = static_cast<int>(before.bell_duration);
    EXPECT_EQ(bells, (std::vector<Rung>{{220, 300}, {880, 120}, {pitch, duration}}));
    XKeyboardState after;
    XGetKeyboardControl(display_, &after);
    EXPECT_EQ(after.bell_pitch, before.bell_pitch);
    EXPECT_EQ(after.bell_duration, before.bell_duration);
    EXPECT_EQ(script::beeps(), (std::vector<UINT>{MB_ICONHAND, MB_ICONASTERISK, 0xFFFFFFFFu}));
}

TEST(Keys, XKeySymbolsBecomeVirtualKeysAndTypedCharacters) {
    struct Case {
        unsigned long symbol;
        const char* lookedUp;
        int key;
        wchar_t typed;
    } cases[] = {
        {XK_Return, "\r", VK_RETURN, 0},
        {XK_KP_Enter, "\r", VK_RETURN, 0},
        {XK_Tab, "\t", VK_TAB, 0},
        {XK_ISO_Left_Tab, "", VK_TAB, 0},
        {XK_BackSpace, "\b", VK_BACK, 0},
        {XK_Delete, "\x7f", VK_DELETE, 0},
        {XK_Left, "", VK_LEFT, 0},
        {XK_Right, "", VK_RIGHT, 0},
        {XK_Up, "", VK_UP, 0},
        {XK_Down, "", VK_DOWN, 0},
        {XK_Home, "", VK_HOME, 0},
        {XK_End, "", VK_END, 0},
        {XK_Escape, "\x1b", VK_ESCAPE, 0},
        {XK_Shift_L, "", VK_SHIFT, 0},
        {XK_a, "a", 'A', L'a'},
        {XK_A, "A", 'A', L'A'},
        {XK_a, "\x01", 'A', 1}, // Control+A types the control character, as on Windows
        {XK_7, "7", '7', L'7'},
        {XK_KP_4, "4", '4', L'4'},
        {XK_comma, ",", VK_PACKET, L','},
        {XK_space, " ", VK_SPACE, L' '},
        {XK_adiaeresis, "\xe4", VK_PACKET, L'\u00e4'},
        {0x10020AC, "", VK_PACKET, L'\u20ac'}, // the euro sign, a Unicode key symbol
        {XK_F4, "", VK_F4, 0},                 // drops a drop-down list
        {XK_F1, "", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symbol);
        EXPECT_EQ(x11::virtualKeyOf(c.symbol), c.key);
        EXPECT_EQ(x11::typedCharacterOf(c.symbol, c.lookedUp, static_cast<int>(strlen(c.lookedUp))),
                  c.typed);
    }
}
