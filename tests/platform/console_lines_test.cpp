/*
 * Checks how strings and integers are laid out on a console line, and that a capture collects the
 * lines written while it is the innermost one.
 */
#include "platform/console_lines.h"

#include <gtest/gtest.h>

#include <climits>

using namespace rtl;

// A line starts with a blank and strings follow unchanged. A number takes a blank, a place for its
// sign and its digits: 11 gives "  11" and -1 gives " -1".
TEST(ConsoleLines, ItemsFollowTheLineLayout) {
    EXPECT_EQ(formatConsoleLine({}), " \r\n");
    EXPECT_EQ(formatConsoleLine({"*- Observed ENF: ", "10    ", "( Age=40"}),
              " *- Observed ENF: 10    ( Age=40\r\n");
    EXPECT_EQ(formatConsoleLine({" Purge open error:", 2}), "  Purge open error:  2\r\n");
    EXPECT_EQ(formatConsoleLine({" FmpRead error:", -1}), "  FmpRead error: -1\r\n");
    EXPECT_EQ(formatConsoleLine({"error:", 1, "unit=", 11}), " error:  1 unit=  11\r\n");
    EXPECT_EQ(formatConsoleLine({1, -2}), "   1 -2\r\n");
    EXPECT_EQ(formatConsoleLine({INT_MIN}), "  -2147483648\r\n");
}

TEST(ConsoleLines, CaptureCollectsAndRestores) {
    ConsoleCapture outer;
    {
        ConsoleCapture inner;
        consoleLine({"inner"});
        EXPECT_EQ(inner.lines(), std::vector<std::string>{" inner"});
        EXPECT_EQ(inner.raw(), " inner\r\n");
    }
    consoleLine({"outer ", 7});
    EXPECT_EQ(outer.lines(), std::vector<std::string>{" outer   7"});
}
