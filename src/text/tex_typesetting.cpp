// The formula typesetter: tokens become characters, Greek letters, symbols, scripts, limits,
// styles, sizes, colours and function names along the text direction. The measuring pass
// records the widths of limits and fraction parts; the drawing pass centres them with those
// records.
#include "text/tex_typesetting.h"

#include "devices/device_dispatch.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "text/characters.h"
#include "text/font_hooks.h"
#include "text/messages.h"
#include "text/tex_constructs.h"
#include "text/tex_tokens.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kalvot {

namespace {

// Height factors of the display, text, script and scriptscript styles.
constexpr float styleFactor[4] = {1.0f, 1.0f, 0.6f, 0.5f};

bool isScriptSign(int token) {
    return token == TexSuperscript || token == TexSubscript;
}

bool isBigOperator(int token) {
    return token == TexSum || token == TexProd || token == TexInt || token == TexOint ||
           token == TexLim;
}

bool isOperatorSign(int c) {
    return c == '=' || c == '*' || c == '+' || c == '-' || c == '/';
}

bool isLetter(int c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// What a character adds to its group's letter class: 2 a descender, 1 a tall character.
int letterClassOf(int c) {
    // The descenders leave first, since p, q and y also lie in the range n to y below. The classes
    // are bits that a group combines with OR: x adds 0, b adds 1 and g adds 2, so a group of all
    // three ends with 3.
    if (c == 'g' || c == 'j' || c == 'p' || c == 'q' || c == 'y') return 2;
    const bool shortLetter = c == 'a' || c == 'c' || c == 'e' || (c >= 'n' && c <= 'y');
    return !shortLetter || c == 't' ? 1 : 0;
}

void moveTo(PlotContext* ctx, float x, float y) {
    ctx->font.textX = x;
    ctx->font.textY = y;
}

// The distance from (x, y) to the text position.
float distanceTo(const PlotContext* ctx, float x, float y) {
    // Holds at any text angle but carries no sign: a group that ends behind its start, after a
    // negative space, still gets a positive width.
    const float dx = ctx->font.textX - x, dy = ctx->font.textY - y;
    return std::sqrt(dx * dx + dy * dy);
}

// Whether the scripts of a level are limits above and below an operator.
bool asLimits(const TexPass& p, const TexScriptLevel& level) {
    return isBigOperator(level.base) && p.operatorLimits;
}

// The callers pass operatorCount - 1, the latest operator with limits. Both passes must therefore
// count the same operators in the same order, or the drawing pass would centre a limit with
// another one's width.
float& limitWidth(PlotContext* ctx, bool upper, int entry) {
    TextState& t = ctx->text;
    return upper ? t.texUpperLimitWidth[entry] : t.texLowerLimitWidth[entry];
}

// The start of a script at the current level: its style and baseline, and for limits its place
// centred on the operator.
void startScript(TexPass& p, bool groupForm) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    TexScriptLevel& level = p.levels[static_cast<size_t>(p.level)];
    const bool upper = (groupForm ? p.groups[static_cast<size_t>(p.groupCount - 1)].kind
                                  : p.previous) == TexSuperscript;
    // A script without braces has no TexGroup to hold the outer state, so the level keeps it until
    // endScript. For a braced one openGroup has stored it, and closeGroup brings it back.
    if (!groupForm) {
        level.keptStyle = t.texStyle;
        level.keptLowered = t.texLowered;
        level.keptBaseline = t.texBaseline;
    }
    if (asLimits(p, level)) {
        moveTo(ctx, p.opX, p.opY);
        if (p.pass == 0) {
            const float w = limitWidth(ctx, upper, p.operatorCount - 1);
            // opX lies behind the operator and its gap, so the way back is half the operator, the
            // gap and half the limit. With opW 40, opGap 5 and w 20, an operator begun at 0 ends
            // at 45; going back 20 + 5 + 10 puts the limit at 10 to 30, centred on 0 to 40.
            advanceTextPosition(ctx, -p.opW / 2 - p.opGap - w / 2);
            if (level.base == TexInt || level.base == TexOint)
                advanceTextPosition(ctx, (upper ? 0.5f : -0.5f) * texCharHeight(ctx));
        }
        // Style first, then baseline: the shift is scaled by the style just entered.
        enterScriptStyle(ctx, upper ? 1 : 2);
        shiftScriptBaseline(ctx, upper ? 5 : 6);
    } else {
        enterScriptStyle(ctx, upper ? 1 : 2);
        shiftScriptBaseline(ctx, upper ? 1 : 2);
    }
    // A braced script's own group is the last one open and is left out; the enclosing groups grow
    // to take in the script.
    raiseTexGroups(p, groupForm ? p.groupCount - 1 : p.groupCount);
}

// The end of a script of width w: a limit's width is recorded; the position goes back for a
// second script, or on after the wider of the two.
void endScript(TexPass& p, int sign, float w, const TexGroup* group) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    TexScriptLevel& level = p.levels[static_cast<size_t>(p.level)];
    const bool bigop = isBigOperator(level.base);
    const bool limits = asLimits(p, level);
    const float g = t.characterGap;
    // The measuring pass records the widths that the drawing pass centres by.
    if (limits && p.pass == 1)
        limitWidth(ctx, sign == TexSuperscript, p.operatorCount - 1) =
            level.state == 2 && group != nullptr ? w : w - g;
    // State 1 is the end of a first script. If another sign follows, the position returns to where
    // the script began, so that both start at the same place, and the state stays 1 for scriptSign
    // to check.
    if (level.state == 1) {
        level.firstWidth = w;
        const int next = nextNonBlankCode(ctx);
        if (next == '^' || next == '_') {
            if (group != nullptr)
                moveTo(ctx, group->x, group->y);
            else
                moveTo(ctx, level.x, level.y);
        } else {
            level.state = 0;
            if (bigop) {
                if (limits)
                    moveTo(ctx, p.opX, p.opY);
                else
                    advanceTextPosition(ctx, g);
            }
            advanceTextPosition(ctx, g);
        }
    } else if (level.state == 2) {
        level.state = 0;
        level.secondWidth = w;
        if (limits) {
            moveTo(ctx, p.opX, p.opY);
        } else if (w < level.firstWidth) {
            // With a first width of 20 and a second of 8, the position becomes the scripts' start
            // plus 20. If the second is the wider one, the position already stands at its end and
            // needs no move.
            moveTo(ctx, level.x, level.y);
            advanceTextPosition(ctx, level.firstWidth);
            if (bigop) advanceTextPosition(ctx, g);
        }
        advanceTextPosition(ctx, g);
    }
    if (group == nullptr) {
        setTexStyle(ctx, level.keptStyle);
        t.texBaseline = level.keptBaseline;
        t.texLowered = level.keptLowered;
    }
}

