// Turns the glyph sources into the C++ source of the stroked font tables.
#pragma once

#include "glyph_source.h"

#include <string>

namespace glyphs {

// The text of src/text/stroked_font_tables.cpp. Each alphabet's glyphs become stroke records
// (one per glyph index, reduced alphabets by their glyph mapping); each stroke becomes a run of
// points of its coordinate table, shared with an earlier run of the same shape where there is
// one. Returns an empty text and sets error when a glyph is missing, out of the signed-byte
// range, or drawn from the base alphabet.
std::string writeStrokedFontTables(const GlyphSources& sources, std::string& error);

} // namespace glyphs
