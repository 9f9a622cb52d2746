// Text: fonts into device contexts, metrics and extents, TextOut with alignment and
// escapement, and DrawText with its line splitting, alignment and prefix characters.
#include "platform/gdi_internal.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <cwchar>
#include <numbers>
#include <string>

namespace win::gdi {

// Turns a byte of code page 1252 into its Unicode character. Only 0x80 to 0x9F need the table;
// every other byte is its own code, so 0x41 comes back unchanged.
char32_t ansiCharacter(unsigned char b) {
    static constexpr char16_t high[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    return (b >= 0x80 && b < 0xA0) ? static_cast<char32_t>(high[b - 0x80]) : char32_t{b};
}

// The byte of the ANSI code page that shows a character; -1 for none.
int ansiByte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<int>(c);
    for (int b = 0x80; b < 0xA0; ++b)
        if (ansiCharacter(static_cast<unsigned char>(b)) == c) return b;
    return -1;
}

namespace {

// What a font without a face (the standard face not installed) reports: the standard
// font's numbers, so that layouts stay usable although nothing is drawn.
font::FontMetrics fallbackMetrics() {
    font::FontMetrics m;
    m.height = 15;
    m.ascent = 12;
    m.descent = 3;
    m.internalLeading = 2;
    m.aveCharWidth = 6;
    m.maxCharWidth = 15;
    return m;
}

// Callers hold on to the returned reference, so the fallback has to be static; a local would be
// gone by the time they read it.
const font::FontMetrics& metricsOf(const GdiFont* font) {
    static const font::FontMetrics fallback = fallbackMetrics();
    return font->face() ? font->face()->metrics() : fallback;
}

// A wide text as characters.
std::u32string characters(LPCWSTR text, int count) {
    if (!text) return {};
    const size_t n = count < 0 ? std::wcslen(text) : static_cast<size_t>(count);
    std::u32string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out += static_cast<char32_t>(text[i]);
    return out;
}

// Bytes of the Windows ANSI code page (1252) as characters.
std::u32string characters(LPCSTR text, int count) {
    if (!text) return {};
    const size_t n = count < 0 ? std::strlen(text) : static_cast<size_t>(count);
    std::u32string out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out += ansiCharacter(static_cast<unsigned char>(text[i]));
    return out;
}

int textWidth(GdiFont* font, std::u32string_view text) {
    const std::shared_ptr<font::FontFace>& face = font->face();
    if (!face) return 0;
    int width = 0;
    for (char32_t ch : text) width += face->advance(ch);
    return width;
}

// Lays the colour over the surface with the glyph's coverage as opacity; (x, y) is the surface
// pixel of the image's top left corner. Rows and columns are tested against the clip one by one,
// so an image may hang over any edge.
void blendGlyph(const Canvas& c, const font::GlyphImage& g, int x, int y, uint32_t colour) {
    for (int row = 0; row < g.rows; ++row) {
        const int sy = y + row;
        if (sy < c.clipTop || sy >= c.clipBottom) continue;
        uint32_t* line = c.surface->row(sy);
        const uint8_t* cover = g.coverage.data() + static_cast<size_t>(row) * g.width;
        for (int col = 0; col < g.width; ++col) {
            const int sx = x + col;
            if (cover[col] == 0 || sx < c.clipLeft || sx >= c.clipRight) continue;
            line[sx] = blendPixel(colour, line[sx], cover[col]);
        }
    }
}

// A horizontal line of text whose cell's top left corner is at logical (x, top); the
// character at `underline` (if any) is underlined.
void drawLine(HDC dc, const Canvas& c, long long x, long long top, std::u32string_view text,
              long underline = -1) {
    GdiFont* font = fontOf(dc);
    const font::FontMetrics& m = metricsOf(font);
    const long long left = x + c.originX, cellTop = top + c.originY;
    // The background of the whole line goes down before the first glyph. Painted cell by cell, it
    // would erase the parts of a glyph that reach into the next cell.
    if (dc->state.bkMode == OPAQUE)
        fillClipped(c, left, cellTop, left + textWidth(font, text), cellTop + m.height,
                    pixelOf(dc, dc->state.bkColour));
    const std::shared_ptr<font::FontFace>& face = font->face();
    if (!face) return;
    const uint32_t colour = pixelOf(dc, dc->state.textColour);
    const long long baseline = cellTop + m.ascent;
    long long pen = left;
    for (size_t i = 0; i < text.size(); ++i) {
        const int advance = face->advance(text[i]);
        // A coarse test that spares fetching glyphs well outside the clip. It leaves a margin of
        // one advance or one line height because an image may overhang its cell; blendGlyph does
        // the exact clipping, and the pen moves on for skipped glyphs too.
        if (pen + advance >= c.clipLeft && pen - advance < c.clipRight &&
            baseline + m.height >= c.clipTop && baseline - m.height < c.clipBottom) {
            const font::GlyphImage& g = face->glyph(text[i]);
            blendGlyph(c, g, static_cast<int>(pen + g.left), static_cast<int>(baseline - g.top),
                       colour);
        }
        if (static_cast<long>(i) == underline)
            fillClipped(c, pen, baseline + 1, pen + advance, baseline + 2, colour);
        pen += advance;
    }
}

// Text on a baseline turned by the font's escapement; (x, y) is the aligned reference
// point of TextOut.
void drawTurned(HDC dc, const Canvas& c, int x, int y, std::u32string_view text, double angle) {
    GdiFont* font = fontOf(dc);
    const font::FontMetrics& m = metricsOf(font);
    // Surface y grows downwards, hence the minus sign. At 90 degrees u is (0, -1), so the text
    // climbs, and v is (1, 0), so the feet of the letters point right.
    const double ux = std::cos(angle), uy = -std::sin(angle); // along the baseline
    const double vx = -uy, vy = ux;                           // down from the baseline
    const int width = textWidth(font, text);
    const UINT align = dc->state.textAlign;
    // Distances from the reference point back to the start of the text and down to the baseline.
    // With ascent 12 and descent 3, top alignment gives 12 for the second, bottom -3 and baseline
    // 0.
    const double along = (align & 6) == TA_CENTER ? width / 2.0 : (align & 6) == 2 ? width : 0;
    const double down = (align & 24) == TA_BASELINE ? 0 : (align & 24) == 8 ? -m.descent : m.ascent;
    const double px = static_cast<double>(x) + c.originX - ux * along + vx * down;
    const double py = static_cast<double>(y) + c.originY - uy * along + vy * down;
    if (dc->state.bkMode == OPAQUE) {
        const PointF cell[] = {{px - vx * m.ascent, py - vy * m.ascent},
                               {px + ux * width - vx * m.ascent, py + uy * width - vy * m.ascent},
                               {px + ux * width + vx * m.descent, py + uy * width + vy * m.descent},
                               {px + vx * m.descent, py + vy * m.descent}};
        std::vector<Span> spans;
        polygonSpans(cell, c, spans);
        paintSpans(c, spans, pixelOf(dc, dc->state.bkColour), R2_COPYPEN);
    }
    const std::shared_ptr<font::FontFace>& face = font->face();
    if (!face) return;
    const uint32_t colour = pixelOf(dc, dc->state.textColour);
    double penX = px, penY = py;
    for (char32_t ch : text) {
        // The pen splits into a whole pixel and a fraction for the glyph. floor keeps the fraction
        // in [0, 1) on the negative side as well: -0.25 becomes -1 and 0.75.
        const double fx = std::floor(penX), fy = std::floor(penY);
        const font::GlyphImage g = face->rotatedGlyph(ch, angle, penX - fx, penY - fy);
        blendGlyph(c, g, static_cast<int>(fx) + g.left, static_cast<int>(fy) - g.top, colour);
        const int advance = face->advance(ch);
        penX += ux * advance;
        penY += uy * advance;
    }
}

// The common end of TextOutW and TextOutA when no metafile is recording. It turns the reference
// point into the cell's top left corner for drawLine, or hands over to drawTurned if the font has
// an escapement. Having nothing to draw counts as success.
BOOL textOut(HDC handle, int x, int y, std::u32string_view text) {
    HDC dc = liveDc(handle);
    if (!dc) return FALSE;
    const Canvas c = canvasOf(dc);
    if (c.empty() || text.empty()) return TRUE;
    GdiFont* font = fontOf(dc);
    // In tenths of a degree. Full turns drop out, so 3600 takes the level path; the sign survives,
    // so -900 turns the text 90 degrees clockwise.
    const int escapement = font->logFont.lfEscapement % 3600;
    if (escapement != 0) {
        drawTurned(dc, c, x, y, text, escapement / 10.0 * std::numbers::pi / 180.0);
        return TRUE;
    }
    const font::FontMetrics& m = metricsOf(font);
    const int width = textWidth(font, text);
    const UINT align = dc->state.textAlign;
    long long left = x;
    // Both bits of the mask are compared, since TA_CENTER (6) contains the right bit (2) and
    // TA_BASELINE (24) contains the bottom bit (8).
    if ((align & 6) == TA_CENTER)
        left -= width / 2;
    else if ((align & 6) == 2) // right
        left -= width;
    long long top = y;
    if ((align & 24) == TA_BASELINE)
        top -= m.ascent;
    else if ((align & 24) == 8) // bottom
        top -= m.height;
    drawLine(dc, c, left, top, text);
    return TRUE;
}

// The extent of a wide or an ANSI text.
template <typename Char> BOOL textExtent(HDC handle, const Char* text, int count, SIZE* size) {
    HDC dc = liveDc(handle);
    // A negative count is refused here because characters() would take it to mean zero-terminated.
    // Null text passes only with a count of 0.
    if (!dc || !size || count < 0 || (!text && count > 0) || dc->metafile) return FALSE;
    GdiFont* font = fontOf(dc);
    *size = {textWidth(font, characters(text, count)), metricsOf(font).height};
    return TRUE;
}

void fillMetrics(HDC dc, TEXTMETRICW& tm) {
    const GdiFont* font = fontOf(dc);
    const font::FontMetrics& m = metricsOf(font);
    tm = {};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    tm.tmWeight = font->face() ? m.weight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFFFC;
    tm.tmDefaultChar = 0x1F;
    tm.tmBreakChar = 0x20;
    tm.tmItalic = m.italic ? 1 : 0;
    tm.tmPitchAndFamily = 0x06; // scalable outline font
    tm.tmCharSet = font->logFont.lfCharSet;
}

// A line of DrawText: its characters without prefix marks, and the underlined one.
struct TextLine {
    std::u32string text;
    // An index into text after the marks are gone, not into the source line; -1 for none.
    long underline = -1;
};

// Drops each & and underlines the character after it; && stands for a plain &, and a lone & at the
// end vanishes. With several marks the last one wins. "Save && E&xit" becomes "Save & Exit" with
// underline 8.
TextLine stripPrefixes(std::u32string_view line, bool prefixes) {
    TextLine out;
    if (!prefixes) {
        out.text = line;
        return out;
    }
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != U'&') {
            out.text += line[i];
        } else if (i + 1 < line.size()) {
            if (line[i + 1] != U'&') out.underline = static_cast<long>(out.text.size());
            out.text += line[++i];
        }
    }
    return out;
}

