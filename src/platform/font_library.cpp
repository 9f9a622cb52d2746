#include "platform/font_library.h"

namespace win::font {

const FontLibrary* fontLibrary() {
    // Loaded once for the process, by whichever thread asks first.
    static const FontLibrary* const library = KALVOT_LOAD_ENTRY_POINTS(
        FontLibrary, KALVOT_FONT_ENTRY_POINTS, "libfreetype.so.6", "libfontconfig.so.1");
    return library;
}

} // namespace win::font
