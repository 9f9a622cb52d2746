// The glyph tables of the stroked fonts: every record of every table parses, the fonts
// register the glyph counts and sharing of kalalf and complx, the default font's A has the
// documented record, accents stand above their letters, and the symbols that formulas use exist.

#include "text/stroked_font_tables.h"
#include "text/stroked_glyph_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>
#include <vector>

namespace {

using kalvot::AlphabetRegistration;

// One font under test with the values its registrations must show. A slot is the alphabet number
// less one, and fontSet is handed to reduceAlphabetGlyph, whose mapping depends on it.
struct FontCase {
    const char* name;
    const std::array<AlphabetRegistration, 6>* alphabets;
    int fontSet;
    std::array<int, 6> glyphs;
};

// The order matters: AccentCase::font indexes this array, and other tests take fonts[0] as the
// default font and fonts[1] as the complex one.
const FontCase fonts[] = {
    {"default", &kalvot::defaultFontRegistrations, 1, {132, 95, 96, 102, 102, 95}},
    {"complex", &kalvot::complexFontRegistrations, 3, {233, 116, 96, 102, 102, 95}},
};

// The tables a slot draws from: its own, or slot 0's where its counts are 0.
std::span<const std::int16_t> coordinatesOf(const FontCase& font, int slot) {
    const AlphabetRegistration& r = (*font.alphabets)[static_cast<std::size_t>(slot)];
    // A count of 0 marks a shared table, so the count decides here and not the span. The
    // registration test checks that both agree.
    return r.coordinateWords == 0 ? (*font.alphabets)[0].coordinates : r.coordinates;
}
// Strokes fall back separately from coordinates: slot 1 of the default font has its own strokes
// but draws on slot 0's coordinates.
std::span<const std::int16_t> strokesOf(const FontCase& font, int slot) {
    const AlphabetRegistration& r = (*font.alphabets)[static_cast<std::size_t>(slot)];
    return r.strokeWords == 0 ? (*font.alphabets)[0].strokes : r.strokes;
}

// Slots that must fit the small glyph area, x 0 to 6 and y -2 to 10. The others are checked
// against x -8 to 40 and y -16 to 32.
bool isDefaultDesign(const FontCase& font, int slot) {
    return font.fontSet == 1 && (slot == 0 || slot == 1 || slot == 3);
}

// The record that glyph number code of alphabet slot + 1 draws from its own tables; 0 when the
// alphabet takes it from alphabet 1.
int ownRecordOf(const FontCase& font, int slot, int code) {
    // Glyph 33 has index 2, which is also the number of the first record in a table; 'A' (65) has
    // index 34.
    int index = code - 31;
    // These slots number their records by the glyph index itself, so no reduction applies. Slot 3
    // of the default font qualifies because it uses slot 0's tables.
    if (slot == 0 || (slot == 3 && font.fontSet == 1)) return index;
    kalvot::ReducedGlyph reduced = kalvot::reduceAlphabetGlyph(slot + 1, font.fontSet, index);
    // 0 is free to mean "from alphabet 1" because record numbers start at 2. In alphabet 4 of the
    // complex font 'a' gives record 2, while 'A' gives 0.
    return reduced.fromBase ? 0 : reduced.glyphIndex;
}

struct Point {
    float x;
    float y;
    // Exact comparison is enough: coordinates are small whole numbers and offsets are multiples of
    // one half, which a float holds without rounding.
    bool operator==(const Point&) const = default;
};
using PointRun = std::vector<Point>;

// The runs of a glyph as points in glyph units, offsets applied.
std::vector<PointRun> runsOf(const FontCase& font, int slot, int record) {
    auto strokes = strokesOf(font, slot);
    auto coordinates = coordinatesOf(font, slot);
    int start = kalvot::findGlyphRecord(strokes, record);
    EXPECT_GE(start, 0) << font.name << " alphabet " << slot + 1 << " record " << record;
    // EXPECT_GE does not stop the function, so without this return a missing record would index
    // the table at -1.
    if (start < 0) return {};
    std::vector<PointRun> runs;
    // Position 0 holds the record's length, so runs begin at 1. There is no increment because
    // readStrokeRunAt moves position on itself, by 2 words, or by 3 when the run has an offset. A
    // record of length 1 gives no runs.
    for (int position = 1; position < strokes[static_cast<std::size_t>(start)];) {
        // The factor 0.5 turns offset words into glyph units: 2050 is 8 * 256 + 2, so x 2 and y 8,
        // which becomes (1, 4). The last argument is a base added to the start; it is 0 because
        // the coordinates are indexed within their own table.
        kalvot::StrokeRun run = kalvot::readStrokeRunAt(strokes, start, position, 0.5f, 0);
        PointRun points;
        for (int k = 0; k < run.count; ++k) {
            kalvot::GlyphPoint p =
                kalvot::unpackGlyphPoint(coordinates[static_cast<std::size_t>(run.start + k)]);
            // With the offset applied, runs compare by where they are drawn, even when they reuse
            // the same coordinates at different places. The accent test relies on this.
            points.push_back({p.x + run.dx, p.y + run.dy});
        }
        runs.push_back(points);
    }
    return runs;
}

TEST(StrokedFontTables, RegistersTheGlyphCountsAndSharingOfBothFonts) {
    for (const FontCase& font : fonts) {
        for (std::size_t slot = 0; slot < 6; ++slot) {
            const AlphabetRegistration& r = (*font.alphabets)[slot];
            EXPECT_EQ(r.glyphs, font.glyphs[slot]) << font.name << " slot " << slot;
            // The counts are stored beside the spans and can drift from them; the helpers above
            // choose tables by the counts but read through the spans.
            EXPECT_EQ(r.coordinateWords, static_cast<int>(r.coordinates.size()));
            EXPECT_EQ(r.strokeWords, static_cast<int>(r.strokes.size()));
        }
    }
    const auto& kalalf = kalvot::defaultFontRegistrations;
    const auto& complx = kalvot::complexFontRegistrations;
    // Default font: Greek on the Latin coordinates, alphabet 4 the Latin tables themselves.
    EXPECT_EQ(kalalf[1].coordinateWords, 0);
    EXPECT_GT(kalalf[1].strokeWords, 0);
    EXPECT_EQ(kalalf[3].coordinateWords, 0);
    EXPECT_EQ(kalalf[3].strokeWords, 0);
    EXPECT_GT(kalalf[0].coordinateWords, 0);
    // The complex font registers its own alphabets 1, 2, 4 and the same 3, 5, 6.
    for (std::size_t slot : {0, 1, 3}) {
        EXPECT_GT(complx[slot].coordinateWords, 0);
        EXPECT_GT(complx[slot].strokeWords, 0);
    }
    for (std::size_t slot : {2, 4, 5}) {
        // Comparing addresses proves that the tables are shared, not merely equal in content.
        EXPECT_EQ(complx[slot].coordinates.data(), kalalf[slot].coordinates.data());
        EXPECT_EQ(complx[slot].strokes.data(), kalalf[slot].strokes.data());
        EXPECT_EQ(complx[slot].coordinateWords, kalalf[slot].coordinateWords);
        EXPECT_EQ(complx[slot].strokeWords, kalalf[slot].strokeWords);
    }
}

// Each stroke table is records back to back, exactly one per record number that a glyph index
// reaches, each exactly filled by runs whose points lie in the coordinate table and, offsets
// applied, inside the glyph area of the alphabet's design.
TEST(StrokedFontTables, EveryRecordOfEveryTableParses) {
    for (const FontCase& font : fonts) {
        for (int slot = 0; slot < 6; ++slot) {
            const AlphabetRegistration& r = (*font.alphabets)[static_cast<std::size_t>(slot)];
            // A slot without strokes of its own draws from slot 0's table, which has already been
            // walked.
            if (r.strokeWords == 0) continue;
            SCOPED_TRACE(std::string(font.name) + " alphabet " + std::to_string(slot + 1));
            auto strokes = r.strokes;
            auto coordinates = coordinatesOf(font, slot);
            // Starting at 1 makes highestRecord - 1 the number of records, since numbering starts
            // at 2. Alphabet 1 of the default font has 132 glyphs, so its last code is 163, its
            // highest record 132, and 131 records are expected.
            int highestRecord = 1;
            for (int code = 33; code <= r.glyphs + 31; ++code) {
                highestRecord = std::max(highestRecord, ownRecordOf(font, slot, code));
            }
            bool small = isDefaultDesign(font, slot);
            float left = small ? 0 : -8, right = small ? 6 : 40;
            float bottom = small ? -2 : -16, top = small ? 10 : 32;
            std::size_t at = 0;
            int records = 0;
            while (at < strokes.size()) {
                int length = strokes[at];
                // A length of 0 would keep the walk at the same place for ever, so this must stop
                // the test. The messages print records + 2 because that is the number of the
                // record being read.
                ASSERT_GE(length, 1) << "record " << records + 2;
                ASSERT_LE(at + static_cast<std::size_t>(length), strokes.size());
                int position = 1;
                while (position < length) {
                    // A run needs at least a count and a start word. This is checked before
                    // reading them, so that a damaged record cannot pull words from the next one.
                    ASSERT_LE(position + 2, length) << "record " << records + 2;
                    int count = strokes[at + static_cast<std::size_t>(position)];
                    ASSERT_NE(count, 0);
                    // A negative count announces a third word, the offset; its magnitude is the
                    // number of points.
                    if (count < 0) {
                        ASSERT_LE(position + 3, length);
                    }
                    kalvot::StrokeRun run =
                        kalvot::readStrokeRunAt(strokes, static_cast<int>(at), position, 0.5f, 0);
                    // A run of one point would be a move without any line.
                    ASSERT_GE(run.count, 2) << "record " << records + 2;
                    ASSERT_GE(run.start, 0);
                    ASSERT_LE(static_cast<std::size_t>(run.start + run.count), coordinates.size());
                    for (int k = 0; k < run.count; ++k) {
                        kalvot::GlyphPoint p = kalvot::unpackGlyphPoint(
                            coordinates[static_cast<std::size_t>(run.start + k)]);
                        float x = p.x + run.dx, y = p.y + run.dy;
                        EXPECT_TRUE(x >= left && x <= right && y >= bottom && y <= top)
                            << "record " << records + 2 << " point " << x << "," << y;
                    }
                }
                // The last run must end right where the next record's length word stands; a
                // leftover word would fail the size check on its way here.
                EXPECT_EQ(position, length) << "record " << records + 2;
                at += static_cast<std::size_t>(length);
                ++records;
            }
            // Records are found by counting, so one missing or extra record would shift every
            // glyph after it. The total guards against that.
            EXPECT_EQ(records, highestRecord - 1);
        }
    }
}

// Every glyph an alphabet draws itself has strokes, except the Greek keys without a letter.
TEST(StrokedFontTables, EveryOwnGlyphHasStrokes) {
    for (const FontCase& font : fonts) {
        for (int slot = 0; slot < 6; ++slot) {
            const AlphabetRegistration& r = (*font.alphabets)[static_cast<std::size_t>(slot)];
            for (int code = 33; code <= r.glyphs + 31; ++code) {
                int record = ownRecordOf(font, slot, code);
                // The glyph comes from alphabet 1, so it has no record in this table to look up.
                if (record == 0) continue;
                // The four keys J, V, j and v still need a record, though an empty one, because
                // later records are found by counting past them. The comparison works both ways:
                // these must be empty and the other glyphs must not.
                bool greekGap = slot == 1 && std::string("JVjv").find(static_cast<char>(code)) !=
                                                 std::string::npos;
                EXPECT_EQ(runsOf(font, slot, record).empty(), greekGap)
                    << font.name << " alphabet " << slot + 1 << " glyph " << code;
            }
        }
    }
}

// The record of "A" in the default font: 7, -6, first, 2, -2, second, 2050 -- a run of 6
// points offset by (1, 0) and the cross bar, 2 points offset by (1, 4); the glyph stands
// inside the 6 units that every character of the fixed-pitch alphabet advances.
TEST(StrokedFontTables, DefaultFontLetterAHasTheDocumentedRecord) {
    auto strokes = kalvot::defaultLatinStrokes;
    int start = kalvot::findGlyphRecord(strokes, 'A' - 31);
    ASSERT_GE(start, 0);
    // Seven words take in the length word itself. Words 2 and 5, where the runs start in the
    // coordinate table, are left unchecked because they depend only on the table's layout.
    std::vector<int> words(strokes.begin() + start, strokes.begin() + start + 7);
    EXPECT_EQ(words[0], 7);
    EXPECT_EQ(words[1], -6);
    EXPECT_EQ(words[3], 2);
    EXPECT_EQ(words[4], -2);
    EXPECT_EQ(words[6], 2050);
    const FontCase& font = fonts[0];
    std::vector<PointRun> runs = runsOf(font, 0, 'A' - 31);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0], (PointRun{{1, 0}, {1, 6}, {2, 7}, {4, 7}, {5, 6}, {5, 0}}));
    EXPECT_EQ(runs[1], (PointRun{{1, 4}, {5, 4}}));
    // Codes 33 to 163 are indices 2 to 132, the whole of alphabet 1 in the default font.
    for (int code = 33; code <= 163; ++code) {
        for (const PointRun& run : runsOf(font, 0, code - 31)) {
            for (Point p : run) EXPECT_TRUE(p.x >= 0 && p.x <= 6) << "glyph " << code;
        }
    }
}

