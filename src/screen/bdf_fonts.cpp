#include "screen/bdf_fonts.h"

#include "kalvot.h"
#include "kernel/install_directory.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "platform/regular_files.h"
#include "raster/screen_driver_state.h"
#include "screen/screen_primitives.h"
#include "screen/screen_window_block.h"
#include "text/font_hooks.h"
#include "text/stroked_fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace kalvot {

namespace {

constexpr int lineLimit = 512;     // bytes of a line read, its line end included
constexpr int rowTextLimit = 1023; // characters of a glyph's bitmap text
constexpr int pathLimit = 256;     // characters of a font file's path
constexpr int missingGlyphPosition = 32;
// More glyphs than 16-bit codes cannot be told apart; a larger count is a broken file, refused
// as memory that cannot be had.
constexpr int glyphLimit = 65536;
// mapSpecialChar's mode for the codes of the fonts' ENCODING values.
constexpr int bdfCodes = 11;

// The numbers a glyph can have. The bitmap fonts in use are far smaller (the X fonts at 100 dpi
// reach about 50 pixels, display fonts a few hundred), and a bitmap text of 1023 characters can
// never hold more than 1023 rows; so sides, offsets and advances stay within 1024 pixels, and
// ten times an advance fits the 16-bit width table. A font with a number beyond them is a
// broken file and is refused as one that cannot be read.
constexpr long sideLimit = 1024;
// Codes: -1 for a glyph without one, else a Unicode code point.
constexpr long encodingLimit = 0x10FFFF;
// SIZE: the point size and the resolutions in dots per inch.
constexpr long pointSizeLimit = sideLimit;
constexpr long resolutionLimit = 10000;

bool startsWith(const char* line, const char* word) {
    return std::strncmp(line, word, std::strlen(word)) == 0;
}

// The range of one number of a keyword.
struct Range {
    long low, high;
};
constexpr Range sideRange{0, sideLimit}, offsetRange{-sideLimit, sideLimit};

// Reads up to count integers after the keyword, the k-th within ranges[k]; those missing stay as
// they were. False when one lies outside its range (nothing is stored then).
bool readInts(const char* line, int* values, int count, const Range* ranges) {
    const char* p = line;
    while (*p != '\0' && *p != ' ') ++p;
    int read[4] = {};
    int k = 0;
    for (; k < count; ++k) {
        char* end = nullptr;
        const long v = std::strtol(p, &end, 10);
        if (end == p) break;
        if (v < ranges[k].low || v > ranges[k].high) return false;
        read[k] = static_cast<int>(v);
        p = end;
    }
    std::copy(read, read + k, values);
    return true;
}

// The value of a hexadecimal digit 0-9, A-F, or -1.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Whether a glyph's bitmap lies within its box: no more rows than its height, and no row with
// more digits than its width takes in whole bytes, as BDF writes rows.
bool bitmapFits(const BdfGlyph& g) {
    const long digitsPerRow = (g.width + 7) / 8 * 2;
    long rows = 0, digits = 0;
    for (const char c : g.rows) {
        if (c == '\n') {
            if (++rows > g.height) return false;
            digits = 0;
        } else if (hexDigit(c) >= 0 && ++digits > digitsPerRow) {
            return false;
        }
    }
    return true;
}

// The reader over lines; nextLine gives one line without its line end, or false at the end.
template <typename NextLine> int readBdfLines(BdfFont& font, NextLine nextLine) {
    font = BdfFont{};
    char line[lineLimit + 1];
    bool collecting = false;
    std::string rows;
    size_t current = 0; // the glyph that ENCODING, DWIDTH, BBX and BITMAP fill
    bool charsSeen = false;
    while (nextLine(line)) {
        // Keywords of glyphs that would lie past the announced count, or that come before the
        // count, have no record to fill and are passed over.
        BdfGlyph* glyph =
            charsSeen && current < font.glyphs.size() ? &font.glyphs[current] : nullptr;
        if (collecting) {
            if (startsWith(line, "ENDCHAR")) {
                collecting = false;
                if (glyph != nullptr) glyph->rows = rows;
                if (charsSeen) ++current;
            } else if (rows.size() + std::strlen(line) + 1 <= rowTextLimit) {
                rows += line;
                rows += '\n';
            }
            continue;
        }
        if (startsWith(line, "COMMENT") || startsWith(line, "STARTFONT") ||
            startsWith(line, "FONT "))
            continue;
        if (startsWith(line, "SIZE ")) {
            constexpr Range ranges[3] = {
                {0, pointSizeLimit}, {0, resolutionLimit}, {0, resolutionLimit}};
            if (!readInts(line, font.size, 3, ranges)) return 1;
        } else if (startsWith(line, "FONTBOUNDINGBOX")) {
            constexpr Range ranges[4] = {sideRange, sideRange, offsetRange, offsetRange};
            if (!readInts(line, font.boundingBox, 4, ranges)) return 1;
        } else if (startsWith(line, "CHARS ")) {
            int count = 0;
            constexpr Range ranges[1] = {{INT_MIN, INT_MAX}};
            if (!readInts(line, &count, 1, ranges)) return 2;
            if (charsSeen || count < 0) continue;
            if (count > glyphLimit) return 2;
            try {
                font.glyphs.resize(static_cast<size_t>(count));
            } catch (const std::bad_alloc&) {
                font.glyphs.clear();
                return 2;
            } catch (const std::length_error&) {
                return 2;
            }
            charsSeen = true;
        } else if (startsWith(line, "BITMAP")) {
            collecting = true;
            rows.clear();
        } else if (startsWith(line, "ENDCHAR")) {
            if (charsSeen) ++current;
        } else if (glyph == nullptr) {
            continue;
        } else if (startsWith(line, "ENCODING ")) {
            constexpr Range ranges[1] = {{-1, encodingLimit}};
            if (!readInts(line, &glyph->encoding, 1, ranges)) return 1;
        } else if (startsWith(line, "DWIDTH ")) {
            int values[2] = {glyph->dwidthX, glyph->dwidthY};
            constexpr Range ranges[2] = {sideRange, offsetRange};
            if (!readInts(line, values, 2, ranges)) return 1;
            glyph->dwidthX = values[0];
            glyph->dwidthY = values[1];
        } else if (startsWith(line, "BBX ")) {
            int values[4] = {glyph->width, glyph->height, glyph->xOffset, glyph->yOffset};
            constexpr Range ranges[4] = {sideRange, sideRange, offsetRange, offsetRange};
            if (!readInts(line, values, 4, ranges)) return 1;
            glyph->width = values[0];
            glyph->height = values[1];
            glyph->xOffset = values[2];
            glyph->yOffset = values[3];
        }
    }
    for (const BdfGlyph& g : font.glyphs)
        if (!bitmapFits(g)) return 1;
    return 0;
}

// A refused font keeps nothing of what was read.
template <typename NextLine> int parseBdfLines(BdfFont& font, NextLine nextLine) {
    const int status = readBdfLines(font, nextLine);
    if (status != 0) font = BdfFont{};
    return status;
}

// Cuts a line at its first CR or LF.
void cutLine(char* line) {
    line[std::strcspn(line, "\r\n")] = '\0';
}

struct FamilyFiles {
    const char* keyword;
    const char* files[5]; // s < 9, < 11, < 13, < 17, larger
};
constexpr FamilyFiles familyFiles[3] = {
    {"COMP", {"complx10", "complx10", "complx12", "complx14", "complx18"}},
    {"SIMP", {"simplx8", "simplx10", "simplx12", "simplx14", "simplx14"}},
    {"HELV", {"helve10", "helve10", "helve12", "helve14", "helve18"}},
};

int sizeColumn(int size) {
    if (size < 9) return 0;
    if (size < 11) return 1;
    if (size < 13) return 2;
    if (size < 17) return 3;
    return 4;
}

int familyIndex(const char* family) {
    for (int k = 0; k < 3; ++k)
        if (std::strcmp(family, familyFiles[k].keyword) == 0) return k;
    return -1;
}

} // namespace