// ^ or _: a script of the current level, or of a new one inside a group.
int scriptSign(TexPass& p, int sign) {
    TexScriptLevel* level = &p.levels[static_cast<size_t>(p.level)];
    if (level->groupCount != p.groupCount) {
        if (p.level == texMaxScriptLevels - 1)
            return texFailure(p.ctx, 143, "Too many nested exponents/indices");
        ++p.level;
        level = &p.levels[static_cast<size_t>(p.level)];
        *level = TexScriptLevel{};
        level->groupCount = p.groupCount;
    }
    // State 0 means no script yet, 1 means one and 2 means both. x^2_3 goes through 0, 1 and 2,
    // and endScript returns it to 0; x^2^3 meets its second ^ in state 1 with the same sign and
    // fails.
    if (level->state == 0) {
        level->state = 1;
        level->firstKind = sign;
        level->groupCount = p.groupCount;
        level->base = p.previous;
        level->x = p.ctx->font.textX;
        level->y = p.ctx->font.textY;
    } else if (level->state == 2 || level->firstKind == sign) {
        return texFailure(p.ctx, 144, "Syntax error for Indices/Exponents");
    } else {
        level->state = 2;
    }
    p.previous = sign;
    return 0;
}

int openGroup(TexPass& p) {
    PlotContext* ctx = p.ctx;
    const TextState& t = ctx->text;
    if (p.groupCount == texMaxGroups) return texFailure(ctx, 146, "Too many nested parenthesis");
    TexGroup& group = p.groups[static_cast<size_t>(p.groupCount++)];
    // The record must be taken before a construct below changes style or baseline, since
    // closeGroup restores from it. Its kind is the token before the brace and decides what closing
    // the group does.
    group = TexGroup{ctx->font.textX,
                     ctx->font.textY,
                     t.texBaseline,
                     0.0f,
                     0.0f,
                     t.texStyle,
                     t.texBaseHeight,
                     t.texLowered,
                     p.previous,
                     ctx->font.currentAlphabet,
                     p.explicitFont,
                     t.charHeight,
                     ctx->colour.currentColour,
                     0,
                     0.0f,
                     -1};
    if (group.kind == TexFraction)
        startNumerator(p, group);
    else if (group.kind == TexNumeratorEnd)
        startDenominator(p, group);
    else if (isScriptSign(group.kind))
        startScript(p, true);
    p.previous = '{';
    return 0;
}

