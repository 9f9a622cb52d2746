#include "text/instruction_alphabet.h"

#include "devices/device_dispatch.h"
#include "draw/pen_layer.h"
#include "draw/symbols.h"
#include "kernel/keywords.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "text/characters.h"
#include "text/font_hooks.h"
#include "text/messages.h"
#include "text/stroked_fonts.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <optional>

namespace kalvot {

namespace {

// The warnings of the instruction alphabet.
constexpr int incorrectParameter = 43;
constexpr int incorrectTabulator = 44;
constexpr int noIntegerValue = 45;
constexpr int unknownCommand = 46;

constexpr int instructionMarkCount = 20;

// Where a character code goes in the command buffer: a code beyond 7-bit ASCII would lose its
// high bits there and could turn into a command letter it is not, so it stands as "?", which
// is no command.
char commandByte(int code) {
    return code > 0 && code < 127 ? static_cast<char>(code) : '?';
}

bool isParameterCharacter(int code) {
    return (code >= '0' && code <= '9') || code == 'X' || code == 'x' || code == '.' || code == '-';
}

// The parameter of a command: none, the reset form X, or a number, read wide so that twenty
// digits never wrap.
struct Parameter {
    enum Kind { None, Reset, Number } kind = None;
    bool real = false; // the number has a decimal point
    double value = 0.0;
};

// Reads the n parameter characters at p: digits, "-" anywhere (the number is negative) and one
// "." (a fraction follows). Nothing when they are no number.
std::optional<Parameter> readParameter(const char* p, int n) {
    Parameter result;
    if (n <= 0) return result;
    if (p[0] == 'X') {
        result.kind = Parameter::Reset;
        return result;
    }
    result.kind = Parameter::Number;
    bool negative = false;
    double scale = 1.0;
    for (int k = 0; k < n; ++k) {
        const char c = p[k];
        if (c >= '0' && c <= '9') {
            const double digit = c - '0';
            if (result.real) {
                scale /= 10.0;
                result.value += digit * scale;
            } else {
                result.value = result.value * 10.0 + digit;
            }
        } else if (c == '-') {
            negative = true;
        } else if (c == '.' && !result.real) {
            result.real = true;
        } else {
            return std::nullopt;
        }
    }
    if (negative) result.value = -result.value;
    return result;
}

// The plot point of a coordinate with the origin shift included: rounded, the shift taken off.
int plotPoint(float v, int shift) {
    const double d = v;
    const double rounded = std::trunc(d >= 0 ? d + 0.5 : d - 0.5);
    return truncateToInt(rounded - static_cast<double>(shift));
}

// One command being run: its text (the warnings' detail) and its parameter.
class Instruction {
public:
    Instruction(PlotContext* ctx, const char* text, const Parameter& parameter)
        : ctx_(ctx), t_(ctx->text), f_(ctx->font), text_(text), p_(parameter),
          h_(static_cast<float>(ctx->text.charHeight)),
          hm_(static_cast<float>(ctx->font.messageHeight)) {}

    void run(char letter) {
        switch (letter) {
        case 'P':
            setMark();
            break;
        case 'G':
            goToMark();
            break;
        case 'T':
            tab();
            break;
        case 'A':
            advance();
            break;
        case 'C':
            gaps();
            break;
        case 'F':
            blanks();
            break;
        case 'U':
            raiseBy(1.0f);
            break;
        case 'D':
            raiseBy(-1.0f);
            break;
        case 'I':
            script(-0.35f);
            break;
        case 'E':
            script(0.75f);
            break;
        case 'R':
            resetRaise();
            break;
        case 'H':
            changeHeight();
            break;
        case 'O':
            raiseOverlay();
            break;
        case 'K':
            fixedWidth();
            break;
        case 'W':
            widthFactor();
            break;
        case 'Y':
            spacing();
            break;
        case 'Z':
            slant();
            break;
        case 'M':
            returnAlphabet();
            break;
        case 'N':
            colour();
            break;
        case 'S':
            symbol();
            break;
        case 'L':
            lines(1, -0.2f);
            break;
        case 'J':
            lines(2, -0.2f);
            break;
        case 'V':
            lines(1, 0.5f);
            break;
        default:
            warn(unknownCommand);
            break;
        }
    }

private:
    void warn(int n) { warnText(ctx_, n, text_); }

