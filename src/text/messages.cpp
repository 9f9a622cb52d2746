#include "text/messages.h"

#include "devices/device_dispatch.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/area_fill.h"
#include "draw/frames.h"
#include "draw/shielding.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "text/characters.h"
#include "text/font_hooks.h"
#include "text/stroked_fonts.h"
#include "text/text_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace kalvot {

namespace {

// The MESS entry of the shield classes: texts shield themselves; and the class given to the
// regions they define.
constexpr int messageShieldClass = 0;
constexpr int messageShieldKind = 1;

bool continues(int x, int y) {
    return x == 999 && y == 999;
}

// The codes of text, decoded and composed into TextState::codes; their count (0 when none).
int decodeMessage(PlotContext* ctx, const char* text) {
    TextState& t = ctx->text;
    int count = decodeText(ctx, text != nullptr ? text : "", t.codes, maxMessageCodes,
                           ctx->font.characterSet);
    if (count > 0) composeAccents(ctx, t.codes, &count);
    t.codeCount = std::max(count, 0);
    return t.codeCount;
}

// A standard PostScript font with variants: its name without the "-German" of the re-encoded
// font and its number, so that the Symbol and italic switches can come back to it.
void keepBaseFontName(PlotContext* ctx) {
    FontState& f = ctx->font;
    if (f.fontKind != 1 || f.psFontVariants == 0) return;
    copyText(f.psBaseFontName, f.fontName, 80);
    if (char* suffix = std::strstr(f.psBaseFontName, "-German")) *suffix = '\0';
    f.psFontSaved = static_cast<uint8_t>(f.psFontNumber);
}

void restoreBaseFont(PlotContext* ctx) {
    FontState& f = ctx->font;
    if (f.psFontSwitched != 1) return;
    selectStandardFont(ctx, f.psBaseFontName);
    f.psFontSwitched = 0;
}

// The layout values, alphabet and colour at the start of a message.
void startLayout(PlotContext* ctx) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    f.currentAlphabet = f.defaultAlphabet;
    t.shiftActive = 0;
    t.shiftReturnAlphabet = f.defaultAlphabet;
    t.messageColour = ctx->colour.currentColour;
    t.fixedWidth = t.defaultFixedWidth;
    t.fixedWidthFactor = t.defaultFixedWidthFactor;
    t.spacing = t.defaultSpacing;
    t.widthFactor = t.defaultWidthFactor;
    t.slant = t.defaultSlant;
    t.instructionRaise = t.instructionRaise2 = 0.0f;
}

// The start state shared by drawing and measuring.
void startMessage(PlotContext* ctx, int count) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    f.previousFromBase = -1;
    t.codeCount = count;
    f.selectedAlphabet = 0;
    f.messageHeight = t.charHeight;
}

void clearMarksForUserAlphabets(PlotContext* ctx) {
    if (ctx->font.userAlphabetsOn != 0)
        std::fill(std::begin(ctx->text.instructionMarks), std::end(ctx->text.instructionMarks),
                  0.0f);
}

// The height and colour of the message start, where a character or formula changed them.
void restoreHeightAndColour(PlotContext* ctx) {
    if (ctx->text.charHeight != ctx->font.messageHeight)
        setCharacterHeight(ctx, ctx->font.messageHeight);
    if (ctx->colour.currentColour != ctx->text.messageColour)
        setColourDispatch(ctx, ctx->text.messageColour);
}

// The distance from the text position (0, 0) to the end of the last character without its gap.
int lengthSoFar(const PlotContext* ctx) {
    const TextState& t = ctx->text;
    const FontState& f = ctx->font;
    const float g = t.characterGap;
    const float x = f.textX - t.textCos * g;
    const float y = f.textY + t.textSin * g;
    return roundToInt(std::sqrt(x * x + y * y));
}

bool isIndexChar(int code, int8_t c) {
    return code == static_cast<unsigned char>(c);
}

// The index-mode height of raised and lowered text.
int indexHeight(const PlotContext* ctx) {
    return roundToInt(static_cast<float>(ctx->text.charHeight) * ctx->text.indexHeightFactor);
}