int closeGroup(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    if (p.groupCount == 0) return texFailure(ctx, 147, "Unbalanced parenthesis");
    p.previous = '}';
    TexGroup& group = p.groups[static_cast<size_t>(--p.groupCount)];
    group.width = distanceTo(ctx, group.x, group.y);
    if (group.kind == TexOverline || group.kind == TexUnderline || group.kind == TexVec)
        endLine(p, group);
    // The inner level has to go before endScript looks at the current one. In x^{a_b} the _ opened
    // level 1 at group count 1; closing the brace lowers the count to 0, so level 1 is dropped and
    // endScript finds level 0, which holds the ^.
    if (p.level > 0 && p.levels[static_cast<size_t>(p.level)].groupCount != p.groupCount) {
        p.levels[static_cast<size_t>(p.level)] = TexScriptLevel{};
        --p.level;
    }
    if (isScriptSign(group.kind)) {
        endScript(p, group.kind, group.width, &group);
    } else if (group.kind == TexFraction) {
        if (endNumerator(p, group) != 0) return 1;
    } else if (group.kind == TexNumeratorEnd) {
        endDenominator(p, group);
    } else if (group.kind == TexSqrt) {
        endRadicand(p, group);
    }
    // The enclosing group holds what this one held.
    if (p.groupCount > 0)
        p.groups[static_cast<size_t>(p.groupCount - 1)].letterClass |= group.letterClass;
    if (ctx->colour.currentColour != group.colour) setColourDispatch(ctx, group.colour);
    // The base height returns before the style, because setTexStyle computes the character height
    // from it when the old or the new style is a script one.
    t.texBaseHeight = group.baseHeight;
    setTexHeight(ctx, group.height);
    setTexStyle(ctx, group.style);
    t.texBaseline = group.baseline;
    t.texLowered = group.lowered;
    ctx->font.currentAlphabet = group.alphabet;
    p.explicitFont = group.explicitFont;
    return 0;
}

int groupToken(TexPass& p, int token) {
    switch (token) {
    case TexSuperscript:
    case TexSubscript:
        return scriptSign(p, token);
    case '{':
        return openGroup(p);
    case '}':
        return closeGroup(p);
    case '[':
        startRootIndex(p);
        return 0;
    case ']':
        return endRootIndex(p);
    default:
        return 0;
    }
}

