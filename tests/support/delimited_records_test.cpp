/*
 * Checks a family of routines that read, count and replace fields separated by '#', by TABs or by
 * blanks. The readers share one driver, expectReads, which runs each case on the bare and on the
 * padded line; readers that return no start column go through an adapter. The routines look alike
 * but differ on blank lines, empty fields, final separators and messages, and the tables set down
 * those differences. The replacing routines change both the line and the new text in place, so
 * they work on copies of the table's values.
 */
#include "support/delimited_records.h"

#include "platform/console_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enf;

namespace {

using Lines = std::vector<std::string>;

const std::string pickcharLine = "  Sub Pickchar Errore: raggiunta la fine della stringa";
const std::string pickchar5Line = "  Sub Pickchar5 Errore: raggiunta la fine della stringa";
const std::string putchar5Line = "  Sub Putchar5 Errore: raggiunta la fine della stringa";

// The text must fit in length, since the unsigned subtraction would otherwise wrap.
std::string padded(const std::string& text, std::size_t length) {
    return text + std::string(length - text.size(), ' ');
}

// A reader's case: field k of the line, its text in an 8-character result, its start column
// (-1: left as it was), ier, and the console line written (empty: none).
struct Read {
    std::string line;
    int k;
    std::string text;
    int f1;
    int ier;
    std::string message;
};

using Reader = void (*)(int k, ConstFixedText cdata, FixedText car, int& ier, int& f1);

// Each case is read from the line as given and padded to 64 characters.
void expectReads(Reader reader, std::initializer_list<Read> cases) {
    for (const Read& c : cases) {
        for (const std::string& line : {c.line, padded(c.line, 64)}) {
            SCOPED_TRACE("line '" + c.line + "' k=" + std::to_string(c.k));
            // A new capture for each run, so messages from the bare line are not counted again for
            // the padded one.
            rtl::ConsoleCapture console;
            std::string car(8, '?');
            int ier = -7, f1 = -1;
            reader(c.k, line, car, ier, f1);
            EXPECT_EQ(car, padded(c.text, 8));
            EXPECT_EQ(f1, c.f1);
            EXPECT_EQ(ier, c.ier);
            EXPECT_EQ(console.lines(), c.message.empty() ? Lines{} : Lines{c.message});
        }
    }
}

// Gives a reader without a start column the signature of Reader. The last parameter is left
// untouched, which is why the tables for these readers expect -1 in the column place.
template <void (*Routine)(int, ConstFixedText, FixedText, int&)>
void withoutColumn(int k, ConstFixedText cdata, FixedText car, int& ier, int&) {
    Routine(k, cdata, car, ier);
}

} // namespace

// A blank line counts as success here whatever field is asked for: field 3 of "" gives a blank
// text, column 1 and ier 0. A missing field in a line with text gives ier 1 and the message, and
// leaves the column alone.
TEST(Pickchar5, HashFields) {
    expectReads(pickchar5, {
                               {"a#b#d", 1, "a", 1, 0, ""},
                               {"a#b#d", 2, "b", 3, 0, ""},
                               {"a#b#d", 3, "d", 5, 0, ""},
                               {"a#b#d", 4, "", -1, 1, pickchar5Line},
                               {"a#b#d", 0, "", -1, 1, pickchar5Line},
                               {"a#b#", 3, "", -1, 1, pickchar5Line}, // a final '#' adds none
                               {"a##d", 2, "", 3, 0, ""},
                               {"#a", 1, "", 1, 0, ""},
                               {"x#\t 7.5\t#y", 2, "7.5", 3, 0, ""}, // TABs blanked, adjusted
                               {"x;y#z", 1, "x;y", 1, 0, ""},
                               {"", 3, "", 1, 0, ""}, // all blank: no field, no message
                           });
}

TEST(Pickchar5, FieldIsCutAt256BeforeLeftAdjusting) {
    const std::string line = std::string(250, ' ') + "abcdefghij#z";
    std::string car(20, '?');
    int ier = -1, f1 = -1;
    pickchar5(1, line, car, ier, f1);
    // The cut to 256 characters keeps 250 blanks and six letters, and only then are the blanks
    // dropped.
    EXPECT_EQ(car, padded("abcdef", 20));
    EXPECT_EQ(ier, 0);
}

