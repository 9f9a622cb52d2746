/*
 * Checks how fields of a line separated by ';' are counted, read, split and replaced. Most cases
 * are tables run through one loop, with lines both as given and padded with blanks, because
 * trailing blanks must not change the outcome. Output variables start with values that no routine
 * should return, so a result left unwritten shows up. The fixture captures the console, and tests
 * that look at messages clear it before each call so that lines of an earlier case don't count.
 */
#include "support/csv_records.h"

#include "platform/console_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace enf;

namespace {

const std::string pickcharMessage = "  Sub Pickchar_csv Errore: raggiunta la fine della stringa";
// Both numbers come as text already set to width three, such as "  3", because the message is
// compared character by character.
std::string putcharMessage(const std::string& in1, const std::string& in2) {
    return "  Sub Putchar_csv Errore: raggiunta la fine della stringa. in1=" + in1 + "  in2=" + in2;
}

// Records the console lines of each test.
class CsvRecords : public ::testing::Test {
protected:
    const std::vector<std::string>& consoleLines() const { return console_.lines(); }

    // The line as the calculator holds it: in a text padded with blanks.
    static std::string padded(const std::string& line, std::size_t length = 4096) {
        // The line must not be longer than length: the subtraction is unsigned and would wrap to a
        // huge count.
        return line + std::string(length - line.size(), ' ');
    }

    rtl::ConsoleCapture console_;
};

struct Pick {
    int k;
    std::string field; // in a 20-character text
    int f1;            // -1: left as it was
    int ier;
};

// The two counts differ on a final ';'. "a;b;" has 2 fields for parse_line_csv, where the ';' just
// closes b, but 3 columns for count_csv_col, where it also opens an empty one. A blank line gives
// 0 for both.
struct LineCase {
    std::string line;
    int fields;  // parse_line_csv
    int columns; // count_csv_col
    std::vector<Pick> picks;
};

const std::string blank20(20, ' ');
std::string text20(const std::string& s) {
    return s + std::string(20 - s.size(), ' ');
}

} // namespace

TEST_F(CsvRecords, CountAndReadFields) {
    const LineCase cases[] = {
        {"", 0, 0, {{1, blank20, 1, 0}}},
        {"   ", 0, 0, {{1, blank20, 1, 0}, {0, blank20, 1, 0}, {7, blank20, 1, 0}}},
        {"a", 1, 1, {{1, text20("a"), 1, 0}, {2, blank20, -1, 1}, {0, blank20, -1, 1}}},
        {"a;", 1, 2, {{1, text20("a"), 1, 0}, {2, blank20, -1, 1}}},
        {";a", 2, 2, {{1, blank20, 1, 0}, {2, text20("a"), 2, 0}}},
        {"a;;b", 3, 3, {{1, text20("a"), 1, 0}, {2, blank20, 3, 0}, {3, text20("b"), 4, 0}}},
        {"a;b;", 2, 3, {{3, blank20, -1, 1}}},
        {";", 1, 2, {{1, blank20, 1, 0}, {2, blank20, -1, 1}}},
        {"  a;", 1, 2, {{1, text20("a"), 1, 0}}},
        {"x;\t7.5\t;y", 3, 3, {{2, text20("7.5"), 3, 0}}},
        {"x;  \t  ;y", 3, 3, {{2, blank20, 3, 0}}},
        {"1; a b ;\"q\"", 3, 3, {{2, text20("a b"), 3, 0}, {3, text20("\"q\""), 9, 0}}},
        {"a\t", 1, 1, {{1, text20("a"), 1, 0}}}, // a TAB is not trimmed
        {"\t", 1, 1, {{1, blank20, 1, 0}}},
    };
    for (const auto& c : cases) {
        for (const std::string& line : {c.line, padded(c.line)}) {
            SCOPED_TRACE("line '" + c.line + "' in " + std::to_string(line.size()));
            int k = -1, ncol = -1;
            parse_line_csv(line, k);
            count_csv_col(line, ncol);
            EXPECT_EQ(k, c.fields);
            EXPECT_EQ(ncol, c.columns);
            for (const Pick& p : c.picks) {
                SCOPED_TRACE("field " + std::to_string(p.k));
                console_.clear();
                // The '#' fill shows that pickchar_csv overwrites the whole output, also when the
                // field is missing and the result is blank.
                std::string out(20, '#');
                int ier = -1, f1 = -1;
                pickchar_csv(p.k, line, out, ier, f1);
                EXPECT_EQ(out, p.field);
                // The start column is that of the raw field, before TABs and blanks are dropped:
                // in "x;\t7.5\t;y" field 2 starts at 3, where the TAB stands, not at the digit. A
                // missing field leaves f1 at -1.
                EXPECT_EQ(f1, p.f1);
                EXPECT_EQ(ier, p.ier);
                EXPECT_EQ(consoleLines(),
                          p.ier ? std::vector{pickcharMessage} : std::vector<std::string>{});
            }
        }
    }
}

