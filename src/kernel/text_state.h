// TextState: the message pipeline's settings (height, angle, alignment, index mode, boxes),
// the codes of the current message, and the work area of the formula typesetter.
#pragma once

#include <cstdint>

struct TextState {
    int32_t charHeight; // character height in plot units (1 to 10000)
    int32_t spareTextHeight;
    int32_t textAngle; // whole degrees, counter-clockwise
    int32_t measureOnly;
    float defaultSlant, defaultSpacing, defaultWidthFactor; // copied at message start
    float widthFactor;
    float fixedWidthUnits; // cell width of fixed-width text in units of (height - 1)
    int32_t fixedWidth;
    float fixedWidthFactor;
    float spacing; // extra spacing in character heights
    float slant;
    float texScriptFactor;
    int32_t indexMode; // 1: the three index control characters are active
    int32_t texMode;   // 1: messages go through the formula typesetter
    int32_t texOption;
    int32_t defaultFixedWidth;
    int32_t italicShear;
    float defaultFixedWidthFactor;
    int32_t textFrame;     // thickness of a frame around each message, 0 none
    float boxMarginFactor; // margin of box, frame and shield: (factor - 1) character heights
    float indexShiftFactor, indexHeightFactor;
    int32_t textAlignH;    // 0 left, 1 centre, 2 right
    int32_t textAlignV;    // 0 top, 1 centre, 2 bottom
    int32_t textBoxColour; // filled background box, -1 none
    float instructionLineWidth;
    float instructionMarks[20];
    float textSin, textCos;
    float instructionRaise, instructionRaise2;
    int32_t shiftReturnAlphabet;
    int32_t messageColour;
    float characterGap;
    int32_t shiftActive, commandLength, shiftTerminator, commandLetters;
    // Work area of the formula typesetter.
    float texBaseline, texLowest, texHighest, texUnit;
    float texBracketLowest, texBracketHighest;
    float texInnerBracketSpace, texOuterBracketSpace;
    float texBracketScale, texBracketWidthFactor;
    float texOperatorSpace;
    int32_t texPosition, texMathMode, texSquareBrackets, texTokenKind;
    int32_t texStyle; // 0 display, 1 text, 2 script, 3 scriptscript
    int32_t texLowered;
    int32_t texBaseHeight;
    float texLowerLimitWidth[20], texUpperLimitWidth[20];
    float texNumeratorWidth[20], texDenominatorWidth[20];
    float texNumeratorExtra[20], texDenominatorExtra[20];
    float texNumeratorDepth[20], texDenominatorHeight[20];
    char texName[33];
    uint8_t texBracketsFromSymbols;
    // The current message.
    int32_t codeCount;
    int32_t codes[256];
    int8_t raiseChar, lowerChar, resetChar; // index-mode control characters
    int8_t slashChar;
    int8_t texEscapeChar;
    char commandBuffer[21];
};