// Warns when a text starts or ends outside the page: counted as a warning and printed, with
// the first 8 bytes of the text as warnings echo a caller's text, in the warning stream.
void checkOnPage(PlotContext* ctx, int px, int py, bool start, const char* text) {
    if (ctx->plotOptions.outOfPageCheckOff == 1 || ctx->view3d.planeProjection == 1) return;
    const SessionState& s = ctx->session;
    if (px >= 0 && px <= s.pageWidthUnits && py >= 0 && py <= s.pageHeightUnits) return;
    MessageState& m = ctx->message;
    ++m.warningCount;
    if (m.warningUnit == 0 || !m.warningsOn) return;
    openErrorFile(ctx);
    std::FILE* out = ctx->output.warningStream != nullptr ? ctx->output.warningStream : stdout;
    char head[9];
    copyText(head, text != nullptr ? text : "", 8);
    std::fprintf(out,
                 start ? " <<<< Warning: Startpoint (%5d/%5d) "
                       : " <<<< Warning: Endpoint   (%5d/%5d) ",
                 px, py);
    std::fprintf(out, "in MESSAG out of page - (%s).\n", echoedText(head).text);
}

// Which of the index control characters the decoded codes hold.
void scanIndexChars(const PlotContext* ctx, bool* raised, bool* lowered) {
    const TextState& t = ctx->text;
    *raised = *lowered = false;
    if (t.indexMode == 0 || t.texMode == 1) return;
    for (int i = 0; i < t.codeCount; ++i) {
        *raised = *raised || isIndexChar(t.codes[i], t.raiseChar);
        *lowered = *lowered || isIndexChar(t.codes[i], t.lowerChar);
    }
}

// The rectangle of the background box, frame and shield of a text of height, depth and width
// measured by measureText, drawn with its upper-left corner at (x, y).
TextBox boxAround(const PlotContext* ctx, int height, int depth, int width, float x, float y,
                  bool raised, bool lowered) {
    const TextState& t = ctx->text;
    const auto h = static_cast<float>(t.charHeight);
    const float margin = (t.boxMarginFactor - 1.0f) * h;
    const float a = (t.indexHeightFactor + t.indexShiftFactor - 1.0f) * h;
    const float indexRoom = (raised ? a : 0.0f) + (lowered ? a : 0.0f);
    const float dxb = -margin;
    const float dyb = -margin - static_cast<float>(height - t.charHeight) - indexRoom;
    TextBox box;
    box.x = truncateToInt(x + t.textCos * dxb + t.textSin * dyb);
    box.y = truncateToInt(y - t.textSin * dxb + t.textCos * dyb);
    box.height = truncateToInt(2.0f * margin + static_cast<float>(height + depth) + indexRoom);
    box.width = truncateToInt(2.0f * margin) + width;
    return box;
}

// The filled background box in textBoxColour, drawn before the text; whether the text has
// raised or lowered parts is read from the codes that measuring it decoded.
void drawBackgroundBox(PlotContext* ctx, const char* text, float x, float y) {
    TextState& t = ctx->text;
    const int keptColour = ctx->colour.currentColour;
    const int keptPattern = ctx->curve.shadingPattern;
    int height, depth, width;
    measureText(ctx, text, &height, &depth, &width);
    bool raised, lowered;
    scanIndexChars(ctx, &raised, &lowered);
    const TextBox box = boxAround(ctx, height, depth, width, x, y, raised, lowered);
    const auto right = static_cast<float>(box.width - 1);
    const auto bottom = static_cast<float>(box.height - 1);
    float bx[4] = {0.0f, 0.0f, right, right};
    float by[4] = {0.0f, bottom, bottom, 0.0f};
    rotatePoints(bx, by, 4, -t.textSin, t.textCos);
    for (int i = 0; i < 4; ++i) {
        bx[i] += static_cast<float>(box.x);
        by[i] += static_cast<float>(box.y);
    }
    setColourDispatch(ctx, t.textBoxColour);
    setShadingPattern(ctx, 16);
    fillPolygon(ctx, bx, by, 4);
    if (ctx->curve.shadingPattern != keptPattern) setShadingPattern(ctx, keptPattern);
    if (ctx->colour.currentColour != keptColour) setColourDispatch(ctx, keptColour);
}

