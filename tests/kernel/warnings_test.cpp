/*
 * Checks the warning lines the kernel writes and the argument checks that end in such a line. A
 * test sets fields of ctx->message, calls a warning function or a check, then compares the
 * captured text, the warning counter and the files in a temporary directory. The captured text
 * grows through a test, so the loops that look at one line remember its length beforehand and cut
 * that part off. The fields of ctx->message decide where a line goes, so they must be set before
 * the call that depends on them.
 */
#include "fresh_context.h"

#include "common/temp_dir.h"
#include "kernel/keywords.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"

using namespace kalvot;

using Warnings = FreshContext;

// The four forms share one layout. The number is filled with blanks to three places and an integer
// detail to four, so -7 shows as "(  -7)", while a text detail stands unpadded. warnMessage keeps
// the number but puts the caller's words in place of the text that belongs to it.
TEST_F(Warnings, FourLineFormatsByteForByte) {
    warn(ctx, 36);
    warnInt(ctx, 2, -7);
    warnText(ctx, 2, "sideways");
    warnMessage(ctx, 5, "Caller's own text");
    EXPECT_EQ(captured(), " <<<< Warning  36: File error in fixture!\n"
                          " <<<< Warning   2: Incorrect parameter in fixture!   (  -7)\n"
                          " <<<< Warning   2: Incorrect parameter in fixture!   (sideways)\n"
                          " <<<< Warning   5: Caller's own text in fixture!\n");
    EXPECT_EQ(ctx->message.warningCount, 4);
}

// A number without a text, zero and negative ones included, gives a single blank and not an empty
// string or a null pointer. That blank stands between the two of the layout, hence three blanks
// after "0:" in the line below. Number 168 reads the text stored in the context, so setUserMessage
// has to come first.
TEST_F(Warnings, TextSelectionByNumber) {
    setUserMessage(ctx, "Plotfile cannot be deleted");
    struct Case {
        int number;
        const char* text;
    } cases[] = {{1, "Negative parameter"},
                 {58, "Array is out of screen"},
                 {59, " "},
                 {100, " "},
                 {0, " "},
                 {-4, " "},
                 {168, "Plotfile cannot be deleted"}};
    for (const Case& c : cases) EXPECT_STREQ(warningText(ctx, c.number), c.text) << c.number;
    warn(ctx, 0);
    warn(ctx, 168);
    EXPECT_EQ(captured(), " <<<< Warning   0:   in fixture!\n"
                          " <<<< Warning 168: Plotfile cannot be deleted in fixture!\n");
}

TEST_F(Warnings, UserMessageKeepsEightyCharacters) {
    // 100 characters go in and 80 come out; reading the field as a C string also shows that the
    // terminator follows the 80th.
    setUserMessage(ctx, std::string(100, 'x').c_str());
    EXPECT_EQ(std::string(ctx->message.userWarningText), std::string(80, 'x'));
}

// Warnings are silenced in two ways, by warningsOn and by a warningUnit of 0. Either way the
// counter still rises, so a program can ask later whether something went wrong.
TEST_F(Warnings, SilentWarningsAreCountedOnly) {
    TempDir dir(true);
    // The file is demanded on purpose: that it is still absent at the end shows that a silent
    // warning does not even open it.
    ctx->message.errorFileForced = 1;
    ctx->message.warningsOn = 0;
    warn(ctx, 2);
    ctx->message.warningsOn = 1;
    ctx->message.warningUnit = 0;
    warn(ctx, 2);
    EXPECT_EQ(ctx->message.warningCount, 2);
    EXPECT_EQ(captured(), "");
    EXPECT_FALSE(dir.exists("kalvot.err"));
    EXPECT_EQ(ctx->message.errorFileOpen, 0);
}

