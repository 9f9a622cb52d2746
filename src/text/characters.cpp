/*
 * Turns a character code into a glyph number, picks the font that draws it, draws it at the text
 * position and moves that position on, so a text is a series of drawCharacter calls sharing the
 * font and text state of the context. Hardware fonts get the glyph number or the code; the other
 * characters go through drawStrokedGlyph, which finds a record in the current alphabet's stroke
 * table and walks its runs with forEachRun. Measuring comes before drawing, because with fixed
 * width it moves the text position to centre the glyph. The alphabet must be selected before its
 * tables are read.
 */
#include "text/characters.h"

#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "devices/engine_hooks.h"
#include "draw/area_fill.h"
#include "draw/pen_layer.h"
#include "kernel/plot_context.h"
#include "platform/gdi.h"
#include "text/font_hooks.h"
#include "text/messages.h"
#include "text/stroked_fonts.h"

#include <cmath>
#include <span>

namespace kalvot {

namespace {

// Glyph units per word of the stroke records' offsets: the stroked fonts halve them, the
// filled fonts double them.
constexpr float strokedRunScale = 0.5f;
constexpr float filledRunScale = 2.0f;

// The font kind that draws the current character: the selected hardware font for the
// alphabets it covers, else the stroked glyphs. Shielded and projected text, and window fonts
// in image mode on a screen, are always stroked.
int hardwareKind(const PlotContext* ctx) {
    const FontState& f = ctx->font;
    if (ctx->view3d.planeProjection == 1 || ctx->shield.shieldRegionCount != 0) return 0;
    if (ctx->session.deviceCode <= 100 && f.fontKind == 2 && ctx->image.imageModeActive != 0)
        return 0;
    // psFontVariants acts as two flags for kind 1: 1 admits alphabet 2, 2 admits alphabet 4, and 3
    // admits both. With the value 1 a character of alphabet 4 is therefore stroked.
    const int variants = f.psFontVariants;
    if ((f.fontKind != 0 && f.currentAlphabet == 1) ||
        (f.fontKind == 1 && f.currentAlphabet == 2 && (variants == 1 || variants == 3)) ||
        (f.fontKind == 1 && f.currentAlphabet == 4 && (variants == 2 || variants == 3)))
        return f.fontKind;
    return 0;
}

// The width table entry of the hardware font for a code or glyph number 32 to 264; 0 outside.
float hardwareWidth(const FontState& f, int code) {
    // Code 32 is entry 0 and 264 is entry 232, so the check also bounds the table index.
    if (code < 32 || code > 264) return 0.0f;
    return static_cast<float>(f.fontCharWidths[code - 32]);
}

// Whether the ANSI code page has a byte for a character: a WMF file's texts are bytes, and
// the stroked font draws the characters they cannot hold.
bool hasAnsiByte(int code) {
    // A WCHAR has 16 bits: without this test 0x10041 would be cut to 0x0041 and pass as "A".
    if (code > 0xFFFF) return false;
    const auto c = static_cast<win::WCHAR>(code);
    char byte = 0;
    win::BOOL usedDefault = win::FALSE;
    // Windows sets usedDefault when it had to substitute the code page's default character.
    win::WideCharToMultiByte(win::CP_ACP, 0, &c, 1, &byte, 1, nullptr, &usedDefault);
    return usedDefault == win::FALSE;
}

// A point of the current coordinate tables.
GlyphPoint glyphPoint(const std::int16_t* xs, const std::int16_t* ys, int k) {
    // A null ys marks a packed table, where one word holds both coordinates. k counts from the
    // first point of the run, since the pointers already start there.
    if (ys == nullptr) return unpackGlyphPoint(xs[k]);
    return {xs[k], ys[k]};
}

// Places the n points of a run at the text position: each point plus (dx, dy) times
// (sx, sy) in glyph units, slanted, sheared for italics, raised by the instruction offsets and
// rotated with the text; emit(k, x, y) receives point k in plot units.
template <typename Emit>
void placeRun(const PlotContext* ctx, const std::int16_t* xs, const std::int16_t* ys, int n,
              float dx, float dy, float sx, float sy, Emit emit) {
    const TextState& t = ctx->text;
    const FontState& f = ctx->font;
    // Plot y grows downwards: at angle 0 (sine 0, cosine 1) a raise of 10 puts the base line at
    // textY - 10, and a positive v likewise moves a point up.
    const float raise = t.instructionRaise + t.instructionRaise2;
    const float bx = f.textX - raise * t.textSin;
    const float by = f.textY - raise * t.textCos;
    for (int k = 0; k < n; ++k) {
        const GlyphPoint p = glyphPoint(xs, ys, k);
        // v is computed first because slant and shear both shift a point sideways by its scaled
        // height. With slant 0.5 a point 10 above the base line moves 5 to the right, while points
        // on the base line stay put.
        const float v = (static_cast<float>(p.y) + dy) * sy;
        float u = (static_cast<float>(p.x) + dx) * sx + t.slant * v;
        if (t.italicShear != 0) u += v / f.italicCotangent;
        emit(k, bx + u * t.textCos - v * t.textSin, by - v * t.textCos - u * t.textSin);
    }
}

// The runs of the glyph record of length words at recordStart whose points lie within the
// coordinate tables, each passed to visit with its first point's table entries.
template <typename Visit>
void forEachRun(const PlotContext* ctx, int recordLength, int recordStart, float scale,
                Visit visit) {
    const FontState& f = ctx->font;
    const std::span<const std::int16_t> strokes(f.currentStrokes,
                                                static_cast<std::size_t>(f.currentStrokeWords));
    // Word 0 of a record is its length, so the runs begin at word 1. A length of 0, as for a glyph
    // that was not found, visits nothing.
    int position = 1;
    while (position + 1 < recordLength) {
        // A run that begins with a negative word needs a third word. In a record of length 3 such
        // a run at position 1 would reach word 3, beyond the record, so the walk ends there.
        if (strokes[static_cast<std::size_t>(recordStart + position)] < 0 &&
            position + 2 >= recordLength)
            break;
        const StrokeRun run =
            readStrokeRunAt(strokes, recordStart, position, scale, f.runOffsetState);
        // The read has already moved position past this run, so continue goes on to the next one
        // instead of looping on the same words.
        if (run.start < 0 || run.count <= 0 || run.start + run.count > f.currentCoordWords)
            continue;
        if (f.currentCoordX == nullptr || (f.currentPacked == 0 && f.currentCoordY == nullptr))
            continue;
        const std::int16_t* xs = f.currentCoordX + run.start;
        const std::int16_t* ys = f.currentPacked != 0 ? nullptr : f.currentCoordY + run.start;
        visit(run, xs, ys);
    }
}

// A glyph of a filled font: its runs drawn and gathered into one outline, which is filled
// when it fits the outline buffer; a larger glyph stays drawn by its strokes.
void drawFilledGlyph(PlotContext* ctx, int recordLength, int recordStart) {
    const FontState& f = ctx->font;
    int count = 0;
    bool fits = true;
    forEachRun(ctx, recordLength, recordStart, filledRunScale,
               [&](const StrokeRun& run, const std::int16_t* xs, const std::int16_t* ys) {
                   // The run that does not fit is drawn by addGlyphOutlineRun itself, and fits
                   // then sends the later runs straight to the strokes, so no run is drawn twice
                   // or lost.
                   if (fits)
                       fits = addGlyphOutlineRun(ctx, xs, ys, run.count, run.dx, run.dy,
                                                 f.glyphScaleX, f.glyphScaleY, &count);
                   else
                       drawStrokedRuns(ctx, xs, ys, run.count, run.dx, run.dy, f.glyphScaleX,
                                       f.glyphScaleY);
               });
    if (fits) fillGlyphOutline(ctx, count);
}

// A stroked glyph of glyph index i of the current alphabet; its width in plot units.
float drawStrokedGlyph(PlotContext* ctx, int i) {
    FontState& f = ctx->font;
    TextState& t = ctx->text;
    const int alphabet = f.currentAlphabet;
    if (alphabet != 1) {
        if (alphabet == 4 && f.strokedFontSet != 3 && f.strokedFontSet != 7) {
            t.italicShear = 1; // the base alphabet sheared
        } else {
            // alphabet keeps the requested number, so the tests below still see 4 or 5 after
            // alphabet 1 has been selected for a glyph taken from it. mapAlphabetGlyph may also
            // replace i.
            int fromBase = 0;
            mapAlphabetGlyph(ctx, &i, &fromBase);
            if (fromBase == 1) {
                selectAlphabet(ctx, 1);
                if (alphabet == 5 && f.strokedFontSet != 7) {
                    t.italicShear = 1;
                    // One extra gap where a sheared base glyph follows a glyph of the alphabet's
                    // own; a blank (index 1) gets none. It is added while measuring too, so that
                    // measured and drawn lengths agree.
                    if (f.previousFromBase == 0 && i != 1) advanceTextPosition(ctx, t.characterGap);
                } else if (alphabet == 4 && f.strokedFontSet == 3) {
                    t.italicShear = 1;
                }
            }
            f.previousFromBase = fromBase;
        }
    }
    // Index 1 is glyph 32, the blank, and lower indexes are treated alike: they have a width but
    // no record is looked up.
    if (i < 2)
        return t.fixedWidth != 0 ? fixedCell(ctx)
                                 : static_cast<float>(f.blankWidth) * f.glyphScaleX;
    const std::span<const std::int16_t> strokes(f.currentStrokes,
                                                static_cast<std::size_t>(f.currentStrokeWords));
    // A negative start means no record: length stays 0 and nothing is drawn. Otherwise the length
    // word is capped at the words left in the table, which keeps the run walk inside it.
    const int start = findGlyphRecord(strokes, i);
    int length = 0;
    if (start >= 0)
        length =
            std::min<int>(strokes[static_cast<std::size_t>(start)], f.currentStrokeWords - start);
    if (f.strokedFontSet > 10 && f.currentStrokeBase == 0) {
        // Measured before drawing, since fixed width shifts the text position by half the spare
        // room and the glyph must be drawn from there.
        const float w = measureStrokedGlyph(ctx, length, start, filledRunScale);
        if (t.measureOnly == 0) drawFilledGlyph(ctx, length, start);
        return w;
    }
    const float w = measureStrokedGlyph(ctx, length, start, strokedRunScale);
    if (t.measureOnly == 0)
        forEachRun(ctx, length, start, strokedRunScale,
                   [&](const StrokeRun& run, const std::int16_t* xs, const std::int16_t* ys) {
                       drawStrokedRuns(ctx, xs, ys, run.count, run.dx, run.dy, f.glyphScaleX,
                                       f.glyphScaleY);
                   });
    return w;
}

} // namespace

float fixedCell(const PlotContext* ctx) {
    // With factor 0.8, fixedWidthUnits 1, widthFactor 1 and height 31 the cell is 0.8 * 30 = 24
    // plot units.
    const TextState& t = ctx->text;
    return t.fixedWidthFactor * t.fixedWidthUnits * t.widthFactor *
           static_cast<float>(t.charHeight - 1);
}

void drawCharacter(PlotContext* ctx, int code) {
    FontState& f = ctx->font;
    TextState& t = ctx->text;
    // This comes first because a shift or instruction character takes up no room of its own and
    // may change the alphabet, on which the choice of font below depends.
    if (detectAlphabetShift(ctx, code, &f.currentAlphabet) == 1) return;
    int k = hardwareKind(ctx);
    // mapCodeToGlyph may switch the alphabet for this one character; kept restores it at the end
    // so that the next character starts from the text's own alphabet.
    const int kept = f.currentAlphabet;
    int g = mapCodeToGlyph(ctx, code, &f.currentAlphabet);
    // The kind was chosen for the alphabet before the mapping. If a Latin text meets a Greek
    // letter and the alphabet becomes 2, kinds 1, 3 and 4 give way to strokes, while kind 2 stays.
    if (f.currentAlphabet != kept && k != 2 && f.currentAlphabet != 1) k = 0;
    if (k == 1 && g == 264 && familyOf(ctx->session.deviceCode) == DeviceFamily::PostScript) k = 0;
    if (k == 2 && code >= 256 && f.characterSet != 0 && ctx->session.deviceCode == WmfDevice &&
        !hasAnsiByte(code))
        k = 0;
    // Done after the fallbacks above, so a character that ends up stroked keeps its unswapped
    // glyph number.
    if (k == 1 && f.currentAlphabet == 2 && (f.psFontVariants == 1 || f.psFontVariants == 3))
        g = swapSymbolGreek(g);
    if (f.currentAlphabet < 1 || f.currentAlphabet > 6) f.currentAlphabet = 1;

    // Glyph 32 becomes index 1 and "A" (65) index 34. An index beyond the alphabet's glyphs
    // becomes the blank; g itself is untouched, so hardware fonts still get the real number.
    int i = g - 31;
    // drawStrokedGlyph sets the shear but does not clear it, so without this reset one italic
    // glyph would slant those after it.
    t.italicShear = 0;
    if (i > f.glyphCount[f.currentAlphabet - 1]) i = 1;
    selectAlphabet(ctx, f.currentAlphabet);

    const auto h = static_cast<float>(t.charHeight);
    const float deviceScale = ctx->session.deviceScale;
    float w = 0.0f;
    auto visible = [&](float width) {
        return t.measureOnly == 0 &&
               outsideClipCircle(ctx, f.textX, f.textY, width / 2, h / 2) == 0;
    };
    switch (k) {
    case 1: {
        if (g == 264) {
            g = 187;
        } else if (g > 186) {
            g = 32;
        }
        // With h 40, psFontUnits 1000, widthFactor 1 and a table width of 20 this gives 40 *
        // 0.28346 * 0.5, about 5.67 plot units.
        w = h * 0.28346458077430725f * (1000.0f / static_cast<float>(f.psFontUnits)) *
            t.widthFactor * (hardwareWidth(f, g) / 40.0f);
        // The gap stays in the text state after the call, where the instruction commands for gaps,
        // symbols and lines read it.
        t.characterGap = (t.spacing + 0.1f) * h;
        if (visible(w)) {
            fontCharacterDispatch(ctx, g, f.textX, f.textY, w);
        }
        break;
    }
    case 2:
    case 3: {
        int drawn = g;
        float width;
        // With a character set, a window font is addressed by the code itself and not by the glyph
        // number. The width table serves codes below 256, with control codes as wide as a space.
        if (k == 2 && f.characterSet != 0) {
            drawn = code;
            width = code >= 256 ? static_cast<float>(windowCharacterWidth(ctx, code))
                                : hardwareWidth(f, code < 32 ? 32 : code);
        } else {
            width = hardwareWidth(f, g);
        }
        // Widths are in tenths of device units: 120 at a device scale of 0.5 is 120 / 5 = 24 plot
        // units.
        w = width / (deviceScale * 10.0f);
        // Kind 3 gets a gap of whole plot units: at height 36 without spacing, 0.15 * 36 = 5.4
        // becomes 5, where kind 2 keeps 3.6.
        if (k == 2)
            t.characterGap = (t.spacing + 0.1f) * h;
        else
            t.characterGap = std::trunc((t.spacing + (deviceScale >= 0.3f ? 0.15f : 0.18f)) * h);
        // The cell already includes the room around a character, so the gap keeps only the
        // requested spacing.
        if (t.fixedWidth == 1) {
            w = fixedCell(ctx);
            t.characterGap = h * t.spacing;
        }
        if (visible(w)) windowFontCharacter(ctx, drawn, f.textX, f.textY, w);
        break;
    }
    case 4:
        t.characterGap = t.fixedWidth != 0 ? h * t.spacing : (t.spacing + 0.18f) * h;
        // Called while measuring as well, because the width comes back from this call.
        drawTrueTypeCharacter(ctx, f.characterSet != 0 ? code : g, f.textX, f.textY, &w);
        break;
    default:
        w = drawStrokedGlyph(ctx, i);
        break;
    }
    advanceTextPosition(ctx, w + t.characterGap);
    f.currentAlphabet = kept;
}

int outsideClipCircle(const PlotContext* ctx, float x, float y, float halfWidth, float halfHeight) {
    if (ctx->axisSystem.clipCircleOption == 0) return 0;
    const TextState& t = ctx->text;
    const MapState& m = ctx->map;
    // The test uses the middle of the character, not its corner: at angle 0, position (100, 100)
    // with half sizes 10 and 20 gives the centre (110, 80). A centre exactly on the circle counts
    // as inside.
    const float cx = x - t.textSin * halfHeight + t.textCos * halfWidth;
    const float cy = y - t.textCos * halfHeight - t.textSin * halfWidth;
    const float dx = cx - m.clipCircleCentreX, dy = cy - m.clipCircleCentreY;
    return std::sqrt(dx * dx + dy * dy) > m.clipCircleRadius ? 1 : 0;
}

StrokeRun readStrokeRun(const PlotContext* ctx, int recordStart, int* position, float scale) {
    // The caller keeps the position between calls and must itself stop at the end of the record,
    // as forEachRun does.
    const FontState& f = ctx->font;
    const std::span<const std::int16_t> strokes(f.currentStrokes,
                                                static_cast<std::size_t>(f.currentStrokeWords));
    return readStrokeRunAt(strokes, recordStart, *position, scale, f.runOffsetState);
}

float measureStrokedGlyph(PlotContext* ctx, int recordLength, int recordStart, float scale) {
    const FontState& f = ctx->font;
    float width = 0.0f;
    if (f.strokedFontSet == 1 && f.currentStrokeBase == 0) {
        width = 6.0f; // the default font's base alphabet is fixed-pitch
    } else {
        forEachRun(ctx, recordLength, recordStart, scale,
                   [&](const StrokeRun& run, const std::int16_t* xs, const std::int16_t* ys) {
                       // The width is the rightmost x of the runs, before slant and shear; points
                       // left of the origin never make it negative.
                       for (int k = 0; k < run.count; ++k)
                           width = std::max(width,
                                            static_cast<float>(glyphPoint(xs, ys, k).x) + run.dx);
                   });
    }
    const float w = width * f.glyphScaleX;
    if (ctx->text.fixedWidth == 0) return w;
    const float cell = fixedCell(ctx);
    // For a cell of 24 and a glyph of 16 the position moves 4 and 20 is returned, 24 in all. A
    // glyph of 30 gives a room of -3: the position moves back 3 and 27 is returned, so the sum is
    // still the cell. Because of this move, measure a glyph once per character.
    const float room = (cell - w) / 2;
    advanceTextPosition(ctx, room);
    return cell - room;
}

void drawStrokedRuns(PlotContext* ctx, const std::int16_t* xs, const std::int16_t* ys, int n,
                     float dx, float dy, float sx, float sy) {
    // The first point moves the pen without drawing, which keeps the runs of a glyph apart.
    placeRun(ctx, xs, ys, n, dx, dy, sx, sy, [ctx](int k, float x, float y) {
        if (k == 0)
            bufferMove(ctx, x, y);
        else
            bufferDraw(ctx, x, y);
    });
}

bool addGlyphOutlineRun(PlotContext* ctx, const std::int16_t* xs, const std::int16_t* ys, int n,
                        float dx, float dy, float sx, float sy, int* count) {
    const int before = *count;
    // A run after the first needs one more place for the repeated point. With 150 points stored,
    // 49 more fill the 200 exactly, and 50 do not fit.
    if (before < 0 || n + (before > 0 ? 1 : 0) > glyphOutlineSize - before) {
        drawStrokedRuns(ctx, xs, ys, n, dx, dy, sx, sy);
        return false;
    }
    FontState& f = ctx->font;
    placeRun(ctx, xs, ys, n, dx, dy, sx, sy, [ctx, &f, before](int k, float x, float y) {
        f.outlineX[before + k] = x;
        f.outlineY[before + k] = y;
        if (k == 0)
            bufferMove(ctx, x, y);
        else
            bufferDraw(ctx, x, y);
    });
    int at = before + n;
    if (before > 0) {
        // If the first run ends at index 4 and the second fills 5 to 8, index 9 repeats point 4. A
        // third run then repeats index 9, so the outline returns to the end of the first run after
        // each later one.
        f.outlineX[at] = f.outlineX[before - 1];
        f.outlineY[at] = f.outlineY[before - 1];
        ++at;
    }
    *count = at;
    return true;
}

} // namespace kalvot