// The codes of a message in index mode: raise, lower and reset move the base line and change
// the height; the others are drawn. The base line is back where it started at the end.
void drawIndexCodes(PlotContext* ctx, bool* raised, bool* lowered) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    float ax = 0.0f, ay = 0.0f;
    for (int i = 0; i < t.codeCount; ++i) {
        const int code = t.codes[i];
        if (isIndexChar(code, t.raiseChar)) {
            *raised = true;
            const float d = static_cast<float>(t.charHeight) * t.indexShiftFactor;
            f.textY -= t.textCos * d;
            f.textX -= t.textSin * d;
            ay += t.textCos * d;
            ax += t.textSin * d;
            setCharacterHeight(ctx, indexHeight(ctx));
        } else if (isIndexChar(code, t.lowerChar)) {
            *lowered = true;
            setCharacterHeight(ctx, indexHeight(ctx));
            const float d = static_cast<float>(t.charHeight) * t.indexShiftFactor;
            f.textY += t.textCos * d;
            f.textX += t.textSin * d;
            ay -= t.textCos * d;
            ax -= t.textSin * d;
        } else if (isIndexChar(code, t.resetChar)) {
            setCharacterHeight(ctx, f.messageHeight);
            f.textX += ax;
            f.textY += ay;
            ax = ay = 0.0f;
        } else {
            drawCharacter(ctx, code);
        }
    }
    f.textX += ax;
    f.textY += ay;
}

// Formula mode: the typesetter measures the formula, then draws it from the same start when
// the measuring succeeded. User alphabets are off meanwhile.
int typesetFormula(PlotContext* ctx, bool drawing) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    const int keptUserAlphabets = f.userAlphabetsOn;
    f.userAlphabetsOn = 0;
    t.measureOnly = 1;
    t.texPosition = 0;
    const float startX = f.textX, startY = f.textY;
    const int result = typesetTex(ctx, 1);
    if (drawing) t.measureOnly = 0;
    f.selectedAlphabet = 0;
    restoreHeightAndColour(ctx);
    if (result == 0) {
        t.texPosition = 0;
        f.textX = startX;
        f.textY = startY;
        typesetTex(ctx, 0);
    }
    f.userAlphabetsOn = keptUserAlphabets;
    return result;
}

} // namespace

void advanceTextPosition(PlotContext* ctx, float d) {
    ctx->font.textX += d * ctx->text.textCos;
    ctx->font.textY -= d * ctx->text.textSin;
}

TextBox textBoxOf(PlotContext* ctx, const char* text, float x, float y, bool raised, bool lowered) {
    int height, depth, width;
    measureText(ctx, text, &height, &depth, &width);
    return boxAround(ctx, height, depth, width, x, y, raised, lowered);
}

void messageCorner(const PlotContext* ctx, int x, int y, float* cornerX, float* cornerY) {
    if (!continues(x, y)) {
        *cornerX = static_cast<float>(x);
        *cornerY = static_cast<float>(y);
        return;
    }
    // The text position lies on the base line, h - 1 below the corner across the text.
    const TextState& t = ctx->text;
    const SessionState& s = ctx->session;
    const auto h1 = static_cast<float>(t.charHeight - 1);
    *cornerX = ctx->font.textX - h1 * t.textSin - static_cast<float>(s.originShiftX);
    *cornerY = ctx->font.textY - h1 * t.textCos - static_cast<float>(s.originShiftY);
}

