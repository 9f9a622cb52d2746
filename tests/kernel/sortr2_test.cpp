/*
 * Checks that sortr2 sorts one array and carries a second along with it, and that it refuses bad
 * arguments with a warning while leaving the arrays alone. The fixture supplies a new block at
 * level 0 and the stream in which the warnings are caught.
 */
#include "fresh_context.h"

#include "kalvot.h"

#include <string>
#include <vector>

using Sortr2 = FreshContext;

TEST_F(Sortr2, SortsPairsBothWays) {
    std::vector<float> x = {3, 1, 4, 1, 5, 9, 2, 6}, y = {30, 10, 40, 11, 50, 90, 20, 60};
    sortr2(x.data(), y.data(), 8, "a");
    EXPECT_EQ(x, (std::vector<float>{1, 1, 2, 3, 4, 5, 6, 9}));
    // Each y holds its x in the tens, so the division proves that the pairs stayed together. The
    // equal keys 1 and 1 carry 10 and 11, and either order passes.
    for (size_t i = 0; i < x.size(); ++i) EXPECT_EQ(static_cast<int>(y[i]) / 10, x[i]);
    sortr2(x.data(), y.data(), 8, "Down");
    EXPECT_EQ(x, (std::vector<float>{9, 6, 5, 4, 3, 2, 1, 1}));
    EXPECT_EQ(captured(), "");
}

TEST_F(Sortr2, NothingToDoOrUnknownOrder) {
    float x[2] = {2, 1}, y[2] = {20, 10};
    sortr2(x, y, 1, "A");
    sortr2(x, y, 0, "A");
    EXPECT_EQ(x[0], 2);
    ctx->message.warningUnit = 0;
    sortr2(x, y, 2, "up");
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(ctx->message.warningUnit, 6); // forced back at level 0
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in sortr2!   (up)\n");
}

TEST_F(Sortr2, MissingArraysAreRefused) {
    float x[2] = {2, 1}, y[2] = {20, 10};
    // The silent unit is forced back here too, otherwise the three lines would not be written.
    ctx->message.warningUnit = 0;
    sortr2(nullptr, y, 2, "A");
    sortr2(x, nullptr, 2, "A");
    sortr2(nullptr, nullptr, 2, "D");
    EXPECT_EQ(x[0], 2);
    EXPECT_EQ(y[0], 20);
    EXPECT_EQ(ctx->message.warningCount, 3);
    const std::string line = " <<<< Warning   2: Incorrect parameter in sortr2!\n";
    EXPECT_EQ(captured(), line + line + line);
}

// The quoted keyword ends after 80 characters, here "uuu", a blank in place of the line break and
// 76 more letters, and "..." marks the cut.
TEST_F(Sortr2, AHugeOrderKeywordGivesABoundedWarning) {
    float x[2] = {2, 1}, y[2] = {20, 10};
    std::string keyword(100000, 'u');
    keyword[3] = '\n';
    sortr2(x, y, 2, keyword.c_str());
    EXPECT_EQ(captured(), " <<<< Warning   2: Incorrect parameter in sortr2!   (uuu " +
                              std::string(76, 'u') + "...)\n");
}