// An accented letter is its letter's strokes and its marks: the marks (the runs the letter
// does not have) stand wholly above the letter's strokes, or for cedilla and ogonek below the
// base line.
struct AccentCase {
    int font;   // 0 default, 1 complex
    int slot;   // alphabet - 1
    int base;   // glyph number of the letter
    bool below; // the mark hangs below the base line
    // Glyph numbers that the alphabet must draw itself; one taken from alphabet 1 fails the test.
    std::vector<int> accented;
};

// The flag below holds for a whole row, so a letter with marks on both sides, such as C of the
// complex font, has two rows.
const AccentCase accentCases[] = {
    {0, 0, 'A', false, {127, 134, 148, 158}},
    {0, 0, 'O', false, {128, 151, 161}},
    {0, 0, 'U', false, {129, 152, 162}},
    {0, 0, 'a', false, {130, 137, 153, 163}},
    {0, 0, 'o', false, {131, 156}},
    {0, 0, 'u', false, {132, 157}},
    {0, 0, 'N', false, {140}},
    {0, 0, 'n', false, {141}},
    {0, 0, 'E', false, {144, 149, 159}},
    {0, 0, 'I', false, {145, 150, 160}},
    {0, 0, 'e', false, {146, 154}},
    {0, 0, 'i', false, {147, 155}},
    {0, 0, 'C', true, {142}},
    {0, 0, 'c', true, {143}},
    {1, 0, 'A', false, {127, 134, 148, 158, 168, 178, 212}},
    {1, 0, 'O', false, {128, 151, 161, 171, 180, 221}},
    {1, 0, 'U', false, {129, 152, 162, 172, 223, 224, 255}},
    {1, 0, 'a', false, {130, 137, 153, 163, 173, 179, 227}},
    {1, 0, 'o', false, {131, 156, 166, 176, 181, 236}},
    {1, 0, 'u', false, {132, 157, 167, 177, 238, 239, 261}},
    {1, 0, 'N', false, {140, 219, 220}},
    {1, 0, 'n', false, {141, 234, 235}},
    {1, 0, 'E', false, {144, 149, 159, 169, 217}},
    {1, 0, 'I', false, {145, 150, 160, 170, 242}},
    {1, 0, 'e', false, {146, 154, 164, 174, 232}},
    {1, 0, 'i', false, {147, 155, 165, 175}},
    {1, 0, 'Y', false, {182}},
    {1, 0, 'y', false, {183, 184}},
    {1, 0, 'S', false, {194, 195, 256}},
    {1, 0, 's', false, {204, 205, 262}},
    {1, 0, 'Z', false, {198, 199, 200}},
    {1, 0, 'z', false, {208, 209, 210}},
    {1, 0, 'C', false, {214, 215, 251, 252}},
    {1, 0, 'c', false, {229, 230, 257, 258}},
    {1, 0, 'G', false, {241, 253, 254}},
    {1, 0, 'g', false, {243, 259, 260}},
    {1, 0, 'R', false, {211, 222}},
    {1, 0, 'r', false, {226, 237}},
    {1, 0, 'L', false, {213}},
    {1, 0, 'l', false, {228}},
    {1, 0, 'T', false, {197}},
    {1, 0, 'D', false, {218}},
    {1, 0, 'H', false, {246}},
    {1, 0, 'J', false, {247}},
    {1, 0, 'h', false, {249}},
    {1, 0, 'j', false, {250}},
    {1, 0, 'C', true, {142}},
    {1, 0, 'c', true, {143}},
    {1, 0, 'S', true, {196}},
    {1, 0, 's', true, {206}},
    {1, 0, 'T', true, {225}},
    {1, 0, 't', true, {240}},
    {1, 0, 'A', true, {191}},
    {1, 0, 'a', true, {201}},
    {1, 0, 'E', true, {216}},
    {1, 0, 'e', true, {231}},
    {1, 1, 'I', false, {135}},
    {1, 1, 'Y', false, {136}},
    {1, 1, 'a', false, {137}},
    {1, 1, 'e', false, {138}},
    {1, 1, 'h', false, {139}},
    {1, 1, 'i', false, {134, 140, 142}},
    {1, 1, 'y', false, {141, 143, 145}},
    {1, 1, 'o', false, {144}},
    {1, 1, 'w', false, {146}},
    {1, 3, 'a', false, {130}},
    {1, 3, 'o', false, {131}},
    {1, 3, 'u', false, {132}},
    {1, 4, 'A', false, {127}},
    {1, 4, 'O', false, {128}},
    {1, 4, 'U', false, {129}},
    {1, 4, 'a', false, {130}},
    {1, 4, 'o', false, {131}},
    {1, 4, 'u', false, {132}},
    {1, 5, 'I', false, {'E'}},
    {1, 5, '[', false, {'\\'}},
    {1, 5, '{', false, {'|'}},
};

