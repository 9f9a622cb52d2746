/*
 * Checks views over text fields of fixed length, in which blanks fill the unused end. A view works
 * directly on the caller's characters, so the tests change a string through the view and then
 * compare the string itself. Cutting, padding and clamping keep every operation here inside the
 * field.
 */
#include "kernel/fixed_text.h"

#include <gtest/gtest.h>

#include <string>

using namespace kalvot;

// A tab counts as text and stops the trimming, so "a\t  " has length 2. Leading blanks count as
// well: "  ab" gives 4.
TEST(FixedText, TrimmingCountsOnlyCode32AsBlank) {
    struct Case {
        const char* text;
        int trimmed;
    } cases[] = {{"", 0},
                 {"    ", 0},
                 {"ab  ", 2},
                 {"  ab", 4},
                 {"a\t  ", 2},
                 {"\t", 1},
                 {"abc   ", 3},
                 {"      x", 7},
                 {"a               ", 1},
                 {"x       y       ", 9},
                 {"abcdefghijklmnop", 16},
                 {"abcdefghij          ", 10},
                 {"                   z", 20}};
    for (const Case& c : cases) {
        ConstFixedText t(c.text);
        EXPECT_EQ(t.trimmedLength(), c.trimmed) << '"' << c.text << '"';
        EXPECT_EQ(t.trimmed(), std::string(c.text).substr(0, c.trimmed));
        EXPECT_EQ(t.isBlank(), c.trimmed == 0);
    }
}

TEST(FixedText, AssignCutsOrPadsToTheDeclaredLength) {
    std::string field = "xxxxx";
    FixedText t(field);
    t.assign("ab");
    EXPECT_EQ(field, "ab   ");
    t.assign("abcdefgh");
    EXPECT_EQ(field, "abcde");
    // The part covers positions 1 to 3, and assigning empty text blanks just those: "abcde"
    // becomes "a   e".
    t.sub(1, 3).assign("");
    EXPECT_EQ(field, "a   e");
    FixedText().assign("ignored"); // an empty view takes nothing
}

// A tab is not skipped either, so " \tx" moves by one place and gets one blank at the end.
TEST(FixedText, LeftAdjustKeepsTheLength) {
    struct Case {
        std::string before, after;
    } cases[] = {{"  ab ", "ab   "}, {"ab", "ab"}, {"    ", "    "}, {" \tx", "\tx "}, {"", ""}};
    for (Case& c : cases) {
        FixedText(c.before).leftAdjust();
        EXPECT_EQ(c.before, c.after);
    }
}

TEST(FixedText, EraseShiftsLeftAndBlanksTheEnd) {
    std::string field = "-42";
    FixedText t(field);
    t.erase(0);
    EXPECT_EQ(field, "42 ");
    t.erase(7); // beyond the field: nothing
    EXPECT_EQ(field, "42 ");
    t.replace('2', '.');
    EXPECT_EQ(field, "4. ");
    // Reading past the end gives a blank instead of touching memory outside the field.
    EXPECT_EQ(t.at(5), ' ');
}

TEST(FixedText, SubViewIsClampedToTheField) {
    ConstFixedText t("abcdef");
    EXPECT_EQ(t.sub(2, 3).view(), "cde");
    EXPECT_EQ(t.sub(4, 10).view(), "ef");
    EXPECT_EQ(t.sub(9, 2).length(), 0);
    // A negative start moves to 0 without shortening the part, so the result is "ab" and not "a".
    EXPECT_EQ(t.sub(-1, 2).view(), "ab");
}

TEST(FixedField, StartsBlankAndConverts) {
    FixedField<6> f;
    EXPECT_EQ(f.view(), "      ");
    f.assign("FLOAT+x");
    EXPECT_EQ(f.view(), "FLOAT+");
    FixedText mutableView = f;
    // The view shares the field's storage and the read-only view is made from it, so the change
    // shows up there.
    mutableView[0] = 'f';
    ConstFixedText readOnly = mutableView;
    EXPECT_EQ(readOnly.view(), "fLOAT+");
    EXPECT_EQ(FixedField<4>("ab").trimmed(), "ab");
}
