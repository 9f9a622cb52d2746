// Xlib and its shared-memory extension, loaded when a display is named: a program that shows
// no window on a display never maps them, nor the libraries they bring along. The presenter's
// files call them by their own names, through the macros at the end of this header.
#pragma once

#include "platform/shared_objects.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

// Every entry point the presenter calls, by its own name.
#define KALVOT_X11_ENTRY_POINTS(X)                                                                 \
    X(XAllocSizeHints)                                                                             \
    X(XBell)                                                                                       \
    X(XChangeKeyboardControl)                                                                      \
    X(XChangeProperty)                                                                             \
    X(XCloseDisplay)                                                                               \
    X(XCreateFontCursor)                                                                           \
    X(XCreateGC)                                                                                   \
    X(XCreateImage)                                                                                \
    X(XCreateWindow)                                                                               \
    X(XDefineCursor)                                                                               \
    X(XDestroyWindow)                                                                              \
    X(XEventsQueued)                                                                               \
    X(XFlush)                                                                                      \
    X(XFree)                                                                                       \
    X(XFreeCursor)                                                                                 \
    X(XFreeGC)                                                                                     \
    X(XGetInputFocus)                                                                              \
    X(XGetKeyboardControl)                                                                         \
    X(XGetWindowAttributes)                                                                        \
    X(XGrabPointer)                                                                                \
    X(XInternAtoms)                                                                                \
    X(XListPixmapFormats)                                                                          \
    X(XLookupString)                                                                               \
    X(XMapWindow)                                                                                  \
    X(XMoveResizeWindow)                                                                           \
    X(XNextEvent)                                                                                  \
    X(XOpenDisplay)                                                                                \
    X(XPeekEvent)                                                                                  \
    X(XPending)                                                                                    \
    X(XPutImage)                                                                                   \
    X(XRaiseWindow)                                                                                \
    X(XRefreshKeyboardMapping)                                                                     \
    X(XSetClassHint)                                                                               \
    X(XSetErrorHandler)                                                                            \
    X(XSetIOErrorHandler)                                                                          \
    X(XSetInputFocus)                                                                              \
    X(XSetTransientForHint)                                                                        \
    X(XSetWMHints)                                                                                 \
    X(XSetWMNormalHints)                                                                           \
    X(XSetWMProtocols)                                                                             \
    X(XShmAttach)                                                                                  \
    X(XShmCreateImage)                                                                             \
    X(XShmDetach)                                                                                  \
    X(XShmPutImage)                                                                                \
    X(XShmQueryVersion)                                                                            \
    X(XSync)                                                                                       \
    X(XTranslateCoordinates)                                                                       \
    X(XUngrabPointer)                                                                              \
    X(XUnmapWindow)                                                                                \
    X(XWarpPointer)                                                                                \
    X(XWithdrawWindow)

namespace win::x11 {

// Holds one pointer for each name in the list above. A new Xlib function needs both an entry in
// that list and a macro below: without the macro, calls would refer to the library's symbol
// directly and bypass the loaded pointer; without the entry, the macro would name a member that
// does not exist.
struct X11Library {
    // The list hands over bare names. It is expanded again in x11_library.cpp, after the macros
    // below exist, and that still works because a function-like macro is replaced only where an
    // opening parenthesis follows its name.
    KALVOT_X11_ENTRY_POINTS(KALVOT_ENTRY_POINTER)
};

// The entry points, loaded at the first call; null when the libraries or one of the entry
// points cannot be had (then no display is used).
const X11Library* x11Library();

} // namespace win::x11