    float v() const { return static_cast<float>(p_.value); }

    // The integer of a command: fallback without a parameter; warning 45 for a real number or
    // the reset form, outOfRange for a number outside lo..hi. Nothing after a warning.
    std::optional<int> integer(int fallback, double lo, double hi, int outOfRange) {
        if (p_.kind == Parameter::None) return fallback;
        if (p_.kind == Parameter::Reset || p_.real) {
            warn(noIntegerValue);
            return std::nullopt;
        }
        if (p_.value < lo || p_.value > hi) {
            warn(outOfRange);
            return std::nullopt;
        }
        return static_cast<int>(p_.value);
    }
    // An integer with no range of its own: within the range of int.
    std::optional<int> anyInteger(int fallback) {
        return integer(fallback, INT_MIN, INT_MAX, incorrectParameter);
    }
    std::optional<int> markNumber() {
        return integer(1, 1, instructionMarkCount, incorrectTabulator);
    }

    // Moves the text position to the point d along the text from the message start.
    void placeAlongText(float d) {
        f_.textX = f_.messageStartX + d * t_.textCos;
        f_.textY = f_.messageStartY - d * t_.textSin;
    }

    // Sets the height when it lies in the range of the character height, else warns 43.
    void setHeightChecked(int n) {
        if (n < 1 || n > 10000) {
            warn(incorrectParameter);
            return;
        }
        setCharacterHeight(ctx_, n);
    }