TEST(Pickchar3, TabFieldsUnchanged) {
    // The columns are a 1, TAB 2, b 3, TABs 4 and 5, d 6. The empty third field therefore starts
    // at 5, the column of the TAB that closes it.
    const std::string line = "a\tb\t\td";
    expectReads(pickchar3, {
                               {line, 1, "a", 1, 0, ""},
                               {line, 2, "b", 3, 0, ""},
                               {line, 3, "", 5, 0, ""},
                               {line, 4, "d", 6, 0, ""},
                               {line, 5, "", -1, 1, pickcharLine},
                               {line, 0, "", -1, 1, pickcharLine},
                               {"a\t x y\tb", 2, " x y", 3, 0, ""}, // blanks belong to the field
                               {"\ta", 1, "", 1, 0, ""},
                               {"a\t", 2, "", -1, 1, pickcharLine}, // a final TAB adds none
                               {"abcdefghijk", 1, "abcdefgh", 1, 0, ""},
                               {"", 1, "", -1, 1, pickcharLine}, // all blank: a missing field
                           });
}

// Splits the same line as the Pickchar3 test into the same texts, but a missing field shows in ier
// alone, without a console line. A blank line is no error here: field 4 of "" gives ier 0, where
// pickchar3 reports even field 1 as missing.
TEST(Pickchar6, TabFieldsWithoutMessages) {
    const std::string line = "a\tb\t\td";
    expectReads(withoutColumn<pickchar6>, {
                                              {line, 1, "a", -1, 0, ""},
                                              {line, 2, "b", -1, 0, ""},
                                              {line, 3, "", -1, 0, ""},
                                              {line, 4, "d", -1, 0, ""},
                                              {line, 5, "", -1, 1, ""},
                                              {line, -1, "", -1, 1, ""},
                                              {"\ta", 1, "", -1, 0, ""},
                                              {"\ta", 2, "a", -1, 0, ""},
                                              {"", 4, "", -1, 0, ""},
                                          });
}

// The text 99.999 takes the place of a value that can't be read, so the result is never blank
// here. Only ier tells the causes apart: 0 when the field is there but empty or not numeric, 1
// with a message when the field is missing. A leading blank or a decimal comma is enough to make a
// field not numeric, as " 4" and "1,5" show.
TEST(Pickchar4, NumericTabFields) {
    const std::string line = "12\t\t7.5\tx";
    expectReads(withoutColumn<pickchar4>,
                {
                    {line, 1, "12", -1, 0, ""},
                    {line, 2, "99.999", -1, 0, ""}, // empty
                    {line, 3, "7.5", -1, 0, ""},
                    {line, 4, "99.999", -1, 0, ""}, // not numeric
                    {line, 5, "99.999", -1, 1, pickcharLine},
                    {line, 0, "99.999", -1, 1, pickcharLine},
                    {"\t-3", 1, "99.999", -1, 0, ""},
                    {"\t-3", 2, "-3", -1, 0, ""},
                    // The value ends at a blank; the rest of the field is passed over.
                    {"1.5 kg\t+2", 1, "1.5", -1, 0, ""},
                    {"1.5 kg\t+2", 2, "+2", -1, 0, ""},
                    {"1.5 2 3\t4", 2, "4", -1, 0, ""},
                    {" 4\t5", 1, "99.999", -1, 0, ""},
                    {"1,5\t5", 1, "99.999", -1, 0, ""},
                    {"", 1, "99.999", -1, 1, pickcharLine},
                });
}