// "sum", "prod", "int", "oint" and "lim", with "limits" or "nolimits" right after them.
void bigOperator(TexPass& p, int code) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    // Looks one token ahead and, if it is no limits switch, puts the position back so that the
    // main loop reads it again. Only blanks can precede the command character here, so no $ is
    // crossed and math mode needs no restoring. texName may now hold the next command's name, so
    // what follows must go by code alone. limitsMode belongs to the pass, so a switch also holds
    // for later operators.
    if (nextNonBlankCode(ctx) == static_cast<unsigned char>(t.texEscapeChar)) {
        const int position = t.texPosition;
        float unused = 0.0f;
        const int token = nextTexToken(ctx);
        const int mode =
            token == TexCommand ? lookupTexCommand(t.texName, TexLimitsTable, &unused) : -1;
        if (mode == TexLimits)
            p.limitsMode = 1;
        else if (mode == TexNoLimits)
            p.limitsMode = 2;
        else
            t.texPosition = position;
    }
    advanceTextPosition(ctx, t.characterGap);
    float w = 0.0f;
    if (code == TexLim) {
        ctx->font.currentAlphabet = 1;
        for (const char c : {'l', 'i', 'm'}) w += drawTexCharacter(ctx, c);
        ctx->font.currentAlphabet = 3;
    } else {
        w = drawTexCharacter(ctx, code - 200);
    }
    p.opW = w - t.characterGap;
    p.opGap = t.characterGap;
    // From the 21st operator in a message on, the records are full: its scripts are set as
    // with "nolimits".
    p.operatorLimits = p.limitsMode == 1 && p.operatorCount < texMaxOperators;
    if (p.operatorLimits) {
        p.opX = ctx->font.textX;
        p.opY = ctx->font.textY;
        // Zeroed so that an operator with one limit or none keeps no width from an earlier
        // message.
        if (p.pass == 1)
            t.texLowerLimitWidth[p.operatorCount] = t.texUpperLimitWidth[p.operatorCount] = 0.0f;
        ++p.operatorCount;
    }
}

int operatorCommand(TexPass& p, int code) {
    FontState& f = p.ctx->font;
    const int kept = f.currentAlphabet;
    f.currentAlphabet = 3;
    int result = 0;
    switch (code) {
    case TexFraction:
        result = startFraction(p);
        break;
    case TexSqrt:
        result = startRoot(p);
        break;
    case TexOverline:
    case TexUnderline:
    case TexVec:
        result = startLine(p, code);
        break;
    default:
        bigOperator(p, code);
        break;
    }
    f.currentAlphabet = kept;
    // This is how a construct reaches the tokens after it: openGroup copies previous into the
    // group's kind, and scriptSign copies it into the level's base.
    if (result == 0) p.previous = code;
    return result;
}

// An upright function name between two gaps.
void functionName(TexPass& p, const char* name) {
    PlotContext* ctx = p.ctx;
    FontState& f = ctx->font;
    const int kept = f.currentAlphabet;
    f.currentAlphabet = 1;
    advanceTextPosition(ctx, ctx->text.characterGap);
    // previous ends as the last letter, so a script after sin has n as its base and is set as an
    // ordinary script, not as a limit.
    for (const char* c = name; *c != '\0'; ++c) {
        drawTexCharacter(ctx, static_cast<unsigned char>(*c));
        p.previous = static_cast<unsigned char>(*c);
    }
    advanceTextPosition(ctx, ctx->text.characterGap);
    f.currentAlphabet = kept;
}