int parseBdfFile(BdfFont& font, const char* path) {
    std::FILE* in = rtl::openRegularFile(path, "r");
    if (in == nullptr) return 1;
    const int status = parseBdfLines(font, [in](char* line) {
        if (std::fgets(line, lineLimit + 1, in) == nullptr) return false;
        cutLine(line);
        return true;
    });
    std::fclose(in);
    return status;
}

int parseBdfText(BdfFont& font, const std::string& text) {
    size_t at = 0;
    return parseBdfLines(font, [&text, &at](char* line) {
        if (at >= text.size()) return false;
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const size_t n = std::min<size_t>(end - at, lineLimit);
        std::memcpy(line, text.data() + at, n);
        line[n] = '\0';
        at += n;
        cutLine(line);
        return true;
    });
}

const BdfGlyph* bdfGlyphFor(const BdfFont& font, int code) {
    const int wanted = mapSpecialChar(code, 0, bdfCodes);
    for (const BdfGlyph& g : font.glyphs)
        if (g.encoding == wanted) return &g;
    if (font.glyphs.size() > missingGlyphPosition) return &font.glyphs[missingGlyphPosition];
    return nullptr;
}

void setBdfPixel(PlotContext* ctx, int device, int x, int y) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || x < 0 || y < 0 || x >= s->pageWidthPx || y >= s->pageHeightPx) return;
    if (device >= 101) {
        if (s->currentBuffer == nullptr) return;
        if (s->rgbaMode == 1) {
            uint8_t* p = s->currentBuffer + static_cast<size_t>(y) * s->rowBytes +
                         static_cast<size_t>(x) * 4;
            p[0] = s->currentRgb[0];
            p[1] = s->currentRgb[1];
            p[2] = s->currentRgb[2];
            // Opaque, so that the glyph shows on a transparent page too.
            p[3] = s->currentAlpha;
        } else {
            s->currentBuffer[static_cast<size_t>(y) * s->rowBytes + x] =
                static_cast<uint8_t>(s->currentIndex);
        }
        return;
    }
    ScreenWindowBlock* b = s->windowBlock;
    if (b == nullptr) return;
    if (s->openGl) {
        const uint8_t rgba[4] = {s->currentRgb[0], s->currentRgb[1], s->currentRgb[2], 255};
        glDrawRgba(s, x, y, 1, rgba);
    } else if (s->pixelCopyMode) {
        dibPixel(s, x, y);
    } else {
        win::SetPixel(b->drawingDc, x, y, b->currentColorref);
    }
}

