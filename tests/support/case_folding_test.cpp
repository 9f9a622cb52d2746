/*
 * Checks case changes on byte strings in which accented letters are single bytes such as \xe0. The
 * changes happen in place, so the table test gives each routine its own copy of the text and
 * compares it with one row of expected values. The routines differ on accents: CaseFold turns \xe0
 * into A, while uppercase and lowcase leave that byte alone.
 */
#include "support/case_folding.h"

#include <gtest/gtest.h>

#include <string>

using namespace enf;

namespace {

TEST(CaseFolding, InPlaceChangesOfTheTrimmedText) {
    struct Case {
        std::string text, upper, lower, folded;
        // Length without the trailing blanks: "float+  " has 8 characters and gives 6, a blank
        // text gives 0.
        int lun;
    } cases[] = {
        {"float+  ", "FLOAT+  ", "float+  ", "FLOAT+  ", 6},
        {"ABC Def", "ABC DEF", "abc def", "ABC DEF", 7},
        {"citt\xe0 perch\xe9", "CITT\xe0 PERCH\xe9", "citt\xe0 perch\xe9", "CITTA PERCHE", 12},
        {"\xe8\xec\xf2\xf9", "\xe8\xec\xf2\xf9", "\xe8\xec\xf2\xf9", "EIOU", 4},
        {"\xe1\xf1\xfc\xc9", "\xe1\xf1\xfc\xc9", "\xe1\xf1\xfc\xc9", "\xe1\xf1\xfc\xc9", 4},
        {"   ", "   ", "   ", "   ", 0},
        {"", "", "", "", 0},
    };
    for (const Case& c : cases) {
        std::string upper = c.text, lower = c.text, folded = c.text;
        uppercase(upper);
        lowcase(lower);
        int lun = -1;
        CaseFold(folded, lun);
        EXPECT_EQ(upper, c.upper) << c.text;
        EXPECT_EQ(lower, c.lower) << c.text;
        EXPECT_EQ(folded, c.folded) << c.text;
        EXPECT_EQ(lun, c.lun) << c.text;
    }
}

TEST(CaseFolding, FoldAndUnfoldReturnTheCallersLength) {
    std::string argument = "abcdef";
    std::string result = "???";
    fold(argument, result);
    EXPECT_EQ(result, "ABC");
    EXPECT_EQ(argument, "ABCDEF");

    argument = "MIXED Case";
    // The ten characters of the argument leave two places in this result, which must come back as
    // blanks.
    result = std::string(12, '?');
    unfold(argument, result);
    EXPECT_EQ(result, "mixed case  ");
    EXPECT_EQ(argument, "mixed case");
}

TEST(CaseFolding, CharacterClasses) {
    struct Case {
        // Accented bytes are not treated alike: \xe9 and \xff count as L, but \xc9 and \xdf as X.
        char ch, op, kind;
    } cases[] = {
        {'-', '-', 'X'},    {'+', '+', 'X'},    {'*', '*', 'X'},    {'/', '/', 'X'},
        {'5', ' ', 'X'},    {' ', ' ', 'X'},    {'Q', ' ', 'U'},    {'q', ' ', 'L'},
        {'\xe9', ' ', 'L'}, {'\xc9', ' ', 'X'}, {'\xff', ' ', 'L'}, {'\xdf', ' ', 'X'},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(operator_(c.ch), c.op) << c.ch;
        char r = '?';
        case_inquiry(c.ch, r);
        EXPECT_EQ(r, c.kind) << static_cast<int>(static_cast<unsigned char>(c.ch));
    }
}

} // namespace
