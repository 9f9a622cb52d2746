// The formula tokenizer over message codes (characters, commands, groups and scripts, math
// mode, literal characters after the command character, the message's end) and the command
// tables.

#include "kernel/fresh_context.h"
#include "text/tex_tokens.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The tests share one path: setCodes writes a message into ctx->text, then each nextTexToken call
// reads on from texPosition, returns a value and leaves the token's kind in texTokenKind and a
// command's name in texName. A test that needs a mode flag sets it after setCodes, which clears
// them.
class TexTokens : public FreshContext {
protected:
    // The codes of a message, with codes beyond its end left from a longer one before it.
    void setCodes(const std::string& text) {
        TextState& t = ctx->text;
        // 'Z' is a letter, so a read past codeCount shows up as a longer command name or an extra
        // character token.
        for (int& c : t.codes) c = 'Z';
        t.codeCount = static_cast<int>(text.size());
        // The cast keeps a byte such as 0xb5 at 181 where plain char is signed.
        for (size_t i = 0; i < text.size(); ++i) t.codes[i] = static_cast<unsigned char>(text[i]);
        t.texPosition = 0;
        t.texMathMode = 0;
        t.texSquareBrackets = 0;
        t.texEscapeChar = '\\';
    }
    // Every token of the message: characters as c(x) (blanks as c( )), commands as \name,
    // group and script tokens as g(x) or g(267), g(268).
    std::string tokens(const std::string& text) {
        setCodes(text);
        std::string out;
        // The bound lies above the 256 codes of the longest message here, so a tokenizer that
        // never reports TexEnd fails the comparison instead of hanging.
        for (int k = 0; k < 300; ++k) {
            const int v = kalvot::nextTexToken(ctx);
            if (v == kalvot::TexEnd) break;
            if (!out.empty()) out += ' ';
            // The value alone is ambiguous: "{" and "\{" both return '{', and only the kind tells
            // the group from the literal character.
            const int kind = ctx->text.texTokenKind;
            if (kind == kalvot::TexCommandKind)
                out += "\\" + std::string(ctx->text.texName);
            else if (kind == kalvot::TexGroupKind)
                out += "g(" + (v > 255 ? std::to_string(v) : std::string(1, char(v))) + ")";
            else
                out += "c(" + std::string(1, char(v)) + ")";
        }
        return out;
    }
};

// Blanks depend on the mode: "$a b$" drops the one that "a b" keeps. Outside math a command name
// swallows a single blank, so the second one in "\alpha  x" is still a token.
TEST_F(TexTokens, SplitsMessagesIntoTokens) {
    struct Case {
        std::string text;
        std::string tokens;
    };
    // Longer than a name can be: the first 32 letters are kept and the other eight are consumed
    // without giving a token.
    const std::string forty(40, 'q');
    const Case cases[] = {
        {"$a b$", "c(a) c(b)"},
        {"a b", "c(a) c( ) c(b)"},
        {"\\alpha x", "\\alpha c(x)"},
        {"$\\alpha x$", "\\alpha c(x)"},
        {"\\alpha  x", "\\alpha c( ) c(x)"},
        {"\\alpha\\beta", "\\alpha \\beta"},
        {"\\alpha+", "\\alpha c(+)"},
        {"\\not=", "\\not="},
        {"\\not =", "\\not c(=)"},
        {"\\{", "c({)"},
        {"\\\\", "c(\\)"},
        {"\\}\\^\\_\\$\\[\\]", "c(}) c(^) c(_) c($) c([) c(])"},
        {"$\\{x\\}$", "c({) c(x) c(})"},
        {"\\" + forty, "\\" + std::string(32, 'q')},
        {"^_", "c(^) c(_)"},
        {"$x^2_i$", "c(x) g(267) c(2) g(268) c(i)"},
        {"{a}", "g({) c(a) g(})"},
        {"[x]", "c([) c(x) c(])"},
        {"$", ""},
        {"\\", "\\"},
        {"\\,\\:\\;\\!", "\\, \\: \\; \\!"},
        {"\\sin(x)", "\\sin c(() c(x) c())"},
        {"a\xb5", "c(a) c(\xb5)"},
    };
    for (const Case& c : cases) EXPECT_EQ(tokens(c.text), c.tokens) << c.text;
}

TEST_F(TexTokens, MathModeSquareBracketsAndTheEndOfTheMessage) {
    // The lone dollar sign yields no token but switches math mode on, and reaching the end does
    // not switch it off again.
    EXPECT_EQ(tokens("$"), "");
    EXPECT_EQ(ctx->text.texMathMode, 1);

    setCodes("[a]");
    // With this flag at 0 the same bracket is a plain character, as in the "[x]" case above.
    ctx->text.texSquareBrackets = 1;
    EXPECT_EQ(kalvot::nextTexToken(ctx), '[');
    EXPECT_EQ(ctx->text.texTokenKind, kalvot::TexGroupKind);

    // A command at the end of a shorter message ends there, whatever codes follow.
    setCodes("\\alpha");
    // The codes of "pha" stay in the array, so only the count can stop the name after "al".
    ctx->text.codeCount = 3;
    EXPECT_EQ(kalvot::nextTexToken(ctx), kalvot::TexCommand);
    EXPECT_STREQ(ctx->text.texName, "al");
    EXPECT_EQ(kalvot::nextTexToken(ctx), kalvot::TexEnd);

    // A full message of 256 codes ends after its last code; so does a code 0.
    setCodes(std::string(256, 'x'));
    int count = 0;
    while (kalvot::nextTexToken(ctx) != kalvot::TexEnd) ++count;
    EXPECT_EQ(count, 256);
    // The command character sits in the last code, index 255. Math mode skips the 255 blanks
    // before it, and the name is empty because no code is left to read.
    setCodes(std::string(255, ' ') + "\\");
    ctx->text.texMathMode = 1;
    EXPECT_EQ(kalvot::nextTexToken(ctx), kalvot::TexCommand);
    EXPECT_STREQ(ctx->text.texName, "");
    EXPECT_EQ(kalvot::nextTexToken(ctx), kalvot::TexEnd);
    // The explicit length keeps the zero inside the string, so codeCount is 3 and 'b' is still
    // never reached.
    setCodes(std::string("a\0b", 3));
    EXPECT_EQ(kalvot::nextTexToken(ctx), 'a');
    EXPECT_EQ(kalvot::nextTexToken(ctx), kalvot::TexEnd);
}