// A line split once gives every field, kept or not, as pickchar_csv takes it from the line.
TEST_F(CsvRecords, SplitLinesGiveTheFieldsOfTheWalk) {
    const std::string lines[] = {
        "",  "   ",  "a",           "a;",  ";a",        "a;;b",       "a;b;  ",
        ";", "  a;", "x;\t7.5\t;y", "a\t", "1;2;3;4;5", "a;b;c;;;  ", std::string(300, 'z') + ";q"};
    for (const std::string& text : lines) {
        // The longest text has 302 characters, so 400 leaves room for trailing blanks on each
        // line.
        const std::string line = padded(text, 400);
        // The limit runs from keeping no field to keeping more than most lines have, and k goes
        // past both ends. Fields beyond the limit must still be found, and invalid numbers must
        // fail just as they do in the walk.
        for (int most = 0; most <= 7; ++most) {
            CsvFields fields;
            fields.split(line, most);
            for (int k = -1; k <= 8; ++k) {
                SCOPED_TRACE("line '" + text + "' kept " + std::to_string(most) + " field " +
                             std::to_string(k));
                std::string walked(20, '#'), picked(20, '#');
                int ier = -1, f1 = -1, ier2 = -1, f12 = -1;
                std::size_t whole = 9, whole2 = 9;
                console_.clear();
                pickchar_csv(k, line, walked, ier, f1, whole);
                // This has to be a copy: consoleLines() returns a reference to the captured lines,
                // which the next clear() empties.
                const std::vector<std::string> walkLines = consoleLines();
                console_.clear();
                fields.pick(k, picked, ier2, f12, whole2);
                EXPECT_EQ(picked, walked);
                EXPECT_EQ(ier2, ier);
                EXPECT_EQ(f12, f1);
                EXPECT_EQ(whole2, whole);
                EXPECT_EQ(consoleLines(), walkLines);
            }
        }
    }
}

// Separators at every place of the words that the walk looks at together.
TEST_F(CsvRecords, FieldsOfEveryLengthAreFound) {
    for (std::size_t first = 0; first <= 40; ++first) {
        for (std::size_t second = 0; second <= 40; second += 3) {
            const std::string line =
                std::string(first, 'x') + ";" + std::string(second, 'y') + ";z;";
            SCOPED_TRACE(line);
            int ier = -1, f1 = -1;
            std::string out(20, '#');
            pickchar_csv(2, line, out, ier, f1);
            EXPECT_EQ(out, text20(std::string(std::min<std::size_t>(second, 20), 'y')));
            // The first field takes columns 1 to first and the ';' the next one, so field 2 starts
            // at first + 2. With lengths 5 and 3, field 2 starts at 7 and field 3 at 5 + 3 + 3 =
            // 11.
            EXPECT_EQ(f1, static_cast<int>(first) + 2);
            pickchar_csv(3, padded(line), out, ier, f1);
            EXPECT_EQ(out, text20("z"));
            EXPECT_EQ(f1, static_cast<int>(first + second) + 3);
        }
    }
}

TEST_F(CsvRecords, LongFieldsAreCut) {
    std::string field300;
    // The changing letters make a cut at the wrong place, or a shifted copy, visible in the
    // comparison.
    for (int i = 0; i < 300; ++i) field300 += static_cast<char>('a' + i % 26);
    const std::string line = "x;" + field300 + ";y";
    int ier = -1, f1 = -1;
    std::string wide(300, '#');
    pickchar_csv(2, line, wide, ier, f1);
    // A field gives at most 256 characters even when the output has room for 300; the remaining 44
    // are blanks.
    EXPECT_EQ(wide, field300.substr(0, 256) + std::string(44, ' '));
    EXPECT_EQ(f1, 3);
    std::string narrow(20, '#');
    pickchar_csv(2, line, narrow, ier, f1);
    EXPECT_EQ(narrow, field300.substr(0, 20));

    // The cut comes before the leading blanks are dropped.
    const std::string indented = std::string(250, ' ') + "abcdefghij";
    pickchar_csv(1, indented, wide, ier, f1);
    // The first 256 characters hold 250 blanks and six letters. Dropping the blanks first would
    // have kept all ten letters.
    EXPECT_EQ(wide, "abcdef" + std::string(294, ' '));
    EXPECT_EQ(ier, 0);
}

TEST_F(CsvRecords, CountingRoutinesCutTheirWorkText) {
    std::string line(40000, ';');
    int k = -1;
    parse_line_csv(line, k);
    EXPECT_EQ(k, 32000); // first 32000 characters, ending in ';'
    // Character 32000 is now text instead of a separator. The 31999 separators before it close
    // 31999 fields and the x is one more, so the count stays at 32000.
    line[31999] = 'x';
    parse_line_csv(line, k);
    EXPECT_EQ(k, 32000);
    int ncol = -1;
    count_csv_col(line, ncol);
    // count_csv_col is not held to the 32000 characters: 39999 separators remain in the full line,
    // which makes 40000 columns.
    EXPECT_EQ(ncol, 40000);

    std::string line1(20000, ';');
    parse_line_csv1(line1, k);
    // parse_line_csv1 has a shorter work text than parse_line_csv: just the first 16384 separators
    // are counted.
    EXPECT_EQ(k, 16384);
}

