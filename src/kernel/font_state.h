// FontState: the font kind, the registry of up to six stroked alphabets with their glyph
// tables, the text position and the widths and names of the selected hardware font.
#pragma once

#include <cstdint>

struct FontState {
    int32_t currentAlphabet; // 1 to 7 (7 the instruction alphabet)
    int32_t strokedFontSet;  // 1 default font, 3 complex font
    int32_t currentStrokeBase;
    int32_t runOffsetState;
    int32_t defaultAlphabet;
    int32_t accentMode;
    int32_t fontKind;     // 0 stroked, 1 PostScript, 2 window or X11, 3 BDF, 4 TrueType
    int32_t psFontNumber; // 0 to 34
    int32_t psFontUnits;
    int32_t userAlphabetsOn;
    int32_t filledGlyphs;
    int32_t texFontOption;
    int32_t accentChars[8];
    int32_t userAlphabet[6];
    // Per alphabet slot 0 to 5.
    int32_t glyphCount[6];
    int32_t fullAlphabet[6];
    int32_t designWidth[6], designHeight[6];
    int32_t strokeBase[6], coordBase[6];
    float gapFactor[6];
    int32_t shiftChar[6], shiftEndChar[6];
    const int16_t* coordXTable[6];
    const int16_t* coordYTable[6];
    const int16_t* strokeTable[6];
    const int16_t* currentCoordX;
    const int16_t* currentCoordY;
    const int16_t* currentStrokes;
    int32_t characterSet; // 0 own codes, 1 Latin-1, 2 to 5 and 7 other 8-bit sets, 6 UTF-8
    float italicCotangent;
    float textX, textY; // text position in plot units, origin shift included
    float glyphScaleX, glyphScaleY;
    int32_t totalCoords, alphabetSlots, totalStrokes;
    int32_t blankWidth;
    int32_t previousFromBase;
    int32_t selectedAlphabet;
    int32_t messageHeight;
    float messageStartX, messageStartY;
    float outlineX[200], outlineY[200]; // glyph outline buffer of the filled fonts
    int16_t fontCharWidths[233];        // codes 32 to 264 of the hardware font
    uint16_t slotPacked[6];
    int16_t currentPacked;
    char fontName[81], psBaseFontName[81], x11FontName[81];
    uint8_t psFontSwitched, psFontSaved, psFontVariants;
    // Words in each slot's coordinate and stroke tables and in the current alphabet's, so that
    // the glyph readers stay within the tables.
    int32_t coordWords[6], strokeWords[6];
    int32_t currentCoordWords, currentStrokeWords;
};
