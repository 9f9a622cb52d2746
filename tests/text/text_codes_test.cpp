// The codes of a message: bytes and UTF-8 decoded with their limits and errors, codes encoded
// back, accented letters composed in each character set, blanks removed.

#include "kernel/fresh_context.h"
#include "text/text_codes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class TextCodes : public FreshContext {
protected:
    std::vector<int> decode(const std::string& bytes, int set, int max = 256) {
        std::vector<int> codes(static_cast<size_t>(max) + 8, -7);
        const int n = kalvot::decodeText(ctx, bytes.c_str(), codes.data(), max, set);
        result = n;
        codes.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return codes;
    }
    std::vector<int> compose(const std::string& text, int set) {
        std::vector<int> codes(text.begin(), text.end());
        for (int& c : codes) c = static_cast<unsigned char>(c);
        ctx->font.characterSet = set;
        int n = static_cast<int>(codes.size());
        kalvot::composeAccents(ctx, codes.data(), &n);
        codes.resize(static_cast<size_t>(n));
        return codes;
    }
    int result = 0;
};

TEST_F(TextCodes, DecodesBytesAndUtf8) {
    struct Case {
        std::string bytes;
        int set;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"Az \xe4", 0, {'A', 'z', ' ', 0xE4}},
        {"\xc3\xa4", 1, {0xC3, 0xA4}}, // bytes outside UTF-8 mode
        {"\xc3\xa4", 6, {0xE4}},
        {"\xce\x93\xd0\x96", 6, {0x393, 0x416}},
        {"\xe2\x82\xac", 6, {0x20AC}},
        {"\xf0\x9f\x98\x80", 6, {0x1F600}},
        {"\xf7\xbf\xbf\xbf", 6, {0x1FFFFF}},
        {"\xc0\x81", 6, {1}}, // an overlong form is read as it stands
        {"ab   ", 6, {'a', 'b'}},
        {"a b ", 0, {'a', ' ', 'b'}},
        {"   ", 0, {}},
        {"", 6, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode(c.bytes, c.set), c.codes) << c.bytes;
        EXPECT_EQ(result, static_cast<int>(c.codes.size())) << c.bytes;
    }
    EXPECT_EQ(captured(), "");
}

TEST_F(TextCodes, DecodingErrors) {
    struct Case {
        std::string bytes;
        int max;
        int result;
    };
    const Case cases[] = {
        {"\x80", 256, -1},             // a continuation byte first
        {"\xbf", 256, -1},             //
        {"\xf8\x80\x80\x80", 256, -1}, // no lead byte of five
        {"\xff", 256, -1},             //
        {"\xe2\x82", 256, -1},         // the text ends inside a character
        {"\xe2\x82z", 256, -1},        // a character cut short
        {"abcd", 3, -2},               // more codes than room
        {"abc ", 3, -2},               // the room counts the blanks dropped at the end
    };
    for (const Case& c : cases) {
        decode(c.bytes, 6, c.max);
        EXPECT_EQ(result, c.result) << c.bytes;
    }
    EXPECT_EQ(captured(), " <<<< Warning 174: Syntax error in UTF string in fixture!\n"
                          " <<<< Warning 174: Syntax error in UTF string in fixture!\n"
                          " <<<< Warning 174: Syntax error in UTF string in fixture!\n"
                          " <<<< Warning 174: Syntax error in UTF string in fixture!\n"
                          " <<<< Warning 174: Syntax error in UTF string in fixture!\n"
                          " <<<< Warning 174: Syntax error in UTF string in fixture!\n"
                          " <<<< Warning 174: Not enough space in array in fixture!\n"
                          " <<<< Warning 174: Not enough space in array in fixture!\n");
    EXPECT_EQ(decode("abc", 6, 3), (std::vector<int>{'a', 'b', 'c'}));
}

