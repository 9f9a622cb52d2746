/*
 * Turns the line format of a glyph source file into strokes held in memory. A reader takes the
 * file line by line, splits each line into words and lets the first word choose a handler. Lines
 * that open a glyph or part set the shape that the stroke lines after them add to, so order
 * matters: an alphabet comes before its glyphs, and a reference finds what earlier lines defined.
 * Referenced strokes are copied, transformed and shifted before they join the open shape. Helpers
 * throw on a mistake, and the reading loop turns that into a message with file and line.
 */
#include "glyph_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace glyphs {

// Compares names one by one. The result points into the alphabets vector, so it may dangle once
// another alphabet is added; use it at once and don't store it.
const AlphabetDefinition* GlyphSources::find(const std::string& name) const {
    for (const AlphabetDefinition& alphabet : alphabets) {
        if (alphabet.name == name) return &alphabet;
    }
    return nullptr;
}

namespace {

// A mistake in a source line; the reader adds the file and line.
struct SourceError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Splits at whitespace of any kind, so indentation and a carriage return at the line end vanish.
// There is no quoting: a word can't contain a blank.
std::vector<std::string> splitWords(const std::string& line) {
    std::vector<std::string> words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
}

// The empty string gives false, which makes a lone "-" or a missing half of a range fail in
// parseInteger.
bool allDigits(const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The limit of six digits keeps std::stoi within the range of int, so it can't throw an exception
// that the reader doesn't catch. A leading minus is allowed, a plus is not.
int parseInteger(const std::string& text) {
    std::string digits = text[0] == '-' ? text.substr(1) : text;
    if (!allDigits(digits) || digits.size() > 6) throw SourceError("not a whole number: " + text);
    int value = std::stoi(digits);
    return text[0] == '-' ? -value : value;
}

// A glyph-unit coordinate ("3", "-2", "4.5") in half units.
int parseHalfUnits(const std::string& text) {
    // Working in half units keeps all coordinates whole: "3" becomes 6 and "4.5" becomes 2 * 4 + 1
    // = 9. Digits are required before the dot, so ".5" is refused.
    auto dot = text.find('.');
    if (dot == std::string::npos) return 2 * parseInteger(text);
    if (text.substr(dot) != ".5") throw SourceError("coordinates are whole or half units: " + text);
    int whole = parseInteger(text.substr(0, dot));
    // The sign comes from the text, not from the whole part, because "-0.5" has the whole part 0
    // and must still give -1. "-4.5" gives -8 - 1 = -9.
    bool negative = text[0] == '-';
    return 2 * whole + (negative ? -1 : 1);
}

// Splits at the first comma, so "3,-2" gives {6, -4}. A second comma stays in the y text and fails
// there as not a number.
Point parsePoint(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos || comma == 0 || comma + 1 == text.size()) {
        throw SourceError("a point is x,y: " + text);
    }
    return {parseHalfUnits(text.substr(0, comma)), parseHalfUnits(text.substr(comma + 1))};
}

// A single digit is a character, not a number: "7" gives its character code 55, while "65" gives
// 65, the same key as "A".
int parseKey(const std::string& text) {
    if (text.size() == 1) return static_cast<unsigned char>(text[0]);
    if (text.size() >= 2 && allDigits(text)) return parseInteger(text);
    throw SourceError("a key is one character or a code of two or more digits: " + text);
}

// Accepts the same forms as parseKey. Keep the two in step, since reference() uses this test to
// tell a key from a part name.
bool isKey(const std::string& text) {
    return text.size() == 1 || (text.size() >= 2 && allDigits(text));
}

// The transformations that may follow a reference.
struct Options {
    int firstStroke = 0; // 1-based, 0 = all
    int lastStroke = 0;
    bool mirror = false;
    bool flip = false;
    bool at = false;
    // In half units, like all points after parsing.
    Point shift{0, 0};
    // Default differs by use: placed() accepts nothing else, and placeAccent() takes it as above
    // unless a shift is given.
    enum class Place { Default, Above, Below } place = Place::Default;
};

// Collects the options without applying them, so their order in the line has no effect and a
// repeated mirror doesn't undo the first. Reading starts at word number from, after the keyword
// and its reference.
Options parseOptions(const std::vector<std::string>& words, std::size_t from) {
    Options options;
    for (std::size_t k = from; k < words.size(); ++k) {
        const std::string& word = words[k];
        // A word that needs an argument but ends the line falls through to the unknown option
        // error.
        if (word == "strokes" && k + 1 < words.size()) {
            const std::string& range = words[++k];
            auto dash = range.find('-');
            // "2-4" gives 2 and 4. A lone "3" has no dash, so substr takes the whole word and the
            // last stroke equals the first.
            options.firstStroke = parseInteger(range.substr(0, dash));
            options.lastStroke = dash == std::string::npos ? options.firstStroke
                                                           : parseInteger(range.substr(dash + 1));
            if (options.firstStroke < 1 || options.lastStroke < options.firstStroke) {
                throw SourceError("bad stroke range: " + range);
            }
        } else if (word == "mirror") {
            options.mirror = true;
        } else if (word == "flip") {
            options.flip = true;
        } else if (word == "turn") {
            options.mirror = options.flip = true;
        } else if (word == "at" && k + 1 < words.size()) {
            options.at = true;
            options.shift = parsePoint(words[++k]);
        } else if (word == "above") {
            options.place = Options::Place::Above;
        } else if (word == "below") {
            options.place = Options::Place::Below;
        } else {
            throw SourceError("unknown option: " + word);
        }
    }
    return options;
}

// Selects strokes first and measures the box afterwards, so mirror and flip turn the chosen
// strokes about their own middle and not about that of the whole glyph.
Shape transformed(Shape shape, const Options& options) {
    if (options.firstStroke != 0) {
        if (options.lastStroke > static_cast<int>(shape.size())) {
            throw SourceError("stroke range beyond the " + std::to_string(shape.size()) +
                              " strokes of the glyph");
        }
        // The 1-based inclusive range becomes a half-open one: strokes 2-3 copies from index 1 up
        // to, but not including, index 3.
        shape =
            Shape(shape.begin() + (options.firstStroke - 1), shape.begin() + options.lastStroke);
    }
    if (shape.empty()) return shape;
    Box box = boundsOf(shape);
    for (Stroke& stroke : shape) {
        for (Point& p : stroke) {
            // Reflection within the box keeps its edges in place: with left 2 and right 8, x = 3
            // becomes 7 and x = 2 becomes 8.
            if (options.mirror) p.x = box.left + box.right - p.x;
            if (options.flip) p.y = box.bottom + box.top - p.y;
        }
    }
    return shape;
}

// The strokes of a reference as a glyph uses them: transformed, then shifted.
Shape placed(Shape shape, const Options& options) {
    if (options.place != Options::Place::Default) {
        throw SourceError("above and below place accents only");
    }
    // The shift comes last, so mirror and flip don't reverse its direction.
    shape = transformed(std::move(shape), options);
    if (options.at) shiftShape(shape, options.shift.x, options.shift.y);
    return shape;
}

// Reads one file and keeps the current alphabet and the open shape between lines. Both start
// unset, so a file can't continue the alphabet of an earlier file, but it can refer to its glyphs
// as <alphabet>:<key>.
class SourceReader {
public:
    SourceReader(GlyphSources& sources, std::string hersheyDirectory, std::string path)
        : sources_(sources), hersheyDirectory_(std::move(hersheyDirectory)),
          path_(std::move(path)) {}

