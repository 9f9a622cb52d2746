// The formula typesetter's engine, shared by its main loop (tex_typesetting.cpp) and its
// two-dimensional constructs (tex_constructs.cpp): the state of one pass, the character and
// style routines, and the steps the constructs take along the text direction.
//
// Notation: H is charHeight, g characterGap, b texBaseline; the text position stays on the
// message's base line and b lifts what is drawn above it. Pass 1 measures, pass 0 draws (with
// nothing drawn while measureOnly is not 0).
#pragma once

#include <array>

struct PlotContext;

namespace kalvot {

struct TexGroup {
    float x, y;     // start position
    float baseline; // texBaseline at the open
    float top;      // highest point inside, above the group's baseline
    float depth;    // how far a baseline inside went below the group's
    int style, baseHeight, lowered;
    int kind; // the previous token at the open
    int alphabet;
    bool explicitFont;
    int height, colour;
    int letterClass; // 1 a tall character, 2 a descender, 3 both
    float width;     // at the close
    int fraction;    // a numerator's or denominator's fraction
};

struct TexScriptLevel {
    int state; // 0 none, 1 one script read, 2 two
    int firstKind;
    int groupCount; // open groups when the level was opened
    int base;       // the token before the scripts
    float x, y;
    float firstWidth, secondWidth;
    // A single-character script's style, lowered flag and baseline before it.
    int keptStyle, keptLowered;
    float keptBaseline;
};

struct TexFractionEntry {
    float x, y; // after the gap before it
    int level;  // nesting
    int part;   // 1 numerator, 2 denominator
    float bar;  // offset of the bar above the message's base line
    float height;
};

struct TexRootEntry {
    float x, y; // after the gap before the sign
    int style;
    float extra; // room for the roots inside it
};

struct TexBracketEntry {
    float x, y;
    float base;        // baseline at "left"
    float top, bottom; // extents of the contents above base
    int type;          // 1 round, 2 square, 3 brace, 4 none
    bool closed;
};

inline constexpr int texMaxGroups = 8;
inline constexpr int texMaxScriptLevels = 8;
inline constexpr int texMaxFractions = 20;
inline constexpr int texMaxFractionNesting = 8;
inline constexpr int texMaxRoots = 8;
inline constexpr int texMaxBrackets = 20;
inline constexpr int texMaxOperators = 20;

// The state of one pass.
struct TexPass {
    PlotContext* ctx;
    int pass;
    int previous; // the last token or command code
    int limitsMode;
    bool hardware; // a PostScript or window font draws the brackets
    int startHeight;
    float startWidthFactor;
    bool temporaryAlphabet; // the alphabet goes back after the next character
    int savedAlphabet;
    bool explicitFont;
    // The last operator with limits.
    float opX, opY, opW, opGap;
    int operatorCount;
    bool operatorLimits; // it sets its limits above and below
    std::array<TexGroup, texMaxGroups> groups;
    int groupCount;
    std::array<TexScriptLevel, texMaxScriptLevels> levels;
    int level;
    std::array<TexFractionEntry, texMaxFractions> fractions;
    int fractionCount, fractionNesting;
    int closedNumerator; // the fraction whose numerator closed last
    std::array<TexRootEntry, texMaxRoots> roots;
    int rootCount;
    float indexBaseline;
    std::array<int, 3> lineCounts; // open overlines, underlines, vectors
    std::array<TexBracketEntry, texMaxBrackets> brackets;
    int bracketCount;
    // A bracket glyph on its way through the character path.
    int bracketPhase; // 0 none, 1 opening, 2 closing
    float bracketBaseline;
    int bracketOldHeight;
    bool skipGlyph;
    int keptMeasureOnly;
};

// H as a float.
float texCharHeight(const PlotContext* ctx);
// Draws code on the current baseline; its advance.
float drawTexCharacter(PlotContext* ctx, int code);
// kind 1 superscript, 2 subscript, 3 numerator, 4 denominator.
void enterScriptStyle(PlotContext* ctx, int kind);
// kind 1 superscript, 2 subscript, 5 upper limit, 6 lower limit, 7 root index.
void shiftScriptBaseline(PlotContext* ctx, int kind);
void setTexHeight(PlotContext* ctx, int h);
void setTexStyle(PlotContext* ctx, int style);

// A character through the typesetter's character path (scripts, operator spacing, brackets).
void typesetTexCharacter(TexPass& p, int code);
// The next character's alphabet, which goes back after it.
void chooseTexAlphabet(TexPass& p, int alphabet);

// Reports warning number with its text in routine "messag"; 1, which ends the pass.
int texFailure(PlotContext* ctx, int number, const char* text);

// A value counts as set when it exceeds the smallest value.
bool texValueSet(const PlotContext* ctx, float v);

// The point a along the text and e above it, seen from (x0, y0).
struct TexPoint {
    float x, y;
};
TexPoint texPointFrom(const PlotContext* ctx, float x0, float y0, float a, float e);
// A line between two points through the pen buffer, only while drawing.
void drawTexLine(PlotContext* ctx, TexPoint from, TexPoint to);

// Raises the open groups below index end to a character at the current baseline and height.
void raiseTexGroups(TexPass& p, int end);
// Raises every open group to a line at offset v above (above) or below the message base line.
void raiseTexGroupsToLine(TexPass& p, float v, bool above);

} // namespace kalvot