    void setMark() {
        const std::optional<int> i = markNumber();
        if (!i) return;
        const float dx = f_.textX - f_.messageStartX, dy = f_.textY - f_.messageStartY;
        t_.instructionMarks[*i - 1] = std::sqrt(dx * dx + dy * dy);
    }
    void goToMark() {
        if (const std::optional<int> i = markNumber()) placeAlongText(t_.instructionMarks[*i - 1]);
    }
    void tab() {
        if (const std::optional<int> i = anyInteger(0)) placeAlongText(static_cast<float>(*i));
    }
    void advance() {
        // The reset form advances as no parameter does: one character height.
        const float d = p_.kind == Parameter::Number ? v() : 1.0f;
        advanceTextPosition(ctx_, d * h_);
    }
    void gaps() {
        const std::optional<int> i = anyInteger(1);
        if (!i) return;
        selectAlphabet(ctx_, t_.shiftReturnAlphabet);
        advanceTextPosition(ctx_, static_cast<float>(*i) * t_.characterGap);
    }
    void blanks() {
        const std::optional<int> i = anyInteger(1);
        if (!i) return;
        float w;
        if (t_.fixedWidth != 0) {
            w = fixedCell(ctx_);
        } else {
            selectAlphabet(ctx_, t_.shiftReturnAlphabet);
            w = static_cast<float>(f_.blankWidth) * f_.glyphScaleX;
        }
        advanceTextPosition(ctx_, static_cast<float>(*i) * w);
    }
    void raiseBy(float sign) {
        if (p_.kind == Parameter::Reset) {
            t_.instructionRaise = 0.0f;
            return;
        }
        const float value = p_.kind == Parameter::Number ? v() : 1.0f;
        t_.instructionRaise = sign * std::fabs(value) * (value > 0.0f ? hm_ : h_);
    }
    // I and E: lowered or raised from where the base line is, at 0.6 of the height.
    void script(float shift) {
        if (p_.kind == Parameter::Number) {
            warn(incorrectParameter);
        } else if (p_.kind == Parameter::Reset) {
            t_.instructionRaise = 0.0f;
            setCharacterHeight(ctx_, f_.messageHeight);
        } else {
            t_.instructionRaise += shift * h_;
            setCharacterHeight(ctx_, roundToInt(0.6f * h_));
        }
    }
    void resetRaise() {
        if (p_.kind != Parameter::None) {
            warn(incorrectParameter);
            return;
        }
        t_.instructionRaise = 0.0f;
        setCharacterHeight(ctx_, f_.messageHeight);
    }
    void changeHeight() {
        if (p_.kind == Parameter::None) {
            setCharacterHeight(ctx_, roundToInt(0.6f * h_));
        } else if (p_.kind == Parameter::Reset) {
            setCharacterHeight(ctx_, f_.messageHeight);
        } else if (v() > 0.0f) {
            setHeightChecked(roundToInt(h_ * v()));
        } else {
            // Negated before rounding: a huge factor rounds to the end of int, whose negation
            // has no int.
            setHeightChecked(roundToInt(-(hm_ * v())));
        }
    }
    void raiseOverlay() {
        if (p_.kind == Parameter::None)
            t_.instructionRaise2 = h_;
        else if (p_.kind == Parameter::Reset)
            t_.instructionRaise2 = 0.0f;
        else
            t_.instructionRaise2 = h_ * v();
    }
    void fixedWidth() {
        if (p_.kind == Parameter::Reset) {
            t_.fixedWidth = 0;
            return;
        }
        t_.fixedWidth = 1;
        t_.fixedWidthFactor = p_.kind == Parameter::Number ? v() : 0.8f;
    }
    void widthFactor() {
        t_.widthFactor = p_.kind == Parameter::None    ? 1.0f
                         : p_.kind == Parameter::Reset ? t_.defaultWidthFactor
                                                       : v();
        f_.selectedAlphabet = 0;
    }
    void spacing() {
        t_.spacing = p_.kind == Parameter::None    ? 0.0f
                     : p_.kind == Parameter::Reset ? t_.defaultSpacing
                                                   : v();
        f_.selectedAlphabet = 0;
    }
    void slant() {
        if (p_.kind == Parameter::None) {
            t_.slant = 0.0f;
        } else if (p_.kind == Parameter::Reset) {
            t_.slant = t_.defaultSlant;
        } else if (v() < -60.0f || v() > 60.0f) {
            warn(incorrectParameter);
        } else if (std::fabs(v()) < 0.5f) {
            t_.slant = 0.0f;
        } else {
            t_.slant = static_cast<float>(1.0 / std::tan((90.0 - v()) * 3.141592653589793 / 180.0));
        }
    }
    void returnAlphabet() {
        if (p_.kind == Parameter::Reset) {
            t_.shiftReturnAlphabet = f_.defaultAlphabet;
            return;
        }
        if (const std::optional<int> i = integer(1, 1, 6, incorrectParameter))
            t_.shiftReturnAlphabet = *i;
    }
    void colour() {
        if (p_.kind == Parameter::Reset) {
            setColourDispatch(ctx_, t_.messageColour);
            return;
        }
        if (const std::optional<int> i = integer(1, 0, 255, incorrectParameter))
            setColourDispatch(ctx_, *i);
    }
    // A plot symbol of the character height in the cell of one character, turned with the text;
    // none where the cell is on no page.
    void symbol() {
        const std::optional<int> i = integer(0, 0, 21, incorrectParameter);
        if (!i) return;
        selectAlphabet(ctx_, t_.shiftReturnAlphabet);
        const float c = h_ / 2.0f;
        const float r = t_.instructionRaise + t_.instructionRaise2;
        const float cx = f_.textX + c * t_.textCos - (c + r) * t_.textSin;
        const float cy = f_.textY - c * t_.textSin - (c + r) * t_.textCos;
        if (t_.measureOnly == 0 && std::fabs(cx) < farthestSymbolCentre &&
            std::fabs(cy) < farthestSymbolCentre) {
            int& size = ctx_->curve.symbolSize;
            float& angle = ctx_->pen.symbolAngle;
            const int keptSize = size;
            const float keptAngle = angle;
            size = t_.charHeight;
            angle = static_cast<float>(t_.textAngle);
            const SessionState& s = ctx_->session;
            drawSymbol(ctx_, *i, plotPoint(cx, s.originShiftX), plotPoint(cy, s.originShiftY));
            size = keptSize;
            angle = keptAngle;
        }
        advanceTextPosition(ctx_, h_ + t_.characterGap);
    }
    // count lines e, 2e, ... above the base line (below for negative e, in character heights)
    // from the mark to the end of the last character.
    void lines(int count, float e) {
        const std::optional<int> i = markNumber();
        if (!i || t_.measureOnly != 0) return;
        const float mark = t_.instructionMarks[*i - 1];
        const float gap = t_.characterGap;
        const float sin = t_.textSin, cos = t_.textCos;
        const SessionState& s = ctx_->session;
        for (int k = 1; k <= count; ++k) {
            const float d =
                static_cast<float>(k) * e * h_ + t_.instructionRaise + t_.instructionRaise2;
            const float x1 = f_.messageStartX + mark * cos - d * sin;
            const float y1 = f_.messageStartY - mark * sin - d * cos;
            const float x2 = f_.textX - gap * cos - d * sin;
            const float y2 = f_.textY + gap * sin - d * cos;
            drawSegment(ctx_, plotPoint(x1, s.originShiftX), plotPoint(y1, s.originShiftY),
                        plotPoint(x2, s.originShiftX), plotPoint(y2, s.originShiftY));
        }
    }