// A run of blanks and TABs separates just once, so "  12   ab\t7" has three tokens and no empty
// ones. A line of TABs has no token and gives ier 1, while a blank line gives ier 0 even for token
// 2.
TEST(Pickchar2, Tokens) {
    const std::string line = "  12   ab\t7";
    expectReads(withoutColumn<pickchar2>, {
                                              {line, 1, "12", -1, 0, ""},
                                              {line, 2, "ab", -1, 0, ""},
                                              {line, 3, "7", -1, 0, ""},
                                              {line, 4, "", -1, 1, ""},
                                              {line, 0, "", -1, 1, ""},
                                              {"\t\t", 1, "", -1, 1, ""},
                                              {"", 2, "", -1, 0, ""},
                                          });
}

// Numbers are picked out of the surrounding text, whatever stands between them. An exponent is not
// understood: "1e5" gives two tokens, 1 and 5. Unlike pickchar2, a blank line is a missing token
// here and writes the message.
TEST(Pickchar, NumericTokens) {
    expectReads(withoutColumn<pickchar>, {
                                             {"x=12.5, y=-3", 1, "12.5", -1, 0, ""},
                                             {"x=12.5, y=-3", 2, "-3", -1, 0, ""},
                                             {"x=12.5, y=-3", 3, "", -1, 1, pickcharLine},
                                             {"1e5", 1, "1", -1, 0, ""},
                                             {"1e5", 2, "5", -1, 0, ""},
                                             {"1e5", 0, "", -1, 1, pickcharLine},
                                             {"abc", 1, "", -1, 1, pickcharLine},
                                             {"", 1, "", -1, 1, pickcharLine},
                                         });
}

// CR ends the token count but not the count of TAB fields: "\rab" has no token and one field.
// Empty fields count but a final TAB adds none, so "a\t\tb\t" has two tokens and three fields.
TEST(ParseLine, CountsTokensAndTabFields) {
    struct Case {
        std::string line;
        int tokens;    // parse_line
        int tabFields; // parse_line1
    } cases[] = {
        {"", 0, 0},
        {"a b\rd", 2, 1},
        {" \t \t", 0, 2},
        {"a\t\tb\t", 2, 3},
        {"\ta", 1, 2},
        {"  12   ab\t7", 3, 2},
        {std::string("ab\0c d", 6), 1, 1},
        {"\rab", 0, 1},
        {"x", 1, 1},
    };
    for (const auto& c : cases) {
        for (const std::string& line : {c.line, padded(c.line, 40)}) {
            int k = -1;
            parse_line(line, k);
            EXPECT_EQ(k, c.tokens) << "'" << c.line << "'";
            parse_line1(line, k);
            EXPECT_EQ(k, c.tabFields) << "'" << c.line << "'";
        }
    }
}

TEST(ParseLine, CountersCutTheirWorkText) {
    int k = -1;
    parse_line1(std::string(40000, '\t'), k);
    // Each TAB closes an empty field, so the count equals the number of characters looked at:
    // 32000 of the 40000.
    EXPECT_EQ(k, 32000);
    std::string tokens;
    for (int i = 0; i < 10000; ++i) tokens += "a ";
    parse_line(tokens, k);
    // Each token takes two characters with its blank, so 8192 tokens mean that the first 16384 of
    // the 20000 characters were read.
    EXPECT_EQ(k, 8192);
}