// Runs are sorted by exact match: a run that also occurs in the plain letter belongs to the
// letter, and any other is a mark. An accented glyph must therefore repeat its letter's runs at
// the same position.
TEST(StrokedFontTables, AccentsStandAboveTheirLetters) {
    for (const AccentCase& test : accentCases) {
        const FontCase& font = fonts[test.font];
        std::vector<PointRun> base =
            runsOf(font, test.slot, ownRecordOf(font, test.slot, test.base));
        float baseTop = -FLT_MAX;
        for (const PointRun& run : base) {
            for (Point p : run) baseTop = std::max(baseTop, p.y);
        }
        for (int code : test.accented) {
            SCOPED_TRACE(std::string(font.name) + " alphabet " + std::to_string(test.slot + 1) +
                         " glyph " + std::to_string(code));
            int record = ownRecordOf(font, test.slot, code);
            ASSERT_NE(record, 0);
            // The extremes start at the far ends of the float range, so the first point replaces
            // them. FLT_MIN would not serve, being the smallest positive normal value.
            float letterTop = -FLT_MAX, markBottom = FLT_MAX, markTop = -FLT_MAX;
            int letterRuns = 0, markRuns = 0;
            for (const PointRun& run : runsOf(font, test.slot, record)) {
                bool ofLetter = std::find(base.begin(), base.end(), run) != base.end();
                (ofLetter ? letterRuns : markRuns) += 1;
                for (Point p : run) {
                    if (ofLetter) {
                        // Only runs present in the accented glyph count, so a part of the letter
                        // that it leaves out, such as a dot, does not push the required height up.
                        letterTop = std::max(letterTop, p.y);
                    } else {
                        markBottom = std::min(markBottom, p.y);
                        markTop = std::max(markTop, p.y);
                    }
                }
            }
            // Without these two checks a glyph with no marks would pass, since markBottom would
            // still be FLT_MAX and lie above any letter.
            EXPECT_GT(letterRuns, 0);
            EXPECT_GT(markRuns, 0);
            if (test.below) {
                // A hanging mark may touch or overlap the letter's foot, so it need only reach
                // below the base line and stay under the letter's top.
                EXPECT_LT(markBottom, 0.0f);
                EXPECT_LT(markTop, baseTop);
            } else {
                EXPECT_GT(markBottom, letterTop);
            }
        }
    }
}