    PlotContext* ctx_;
    TextState& t_;
    FontState& f_;
    const char* text_;
    Parameter p_;
    float h_, hm_;
};

// A command letter or parameter character of the instruction alphabet: a letter runs the
// command before it and starts the next; parameter characters follow the letter, a 21st
// replacing the 20th.
void collectInstruction(PlotContext* ctx, int code) {
    TextState& t = ctx->text;
    char* buffer = t.commandBuffer;
    constexpr int capacity = 1 + maxInstructionParameters;
    if (isParameterCharacter(code)) {
        const int parameters = t.commandLength - (t.commandLetters > 0 ? 1 : 0);
        if (parameters < maxInstructionParameters && t.commandLength < capacity)
            buffer[t.commandLength++] = static_cast<char>(code);
        else
            buffer[t.commandLength - 1] = static_cast<char>(code);
        return;
    }
    t.commandLetters += 1;
    if (t.commandLetters == 1) {
        if (t.commandLength < capacity)
            buffer[t.commandLength++] = commandByte(code);
        else
            buffer[capacity - 1] = commandByte(code);
        return;
    }
    runInstructionCommand(ctx, buffer, t.commandLength);
    buffer[0] = commandByte(code);
    t.commandLength = 1;
    t.commandLetters = 1;
}

} // namespace

void runInstructionCommand(PlotContext* ctx, const char* buffer, int length) {
    length = std::min(length, 1 + maxInstructionParameters);
    if (length < 1) return;
    char command[2 + maxInstructionParameters];
    std::copy(buffer, buffer + length, command);
    command[length] = '\0';
    command[0] = upperCaseAscii(command[0]);
    if (length > 1) command[1] = upperCaseAscii(command[1]);
    const std::optional<Parameter> parameter = readParameter(command + 1, length - 1);
    if (!parameter) {
        warnText(ctx, incorrectParameter, command);
        return;
    }
    Instruction(ctx, command, *parameter).run(command[0]);
}

int detectAlphabetShift(PlotContext* ctx, int code, int* alphabet) {
    FontState& f = ctx->font;
    TextState& t = ctx->text;
    if (f.userAlphabetsOn != 1) return 0;
    if (t.shiftActive == 0) {
        for (int k = 0; k < 6; ++k) {
            const int a = f.userAlphabet[k];
            if (a < 1 || a > instructionAlphabet || f.shiftChar[k] != code) continue;
            *alphabet = a;
            t.shiftActive = 1;
            t.shiftTerminator = f.shiftEndChar[k];
            if (a == instructionAlphabet) t.commandLength = t.commandLetters = 0;
            return 1;
        }
        return 0;
    }
    if (code == t.shiftTerminator) {
        t.shiftActive = 0;
        if (*alphabet == instructionAlphabet && t.commandLength >= 1)
            runInstructionCommand(ctx, t.commandBuffer, t.commandLength);
        *alphabet = t.shiftReturnAlphabet;
        return 1;
    }
    if (*alphabet != instructionAlphabet) return 0;
    if (code != ' ') collectInstruction(ctx, code);
    return 1;
}

} // namespace kalvot