// Breaks a line at blanks so that each piece fits `width`; a word wider than that stands
// alone on its line.
std::vector<TextLine> wrap(GdiFont* font, const TextLine& line, int width) {
    // Each round takes characters until one does not fit, then picks the cut. At 6 pixels a
    // character and a width of 36, "one two three" stops at the last letter of "two", goes back to
    // the blank at 3, and ends up as three lines.
    std::vector<TextLine> out;
    const std::u32string& s = line.text;
    const std::shared_ptr<font::FontFace>& face = font->face();
    size_t start = 0;
    while (true) {
        size_t end = start, lastBlank = std::u32string::npos;
        int used = 0;
        while (end < s.size()) {
            const int advance = face ? face->advance(s[end]) : 0;
            // The test end > start lets the first character in whatever its width, so each round
            // moves forward and the loop ends.
            if (used + advance > width && end > start) break; // s[end] does not fit
            used += advance;
            if (s[end] == U' ') lastBlank = end;
            ++end;
        }
        size_t cut = s.size(), next = s.size();
        if (end < s.size()) {
            // A blank that does not fit is itself the cut. Otherwise it is the last blank that
            // fitted, unless that one opens the piece, which would leave an empty line.
            if (s[end] == U' ') {
                cut = end;
            } else if (lastBlank != std::u32string::npos && lastBlank > start) {
                cut = lastBlank;
            } else { // a word wider than the line runs on to its end
                cut = std::min(s.find(U' ', end), s.size());
            }
            // The blank at the cut belongs to neither piece; further blanks after it open the next
            // one.
            next = std::min(cut + 1, s.size());
        }
        TextLine piece;
        piece.text = s.substr(start, cut - start);
        if (line.underline >= static_cast<long>(start) && line.underline < static_cast<long>(cut))
            piece.underline = line.underline - static_cast<long>(start);
        out.push_back(std::move(piece));
        // Tested after the push, so an empty line still yields one empty piece and keeps its
        // height in DrawTextW.
        if (next >= s.size()) break;
        start = next;
    }
    return out;
}

} // namespace

} // namespace win::gdi

