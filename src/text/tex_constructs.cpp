// Fractions, roots, lines over and under groups, vectors and brackets of the formula
// typesetter. The measuring pass records the widths and heights of fraction parts; the drawing
// pass centres the parts over and under the bar and lifts them clear of nested fractions.
#include "text/tex_constructs.h"

#include "devices/device_codes.h"
#include "draw/pen_layer.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "text/messages.h"
#include "text/tex_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kalvot {

namespace {

TexFractionEntry& fraction(TexPass& p, int k) {
    return p.fractions[static_cast<size_t>(k)];
}

// The fraction that k is nested in: the latest earlier one a level up, else the first.
int parentFraction(const TexPass& p, int k) {
    // With levels 1, 2, 2 in the table, the third fraction skips the second, which is its sibling,
    // and finds the first.
    const int level = p.fractions[static_cast<size_t>(k)].level;
    for (int j = k - 1; j >= 0; --j)
        if (p.fractions[static_cast<size_t>(j)].level == level - 1) return j;
    return 0;
}

// The bar is as long as the wider part, and the narrower part is centred on it. Both widths come
// from the measuring pass.
float widerPart(const TextState& t, int k) {
    return std::max(t.texNumeratorWidth[k], t.texDenominatorWidth[k]);
}

void moveTo(PlotContext* ctx, float x, float y) {
    ctx->font.textX = x;
    ctx->font.textY = y;
}

// Two marks are kept because their spans differ: leftBracket restarts the bracket marks for its
// own content, while texHighest and texLowest run on through it.
void raiseHighest(TextState& t, float v) {
    t.texHighest = std::max(t.texHighest, v);
    t.texBracketHighest = std::max(t.texBracketHighest, v);
}

void lowerLowest(TextState& t, float v) {
    t.texLowest = std::min(t.texLowest, v);
    t.texBracketLowest = std::min(t.texBracketLowest, v);
}

bool isOpeningDelimiter(int c) {
    return c == '(' || c == '[' || c == '{';
}

bool isClosingDelimiter(int c) {
    return c == ')' || c == ']' || c == '}';
}

// Bracket glyphs come from the symbol alphabet or the base alphabet.
void chooseBracketAlphabet(TexPass& p) {
    chooseTexAlphabet(p, p.ctx->text.texBracketsFromSymbols == 1 ? 3 : 1);
}

// An extra space in units of 0.2 old heights, when it is set.
void bracketSpace(TexPass& p, float space) {
    if (texValueSet(p.ctx, space))
        advanceTextPosition(p.ctx, space * 0.2f * static_cast<float>(p.bracketOldHeight));
}

// The start of a bracket glyph: its phase, the previous token, the kept baseline and height.
void beginBracket(TexPass& p, int phase) {
    // Has to run before a bracket changes the baseline or the character height, because
    // finishBracket restores both from the values kept here.
    const TextState& t = p.ctx->text;
    p.bracketPhase = phase;
    p.previous = TexBracket;
    p.bracketBaseline = t.texBaseline;
    p.bracketOldHeight = t.charHeight;
}

// A factor of 1 counts as not set and leaves the default width factor alone. Callers do this
// before setCharacterHeight, and finishBracket undoes it.
void useBracketWidthFactor(TextState& t) {
    if (t.texBracketWidthFactor != 1.0f) t.defaultWidthFactor = t.texBracketWidthFactor;
}

} // namespace

// --- Fractions -------------------------------------------------------------------------------

int startFraction(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    if (nextNonBlankCode(ctx) != '{') return texFailure(ctx, 137, "Syntax error for fractions");
    if (p.fractionCount == texMaxFractions || p.fractionNesting == texMaxFractionNesting)
        return texFailure(ctx, 138, "Too many fractions");
    advanceTextPosition(ctx, t.characterGap);
    // Fractions are numbered in the order they open. The drawing pass finds the measured sizes by
    // this number, so both passes must open the same fractions in the same order.
    const int k = p.fractionCount++;
    TexFractionEntry& f = fraction(p, k);
    // The level is the nesting depth counted from 1. Part 0 means that neither numerator nor
    // denominator has started yet.
    f = TexFractionEntry{ctx->font.textX, ctx->font.textY, ++p.fractionNesting, 0, 0.0f, 0.0f};
    // Cleared in the measuring pass alone; the drawing pass still needs the values recorded there.
    if (p.pass == 1)
        t.texNumeratorWidth[k] = t.texDenominatorWidth[k] = t.texNumeratorExtra[k] =
            t.texDenominatorExtra[k] = 0.0f;
    return 0;
}

