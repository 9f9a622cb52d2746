/*
 * Checks the readers that turn text into floating-point and integer values, and the character
 * tests that go with them. Real results are compared as bit patterns. Two tests set the quicker
 * float routes, ascreal and plainDecimal, against a plain reference calculation called walk, first
 * on chosen edge cases and then on long pseudo-random runs from fixed seeds, so a failure repeats.
 * The integer parsers rewrite the string they are given, so their tests check the text left behind
 * as well as the number, and hand over a fresh or reassigned string where the old text matters.
 */
#include "support/number_parsing.h"

#include "platform/console_lines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

using namespace enf;

namespace {

// Comparing bits tells -0.0 from 0.0, which == treats as equal, and allows no rounding difference
// at all.
uint64_t bits(double x) {
    return std::bit_cast<uint64_t>(x);
}
uint32_t bits(float x) {
    return std::bit_cast<uint32_t>(x);
}

// A comma works as a decimal point. A second separator stands for a digit 0: "1.2.3" has the
// decimals 2, 0, 3 and gives 1.203, and "1,234.5" gives 1.23405. A blank between digits makes the
// text unreadable, while blanks around the number do not.
TEST(CharToReal, EdgeCases) {
    struct Case {
        std::string text;
        double value;
    } cases[] = {
        {"12.5", 12.5},
        {"  -3,25", -3.25},
        {"\"7.5\"", 7.5},
        {"\t5", 5.0},
        {"5.", 5.0},
        {".5", 0.5},
        {"-.5", -0.5},
        {",5", 0.5},
        {"- 5", -5.0},
        {"-0", -0.0},
        {"1.2.3", 1.203},
        {"1,234.5", 1.23405},
        {"007", 7.0},
        {"12.5   ", 12.5},
        // Texts the parser cannot read give 0.
        {"+5", 0.0},
        {"1e3", 0.0},
        {"abc", 0.0},
        {"--5", 0.0},
        {"5-", 0.0},
        {"1 2", 0.0},
        {"1\t2", 0.0},
        {"", 0.0},
        {"    ", 0.0},
        {".", 0.0},
        {"-", 0.0},
    };
    for (const Case& c : cases) EXPECT_EQ(bits(CharToReal(c.text)), bits(c.value)) << c.text;
}

TEST(CharToReal, ReadsTheFirst256Characters) {
    std::string digits;
    // The digits run 1 to 9 over and over, so the value shows how many were read: 256 digits give
    // about 1.23e255, all 300 would give 1.23e299.
    for (int i = 0; i < 300; ++i) digits += static_cast<char>('1' + i % 9);
    double value = CharToReal(digits);
    EXPECT_EQ(bits(value), bits(CharToReal(digits.substr(0, 256))));
    // The literal has only 11 digits and is off by about 3e-11 of its value, hence a tolerance
    // here instead of equal bits.
    EXPECT_NEAR(value / 1.2345678912e255, 1.0, 1e-9);
}

TEST(Ascreal, FrontEnds) {
    float f;
    ascreal("0.1", f);
    EXPECT_EQ(bits(f), bits(0.1f));
    ascreal("  -3,25  ", f);
    EXPECT_EQ(bits(f), bits(-3.25f));

    std::string forty;
    for (int i = 0; i < 4; ++i) forty += "1234567890";
    float cut, first30;
    // Ten leading blanks do not use up the 30 characters that are read: the result equals that of
    // the first 30 digits, about 1.23e29.
    ascreal(std::string(10, ' ') + forty, cut);
    ascreal(forty.substr(0, 30), first30);
    EXPECT_EQ(bits(cut), bits(first30));
    EXPECT_FLOAT_EQ(cut, 1.23456789e29f);

    double d;
    ascreal8("2.5", d);
    EXPECT_EQ(bits(d), bits(2.5));

    // The comma readers drop commas as thousands separators, so "1,5" is 15 here but 1.5 for
    // CharToReal. A lone comma leaves nothing to read and gives 0.
    struct Case {
        const char* text;
        double value;
    } commaCases[] = {{"1,234.5", 1234.5}, {"1,5", 15.0}, {" -1,000,000", -1e6}, {",", 0.0}};
    for (const Case& c : commaCases) {
        ascreal_comma8(c.text, d);
        EXPECT_EQ(bits(d), bits(c.value)) << c.text;
        ascreal_comma(c.text, f);
        // The float form must equal the double result rounded once to float.
        EXPECT_EQ(bits(f), bits(static_cast<float>(c.value))) << c.text;
    }
}

// ascreal reads its common texts directly; every text gives what the digit walk of
// CharToReal gives for the text's first 30 characters after its leading blanks.
TEST(Ascreal, DirectReadingAgreesWithTheDigitWalk) {
    auto walk = [](const std::string& text) {
        // For an all-blank text find_first_not_of returns npos, and substr would throw on it. The
        // min turns it into the text's size, which gives an empty string and so 0.
        std::string work = text.substr(std::min(text.find_first_not_of(' '), text.size()));
        return static_cast<float>(CharToReal(work.substr(0, 30)));
    };
    // Chosen texts around the limits: 15 and 16 digits, with and without a point, and 30 and 31
    // characters. Reading all 31 ones would give a value ten times too large. The last text is
    // exactly 30 characters long once its blanks are gone.
    std::vector<std::string> texts = {"-0",
                                      "5.",
                                      ".5",
                                      "-.5",
                                      ".",
                                      "-",
                                      "- 5",
                                      "1.2.3",
                                      "1 2",
                                      "1,5",
                                      "\"5\"",
                                      "\t5",
                                      "5\t",
                                      " 12.3 ",
                                      "-12,30",
                                      "0.0000000000001",
                                      "123456789012345",
                                      "1234567890123456",
                                      "1.123456789012345",
                                      "1.1234567890123456",
                                      std::string(31, '1'),
                                      std::string(30, '1'),
                                      "   " + std::string(28, '9') + ".5"};
    uint64_t state = 7;
    const std::string alphabet = " -0123456789.,x";
    for (int k = 0; k < 200000; ++k) {
        std::string text;
        state = state * 6364136223846793005u + 1442695040888963407u;
        // The top five bits give 0 to 31. Values 0 to 7 have their top two bits clear and get 16
        // more, so 3 becomes 19. Random lengths thus run from 8 to 31, just past the 30-character
        // limit; shorter texts come from the list above.
        const size_t length = (state >> 59) + (state >> 62 == 0 ? 16 : 0);
        for (size_t i = 0; i < length; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            // Digits most of the time, so that many texts are numbers.
            const size_t pick = (state >> 40) % 40;
            // Picks 0 to 24 take a digit, at indexes 2 to 11 of the alphabet. The 15 picks from 25
            // to 39 hit each of its 15 characters once. Digits therefore come up 35 times in 40,
            // and each other character once in 40.
            text += pick < 25 ? alphabet[2 + pick % 10] : alphabet[pick % alphabet.size()];
        }
        texts.push_back(text);
    }
    for (const std::string& text : texts) {
        float value;
        ascreal(text, value);
        // ASSERT ends the test at the first mismatch instead of printing thousands; the quotes
        // make blanks at the ends visible.
        ASSERT_EQ(bits(value), bits(walk(text))) << '"' << text << '"';
    }
}

// A reader that summed the digits itself gets the digit walk's value: the whole part plus the
// fraction divided by its power of ten, in double precision, then rounded to a float. Every
// fraction of one and two decimals with whole parts near the ends of their ranges, and random
// digit runs of every length on both sides.
TEST(Ascreal, DigitsSummedByTheCallerGiveTheWalksValue) {
    auto walk = [](int64_t whole, int64_t fraction, int decimals) {
        return static_cast<float>(static_cast<double>(whole) +
                                  static_cast<double>(fraction) / std::pow(10.0, decimals));
    };
    // 16777217 is 2^24 + 1, the first whole number a float cannot hold. Alone it is a tie and
    // rounds to 16777216, but with .01 added it rounds to 16777218, so the fraction must be added
    // before the rounding to float. The last value has 15 digits, which a double still holds
    // exactly.
    const int64_t wholes[] = {0, 1, 9, 99, 12345, 16777215, 16777217, 999999999999999};
    // The fraction is a whole number and decimals gives its width, so 5 with two decimals means
    // .05. With no decimals only 0 is possible.
    for (int64_t whole : wholes)
        for (int decimals : {0, 1, 2})
            for (int64_t fraction = 0; fraction < (decimals == 0   ? 1
                                                   : decimals == 1 ? 10
                                                                   : 100);
                 ++fraction)
                ASSERT_EQ(bits(plainDecimal(whole, fraction, decimals)),
                          bits(walk(whole, fraction, decimals)))
                    << whole << " " << fraction << " " << decimals;
    uint64_t state = 11;
    // Each digit advances the shared state; a count of 0 returns 0 and leaves the state alone.
    auto digits = [&state](int count) {
        int64_t value = 0;
        for (int i = 0; i < count; ++i) {
            state = state * 6364136223846793005u + 1442695040888963407u;
            value = value * 10 + static_cast<int64_t>((state >> 33) % 10);
        }
        return value;
    };
    for (int k = 0; k < 1000000; ++k) {
        // The state's top four bits give 0 to 15 whole digits and must be read before the next
        // line advances the state. The decimals step through 0 to 15 with k.
        const int wholeDigits = static_cast<int>(state >> 60), decimals = static_cast<int>(k % 16);
        const int64_t whole = digits(std::min(wholeDigits, 15)), fraction = digits(decimals);
        ASSERT_EQ(bits(plainDecimal(whole, fraction, decimals)),
                  bits(walk(whole, fraction, decimals)))
            << whole << " " << fraction << " " << decimals;
    }
}

// The sign is taken out, the rest moves left and blanks fill the end, so the string keeps its
// length.
TEST(IntegerParsers, ChangeTheirTextInPlace) {
    std::string field = "-42";
    EXPECT_EQ(CharToDInt(field), -42);
    EXPECT_EQ(field, "42 ");

    field = "12.5";
    EXPECT_EQ(CharToDInt(field), 1205); // the blank left by the point counts as 0
    EXPECT_EQ(field, "12 5");

    field = "  17";
    // A nonzero start shows that the call itself sets ier to 0.
    int ier = 5;
    EXPECT_EQ(DecimalToDint(field, ier), 17);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(field, "17  ");

    field = "    ";
    EXPECT_EQ(CharToDInt(field), 0);
    EXPECT_EQ(DecimalToDint(field, ier), 0);
}

TEST(IntegerParsers, MoreThanNineDigitsInCharToDInt) {
    // The capture must exist before the call, or the warning line would not be collected.
    rtl::ConsoleCapture console;
    std::string field = "12345678901";
    EXPECT_EQ(CharToDInt(field), 123456789);
    const std::string item = " Attenzione tentativo di convertire in doppio intero s" +
                             std::string(60, ' ') +
                             "tringa con + di 9 cifre, si usano solo le prime 9";
    EXPECT_EQ(item.size(), 163u);
    EXPECT_EQ(console.lines(), std::vector<std::string>{" " + item});
}

// 4294967296 is 2^32 and would wrap to 0 in 32 bits; the 26-digit texts would overflow 64 bits
// too, so the limit has to hold while digits are still being added.
TEST(IntegerParsers, ValuesBeyond32BitsAreClamped) {
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"2147483647", INT_MAX},
        {"2147483648", INT_MAX},
        {"4294967296", INT_MAX},
        {"-2147483648", INT_MIN},
        {"-2147483649", INT_MIN},
        {"99999999999999999999999999", INT_MAX},
        {"-99999999999999999999999999", INT_MIN},
        {"123", 123},
    };
    for (const Case& c : cases) {
        // The parser changes its text, so it gets a copy and c.text stays intact for the message.
        std::string field = c.text;
        int ier;
        EXPECT_EQ(DecimalToDint(field, ier), c.value) << c.text;
    }
}

TEST(DigitTests, CharacterSets) {
    struct Case {
        char ch;
        bool cifra, digit, notDigit2;
    } cases[] = {
        {'0', true, true, false},   {'9', true, true, false},     {'.', true, true, false},
        {'-', false, true, false},  {'+', false, true, false},    {'*', false, false, false},
        {'/', false, false, false}, {'(', false, false, false},   {')', false, false, false},
        {',', false, false, true},  {' ', false, false, true},    {'\t', false, false, true},
        {'a', false, false, true},  {'\xe9', false, false, true},
    };
    for (const Case& c : cases) {
        // Starting from the opposite answer makes the check fail if cifra_si_no leaves its result
        // unwritten.
        bool risultato = !c.cifra;
        cifra_si_no(c.ch, risultato);
        EXPECT_EQ(risultato, c.cifra) << c.ch;
        EXPECT_EQ(is_digit(c.ch), c.digit) << c.ch;
        EXPECT_EQ(is_not_digit(c.ch), !c.digit) << c.ch;
        // Not the complement of is_digit: the characters * / ( ) are false in both.
        EXPECT_EQ(is_not_digit2(c.ch), c.notDigit2) << c.ch;
    }
}

} // namespace