int command(TexPass& p) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    const char* name = t.texName;
    float value = 0.0f;
    // A hit is tested with >= 0 throughout, because displaystyle and the tables that hold names
    // alone give 0.
    int r = lookupTexCommand(name, TexGreekTable, &value);
    if (r >= 0) {
        chooseTexAlphabet(p, 2);
        typesetTexCharacter(p, r);
        return 0;
    }
    if (lookupTexCommand(name, TexSpacingTable, &value) >= 0) {
        advanceTextPosition(ctx, value * texCharHeight(ctx));
        return 0;
    }
    if (std::strcmp(name, "left") == 0) return leftBracket(p);
    if (std::strcmp(name, "right") == 0) return rightBracket(p);
    if (const float factor = bracketSizeFactor(name); factor > 0.0f) return bigBracket(p, factor);
    if ((r = lookupTexCommand(name, TexSymbolTable, &value)) >= 0) {
        chooseTexAlphabet(p, 3);
        typesetTexCharacter(p, r);
        return 0;
    }
    if ((r = lookupTexCommand(name, TexFontTable, &value)) >= 0) {
        // Unlike chooseTexAlphabet, which lasts for one character, a font switch holds until the
        // enclosing group closes. Meanwhile explicitFont stops math mode from choosing an alphabet
        // for each character.
        ctx->font.currentAlphabet = r;
        p.explicitFont = true;
        return 0;
    }
    if ((r = lookupTexCommand(name, TexStyleTable, &value)) >= 0) {
        setTexStyle(ctx, r);
        return 0;
    }
    if (lookupTexCommand(name, TexSizeTable, &value) >= 0) {
        // Sizes refer to the height at the start of the pass, not to the present one, so they do
        // not multiply: from 36, large gives 43.2 + 0.5, cut to 43, even after small.
        t.texBaseHeight = truncateToInt(static_cast<float>(p.startHeight) * value + 0.5f);
        setTexHeight(ctx, t.texBaseHeight);
        return 0;
    }
    if (lookupTexCommand(name, TexColourTable, &value) >= 0) {
        colourByName(ctx, name);
        return 0;
    }
    if (lookupTexCommand(name, TexFunctionTable, &value) >= 0) {
        functionName(p, name);
        return 0;
    }
    if (lookupTexCommand(name, TexCopyrightTable, &value) >= 0) {
        chooseTexAlphabet(p, 1);
        typesetTexCharacter(p, ctx->font.characterSet == 0 ? 264 : 169);
        return 0;
    }
    if ((r = lookupTexCommand(name, TexOperatorTable, &value)) >= 0) return operatorCommand(p, r);
    // limits and nolimits also end here unless they come right after a big operator, since no
    // lookup above uses their table.
    return texFailure(ctx, 142, "Unknown TeX command");
}

void startPass(TexPass& p, PlotContext* ctx, int pass) {
    TextState& t = ctx->text;
    const FontState& f = ctx->font;
    // Groups, levels and the operator count start afresh, but the limit widths live in TextState
    // and so last from the measuring pass to the drawing pass. texPosition is not set here: it has
    // to stand at the start of the message when a pass begins.
    p = TexPass{};
    p.ctx = ctx;
    p.pass = pass;
    p.startHeight = t.charHeight;
    t.texBaseHeight = t.charHeight;
    p.limitsMode = t.texOption;
    t.texUnit = 0.2f * texCharHeight(ctx);
    p.hardware = (f.fontKind == 1 || f.fontKind == 2) && t.texBracketsFromSymbols == 0;
    p.startWidthFactor = t.defaultWidthFactor;
    t.texLowest = t.texHighest = t.texBracketLowest = t.texBracketHighest = 0.0f;
    t.texMathMode = 0;
}

int runPass(TexPass& p) {
    for (;;) {
        const int token = nextTexToken(p.ctx);
        if (token == TexEnd) return 0;
        int result = 0;
        // The kind decides, not the code: an escaped { has the same code as one that opens a
        // group.
        switch (p.ctx->text.texTokenKind) {
        case TexCommandKind:
            result = command(p);
            break;
        case TexGroupKind:
            result = groupToken(p, token);
            break;
        default:
            typesetTexCharacter(p, token);
            break;
        }
        if (result != 0) return result;
    }
}

} // namespace

float texCharHeight(const PlotContext* ctx) {
    return static_cast<float>(ctx->text.charHeight);
}

float drawTexCharacter(PlotContext* ctx, int code) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    const float x0 = f.textX, y0 = f.textY;
    const float b = t.texBaseline;
    // The baseline is an offset at right angles to the text, with plot y growing downwards: at
    // angle 0 and b = 10, a character at y = 500 is drawn at 490. Adding the same offset
    // afterwards leaves only the advance along the text, so textX and textY stay on the formula's
    // main line.
    f.textX -= t.textSin * b;
    f.textY -= t.textCos * b;
    drawCharacter(ctx, code);
    f.textX += t.textSin * b;
    f.textY += t.textCos * b;
    const float top = texCharHeight(ctx) + b;
    t.texHighest = std::max(t.texHighest, top);
    t.texBracketHighest = std::max(t.texBracketHighest, top);
    t.texLowest = std::min(t.texLowest, b);
    t.texBracketLowest = std::min(t.texBracketLowest, b);
    return distanceTo(ctx, x0, y0);
}