void startNumerator(TexPass& p, TexGroup& group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    // The fraction opened last is the right one here, since startFraction insists on a brace
    // directly after it.
    const int k = p.fractionCount - 1;
    group.fraction = k;
    TexFractionEntry& f = fraction(p, k);
    f.part = 1;
    enterScriptStyle(ctx, 3);
    const float h = texCharHeight(ctx);
    // One character height stands in for both parts until endNumerator and endDenominator record
    // the real ones.
    if (p.pass == 1) t.texNumeratorDepth[k] = t.texDenominatorHeight[k] = h;
    f.height = h;
    if (p.fractionNesting == 1) {
        f.bar = t.texBaseline + 0.42f * h;
    } else {
        const TexFractionEntry& parent = fraction(p, parentFraction(p, k));
        // A fraction inside a numerator puts its bar high enough for its own denominator to fit
        // above the parent's bar; inside a denominator it goes down by its numerator instead. With
        // parent bar 10, both heights 20 and a recorded part of 20, the bar lies at 10 + 6 + 20 +
        // 6 = 42, or at 10 - 6 - 20 - 6 = -22.
        if (parent.part == 1)
            f.bar = parent.bar + 0.3f * parent.height + t.texDenominatorHeight[k] + 0.3f * h;
        else
            f.bar = parent.bar - 0.3f * parent.height - t.texNumeratorDepth[k] - 0.3f * h;
    }
    // Placing needs the recorded widths and extras, so the measuring pass stops here.
    if (p.pass != 0) return;
    t.texBaseline = 0.3f * h + f.bar + t.texNumeratorExtra[k];
    raiseTexGroups(p, p.groupCount - 1);
    // With a numerator 30 wide over a denominator 50 wide, the numerator starts 10 to the right.
    advanceTextPosition(ctx, (widerPart(t, k) - t.texNumeratorWidth[k]) / 2);
}

int endNumerator(TexPass& p, const TexGroup& group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const int k = group.fraction;
    // The measuring pass records the part; the drawing pass places by the record.
    if (p.pass == 1) {
        // The maximum keeps what a nested fraction may already have asked for in endDenominator,
        // which runs before this group closes.
        t.texNumeratorExtra[k] = std::max(t.texNumeratorExtra[k], group.depth);
        // Takes off the gap that follows the last character, so that centring goes by the visible
        // width.
        t.texNumeratorWidth[k] = group.width - t.characterGap;
        t.texNumeratorDepth[k] = group.top + group.depth;
    }
    const TexFractionEntry& f = fraction(p, k);
    // Back to the start of the fraction, so that the denominator begins at the same point as the
    // numerator did.
    moveTo(ctx, f.x, f.y);
    p.previous = TexNumeratorEnd;
    // startDenominator goes by this number because fractions nested in the numerator have raised
    // fractionCount in the meantime.
    p.closedNumerator = k;
    if (p.pass == 1 && nextNonBlankCode(ctx) != '{')
        return texFailure(ctx, 148, "Missing denominator for fractions");
    return 0;
}

void startDenominator(TexPass& p, TexGroup& group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const int k = p.closedNumerator;
    group.fraction = k;
    TexFractionEntry& f = fraction(p, k);
    // Part 2 makes fractions nested from here on move down from this bar instead of up.
    f.part = 2;
    enterScriptStyle(ctx, 4);
    if (p.pass != 0) return;
    const float h = texCharHeight(ctx);
    // Leaves 0.3 heights free under the bar, then one height for the characters: with bar 10,
    // height 20 and no extra, the baseline is -16 and the characters reach up to 4.
    t.texBaseline = f.bar - 0.3f * h - h - t.texDenominatorExtra[k];
    raiseTexGroups(p, p.groupCount - 1);
    advanceTextPosition(ctx, (widerPart(t, k) - t.texDenominatorWidth[k]) / 2);
}