    // Stops at the first mistake. What the lines before it added stays in sources, so a failed
    // read leaves them partly filled.
    bool read(std::string& error) {
        std::ifstream in(path_);
        if (!in) {
            error = path_ + ": cannot be read";
            return false;
        }
        std::string line;
        while (std::getline(in, line)) {
            // Counted before the line is read, so the numbers in messages start at 1 and glyphs
            // record the right line.
            ++lineNumber_;
            try {
                readLine(line);
            } catch (const SourceError& e) {
                error = where() + ": " + e.what();
                return false;
            }
        }
        return true;
    }

private:
    std::string where() const { return path_ + ":" + std::to_string(lineNumber_); }

    void readLine(const std::string& line) {
        std::vector<std::string> words = splitWords(line);
        // Only the first word can start a comment; elsewhere # is an ordinary word, so "glyph #"
        // defines that character. The test for no words must come first, as words[0] wouldn't
        // exist.
        if (words.empty() || words[0][0] == '#') return;
        const std::string& keyword = words[0];
        if (keyword == "font") return readFont(words);
        if (keyword == "alphabet") return readAlphabet(words);
        if (keyword == "part") return readPart(words);
        if (keyword == "glyph") return readGlyph(words);
        if (keyword == "copy") return readCopy(words);
        // The lines handled above open or close a shape themselves; all those below need an open
        // one.
        if (target_ == nullptr) throw SourceError("strokes outside a glyph or part");
        if (keyword == "none") {
            // A null flag means a part is open, and a part can't be declared empty. In a glyph,
            // none must come before any strokes.
            if (!target_->empty() || emptyFlag_ == nullptr) {
                throw SourceError("none is a glyph without strokes");
            }
            *emptyFlag_ = true;
        } else if (keyword == "use") {
            if (words.size() < 2) throw SourceError("use needs a reference");
            append(placed(reference(words[1]), parseOptions(words, 2)));
        } else if (keyword == "hershey") {
            if (words.size() < 3) throw SourceError("hershey needs a font and a key");
            append(placed(hersheyGlyph(words[1], parseKey(words[2])), parseOptions(words, 3)));
        } else if (keyword == "accent") {
            if (words.size() < 2) throw SourceError("accent needs a reference");
            // The mark is placed against the strokes read so far, so an accent line must follow
            // the lines that draw its letter.
            placeAccent(reference(words[1]), parseOptions(words, 2));
        } else if (std::isdigit(static_cast<unsigned char>(keyword[0])) || keyword[0] == '-') {
            Stroke stroke;
            for (const std::string& word : words) stroke.push_back(parsePoint(word));
            if (stroke.size() < 2) throw SourceError("a stroke has two or more points");
            if (emptyFlag_ != nullptr && *emptyFlag_) throw SourceError("strokes after none");
            target_->push_back(std::move(stroke));
        } else {
            throw SourceError("unknown line: " + keyword);
        }
    }