// The new text gets a TAB after it and, except in field 1, one before it. Unlike the readers,
// putchar5 takes trailing blanks as a field, so "a#" padded to 16 has a second field that can be
// filled. An empty field between two '#' is not found, and a blank new text is refused without a
// message.
TEST(Putchar5, ReplacesHashFields) {
    struct Case {
        std::string line; // padded to 16 characters unless it is longer
        int k;
        std::string car_in;
        std::string result;
        int ier;
        std::string message;
    } cases[] = {
        {"a#b#d", 2, "X", "a#\tX\t#d", 0, ""},
        {"a#b#d", 1, "X", "X\t#b#d", 0, ""},
        {"a#b#d", 3, " \tX Y", "a#b#\tX Y\t", 0, ""},
        {"a#", 2, "X", "a#\tX\t", 0, ""}, // the blanks after a final '#' are a field
        {"", 1, "X", "X\t", 0, ""},       // and so is an all-blank line
        {"a##d", 2, "X", "a##d", 1, putchar5Line},
        {"a#b#d", 0, "X", "a#b#d", 1, putchar5Line},
        {"abcdefghij#klmno", 3, "X", "abcdefghij#klmno", 1, putchar5Line},
        {"a#b#d", 2, "  ", "a#b#d", 1, ""},
        {"a#b#d", 2, "\t\t", "a#b#d", 1, ""},
        {"abcdefghij#klmno", 1, "WXYZ", "WXYZ\t#klmno", 0, ""},
        {"abcdefghij#klmno", 2, "WXYZ", "abcdefghij#\tWXYZ", 0, ""}, // cut at the line's length
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line '" + c.line + "' k=" + std::to_string(c.k));
        rtl::ConsoleCapture console;
        // The longer lines have exactly 16 characters and so no trailing blanks. In
        // "abcdefghij#klmno" the new second field fills columns 12 to 16 with its TAB and WXYZ,
        // and the closing TAB is lost.
        std::string line = padded(c.line, 16);
        std::string car_in = c.car_in;
        int ier = -1;
        putchar5(c.k, line, car_in, ier);
        EXPECT_EQ(line, padded(c.result, 16));
        EXPECT_EQ(ier, c.ier);
        EXPECT_EQ(console.lines(), c.message.empty() ? Lines{} : Lines{c.message});
    }
}

// Each position is closed by its own '#', and the text goes in without added TABs. In contrast to
// putchar5, an empty position can be filled and a blank text is accepted, which empties the
// position: "a#b#d#" becomes "a##d#". A number past the last position, a number of 0 and a line
// without any '#' each fail with their own messages and leave the line unchanged.
TEST(Setchar5, PutsTextIntoPositions) {
    struct Case {
        std::string line;
        int k;
        std::string car_in;
        std::string result;
        int ier;
        Lines messages;
    } cases[] = {
        {"a#b#d#", 2, "X", "a#X#d#", 0, {}},
        {"a#b#d#", 1, "X", "X#b#d#", 0, {}},
        {"a#b#d#", 3, "  Y Z", "a#b#Y Z#", 0, {}},
        {"a#b#d#", 2, "   ", "a##d#", 0, {}},
        {"a#bcdefgh#", 1, "\tX", "\tX#bcdefgh#", 0, {}}, // a TAB is not a blank
        {"#", 1, "X", "X#", 0, {}},
        {"a#b#d#",
         4,
         "X",
         "a#b#d#",
         1,
         {"  Sub setchar5: Tentativo di inserire in pos  4  di una stringa con   3  posizioni"}},
        {"a#b#d#",
         0,
         "X",
         "a#b#d#",
         1,
         {"  Sub setchar5 Errore: raggiunta la fine della stringa",
          "  NON e' stato effettuato nessun inserimento"}},
        {"abc",
         2,
         " X  ",
         "abc",
         1,
         {"  Sub setchar5: Tentativo di inserire in  una stringa vuota  2 -c=X   ",
          " ,cdata->abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line '" + c.line + "' k=" + std::to_string(c.k));
        rtl::ConsoleCapture console;
        std::string line = padded(c.line, 12);
        // The message for the line without '#' shows "X   " for the given " X  ", so the text has
        // been moved left even when nothing is put in.
        std::string car_in = c.car_in;
        int ier = -1;
        setchar5(c.k, line, car_in, ier);
        EXPECT_EQ(line, padded(c.result, 12));
        EXPECT_EQ(ier, c.ier);
        EXPECT_EQ(console.lines(), c.messages);
    }
}

TEST(Setchar5, LeftAdjustsTheNewTextInPlaceAndCutsTheLine) {
    std::string line = "a#b#";
    std::string car_in = "  XYZ";
    int ier = -1;
    setchar5(1, line, car_in, ier);
    EXPECT_EQ(ier, 0);
    EXPECT_EQ(car_in, "XYZ  ");
    // The full new line would be "XYZ#b#"; the 4 characters of the line keep just its first
    // position, and ier still reports success.
    EXPECT_EQ(line, "XYZ#");
}