void endDenominator(TexPass& p, const TexGroup& group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const int k = group.fraction;
    const float h = texCharHeight(ctx);
    if (p.pass == 1) {
        // Counts just what rises above a normal character, since startDenominator already allows
        // one height.
        t.texDenominatorExtra[k] = std::max(t.texDenominatorExtra[k], group.top - h);
        t.texDenominatorWidth[k] = group.width - t.characterGap;
        t.texDenominatorHeight[k] = group.top + group.depth;
    }
    const float m = widerPart(t, k);
    // A nested fraction reports to its parent how much further the parent's part must move from
    // the bar. In a numerator its denominator counts, in a denominator its numerator: with height
    // 14, a part of 14 and a parent height of 20, the parent needs at least 4.2 + 14 - 10 = 8.2.
    if (p.fractionNesting > 1 && p.pass == 1) {
        const int j = parentFraction(p, k);
        const TexFractionEntry& parent = fraction(p, j);
        if (parent.part == 1)
            t.texNumeratorExtra[j] = std::max(
                t.texNumeratorExtra[j], 0.3f * h + t.texDenominatorHeight[k] - parent.height / 2);
        else
            t.texDenominatorExtra[j] = std::max(
                t.texDenominatorExtra[j], 0.3f * h + t.texNumeratorDepth[k] - parent.height / 2);
    }
    // Lowered after the test above, which still counts this fraction as open.
    --p.fractionNesting;
    const TexFractionEntry& f = fraction(p, k);
    moveTo(ctx, f.x, f.y);
    drawTexLine(ctx, texPointFrom(ctx, f.x, f.y, 0.0f, f.bar),
                texPointFrom(ctx, f.x, f.y, m, f.bar));
    // Measured from the start of the fraction, so the text goes on after the wider part, whichever
    // part that is.
    advanceTextPosition(ctx, m + 2 * t.characterGap);
}

// --- Roots -----------------------------------------------------------------------------------

int startRoot(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    if (p.rootCount == texMaxRoots) return texFailure(ctx, 136, "Too many nested roots");
    advanceTextPosition(ctx, t.characterGap);
    const float h = texCharHeight(ctx);
    // Roots that are still open get 0.4 heights more; endRadicand adds the sum to the level up to
    // which it raises the extents.
    for (int i = 0; i < p.rootCount; ++i) p.roots[static_cast<size_t>(i)].extra += 0.4f * h;
    p.roots[static_cast<size_t>(p.rootCount++)] =
        TexRootEntry{ctx->font.textX, ctx->font.textY, t.texStyle, 0.0f};
    // Without an index the room for the sign, 1.2 heights, is taken at once. With one,
    // endRootIndex takes it after the index has been set.
    if (nextNonBlankCode(ctx) == '[')
        t.texSquareBrackets = 1;
    else
        advanceTextPosition(ctx, 1.2f * h);
    return 0;
}

void startRootIndex(TexPass& p) {
    PlotContext* ctx = p.ctx;
    // Kept because the index is set on a shifted baseline; endRootIndex puts this one back.
    p.indexBaseline = ctx->text.texBaseline;
    enterScriptStyle(ctx, 1);
    shiftScriptBaseline(ctx, 7);
}

int endRootIndex(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    if (p.rootCount == 0) return texFailure(ctx, 145, "Syntax error - missing root");
    const TexRootEntry& root = p.roots[static_cast<size_t>(p.rootCount - 1)];
    // Style and position go back to those at the root's start before the 1.2 heights are taken, so
    // the width of the index adds nothing to the room before the radicand.
    setTexStyle(ctx, root.style);
    t.texBaseline = p.indexBaseline;
    moveTo(ctx, root.x, root.y);
    advanceTextPosition(ctx, 1.2f * texCharHeight(ctx));
    t.texSquareBrackets = 0;
    p.previous = TexSqrt;
    return 0;
}