void drawMessage(PlotContext* ctx, const char* text, int x, int y) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    const SessionState& s = ctx->session;
    float cornerX, cornerY;
    messageCorner(ctx, x, y, &cornerX, &cornerY);
    if (t.textBoxColour != -1) drawBackgroundBox(ctx, text, cornerX, cornerY);

    const int count = decodeMessage(ctx, text);
    if (count <= 0) return;
    startMessage(ctx, count);
    t.measureOnly = 0;
    const int h1 = t.charHeight - 1;
    keepBaseFontName(ctx);
    startLayout(ctx);
    if (!continues(x, y)) {
        f.textX = static_cast<float>(x + s.originShiftX) + static_cast<float>(h1) * t.textSin;
        f.textY = static_cast<float>(y + s.originShiftY) + static_cast<float>(h1) * t.textCos;
        f.messageStartX = f.textX;
        f.messageStartY = f.textY;
        clearMarksForUserAlphabets(ctx);
        checkOnPage(ctx, x + s.originShiftX, y + s.originShiftY, true, text);
    }

    bool raised = false, lowered = false;
    if (t.texMode == 1) {
        typesetFormula(ctx, true);
    } else if (t.indexMode != 0) {
        drawIndexCodes(ctx, &raised, &lowered);
    } else {
        for (int i = 0; i < t.codeCount; ++i) drawCharacter(ctx, t.codes[i]);
    }

    checkOnPage(ctx, roundToInt(f.textX - t.textCos * t.characterGap),
                roundToInt(f.textY + t.textSin * t.characterGap), false, text);
    restoreHeightAndColour(ctx);

    ShieldState& sh = ctx->shield;
    const bool shielded = sh.classShieldOn[messageShieldClass] == 1;
    if (shielded || t.textFrame != 0) {
        const TextBox box = textBoxOf(ctx, text, cornerX, cornerY, raised, lowered);
        const auto angle = static_cast<float>(t.textAngle);
        if (t.textFrame != 0)
            drawFrame(ctx, box.x, box.y, box.width, box.height, t.textFrame, angle);
        if (shielded) {
            sh.definingShieldClass = messageShieldKind;
            shieldRectangle(ctx, box.x, box.y, box.width, box.height, angle);
            sh.definingShieldClass = 0;
        }
    }
    restoreBaseFont(ctx);
}

void drawTextWithHeightAngle(PlotContext* ctx, const char* text, int x, int y, int angle,
                             int height) {
    const int keptHeight = ctx->text.charHeight;
    const int keptAngle = ctx->text.textAngle;
    if (height != keptHeight) setCharacterHeight(ctx, height);
    if (angle != keptAngle) setTextAngle(ctx, angle);
    if (continues(x, y)) x = 1000;
    drawMessage(ctx, text, x, y);
    if (height != keptHeight) setCharacterHeight(ctx, keptHeight);
    if (angle != keptAngle) setTextAngle(ctx, keptAngle);
}

int messageLength(PlotContext* ctx, const char* text) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    const int count = decodeMessage(ctx, text);
    if (count <= 0) return 0;
    startMessage(ctx, count);
    t.measureOnly = 1;
    const float keptX = f.textX, keptY = f.textY;
    const float keptStartX = f.messageStartX, keptStartY = f.messageStartY;
    keepBaseFontName(ctx);
    f.textX = f.textY = 0.0f;
    startLayout(ctx);
    f.messageStartX = f.messageStartY = 0.0f;

    int length = 0;
    if (t.texMode == 1) {
        if (typesetFormula(ctx, false) == 0) length = lengthSoFar(ctx);
    } else {
        clearMarksForUserAlphabets(ctx);
        for (int i = 0; i < t.codeCount; ++i) {
            const int code = t.codes[i];
            if (t.indexMode != 0 &&
                (isIndexChar(code, t.raiseChar) || isIndexChar(code, t.lowerChar))) {
                setCharacterHeight(ctx, indexHeight(ctx));
            } else if (t.indexMode != 0 && isIndexChar(code, t.resetChar)) {
                setCharacterHeight(ctx, f.messageHeight);
            } else {
                drawCharacter(ctx, code);
                length = std::max(length, lengthSoFar(ctx));
            }
        }
    }

    restoreHeightAndColour(ctx);
    f.textX = keptX;
    f.textY = keptY;
    f.messageStartX = keptStartX;
    f.messageStartY = keptStartY;
    t.measureOnly = 0;
    restoreBaseFont(ctx);
    return length;
}

