// Makes the COMP and SIMP bitmap fonts of BMPFNT (fonts/complx10, 12, 14, 18 and simplx8, 10,
// 12, 14 .bdf): every character of the complex stroked font (COMP) or of Hershey's simplex Roman
// (SIMP, rowmans.jhf of hershey-fonts-data, registered as an alphabet on the complex font's grid)
// is drawn by the library's own text drawing into the memory raster of a VIRT plot, and its
// pixels become the glyph's bitmap. Both are drawn with the same pen and scale, so that they
// differ in their letters only.
//
// A font of size s pixels has capitals three quarters of s tall, as Helvetica's of the same size
// (helve*.bdf): 6, 8, 9, 11 and 14 pixels for 8, 10, 12, 14 and 18. Each library code 32 to 264
// is written once under the code that BMPFNT looks it up by (ASCII, Latin-1 and the 16-bit codes
// of the Central European letters). The simplex Roman holds ASCII only: the accented letters
// and the other codes from 127 on are the complex font's in the SIMP files too. DWIDTH is the
// advance of the stroked character without its gap (the text drawing adds a gap of its own), at
// least up to the column after its last pixel.
//
//   bitmap_fonts HERSHEY_DIR FONTS_DIR            writes the eight files
//   bitmap_fonts --check HERSHEY_DIR FONTS_DIR    fails when a file is not what it would write
#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "hershey_font.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "raster/memory_raster.h"
#include "raster/screen_driver_state.h"
#include "screen/screen_primitives.h"
#include "text/characters.h"
#include "text/stroked_fonts.h"
#include "text/stroked_glyph_records.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Device pixels per plot unit while drawing: a power of two, so that positions are exact.
constexpr float pixelsPerUnit = 0.125f;
// The base point of every character, in pixels.
constexpr int originX = 100, originY = 200;
constexpr int firstCode = 32, lastCode = 264;
// The simplex Roman's codes: ASCII 33 to 126, glyph indices 2 to 95 (the blank is index 1).
constexpr int simplexLastCode = 126;
// The complex font's set: glyphs on a grid of 20 x 21 units, as Hershey's (capitals 21 tall).
constexpr int complexFontSet = 3;

struct FontFile {
    const char* name;   // file name without ".bdf"
    const char* family; // XLFD family
    bool complexFont;   // COMP: complx; SIMP: the simplex Roman
    int size;           // pixels
};

constexpr FontFile fontFiles[8] = {
    {"complx10", "Complex", true, 10},  {"complx12", "Complex", true, 12},
    {"complx14", "Complex", true, 14},  {"complx18", "Complex", true, 18},
    {"simplx8", "Simplex", false, 8},   {"simplx10", "Simplex", false, 10},
    {"simplx12", "Simplex", false, 12}, {"simplx14", "Simplex", false, 14}};

struct Glyph {
    int code = 0;     // library code
    int encoding = 0; // the code BMPFNT looks it up by
    int dwidth = 0;
    int width = 0, height = 0, xOffset = 0, yOffset = 0; // BBX
    std::vector<std::string> rows;                       // hexadecimal, top row first
};

// Hershey's simplex Roman as an alphabet of the stroked fonts: packed points in glyph units and
// one record per glyph index from 2 on, each stroke a run of its own points.
struct SimplexAlphabet {
    std::vector<std::int16_t> coordinates;
    std::vector<std::int16_t> strokes;
};

std::optional<SimplexAlphabet> readSimplexAlphabet(const std::string& hersheyDirectory,
                                                   std::string& error) {
    const auto font = glyphs::readHersheyFont(hersheyDirectory + "/rowmans.jhf", error);
    if (!font) return std::nullopt;
    SimplexAlphabet alphabet;
    for (int code = firstCode + 1; code <= simplexLastCode; ++code) {
        const std::size_t record = alphabet.strokes.size();
        alphabet.strokes.push_back(0);
        for (const glyphs::Stroke& stroke : font->glyphs[static_cast<std::size_t>(code - 32)]) {
            alphabet.strokes.push_back(static_cast<std::int16_t>(stroke.size()));
            alphabet.strokes.push_back(static_cast<std::int16_t>(alphabet.coordinates.size() + 1));
            // The reader's half units are whole units here: Hershey's points are whole.
            for (const glyphs::Point p : stroke)
                alphabet.coordinates.push_back(kalvot::packGlyphPoint(p.x / 2, p.y / 2));
        }
        alphabet.strokes[record] = static_cast<std::int16_t>(alphabet.strokes.size() - record);
    }
    return alphabet;
}