void endRadicand(TexPass& p, const TexGroup& group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    if (p.rootCount == 0) return;
    const TexRootEntry& root = p.roots[static_cast<size_t>(--p.rootCount)];
    const float b = t.texBaseline;
    // With height 20, baseline 0, a radicand top of 20 and an extra of 8, the level is 8 + 20 + 8
    // = 36.
    const float top = 0.4f * texCharHeight(ctx) + b + group.top + root.extra;
    raiseHighest(t, top);
    raiseTexGroupsToLine(p, top, true);
    // The root's start was stored without the baseline shift, so the point is moved by b at right
    // angles to the text direction.
    if (t.measureOnly == 0)
        drawRootSign(ctx, root.x - t.textSin * b, root.y - t.textCos * b, group.width, group.top,
                     group.depth, 0.0f);
    advanceTextPosition(ctx, t.characterGap);
}

void drawRootSign(PlotContext* ctx, float x, float y, float w, float top, float depth,
                  float extra) {
    if (ctx->text.measureOnly != 0) return;
    const float h = texCharHeight(ctx);
    const float bar = 0.4f * h + top + extra;
    auto at = [&](float a, float e) { return texPointFrom(ctx, x, y, a, e); };
    // Runs from the short lead-in at half height down to the radicand's depth, up to the bar and
    // along it. The radicand starts 1.2 heights in, so the bar ends where its width w ends: at 84
    // for height 20 and width 60.
    const TexPoint sign[5] = {at(0.0f, 0.5f * h), at(0.25f * h, 0.5f * h), at(0.5f * h, -depth),
                              at(h, bar), at(1.2f * h + w, bar)};
    bufferMove(ctx, sign[0].x, sign[0].y);
    for (int i = 1; i < 5; ++i) bufferDraw(ctx, sign[i].x, sign[i].y);
    // A second downstroke, parallel to the first and 0.1 heights to its left, makes that limb look
    // thicker.
    drawTexLine(ctx, at(0.15f * h, 0.5f * h), at(0.4f * h, -depth));
}

// --- Lines over and under groups -------------------------------------------------------------

int startLine(TexPass& p, int kind) {
    if (nextNonBlankCode(p.ctx) != '{') {
        if (kind == TexOverline) return texFailure(p.ctx, 139, "Syntax error for overstrike");
        if (kind == TexUnderline) return texFailure(p.ctx, 141, "Syntax error for understrike");
        return texFailure(p.ctx, 140, "Syntax error for vec");
    }
    // Each kind has its own counter, indexed by its distance from TexOverline, so the three kind
    // values must stay consecutive with TexOverline lowest.
    ++p.lineCounts[static_cast<size_t>(kind - TexOverline)];
    return 0;
}

void endLine(TexPass& p, const TexGroup& group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    int& count = p.lineCounts[static_cast<size_t>(group.kind - TexOverline)];
    const float h = texCharHeight(ctx);
    const float g = t.characterGap;
    // The count still includes this line. Of two nested underlines the inner one closes first with
    // 2 and lies 0.6 heights under the baseline, the outer one 0.3, descenders aside.
    const float n = static_cast<float>(count);
    const float x = ctx->font.textX, y = ctx->font.textY;
    if (group.kind == TexUnderline) {
        float v = t.texBaseline - n * 0.3f * h;
        // Under a descender the line keeps clear of it, and the extents follow the line.
        if ((group.letterClass & 2) != 0) v -= 0.3f * h;
        lowerLowest(t, v);
        raiseTexGroupsToLine(p, v, false);
        // The end is drawn back by one character gap, the one that follows the last character.
        drawTexLine(ctx, texPointFrom(ctx, group.x, group.y, 0.0f, v),
                    texPointFrom(ctx, x, y, -g, v));
    } else {
        const float v = n * 0.3f * h + group.top + t.texBaseline;
        // The extents take the full level v even where the line itself is drawn lower.
        raiseHighest(t, v);
        raiseTexGroupsToLine(p, v, true);
        // Over short letters only, the line comes down toward them.
        const float drawn = (group.letterClass & 1) == 0 ? v - 0.3f * h : v;
        const TexPoint end = texPointFrom(ctx, x, y, -g, drawn);
        drawTexLine(ctx, texPointFrom(ctx, group.x, group.y, 0.0f, drawn), end);
        if (group.kind == TexVec) {
            // The arrow head is two strokes from the tip, each going one gap back and one gap up
            // or down.
            drawTexLine(ctx, end, texPointFrom(ctx, x, y, -2 * g, drawn + g));
            drawTexLine(ctx, end, texPointFrom(ctx, x, y, -2 * g, drawn - g));
        }
    }
    --count;
}