// The first warning comes before the file is demanded and stays in the captured stream; the next
// two go to the file. As kalvot.err is taken, the new file gets the next free version name and the
// earlier run's text is left alone.
TEST_F(Warnings, WarningFileTakesOverOnceRequired) {
    TempDir dir(true);
    dir.write("kalvot.err", "earlier run\n");
    warn(ctx, 1); // not required yet: the captured stream
    ctx->message.errorFileForced = 1;
    warn(ctx, 2);
    warnInt(ctx, 3, 0);
    // The file is read back while its stream is still open, so lines held in the stream's buffer
    // must be pushed out first.
    std::fflush(ctx->output.errorStream);
    EXPECT_EQ(captured(), " <<<< Warning   1: Negative parameter in fixture!\n");
    EXPECT_EQ(dir.read("kalvot.err"), "earlier run\n");
    // The context holds the name really opened, not the one first asked for.
    EXPECT_STREQ(ctx->message.errorFileName, "kalvot_1.err");
    EXPECT_EQ(dir.read("kalvot_1.err"),
              " <<<< Warning   2: Incorrect parameter in fixture!\n"
              " <<<< Warning   3: Incorrect level in fixture!   (   0)\n");
}

// errorFileForced is not set here: the mode and the chosen name are enough to send the warning to
// the file. Mode 2 adds to the existing file, so no version number is put into its name.
TEST_F(Warnings, AppendModeAndChosenNames) {
    TempDir dir(true);
    dir.write("mine.log", "kept\n");
    ctx->message.errorFileMode = 2;
    ctx->message.errorFileNameSet = 1;
    copyText(ctx->message.errorFileName, "mine.log", 256);
    warn(ctx, 9);
    std::fflush(ctx->output.errorStream);
    EXPECT_EQ(dir.read("mine.log"), "kept\n <<<< Warning   9: Step equal zero in fixture!\n");
}

// Two warnings are given because a failed opening must lose neither the line that caused it nor
// the ones after it.
TEST_F(Warnings, UnopenableWarningFileLeavesOutputWhereItWas) {
    ctx->message.errorFileForced = 1;
    ctx->message.errorFileNameSet = 1;
    copyText(ctx->message.errorFileName, "/nonexistent-dir/kalvot.err", 256);
    warn(ctx, 1);
    warn(ctx, 1);
    EXPECT_EQ(ctx->message.errorFileOpen, 0);
    EXPECT_EQ(captured(), " <<<< Warning   1: Negative parameter in fixture!\n"
                          " <<<< Warning   1: Negative parameter in fixture!\n");
}

// A lower limit above the upper one means that there is no upper limit: with 1 and 0, a million
// passes and 0 fails. Otherwise both limits belong to the range, as 5 within 5 to 5 shows.
TEST_F(Warnings, CheckRange) {
    struct Case {
        int value, lo, hi, result;
    } cases[] = {{1, 1, 0, 0}, {1000000, 1, 0, 0}, {0, 1, 0, 1}, {5, 5, 5, 0},
                 {4, 5, 5, 1}, {6, 5, 5, 1},       {3, 1, 9, 0}, {10, 1, 9, 1}};
    for (const Case& c : cases)
        EXPECT_EQ(checkRange(ctx, c.value, c.lo, c.hi), c.result) << c.value << " " << c.lo;
    // Only the four refused values are counted; a value in range leaves no warning.
    EXPECT_EQ(ctx->message.warningCount, 4);
    EXPECT_NE(captured().find("Incorrect parameter in fixture!   (   0)"), std::string::npos);
}