TEST_F(TextCodes, EncodesUtf8AndBytes) {
    const std::vector<int> codes = {'A', 0xE4, 0x393, 0x20AC, 0x1F600, 0x1FFFFF};
    char out[32];
    const int n = kalvot::encodeUtf8(ctx, codes.data(), 6, out, sizeof out, 6);
    const std::string expected = "A\xc3\xa4\xce\x93\xe2\x82\xac\xf0\x9f\x98\x80\xf7\xbf\xbf\xbf";
    ASSERT_EQ(n, static_cast<int>(expected.size()));
    EXPECT_EQ(std::string(out), expected);
    EXPECT_EQ(decode(out, 6), codes); // and back

    // Outside UTF-8 mode each code is one byte.
    const int bytes[] = {'x', 0xE4};
    EXPECT_EQ(kalvot::encodeUtf8(ctx, bytes, 2, out, sizeof out, 1), 2);
    EXPECT_EQ(std::string(out), "x\xe4");

    // The bytes and the terminating zero must fit; codes need at most four bytes.
    EXPECT_EQ(kalvot::encodeUtf8(ctx, codes.data(), 2, out, 3, 6), -1); // 3 bytes and a zero
    EXPECT_EQ(kalvot::encodeUtf8(ctx, codes.data(), 2, out, 4, 6), 3);
    const int tooBig = 0x200000;
    EXPECT_EQ(kalvot::encodeUtf8(ctx, &tooBig, 1, out, sizeof out, 6), -1);
    EXPECT_EQ(captured(), " <<<< Warning 174: Not enough space in string in fixture!\n"
                          " <<<< Warning 174: Number too big for UTF8 conversion in fixture!\n");
}

// Each accent group in each character set: the own codes, Latin-1 (sets 1 and 6), ISO 8859-2
// and ISO 8859-3, with blanks where a set lacks the letter.
TEST_F(TextCodes, ComposesAccentsInEachCharacterSet) {
    ctx->font.accentMode = 1;
    const char escapes[8] = {'"', '%', '~', ',', '\'', '`', '^', '&'};
    for (int k = 0; k < 8; ++k) ctx->font.accentChars[k] = escapes[k];
    struct Case {
        const char* text;
        int set;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"\"A\"o\"s", 0, {127, 131, 133}},
        {"\"A\"o\"s", 1, {196, 246, 223}},
        {"\"A\"o\"s", 2, {196, 246, 223}},
        {"%A%e", 0, {134, 139}},
        {"%A%e", 6, {197, 230}},
        {"%A%e", 2, {32, 32}},
        {"%A%e", 3, {32, 32}},
        {"~N~!~?", 0, {140, 185, 186}},
        {"~N~!~?", 1, {209, 161, 191}},
        {"~N~!~?", 3, {209, 32, 32}},
        {",C,E,i", 0, {142, 144, 147}},
        {",C,E,e,i", 2, {199, 32, 235, 32}},
        {"'E'u", 0, {149, 157}},
        {"'E'u", 2, {201, 250}},
        {"`a`U", 0, {163, 162}},
        {"`a`U", 1, {224, 217}},
        {"`a`U", 2, {32, 32}},
        {"^E^o", 0, {169, 176}},
        {"^E^o", 2, {32, 244}},
        {"&G&i&S&u", 0, {241, 244, 196, 132}},
        {"&G&i&S&u", 1, {32, 32, 32, 252}},
        {"&G&i&S&u", 2, {32, 32, 170, 252}},
        {"&G&i&S&u", 3, {171, 185, 170, 252}},
        {"a\"\"b", 0, {'a', '"', 'b'}},      // a doubled escape is the escape itself
        {"x\"", 0, {'x', '"'}},              // an escape at the end stays
        {"\"A\"o", 4, {'"', 'A', '"', 'o'}}, // Cyrillic and Greek sets compose nothing
        {"\"A\"o", 7, {'"', 'A', '"', 'o'}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compose(c.text, c.set), c.codes) << c.text << " " << c.set;
    EXPECT_EQ(captured(), "");

    // An escape before anything but a base letter of its group stays, with warning 18.
    EXPECT_EQ(compose("\"x", 0), (std::vector<int>{'"', 'x'}));
    EXPECT_EQ(captured(),
              " <<<< Warning  18: Incorrect character after the eushft operator in fixture!   "
              "(x)\n");

    ctx->font.accentMode = 0;
    EXPECT_EQ(compose("\"A", 0), (std::vector<int>{'"', 'A'}));
}

TEST_F(TextCodes, RemovesBlanks) {
    char text[] = " a b  c d";
    EXPECT_EQ(kalvot::removeBlanks(text, 7), 3);
    EXPECT_STREQ(text, "abc");
}

} // namespace
