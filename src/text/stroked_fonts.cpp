/*
 * Builds the registry of stroked alphabets in FontState and switches the current alphabet. A font
 * load first calls setupStrokedFont, which empties the registry, and then registers its alphabets
 * in order, slot 0 first, because later slots may share its tables. selectAlphabet then copies one
 * slot's tables into the current fields and computes the scales from the text state. Setup leaves
 * selectedAlphabet at 0, so the next selection after a load does compute them.
 */
#include "text/stroked_fonts.h"

#include "devices/engine_hooks.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "text/character_set_tables.h"
#include "text/font_hooks.h"
#include "text/stroked_font_tables.h"
#include "text/stroked_glyph_records.h"

#include <array>
#include <cstdlib>

namespace kalvot {

namespace {

// Design units of a slot: glyph units per (character height - 1) across and up, and the gap
// after a character in character heights.
struct SlotDesign {
    int width;
    int height;
    float gap;
};

// Slots 0, 1 and 3 carry the font set's own design, except that sets above 10 leave out slot 1.
// The remaining slots use 20 by 21, so alphabet 3 of the default font is scaled differently from
// its alphabet 1.
SlotDesign designOf(int fontSet, int slot) {
    const bool main = slot == 0 || slot == 1 || slot == 3;
    if (fontSet == 1 && main) return {6, 7, 0.0f};
    if (fontSet == 2 && main) return {12, 13, 1.0f / 6.0f};
    if (fontSet > 10 && (slot == 0 || slot == 3)) return {200, 200, 0.2f};
    return {20, 21, 0.25f};
}

int blankWidthOf(int fontSet) {
    if (fontSet == 1) return 6;
    if (fontSet == 2) return 5;
    if (fontSet > 10) return 60;
    return 9;
}

void registerFont(PlotContext* ctx, const std::array<AlphabetRegistration, 6>& alphabets) {
    for (const AlphabetRegistration& r : alphabets)
        registerAlphabet(ctx, r.coordinates.data(), nullptr, r.coordinateWords, r.strokes.data(),
                         r.strokeWords, r.glyphs);
}

} // namespace

void setupStrokedFont(PlotContext* ctx, int n) {
    FontState& f = ctx->font;
    f.fontKind = 0;
    f.alphabetSlots = f.totalCoords = f.totalStrokes = f.selectedAlphabet = 0;
    f.strokedFontSet = n;
    for (int s = 0; s < 6; ++s) {
        const SlotDesign design = designOf(n, s);
        f.designWidth[s] = design.width;
        f.designHeight[s] = design.height;
        f.gapFactor[s] = design.gap;
        f.fullAlphabet[s] = 0;
    }
    // Alphabet 1 is the full one, whose glyph indices mapAlphabetGlyph leaves unchanged. The count
    // of 102 holds until registerAlphabet overwrites it.
    f.fullAlphabet[0] = 1;
    f.glyphCount[0] = 102;
    // Has to follow the loop, which has just given slot 4 a gap.
    if (n != 7) f.gapFactor[4] = 0.0f;
    ctx->text.fixedWidthUnits = 1.4f;
    f.blankWidth = blankWidthOf(n);
}

void registerAlphabet(PlotContext* ctx, const std::int16_t* coordX, const std::int16_t* coordY,
                      int nCoord, const std::int16_t* strokes, int nStroke, int glyphs) {
    FontState& f = ctx->font;
    const int s = f.alphabetSlots;
    if (s < 0 || s >= 6) return;
    if (nCoord == 0) {
        f.coordXTable[s] = f.coordXTable[0];
        f.coordYTable[s] = f.coordYTable[0];
        f.coordWords[s] = f.coordWords[0];
        f.slotPacked[s] = f.slotPacked[0];
    } else {
        f.coordXTable[s] = coordX;
        f.coordYTable[s] = nCoord < 0 ? coordY : nullptr;
        f.coordWords[s] = std::abs(nCoord);
        f.slotPacked[s] = nCoord > 0 ? 1 : 0;
    }
    if (nStroke == 0) {
        f.strokeTable[s] = f.strokeTable[0];
        f.strokeWords[s] = f.strokeWords[0];
    } else {
        f.strokeTable[s] = strokes;
        f.strokeWords[s] = nStroke;
    }
    // A base counts the words of the tables registered before this slot; a slot that shares slot
    // 0's table gets 0. With 500 coordinate words in slot 0, a slot 1 with its own table starts at
    // 500.
    f.strokeBase[s] = nStroke != 0 ? f.totalStrokes : 0;
    f.coordBase[s] = nCoord != 0 ? f.totalCoords : 0;
    f.glyphCount[s] = glyphs;
    f.alphabetSlots += 1;
    f.totalCoords += std::abs(nCoord);
    f.totalStrokes += nStroke;
}

void loadDefaultFont(PlotContext* ctx) {
    setupStrokedFont(ctx, 1);
    registerFont(ctx, defaultFontRegistrations);
}

void loadComplexFont(PlotContext* ctx) {
    setupStrokedFont(ctx, 3);
    registerFont(ctx, complexFontRegistrations);
}

void defaultAlphabet(PlotContext* ctx) {
    loadDefaultFont(ctx);
}

void selectAlphabet(PlotContext* ctx, int a) {
    FontState& f = ctx->font;
    // While the same alphabet stays selected, a changed height, width factor or spacing does not
    // reach the scales; selectedAlphabet has to be reset to 0 first.
    if (a == f.selectedAlphabet || a < 1 || a > 6) return;
    // Variant value 1 permits the Symbol switch alone, 2 the italic switch alone, other non-zero
    // values both. psFontSwitched records that a switch took place, so alphabet 1 reselects the
    // base font just in that case.
    if (f.fontKind == 1 && f.psFontVariants != 0) {
        if (a == 2 && f.psFontVariants != 2) {
            selectStandardFont(ctx, "Symbol");
            f.psFontSwitched = 1;
        } else if (a == 4 && f.psFontVariants != 1) {
            if (const char* partner = italicPartnerFont(f.psFontSaved)) {
                selectStandardFont(ctx, partner);
                f.psFontSwitched = 1;
            }
        } else if (a == 1 && f.psFontSwitched == 1) {
            selectStandardFont(ctx, f.psBaseFontName);
            f.psFontSwitched = 0;
        }
    }
    const TextState& t = ctx->text;
    const int s = a - 1;
    const auto h1 = static_cast<float>(t.charHeight - 1);
    // In slot 0 of the default font, height 36 and width factor 1 give 35 / 6 = 5.83 plot units
    // per glyph unit across and 35 / 7 = 5 upwards.
    f.glyphScaleX = h1 * t.widthFactor / static_cast<float>(f.designWidth[s]);
    f.glyphScaleY = h1 / static_cast<float>(f.designHeight[s]);
    const auto h = static_cast<float>(t.charHeight);
    // Fixed-width text leaves out the design gap, so just the spacing setting counts there.
    ctx->text.characterGap = t.fixedWidth != 0 ? h * t.spacing : (f.gapFactor[s] + t.spacing) * h;
    f.currentCoordX = f.coordXTable[s];
    f.currentCoordY = f.coordYTable[s];
    f.currentStrokes = f.strokeTable[s];
    f.currentCoordWords = f.coordWords[s];
    f.currentStrokeWords = f.strokeWords[s];
    f.currentPacked = static_cast<int16_t>(f.slotPacked[s]);
    f.currentStrokeBase = f.strokeBase[s];
    f.runOffsetState = 0;
    f.selectedAlphabet = a;
}

int mapCodeToGlyph(PlotContext* ctx, int code, int* alphabet) {
    return glyphOfCode(ctx->font.characterSet, code, *alphabet);
}

void mapAlphabetGlyph(PlotContext* ctx, int* glyphIndex, int* fromBase) {
    const FontState& f = ctx->font;
    const int a = f.currentAlphabet;
    *fromBase = 0;
    // An alphabet number outside 1 to 6 is treated like a full alphabet: the index stays as it is
    // and fromBase is 0.
    if (a < 1 || a > 6 || f.fullAlphabet[a - 1] == 1) return;
    const ReducedGlyph reduced = reduceAlphabetGlyph(a, f.strokedFontSet, *glyphIndex);
    *glyphIndex = reduced.glyphIndex;
    *fromBase = reduced.fromBase ? 1 : 0;
}

// The letters are exchanged in pairs, so applying the function twice gives the code back.
int swapSymbolGreek(int code) {
    switch (code) {
    case 'C':
        return 'G';
    case 'G':
        return 'C';
    case 'U':
        return 'Y';
    case 'Y':
        return 'U';
    case 'c':
        return 'g';
    case 'g':
        return 'c';
    case 'u':
        return 'y';
    case 'y':
        return 'u';
    default:
        return code;
    }
}

} // namespace kalvot

extern "C" {

void kalalf(void) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "kalalf");
    if (ctx != nullptr) kalvot::loadDefaultFont(ctx);
}

void complx(void) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "complx");
    if (ctx != nullptr) kalvot::loadComplexFont(ctx);
}

} // extern "C"
