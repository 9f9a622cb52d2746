/*
 * Parses a .jhf file glyph by glyph into pen strokes. Each glyph is gathered whole, from as many
 * lines as its vertex count asks for, and checked before decoding, so the decoding loop can index
 * its pairs without further tests. A malformed glyph or a total other than 96 gives an error and
 * no font.
 */
#include "hershey_font.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace glyphs {

namespace {

constexpr int hersheyBaseLine = 9;

bool isPairCharacter(char c) {
    return c >= ' ' && c <= '~';
}

} // namespace

std::optional<HersheyFont> readHersheyFont(const std::string& path, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read (scripts/install-deps installs hershey-fonts-data)";
        return std::nullopt;
    }
    HersheyFont font;
    std::string line;
    int lineNumber = 0;
    std::size_t count = 0;
    auto fail = [&](const std::string& what) {
        error = path + ":" + std::to_string(lineNumber) + ": " + what;
        return std::nullopt;
    };
    while (std::getline(in, line)) {
        ++lineNumber;
        // A carriage return left by getline would otherwise count as a coordinate character.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty()) continue;
        if (count == font.glyphs.size()) return fail("more than 96 glyphs");
        if (line.size() < 8) return fail("glyph line shorter than its number and vertex count");
        int vertices = 0;
        for (char c : line.substr(5, 3)) {
            if (c == ' ') continue;
            if (c < '0' || c > '9') return fail("vertex count is not a number");
            vertices = vertices * 10 + (c - '0');
        }
        // The count includes the bearing pair, so 1 means a glyph without strokes; it is stored as
        // an empty shape and still takes its place.
        if (vertices < 1) return fail("glyph without its bearing pair");
        std::string pairs = line.substr(8);
        while (pairs.size() < static_cast<std::size_t>(vertices) * 2) {
            std::string more;
            if (!std::getline(in, more)) return fail("file ends inside a glyph");
            ++lineNumber;
            if (!more.empty() && more.back() == '\r') more.pop_back();
            pairs += more;
        }
        if (pairs.size() != static_cast<std::size_t>(vertices) * 2) {
            return fail("glyph has more characters than its vertex count");
        }
        if (!std::all_of(pairs.begin(), pairs.end(), isPairCharacter)) {
            return fail("character outside the coordinate range");
        }
        int left = pairs[0] - 'R';
        Shape shape;
        Stroke stroke;
        for (int v = 1; v < vertices; ++v) {
            char a = pairs[static_cast<std::size_t>(2 * v)];
            char b = pairs[static_cast<std::size_t>(2 * v + 1)];
            if (a == ' ' && b == 'R') {
                // Repeated pen lifts add no empty stroke.
                if (!stroke.empty()) shape.push_back(std::move(stroke));
                stroke.clear();
                continue;
            }
            // With left bearing 'J' (-8), the pair "R[" gives x = 2 * (0 + 8) = 16 and y = 2 * (9
            // - 9) = 0, on the base line.
            stroke.push_back({2 * ((a - 'R') - left), 2 * (hersheyBaseLine - (b - 'R'))});
        }
        // A stroke still open when the pairs end is stored here.
        if (!stroke.empty()) shape.push_back(std::move(stroke));
        font.glyphs[count++] = std::move(shape);
    }
    if (count != font.glyphs.size()) {
        error = path + ": holds " + std::to_string(count) + " glyphs, not 96";
        return std::nullopt;
    }
    return font;
}

} // namespace glyphs
