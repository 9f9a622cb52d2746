// The X11 presenter. Each visible top-level window is an X window over the window's image
// rectangle: a captioned window is a managed window (the window manager draws caption and
// frame around it), any other (menus, dropped lists, tool tips) an override-redirect one.
// Changes of the windows are noted as they happen and carried out when the thread has
// nothing left to do, just before it waits on the X connection.
#include "platform/x11/x11_presenter.h"

#include "platform/dialogs.h"
#include "platform/input.h"
#include "platform/menu.h"
#include "platform/message.h"
#include "platform/paint.h"
#include "platform/process.h"
#include "platform/window_internal.h"
#include "platform/x11/x11_image.h"

#include <X11/Xatom.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace win::x11 {

namespace {

constexpr long kEventMask = ExposureMask | StructureNotifyMask | FocusChangeMask | KeyPressMask |
                            KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                            PointerMotionMask;

bool connectionLost = false;

// Xlib ends the process when this returns; it ends through the platform's exit instead.
int lostConnection(Display*) {
    connectionLost = true;
    std::fputs("the connection to the X display was lost\n", stderr);
    exitProcess(1);
}

// The bell of each kind of beep: the stop sound lower and longer than the information sound;
// any other beep rings the bell as the display has it set.
struct Bell {
    UINT type;
    int pitch;    // Hz
    int duration; // ms
};
constexpr Bell kBells[] = {{MB_ICONHAND, 220, 300}, {MB_ICONASTERISK, 880, 120}};

bool sameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

bool isClass(HWND hwnd, const wchar_t* name) {
    detail::Window* w = detail::liveWindow(hwnd);
    return w != nullptr && detail::equalNoCase(w->windowClass->name, name);
}

// Texts of the window manager's properties: UTF-8, and Latin-1 for the old WM_NAME.
std::string latin1(const std::wstring& text) {
    std::string out;
    for (wchar_t c : text) out += static_cast<char>(c >= 0 && c <= 0xFF ? c : '?');
    return out;
}

class X11Presenter final : public Presenter {
public:
    X11Presenter(Display* display) : display_(display) {
        screen_ = DefaultScreen(display_);
        root_ = RootWindow(display_, screen_);
        format_ = imageFormat(display_, screen_);
        gc_ = XCreateGC(display_, root_, 0, nullptr);
        arrow_ = XCreateFontCursor(display_, XC_left_ptr);
        cursor_ = arrow_;
        const char* names[] = {"WM_PROTOCOLS",
                               "WM_DELETE_WINDOW",
                               "_NET_WM_NAME",
                               "UTF8_STRING",
                               "_NET_WM_PID",
                               "_NET_WM_WINDOW_TYPE",
                               "_NET_WM_WINDOW_TYPE_NORMAL",
                               "_NET_WM_WINDOW_TYPE_DIALOG",
                               "_NET_WM_STATE",
                               "_NET_WM_STATE_MODAL"};
        XInternAtoms(display_, const_cast<char**>(names), kAtomCount, False, atoms_);
    }

    ~X11Presenter() override {
        if (connectionLost) return;
        shown_.clear();
        for (auto& [xid, hwnd] : byX_) XDestroyWindow(display_, xid);
        XFreeCursor(display_, arrow_);
        for (auto& [handle, cursor] : shapes_) XFreeCursor(display_, cursor);
        XFreeGC(display_, gc_);
        XCloseDisplay(display_);
    }

    SIZE screenSize() const override {
        return {DisplayWidth(display_, screen_), DisplayHeight(display_, screen_)};
    }

    // A window manager is the one client that redirects the requests of the root window's
    // children.
    bool screenManaged() const override {
        XWindowAttributes root{};
        return XGetWindowAttributes(display_, root_, &root) &&
               (root.all_event_masks & SubstructureRedirectMask) != 0;
    }

    bool waitForInput(const std::wstring&) override {
        showPainted();
        while (XPending(display_) == 0) {
            pollfd connection{ConnectionNumber(display_), POLLIN, 0};
            if (poll(&connection, 1, -1) < 0 && errno != EINTR) return false;
        }
        takeEvents();
        return true;
    }