// Pastes an underscore to the name to reach the member, so XFree becomes XFree_. Nothing checks
// for null here: the caller must have seen x11Library() return a table before using any macro
// below. The leading :: makes it work from any namespace.
#define KALVOT_X11_CALL(name) (::win::x11::x11Library()->name##_)
// The variadic form passes the arguments on unchanged, an empty list included. What this call
// returns belongs to the caller and goes back through XFree.
#define XAllocSizeHints(...) KALVOT_X11_CALL(XAllocSizeHints)(__VA_ARGS__)
#define XBell(...) KALVOT_X11_CALL(XBell)(__VA_ARGS__)
#define XChangeKeyboardControl(...) KALVOT_X11_CALL(XChangeKeyboardControl)(__VA_ARGS__)
// With format 32 Xlib reads the data as an array of long, which is 8 bytes per item on 64-bit
// Linux.
#define XChangeProperty(...) KALVOT_X11_CALL(XChangeProperty)(__VA_ARGS__)
// Comes after the last WindowImage is gone, since its destructor still talks to the display.
#define XCloseDisplay(...) KALVOT_X11_CALL(XCloseDisplay)(__VA_ARGS__)
#define XCreateFontCursor(...) KALVOT_X11_CALL(XCreateFontCursor)(__VA_ARGS__)
#define XCreateGC(...) KALVOT_X11_CALL(XCreateGC)(__VA_ARGS__)
// Makes the image header but no pixels; WindowImage::allocate adds them once bytes_per_line is
// known. XDestroyImage and XPutPixel need no entry here, as Xutil.h defines them as macros calling
// through the image's own function pointers.
#define XCreateImage(...) KALVOT_X11_CALL(XCreateImage)(__VA_ARGS__)
#define XCreateWindow(...) KALVOT_X11_CALL(XCreateWindow)(__VA_ARGS__)
#define XDefineCursor(...) KALVOT_X11_CALL(XDefineCursor)(__VA_ARGS__)
#define XDestroyWindow(...) KALVOT_X11_CALL(XDestroyWindow)(__VA_ARGS__)
// The mode argument decides whether the connection is read or flushed, or just the queue counted.
#define XEventsQueued(...) KALVOT_X11_CALL(XEventsQueued)(__VA_ARGS__)
// Sends the buffered requests without waiting for the server, unlike XSync. A put may sit in the
// buffer until one of them, or a call that flushes by itself, is made.
#define XFlush(...) KALVOT_X11_CALL(XFlush)(__VA_ARGS__)
// For memory that Xlib allocated, such as the list from XListPixmapFormats in imageFormat.
#define XFree(...) KALVOT_X11_CALL(XFree)(__VA_ARGS__)
#define XFreeCursor(...) KALVOT_X11_CALL(XFreeCursor)(__VA_ARGS__)
#define XFreeGC(...) KALVOT_X11_CALL(XFreeGC)(__VA_ARGS__)
#define XGetInputFocus(...) KALVOT_X11_CALL(XGetInputFocus)(__VA_ARGS__)
#define XGetKeyboardControl(...) KALVOT_X11_CALL(XGetKeyboardControl)(__VA_ARGS__)
#define XGetWindowAttributes(...) KALVOT_X11_CALL(XGetWindowAttributes)(__VA_ARGS__)
// Success is GrabSuccess, which is 0, so the result must not be tested as a truth value.
#define XGrabPointer(...) KALVOT_X11_CALL(XGrabPointer)(__VA_ARGS__)
// Fetches a whole array of atoms in one round trip, where single lookups would each wait for the
// server.
#define XInternAtoms(...) KALVOT_X11_CALL(XInternAtoms)(__VA_ARGS__)
#define XListPixmapFormats(...) KALVOT_X11_CALL(XListPixmapFormats)(__VA_ARGS__)
// Writes Latin-1 bytes without a terminating null and returns their count; typedCharacterOf takes
// both the buffer and that count.
#define XLookupString(...) KALVOT_X11_CALL(XLookupString)(__VA_ARGS__)
#define XMapWindow(...) KALVOT_X11_CALL(XMapWindow)(__VA_ARGS__)
#define XMoveResizeWindow(...) KALVOT_X11_CALL(XMoveResizeWindow)(__VA_ARGS__)
// Blocks while the queue is empty, as XPeekEvent does; ask XPending first where waiting is not
// wanted.
#define XNextEvent(...) KALVOT_X11_CALL(XNextEvent)(__VA_ARGS__)
#define XOpenDisplay(...) KALVOT_X11_CALL(XOpenDisplay)(__VA_ARGS__)
#define XPeekEvent(...) KALVOT_X11_CALL(XPeekEvent)(__VA_ARGS__)
#define XPending(...) KALVOT_X11_CALL(XPending)(__VA_ARGS__)
// The pixels travel inside the request, so the image can be changed as soon as this returns.
#define XPutImage(...) KALVOT_X11_CALL(XPutImage)(__VA_ARGS__)
#define XRaiseWindow(...) KALVOT_X11_CALL(XRaiseWindow)(__VA_ARGS__)
#define XRefreshKeyboardMapping(...) KALVOT_X11_CALL(XRefreshKeyboardMapping)(__VA_ARGS__)
#define XSetClassHint(...) KALVOT_X11_CALL(XSetClassHint)(__VA_ARGS__)
// The handler is one for the whole process, not one per display, and the call returns the previous
// one.
#define XSetErrorHandler(...) KALVOT_X11_CALL(XSetErrorHandler)(__VA_ARGS__)
// Meant for a lost connection; Xlib ends the process if the handler simply returns.
#define XSetIOErrorHandler(...) KALVOT_X11_CALL(XSetIOErrorHandler)(__VA_ARGS__)
// Fails with a protocol error when the window is not viewable, for instance unmapped just before.
// The error arrives later, at the handler set by installErrorHandler, and not as a result of this
// call.
#define XSetInputFocus(...) KALVOT_X11_CALL(XSetInputFocus)(__VA_ARGS__)
#define XSetTransientForHint(...) KALVOT_X11_CALL(XSetTransientForHint)(__VA_ARGS__)
#define XSetWMHints(...) KALVOT_X11_CALL(XSetWMHints)(__VA_ARGS__)
#define XSetWMNormalHints(...) KALVOT_X11_CALL(XSetWMNormalHints)(__VA_ARGS__)
#define XSetWMProtocols(...) KALVOT_X11_CALL(XSetWMProtocols)(__VA_ARGS__)
// A nonzero result means only that the request was sent; WindowImage::allocateShared follows it
// with XSync and errorsSeen to learn whether the server could attach.
#define XShmAttach(...) KALVOT_X11_CALL(XShmAttach)(__VA_ARGS__)
#define XShmCreateImage(...) KALVOT_X11_CALL(XShmCreateImage)(__VA_ARGS__)
#define XShmDetach(...) KALVOT_X11_CALL(XShmDetach)(__VA_ARGS__)
// The last argument asks for a completion event. WindowImage::put passes False and relies on XSync
// in settle instead.
#define XShmPutImage(...) KALVOT_X11_CALL(XShmPutImage)(__VA_ARGS__)
#define XShmQueryVersion(...) KALVOT_X11_CALL(XShmQueryVersion)(__VA_ARGS__)
#define XSync(...) KALVOT_X11_CALL(XSync)(__VA_ARGS__)
// Returns False when the two windows are on different screens, and the coordinates are then of no
// use.
#define XTranslateCoordinates(...) KALVOT_X11_CALL(XTranslateCoordinates)(__VA_ARGS__)
#define XUngrabPointer(...) KALVOT_X11_CALL(XUngrabPointer)(__VA_ARGS__)
#define XUnmapWindow(...) KALVOT_X11_CALL(XUnmapWindow)(__VA_ARGS__)
#define XWarpPointer(...) KALVOT_X11_CALL(XWarpPointer)(__VA_ARGS__)
// Besides unmapping, it tells the window manager that the window is withdrawn, which XUnmapWindow
// alone does not do for a window that is already iconified.
#define XWithdrawWindow(...) KALVOT_X11_CALL(XWithdrawWindow)(__VA_ARGS__)