void drawBdfGlyph(PlotContext* ctx, int code, int x0, int y0, int angle, int device) {
    ScreenDriverState* s = ctx->screenDriver;
    if (s == nullptr || s->bdfFontCache.current == nullptr) return;
    const BdfGlyph* g = bdfGlyphFor(*s->bdfFontCache.current, code);
    if (g == nullptr) return;
    double sine = 0.0, cosine = 1.0;
    if (angle == 90) {
        sine = 1.0;
        cosine = 0.0;
    } else if (angle != 0) {
        const double radians = angle * 3.1415927 / 180.0;
        sine = std::sin(radians);
        cosine = std::cos(radians);
    }
    int column = g->xOffset;
    int row = g->height + g->yOffset - 1;
    for (const char c : g->rows) {
        if (c == '\n') {
            column = g->xOffset;
            --row;
            continue;
        }
        const int digit = hexDigit(c);
        if (digit < 0) continue;
        for (int bit = 3; bit >= 0; --bit, ++column) {
            if ((digit >> bit & 1) == 0) continue;
            // Rounded to the nearest pixel below the base line too: cutting toward zero would
            // draw the first row under the base line onto the base line.
            const int dx = static_cast<int>(std::floor(column * cosine - row * sine + 0.5));
            const int dy = static_cast<int>(std::floor(column * sine + row * cosine + 0.5));
            // Far outside the page when the sum leaves the range of int.
            const long long px = static_cast<long long>(x0) + dx;
            const long long py = static_cast<long long>(y0) - dy;
            if (px >= INT_MIN && px <= INT_MAX && py >= INT_MIN && py <= INT_MAX)
                setBdfPixel(ctx, device, static_cast<int>(px), static_cast<int>(py));
        }
    }
}

const char* bdfFileName(const char* family, int size, int* slot) {
    const int k = familyIndex(family);
    if (k < 0) return nullptr;
    const int column = sizeColumn(size);
    // Slots by family and file: COMP 0-3, SIMP 4-7, HELV 8-11.
    const int fileSlot[5] = {0, 0, 1, 2, 3};
    *slot = 4 * k + (k == 1 ? std::min(column, 3) : fileSlot[column]);
    return familyFiles[k].files[column];
}