// Makes the simplex Roman the current stroked font: the complex font's set (design units, gap
// and blank) with the simplex alphabet as its first and only alphabet.
void selectSimplexFont(PlotContext* ctx, const SimplexAlphabet& simplex) {
    kalvot::setupStrokedFont(ctx, complexFontSet);
    kalvot::registerAlphabet(ctx, simplex.coordinates.data(), nullptr,
                             static_cast<int>(simplex.coordinates.size()), simplex.strokes.data(),
                             static_cast<int>(simplex.strokes.size()), simplexLastCode - 31);
}

int capitalPixels(int size) {
    return static_cast<int>(std::floor(0.75 * size + 0.5));
}

// Draws one library code with the current font at the base point and reads its pixels back.
Glyph drawGlyph(PlotContext* ctx, int code, int size) {
    ScreenDriverState* s = ctx->screenDriver;
    kalvot::rasterErase(ctx);
    FontState& f = ctx->font;
    f.textX = originX / pixelsPerUnit;
    f.textY = originY / pixelsPerUnit;
    f.currentAlphabet = 1;
    kalvot::drawCharacter(ctx, code);
    kalvot::flushPolyline(ctx);
    const float advance = (f.textX - originX / pixelsPerUnit) - ctx->text.characterGap;

    // The pixels near the base point: the character is drawn with capitals 3/4 of the size.
    const int reach = 3 * size;
    int left = originX + reach, right = -1, top = originY + reach, bottom = -1;
    auto ink = [s](int x, int y) {
        return s->mainBuffer[static_cast<size_t>(y) * s->rowBytes + static_cast<size_t>(x)] != 0;
    };
    for (int y = originY - reach; y <= originY + reach; ++y)
        for (int x = originX - reach; x <= originX + reach; ++x)
            if (ink(x, y)) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    Glyph g;
    g.code = code;
    g.encoding = kalvot::mapSpecialChar(code, 0, 11);
    g.dwidth = static_cast<int>(std::lround(advance * pixelsPerUnit));
    if (right < 0) { // a blank: one empty pixel, as bitmap fonts write their space
        g.width = g.height = 1;
        g.rows.push_back("00");
        return g;
    }
    g.dwidth = std::max(g.dwidth, right - originX + 1);
    g.width = right - left + 1;
    g.height = bottom - top + 1;
    g.xOffset = left - originX;
    g.yOffset = originY - bottom;
    static constexpr char digits[] = "0123456789ABCDEF";
    for (int y = top; y <= bottom; ++y) {
        std::string row;
        for (int x = left; x < left + (g.width + 7) / 8 * 8; x += 4) {
            int nibble = 0;
            for (int bit = 0; bit < 4; ++bit)
                nibble = nibble << 1 | (x + bit <= right && ink(x + bit, y) ? 1 : 0);
            row += digits[nibble];
        }
        g.rows.push_back(row);
    }
    return g;
}

std::vector<Glyph> drawFont(PlotContext* ctx, const FontFile& font,
                            const SimplexAlphabet& simplex) {
    // Capitals span capitalPixels rows: their top lies that many less one above the base row.
    const int unitsHigh = static_cast<int>((capitalPixels(font.size) - 1) / pixelsPerUnit) + 1;
    std::vector<Glyph> glyphs;
    std::set<int> encodings;
    for (int code = firstCode; code <= lastCode; ++code) {
        // The complex font draws what the simplex Roman does not hold.
        if (font.complexFont || code > simplexLastCode)
            complx();
        else
            selectSimplexFont(ctx, simplex);
        height(unitsHigh);
        Glyph g = drawGlyph(ctx, code, font.size);
        if (encodings.insert(g.encoding).second) glyphs.push_back(std::move(g));
    }
    return glyphs;
}

// The top row of a character's pixels above the base line (for CAP_HEIGHT, X_HEIGHT).
int topOf(const std::vector<Glyph>& glyphs, int code) {
    for (const Glyph& g : glyphs)
        if (g.code == code) return g.yOffset + g.height;
    return 0;
}

std::string glyphName(int encoding) {
    char name[16];
    std::snprintf(name, sizeof name, "uni%04X", static_cast<unsigned>(encoding));
    return name;
}