// An array that a routine would use must be given; with a count below 1 none is used.
TEST_F(Warnings, CheckArrays) {
    const int a = 1;
    // The count of 1LL << 40 would become 0 if it were narrowed to 32 bits, and the missing arrays
    // would then pass.
    const struct {
        long long count;
        const void* first;
        const void* second;
        int result;
    } cases[] = {{1, &a, &a, 0},           {3, &a, nullptr, 1},  {1, nullptr, &a, 1},
                 {0, nullptr, nullptr, 0}, {-5, nullptr, &a, 0}, {1LL << 40, nullptr, nullptr, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(checkArrays(ctx, c.count, {c.first, c.second}), c.result) << c.count;
    // A refused call warns once, even in the last case, where both arrays are missing.
    EXPECT_EQ(ctx->message.warningCount, 3);
    const std::string line = " <<<< Warning   2: Incorrect parameter in fixture!\n";
    EXPECT_EQ(captured(), line + line + line);
}

// The detail names the part that was refused. With 32, 13 and 999 all three are wrong and the day
// is reported. Years start at 1000, and 29 February passes in 2000 but not in 1900.
TEST_F(Warnings, CheckDate) {
    struct Case {
        int day, month, year, result;
        const char* detail;
    } cases[] = {
        {31, 4, 2023, 0, nullptr},  {29, 2, 2000, 0, nullptr},  {29, 2, 1900, 1, "(  29)"},
        {0, 5, 2020, 1, "(   0)"},  {1, 13, 2020, 1, "(  13)"}, {1, 1, 999, 1, "( 999)"},
        {30, 2, 2024, 1, "(  30)"}, {32, 13, 999, 1, "(  32)"}, {28, 2, 1000, 0, nullptr},
    };
    for (const Case& c : cases) {
        std::string before = captured();
        EXPECT_EQ(checkDate(ctx, c.day, c.month, c.year), c.result) << c.day << "." << c.month;
        std::string line = captured().substr(before.size());
        if (c.detail != nullptr)
            EXPECT_NE(line.find(c.detail), std::string::npos) << line;
        else
            EXPECT_EQ(line, "");
    }
}

// Positions count from 1, and 0 means not found. Four characters decide, whatever their case:
// "vertical" and "FORMAT" match by their first four, while "VE" is too short for VERT.
TEST_F(Warnings, MatchKeyword) {
    const char* list = "VERT+HORI+FORM";
    struct Case {
        const char* keyword;
        int position;
    } cases[] = {{"VERT", 1}, {"form", 3}, {"vertical", 1}, {"HorizontaL", 2},
                 {"VE", 0},   {"", 0},     {"FORMAT", 3},   {"XYZ", 0}};
    for (const Case& c : cases)
        EXPECT_EQ(matchKeyword(ctx, list, 3, c.keyword), c.position) << c.keyword;
    // Short keys padded with blanks inside the list; an empty keyword is four blanks.
    EXPECT_EQ(matchKeyword(ctx, "RED +GREE+    ", 3, "red"), 1);
    EXPECT_EQ(matchKeyword(ctx, "RED +GREE+    ", 3, ""), 3);
    EXPECT_EQ(matchKeyword(ctx, "OK  +QUIT", 2, "ok"), 1);
    // The unknown keyword is reported as the caller gave it.
    captured();
    // The misses in the loop above have already written lines of their own, so only what follows
    // this length is compared.
    std::string before = captured();
    matchKeyword(ctx, list, 3, "diagonal");
    EXPECT_EQ(captured().substr(before.size()),
              " <<<< Warning   2: Incorrect parameter in fixture!   (diagonal)\n");
}

TEST_F(Warnings, CallerTextIsEchoedCutAndWithoutControlCodes) {
    const std::string eighty(80, 'k');
    // A text of more than 80 characters is cut there and gets three dots; one of exactly 80 gets
    // none. A control code turns into one blank, so "\a\x1b[2J" becomes two blanks and "[2J". With
    // 79 letters and two line breaks, the first break is the 80th character and shows as a blank,
    // and the second brings the dots.
    struct Case {
        std::string text;
        std::string echoed;
    } cases[] = {
        {"sideways", "sideways"},
        {"", ""},
        {"\xe4\xf6\xfc", "\xe4\xf6\xfc"}, // Latin-1 letters stay
        {eighty, eighty},
        {eighty + "x", eighty + "..."},
        {std::string(100000, 'k'), eighty + "..."},
        {"line\nbreak\rtab\tbell\a\x1b[2J\x7f end", "line break tab bell  [2J  end"},
        {std::string(79, 'k') + "\n\n", std::string(79, 'k') + " ..."},
    };
    for (const Case& c : cases) {
        const std::string before = captured();
        warnText(ctx, 2, c.text.c_str());
        EXPECT_EQ(captured().substr(before.size()),
                  " <<<< Warning   2: Incorrect parameter in fixture!   (" + c.echoed + ")\n")
            << c.text.size();
    }
}

TEST(Keywords, UpperCaseAndLeapYears) {
    // The byte \xe4 is a lower-case letter in Latin-1, yet it stays: only a to z are changed. The
    // text is an array because it is changed in place.
    char text[] = "abc-Z\xe4z9";
    upperCaseText(text);
    EXPECT_STREQ(text, "ABC-Z\xe4Z9");
    // 2000 and 1600 are leap years because 400 divides them; 1900 and 2100 are not, as 100 divides
    // them and 400 does not.
    for (int year : {2000, 2024, 1600}) EXPECT_EQ(isLeapYear(year), 1) << year;
    for (int year : {1900, 2023, 2100}) EXPECT_EQ(isLeapYear(year), 0) << year;
}