    void takeDeliveredInput() override {
        if (XEventsQueued(display_, QueuedAfterReading) > 0) takeEvents();
    }

    void showPainted() override {
        bool shown = synchronise();
        for (auto& [hwnd, s] : shown_) {
            // A window the window manager has not mapped yet drops the image; the Expose of
            // its mapping puts it again.
            if (!s->dirty || !s->mapped) continue;
            s->dirty = false;
            POINT origin{};
            Surface image = windowImage(hwnd, &origin);
            s->pixels.set(image, origin);
            s->pixels.put(s->xid, gc_);
            shown = true;
        }
        // Once the thread waits, the screen shows what it painted.
        if (shown)
            XSync(display_, False);
        else
            XFlush(display_);
    }

    void windowChanged(HWND) override { changed_ = true; }

    // The server rings the bell with the pitch and length set when the request arrives; they
    // are set back at once, so that the person's own settings stay as they were.
    void beep(UINT type) override {
        const Bell* bell = nullptr;
        for (const Bell& b : kBells)
            if (b.type == type) bell = &b;
        if (bell == nullptr) {
            XBell(display_, 0);
            XFlush(display_);
            return;
        }
        XKeyboardState saved;
        XGetKeyboardControl(display_, &saved);
        XKeyboardControl control{};
        control.bell_pitch = bell->pitch;
        control.bell_duration = bell->duration;
        XChangeKeyboardControl(display_, KBBellPitch | KBBellDuration, &control);
        XBell(display_, 0);
        control.bell_pitch = static_cast<int>(saved.bell_pitch);
        control.bell_duration = static_cast<int>(saved.bell_duration);
        XChangeKeyboardControl(display_, KBBellPitch | KBBellDuration, &control);
        XFlush(display_);
    }

    void moveCursor(POINT screen) override {
        XWarpPointer(display_, None, root_, 0, 0, 0, 0, screen.x, screen.y);
        XFlush(display_);
    }

    // The cross and the up arrow of the graphics windows; any other shape is the arrow.
    void cursorShapeChanged(HCURSOR handle) override {
        const auto crossHandle = LoadCursorW(nullptr, IDC_CROSS);
        const auto upHandle = LoadCursorW(nullptr, IDC_UPARROW);
        Cursor cursor = arrow_;
        if (handle == crossHandle || handle == upHandle) {
            auto it = shapes_.find(handle);
            if (it == shapes_.end())
                it = shapes_
                         .emplace(handle, XCreateFontCursor(display_, handle == crossHandle
                                                                          ? XC_crosshair
                                                                          : XC_sb_up_arrow))
                         .first;
            cursor = it->second;
        }
        cursor_ = cursor;
        for (auto& [hwnd, shown] : shown_) XDefineCursor(display_, shown->xid, cursor);
        XFlush(display_);
    }

    // A window's new text repaints it, so the title is looked at again too.
    void windowPainted(HWND topLevel) override {
        auto it = shown_.find(topLevel);
        if (it != shown_.end()) it->second->dirty = true;
        changed_ = true;
    }

    void windowDestroyed(HWND hwnd) override {
        auto it = shown_.find(hwnd);
        if (it == shown_.end()) return;
        const Window xid = it->second->xid;
        if (grab_ == xid) grab_ = None; // the server ends a grab of a window it destroys
        passFocusOn(hwnd, xid);
        byX_.erase(xid);
        shown_.erase(it);
        XDestroyWindow(display_, xid);
        if (focused_ == hwnd) focused_ = nullptr;
        changed_ = true;
    }

private:
    enum AtomIndex {
        kProtocols,
        kDeleteWindow,
        kNetName,
        kUtf8,
        kPid,
        kType,
        kTypeNormal,
        kTypeDialog,
        kState,
        kStateModal,
        kAtomCount
    };

    // What the screen shows of one top-level window.
    struct Shown {
        explicit Shown(ImageFormat& format) : pixels(format) {}
        Window xid = None;
        bool managed = false; // the window manager frames it
        RECT rect{};          // the image rectangle the X window was given, screen coordinates
        std::wstring title;
        bool titled = false;
        bool mapped = false;   // asked to be mapped
        bool viewable = false; // mapped on the server
        bool dirty = true;     // the image changed since it was put
        WindowImage pixels;
    };

