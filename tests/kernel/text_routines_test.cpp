/*
 * Checks the helpers that move text between null-terminated strings and blank-padded fields, build
 * messages within a limit, and supply the date, time and version. The limits passed to them count
 * characters without the terminating null, so a destination needs one byte more.
 */
#include "kernel/clock_version.h"
#include "kernel/text_routines.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

using namespace kalvot;

TEST(PaddedText, FromAndToFields) {
    char dst[16];
    // The shorter of the limit 4 and the field length 6 decides, and the blank inside it is
    // copied.
    EXPECT_EQ(fromPaddedText(dst, "abc   ", 4, 6), 4);
    EXPECT_STREQ(dst, "abc ");
    EXPECT_EQ(fromPaddedText(dst, "abc", 10, 0), 0);
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(fromPaddedText(dst, "ab  ", 10, 4), 4);
    EXPECT_STREQ(dst, "ab  "); // trailing blanks stay

    // The padded form has no terminating null, which is why the checks build their strings with an
    // explicit length.
    char field[6];
    EXPECT_EQ(toPaddedText(field, "toolong", 6), 6);
    EXPECT_EQ(std::string(field, 6), "toolon");
    EXPECT_EQ(toPaddedText(field, "ab", 6), 6);
    EXPECT_EQ(std::string(field, 6), "ab    ");
    EXPECT_EQ(toPaddedText(field, nullptr, 6), 6);
    EXPECT_EQ(std::string(field, 6), "      ");
    EXPECT_EQ(toPaddedText(field, "x", 0), 0);
}

TEST(PaddedText, Trimming) {
    char blanks[] = "    ";
    EXPECT_EQ(trimBlanks(blanks), 0);
    EXPECT_STREQ(blanks, "");
    char tabbed[] = "a\t  ";
    EXPECT_EQ(trimBlanks(tabbed), 2);
    EXPECT_STREQ(tabbed, "a\t");
    // Leading blanks count, so the length is 2.
    EXPECT_EQ(trimmedLength(" x  "), 2);
}

TEST(BoundedText, CopyAndAppend) {
    char dst[16];
    EXPECT_EQ(copyText(dst, "abc", 0), 0);
    EXPECT_STREQ(dst, "");
    EXPECT_EQ(copyText(dst, "abcdef", 4), 4);
    EXPECT_STREQ(dst, "abcd");
    EXPECT_EQ(appendText(dst, "xyz", 4), 4); // already full
    EXPECT_STREQ(dst, "abcd");
    EXPECT_EQ(appendText(dst, "xyz", 6), 6);
    EXPECT_STREQ(dst, "abcdxy");

    char numbers[32] = "";
    appendInt(numbers, 12, 31);
    EXPECT_STREQ(numbers, "12");
    copyText(numbers, "a", 31);
    // A number is set off by a blank when there is already text, but not in an empty string.
    appendInt(numbers, -3, 31);
    appendFloat(numbers, 2.5f, 1, 31);
    EXPECT_STREQ(numbers, "a -3 2.5");
    // The text has 8 characters and the limit is 10, so of " 1.00" just the blank and the 1 fit.
    appendFloat(numbers, 1.0f, 2, 10);
    EXPECT_STREQ(numbers, "a -3 2.5 1");

    // Positions start at 1, which leaves 0 free to mean not found.
    EXPECT_EQ(substringPosition("kalvot.err", "err"), 8);
    EXPECT_EQ(substringPosition("kalvot", "x"), 0);
}

TEST(ClockAndVersion, Texts) {
    // Digits with the separators in their places: "dd.mm.yyyy" and "hh:mm:ss".
    auto matches = [](std::string text, std::string shape) {
        // Equal lengths keep the index valid in both strings.
        if (text.size() != shape.size()) return false;
        for (size_t i = 0; i < text.size(); ++i)
            if (shape[i] == '9' ? !std::isdigit(static_cast<unsigned char>(text[i]))
                                : text[i] != shape[i])
                return false;
        return true;
    };
    EXPECT_TRUE(matches(dateString(), "99.99.9999")) << dateString();
    EXPECT_TRUE(matches(timeString(), "99:99:99")) << timeString();
    EXPECT_EQ(libraryVersion(), 10.4f);
    EXPECT_EQ(libraryPatchLevel(), 2);
}
