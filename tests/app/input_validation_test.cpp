/*
 * Checks the validators of input fields and the search for a free file unit, mostly through tables
 * that pair an input with its expected status, rewritten text or console lines. The check helper
 * drives format_CHECK, whose last argument carries the quiet switch in and the status out. The
 * validators rewrite what they are given, so each case works on its own strings or field. The unit
 * test is one sequence instead, in which each answer depends on the units opened and closed before
 * it.
 */
#include "app/input_validation.h"

#include "common/temp_dir.h"
#include "platform/console_lines.h"
#include "platform/sequential_files.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enf;

namespace {

using Lines = std::vector<std::string>;

// format_CHECK on copies of text and key; out starts as given.
int check(std::string& text, std::string& key, int out = 0) {
    // text and key are references, so the rewriting done here reaches the caller's strings, which
    // ChangesTextAndKeyInPlace relies on.
    format_CHECK(text, key, out);
    return out;
}

// Status 0 accepts, 1 is a number that does not fit the key, 2 a bad length after "CHARACTER:",
// and 3 an unknown key or a text that is too long. A sign is accepted only in front and a comma is
// refused as decimal mark. Digits are not required: "+." passes FLOAT+ and an empty text passes
// FLOAT, but the keys ending in minus refuse a text without a leading minus, the empty one
// included.
TEST(FormatCheck, StatusesByKey) {
    struct Case {
        const char* text;
        const char* key;
        int out;
    } cases[] = {
        {"12.5", "FLOAT+", 0},
        {"-3", "FLOAT+", 1},
        {"+5", "FLOAT+", 0},
        {"+.", "FLOAT+", 0},
        {"5+", "FLOAT+", 1},
        {"", "FLOAT+", 0},
        {"12,5", "FLOAT", 1},
        {"12,5", "FLOAT+", 1},
        {"12,5", "INTEGER", 1},
        {"1.2.3", "FLOAT", 1},
        {"5-", "FLOAT", 1},
        {"5-", "INTEGER", 1},
        {"+-5", "FLOAT", 1},
        {"-", "FLOAT", 0},
        {".", "FLOAT", 0},
        {"-5", "INTEGER", 0},
        {"-5", "FLOAT-", 0},
        {"-5", "INTEGER+", 1},
        {"+5", "INTEGER+", 0},
        {"1.0", "INTEGER", 1},
        {"-5", "INTEGER-", 0},
        {"5", "INTEGER-", 1},
        {"-+5", "FLOAT-", 1},
        {"-5-", "FLOAT-", 1},
        {"  7  ", "INTEGER", 0},
        {"1 2", "INTEGER", 1},
        {"", "FLOAT", 0},
        {"", "FLOAT-", 1},
        {"", "INTEGER-", 1},
        {"x y!", "ANY", 0},
        {"12.5", "float", 0},
        {"12.5", "FLOAT ", 0},
        {"12.5", "FLOAT+X", 3},
        {"12.5", "REAL", 3},
        {"abc", "CHARAC", 3},
        {"abc", "CHARACTER:", 2},
        {"abc", "CHARACTER:5a", 2},
        {"abc", "CHARACTER:2.5", 2},
        {"abc", "CHARACTER: 5", 2},
        {"abcdef", "CHARACTER:5", 3},
        {"abcde", "CHARACTER:5", 0},
        {"", "CHARACTER:0", 0},
    };
    // The quiet switch does not silence the lines about an unknown key, so they are captured here;
    // ConsoleMessages compares the wording.
    rtl::ConsoleCapture console;
    for (const Case& c : cases) {
        std::string text = c.text, key = c.key;
        EXPECT_EQ(check(text, key, formatQuiet), c.out) << c.text << " / " << c.key;
    }
}

// With "CHARACTER:1000" the limit is 100, read from the first three digits: 100 characters pass
// and 101 give status 3.
TEST(FormatCheck, CharacterKeyReadsAtMostThreeDigits) {
    struct Case {
        int length;
        const char* key;
        int out;
    } cases[] = {{25, "CHARACTER:25", 0},
                 {26, "CHARACTER:25", 3},
                 {100, "CHARACTER:1000", 0},
                 {101, "CHARACTER:1000", 3}};
    for (const Case& c : cases) {
        std::string text(static_cast<size_t>(c.length), 'a'), key = c.key;
        EXPECT_EQ(check(text, key, formatQuiet), c.out) << c.length << " / " << c.key;
    }
}

TEST(FormatCheck, ChangesTextAndKeyInPlace) {
    std::string text = "  7  ", key = "integer+";
    EXPECT_EQ(check(text, key), 0);
    // Leading blanks move to the end and the length stays 5.
    EXPECT_EQ(text, "7    ");
    EXPECT_EQ(key, "INTEGER+");
}

// The quiet switch drops the lines for a misfit number or an overlong text, but an unknown key is
// reported even then. That report shows the key with its trailing blanks.
TEST(FormatCheck, ConsoleMessages) {
    struct Case {
        const char* text;
        const char* key;
        int out;
        Lines lines;
    } cases[] = {
        {"-3", "FLOAT+", 0, {"  Input non adeguato al formato richiesto (FLOAT+)"}},
        {"-3", "FLOAT+", formatQuiet, {}},
        {"1.5", "integer", 0, {"  Input non adeguato al formato richiesto (INTEGER)"}},
        {"12.5",
         "REAL  ",
         formatQuiet,
         {"  Errore nella specifica del formato. Sub: format_CHECK", "  key=REAL  "}},
        {" ab",
         "CHARACTER:5a",
         0,
         {"  Errore!! atteso un numero intero dopo i due punti quale specifica del numero "
          "massimo di ",
          "           caratteri in input.  Input attuale 'ab, key=,CHARACTER:5A"}},
        {"abcdef",
         "CHARACTER:5",
         0,
         {"  Errore.  Attesa una stringa di lunghezza massima=  5",
          "     Lunghezza attuale della stringa 'abcdef'  ->  6"}},
        {"abcdef", "CHARACTER:5", formatQuiet, {}},
        {"12.5", "FLOAT+", 0, {}},
    };
    for (const Case& c : cases) {
        // A new capture for each case keeps the lines of earlier cases out of the comparison.
        rtl::ConsoleCapture console;
        std::string text = c.text, key = c.key;
        check(text, key, c.out);
        EXPECT_EQ(console.lines(), c.lines) << c.text << " / " << c.key;
    }
}

// The expected codes follow the first non-blank character: f or 1 gives '1', m or 0 gives '0', in
// either letter case, so "10" becomes 1 and "0.7" becomes 0. A tab does not count as a blank and
// is refused.
TEST(CheckSex, RewritesTheCode) {
    struct Case {
        const char* field;
        int f1;
        char first;
    } cases[] = {
        {"  f", 0, '1'}, {"Female", 0, '1'}, {"F", 0, '1'},    {"Male", 0, '0'}, {"m", 0, '0'},
        {"0", 0, '0'},   {"1", 0, '1'},      {"10", 0, '1'},   {"0.7", 0, '0'},  {"x", 1, 'x'},
        {"2", 1, '2'},   {"", 1, ' '},       {"\tf", 1, '\t'},
    };
    for (const Case& c : cases) {
        kalvot::FixedField<20> sesso(c.field);
        // Starting from -1 shows that f1 is written on success too, not just on refusal.
        int f1 = -1;
        check_sex(sesso, f1);
        EXPECT_EQ(f1, c.f1) << c.field;
        // One character remains and the other 19 are blanked, also on refusal: "Female" becomes
        // "1" and an empty field stays blank.
        EXPECT_EQ(sesso.view(), std::string(1, c.first) + std::string(19, ' ')) << c.field;
    }
}

TEST(GetFreeUnit, FirstFreeNumberFrom11) {
    TempDir dir;
    // Each unit gets a file named after its number, so no two share one. A failing ASSERT_EQ
    // leaves only this lambda; the test itself goes on.
    auto open = [&](int unit) {
        ASSERT_EQ(rtl::openUnit(unit, dir.file(std::to_string(unit)), rtl::OpenStatus::New),
                  rtl::statusOk);
    };
    int unit = 0;
    get_free_unit(unit);
    EXPECT_EQ(unit, 11);
    open(11);
    open(12);
    get_free_unit(unit);
    EXPECT_EQ(unit, 13);
    // Leaves 13 as a gap between open units. Once 12 is closed the answer must be 12, although
    // unit still holds 13: the search starts again from 11 and takes the lowest free number.
    open(14);
    rtl::closeUnit(12);
    get_free_unit(unit);
    EXPECT_EQ(unit, 12);
    // Units 11 and 14 are still open here and would otherwise stay taken for whatever runs next.
    rtl::closeAllUnits();
}

// Stricter than format_CHECK with FLOAT+, which accepts "+5", "+." and an empty text. A refusal
// still prints the FLOAT+ line, whichever rule caused it.
TEST(CheckNumericField, RefusesTextsWithoutDigitsOrWithPlus) {
    struct Case {
        const char* text;
        int out;
    } cases[] = {
        {"12.5", 0}, {"  7", 0},   {"5.", 0},  {".5", 0},  {"0", 0},
        {"+5", 1},   {"+", 1},     {".", 1},   {"+.", 1},  {"", 1},
        {"-5", 1},   {"1.2.3", 1}, {"abc", 1}, {"1e3", 1}, {"5+", 1},
    };
    for (const Case& c : cases) {
        rtl::ConsoleCapture console;
        kalvot::FixedField<20> field(c.text);
        EXPECT_EQ(checkNumericField(field), c.out) << c.text;
        Lines expected;
        if (c.out != 0) expected = {"  Input non adeguato al formato richiesto (FLOAT+)"};
        EXPECT_EQ(console.lines(), expected) << c.text;
    }
    // The field is also rewritten in place, here at another width: the digit moves to the front
    // and blanks fill the rest.
    kalvot::FixedField<6> field("  7");
    checkNumericField(field);
    EXPECT_EQ(field.view(), "7     ");
}

} // namespace
