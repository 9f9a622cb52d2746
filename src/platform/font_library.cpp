#include "platform/font_library.h"

#include "platform/shared_objects.h"

namespace win::font {

const FontLibrary* fontLibrary() {
    // Loaded once for the process, by whichever thread asks first.
    static const FontLibrary* const library =
        loadEntryPoints<FontLibrary>({"libfreetype.so.6", "libfontconfig.so.1"},
                                     [](const SharedObjects& objects, FontLibrary& table) {
                                         bool complete = true;
#define KALVOT_FONT_FIND(name) complete = objects.find(table.name##_, #name) && complete;
                                         KALVOT_FONT_ENTRY_POINTS(KALVOT_FONT_FIND)
#undef KALVOT_FONT_FIND
                                         return complete;
                                     });
    return library;
}

} // namespace win::font
