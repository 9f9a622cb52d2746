// The record format of the stroked alphabets, and the small readers that take it apart.
//
// A coordinate table holds packed points, one 16-bit word each: low byte x, high byte y, both
// signed, in glyph units (y grows upwards from the base line). A stroke table holds one record
// per glyph index from 2 on (index 1, the blank, has none), back to back: the record's length in
// words (itself included), then its runs. A run is a point count c and the 1-based index of its
// first point; a negative c means -c points followed by a packed offset word (low byte dx,
// high byte dy, signed) that the drawing scales by the run scale (0.5 for the stroked fonts)
// and adds to every point of the run.
#pragma once

#include <cstdint>
#include <span>

namespace kalvot {

struct GlyphPoint {
    int x;
    int y;
};

// The point of a packed coordinate word (also the dx, dy of an offset word).
constexpr GlyphPoint unpackGlyphPoint(std::int16_t word) {
    auto bits = static_cast<std::uint16_t>(word);
    return {static_cast<std::int8_t>(bits & 0xFF), static_cast<std::int8_t>(bits >> 8)};
}

// The packed word of a point whose coordinates lie in -128..127.
constexpr std::int16_t packGlyphPoint(int x, int y) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(
        (static_cast<std::uint8_t>(y) << 8) | static_cast<std::uint8_t>(x)));
}

// Word index of the record of glyph index i (2 or more) in a stroke table: the records before
// it are skipped by their length words. -1 when the record lies past the end of the table, or a
// length word before it is not positive.
int findGlyphRecord(std::span<const std::int16_t> strokes, int glyphIndex);

// One run of a stroke record: its first point (0-based index into the coordinate table), its
// number of points, and the offset added to each point, already multiplied by the run scale.
struct StrokeRun {
    int start;
    int count;
    float dx;
    float dy;
};

// Reads the run at word recordStart + position and moves position past it (2 or 3 words);
// runOffset is added to the start index as stated by the alphabet selection. The caller keeps
// position below the record's length.
StrokeRun readStrokeRunAt(std::span<const std::int16_t> strokes, int recordStart, int& position,
                          float scale, int runOffset);

// Glyph index in a reduced alphabet: the record that a glyph index (code - 31) of alphabet 2..6
// draws, or fromBase when alphabet 1 draws that glyph index instead (with the index changed
// where the rule says so). Alphabet 4 of the default font set is alphabet 1 sheared and never
// comes here.
struct ReducedGlyph {
    int glyphIndex;
    bool fromBase;
};
ReducedGlyph reduceAlphabetGlyph(int alphabet, int fontSet, int glyphIndex);

} // namespace kalvot