TEST_F(TexTokens, LooksAheadPastBlanks) {
    setCodes("   }");
    EXPECT_EQ(kalvot::nextNonBlankCode(ctx), '}');
    EXPECT_EQ(ctx->text.texPosition, 0);
    setCodes("a   ");
    // Looking ahead starts at the current position, here just after 'a'. Only blanks remain, which
    // gives 0.
    ctx->text.texPosition = 1;
    EXPECT_EQ(kalvot::nextNonBlankCode(ctx), 0);
    setCodes(" $\\x");
    // The dollar sign comes back as a raw code; it is not taken as a mode switch and passed over.
    EXPECT_EQ(kalvot::nextNonBlankCode(ctx), '$');
}

// A name counts only within its own table and with its exact case: "sum" is 314 in table 4 but -1
// in table 1, and "Alpha" is missing although "alpha" exists. Tables 0 and 12 lie outside the
// range and also give -1.
TEST_F(TexTokens, LooksUpEveryTable) {
    struct Case {
        const char* name;
        int table;
        int result;
        // Rows that leave this out expect the lookup not to touch the caller's value.
        float value = -9.0f;
    };
    const Case cases[] = {
        {"alpha", 1, 'a'},
        {"chi", 1, 'g'},
        {"psi", 1, 'u'},
        {"Theta", 1, 'Q'},
        {"Psi", 1, 'U'},
        {"Omega", 1, 'W'},
        {"omega", 1, 'w'},
        {"Alpha", 1, -1},
        {"quad", 2, 0, 1.0f},
        {"qquad", 2, 0, 2.0f},
        {",", 2, 0, 3.0f / 18},
        {":", 2, 0, 4.0f / 18},
        {";", 2, 0, 5.0f / 18},
        {"!", 2, 0, -3.0f / 18},
        {"pm", 3, 70},
        {"cdot", 3, 127},
        {"ast", 3, 42},
        {"star", 3, 42},
        {"le", 3, 72},
        {"leq", 3, 72},
        {"ge", 3, 74},
        {"geq", 3, 74},
        {"neq", 3, 73},
        {"not=", 3, 73},
        {"to", 3, 101},
        {"Rightarrow", 3, 101},
        {"setminus", 3, 92},
        {"backslash", 3, 92},
        {"Leftrightarrow", 3, 103},
        {"perp", 3, 75},
        {"infty", 3, 108},
        {"sim", 3, 126},
        {"sum", 4, 314},
        {"prod", 4, 315},
        {"int", 4, 318},
        {"oint", 4, 319},
        {"sqrt", 4, 320},
        {"frac", 4, 259},
        {"lim", 4, 261},
        {"overline", 4, 264},
        {"underline", 4, 265},
        {"vec", 4, 266},
        {"limits", 5, 262},
        {"nolimits", 5, 263},
        {"rm", 6, 1},
        {"gr", 6, 2},
        {"it", 6, 4},
        {"cal", 6, 5},
        {"ru", 6, 6},
        {"displaystyle", 7, 0},
        {"scriptscriptstyle", 7, 3},
        {"T", 7, 1},
        {"S", 7, 2},
        {"SS", 7, 3},
        {"tiny", 8, 0, 0.482f},
        {"normalsize", 8, 0, 1.0f},
        {"large", 8, 0, 1.2f},
        {"Large", 8, 0, 1.44f},
        {"LARGE", 8, 0, 1.728f},
        {"Huge", 8, 0, 2.488f},
        {"black", 9, 0},
        {"back", 9, 0},
        {"magenta", 9, 0},
        {"Red", 9, -1},
        {"arccos", 10, 0},
        {"tanh", 10, 0},
        {"ln", 10, 0},
        {"lg", 10, -1},
        {"copyright", 11, 0},
        {"sum", 1, -1},
        {"alpha", 3, -1},
        {"alpha", 0, -1},
        {"alpha", 12, -1},
        {"", 3, -1},
    };
    for (const Case& c : cases) {
        // Set afresh for each row, so a factor from an earlier one, such as 2.0 for "qquad",
        // cannot pass for an untouched value.
        float value = -9.0f;
        EXPECT_EQ(kalvot::lookupTexCommand(c.name, c.table, &value), c.result)
            << c.name << " in " << c.table;
        EXPECT_FLOAT_EQ(value, c.value) << c.name;
    }
}

} // namespace