void setTexHeight(PlotContext* ctx, int h) {
    // texUnit is a fifth of the character height and has to be renewed after every height change,
    // since the operator spaces are multiples of it.
    if (h != ctx->text.charHeight) setCharacterHeight(ctx, h);
    ctx->text.texUnit = 0.2f * texCharHeight(ctx);
}

void setTexStyle(PlotContext* ctx, int style) {
    TextState& t = ctx->text;
    if (style != t.texStyle) {
        // Styles 0 and 1 share the factor 1, so a change between them leaves the height alone.
        // Entering style 2 with a base height of 36 gives 21.6 + 0.5, cut to 22.
        if (style >= 2 || t.texStyle >= 2) {
            const int h =
                truncateToInt(static_cast<float>(t.texBaseHeight) * styleFactor[style] + 0.5f);
            if (h != t.charHeight) setCharacterHeight(ctx, h);
        }
        t.texStyle = style;
    }
    t.texUnit = 0.2f * texCharHeight(ctx);
}

void enterScriptStyle(PlotContext* ctx, int kind) {
    TextState& t = ctx->text;
    const float factor = kind <= 2 ? t.texScriptFactor : 1.0f;
    const int old = t.texStyle;
    int style = old == 3 ? 3 : old + 1;
    // Scripts pass over the text style: they go from 0 or 1 to 2, and from 2 to 3. Style 3 is the
    // last, and a script inside it shrinks no further.
    if (kind <= 2 && style == 1) style = 2;
    if (style != old && style != 1) {
        const int h =
            truncateToInt(static_cast<float>(t.texBaseHeight) * styleFactor[style] * factor + 0.5f);
        if (h != t.charHeight) setCharacterHeight(ctx, h);
    }
    t.texStyle = style;
    if (kind == 2 || kind == 4) t.texLowered = 1;
    t.texUnit = 0.2f * texCharHeight(ctx);
}

void shiftScriptBaseline(PlotContext* ctx, int kind) {
    TextState& t = ctx->text;
    // d is the script's height, so the style must already be the script's. With a base height of
    // 36, style 2 and a script factor of 1, d is 22: a superscript rises by 24.2, or by 19.8
    // inside a lowered part, and a subscript sinks by 13.2. The shifts add to the present
    // baseline, so nested scripts accumulate.
    const auto d = static_cast<float>(truncateToInt(
        static_cast<float>(t.texBaseHeight) * styleFactor[t.texStyle] * t.texScriptFactor + 0.5f));
    switch (kind) {
    case 1:
        t.texBaseline += (t.texLowered == 1 ? 0.9f : 1.1f) * d;
        break;
    case 2:
        t.texBaseline -= 0.6f * d;
        break;
    case 5:
        t.texBaseline += 2.3f * d;
        break;
    case 6:
        t.texBaseline -= 1.8f * d;
        break;
    case 7:
        t.texBaseline += 1.25f * d;
        break;
    default:
        break;
    }
}

void chooseTexAlphabet(TexPass& p, int alphabet) {
    FontState& f = p.ctx->font;
    // Only the first call before a character saves the alphabet. A second one would otherwise save
    // a temporary alphabet as the one to restore.
    if (!p.temporaryAlphabet) p.savedAlphabet = f.currentAlphabet;
    p.temporaryAlphabet = true;
    f.currentAlphabet = alphabet;
}