void loadBdfFont(PlotContext* ctx, const char* directory, int directorySet, const char* family,
                 int size, int16_t* widths, int characterSet, int* status) {
    *status = 0;
    ScreenDriverState* s = screenDriverState(ctx);
    if (s == nullptr) {
        *status = 2;
        return;
    }
    s->unicodeCodes = bdfCodes;
    int slot = 0;
    const char* file = bdfFileName(family, size, &slot);
    if (file == nullptr) {
        *status = 1;
        return;
    }
    BdfFontCache& cache = s->bdfFontCache;
    if (cache.loaded[slot] == 0) {
        char path[pathLimit + 1] = "";
        if (directorySet != 0) {
            copyText(path, directory, pathLimit);
            installDirectory("DOVERU", path, pathLimit);
        } else {
            installDirectory("KALVOT", path, pathLimit);
        }
        const std::string full = std::string(path) + "/fonts/" + file + ".bdf";
        if (full.size() > pathLimit) {
            warn(ctx, 36);
            *status = 1;
            return;
        }
        auto* font = new (std::nothrow) BdfFont;
        if (font == nullptr) {
            *status = 2;
            return;
        }
        *status = parseBdfFile(*font, full.c_str());
        if (*status != 0) {
            delete font;
            return;
        }
        delete cache.slots[slot];
        cache.slots[slot] = font;
        cache.loaded[slot] = 1;
    }
    cache.current = cache.slots[slot];
    static_cast<void>(characterSet);
    for (int c = 32; c <= 264; ++c) {
        const int wanted = mapSpecialChar(c, 0, bdfCodes);
        int width = 0;
        for (const BdfGlyph& g : cache.current->glyphs)
            if (g.encoding == wanted) {
                width = 10 * g.dwidthX;
                break;
            }
        widths[c - 32] = static_cast<int16_t>(width);
    }
}

void freeBdfFonts(ScreenDriverState* state) {
    BdfFontCache& cache = state->bdfFontCache;
    for (int k = 0; k < bdfFontSlots; ++k) {
        delete cache.slots[k];
        cache.slots[k] = nullptr;
        cache.loaded[k] = 0;
    }
    cache.current = nullptr;
}

namespace {

void selectBitmapFont(PlotContext* ctx, const char* family) {
    const int device = ctx->session.deviceCode;
    if ((device >= 101 && device <= 600) || device >= 701) {
        warnMessage(ctx, 157, "Bitmat fonts can only be used for raster output");
        return;
    }
    const float scale = ctx->session.deviceScale;
    float height = static_cast<float>(ctx->text.charHeight);
    if (scale < 0.3f) height *= 1.2f;
    const int size = static_cast<int>(height * scale);
    // The family is a keyword like every other: four characters, any case; an unknown one
    // is reported as an incorrect parameter and changes nothing.
    const int k = matchKeyword(ctx, "COMP+SIMP+HELV", 3, family);
    if (k == 0) return;
    family = familyFiles[k - 1].keyword;
    loadComplexFont(ctx);
    FontState& f = ctx->font;
    const OutputState& o = ctx->output;
    int status = 0;
    loadBdfFont(ctx, o.programDirectory, o.programDirectorySet, family, size, f.fontCharWidths,
                f.characterSet, &status);
    if (status == 2) {
        warnMessage(ctx, 158, "Not enough memory for bitmap font");
        return;
    }
    if (status == 1) {
        warnMessage(ctx, 159, "Open error for bitmap font");
        return;
    }
    f.fontKind = 3;
    if (family != f.fontName) copyText(f.fontName, family, 80);
}

} // namespace

void recreateBitmapFont(PlotContext* ctx) {
    char family[81];
    copyText(family, ctx->font.fontName, 80);
    selectBitmapFont(ctx, family);
}

void drawBdfCharacter(PlotContext* ctx, int code, int x, int y) {
    drawBdfGlyph(ctx, code, x, y, ctx->text.textAngle, ctx->session.deviceCode);
}

} // namespace kalvot

extern "C" void BMPFNT(const char* family) {
    PlotContext* ctx = kalvot::enterRoutineTolerant("BMPFNT");
    if (ctx != nullptr && family != nullptr) kalvot::selectBitmapFont(ctx, family);
}