    // --- Carrying out the changes of the windows ---------------------------------------------

    // True when anything was asked of the server.
    bool synchronise() {
        if (!changed_) return false;
        changed_ = false;
        std::vector<HWND> order; // visible, bottom to top, topmost windows last
        std::vector<HWND> topmost;
        for (HWND hwnd : detail::topLevelWindows()) {
            detail::Window* w = detail::liveWindow(hwnd);
            const bool visible = w != nullptr && !w->destroying && (w->style & WS_VISIBLE);
            auto it = shown_.find(hwnd);
            if (!visible) {
                if (it != shown_.end() && it->second->mapped) hide(hwnd, *it->second);
                continue;
            }
            Shown& s = it != shown_.end() ? *it->second : create(hwnd, *w);
            place(hwnd, s);
            setTitle(hwnd, s);
            if (!s.mapped) {
                XMapWindow(display_, s.xid);
                s.mapped = true;
                s.dirty = true;
            }
            ((w->exStyle & WS_EX_TOPMOST) ? topmost : order).push_back(hwnd);
        }
        order.insert(order.end(), topmost.begin(), topmost.end());
        if (order != stacking_) {
            stacking_ = order;
            for (HWND hwnd : order) XRaiseWindow(display_, shown_.at(hwnd)->xid);
        }
        giveFocus();
        grabForPopups();
        return true;
    }

    Shown& create(HWND hwnd, const detail::Window& w) {
        auto owned = std::make_unique<Shown>(format_);
        Shown& s = *owned;
        s.managed = (w.style & WS_CAPTION) == WS_CAPTION;
        s.rect = imageRect(hwnd);
        XSetWindowAttributes attributes{};
        attributes.background_pixmap = None;
        attributes.bit_gravity = NorthWestGravity;
        attributes.override_redirect = s.managed ? False : True;
        attributes.save_under = s.managed ? False : True;
        attributes.event_mask = kEventMask;
        attributes.cursor = cursor_;
        s.xid = XCreateWindow(display_, root_, s.rect.left, s.rect.top, width(s.rect),
                              height(s.rect), 0, CopyFromParent, InputOutput, CopyFromParent,
                              CWBackPixmap | CWBitGravity | CWOverrideRedirect | CWSaveUnder |
                                  CWEventMask | CWCursor,
                              &attributes);
        if (s.managed) {
            describeToManager(hwnd, w, s);
            ownedDialogsFollow(hwnd, s.xid);
        }
        byX_[s.xid] = hwnd;
        return *(shown_[hwnd] = std::move(owned));
    }

    // Properties the window manager reads: name and class, the close box, where the window
    // goes and whether it can be sized, and the owner of a dialog (modal while the owner is
    // disabled, as message boxes and file dialogs keep it).
    void describeToManager(HWND hwnd, const detail::Window& w, Shown& s) {
        XClassHint classHint{const_cast<char*>(program_invocation_short_name),
                             const_cast<char*>("Kalvot")};
        XSetClassHint(display_, s.xid, &classHint);
        XSetWMProtocols(display_, s.xid, &atoms_[kDeleteWindow], 1);
        const long pid = static_cast<long>(getpid());
        XChangeProperty(display_, s.xid, atoms_[kPid], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        setSizeHints(hwnd, s);
        XWMHints hints{};
        hints.flags = InputHint | StateHint;
        hints.input = True;
        hints.initial_state = NormalState;
        XSetWMHints(display_, s.xid, &hints);
        const HWND owner = w.owner;
        auto ownerShown = shown_.find(owner);
        const bool dialog = owner != nullptr && ownerShown != shown_.end();
        if (dialog) XSetTransientForHint(display_, s.xid, ownerShown->second->xid);
        const Atom type = atoms_[dialog ? kTypeDialog : kTypeNormal];
        XChangeProperty(display_, s.xid, atoms_[kType], XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&type), 1);
        if (dialog && !IsWindowEnabled(owner))
            XChangeProperty(display_, s.xid, atoms_[kState], XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&atoms_[kStateModal]), 1);
    }

