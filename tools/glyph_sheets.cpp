// glyph_sheets: draws every glyph of every alphabet of the default and the complex stroked font
// into one PNG sheet per font, to look at the glyph tables (legibility, accents, symbols).
//
//   glyph_sheets <output directory>     writes default_font.png and complex_font.png
//
// Each alphabet is a block of cells, one per glyph number from 33 on, labelled with the number.
// A cell shows the glyph as the stroked text drawing places it: the base line and the advance
// (grey), glyphs that the alphabet takes from alphabet 1 in grey, sheared where the drawing
// shears them. This is a tool to look with, not a reference of any test.

#include "platform/png_writer.h"
#include "platform/surface.h"
#include "text/stroked_font_tables.h"
#include "text/stroked_glyph_records.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>

namespace {

using kalvot::AlphabetRegistration;

constexpr int columns = 16;
constexpr int cellWidth = 84;
constexpr int cellHeight = 130;
constexpr double glyphHeight = 60; // pixels of a character height
constexpr std::uint32_t black = 0x000000;
constexpr std::uint32_t grey = 0x9A9A9A;
constexpr std::uint32_t light = 0xD8D8E8;
constexpr std::uint32_t labelColour = 0x3050C0;

struct Font {
    const char* name;
    const char* file;
    const std::array<AlphabetRegistration, 6>* alphabets;
    int fontSet;
};

// The design units (width, height) of a slot, as the font set-up gives them.
std::array<int, 2> designOf(int fontSet, int slot) {
    if (fontSet == 1 && (slot == 0 || slot == 1 || slot == 3)) return {6, 7};
    return {20, 21};
}

// Antialiased line of about 1.6 pixels width: each pixel darkens by its distance to the segment.
void drawLine(win::Surface& sheet, double x0, double y0, double x1, double y1, std::uint32_t ink) {
    const double radius = 0.8;
    int left = static_cast<int>(std::floor(std::min(x0, x1) - radius - 1));
    int right = static_cast<int>(std::ceil(std::max(x0, x1) + radius + 1));
    int top = static_cast<int>(std::floor(std::min(y0, y1) - radius - 1));
    int bottom = static_cast<int>(std::ceil(std::max(y0, y1) + radius + 1));
    double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
    for (int y = std::max(top, 0); y <= std::min(bottom, sheet.height - 1); ++y) {
        for (int x = std::max(left, 0); x <= std::min(right, sheet.width - 1); ++x) {
            double t = length2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            double ex = x0 + t * dx - x, ey = y0 + t * dy - y;
            double coverage = std::clamp(radius + 0.5 - std::sqrt(ex * ex + ey * ey), 0.0, 1.0);
            if (coverage <= 0) continue;
            std::uint32_t& pixel = sheet.row(y)[x];
            std::uint32_t mixed = 0;
            for (int shift = 0; shift <= 16; shift += 8) {
                double old = (pixel >> shift) & 0xFF, want = (ink >> shift) & 0xFF;
                auto value = static_cast<std::uint32_t>(std::lround(old + (want - old) * coverage));
                mixed |= std::min<std::uint32_t>(std::min<std::uint32_t>(value, old), 255) << shift;
            }
            pixel = mixed;
        }
    }
}

struct GlyphSource {
    std::span<const std::int16_t> coordinates;
    std::span<const std::int16_t> strokes;
    int glyphIndex;
    bool fromBase;
    bool sheared;
    bool fixedPitch;
};

// Which table and record the stroked drawing uses for glyph index i of an alphabet.
GlyphSource sourceOf(const Font& font, int alphabet, int i) {
    const auto& slots = *font.alphabets;
    auto tablesOf = [&](int a) {
        const AlphabetRegistration& r = slots[static_cast<std::size_t>(a - 1)];
        return std::pair{r.coordinateWords == 0 ? slots[0].coordinates : r.coordinates,
                         r.strokeWords == 0 ? slots[0].strokes : r.strokes};
    };
    auto [coordinates, strokes] = tablesOf(alphabet);
    GlyphSource source{coordinates, strokes, i, false, false, false};
    bool baseTables =
        alphabet == 1 || slots[static_cast<std::size_t>(alphabet - 1)].strokeWords == 0;
    if (alphabet == 4 && font.fontSet == 1) {
        source.sheared = true;
    } else if (alphabet != 1) {
        kalvot::ReducedGlyph reduced = kalvot::reduceAlphabetGlyph(alphabet, font.fontSet, i);
        source.glyphIndex = reduced.glyphIndex;
        if (reduced.fromBase) {
            std::tie(source.coordinates, source.strokes) = tablesOf(1);
            source.fromBase = baseTables = true;
            source.sheared = alphabet == 5 || (alphabet == 4 && font.fontSet == 3);
        }
    }
    source.fixedPitch = font.fontSet == 1 && baseTables;
    return source;
}

// Draws glyph index i of an alphabet with its base line at (x, y) for characters of the given
// height in pixels; returns the advance in pixels (without the gap).
double drawGlyph(win::Surface& sheet, const Font& font, int alphabet, int i, double x, double y,
                 double height, std::uint32_t ink, bool alwaysInk = false) {
    GlyphSource source = sourceOf(font, alphabet, i);
    auto [designWidth, designHeight] = designOf(font.fontSet, source.fromBase ? 0 : alphabet - 1);
    double unitX = height / designWidth, unitY = height / designHeight;
    if (source.glyphIndex < 2) return (font.fontSet == 1 ? 6 : 9) * unitX;
    int record = kalvot::findGlyphRecord(source.strokes, source.glyphIndex);
    if (record < 0) return 0;
    int length = source.strokes[static_cast<std::size_t>(record)];
    double width = 0;
    for (int position = 1; position < length;) {
        kalvot::StrokeRun run = kalvot::readStrokeRunAt(source.strokes, record, position, 0.5f, 0);
        double lastX = 0, lastY = 0;
        for (int k = 0; k < run.count; ++k) {
            kalvot::GlyphPoint p = kalvot::unpackGlyphPoint(
                source.coordinates[static_cast<std::size_t>(run.start + k)]);
            double u = p.x + run.dx, v = p.y + run.dy;
            width = std::max(width, u);
            if (source.sheared) u += v / 3.732;
            double px = x + u * unitX, py = y - v * unitY;
            if (k > 0) {
                drawLine(sheet, lastX, lastY, px, py, source.fromBase && !alwaysInk ? grey : ink);
            }
            lastX = px;
            lastY = py;
        }
    }
    return (source.fixedPitch ? 6 : width) * unitX;
}

// A label in the default font's Latin alphabet, height in pixels of a capital.
void drawLabel(win::Surface& sheet, const std::string& text, double x, double y, double height,
               std::uint32_t ink) {
    static const Font labelFont{"", "", &kalvot::defaultFontRegistrations, 1};
    for (unsigned char c : text) {
        if (c > 32 && c < 127) drawGlyph(sheet, labelFont, 1, c - 31, x, y, height, ink);
        x += height;
    }
}

// The gap after a character, in character heights, of the alphabet whose tables draw it.
double gapOf(const Font& font, int slot) {
    if (slot == 4) return 0.0;
    if (font.fontSet == 1 && (slot == 0 || slot == 1 || slot == 3)) return 0.0;
    return 0.25;
}

// A line of text in the alphabet, each character advancing by its width and gap, to judge the
// spacing of running text.
void drawSample(win::Surface& sheet, const Font& font, int alphabet, double x, double baseLine) {
    const std::string text = "Sphinx of black quartz, judge my vow! 0123456789";
    const double height = 24;
    for (unsigned char c : text) {
        GlyphSource source = sourceOf(font, alphabet, c - 31);
        double advance = drawGlyph(sheet, font, alphabet, c - 31, x, baseLine, height, black, true);
        x += advance + gapOf(font, source.fromBase ? 0 : alphabet - 1) * height;
    }
}

bool writeSheet(const Font& font, const std::string& directory) {
    int rows = 0;
    for (const AlphabetRegistration& r : *font.alphabets)
        rows += 2 + (r.glyphs - 1 + columns - 1) / columns;
    win::Surface sheet(columns * cellWidth + 20, rows * cellHeight + 80, 0xFFFFFF);
    drawLabel(sheet, font.name, 10, 40, 24, black);
    int row = 0;
    for (int alphabet = 1; alphabet <= 6; ++alphabet) {
        const AlphabetRegistration& r = (*font.alphabets)[static_cast<std::size_t>(alphabet - 1)];
        auto [designWidth, designHeight] = designOf(font.fontSet, alphabet - 1);
        double top = 80 + row * cellHeight;
        drawLabel(sheet,
                  "ALPHABET " + std::to_string(alphabet) + "  (" + std::to_string(r.glyphs) +
                      " GLYPHS, " + std::to_string(designWidth) + "X" +
                      std::to_string(designHeight) + " UNITS)",
                  10, top + cellHeight / 2.0, 18, black);
        ++row;
        for (int i = 2; i <= r.glyphs; ++i) {
            int cell = i - 2;
            double left = 10 + (cell % columns) * cellWidth;
            double cellTop = 80 + (row + cell / columns) * cellHeight;
            double baseLine = cellTop + 92;
            double x = left + 12;
            drawLabel(sheet, std::to_string(i + 31), left + 4, cellTop + 14, 10, labelColour);
            double advance = drawGlyph(sheet, font, alphabet, i, x, baseLine, glyphHeight, black);
            drawLine(sheet, x, baseLine, x + advance, baseLine, light);
            drawLine(sheet, x + advance, baseLine, x + advance, baseLine - glyphHeight, light);
        }
        row += (r.glyphs - 1 + columns - 1) / columns;
        drawSample(sheet, font, alphabet, 10, 80 + row * cellHeight + 80);
        ++row;
    }
    std::string path = directory + "/" + font.file;
    if (!win::writePng(sheet, path)) {
        std::fprintf(stderr, "glyph_sheets: cannot write %s\n", path.c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: glyph_sheets <output directory>\n");
        return 2;
    }
    const Font fonts[] = {
        {"DEFAULT FONT (KALALF)", "default_font.png", &kalvot::defaultFontRegistrations, 1},
        {"COMPLEX FONT (COMPLX)", "complex_font.png", &kalvot::complexFontRegistrations, 3}};
    bool ok = true;
    for (const Font& font : fonts) ok = writeSheet(font, argv[1]) && ok;
    return ok ? 0 : 1;
}
