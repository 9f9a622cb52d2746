#include "platform/x11/x11_library.h"

#include "platform/shared_objects.h"

namespace win::x11 {

const X11Library* x11Library() {
    // Loaded once for the process, by whichever thread asks first.
    static const X11Library* const library = loadEntryPoints<X11Library>(
        {"libX11.so.6", "libXext.so.6"}, [](const SharedObjects& objects, X11Library& table) {
            bool complete = true;
#define KALVOT_X11_FIND(name) complete = objects.find(table.name##_, #name) && complete;
            KALVOT_X11_ENTRY_POINTS(KALVOT_X11_FIND)
#undef KALVOT_X11_FIND
            return complete;
        });
    return library;
}

} // namespace win::x11