TEST_F(CsvRecords, ParseLineCsv1) {
    struct Case {
        // Texts holding a NUL are built with an explicit length, as a plain literal would end at
        // the NUL and hide the characters after it.
        std::string line;
        int k;
    } cases[] = {
        {"", 0},
        {"   ", 0},
        {"a", 1},
        {"a;b", 2},
        {"a;", 1},
        {"a;;b", 3}, // adjacent ';' enclose an empty field
        {";", 1},
        {" \t a ; \t b", 2}, // blanks and TABs between fields form none
        {"a; \t", 1},
        {"a;b\rc;d", 2}, // CR ends the walk
        {std::string("a;b\0;c", 6), 2},
        {std::string("\0a", 2), 0},
        {"\ra", 0},
    };
    for (const auto& c : cases) {
        for (const std::string& line : {c.line, padded(c.line, 64)}) {
            int k = -1;
            parse_line_csv1(line, k);
            EXPECT_EQ(k, c.k) << "'" << c.line << "'";
        }
    }
}

// The new text is followed by a TAB and, except in field 1, preceded by one. An empty field cannot
// be replaced and counts as not found, with a message. A blank new text is refused with ier 1 but
// no message, and that holds even for field 9, which doesn't exist. In each refused case the line
// stays as it was.
TEST_F(CsvRecords, PutcharReplacesAField) {
    struct Case {
        std::string line;
        int k;
        std::string car_in;
        std::string result;
        int ier;
        std::string message; // empty: none
    } cases[] = {
        {"a;b;d", 2, "X", "a;\tX\t;d", 0, ""},
        {"a;b;d", 1, "X", "X\t;b;d", 0, ""},
        {"a;b;d", 3, "X", "a;b;\tX\t", 0, ""},
        {"a;b;d", 2, " \tlonger text ", "a;\tlonger text\t;d", 0, ""},
        {"abcdefgh;b", 1, "X", "X\t;b", 0, ""},
        {"a;;d", 2, "X", "a;;d", 1, putcharMessage("  3", "  2")},
        {"a;b", 3, "X", "a;b", 1, putcharMessage("  5", "  3")},
        {"a;b;", 3, "X", "a;b;", 1, putcharMessage("  5", "  3")},
        {"a;b", 0, "X", "a;b", 1, putcharMessage("  5", "  3")},
        {"a;b", -2, "X", "a;b", 1, putcharMessage("  5", "  3")},
        {"", 1, "X", "", 1, putcharMessage("  1", "  0")},
        {"a;b;d", 2, "    ", "a;b;d", 1, ""},
        {"a;b;d", 2, "\t\t", "a;b;d", 1, ""},
        {"a;b;d", 9, "", "a;b;d", 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("line '" + c.line + "' field " + std::to_string(c.k));
        console_.clear();
        std::string line = padded(c.line, 32);
        // A copy, because putchar_csv changes its text argument as well as the line.
        std::string car_in = c.car_in;
        int ier = -1;
        putchar_csv(c.k, line, car_in, ier);
        EXPECT_EQ(line, padded(c.result, 32));
        EXPECT_EQ(ier, c.ier);
        EXPECT_EQ(consoleLines(),
                  c.message.empty() ? std::vector<std::string>{} : std::vector{c.message});
    }
}

TEST_F(CsvRecords, PutcharLeftAdjustsTheNewTextInPlace) {
    std::string line = padded("a;b", 16);
    std::string car_in = "\t x\ty ";
    int ier = -1;
    putchar_csv(2, line, car_in, ier);
    EXPECT_EQ(ier, 0);
    // TABs become blanks first, then the text moves left within its 6 characters: "\t x\ty " turns
    // into "  x y " and then "x y   ".
    EXPECT_EQ(car_in, "x y   ");
    EXPECT_EQ(line, padded("a;\tx y\t", 16));

    // Reading the field back gives the new text.
    std::string out(6, '#');
    int f1 = 0;
    pickchar_csv(2, line, out, ier, f1);
    EXPECT_EQ(out, "x y   ");
    // Column 3 is the TAB that putchar_csv put before the text; the reader drops it from the field
    // but counts from it.
    EXPECT_EQ(f1, 3);
}

TEST_F(CsvRecords, PutcharCutsTheNewLineAtTheLineLength) {
    struct Case {
        std::string line; // exactly filling its text
        int k;
        std::string whole; // the new line before the cut
    } cases[] = {
        {"a;b;c", 2, "a;\tXYZ\t;c"},
        {"ab;c;d", 1, "XYZ\t;c;d"},
        {"a;bb;c", 3, "a;bb;\tXYZ\t"},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        std::string car_in = "XYZ";
        int ier = -1;
        putchar_csv(c.k, line, car_in, ier);
        EXPECT_EQ(ier, 0);
        // The line keeps its length and loses what no longer fits, while ier stays 0. "a;b;c" has
        // 5 characters, so "a;\tXYZ\t;c" is cut to "a;\tXY".
        EXPECT_EQ(line, c.whole.substr(0, c.line.size())) << c.line;
    }
}
