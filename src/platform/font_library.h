// FreeType and fontconfig, loaded when the first font is asked for: a program that draws no
// text through a font file never maps them, nor the dozen libraries they bring along.
#pragma once

#include "platform/shared_objects.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include FT_OUTLINE_H

// Every entry point the fonts call, by its own name.
#define KALVOT_FONT_ENTRY_POINTS(X)                                                                \
    X(FT_Done_Face)                                                                                \
    X(FT_Get_Char_Index)                                                                           \
    X(FT_Get_Sfnt_Table)                                                                           \
    X(FT_GlyphSlot_Embolden)                                                                       \
    X(FT_GlyphSlot_Oblique)                                                                        \
    X(FT_Init_FreeType)                                                                            \
    X(FT_Load_Glyph)                                                                               \
    X(FT_New_Face)                                                                                 \
    X(FT_Outline_Decompose)                                                                        \
    X(FT_Outline_Embolden)                                                                         \
    X(FT_Outline_Transform)                                                                        \
    X(FT_Render_Glyph)                                                                             \
    X(FT_Select_Charmap)                                                                           \
    X(FT_Set_Pixel_Sizes)                                                                          \
    X(FT_Set_Transform)                                                                            \
    X(FcConfigSubstitute)                                                                          \
    X(FcDefaultSubstitute)                                                                         \
    X(FcFontList)                                                                                  \
    X(FcFontMatch)                                                                                 \
    X(FcFontSetDestroy)                                                                            \
    X(FcInitLoadConfigAndFonts)                                                                    \
    X(FcObjectSetBuild)                                                                            \
    X(FcObjectSetDestroy)                                                                          \
    X(FcPatternAddBool)                                                                            \
    X(FcPatternAddInteger)                                                                         \
    X(FcPatternAddString)                                                                          \
    X(FcPatternCreate)                                                                             \
    X(FcPatternDestroy)                                                                            \
    X(FcPatternGetBool)                                                                            \
    X(FcPatternGetInteger)                                                                         \
    X(FcPatternGetString)                                                                          \
    X(FcWeightFromOpenType)

namespace win::font {

// One pointer for each name in the list above, all filled together: fontLibrary() hands the same
// list to the loader, so the members and the symbols looked up cannot drift apart. A further
// FreeType or fontconfig call needs its name in the list first, with a backslash on each line but
// the last. Callers reach the functions through the pointer fontLibrary() returns and must test it
// for null before using a member. That pointer sits in a function-local static, so concurrent
// first callers wait for one load, and its result, null included, stays for the rest of the
// process.
struct FontLibrary {
    // The list is expanded here with KALVOT_ENTRY_POINTER as its X, once per name, so
    // FT_Load_Glyph and FcFontMatch each get a member from their own entry. The list puts nothing
    // between its entries, so the macro has to end each declaration itself. The members follow the
    // order of the list. The FreeType and fontconfig headers included above are needed at build
    // time for the declarations, although the libraries themselves are opened by file name at run
    // time.
    KALVOT_FONT_ENTRY_POINTS(KALVOT_ENTRY_POINTER)
};

// The entry points, loaded at the first call; null when the libraries or one of the entry
// points cannot be had (then no font file is found).
const FontLibrary* fontLibrary();

} // namespace win::font