    // A window shown again in a new X window (its old one destroyed by another program): the
    // dialogs it owns name the new one as their owner.
    void ownedDialogsFollow(HWND owner, Window xid) {
        for (auto& [hwnd, s] : shown_) {
            detail::Window* w = detail::liveWindow(hwnd);
            if (s->managed && w != nullptr && w->owner == owner)
                XSetTransientForHint(display_, s->xid, xid);
        }
    }

    void setSizeHints(HWND hwnd, Shown& s) {
        XSizeHints* hints = XAllocSizeHints();
        if (hints == nullptr) return;
        hints->flags = USPosition | PPosition | USSize | PSize | PWinGravity;
        hints->x = s.rect.left;
        hints->y = s.rect.top;
        hints->width = width(s.rect);
        hints->height = height(s.rect);
        hints->win_gravity = StaticGravity; // the position is the image's, inside the frame
        if (!(GetWindowLongPtrW(hwnd, GWL_STYLE) & WS_THICKFRAME)) {
            hints->flags |= PMinSize | PMaxSize;
            hints->min_width = hints->max_width = hints->width;
            hints->min_height = hints->max_height = hints->height;
        }
        XSetWMNormalHints(display_, s.xid, hints);
        XFree(hints);
    }

    void place(HWND hwnd, Shown& s) {
        const RECT r = imageRect(hwnd);
        if (sameRect(r, s.rect)) return;
        const bool resized = width(r) != width(s.rect) || height(r) != height(s.rect);
        s.rect = r;
        if (s.managed) setSizeHints(hwnd, s);
        XMoveResizeWindow(display_, s.xid, r.left, r.top, width(r), height(r));
        if (resized) s.dirty = true;
    }

    void setTitle(HWND hwnd, Shown& s) {
        if (!s.managed) return;
        detail::Window* w = detail::liveWindow(hwnd);
        if (w == nullptr || (s.titled && w->text == s.title)) return;
        s.titled = true;
        s.title = w->text;
        const std::string utf8 = detail::toUtf8(s.title);
        XChangeProperty(display_, s.xid, atoms_[kNetName], atoms_[kUtf8], 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(utf8.data()),
                        static_cast<int>(utf8.size()));
        const std::string old = latin1(s.title);
        XChangeProperty(display_, s.xid, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(old.data()),
                        static_cast<int>(old.size()));
    }

    void hide(HWND hwnd, Shown& s) {
        passFocusOn(hwnd, s.xid);
        if (s.managed)
            XWithdrawWindow(display_, s.xid, screen_);
        else
            XUnmapWindow(display_, s.xid);
        s.mapped = false;
        s.viewable = false;
    }

    // The keyboard stays with the program when the window holding it goes: the server would
    // give it to the root window, and keys typed before the next active window is shown
    // would be lost. The window's owner, else the program's topmost other window, holds it
    // until then.
    void passFocusOn(HWND leaving, Window xid) {
        Window focus = None;
        int revert = 0;
        XGetInputFocus(display_, &focus, &revert);
        if (focus != xid) return;
        std::vector<HWND> heirs(stacking_.rbegin(), stacking_.rend());
        if (detail::Window* w = detail::anyWindow(leaving)) heirs.insert(heirs.begin(), w->owner);
        for (HWND heir : heirs) {
            Shown* s = shownOf(heir);
            if (heir == leaving || s == nullptr || !s->managed || !s->viewable) continue;
            XSetInputFocus(display_, s->xid, RevertToParent, CurrentTime);
            focused_ = heir;
            return;
        }
    }

    // The keyboard follows the active window, once the server shows it.
    void giveFocus() {
        const HWND active = GetActiveWindow();
        if (active == focused_) return;
        auto it = shown_.find(active);
        if (it == shown_.end() || !it->second->managed || !it->second->viewable) return;
        focused_ = active;
        XSetInputFocus(display_, it->second->xid, RevertToParent, CurrentTime);
    }

