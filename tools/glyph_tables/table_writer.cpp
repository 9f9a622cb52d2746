#include "table_writer.h"

#include "text/stroked_glyph_records.h"

#include <cstdint>
#include <map>
#include <sstream>
#include <stdexcept>

namespace glyphs {
namespace {

struct TableError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

bool fitsSignedByte(int value) {
    return value >= -128 && value <= 127;
}

// "default-latin" -> "defaultLatin".
std::string identifierOf(const std::string& name) {
    std::string id;
    bool upper = false;
    for (char c : name) {
        if (c == '-') {
            upper = true;
        } else {
            id += upper ? static_cast<char>(c - 'a' + 'A') : c;
            upper = false;
        }
    }
    return id;
}

// The coordinate table that one or more alphabets draw from: whole glyph units.
struct CoordinatePool {
    std::vector<kalvot::GlyphPoint> points;

    // The run words of a stroke (half units): count, 1-based start and, unless the offset is 0,
    // the packed offset in half units.
    std::vector<std::int16_t> runOf(const Stroke& stroke) {
        Box box = boundsOf({stroke});
        std::vector<kalvot::GlyphPoint> normal;
        for (Point p : stroke) {
            if ((p.x - box.left) % 2 != 0 || (p.y - box.bottom) % 2 != 0) {
                throw TableError("a stroke mixes whole and half units");
            }
            normal.push_back({(p.x - box.left) / 2, (p.y - box.bottom) / 2});
            if (!fitsSignedByte(normal.back().x) || !fitsSignedByte(normal.back().y)) {
                throw TableError("a stroke is wider or taller than 127 units");
            }
        }
        int start = findExact(normal);
        Point offset{box.left, box.bottom};
        if (start < 0) start = findTranslated(stroke, offset);
        if (start < 0) {
            start = static_cast<int>(points.size());
            points.insert(points.end(), normal.begin(), normal.end());
        }
        if (!fitsSignedByte(offset.x) || !fitsSignedByte(offset.y)) {
            throw TableError("a stroke lies more than 64 units from the glyph origin");
        }
        auto count = static_cast<std::int16_t>(stroke.size());
        auto first = static_cast<std::int16_t>(start + 1);
        if (offset.x == 0 && offset.y == 0) return {count, first};
        return {static_cast<std::int16_t>(-count), first,
                kalvot::packGlyphPoint(offset.x, offset.y)};
    }

    int findExact(const std::vector<kalvot::GlyphPoint>& normal) const {
        for (std::size_t p = 0; p + normal.size() <= points.size(); ++p) {
            bool same = true;
            for (std::size_t k = 0; k < normal.size() && same; ++k) {
                same = points[p + k].x == normal[k].x && points[p + k].y == normal[k].y;
            }
            if (same) return static_cast<int>(p);
        }
        return -1;
    }

