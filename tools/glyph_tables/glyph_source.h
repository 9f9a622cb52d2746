// The glyph source files of tools/glyphs: alphabets, their glyphs and the two fonts'
// registrations, in a small line format.
//
//   # comment (a line whose first non-blank character is #)
//   font <name> <slot 1> .. <slot 6>        each slot an alphabet name, or base:<glyph count>
//                                           (the slot shares slot 1's tables)
//   alphabet <name> number <a> set <f> glyphs <n> [coordinates <alphabet>] [gap <units>]
//   part <name>                             a named set of strokes (accents and other marks)
//   glyph <key> [label] [= <ref> [+ <accent ref>]...]
//   copy <hershey font> <first key> <last key>
//
// A key is one character (its code) or a decimal code of two or more digits. Inside a glyph or
// part, each line adds strokes:
//   x,y x,y ...                             one stroke (coordinates in glyph units, halves allowed)
//   use <ref> [options]                     the strokes of another glyph or part
//   hershey <font> <key> [options]          the strokes of a Hershey glyph
//   accent <ref> [above|below] [options]    a mark centred on the strokes so far: above them
//                                           (with the alphabet's gap) or where it is drawn
//   none                                    the glyph has no strokes (an empty record)
// A ref is a key of the current alphabet, <alphabet>:<key>, or a part name. Options, in any
// order: strokes <i>[-<j>] (1-based), mirror (left-right), flip (up-down), turn (both), each
// within the strokes' own box, then at <dx>,<dy>.
#pragma once

#include "glyph_shapes.h"
#include "hershey_font.h"

#include <array>
#include <map>
#include <string>
#include <vector>

namespace glyphs {

struct GlyphDefinition {
    std::string label;
    Shape shape;
    bool empty = false;
    std::string where; // file:line of the definition
};

struct AlphabetDefinition {
    std::string name;
    int number = 0;            // alphabet number 1..6 as registered
    int fontSet = 0;           // font set whose glyph mapping the alphabet follows
    int glyphs = 0;            // glyph count
    std::string coordinatesOf; // alphabet whose coordinate table this one shares, or empty
    int accentGap = 2;         // half units between a letter and an accent above it
    std::map<int, GlyphDefinition> glyphsByCode;
    std::string where;
};

struct FontSlot {
    std::string alphabet; // empty: the slot shares slot 1's tables
    int baseGlyphs = 0;   // glyph count of a shared slot
};

struct FontDefinition {
    std::string name;
    std::array<FontSlot, 6> slots;
};

struct GlyphSources {
    std::vector<AlphabetDefinition> alphabets;
    std::vector<FontDefinition> fonts;
    std::map<std::string, Shape> parts;
    std::map<std::string, HersheyFont> hersheyFonts; // read on first use
    const AlphabetDefinition* find(const std::string& name) const;
};

// Reads one source file into sources (alphabets and fonts accumulate over several files).
// Hershey fonts are read from hersheyDirectory. On failure error names the file and line.
bool readGlyphSource(const std::string& path, const std::string& hersheyDirectory,
                     GlyphSources& sources, std::string& error);

} // namespace glyphs
