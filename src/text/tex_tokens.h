// The lexical layer of formula mode: tokens of the decoded message codes, a look-ahead that
// skips blanks, and the eleven tables of command names.
#pragma once

struct PlotContext;

namespace kalvot {

// Token kinds and the token and command codes that the typesetter compares its previous token
// with.
enum TexToken : int {
    TexEnd = -1,
    TexCharacterKind = 256,
    TexCommandKind = 257,
    TexGroupKind = 258,
    TexCommand = 257,
    TexFraction = 259,
    TexNumeratorEnd = 260,
    TexLim = 261,
    TexLimits = 262,
    TexNoLimits = 263,
    TexOverline = 264,
    TexUnderline = 265,
    TexVec = 266,
    TexSuperscript = 267,
    TexSubscript = 268,
    TexBracket = 269,
    TexSum = 314,
    TexProd = 315,
    TexInt = 318,
    TexOint = 319,
    TexSqrt = 320,
};

// The command tables, in the numbering lookupTexCommand takes.
enum TexTable : int {
    TexGreekTable = 1,
    TexSpacingTable = 2,
    TexSymbolTable = 3,
    TexOperatorTable = 4,
    TexLimitsTable = 5,
    TexFontTable = 6,
    TexStyleTable = 7,
    TexSizeTable = 8,
    TexColourTable = 9,
    TexFunctionTable = 10,
    TexCopyrightTable = 11,
};

// The next token of the message at texPosition: a character code (kind 256), 257 for a command
// whose name is then in texName, a group or script token (kind 258: { } [ ] and 267 for ^, 268
// for _), or -1 at the end. Moves texPosition past it and toggles math mode at each $.
int nextTexToken(PlotContext* ctx);

// The first code at or after texPosition that is not a blank, as it stands; 0 when none is
// left. texPosition does not move.
int nextNonBlankCode(const PlotContext* ctx);

// The entry of name in table 1 to 11 (exact, case-sensitive), or -1 when the table does not
// hold it. The spacing and size tables also store their factor in *value.
int lookupTexCommand(const char* name, int table, float* value);

} // namespace kalvot
