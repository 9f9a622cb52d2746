/*
 * Reads a TrueType file into a TrueTypeFont and turns single characters into flattened, scaled
 * polygons. loadTrueTypeFont takes the whole file into memory and parseTrueTypeFont finds its
 * tables, checks them and copies what drawing needs. After that, loadGlyphOutline leads a code
 * through the character map to a glyph index, through loca to the glyph's bytes, and through the
 * simple or composite loader to an OutlineWriter. A caller without arrays gets the counts alone,
 * and can then call again with the same height and arrays of that size. Failures travel as status
 * numbers; nothing here issues a warning.
 */
#include "text/truetype_reader.h"

#include "devices/device_utilities.h"
#include "platform/allocation.h"
#include "platform/regular_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

namespace kalvot {

namespace {

// Big-endian numbers read from a stretch of bytes; a read beyond its end gives 0 and leaves the
// reader failed.
class ByteReader {
public:
    // A start beyond the end makes the reader failed from the outset, so the subtraction in take
    // cannot wrap below zero.
    explicit ByteReader(std::span<const uint8_t> bytes, size_t position = 0)
        : bytes_(bytes), position_(position), ok_(position <= bytes.size()) {}
    uint8_t u8() { return take(1) ? bytes_[position_ - 1] : 0; }
    int8_t i8() { return static_cast<int8_t>(u8()); }
    uint16_t u16() {
        if (!take(2)) return 0;
        return static_cast<uint16_t>(bytes_[position_ - 2] << 8 | bytes_[position_ - 1]);
    }
    int16_t i16() { return static_cast<int16_t>(u16()); }
    uint32_t u32() {
        // The high half is read in its own statement, since the order in which | evaluates its
        // operands is not fixed.
        const uint32_t high = u16();
        return high << 16 | u16();
    }
    void skip(size_t n) { take(n); }
    bool ok() const { return ok_; }

private:
    // A failure is final: once ok_ is false no later read succeeds, so callers can make a run of
    // reads and test ok() once at its end. The remaining length is compared instead of a sum,
    // which a large n could overflow.
    bool take(size_t n) {
        if (!ok_ || bytes_.size() - position_ < n) {
            ok_ = false;
            return false;
        }
        position_ += n;
        return true;
    }
    std::span<const uint8_t> bytes_;
    size_t position_;
    bool ok_;
};

struct TableRecord {
    uint32_t offset = 0;
    uint32_t length = 0;
    // Tells a table that the directory lists from one it lacks, whatever its offset and length.
    bool present = false;
};

// The tables the reader needs, in the order of their status numbers.
enum TableIndex { Cmap, Loca, Head, Maxp, Glyf, TableCount };
constexpr const char* tableTags[TableCount] = {"cmap", "loca", "head", "maxp", "glyf"};

// A table's bytes within the file; empty with status 3 when it reaches beyond the file's end.
std::span<const uint8_t> tableBytes(std::span<const uint8_t> file, const TableRecord& record,
                                    int* status) {
    // The length is compared with what remains after the offset, because the sum of two 32-bit
    // values could wrap and pass.
    if (record.offset > file.size() || file.size() - record.offset < record.length) {
        *status = TrueTypeUnreadable;
        return {};
    }
    return file.subspan(record.offset, record.length);
}

// The 16-bit words of a stretch into a new array; null after an allocation failure.
FontArray<uint16_t> readWords(ByteReader& r, size_t count) {
    // Null means lack of memory and nothing else; when the data run out, the remaining words are 0
    // and the caller learns it from r.ok().
    FontArray<uint16_t> words = allocateFontArray<uint16_t>(count);
    if (words)
        for (size_t i = 0; i < count; ++i) words[i] = r.u16();
    return words;
}

// The glyph's bytes in glyf; false when loca places them outside the table.
bool glyphBytes(const TrueTypeFont& font, int g, std::span<const uint8_t>* bytes) {
    // g must lie from 0 to numGlyphs - 1. The entry after it then exists too, as loca holds one
    // more entry than there are glyphs.
    const auto i = static_cast<size_t>(g);
    // Format 0 stores half the byte offset, so an entry of 100 means byte 200; format 1 stores the
    // offset itself.
    const size_t start =
        font.indexToLocFormat == 0 ? size_t{font.shortLoca[i]} * 2 : size_t{font.longLoca[i]};
    const size_t end = font.indexToLocFormat == 0 ? size_t{font.shortLoca[i + 1]} * 2
                                                  : size_t{font.longLoca[i + 1]};
    // Equal offsets pass and give an empty stretch, which the callers take as a glyph with nothing
    // to draw.
    if (start > end || end > font.glyfLength) return false;
    *bytes = std::span<const uint8_t>(font.glyf.get() + start, end - start);
    return true;
}

// The character of the font's Unicode map that a code of the library stands for.
int unicodeOf(int code) {
    // Codes 127 to 186 are the library's own and go through its table; codes below them and from
    // 188 up are taken as Unicode values unchanged.
    if (code >= 127 && code <= 186) return latin1OfLibraryCode[code - 127];
    if (code == 187) return 0xA9; // ©
    return code;
}

// Flattened points and per-contour counts as they are emitted; stores them only when the
// target has room, counts them always.
class OutlineWriter {
public:
    explicit OutlineWriter(GlyphOutlineTarget& out) : out_(out) {}
    void point(float x, float y) {
        // A capacity of 0 marks the counting call, in which the arrays are not touched and a full
        // target is no error.
        if (out_.pointCapacity > 0) {
            if (out_.pointCount < out_.pointCapacity) {
                out_.xs[out_.pointCount] = x;
                out_.ys[out_.pointCount] = y;
            } else {
                overflow_ = true;
            }
        }
        // The count stops at the limit, and status() then reports TrueTypeNoMemory, in the
        // counting call as well, before a caller allocates arrays for it.
        if (out_.pointCount < maxGlyphOutlinePoints)
            ++out_.pointCount;
        else
            tooMany_ = true;
    }
    void endContour(int count) {
        if (out_.contourCapacity > 0) {
            if (out_.contourCount < out_.contourCapacity)
                out_.contourCounts[out_.contourCount] = count;
            else
                overflow_ = true;
        }
        // Counted even when there was no room to store it, so contourCount can exceed the capacity
        // until the failure is handled.
        ++out_.contourCount;
    }
    int status() const {
        if (tooMany_) return TrueTypeNoMemory;
        return overflow_ ? TrueTypePointOverflow : TrueTypeOk;
    }
    GlyphOutlineTarget& target() { return out_; }

private:
    GlyphOutlineTarget& out_;
    bool overflow_ = false;
    bool tooMany_ = false;
};

struct Point {
    float x, y;
};

Point midpoint(Point a, Point b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// One contour of on- and off-curve points as a closed polygon: quadratic stretches are
// flattened into steps - 1 lines each; a contour that begins off-curve starts at its last point
// when that is on-curve, else midway between its last and first points; the first point emitted
// closes it (a final off-curve stretch back to it is drawn straight).
void outlineToContourPoints(std::span<const Point> points, std::span<const uint8_t> onCurve,
                            int steps, OutlineWriter& w) {
    // Remembered because the writer's count runs on over all contours of the glyph, and endContour
    // needs this one's share.
    const int before = w.target().pointCount;
    const size_t n = points.size();
    Point start = points[0];
    size_t from = 1;
    if (onCurve[0] == 0) {
        start = onCurve[n - 1] != 0 ? points[n - 1] : midpoint(points[n - 1], points[0]);
        // The first point is a control point here, so the loop has to visit it too.
        from = 0;
    }
    w.point(start.x, start.y);
    // s is where the current stretch begins, already emitted, and c is its control point while
    // afterOff is set.
    Point s = start, c{};
    bool afterOff = false;
    for (size_t k = from; k < n; ++k) {
        const Point p = points[k];
        if (!afterOff) {
            if (onCurve[k] != 0) {
                w.point(p.x, p.y);
                s = p;
            } else {
                c = p;
                afterOff = true;
            }
            continue;
        }
        // Two control points in a row imply a curve point midway: c = (0, 0) and p = (10, 4) end
        // the stretch at (5, 2).
        const Point e = onCurve[k] != 0 ? p : midpoint(c, p);
        // i starts at 1 because s has been emitted. With steps = 5, t takes 0.25, 0.5, 0.75 and 1,
        // so the last point is e itself. steps must be at least 2 for the division;
        // loadGlyphOutline passes 5 or more.
        for (int i = 1; i < steps; ++i) {
            const float t = static_cast<float>(i) / static_cast<float>(steps - 1);
            const float u = 1.0f - t;
            w.point(u * u * s.x + 2 * t * u * c.x + t * t * e.x,
                    u * u * s.y + 2 * t * u * c.y + t * t * e.y);
        }
        s = e;
        // After an implied point, p is the control point of the next stretch, so afterOff stays
        // set.
        if (onCurve[k] != 0)
            afterOff = false;
        else
            c = p;
    }
    w.point(start.x, start.y);
    // The closing point is included: a square of four on-curve corners counts 5.
    w.endContour(w.target().pointCount - before);
}

// A simple glyph's contours appended to the writer: 7 when the glyph is not simple, 3 when its
// data do not hold together.
int loadSimpleGlyph(const TrueTypeFont& font, int g, int steps, OutlineWriter& w) {
    // The index is checked here because a component's index comes straight from the font data.
    if (g < 0 || g >= font.numGlyphs) return TrueTypeBadGlyphIndex;
    std::span<const uint8_t> bytes;
    if (!glyphBytes(font, g, &bytes)) return TrueTypeUnreadable;
    if (bytes.empty()) return TrueTypeOk; // a glyph without an outline
    ByteReader r(bytes);
    const int contours = r.i16();
    if (!r.ok()) return TrueTypeUnreadable;
    // A component that is itself composite has a negative count and ends here, so composites do
    // not nest.
    if (contours <= 0) return TrueTypeBadContours;
    // The glyph's bounding box, four 16-bit words.
    r.skip(8);
    FontArray<uint16_t> ends = allocateFontArray<uint16_t>(static_cast<size_t>(contours));
    if (!ends) return TrueTypeNoMemory;
    int previous = -1;
    for (int k = 0; k < contours; ++k) {
        ends[k] = r.u16();
        // Each end must exceed the one before, which gives every contour at least one point;
        // outlineToContourPoints reads points[0] without a test.
        if (ends[k] <= previous) return TrueTypeUnreadable;
        previous = ends[k];
    }
    r.skip(r.u16()); // instructions
    if (!r.ok()) return TrueTypeUnreadable;
    // The ends are indices of last points, so the largest plus one is the number of points.
    const auto count = static_cast<size_t>(previous) + 1;
    FontArray<uint8_t> flags = allocateFontArray<uint8_t>(count);
    FontArray<Point> points = allocateFontArray<Point>(count);
    if (!flags || !points) return TrueTypeNoMemory;
    for (size_t i = 0; i < count;) {
        const uint8_t flag = r.u8();
        flags[i++] = flag;
        // Bit 8 says that a repeat count follows: a flag with count 3 fills four entries. The
        // count is checked against the room left before the fill.
        if ((flag & 8) != 0) {
            const size_t repeat = r.u8();
            if (repeat > count - i) return TrueTypeUnreadable;
            std::fill_n(flags.get() + i, repeat, flag);
            i += repeat;
        }
        if (!r.ok()) return TrueTypeUnreadable;
    }
    // Coordinates are stored as steps from the previous point. With shortBit set the step is one
    // byte and sameBit its sign, so for x flag 0x12 with byte 5 adds 5 and flag 0x02 subtracts it.
    // Without shortBit, sameBit means no step and no data, and otherwise a signed 16-bit step
    // follows.
    auto readAxis = [&](uint8_t shortBit, uint8_t sameBit, float Point::*axis) {
        long long value = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint8_t flag = flags[i];
            if ((flag & shortBit) != 0)
                value += (flag & sameBit) != 0 ? r.u8() : -r.u8();
            else if ((flag & sameBit) == 0)
                value += r.i16();
            points[i].*axis = static_cast<float>(value);
        }
    };
    // All x steps precede all y steps in the data, so the two calls cannot change places.
    readAxis(2, 0x10, &Point::x);
    readAxis(4, 0x20, &Point::y);
    if (!r.ok()) return TrueTypeUnreadable;
    // Just the on-curve bit is kept for the flattening; this must wait until both axes have used
    // the other bits.
    for (size_t i = 0; i < count; ++i) flags[i] &= 1;
    // Adds up over the components of a composite glyph.
    w.target().sourcePoints += static_cast<int>(count);
    size_t first = 0;
    for (int k = 0; k < contours; ++k) {
        // Ends of 3 and 7 give the points 0 to 3 and 4 to 7.
        const size_t end = size_t{ends[k]} + 1;
        outlineToContourPoints({points.get() + first, end - first},
                               {flags.get() + first, end - first}, steps, w);
        first = end;
    }
    return w.status();
}

// A composite glyph: each component's simple glyph moved and transformed by its arguments.
int loadCompositeGlyph(const TrueTypeFont& font, ByteReader& r, int steps, OutlineWriter& w) {
    GlyphOutlineTarget& out = w.target();
    // The caller has read the contour count, so r stands at the bounding box, which is passed
    // over.
    r.skip(8);
    uint16_t flags = 0;
    // Each round consumes at least the flags and the index, so data whose last component still
    // announces another run out and fail at r.ok().
    do {
        flags = r.u16();
        const int component = r.u16();
        float dx = 0, dy = 0;
        // Bit 1 chooses between 16-bit and 8-bit arguments, both signed and in font units.
        if ((flags & 1) != 0) {
            dx = r.i16();
            dy = r.i16();
        } else {
            dx = r.i8();
            dy = r.i8();
        }
        // The identity, which stays when no scale bit is set. Bit 8 brings one factor for both
        // axes, 0x40 one for each, and 0x80 a full matrix.
        float a = 1, b = 0, c = 0, d = 1;
        if ((flags & 8) != 0) {
            a = d = readF2Dot14(r.u16());
        } else if ((flags & 0x40) != 0) {
            a = readF2Dot14(r.u16());
            d = readF2Dot14(r.u16());
        } else if ((flags & 0x80) != 0) {
            a = readF2Dot14(r.u16());
            b = readF2Dot14(r.u16());
            c = readF2Dot14(r.u16());
            d = readF2Dot14(r.u16());
        }
        if (!r.ok()) return TrueTypeUnreadable;
        // The component's points begin here; those of earlier components lie before it and must
        // not be transformed again.
        const int first = out.pointCount;
        const int status = loadSimpleGlyph(font, component, steps, w);
        if (status != TrueTypeOk) return status;
        // After an overflow pointCount lies beyond the capacity, and the loop below would index
        // past the arrays.
        if (w.status() != TrueTypeOk) return w.status();
        if (out.pointCapacity > 0)
            for (int i = first; i < out.pointCount; ++i) {
                // Both old coordinates are taken first, since each new one depends on the pair.
                const float x = out.xs[i], y = out.ys[i];
                out.xs[i] = a * x + c * y + dx;
                out.ys[i] = b * x + d * y + dy;
            }
    } while ((flags & 0x20) != 0);
    return TrueTypeOk;
}

} // namespace

float readF2Dot14(uint16_t word) {
    // The top two bits are a signed whole part from -2 to 1, and the lower 14 a fraction in steps
    // of 1/16384 that is always added. 0x6000 gives 1 + 0.5 = 1.5, and 0xE000 gives -1 + 0.5 =
    // -0.5.
    return static_cast<float>(static_cast<int16_t>(word) >> 14) +
           static_cast<float>(word & 0x3FFF) * 6.1035156e-05f;
}

int parseCmapFormat4(TrueTypeFont& font, std::span<const uint8_t> cmap) {
    ByteReader r(cmap);
    r.skip(2);
    const int encodings = r.u16();
    size_t subtable = 0;
    bool found = false;
    // The first record with platform 3 and encoding 1 ends the search.
    for (int i = 0; i < encodings && !found; ++i) {
        const int platform = r.u16(), encoding = r.u16();
        const uint32_t offset = r.u32();
        if (!r.ok()) return TrueTypeBadSizeCmap;
        if (platform == 3 && encoding == 1) {
            subtable = offset;
            found = true;
        }
    }
    if (!found) return TrueTypeNoUnicodeCmap;
    // The offset counts from the start of cmap; one beyond its end leaves s failed, and the test
    // after the first read catches it.
    ByteReader s(cmap, subtable);
    font.cmapFormat = s.u16();
    if (!s.ok()) return TrueTypeBadSizeCmap;
    if (font.cmapFormat != 4) return TrueTypeCmapNotFormat4;
    font.cmapLength = s.u16();
    s.skip(2);
    // The table stores twice the number of segments.
    font.segCount = s.u16() / 2;
    s.skip(6);
    const size_t segments = font.segCount;
    // Seven header words and one padding word make 16 bytes, and four arrays of 16-bit words take
    // 8 bytes a segment.
    const size_t fixedPart = 16 + 8 * segments;
    // The subtable must hold its arrays and lie within the table.
    if (!s.ok() || font.cmapLength < fixedPart || cmap.size() - subtable < font.cmapLength)
        return TrueTypeBadSizeCmap;
    // The glyph array behind idRangeOffset is read together with it as one block, because the
    // offsets count from a segment's own word into that array. A length of 64 with 4 segments has
    // a fixed part of 48, so the block is 8 + 4 = 12 words.
    font.idRangeWords = (font.cmapLength - fixedPart) / 2 + segments;
    font.endCount = readWords(s, segments);
    // The padding word between the end and start codes.
    s.skip(2);
    font.startCount = readWords(s, segments);
    font.idDelta = readWords(s, segments);
    font.idRangeOffset = readWords(s, font.idRangeWords);
    if (!font.endCount || !font.startCount || !font.idDelta || !font.idRangeOffset) {
        // All four go together, so the font is not left with some of its arrays.
        font.endCount.reset();
        font.startCount.reset();
        font.idDelta.reset();
        font.idRangeOffset.reset();
        return TrueTypeNoMemory;
    }
    return s.ok() ? TrueTypeOk : TrueTypeBadSizeCmap;
}

int glyphIndexOf(const TrueTypeFont& font, int code, int* status) {
    const int c = unicodeOf(code);
    // Glyph 0 is the result for a code that no segment covers, and it is no error.
    long g = 0;
    for (size_t i = 0; i < font.segCount; ++i) {
        // The loop runs through all segments without stopping, so where they overlap the last
        // match decides.
        if (font.startCount[i] > c || c > font.endCount[i]) continue;
        if (font.idRangeOffset[i] == 0) {
            // The delta works modulo 65536: 65 with a delta of 65507 makes 65572, which is glyph
            // 36.
            g = (font.idDelta[i] + c) & 0xFFFF;
            continue;
        }
        // The glyph array entry idRangeOffset bytes on from the segment's own offset word; a
        // found glyph is moved by the segment's delta as the format prescribes.
        const size_t at =
            i + font.idRangeOffset[i] / 2 + static_cast<size_t>(c - font.startCount[i]);
        // With segment 1 of 4, an offset of 6 bytes and c two above the segment's start, at is 1 +
        // 3 + 2 = 6, the third entry of the glyph array. An index past the block is marked by -1,
        // which fails below unless a later segment matches.
        if (at >= font.idRangeWords) {
            g = -1;
            continue;
        }
        const uint16_t word = font.idRangeOffset[at];
        // An entry of 0 means no glyph and must not be moved by the delta.
        g = word == 0 ? 0 : (word + font.idDelta[i]) & 0xFFFF;
    }
    if (g < 0 || g >= font.numGlyphs) {
        *status = TrueTypeBadGlyphIndex;
        return 0;
    }
    return static_cast<int>(g);
}

int loadGlyphOutline(const TrueTypeFont& font, int code, float height, GlyphOutlineTarget& out) {
    int status = TrueTypeOk;
    const int g = glyphIndexOf(font, code, &status);
    if (status != TrueTypeOk) return status;
    // Taller text gets finer curves: a height of 100 gives 20 steps, thus 19 lines a stretch, and
    // small text keeps at least 4 lines. The number of points depends on this, so a counting call
    // and the filling call after it need the same height.
    const int steps = std::max(5, static_cast<int>(std::trunc(height / 5)));
    std::span<const uint8_t> bytes;
    if (!glyphBytes(font, g, &bytes)) return TrueTypeUnreadable;
    if (bytes.empty()) return TrueTypeOk;
    ByteReader r(bytes);
    const int contours = r.i16();
    if (!r.ok()) return TrueTypeUnreadable;
    OutlineWriter w(out);
    // A count of 0, or a negative one other than -1, adds nothing and still succeeds.
    if (contours > 0)
        status = loadSimpleGlyph(font, g, steps, w);
    else if (contours == -1)
        status = loadCompositeGlyph(font, r, steps, w);
    if (status == TrueTypeOk) status = w.status();
    if (status != TrueTypeOk) {
        // A partly written outline is withdrawn, so a failed call leaves no counts that exceed the
        // capacity.
        out.pointCount = out.contourCount = 0;
        return status;
    }
    if (out.pointCapacity > 0) {
        // Font units become plot units here, after flattening and component transforms. With a
        // capital of 1400 units and a height of 70 the factor is 0.05, and a point at 700 lands at
        // 35.
        const float scale = height / static_cast<float>(font.capitalHeight);
        for (int i = 0; i < out.pointCount; ++i) {
            out.xs[i] *= scale;
            out.ys[i] *= scale;
        }
    }
    return TrueTypeOk;
}

std::unique_ptr<TrueTypeFont> parseTrueTypeFont(std::span<const uint8_t> file, int* status) {
    *status = TrueTypeOk;
    std::unique_ptr<TrueTypeFont> font;
    if (rtl::allocationGranted()) font.reset(new (std::nothrow) TrueTypeFont);
    if (!font) {
        *status = TrueTypeNoMemory;
        return nullptr;
    }
    ByteReader r(file);
    r.skip(4);
    const int numTables = r.u16();
    r.skip(6);
    TableRecord tables[TableCount];
    for (int i = 0; i < numTables && r.ok(); ++i) {
        char tag[4];
        for (char& ch : tag) ch = static_cast<char>(r.u8());
        r.skip(4); // checksum
        // Braces evaluate their items from left to right, so the offset is read before the length,
        // as the directory stores them.
        TableRecord record{r.u32(), r.u32(), true};
        // Tags outside the list are passed over, and of a repeated tag the last record counts.
        for (int t = 0; t < TableCount; ++t)
            if (std::memcmp(tag, tableTags[t], 4) == 0) tables[t] = record;
    }
    if (!r.ok()) {
        *status = TrueTypeUnreadable;
        return nullptr;
    }
    // With several tables missing, the status names the last of them in tableTags order.
    for (int t = 0; t < TableCount; ++t)
        if (!tables[t].present) *status = TrueTypeMissingCmap + t;
    // The exact lengths also guarantee that the fixed positions read from head and maxp below
    // exist.
    if (*status == TrueTypeOk && tables[Head].length != 54) *status = TrueTypeBadSizeHead;
    if (*status == TrueTypeOk && tables[Maxp].length != 32) *status = TrueTypeBadSizeMaxp;
    if (*status != TrueTypeOk) return nullptr;

    std::span<const uint8_t> bytes[TableCount];
    // tableBytes writes the status on failure alone, so a later good table does not hide an
    // earlier bad one.
    for (int t = 0; t < TableCount; ++t) bytes[t] = tableBytes(file, tables[t], status);
    if (*status != TrueTypeOk) return nullptr;

    font->indexToLocFormat = ByteReader(bytes[Head], 50).i16();
    font->numGlyphs = ByteReader(bytes[Maxp], 4).u16();
    if (font->indexToLocFormat != 0 && font->indexToLocFormat != 1) {
        *status = TrueTypeUnreadable;
        return nullptr;
    }

    // The extra entry marks the end of the last glyph; 100 glyphs in format 0 need 202 bytes. A
    // longer table is accepted and its rest ignored.
    const size_t entries = size_t{font->numGlyphs} + 1;
    ByteReader loca(bytes[Loca]);
    if (bytes[Loca].size() < entries * (font->indexToLocFormat == 0 ? 2 : 4)) {
        *status = TrueTypeBadSizeLoca;
        return nullptr;
    }
    if (font->indexToLocFormat == 0) {
        font->shortLoca = readWords(loca, entries);
    } else {
        font->longLoca = allocateFontArray<uint32_t>(entries);
        if (font->longLoca)
            for (size_t i = 0; i < entries; ++i) font->longLoca[i] = loca.u32();
    }
    // Just one of the two was requested, according to the format, so both being null means that
    // its allocation failed.
    if (!font->shortLoca && !font->longLoca) {
        *status = TrueTypeNoMemory;
        return nullptr;
    }

    *status = parseCmapFormat4(*font, bytes[Cmap]);
    if (*status != TrueTypeOk) return nullptr;

    font->glyfLength = bytes[Glyf].size();
    font->glyf = allocateFontArray<uint8_t>(font->glyfLength);
    if (!font->glyf) {
        *status = TrueTypeNoMemory;
        return nullptr;
    }
    // Copied because the font outlives the file's bytes, which loadTrueTypeFont releases on
    // return.
    std::copy(bytes[Glyf].begin(), bytes[Glyf].end(), font->glyf.get());

    // The capital A sets the scale: its glyph must exist and stand above the base line.
    int indexStatus = TrueTypeOk;
    const int a = glyphIndexOf(*font, 'A', &indexStatus);
    std::span<const uint8_t> glyphA;
    // Without glyphs loca has a single entry, so the count is tested before glyphBytes reads a
    // second one.
    if (font->numGlyphs == 0 || !glyphBytes(*font, a, &glyphA)) {
        *status = TrueTypeUnreadable;
        return nullptr;
    }
    // The glyph's highest y comes after its contour count and three box values, at byte 8. An
    // empty glyph makes this reader start failed.
    ByteReader header(glyphA, 8);
    font->capitalHeight = header.i16();
    // loadGlyphOutline divides by this height, so it must be positive.
    if (!header.ok() || font->capitalHeight <= 0) {
        *status = TrueTypeUnreadable;
        return nullptr;
    }
    return font;
}

std::unique_ptr<TrueTypeFont> loadTrueTypeFont(const char* path, int* status) {
    long long size = 0;
    std::FILE* file = rtl::openRegularFile(path, "rb", &size);
    if (file == nullptr) {
        *status = TrueTypeCannotOpen;
        return nullptr;
    }
    std::unique_ptr<TrueTypeFont> font;
    // A file beyond any real font is refused unread, as there is no memory for it.
    FontArray<uint8_t> bytes = size <= trueTypeLargestFile
                                   ? allocateFontArray<uint8_t>(static_cast<size_t>(size))
                                   : nullptr;
    if (!bytes) {
        *status = TrueTypeNoMemory;
    } else if (std::fread(bytes.get(), 1, static_cast<size_t>(size), file) !=
               static_cast<size_t>(size)) {
        *status = TrueTypeUnreadable;
    } else {
        font = parseTrueTypeFont({bytes.get(), static_cast<size_t>(size)}, status);
    }
    // Every path after a successful open comes through here, so the file is closed whether or not
    // the font was read.
    std::fclose(file);
    return font;
}

} // namespace kalvot
