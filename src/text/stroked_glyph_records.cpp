/*
 * Maps glyph indices of the reduced alphabets to record numbers, finds a record in a stroke table
 * and reads its runs one at a time. The run reader checks no bounds, so its caller has to start
 * from a valid record and stop at the record's length.
 */
#include "text/stroked_glyph_records.h"

namespace kalvot {

int findGlyphRecord(std::span<const std::int16_t> strokes, int glyphIndex) {
    std::size_t start = 0;
    // Index 2 needs no skip; with record lengths 9 and 12 in front, index 4 starts at word 21.
    for (int skipped = 0; skipped < glyphIndex - 2; ++skipped) {
        if (start >= strokes.size() || strokes[start] <= 0) return -1;
        start += static_cast<std::size_t>(strokes[start]);
    }
    if (start >= strokes.size()) return -1;
    return static_cast<int>(start);
}

StrokeRun readStrokeRunAt(std::span<const std::int16_t> strokes, int recordStart, int& position,
                          float scale, int runOffset) {
    auto word = [&](int at) { return strokes[static_cast<std::size_t>(recordStart + at)]; };
    // With runOffset 0, the words -5 and 41 followed by an offset word give 5 points from index
    // 40, and position moves on by 3.
    StrokeRun run{word(position + 1) + runOffset - 1, word(position), 0.0f, 0.0f};
    position += 2;
    if (run.count < 0) {
        run.count = -run.count;
        GlyphPoint offset = unpackGlyphPoint(word(position));
        run.dx = static_cast<float>(offset.x) * scale;
        run.dy = static_cast<float>(offset.y) * scale;
        position += 1;
    }
    return run;
}

ReducedGlyph reduceAlphabetGlyph(int alphabet, int fontSet, int i) {
    auto own = [](int index) { return ReducedGlyph{index, false}; };
    auto base = [](int index) { return ReducedGlyph{index, true}; };
    // Cyrillic: the letters sit on ASCII keys 65..94 and 97..126, the hard and soft signs also
    // on $ % & and < = >.
    if (alphabet == 6) {
        // The four ranges fill records 2 to 67 without a gap: 5 to 7 become 2 to 4, 29 to 31
        // become 5 to 7, 34 to 63 become 8 to 37, and 66 to 95 become 38 to 67.
        if (i >= 66 && i <= 95) return own(i - 28);
        if (i >= 34 && i <= 63) return own(i - 26);
        if (i >= 29 && i <= 31) return own(i - 24);
        if (i >= 5 && i <= 7) return own(i - 3);
        if (i <= 95) return base(i);
        return base(32);
    }
    // The complex font's italic alphabet has its own small letters (and a, o, u with
    // diaeresis); everything else is the base alphabet sheared.
    if (alphabet == 4 && fontSet == 3) {
        if (i > 101) return base(i);
        if (i >= 66 && i <= 91) return own(i - 64);
        if (i >= 99) return own(i - 71);
        return base(i);
    }
    // Record 54 follows directly on the small letters, which end at 91 - 38 = 53.
    if (alphabet == 3 && i == 96) return own(54);
    if (i < 96) {
        if (i >= 92) return base(i);
        if (i >= 66) return own(i - 38);
        if (i >= 34 && i <= 59) return own(i - 32);
        return base(i);
    }
    if (alphabet == 2 || alphabet == 5) return own(i - 42);
    return base(32);
}

} // namespace kalvot