// --- Brackets --------------------------------------------------------------------------------

float bracketSizeFactor(const char* name) {
    // Names are matched by case, so "big" gives 1.25 and "Big" 1.5. An unknown name gives 0, which
    // no listed size has.
    struct Size {
        const char* name;
        float factor;
    };
    static constexpr Size sizes[] = {
        {"big", 1.25f}, {"Big", 1.5f}, {"bigg", 1.75f}, {"Bigg", 2.0f}, {"low", 0.8f},
    };
    for (const Size& s : sizes)
        if (std::strcmp(name, s.name) == 0) return s.factor;
    return 0.0f;
}

int leftBracket(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const int c = nextTexToken(ctx);
    // A point stands for an invisible bracket: it takes part in the pairing but no glyph is drawn
    // for it.
    if (c != '[' && c != '(' && c != '{' && c != '.')
        return texFailure(ctx, 176, "Not allowed bracket symbol");
    if (p.bracketCount == texMaxBrackets) return texFailure(ctx, 177, "Too many brackets");
    beginBracket(p, 1);
    if (c != '.') bracketSpace(p, t.texOuterBracketSpace);
    const float b = t.texBaseline;
    // The brackets still open take over the extents reached so far, relative to their own
    // baselines. The marks are restarted just below, and content before this inner bracket would
    // otherwise be lost to them.
    for (int j = 0; j < p.bracketCount; ++j) {
        TexBracketEntry& open = p.brackets[static_cast<size_t>(j)];
        if (open.closed) continue;
        open.top = std::max(open.top, t.texBracketHighest - open.base);
        open.bottom = std::min(open.bottom, t.texBracketLowest - open.base);
    }
    t.texBracketLowest = b;
    t.texBracketHighest = 0.0f;
    const int type = c == '(' ? 1 : c == '[' ? 2 : c == '{' ? 3 : 4;
    p.brackets[static_cast<size_t>(p.bracketCount++)] =
        TexBracketEntry{ctx->font.textX, ctx->font.textY, b, 0.0f, 0.0f, type, false};
    const float h = texCharHeight(ctx);
    if (p.hardware && ctx->session.deviceCode != PdfDevice && type != 4)
        advanceTextPosition(ctx, 0.2f * h);
    if (type == 3) advanceTextPosition(ctx, 0.3f * h);
    chooseBracketAlphabet(p);
    // The left glyph is drawn when its "right" knows the height; here it only takes its room.
    p.keptMeasureOnly = t.measureOnly;
    if (p.pass == 0) t.measureOnly = 2;
    typesetTexCharacter(p, c);
    return 0;
}