// The glyph codes of alphabet 3 that the formula commands name are symbols of that alphabet
// (its own glyphs); the few that it takes from alphabet 1 (* \ | ~) are the ASCII characters.
TEST(StrokedFontTables, SymbolAlphabetHoldsTheFormulaSymbols) {
    const FontCase& font = fonts[1];
    const int symbolCodes[] = {70,  71,  68,  69,  127, 76,  77,  112, 113, 106, 104,
                               105, 72,  78,  82,  87,  74,  79,  83,  89,  73,  122,
                               66,  84,  88,  99,  102, 97,  101, 103, 98,  100, 121,
                               110, 120, 109, 107, 85,  108, 75,  114, 115, 118, 119};
    for (int code : symbolCodes) {
        int record = ownRecordOf(font, 2, code);
        ASSERT_NE(record, 0) << code;
        EXPECT_FALSE(runsOf(font, 2, record).empty()) << code;
    }
    // Record 0 is how ownRecordOf reports a glyph taken from alphabet 1.
    for (int code : {42, 92, 124, 126}) EXPECT_EQ(ownRecordOf(font, 2, code), 0) << code;
}

TEST(StrokedGlyphRecords, FindsRecordsByTheirLengthWords) {
    // Three records: number 2 at word 0 with length 3, number 3 at word 3 with length 1 and no
    // runs, and number 4 at word 4 with length 5. The next would start at word 9, which is the
    // table's size.
    const std::int16_t strokes[] = {3, 2, 1, 1, 5, -2, 4, 0x0102, 7};
    EXPECT_EQ(kalvot::findGlyphRecord(strokes, 2), 0);
    EXPECT_EQ(kalvot::findGlyphRecord(strokes, 3), 3);
    EXPECT_EQ(kalvot::findGlyphRecord(strokes, 4), 4);
    EXPECT_EQ(kalvot::findGlyphRecord(strokes, 5), -1); // past the end of the table
    int position = 1;
    kalvot::StrokeRun run = kalvot::readStrokeRunAt(strokes, 4, position, 0.5f, 10);
    // The negative count makes the run three words long, so position goes from 1 to 4.
    EXPECT_EQ(position, 4);
    EXPECT_EQ(run.count, 2);
    // Starts in the table count from 1: start 4 with base 10 gives index 13.
    EXPECT_EQ(run.start, 4 + 10 - 1);
    // The offset word 0x0102 holds x 2 in its low byte and y 1 in its high byte; halved, that is
    // (1, 0.5).
    EXPECT_FLOAT_EQ(run.dx, 1.0f);
    EXPECT_FLOAT_EQ(run.dy, 0.5f);
    // Both coordinates share one word, so a negative x is the case where its sign could spoil y.
    EXPECT_EQ(kalvot::unpackGlyphPoint(kalvot::packGlyphPoint(-3, 100)).x, -3);
    EXPECT_EQ(kalvot::unpackGlyphPoint(kalvot::packGlyphPoint(-3, 100)).y, 100);
    EXPECT_EQ(kalvot::packGlyphPoint(2, 8), 2050);
}