    // Refuses an empty shape, which also catches a glyph that refers to itself before it has
    // strokes: its entry already exists, so the lookup succeeds but finds nothing.
    void append(Shape shape) {
        if (emptyFlag_ != nullptr && *emptyFlag_) throw SourceError("strokes after none");
        if (shape.empty()) throw SourceError("the reference has no strokes");
        target_->insert(target_->end(), shape.begin(), shape.end());
    }

    // Transforms the mark before measuring it, so the centring fits the strokes that are really
    // added. The letter box covers all strokes so far, earlier accents included, so a second mark
    // above stacks on the first.
    void placeAccent(Shape accent, const Options& options) {
        if (accent.empty()) throw SourceError("the accent has no strokes");
        accent = transformed(std::move(accent), options);
        // With at alone the mark is shifted from where it was drawn. With above or below, the
        // centring is done first and the shift is then added to it.
        bool automatic = options.place != Options::Place::Default || !options.at;
        if (automatic) {
            if (target_->empty()) throw SourceError("an accent needs a letter before it");
            Box letter = boundsOf(*target_);
            Box mark = boundsOf(accent);
            // Half the difference of the doubled centres: a letter from 0 to 12 and a mark from 4
            // to 6 give (12 - 10) / 2 = 1, moving the mark to 5..7. An odd difference is truncated
            // towards zero.
            int dx = (letter.left + letter.right - mark.left - mark.right) / 2;
            int dy = 0;
            // A mark below keeps its drawn height and is centred sideways only. Otherwise its
            // bottom lands accentGap above the letter: top 42, gap 2 and bottom 30 give dy = 14,
            // so the bottom comes to 44.
            if (options.place != Options::Place::Below) {
                dy = letter.top + currentAlphabet().accentGap - mark.bottom;
            }
            shiftShape(accent, dx, dy);
        }
        if (options.at) shiftShape(accent, options.shift.x, options.shift.y);
        target_->insert(target_->end(), accent.begin(), accent.end());
    }

    // Throws rather than returning null, so callers can use the result directly. A part may be
    // read before any alphabet, but a mark placed above in it needs the alphabet's gap and fails
    // here.
    AlphabetDefinition& currentAlphabet() {
        if (alphabet_ == nullptr) throw SourceError("no alphabet yet");
        return *alphabet_;
    }

    // Returns a copy, so a shape can take strokes from itself and transformations don't alter the
    // source. The forms are tried in turn: qualified key, key of the current alphabet, part name.
    Shape reference(const std::string& ref) {
        auto colon = ref.find(':');
        // A lone ":" is a key, hence the size test. Splitting at the first colon lets
        // "<alphabet>::" name the colon glyph.
        if (ref.size() > 1 && colon != std::string::npos && colon > 0) {
            const AlphabetDefinition* other = sources_.find(ref.substr(0, colon));
            if (other == nullptr) throw SourceError("unknown alphabet in " + ref);
            return glyphOf(*other, parseKey(ref.substr(colon + 1)), ref);
        }
        if (isKey(ref)) return glyphOf(currentAlphabet(), parseKey(ref), ref);
        auto part = sources_.parts.find(ref);
        if (part == sources_.parts.end()) throw SourceError("unknown part: " + ref);
        return part->second;
    }