std::string bdfText(const FontFile& font, const std::vector<Glyph>& glyphs) {
    int left = 0, right = 0, lowest = 0, highest = 0, dwidths = 0;
    for (const Glyph& g : glyphs) {
        left = std::min(left, g.xOffset);
        right = std::max(right, g.xOffset + g.width);
        lowest = std::min(lowest, g.yOffset);
        highest = std::max(highest, g.yOffset + g.height);
        dwidths += g.dwidth;
    }
    const int s = font.size;
    const int averageWidth =
        static_cast<int>(std::lround(10.0 * dwidths / static_cast<double>(glyphs.size())));
    std::ostringstream out;
    out << "STARTFONT 2.1\n"
        << (font.complexFont ? "COMMENT The complex stroked font of KALVOT"
                             : "COMMENT Hershey's simplex Roman, with the complex stroked font "
                               "of KALVOT from code 127 on,\nCOMMENT")
        << " drawn at " << s << " pixels by tools/bitmap_fonts.\n"
        << "COMMENT The Hershey Fonts were originally created by Dr. A. V. Hershey while working\n"
        << "COMMENT at the U. S. National Bureau of Standards. See FONTS.txt.\n"
        << "FONT -KALVOT-" << font.family << "-Medium-R-Normal--" << s << '-' << 10 * s
        << "-75-75-P-" << averageWidth << "-ISO10646-1\n"
        << "SIZE " << s << " 75 75\n"
        << "FONTBOUNDINGBOX " << right - left << ' ' << highest - lowest << ' ' << left << ' '
        << lowest << '\n'
        << "STARTPROPERTIES 19\n"
        << "FOUNDRY \"KALVOT\"\n"
        << "FAMILY_NAME \"" << font.family << "\"\n"
        << "WEIGHT_NAME \"Medium\"\n"
        << "SLANT \"R\"\n"
        << "SETWIDTH_NAME \"Normal\"\n"
        << "ADD_STYLE_NAME \"\"\n"
        << "PIXEL_SIZE " << s << '\n'
        << "POINT_SIZE " << 10 * s << '\n'
        << "RESOLUTION_X 75\n"
        << "RESOLUTION_Y 75\n"
        << "SPACING \"P\"\n"
        << "AVERAGE_WIDTH " << averageWidth << '\n'
        << "CHARSET_REGISTRY \"ISO10646\"\n"
        << "CHARSET_ENCODING \"1\"\n"
        << "CAP_HEIGHT " << topOf(glyphs, 'H') << '\n'
        << "X_HEIGHT " << topOf(glyphs, 'x') << '\n'
        << "FONT_ASCENT " << highest << '\n'
        << "FONT_DESCENT " << -lowest << '\n'
        << "DEFAULT_CHAR 32\n"
        << "ENDPROPERTIES\n"
        << "CHARS " << glyphs.size() << '\n';
    for (const Glyph& g : glyphs) {
        out << "STARTCHAR " << glyphName(g.encoding) << '\n'
            << "ENCODING " << g.encoding << '\n'
            << "SWIDTH " << (g.dwidth * 1000 + s / 2) / s << " 0\n"
            << "DWIDTH " << g.dwidth << " 0\n"
            << "BBX " << g.width << ' ' << g.height << ' ' << g.xOffset << ' ' << g.yOffset << '\n'
            << "BITMAP\n";
        for (const std::string& row : g.rows) out << row << '\n';
        out << "ENDCHAR\n";
    }
    out << "ENDFONT\n";
    return out.str();
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 4 && std::strcmp(argv[1], "--check") == 0;
    if (argc != 3 && !check) {
        std::cerr << "usage: bitmap_fonts [--check] HERSHEY_DIR FONTS_DIR\n";
        return 2;
    }
    const std::string hersheyDirectory = argv[check ? 2 : 1];
    const std::string directory = argv[check ? 3 : 2];
    std::string error;
    const std::optional<SimplexAlphabet> simplex = readSimplexAlphabet(hersheyDirectory, error);
    if (!simplex) {
        std::cerr << "bitmap_fonts: " << error << '\n';
        return 1;
    }
    metafl("VIRT");
    dorude();
    PlotContext* ctx = kalvot::currentPlotContext();
    if (ctx == nullptr || ctx->screenDriver == nullptr ||
        ctx->screenDriver->mainBuffer == nullptr) {
        std::cerr << "bitmap_fonts: the raster cannot be opened\n";
        return 1;
    }
    // Whole plot units to whole pixels: the characters' points fall on the same pixels on every
    // machine, whatever the raster's size.
    ctx->session.deviceScale = pixelsPerUnit;
    color("FORE");
    bool ok = true;
    for (const FontFile& font : fontFiles) {
        const std::string text = bdfText(font, drawFont(ctx, font, *simplex));
        const std::string path = directory + "/" + font.name + ".bdf";
        if (check) {
            std::ifstream in(path);
            std::stringstream current;
            current << in.rdbuf();
            if (current.str() != text) {
                std::cerr << "bitmap_fonts: " << path << " is not the generator's output\n";
                ok = false;
            }
        } else {
            std::ofstream out(path);
            out << text;
            if (!out) {
                std::cerr << "bitmap_fonts: cannot write " << path << '\n';
                ok = false;
            }
        }
    }
    kalfin();
    return ok ? 0 : 1;
}