// The reduced alphabets' glyph mapping, at the edges of its ranges.
TEST(StrokedGlyphRecords, ReducedAlphabetsMapGlyphIndices) {
    // The index is the glyph number less 31. The expected value is a record of the alphabet
    // itself, or an index in alphabet 1 when fromBase is true.
    struct Case {
        int alphabet, fontSet, index, expected;
        bool fromBase;
    };
    // In alphabet 2 the capitals take records 2 to 27, the small letters 28 to 53, and indices
    // from 96 go on at 54: 'C' gives 4, 'c' gives 30, and 116 gives 54 + 20 = 74. Base glyphs keep
    // their index, as '1' stays 18, but an index past the alphabet's end, such as 97 in alphabet
    // 3, becomes 32, the question mark.
    const Case cases[] = {
        {2, 1, 'C' - 31, 4, false},  {2, 1, 'c' - 31, 30, false}, {2, 1, '1' - 31, 18, true},
        {2, 3, 96, 54, false},       {2, 3, 116, 74, false},      {2, 1, '{' - 31, 92, true},
        {3, 1, 96, 54, false},       {3, 1, 'r' - 31, 45, false}, {3, 1, 97, 32, true},
        {5, 1, 102, 60, false},      {5, 3, 'Z' - 31, 27, false}, {5, 3, '_' - 31, 64, true},
        {4, 3, 'a' - 31, 2, false},  {4, 3, 101, 30, false},      {4, 3, 'A' - 31, 34, true},
        {4, 3, 102, 102, true},      {4, 3, 98, 98, true},        {6, 1, '$' - 31, 2, false},
        {6, 1, '<' - 31, 5, false},  {6, 1, 'A' - 31, 8, false},  {6, 1, '^' - 31, 37, false},
        {6, 1, 'a' - 31, 38, false}, {6, 1, '~' - 31, 67, false}, {6, 1, '_' - 31, 64, true},
        {6, 1, 96, 32, true},
    };
    for (const Case& c : cases) {
        kalvot::ReducedGlyph reduced = kalvot::reduceAlphabetGlyph(c.alphabet, c.fontSet, c.index);
        EXPECT_EQ(reduced.glyphIndex, c.expected) << c.alphabet << " " << c.index;
        EXPECT_EQ(reduced.fromBase, c.fromBase) << c.alphabet << " " << c.index;
    }
}

} // namespace
