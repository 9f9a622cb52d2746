/*
 * Exercises a grid of cells that files points for a quick nearness test and keeps the inserted
 * items in a list to be handed out in order. The grid lives in ctx->pointGrid: it is created
 * first, then filled by inserts, asked by near tests or emptied by pointGridNext, and finally
 * released. The helpers below wrap the pointer arguments of those calls and return the status or
 * result, with the box starting at 0 on each axis.
 */
#include "kernel/fresh_context.h"
#include "platform/allocation.h"
#include "threed/point_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace kalvot;

class PointGridTest : public FreshContext {
protected:
    // The fault goes first, so that a test that stopped early cannot leave it armed for the base
    // class's cleanup or the next test.
    void TearDown() override {
        rtl::clearAllocationFault();
        FreshContext::TearDown();
    }
    int create(float xmax, float ymax, float zmax, float h, int dimension) {
        const float zero = 0;
        const int mode = PointGridCreate;
        int status = 0;
        pointGridControl(ctx, &zero, &xmax, &zero, &ymax, &zero, &zmax, &h, &dimension, &mode,
                         &status);
        return status;
    }
    int release() {
        const int mode = PointGridRelease;
        int status = 0;
        // The box arguments may be null here, because a release works from what the grid itself
        // recorded.
        pointGridControl(ctx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, &mode, &status);
        return status;
    }
    int insert(std::vector<float> x, std::vector<float> y, std::vector<float> z, int keep,
               int countB = 0) {
        // The arrays hold the A points first and the last countB entries are the B points; the two
        // counts together are the length of x.
        const int countA = static_cast<int>(x.size()) - countB;
        int status = 0;
        pointGridInsert(ctx, x.data(), y.data(), z.data(), &countA, &countB, &keep, &status);
        return status;
    }
    int near(float x, float y, float z, float tolerance) {
        // Starts at -1, which is neither answer, so a call that sets nothing cannot pass for a 0
        // or a 1.
        int result = -1;
        pointGridNearTest(ctx, &x, &y, &z, &tolerance, &result);
        return result;
    }
    // The first x of each item pointGridNext hands out, until done.
    std::vector<float> consumed() {
        std::vector<float> firsts;
        float x[8], y[8], z[8];
        for (;;) {
            int a = 0, b = 0, done = 0;
            pointGridNext(ctx, x, y, z, &a, &b, &done);
            if (done == 1) return firsts;
            firsts.push_back(x[0]);
        }
    }
};

TEST_F(PointGridTest, CellsPerAxisRoundTheBoxUp) {
    ASSERT_EQ(create(10, 10, 0, 1, 2), 0);
    // 10 / 1 cells and one more: a point exactly on xmax then still has a cell of its own.
    EXPECT_EQ(ctx->pointGrid->nx, 11);
    EXPECT_EQ(ctx->pointGrid->ny, 11);
    EXPECT_EQ(ctx->pointGrid->nz, 1);
    EXPECT_EQ(release(), 0);
    EXPECT_EQ(ctx->pointGrid, nullptr);
}