void measureText(PlotContext* ctx, const char* text, int* height, int* depth, int* width) {
    const TextState& t = ctx->text;
    *height = t.charHeight;
    *depth = 0;
    *width = messageLength(ctx, text);
    if (t.texMode == 1 && *width != 0) {
        *height = truncateToInt(t.texHighest + 0.5f);
        *depth = truncateToInt(-t.texLowest + 0.5f);
    }
}

void drawNumber(PlotContext* ctx, float value, int decimals, int x, int y) {
    char text[41];
    formatFloat(value, decimals, text, sizeof text, 0);
    drawMessage(ctx, text, x, y);
}

void setCharacterHeight(PlotContext* ctx, int n) {
    TextState& t = ctx->text;
    FontState& f = ctx->font;
    t.charHeight = n;
    f.selectedAlphabet = 0;
    switch (f.fontKind) {
    case 1:
        if (t.measureOnly == 0) fontHeightDispatch(ctx, n);
        break;
    case 2:
        recreateWindowFont(ctx);
        break;
    case 3:
        recreateBitmapFont(ctx);
        break;
    default:
        break;
    }
}

void setTextAngle(PlotContext* ctx, int n) {
    TextState& t = ctx->text;
    t.textAngle = n;
    const double radians = n * static_cast<double>(ctx->session.degreesToRadiansFactor);
    t.textSin = static_cast<float>(std::sin(radians));
    t.textCos = static_cast<float>(std::cos(radians));
    if (ctx->font.fontKind == 2) recreateWindowFont(ctx);
}

// The text defaults of a new plot. The font of the previous plot is still in FontState here
// and is replaced by the stroked default font right after, so the height and angle are set
// without sending that font to the new plot's device.
void defaultCharacterHeight(PlotContext* ctx, int height) {
    ctx->text.charHeight = height;
    ctx->font.selectedAlphabet = 0;
}

void defaultTextAngle(PlotContext* ctx) {
    ctx->text.textAngle = 0;
    ctx->text.textSin = 0.0f;
    ctx->text.textCos = 1.0f;
}

} // namespace kalvot

extern "C" {

void messag(const char* text, int x, int y) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "messag");
    if (ctx == nullptr) return;
    const TextState& t = ctx->text;
    if (!(x == 999 && y == 999)) y = kalvot::flipPlotY(ctx, y);
    int dx = 0, dy = 0;
    if (t.textAlignH == 1)
        dx = kalvot::messageLength(ctx, text) / 2;
    else if (t.textAlignH == 2)
        dx = kalvot::messageLength(ctx, text);
    if (t.textAlignV == 1)
        dy = t.charHeight / 2;
    else if (t.textAlignV == 2)
        dy = t.charHeight;
    const auto fx = static_cast<float>(dx), fy = static_cast<float>(dy);
    // Truncated toward zero within the range of int: a corner near the largest int would round
    // up past it in single precision and turn over to the other end of the range.
    const int shiftedX =
        kalvot::truncateToInt(static_cast<float>(x) - t.textCos * fx - t.textSin * fy + 0.5f);
    const int shiftedY =
        kalvot::truncateToInt(static_cast<float>(y) + t.textSin * fx - t.textCos * fy + 0.5f);
    kalvot::drawMessage(ctx, text, shiftedX, shiftedY);
}

int nlmess(const char* text) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "nlmess");
    return ctx != nullptr ? kalvot::messageLength(ctx, text) : 0;
}

void height(int n) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "height");
    if (ctx != nullptr && kalvot::checkRange(ctx, n, 1, 10000) == 0)
        kalvot::setCharacterHeight(ctx, n);
}

void angle(int n) {
    PlotContext* ctx = kalvot::enterRoutineTolerant("angle");
    if (ctx != nullptr) kalvot::setTextAngle(ctx, n);
}

void hname(int n) {
    PlotContext* ctx = kalvot::enterRoutineTolerant("hname");
    if (ctx != nullptr && kalvot::checkRange(ctx, n, 1, 10000) == 0)
        ctx->axisSettings.nameHeight = n;
}

} // extern "C"