int rightBracket(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const int c = nextTexToken(ctx);
    if (c != ']' && c != ')' && c != '}' && c != '.')
        return texFailure(ctx, 176, "Not allowed bracket symbol");
    // Closed entries stay in the table, so the partner is the last one still open: for ( [ ] ) the
    // final parenthesis passes over the square bracket and finds entry 0.
    int i = p.bracketCount - 1;
    while (i >= 0 && p.brackets[static_cast<size_t>(i)].closed) --i;
    if (i < 0) return texFailure(ctx, 176, "Missing left bracket symbol");
    TexBracketEntry& bracket = p.brackets[static_cast<size_t>(i)];
    bracket.closed = true;
    beginBracket(p, 2);
    const int oldH = p.bracketOldHeight;
    bracket.top = std::max(bracket.top, t.texBracketHighest - bracket.base);
    bracket.bottom = std::min(bracket.bottom, t.texBracketLowest - bracket.base);
    const float f = p.hardware ? 1.0f : 0.9f;
    const float scale = t.texBracketScale;
    const int content = truncateToInt(bracket.top - bracket.bottom + 0.5f);
    // A top of 40 and a bottom of -10 give a content of 50, and with factor 0.9 and scale 1 a
    // height of 45. The lower limit of 1 covers empty content.
    const int newH = std::max(1, truncateToInt(f * scale * static_cast<float>(content) + 0.5f));
    // Content that reaches below the baseline pulls the glyph down with it. Otherwise the growth
    // from the scale is split evenly above and below.
    if (std::fabs(bracket.bottom) >= ctx->session.tinyValue)
        t.texBaseline += f * scale * bracket.bottom;
    else
        t.texBaseline -= f * bracket.top * (scale - 1) / 2;
    useBracketWidthFactor(t);
    setCharacterHeight(ctx, newH);
    if (p.hardware) t.texBaseline += 0.09f * texCharHeight(ctx);

    // The left glyph is drawn from its stored position with the height and baseline just set, so
    // both glyphs of the pair match; then the position returns to the end of the content.
    const float keptX = ctx->font.textX, keptY = ctx->font.textY;
    moveTo(ctx, bracket.x, bracket.y);
    chooseBracketAlphabet(p);
    if (p.hardware && ctx->session.deviceCode != PdfDevice && newH > 2 * oldH && bracket.type != 4)
        advanceTextPosition(ctx, -0.3f * static_cast<float>(oldH));
    static constexpr int openingGlyph[4] = {'(', '[', '{', 0};
    if (bracket.type != 4) drawTexCharacter(ctx, openingGlyph[bracket.type - 1]);
    moveTo(ctx, keptX, keptY);

    if (c == '.') {
        // The point still goes through typesetTexCharacter below, with its glyph suppressed.
        p.skipGlyph = true;
    } else {
        if ((c == '}' && !p.hardware) || ctx->session.deviceCode == PdfDevice)
            advanceTextPosition(ctx, 0.2f * static_cast<float>(oldH));
        bracketSpace(p, t.texInnerBracketSpace);
        // The larger height brings a larger gap and side space, which is drawn back here: from
        // height 30 to 60 with spacing 0, by 3.
        if (newH > oldH)
            advanceTextPosition(ctx, -(t.spacing + 0.1f) * static_cast<float>(newH - oldH));
    }
    p.keptMeasureOnly = t.measureOnly;
    typesetTexCharacter(p, c);
    return 0;
}

int bigBracket(TexPass& p, float factor) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const int c = nextTexToken(ctx);
    if (!isOpeningDelimiter(c) && !isClosingDelimiter(c))
        return texFailure(ctx, 143, "Not allowed bracket symbol");
    const float f = factor * t.texBracketScale;
    const bool opening = isOpeningDelimiter(c);
    beginBracket(p, opening ? 1 : 2);
    bracketSpace(p, opening ? t.texOuterBracketSpace : t.texInnerBracketSpace);
    const float h = texCharHeight(ctx);
    const int kind = ctx->font.fontKind;
    // Lowers the baseline by half the growth, so the bracket stays centred on the line: height 20
    // and factor 1.5 lower it by 5 for a glyph of 30.
    if (kind != 3) t.texBaseline -= (f - 1) * h / 2;
    if (kind == 1 || kind == 2) t.texBaseline += 0.09f * h;
    useBracketWidthFactor(t);
    setCharacterHeight(ctx, std::max(1, truncateToInt(h * f)));
    chooseBracketAlphabet(p);
    p.keptMeasureOnly = t.measureOnly;
    typesetTexCharacter(p, c);
    return 0;
}

void finishBracket(TexPass& p, int code) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    t.measureOnly = p.keptMeasureOnly;
    const int oldH = p.bracketOldHeight;
    // If the bracket did not change the width factor, resetting the height is enough. Otherwise
    // the factor must be back before the height is set, and texUnit is recomputed for the old
    // height.
    if (t.defaultWidthFactor == p.startWidthFactor) {
        setTexHeight(ctx, oldH);
    } else {
        t.defaultWidthFactor = p.startWidthFactor;
        setCharacterHeight(ctx, oldH);
        t.texUnit = 0.2f * static_cast<float>(oldH);
    }
    t.texBaseline = p.bracketBaseline;
    // Space goes outside after a closing bracket and inside after an opening one; the space in
    // front was added before the glyph. A point matches neither and gets none.
    if (isClosingDelimiter(code)) bracketSpace(p, t.texOuterBracketSpace);
    if (isOpeningDelimiter(code)) bracketSpace(p, t.texInnerBracketSpace);
    p.bracketPhase = 0;
    p.previous = TexBracket;
}

} // namespace kalvot