    static Shape glyphOf(const AlphabetDefinition& alphabet, int code, const std::string& ref) {
        auto glyph = alphabet.glyphsByCode.find(code);
        if (glyph == alphabet.glyphsByCode.end()) {
            throw SourceError("glyph " + ref + " is not defined before this line");
        }
        return glyph->second.shape;
    }

    // Loads a font file on first use and keeps it in sources, so later lines and later files share
    // it. A load failure becomes a SourceError and so gets the position of the line that asked for
    // the font.
    Shape hersheyGlyph(const std::string& font, int code) {
        auto known = sources_.hersheyFonts.find(font);
        if (known == sources_.hersheyFonts.end()) {
            std::string error;
            auto loaded = readHersheyFont(hersheyDirectory_ + "/" + font + ".jhf", error);
            if (!loaded) throw SourceError(error);
            known = sources_.hersheyFonts.emplace(font, std::move(*loaded)).first;
        }
        if (code < 32 || code > 127) throw SourceError("Hershey fonts hold characters 32..127");
        // The table starts at the space character: "A", code 65, is at index 33.
        return known->second.glyphs[static_cast<std::size_t>(code - 32)];
    }

    void readFont(const std::vector<std::string>& words) {
        if (words.size() != 8) throw SourceError("font <name> and six slots");
        FontDefinition font;
        font.name = words[1];
        for (std::size_t slot = 0; slot < 6; ++slot) {
            const std::string& word = words[slot + 2];
            // A prefix test: "base:96" stores 96 and leaves the alphabet name empty, which marks
            // the slot as shared. Alphabet names are stored without checking that they exist.
            if (word.rfind("base:", 0) == 0) {
                if (slot == 0) throw SourceError("slot 1 cannot share slot 1's tables");
                font.slots[slot].baseGlyphs = parseInteger(word.substr(5));
            } else {
                font.slots[slot].alphabet = word;
            }
        }
        sources_.fonts.push_back(font);
        // Closes the open shape, so stroke lines after this one are errors until a new glyph or
        // part begins. The current alphabet stays.
        target_ = nullptr;
    }

    void readAlphabet(const std::vector<std::string>& words) {
        AlphabetDefinition alphabet;
        if (words.size() < 2) throw SourceError("alphabet needs a name");
        alphabet.name = words[1];
        if (sources_.find(alphabet.name) != nullptr) throw SourceError("alphabet defined twice");
        for (std::size_t k = 2; k + 1 < words.size(); k += 2) {
            const std::string& key = words[k];
            const std::string& value = words[k + 1];
            if (key == "number") {
                alphabet.number = parseInteger(value);
            } else if (key == "set") {
                alphabet.fontSet = parseInteger(value);
            } else if (key == "glyphs") {
                alphabet.glyphs = parseInteger(value);
            } else if (key == "coordinates") {
                // The new alphabet isn't in the list yet, so it can share coordinates only with an
                // earlier one and not with itself.
                if (sources_.find(value) == nullptr) throw SourceError("unknown alphabet " + value);
                alphabet.coordinatesOf = value;
            } else if (key == "gap") {
                alphabet.accentGap = parseHalfUnits(value);
            } else {
                throw SourceError("unknown alphabet setting: " + key);
            }
        }
        // Keyword, name and pairs make an even number of words. The loop above leaves a last
        // unpaired word unread, and this check reports it.
        if (words.size() % 2 != 0) throw SourceError("alphabet settings come in pairs");
        if (alphabet.number < 1 || alphabet.number > 6 || alphabet.fontSet < 1 ||
            alphabet.glyphs < 1) {
            throw SourceError("alphabet needs number 1..6, set and glyphs");
        }
        alphabet.where = where();
        sources_.alphabets.push_back(std::move(alphabet));
        // Adding to the vector may move the alphabets, so the old pointer must not be used again.
        // It is taken anew here, and the shape pointer into an earlier alphabet is dropped.
        alphabet_ = &sources_.alphabets.back();
        target_ = nullptr;
    }