TEST_F(PointGridTest, NearTestInTwoAndThreeDimensions) {
    struct Case {
        const char* what;
        float x, y, z, tolerance;
        int result;
    };
    ASSERT_EQ(create(10, 10, 10, 1, 3), 0);
    ASSERT_EQ(insert({10, 4}, {5, 4}, {5, 4}, 0), 0);
    // The second case is sqrt(0.5), about 0.71, from (4, 4, 4) but in the next cell along y, so
    // neighbours must be searched too. A tolerance of 0 finds nothing even on a filed point.
    // Points outside the box and NaN answer 1, the same as a near point.
    const Case cases[] = {
        {"a point on xmax is filed and found", 10, 5, 5, 0.5f, 1},
        {"near in a neighbouring cell", 4.5f, 3.5f, 4, 1, 1},
        {"too far", 6, 4, 4, 1.5f, 0},
        {"tolerance 0", 4, 4, 4, 0, 0},
        {"outside the box", 11, 4, 4, 0, 1},
        {"not a number", NAN, 4, 4, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(near(c.x, c.y, c.z, c.tolerance), c.result) << c.what;
}

TEST_F(PointGridTest, ItemsAreConsumedAfterTheCurrentOne) {
    ASSERT_EQ(create(10, 10, 0, 1, 2), 0);
    // Only the first insert passes keep 0 and becomes the current item. The other 100 wait behind
    // it, from i = 1 with first x 1 to i = 100 with first x 0.
    for (int i = 0; i < 101; ++i)
        ASSERT_EQ(insert({static_cast<float>(i % 10), 1}, {1, 2}, {0, 0}, i == 0 ? 0 : 1, 1), 0);
    EXPECT_EQ(ctx->pointGrid->itemCapacity, 200);
    const std::vector<float> firsts = consumed();
    ASSERT_EQ(firsts.size(), 100u);
    EXPECT_EQ(firsts.front(), 1);
    EXPECT_EQ(firsts.back(), 0);
    // Asked again after the last: nothing more, and nothing freed twice.
    EXPECT_TRUE(consumed().empty());
}

// Before any item is made current, the first item is the next one.
TEST_F(PointGridTest, FirstItemIsNextWhenNoneIsCurrent) {
    ASSERT_EQ(create(10, 10, 0, 1, 2), 0);
    ASSERT_EQ(insert({3}, {3}, {0}, 1), 0);
    ASSERT_EQ(insert({4}, {4}, {0}, 1), 0);
    EXPECT_EQ(consumed(), (std::vector<float>{3, 4}));
}

// The release frees the cells the grid was made with, whatever box it is given.
TEST_F(PointGridTest, ReleaseFreesTheCellsMadeAndReportsAFailedCell) {
    ASSERT_EQ(create(10, 10, 0, 1, 2), 0);
    // The item's copy is granted; the cell of its point cannot grow.
    rtl::failAllocation(1);
    // The insert still returns 0; the failure is remembered and comes out as the 1 of the release.
    // Only one allocation fails, so the second point is filed and found, while the first is
    // missing from its cell.
    EXPECT_EQ(insert({9.5f, 2}, {9.5f, 2}, {0, 0}, 0), 0);
    rtl::clearAllocationFault();
    EXPECT_EQ(near(9.5f, 9.5f, 0, 0.1f), 0);
    EXPECT_EQ(near(2, 2, 0, 0.1f), 1);
    EXPECT_EQ(release(), 1);
}

TEST_F(PointGridTest, BoxesWithoutCellsAreRefused) {
    // In turn: a cell size of 0, one that is not a number, a box whose end lies before its start,
    // and a cell count far beyond the range of int. Each must be refused before a grid is stored.
    EXPECT_EQ(create(10, 10, 0, 0, 2), 1);
    EXPECT_EQ(create(10, 10, 0, NAN, 2), 1);
    EXPECT_EQ(create(-5, 10, 0, 1, 2), 1);
    EXPECT_EQ(create(1e30f, 1e30f, 0, 1, 2), 1);
    EXPECT_EQ(ctx->pointGrid, nullptr);
}

// Making a grid where one exists releases the old one.
TEST_F(PointGridTest, NewGridReplacesTheOld) {
    ASSERT_EQ(create(10, 10, 0, 1, 2), 0);
    ASSERT_EQ(insert({3}, {3}, {0}, 0), 0);
    ASSERT_EQ(create(5, 5, 0, 1, 2), 0);
    EXPECT_EQ(ctx->pointGrid->itemCount, 0);
    // The point (3, 3) lies inside the new box as well, so the 0 shows that the old point is gone;
    // outside the box the answer would be 1.
    EXPECT_EQ(near(3, 3, 0, 0.5f), 0);
}

} // namespace