namespace win {

using namespace gdi;

// One unit becomes one byte, so the length of the result is known before the loop. With size 0
// nothing is written, but the loop still runs to report usedDefault.
int WideCharToMultiByte(UINT codePage, DWORD, const WCHAR* text, int count, LPSTR out, int size,
                        LPCSTR defaultByte, BOOL* usedDefault) {
    if ((codePage != CP_ACP && codePage != 1252) || text == nullptr || size < 0) return 0;
    // A negative count takes the terminating zero along and includes it in the result: "abc" gives
    // 4.
    const size_t n = count < 0 ? std::wcslen(text) + 1 : static_cast<size_t>(count);
    if (size != 0 && static_cast<size_t>(size) < n) return 0;
    if (usedDefault != nullptr) *usedDefault = FALSE;
    for (size_t i = 0; i < n; ++i) {
        int b = ansiByte(static_cast<char32_t>(text[i]));
        if (b < 0) {
            b = static_cast<unsigned char>(defaultByte != nullptr ? *defaultByte : '?');
            if (usedDefault != nullptr) *usedDefault = TRUE;
        }
        if (size != 0) out[i] = static_cast<char>(b);
    }
    return static_cast<int>(n);
}

BOOL TextOutW(HDC dc, int x, int y, LPCWSTR text, int count) {
    if (count < 0) return FALSE;
    if (HDC m = liveDc(dc); m != nullptr && m->metafile != nullptr) {
        // A metafile's text is bytes: a character without a byte of the ANSI code page is
        // refused rather than recorded as another.
        std::string bytes(static_cast<size_t>(count), '\0');
        BOOL usedDefault = FALSE;
        // The conversion fills the string with exactly count bytes and adds no terminator. Any
        // other result, such as the 0 for null text, is a failure.
        if (count > 0 && WideCharToMultiByte(CP_ACP, 0, text, count, bytes.data(), count, nullptr,
                                             &usedDefault) != count)
            return FALSE;
        return usedDefault ? FALSE : recordText(m, x, y, bytes);
    }
    return textOut(dc, x, y, characters(text, count));
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
    if (count < 0) return FALSE;
    if (HDC m = liveDc(dc); m != nullptr && m->metafile != nullptr)
        return text != nullptr || count == 0
                   ? recordText(m, x, y, {text, static_cast<size_t>(count)})
                   : FALSE;
    return textOut(dc, x, y, characters(text, count));
}

BOOL GetTextMetricsW(HDC handle, TEXTMETRICW* metrics) {
    HDC dc = liveDc(handle);
    if (!dc || !metrics || dc->metafile) return FALSE;
    fillMetrics(dc, *metrics);
    return TRUE;
}

BOOL GetTextMetricsA(HDC handle, TEXTMETRICA* metrics) {
    HDC dc = liveDc(handle);
    if (!dc || !metrics || dc->metafile) return FALSE;
    // Starts from the wide form so that both agree, then puts in a character range that fits a
    // byte. The initialiser is positional and must keep the field order of TEXTMETRICA.
    TEXTMETRICW w;
    fillMetrics(dc, w);
    *metrics = {w.tmHeight,
                w.tmAscent,
                w.tmDescent,
                w.tmInternalLeading,
                w.tmExternalLeading,
                w.tmAveCharWidth,
                w.tmMaxCharWidth,
                w.tmWeight,
                w.tmOverhang,
                w.tmDigitizedAspectX,
                w.tmDigitizedAspectY,
                0x20,
                0xFF,
                0x1F,
                0x20,
                w.tmItalic,
                w.tmUnderlined,
                w.tmStruckOut,
                w.tmPitchAndFamily,
                w.tmCharSet};
    return TRUE;
}

BOOL GetTextExtentPoint32W(HDC dc, LPCWSTR text, int count, SIZE* size) {
    return textExtent(dc, text, count, size);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size) {
    return textExtent(dc, text, count, size);
}

// Splits the text into lines first and measures or draws them afterwards, so DT_CALCRECT sees the
// same breaks as drawing for the same width. Alignment comes from format alone; the context's text
// alignment and the font's escapement are not consulted.
int DrawTextW(HDC handle, LPCWSTR text, int count, RECT* rect, UINT format) {
    HDC dc = liveDc(handle);
    if (!dc || !rect || !text) return 0;
    GdiFont* font = fontOf(dc);
    const font::FontMetrics& m = metricsOf(font);
    const std::u32string all = characters(text, count);
    const bool single = format & DT_SINGLELINE;
    const bool prefixes = !(format & DT_NOPREFIX);

    std::vector<TextLine> lines;
    if (single) {
        lines.push_back(stripPrefixes(all, prefixes));
    } else {
        size_t start = 0;
        // i runs one past the last character so that the end of the text closes the last line;
        // empty text therefore makes one empty line.
        for (size_t i = 0; i <= all.size(); ++i) {
            if (i < all.size() && all[i] != U'\n' && all[i] != U'\r') continue;
            const TextLine line =
                stripPrefixes(std::u32string_view(all).substr(start, i - start), prefixes);
            if (format & DT_WORDBREAK) {
                // Taken in 64 bits because right - left may not fit an int. A negative width
                // becomes 0, at which wrap still gives each piece at least one character.
                const long long width = static_cast<long long>(rect->right) - rect->left;
                for (TextLine& piece :
                     wrap(font, line, static_cast<int>(std::clamp<long long>(width, 0, INT32_MAX))))
                    lines.push_back(std::move(piece));
            } else {
                lines.push_back(line);
            }
            if (i + 1 < all.size() && all[i] == U'\r' && all[i + 1] == U'\n') ++i;
            start = i + 1;
        }
    }

    const int lineHeight = m.height;
    const int height = lineHeight * static_cast<int>(lines.size());
    // Only measures: left and top stay, right and bottom are moved to fit the lines, and nothing
    // is drawn.
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const TextLine& line : lines) widest = std::max(widest, textWidth(font, line.text));
        rect->right = rect->left + widest;
        rect->bottom = rect->top + height;
        return height;
    }

    long long top = rect->top;
    // With a rectangle from 0 to 40 and a line height of 15, centring gives (40 - 15) / 2 = 12 and
    // bottom alignment gives 25. Without DT_SINGLELINE the text starts at the top whatever these
    // flags say.
    if (single && (format & DT_VCENTER))
        top = rect->top + (static_cast<long long>(rect->bottom) - rect->top - lineHeight) / 2;
    else if (single && (format & DT_BOTTOM))
        top = static_cast<long long>(rect->bottom) - lineHeight;

    Canvas c = canvasOf(dc);
    if (!(format & DT_NOCLIP)) c = c.narrowed(rect->left, rect->top, rect->right, rect->bottom);
    if (!c.empty()) {
        long long y = top;
        for (const TextLine& line : lines) {
            const int width = textWidth(font, line.text);
            long long x = rect->left;
            if (format & DT_CENTER)
                x = rect->left + (static_cast<long long>(rect->right) - rect->left - width) / 2;
            else if (format & DT_RIGHT)
                x = static_cast<long long>(rect->right) - width;
            drawLine(dc, c, x, y, line.text, line.underline);
            y += lineHeight;
        }
    }
    // For a line moved by these flags the result runs from the rectangle's top to the line's foot:
    // 12 + 15 = 27 when centred in a height of 40, and 40 at the bottom.
    if (single && (format & (DT_VCENTER | DT_BOTTOM)))
        return static_cast<int>(top + height - rect->top);
    return height;
}

} // namespace win