    // A run of the pool that the stroke is a translate of, by an offset the offset word holds.
    int findTranslated(const Stroke& stroke, Point& offset) const {
        for (std::size_t p = 0; p + stroke.size() <= points.size(); ++p) {
            int ox = stroke[0].x - 2 * points[p].x;
            int oy = stroke[0].y - 2 * points[p].y;
            if (!fitsSignedByte(ox) || !fitsSignedByte(oy)) continue;
            bool same = true;
            for (std::size_t k = 1; k < stroke.size() && same; ++k) {
                same = stroke[k].x == 2 * points[p + k].x + ox &&
                       stroke[k].y == 2 * points[p + k].y + oy;
            }
            if (same) {
                offset = {ox, oy};
                return static_cast<int>(p);
            }
        }
        return -1;
    }
};

struct EncodedRecord {
    int code = 0;
    std::string label;
    std::vector<std::int16_t> words;
};

struct EncodedAlphabet {
    const AlphabetDefinition* definition = nullptr;
    std::string pool;                   // name of the alphabet that owns the coordinate table
    std::vector<EncodedRecord> records; // glyph indices 2, 3, ...
    std::size_t strokeWords = 0;
};

// Code of the glyph that each record draws: record r (glyph index r) of a full alphabet, or
// the glyph index that the reduced mapping sends to record r.
std::map<int, int> recordCodes(const AlphabetDefinition& alphabet) {
    std::map<int, int> codes;
    for (int index = 2; index <= alphabet.glyphs; ++index) {
        int record = index;
        if (alphabet.number != 1) {
            kalvot::ReducedGlyph reduced =
                kalvot::reduceAlphabetGlyph(alphabet.number, alphabet.fontSet, index);
            if (reduced.fromBase) continue;
            record = reduced.glyphIndex;
        }
        if (!codes.emplace(record, index + 31).second) {
            throw TableError("two glyph indices share record " + std::to_string(record));
        }
    }
    return codes;
}

EncodedAlphabet encodeAlphabet(const AlphabetDefinition& alphabet, CoordinatePool& pool) {
    EncodedAlphabet encoded;
    encoded.definition = &alphabet;
    std::map<int, int> codes = recordCodes(alphabet);
    for (const auto& [code, glyph] : alphabet.glyphsByCode) {
        bool drawn = false;
        for (const auto& entry : codes) drawn = drawn || entry.second == code;
        if (!drawn) {
            throw TableError("glyph " + std::to_string(code) + " (" + glyph.where +
                             ") is not drawn from this alphabet's records");
        }
    }
    int expected = 2;
    for (const auto& [record, code] : codes) {
        if (record != expected) {
            throw TableError("no glyph index reaches record " + std::to_string(expected));
        }
        ++expected;
        auto glyph = alphabet.glyphsByCode.find(code);
        if (glyph == alphabet.glyphsByCode.end()) {
            throw TableError("glyph " + std::to_string(code) + " is missing");
        }
        if (glyph->second.shape.empty() && !glyph->second.empty) {
            throw TableError("glyph " + std::to_string(code) + " has no strokes (say none)");
        }
        EncodedRecord out{code, glyph->second.label, {0}};
        for (const Stroke& stroke : glyph->second.shape) {
            try {
                std::vector<std::int16_t> run = pool.runOf(stroke);
                out.words.insert(out.words.end(), run.begin(), run.end());
            } catch (const TableError& e) {
                throw TableError("glyph " + std::to_string(code) + " (" + glyph->second.where +
                                 "): " + e.what());
            }
        }
        out.words[0] = static_cast<std::int16_t>(out.words.size());
        encoded.strokeWords += out.words.size();
        encoded.records.push_back(std::move(out));
    }
    return encoded;
}

constexpr std::size_t lineWidth = 100;

// " <word>," of a table's line. Appended piece by piece: GCC 12 at -O2 warns falsely
// (-Wrestrict) of a literal put in front of a temporary string.
std::string listItem(std::int16_t word) {
    std::string item = " ";
    item += std::to_string(word);
    item += ',';
    return item;
}

void writeWordLines(std::ostringstream& out, const std::vector<std::int16_t>& words) {
    std::string line = "   ";
    for (std::int16_t word : words) {
        std::string item = listItem(word);
        if (line.size() + item.size() > lineWidth) {
            out << line << "\n";
            line = "   ";
        }
        line += item;
    }
    if (line.size() > 3) out << line << "\n";
}

void writeRecords(std::ostringstream& out, const EncodedAlphabet& alphabet) {
    for (const EncodedRecord& record : alphabet.records) {
        std::string key = record.code >= 33 && record.code <= 126
                              ? std::string(1, static_cast<char>(record.code))
                              : std::to_string(record.code);
        std::string comment = " // " + std::to_string(record.code);
        if (record.label != key) comment += " " + key;
        comment += " " + record.label;
        // A comment ending in a backslash would continue on the next line.
        if (comment.back() == '\\') comment += " (backslash)";
        std::string line = "   ";
        bool commented = false;
        for (std::int16_t word : record.words) {
            std::string item = listItem(word);
            std::size_t width = line.size() + item.size() + (commented ? 0 : comment.size());
            if (width > lineWidth && line.size() > 3) {
                out << line << (commented ? "" : comment) << "\n";
                commented = true;
                line = "   ";
            }
            line += item;
        }
        out << line << (commented ? "" : comment) << "\n";
    }
}

std::string registrationOf(const GlyphSources& sources, const FontDefinition& font,
                           std::size_t slot, const std::map<std::string, EncodedAlphabet>& all) {
    const FontSlot& entry = font.slots[slot];
    if (entry.alphabet.empty()) {
        return "{{}, 0, {}, 0, " + std::to_string(entry.baseGlyphs) + "}";
    }
    auto encoded = all.find(entry.alphabet);
    if (encoded == all.end()) throw TableError("font " + font.name + ": unknown alphabet");
    const AlphabetDefinition& alphabet = *encoded->second.definition;
    if (alphabet.number != static_cast<int>(slot) + 1) {
        throw TableError("font " + font.name + ": alphabet " + alphabet.name + " is number " +
                         std::to_string(alphabet.number) + ", registered as " +
                         std::to_string(slot + 1));
    }
    std::string id = identifierOf(alphabet.name);
    std::string coordinates = "{}, 0";
    if (alphabet.coordinatesOf.empty()) {
        coordinates = id + "Coordinates, static_cast<int>(" + id + "Coordinates.size())";
    } else if (font.slots[0].alphabet != alphabet.coordinatesOf) {
        throw TableError("font " + font.name + ": " + alphabet.name +
                         " shares coordinates of an alphabet other than slot 1's");
    }
    (void)sources;
    return "{" + coordinates + ", " + id + "Strokes, static_cast<int>(" + id + "Strokes.size()), " +
           std::to_string(alphabet.glyphs) + "}";
}

} // namespace

std::string writeStrokedFontTables(const GlyphSources& sources, std::string& error) {
    try {
        std::map<std::string, CoordinatePool> pools;
        std::map<std::string, EncodedAlphabet> encoded;
        std::vector<std::string> order;
        for (const AlphabetDefinition& alphabet : sources.alphabets) {
            std::string owner =
                alphabet.coordinatesOf.empty() ? alphabet.name : alphabet.coordinatesOf;
            try {
                EncodedAlphabet result = encodeAlphabet(alphabet, pools[owner]);
                result.pool = owner;
                encoded.emplace(alphabet.name, std::move(result));
            } catch (const TableError& e) {
                throw TableError("alphabet " + alphabet.name + ": " + e.what());
            }
            order.push_back(alphabet.name);
        }

        std::ostringstream out;
        out << "// Generated by tools/glyph_tables from tools/glyphs/*.txt and the Hershey fonts "
               "of\n"
               "// hershey-fonts-data (acknowledgement in HERSHEY_FONTS.txt); do not edit. "
               "CTest's\n"
               "// glyph_tables_up_to_date checks it, the build target update_glyph_tables "
               "remakes it.\n"
               "#include \"text/stroked_font_tables.h\"\n\n"
               "// clang-format off\n"
               "namespace kalvot {\n"
               "namespace {\n";
        for (const std::string& name : order) {
            const EncodedAlphabet& alphabet = encoded.at(name);
            std::string id = identifierOf(name);
            if (alphabet.pool == name) {
                const CoordinatePool& pool = pools.at(name);
                std::vector<std::int16_t> words;
                for (kalvot::GlyphPoint p : pool.points) {
                    words.push_back(kalvot::packGlyphPoint(p.x, p.y));
                }
                out << "\n// " << name << ": " << words.size()
                    << " packed points (low byte x, high byte y).\n"
                    << "constexpr std::int16_t " << id << "CoordinateWords[] = {\n";
                writeWordLines(out, words);
                out << "};\n";
            }
            out << "\n// " << name << ": " << alphabet.strokeWords << " words, the records of "
                << alphabet.records.size() << " glyph indices from 2 on";
            if (alphabet.pool != name) out << " (points of " << alphabet.pool << ")";
            out << ".\nconstexpr std::int16_t " << id << "StrokeWords[] = {\n";
            writeRecords(out, alphabet);
            out << "};\n";
        }
        out << "\n} // namespace\n\n";
        for (const std::string& name : order) {
            const EncodedAlphabet& alphabet = encoded.at(name);
            std::string id = identifierOf(name);
            if (alphabet.pool == name) {
                out << "constexpr std::span<const std::int16_t> " << id << "Coordinates{" << id
                    << "CoordinateWords};\n";
            }
            out << "constexpr std::span<const std::int16_t> " << id << "Strokes{" << id
                << "StrokeWords};\n";
        }
        for (const FontDefinition& font : sources.fonts) {
            out << "\nconstexpr std::array<AlphabetRegistration, 6> " << font.name
                << "Registrations{{\n";
            for (std::size_t slot = 0; slot < 6; ++slot) {
                out << "    " << registrationOf(sources, font, slot, encoded) << ",\n";
            }
            out << "}};\n";
        }
        out << "\n} // namespace kalvot\n// clang-format on\n";
        return out.str();
    } catch (const TableError& e) {
        error = e.what();
        return {};
    }
}

} // namespace glyphs