void typesetTexCharacter(TexPass& p, int code) {
    PlotContext* ctx = p.ctx;
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    const bool math = t.texMathMode == 1;
    if (!p.temporaryAlphabet && !p.explicitFont && math && f.texFontOption != 0)
        chooseTexAlphabet(p, isLetter(code) ? 4 : 1);
    const int sign = p.previous;
    const bool script = isScriptSign(sign);
    // Must run while p.previous is still the sign, which startScript reads, and before the
    // operator spaces, so that these use the script's texUnit.
    if (script) startScript(p, false);
    const bool spaced = math && isOperatorSign(code);
    if (spaced) advanceTextPosition(ctx, t.texOperatorSpace * t.texUnit);
    float w = 0.0f;
    if (p.skipGlyph)
        p.skipGlyph = false;
    else
        w = drawTexCharacter(ctx, code);
    int value = code;
    if (p.previous == TexBracket && p.bracketPhase != 0) {
        finishBracket(p, code);
        value = TexBracket;
    }
    // Depends on the alphabet in use, so it has to come before the old one is put back below. In
    // the symbol table 127 is cdot.
    if (f.currentAlphabet == 3 && code == 127) advanceTextPosition(ctx, 0.25f * texCharHeight(ctx));
    if (spaced) advanceTextPosition(ctx, t.texOperatorSpace * t.texUnit);
    if (p.groupCount > 0) {
        TexGroup& group = p.groups[static_cast<size_t>(p.groupCount - 1)];
        group.top = std::max(group.top, texCharHeight(ctx));
        group.letterClass |= letterClassOf(code);
    }
    if (script) endScript(p, sign, w, nullptr);
    if (p.temporaryAlphabet) {
        f.currentAlphabet = p.savedAlphabet;
        p.temporaryAlphabet = false;
    }
    p.previous = value;
}

// The 1 is meant to be returned at once by the caller: it travels through command or groupToken to
// runPass, which ends the pass at the first nonzero result.
int texFailure(PlotContext* ctx, int number, const char* text) {
    setUserMessage(ctx, text);
    enterRoutine(1, 3, "messag");
    warn(ctx, number);
    return 1;
}

bool texValueSet(const PlotContext* ctx, float v) {
    return std::fabs(v) > ctx->session.tinyValue;
}

TexPoint texPointFrom(const PlotContext* ctx, float x0, float y0, float a, float e) {
    const TextState& t = ctx->text;
    // a runs along the text and e upwards from it. From (100, 200) with a = 30 and e = 10, the
    // point is (130, 190) at angle 0 and (90, 170) at 90 degrees.
    return {x0 + a * t.textCos - e * t.textSin, y0 - a * t.textSin - e * t.textCos};
}

void drawTexLine(PlotContext* ctx, TexPoint from, TexPoint to) {
    if (ctx->text.measureOnly != 0) return;
    bufferMove(ctx, from.x, from.y);
    bufferDraw(ctx, to.x, to.y);
}

void raiseTexGroups(TexPass& p, int end) {
    const TextState& t = p.ctx->text;
    const float top = texCharHeight(p.ctx) + t.texBaseline;
    for (int i = 0; i < end; ++i) {
        TexGroup& group = p.groups[static_cast<size_t>(i)];
        // top and depth are both measured from the group's own baseline, and depth is positive
        // downwards. For a group on baseline 0, a subscript of height 22 on baseline -13 offers a
        // top of 9 and a depth of 13; the larger of old and new stays.
        group.top = std::max(group.top, top - group.baseline);
        if (t.texBaseline < group.baseline)
            group.depth = std::max(group.depth, group.baseline - t.texBaseline);
    }
}

void raiseTexGroupsToLine(TexPass& p, float v, bool above) {
    for (int i = 0; i < p.groupCount; ++i) {
        TexGroup& group = p.groups[static_cast<size_t>(i)];
        if (above)
            group.top = std::max(group.top, v - group.baseline);
        else if (v < group.baseline)
            group.depth = std::max(group.depth, group.baseline - v);
    }
}

int typesetTex(PlotContext* ctx, int pass) {
    TextState& t = ctx->text;
    const int keptStyle = t.texStyle, keptLowered = t.texLowered;
    const float keptBaseline = t.texBaseline;
    const int keptAlphabet = ctx->font.currentAlphabet;
    TexPass p;
    startPass(p, ctx, pass);
    const int result = runPass(p);
    // Reached after a failure too, so an unfinished group or script leaves no changed style,
    // baseline or alphabet behind. Character height, colour and math mode stay as the pass left
    // them.
    t.texStyle = keptStyle;
    t.texLowered = keptLowered;
    t.texBaseline = keptBaseline;
    ctx->font.currentAlphabet = keptAlphabet;
    return result;
}

} // namespace kalvot