    // While a menu or a dropped list is open the pointer is held, so that a press anywhere,
    // on other programs' windows too, reaches the platform (which closes the menu).
    void grabForPopups() {
        Window wanted = None;
        // Override-redirect windows are viewable as soon as the server maps them, before the
        // grab it carries out next.
        for (auto& [hwnd, s] : shown_)
            if (s->mapped && (isClass(hwnd, L"#32768") || isClass(hwnd, L"ComboLBox")))
                wanted = s->xid;
        if (wanted == grab_) return;
        if (grab_ != None) XUngrabPointer(display_, CurrentTime);
        grab_ = None;
        if (wanted != None &&
            XGrabPointer(display_, wanted, True,
                         ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                         GrabModeAsync, None, None, CurrentTime) == GrabSuccess)
            grab_ = wanted;
    }

    // --- Events ------------------------------------------------------------------------------

    void takeEvents() {
        while (XPending(display_) > 0) {
            XEvent event;
            XNextEvent(display_, &event);
            // Of a run of pointer motions only the last one counts.
            if (event.type == MotionNotify && XPending(display_) > 0) {
                XEvent next;
                XPeekEvent(display_, &next);
                if (next.type == MotionNotify && next.xmotion.window == event.xmotion.window)
                    continue;
            }
            handle(event);
        }
    }

    HWND windowOf(Window xid) const {
        auto it = byX_.find(xid);
        return it == byX_.end() ? nullptr : it->second;
    }

    Shown* shownOf(HWND hwnd) {
        auto it = shown_.find(hwnd);
        return it == shown_.end() ? nullptr : it->second.get();
    }

    // A point of an X window on the screen as the platform has the window.
    POINT screenPoint(HWND hwnd, int x, int y) const {
        const RECT r = imageRect(hwnd);
        return {r.left + x, r.top + y};
    }

