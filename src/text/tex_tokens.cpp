/*
 * Turns the decoded codes of a message into tokens and maps command names to codes or factors.
 * nextTexToken moves texPosition forward and leaves the token's kind in texTokenKind; after the
 * command character it hands over to readCommand, which fills texName. The caller then tries that
 * name in one table after another with lookupTexCommand. The reading state lives in TextState, so
 * a caller can look ahead by saving texPosition and putting it back, provided no $ was crossed, as
 * that also toggles texMathMode.
 */
#include "text/tex_tokens.h"

#include "kernel/plot_context.h"

#include <array>
#include <cstring>
#include <string_view>

namespace kalvot {

namespace {

struct NamedCode {
    std::string_view name;
    int code;
};

struct NamedFactor {
    std::string_view name;
    float factor;
};

// Greek letters: the letter of the Greek alphabet (alphabet 2) that draws each.
constexpr std::array<NamedCode, 34> greekLetters{{
    {"alpha", 'a'},   {"beta", 'b'},   {"gamma", 'c'}, {"delta", 'd'},   {"epsilon", 'e'},
    {"zeta", 'z'},    {"eta", 'h'},    {"theta", 'q'}, {"iota", 'i'},    {"kappa", 'k'},
    {"lambda", 'l'},  {"mu", 'm'},     {"nu", 'n'},    {"xi", 'x'},      {"pi", 'p'},
    {"rho", 'r'},     {"sigma", 's'},  {"tau", 't'},   {"upsilon", 'y'}, {"phi", 'f'},
    {"chi", 'g'},     {"psi", 'u'},    {"omega", 'w'}, {"Gamma", 'C'},   {"Delta", 'D'},
    {"Theta", 'Q'},   {"Lambda", 'L'}, {"Xi", 'X'},    {"Pi", 'P'},      {"Sigma", 'S'},
    {"Upsilon", 'Y'}, {"Phi", 'F'},    {"Psi", 'U'},   {"Omega", 'W'},
}};

// Spaces in eighteenths of the character height.
constexpr std::array<NamedCode, 6> spaces{{
    {"quad", 18},
    {"qquad", 36},
    {",", 3},
    {":", 4},
    {";", 5},
    {"!", -3},
}};

// Symbols: glyph codes of the symbol alphabet (alphabet 3).
constexpr std::array<NamedCode, 50> symbols{{
    {"pm", 70},        {"mp", 71},          {"times", 68},
    {"div", 69},       {"cdot", 127},       {"ast", 42},
    {"star", 42},      {"cap", 76},         {"cup", 77},
    {"vee", 112},      {"wedge", 113},      {"setminus", 92},
    {"odot", 106},     {"oplus", 104},      {"ominus", 105},
    {"le", 72},        {"leq", 72},         {"subset", 78},
    {"subseteq", 82},  {"in", 87},          {"ge", 74},
    {"geq", 74},       {"supset", 79},      {"supseteq", 83},
    {"ni", 89},        {"neq", 73},         {"cong", 122},
    {"equiv", 66},     {"parallel", 84},    {"sim", 126},
    {"mid", 124},      {"notin", 88},       {"not=", 73},
    {"leftarrow", 99}, {"Leftarrow", 102},  {"rightarrow", 97},
    {"to", 101},       {"Rightarrow", 101}, {"Leftrightarrow", 103},
    {"uparrow", 98},   {"downarrow", 100},  {"emptyset", 121},
    {"nabla", 110},    {"surd", 120},       {"partial", 109},
    {"forall", 107},   {"exists", 85},      {"backslash", 92},
    {"infty", 108},    {"perp", 75},
}};

// Each code is a TexToken value that the typesetter keeps as its previous token, so that the next
// { or script sign knows what it belongs to.
constexpr std::array<NamedCode, 10> operators{{
    {"sum", TexSum},
    {"int", TexInt},
    {"oint", TexOint},
    {"prod", TexProd},
    {"sqrt", TexSqrt},
    {"frac", TexFraction},
    {"lim", TexLim},
    {"overline", TexOverline},
    {"underline", TexUnderline},
    {"vec", TexVec},
}};

constexpr std::array<NamedCode, 2> limitSwitches{
    {{"limits", TexLimits}, {"nolimits", TexNoLimits}}};

// Font switches: the alphabet that the following characters use.
constexpr std::array<NamedCode, 5> fontSwitches{{
    {"rm", 1},
    {"gr", 2},
    {"it", 4},
    {"cal", 5},
    {"ru", 6},
}};

// The codes index the typesetter's styleFactor, so they must stay within 0 to 3. The short names
// have the same effect as the long ones.
constexpr std::array<NamedCode, 8> styles{{
    {"displaystyle", 0},
    {"textstyle", 1},
    {"scriptstyle", 2},
    {"scriptscriptstyle", 3},
    {"D", 0},
    {"T", 1},
    {"S", 2},
    {"SS", 3},
}};

// Sizes: factors on the formula's starting height.
constexpr std::array<NamedFactor, 10> sizes{{
    {"tiny", 0.482f},
    {"scriptsize", 0.578f},
    {"footnotesize", 0.695f},
    {"small", 0.83f},
    {"normalsize", 1.0f},
    {"large", 1.2f},
    {"Large", 1.44f},
    {"LARGE", 1.728f},
    {"huge", 2.0736f},
    {"Huge", 2.488f},
}};

// Names whose entry is 0: the name itself is what the typesetter uses.
constexpr std::array<std::string_view, 11> colours{
    "black", "red", "green", "blue", "cyan", "yellow", "orange", "magenta", "white", "fore", "back",
};

constexpr std::array<std::string_view, 20> functionNames{
    "arccos", "arcsin", "arctan", "arg", "cos", "cosh", "cot", "coth", "csc", "dec",
    "dim",    "exp",    "hom",    "ln",  "log", "sec",  "sin", "sinh", "tan", "tanh",
};

template <size_t N> int findCode(const std::array<NamedCode, N>& table, std::string_view name) {
    for (const NamedCode& entry : table)
        if (entry.name == name) return entry.code;
    return -1;
}

template <size_t N>
int findName(const std::array<std::string_view, N>& table, std::string_view name) {
    for (std::string_view entry : table)
        if (entry == name) return 0;
    return -1;
}

bool isBlank(int c) {
    return c == ' ';
}

// The cast keeps a command character above 127 from turning negative where char is signed, so that
// it can equal a message code.
int escapeCode(const TextState& t) {
    return static_cast<unsigned char>(t.texEscapeChar);
}

// The codes that end a command name.
bool endsCommandName(int c, int escape) {
    // The command character is a setting, not a constant, so it cannot be a case label below.
    if (c == escape) return true;
    // Digits and commas are not listed and so stay in the name: alpha2 is looked up as one name.
    switch (c) {
    case 0:
    case ' ':
    case '{':
    case '}':
    case '^':
    case '_':
    case '$':
    case '[':
    case ']':
    case '-':
    case '+':
    case '/':
    case '*':
    case '=':
    case '(':
    case ')':
        return true;
    default:
        return false;
    }
}

// The characters that the command character before them makes literal.
bool escapesLiterally(int c, int escape) {
    // Each of these also ends a command name, so readCommand has to test for them before it
    // collects one; otherwise the name would come out empty.
    return c == escape || c == '{' || c == '}' || c == '^' || c == '_' || c == '$' || c == '[' ||
           c == ']';
}

// A command after the command character at texPosition - 1.
int readCommand(TextState& t) {
    const int escape = escapeCode(t);
    std::memset(t.texName, 0, sizeof t.texName);
    if (t.texPosition < t.codeCount && escapesLiterally(t.codes[t.texPosition], escape)) {
        // The character kind is what keeps an escaped { from opening a group, as its code is that
        // of a plain {.
        t.texTokenKind = TexCharacterKind;
        return t.codes[t.texPosition++];
    }
    constexpr int longestName = static_cast<int>(sizeof t.texName) - 1;
    int length = 0;
    // A name too long for texName is read to its end but stored cut short, so its tail is not
    // typeset as text.
    while (t.texPosition < t.codeCount && !endsCommandName(t.codes[t.texPosition], escape)) {
        const int c = t.codes[t.texPosition++];
        // A code beyond one byte is kept as a byte that no command name holds.
        if (length < longestName)
            t.texName[length++] = c > 0 && c < 256 ? static_cast<char>(c) : '\x7f';
    }
    // One blank after a name is swallowed, even outside math mode, where a second one would be
    // typeset. Other terminators stay put and become the next token, except an = right after
    // "not", which completes the symbol name "not=".
    if (t.texPosition < t.codeCount) {
        const int terminator = t.codes[t.texPosition];
        if (terminator == '=' && std::string_view(t.texName) == "not") {
            t.texName[length] = '=';
            ++t.texPosition;
        } else if (isBlank(terminator)) {
            ++t.texPosition;
        }
    }
    t.texTokenKind = TexCommandKind;
    return TexCommand;
}

int token(TextState& t, int kind, int value) {
    ++t.texPosition;
    t.texTokenKind = kind;
    return value;
}

} // namespace

int nextTexToken(PlotContext* ctx) {
    TextState& t = ctx->text;
    const int escape = escapeCode(t);
    // Each code is read only once the position is known to lie within the message.
    while (t.texPosition >= 0 && t.texPosition < t.codeCount) {
        const int c = t.codes[t.texPosition];
        // Tested before the fixed characters, so whichever character is set as the command
        // character loses its ordinary meaning.
        if (c == escape) {
            ++t.texPosition;
            return readCommand(t);
        }
        // The syntax characters tested below lie at or under }, so higher codes can leave here as
        // text.
        if (c > '}') return token(t, TexCharacterKind, c);
        // A zero code ends the message early. The position stays on it, so further calls return
        // the end again.
        if (c == 0) return TexEnd;
        if (isBlank(c)) {
            if (t.texMathMode == 0) return token(t, TexCharacterKind, c);
            ++t.texPosition;
            continue;
        }
        if (c == '$') {
            ++t.texPosition;
            t.texMathMode = 1 - t.texMathMode;
            continue;
        }
        if (c == '[' || c == ']')
            return token(t, t.texSquareBrackets == 1 ? TexGroupKind : TexCharacterKind, c);
        if (c == '^' || c == '_') {
            if (t.texMathMode == 0) return token(t, TexCharacterKind, c);
            return token(t, TexGroupKind, c == '^' ? TexSuperscript : TexSubscript);
        }
        if (c == '{' || c == '}') return token(t, TexGroupKind, c);
        return token(t, TexCharacterKind, c);
    }
    return TexEnd;
}

int nextNonBlankCode(const PlotContext* ctx) {
    const TextState& t = ctx->text;
    // A negative position is read as the start of the message. Only spaces are passed over; a $ or
    // the command character is returned like any other code.
    for (int i = t.texPosition < 0 ? 0 : t.texPosition; i < t.codeCount; ++i)
        if (!isBlank(t.codes[i])) return t.codes[i];
    return 0;
}

int lookupTexCommand(const char* name, int table, float* value) {
    const std::string_view n = name != nullptr ? name : "";
    // Only the spacing and size tables write through value, and only on a hit; for those two it
    // must not be null.
    switch (table) {
    case TexGreekTable:
        return findCode(greekLetters, n);
    case TexSpacingTable: {
        const int eighteenths = findCode(spaces, n);
        // The test is for -1 itself, not for a negative code, because "!" holds -3: it yields -3 /
        // 18, a step back by a sixth of the character height.
        if (eighteenths == -1) return -1;
        *value = static_cast<float>(eighteenths) / 18.0f;
        return 0;
    }
    case TexSymbolTable:
        return findCode(symbols, n);
    case TexOperatorTable:
        return findCode(operators, n);
    case TexLimitsTable:
        return findCode(limitSwitches, n);
    case TexFontTable:
        return findCode(fontSwitches, n);
    case TexStyleTable:
        return findCode(styles, n);
    case TexSizeTable:
        for (const NamedFactor& entry : sizes)
            if (entry.name == n) {
                *value = entry.factor;
                return 0;
            }
        return -1;
    case TexColourTable:
        return findName(colours, n);
    case TexFunctionTable:
        return findName(functionNames, n);
    case TexCopyrightTable:
        return n == "copyright" ? 0 : -1;
    default:
        return -1;
    }
}

} // namespace kalvot
