#include "platform/x11/x11_library.h"

namespace win::x11 {

const X11Library* x11Library() {
    // Loaded once for the process, by whichever thread asks first.
    static const X11Library* const library = KALVOT_LOAD_ENTRY_POINTS(
        X11Library, KALVOT_X11_ENTRY_POINTS, "libX11.so.6", "libXext.so.6");
    return library;
}

} // namespace win::x11