    void handle(XEvent& event) {
        if (event.type == MappingNotify) {
            XRefreshKeyboardMapping(&event.xmapping);
            return;
        }
        const HWND hwnd = windowOf(event.xany.window);
        Shown* s = shownOf(hwnd);
        if (s == nullptr) {
            inputOfGoneWindow(event);
            return;
        }
        switch (event.type) {
        case Expose:
            if (event.xexpose.count == 0) s->pixels.put(s->xid, gc_);
            break;
        case MapNotify:
            s->viewable = true;
            s->dirty = true;
            changed_ = true; // focus and grab wait for the window to be viewable
            detail::setMinimized(hwnd, false);
            break;
        case UnmapNotify:
            s->viewable = false;
            if (focused_ == hwnd) focused_ = nullptr;
            // Unmapped while the program shows it: the window manager minimized it (its title
            // bar's button), and it takes no keys until it is brought back.
            if (s->mapped && s->managed) {
                detail::setMinimized(hwnd, true);
                changed_ = true;
            }
            break;
        case ConfigureNotify:
            if (s->managed) movedByManager(hwnd, event.xconfigure);
            break;
        case ButtonPress:
        case ButtonRelease:
            syncModifiers(event.xbutton.state);
            if (event.type == ButtonPress) leadToModal(hwnd);
            button(event.xbutton, screenPoint(hwnd, event.xbutton.x, event.xbutton.y));
            break;
        case MotionNotify:
            mouseInput(WM_MOUSEMOVE, screenPoint(hwnd, event.xmotion.x, event.xmotion.y));
            break;
        case KeyPress:
        case KeyRelease:
            key(event.xkey);
            break;
        case FocusIn:
            if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
                event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior)
                focusedByServer(hwnd);
            break;
        case FocusOut:
            // The keyboard left the window for good (a grab, as of the window manager's
            // Alt+Tab while it runs, gives it back unless the focus moves meanwhile).
            if (event.xfocus.mode != NotifyGrab && event.xfocus.mode != NotifyUngrab &&
                event.xfocus.detail != NotifyPointer && event.xfocus.detail != NotifyInferior)
                detail::lostActivation(hwnd);
            break;
        case ClientMessage:
            if (event.xclient.message_type == atoms_[kProtocols] &&
                static_cast<Atom>(event.xclient.data.l[0]) == atoms_[kDeleteWindow])
                closeBox(hwnd);
            break;
        case DestroyNotify:
            destroyedByOthers(hwnd);
            break;
        default:
            break;
        }
    }

    // The window manager (or a person through it) moved or sized the window: the platform's
    // window follows, which sends WM_MOVE and WM_SIZE.
    void movedByManager(HWND hwnd, const XConfigureEvent& configure) {
        int x = 0, y = 0;
        Window child = None;
        if (!XTranslateCoordinates(display_, configure.window, root_, 0, 0, &x, &y, &child)) return;
        const RECT now{x, y, x + configure.width, y + configure.height};
        Shown* s = shownOf(hwnd);
        if (s == nullptr || sameRect(now, imageRect(hwnd))) {
            if (s != nullptr) s->rect = now;
            return;
        }
        s->rect = now;
        detail::Window* w = detail::liveWindow(hwnd);
        if (w == nullptr) return;
        const RECT current = imageRect(hwnd);
        RECT frame{};
        GetWindowRect(hwnd, &frame);
        // The frame parts around the image keep their size.
        const LONG left = frame.left + (now.left - current.left);
        const LONG top = frame.top + (now.top - current.top);
        const LONG right = frame.right + (now.right - current.right);
        const LONG bottom = frame.bottom + (now.bottom - current.bottom);
        SetWindowPos(hwnd, nullptr, left, top, right - left, bottom - top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }

    // Input the server had queued for a window that the platform destroyed since (a screen
    // closed by the click before): the pointer where it was on the screen, keys as always.
    void inputOfGoneWindow(XEvent& event) {
        switch (event.type) {
        case ButtonPress:
        case ButtonRelease:
            syncModifiers(event.xbutton.state);
            button(event.xbutton, {event.xbutton.x_root, event.xbutton.y_root});
            break;
        case MotionNotify:
            mouseInput(WM_MOUSEMOVE, {event.xmotion.x_root, event.xmotion.y_root});
            break;
        case KeyPress:
        case KeyRelease:
            key(event.xkey);
            break;
        default:
            break;
        }
    }

    void button(const XButtonEvent& press, POINT at) {
        const bool down = press.type == ButtonPress;
        switch (press.button) {
        case Button1:
            mouseInput(down ? WM_LBUTTONDOWN : WM_LBUTTONUP, at);
            break;
        case Button2:
            mouseInput(down ? WM_MBUTTONDOWN : WM_MBUTTONUP, at);
            break;
        case Button3:
            mouseInput(down ? WM_RBUTTONDOWN : WM_RBUTTONUP, at);
            break;
        case Button4:
        case Button5:
            if (down) wheelInput(press.button == Button4 ? WHEEL_DELTA : -WHEEL_DELTA, at);
            break;
        default:
            break;
        }
    }

    // Shift, Control and Alt as the platform last heard of them, brought in line with the
    // state the server reports (a key may have gone up while another program had the
    // keyboard, as Alt of the window manager's Alt+Tab).
    void syncModifiers(unsigned int state) {
        const struct {
            int virtualKey;
            unsigned int mask;
        } modifiers[] = {{VK_SHIFT, ShiftMask}, {VK_CONTROL, ControlMask}, {VK_MENU, Mod1Mask}};
        for (const auto& m : modifiers) {
            const bool down = (state & m.mask) != 0;
            if (down == modifierDown(m.virtualKey)) continue;
            modifierDown(m.virtualKey) = down;
            keyFoundInput(m.virtualKey, down);
        }
    }

    bool& modifierDown(int virtualKey) {
        return virtualKey == VK_SHIFT     ? shiftDown_
               : virtualKey == VK_CONTROL ? controlDown_
                                          : altDown_;
    }

    void key(XKeyEvent& press) {
        char text[16] = {};
        KeySym symbol = NoSymbol;
        const int length = XLookupString(&press, text, sizeof text, &symbol, nullptr);
        const int virtualKey = virtualKeyOf(symbol);
        if (virtualKey == 0) return;
        const bool down = press.type == KeyPress;
        if (virtualKey == VK_SHIFT || virtualKey == VK_CONTROL || virtualKey == VK_MENU) {
            modifierDown(virtualKey) = down;
            keyInput(virtualKey, down);
            return;
        }
        syncModifiers(press.state);
        keyInput(virtualKey, down, down ? typedCharacterOf(symbol, text, length) : 0);
    }

    // The server gave one of the windows the keyboard (the window manager, on a person's
    // click): it becomes the active window. A window disabled by a modal dialog passes the
    // activation on to that dialog, as on Windows. The server carrying out a focus change that
    // the presenter asked for itself changes nothing: the program may have activated another
    // window since (a box opened while its screen took the keyboard), which keeps the
    // activation and gets the keyboard as soon as the server shows it.
    void focusedByServer(HWND hwnd) {
        if (leadToModal(hwnd) || hwnd == focused_) return;
        detail::Window* w = detail::liveWindow(hwnd);
        if (w == nullptr || (w->exStyle & WS_EX_NOACTIVATE) || GetActiveWindow() == hwnd) return;
        focused_ = hwnd;
        detail::activateWindow(hwnd);
    }

    // A window disabled by a modal dialog brings that dialog forward instead, on top and with
    // the keyboard; true when it did.
    bool leadToModal(HWND hwnd) {
        if (IsWindowEnabled(hwnd)) return false;
        const HWND modal = detail::windowHolding(hwnd);
        if (modal == nullptr) return false;
        detail::activateWindow(modal);
        changed_ = true;
        focused_ = nullptr; // the keyboard goes to it again
        stacking_.clear();  // and it comes on top again
        return true;
    }

    // The close box: as the close box of Windows, a system command that the window's
    // procedure may refuse; a window disabled by a modal dialog cannot be closed.
    void closeBox(HWND hwnd) {
        if (leadToModal(hwnd)) return;
        PostMessageW(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }

    // Another program destroyed the X window (xdotool windowclose, or a window manager that
    // destroys a window instead of asking it to close). The presenter forgets it, so that
    // nothing is drawn into it again, and the window is closed as by its close box. A window
    // that stays (its procedure refuses to close, or a modal dialog keeps it) is shown again
    // in a new X window.
    void destroyedByOthers(HWND hwnd) {
        auto it = shown_.find(hwnd);
        const Window xid = it->second->xid;
        if (grab_ == xid) grab_ = None;
        if (focused_ == hwnd) focused_ = nullptr;
        const bool shown = it->second->mapped;
        byX_.erase(xid);
        shown_.erase(it);
        stacking_.clear();
        changed_ = true;
        // A hidden window gets a new X window when it is shown again.
        if (shown) closeBox(hwnd);
    }

    static RECT imageRect(HWND hwnd) {
        RECT r = windowImageRect(hwnd);
        if (r.right <= r.left) r.right = r.left + 1;
        if (r.bottom <= r.top) r.bottom = r.top + 1;
        return r;
    }
    static unsigned width(const RECT& r) { return static_cast<unsigned>(r.right - r.left); }
    static unsigned height(const RECT& r) { return static_cast<unsigned>(r.bottom - r.top); }

    Display* display_;
    int screen_ = 0;
    Window root_ = None;
    ImageFormat format_;
    GC gc_ = nullptr;
    Cursor arrow_ = None;
    Cursor cursor_ = None;             // the shape SetCursor chose last
    std::map<HCURSOR, Cursor> shapes_; // the shapes other than the arrow, made once
    Atom atoms_[kAtomCount] = {};
    std::map<HWND, std::unique_ptr<Shown>> shown_;
    std::map<Window, HWND> byX_;
    std::vector<HWND> stacking_;
    HWND focused_ = nullptr;
    Window grab_ = None;
    bool changed_ = true;
    bool shiftDown_ = false;
    bool controlDown_ = false;
    bool altDown_ = false;
};

} // namespace

std::unique_ptr<Presenter> openPresenter(int& unusedDepth) {
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return nullptr;
    if (x11Library() == nullptr) return nullptr;
    Display* display = XOpenDisplay(name);
    if (display == nullptr) return nullptr;
    // The windows' images are true colour: a display with a colour map (8 bits) would show
    // them black.
    const int screen = DefaultScreen(display);
    const Visual* visual = DefaultVisual(display, screen);
    if (visual->c_class != TrueColor || DefaultDepth(display, screen) < 15) {
        unusedDepth = DefaultDepth(display, screen);
        XCloseDisplay(display);
        return nullptr;
    }
    installErrorHandler();
    XSetIOErrorHandler(lostConnection);
    return std::make_unique<X11Presenter>(display);
}

} // namespace win::x11