    void readPart(const std::vector<std::string>& words) {
        // A name that looks like a key is refused because reference() tries keys first and would
        // never reach the part.
        if (words.size() != 2 || isKey(words[1])) {
            throw SourceError("part <name>, a name of two or more letters");
        }
        if (sources_.parts.count(words[1]) != 0) throw SourceError("part defined twice");
        // Creates the part empty and points at it. Map entries don't move when others are added,
        // so the pointer holds while the part is filled.
        target_ = &sources_.parts[words[1]];
        emptyFlag_ = nullptr;
    }

    GlyphDefinition& newGlyph(int code, std::string label) {
        AlphabetDefinition& alphabet = currentAlphabet();
        // try_emplace leaves an existing glyph untouched, so the message can name the place of the
        // first definition.
        auto [glyph, added] = alphabet.glyphsByCode.try_emplace(code);
        if (!added) {
            throw SourceError("glyph " + std::to_string(code) + " defined twice (first at " +
                              glyph->second.where + ")");
        }
        glyph->second.label = std::move(label);
        glyph->second.where = where();
        return glyph->second;
    }

    void readGlyph(const std::vector<std::string>& words) {
        if (words.size() < 2) throw SourceError("glyph needs a key");
        int code = parseKey(words[1]);
        // The search starts after the key, so "glyph =" can define the equals sign itself. The
        // words between the key and the = form the label, joined by single blanks.
        auto equals = std::find(words.begin() + 2, words.end(), "=");
        std::string label;
        for (auto w = words.begin() + 2; w != equals; ++w) label += (label.empty() ? "" : " ") + *w;
        if (label.empty()) label = words[1];
        GlyphDefinition& glyph = newGlyph(code, label);
        target_ = &glyph.shape;
        emptyFlag_ = &glyph.empty;
        // Without a composition the glyph stays open for the lines that follow. With one it stays
        // open too, so later lines can add strokes to the composed shape.
        if (equals == words.end()) return;
        // = <ref> [options] + <accent> [options] + ...
        std::vector<std::vector<std::string>> terms(1);
        for (auto w = equals + 1; w != words.end(); ++w) {
            // A bare + separates terms, so the plus glyph itself has to be referred to by its
            // code, 43.
            if (*w == "+") {
                terms.emplace_back();
            } else {
                terms.back().push_back(*w);
            }
        }
        for (std::size_t t = 0; t < terms.size(); ++t) {
            if (terms[t].empty()) throw SourceError("empty term in the composition");
            // The word in front takes the place of a keyword, so the reference is at 1 and the
            // options start at 2, as in a use or accent line. The first term is the letter, the
            // others are marks placed on it in order.
            std::vector<std::string> line{t == 0 ? "use" : "accent"};
            line.insert(line.end(), terms[t].begin(), terms[t].end());
            if (t == 0) {
                append(placed(reference(line[1]), parseOptions(line, 2)));
            } else {
                placeAccent(reference(line[1]), parseOptions(line, 2));
            }
        }
    }

    // Both ends are included and are keys: "copy <font> A C" makes glyphs 65, 66 and 67, and "1 9"
    // means the digit characters 49 to 57.
    void readCopy(const std::vector<std::string>& words) {
        if (words.size() != 4) throw SourceError("copy <font> <first key> <last key>");
        int first = parseKey(words[2]);
        int last = parseKey(words[3]);
        if (first > last) throw SourceError("copy range runs backwards");
        for (int code = first; code <= last; ++code) {
            GlyphDefinition& glyph = newGlyph(code, std::string(1, static_cast<char>(code)));
            glyph.shape = hersheyGlyph(words[1], code);
            // A blank character within the range stops the reading; it has to be defined by a
            // glyph line with none instead.
            if (glyph.shape.empty()) throw SourceError("copied glyph has no strokes");
        }
        target_ = nullptr;
    }

    GlyphSources& sources_;
    std::string hersheyDirectory_;
    std::string path_;
    int lineNumber_ = 0;
    // Points into sources_.alphabets; null until the file's first alphabet line.
    AlphabetDefinition* alphabet_ = nullptr;
    // The shape that stroke lines add to, in a glyph or a part; null when none is open.
    Shape* target_ = nullptr;
    // The empty flag of the open glyph, null for a part. It isn't reset together with target_, so
    // it has a meaning only while target_ is set.
    bool* emptyFlag_ = nullptr;
};

} // namespace

bool readGlyphSource(const std::string& path, const std::string& hersheyDirectory,
                     GlyphSources& sources, std::string& error) {
    SourceReader reader(sources, hersheyDirectory, path);
    return reader.read(error);
}

} // namespace glyphs
