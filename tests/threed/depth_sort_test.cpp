/*
 * Checks that polygons handed in with a depth key come back, or are drawn, from the largest key to
 * the smallest. sortKeys puts an index array in rising key order, and that order read backwards is
 * the order of fetching. Some tests create the store with depthSortControl, then add and fetch;
 * others go through flushDepthSortedPolygons, where 0 starts depth sorting and 1 draws and
 * releases the store. Both routes keep the polygons in ctx->depthSortStore. Injected allocation
 * faults show what is left after a failed start or a failed growth.
 */
#include "common/recording_sink.h"
#include "devices/plot_fixture.h"
#include "platform/allocation.h"
#include "threed/clipping_3d.h"
#include "threed/depth_sort.h"
#include "threed/surface_triangles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <random>
#include <vector>

namespace {

using namespace kalvot;

// Read backwards, {1, 2, 0} gives 0, 2, 1: falling keys, with equal keys in the order of their
// indices.
TEST(SortKeys, EqualKeysPutTheLargerIndexFirst) {
    const float keys[] = {0.5f, 0.2f, 0.5f};
    int32_t index[] = {0, 1, 2};
    sortKeys(keys, index, 3);
    EXPECT_EQ(std::vector<int32_t>(index, index + 3), (std::vector<int32_t>{1, 2, 0}));
}

// Keys that are not numbers come after every number; the sort's insertion pass, which stops at
// the first element, then never runs below it.
TEST(SortKeys, RandomArraysWithNansSortTotally) {
    // The fixed seed repeats the same arrays on every run with the same library, so a reported
    // trial number can be reproduced.
    std::mt19937 random(2000);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // A strict order without ties: equal keys, and two NaNs, fall back to the index. Only one
    // result is therefore right, and comparing neighbours is enough to prove it.
    const auto before = [](float ka, int a, float kb, int b) {
        if (std::isnan(ka) != std::isnan(kb)) return std::isnan(kb);
        if (std::isnan(ka) || ka == kb) return a > b;
        return ka < kb;
    };
    for (int trial = 0; trial < 2000; ++trial) {
        const int n = 1 + static_cast<int>(random() % 200);
        std::vector<float> keys(n);
        for (float& k : keys) k = unit(random);
        // The places may coincide, so trial % 5 = 4 plants between one and five NaNs, and the
        // -INFINITY below may replace one of them.
        for (int k = 0; k < 1 + trial % 5; ++k) keys[random() % n] = NAN;
        if (trial % 7 == 0) keys[random() % n] = -INFINITY;
        std::vector<int32_t> index(n);
        std::iota(index.begin(), index.end(), 0);
        sortKeys(keys.data(), index.data(), n);
        std::vector<int32_t> sorted(index);
        std::sort(sorted.begin(), sorted.end());
        // Must come before the neighbour check, which reads keys through these indices: the ASSERT
        // leaves the test before an index outside the array is used.
        for (int i = 0; i < n; ++i) ASSERT_EQ(sorted[i], i) << "trial " << trial;
        for (int i = 1; i < n; ++i)
            ASSERT_TRUE(before(keys[index[i - 1]], index[i - 1], keys[index[i]], index[i]))
                << "trial " << trial << " at " << i;
    }
}

class DepthSort : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        // A fatal failure here makes GoogleTest skip the test body, but TearDown still runs.
        ASSERT_TRUE(openPlot("POST"));
    }
    void TearDown() override {
        // Cleared before the base teardown, so that a test which ended early does not leave its
        // fault to later allocations.
        rtl::clearAllocationFault();
        PlotFixture::TearDown();
    }
    // Corners zigzag between x0 and x0 + 100 and climb by 40: n = 3 gives y = 500, 540, 580.
    // Status 0 is expected, so a test that wants a failed add has to call depthSortAdd itself.
    void add(float x0, float key, int colour, int n = 3) {
        std::vector<float> x(n), y(n);
        for (int i = 0; i < n; ++i) {
            x[i] = x0 + static_cast<float>(i % 2) * 100;
            y[i] = 500 + static_cast<float>(i) * 40;
        }
        int status = 0;
        depthSortAdd(ctx, x.data(), y.data(), n, key, colour, 0, &status);
        EXPECT_EQ(status, 0);
    }
    std::vector<int> fetchedColours() {
        int status = 0;
        depthSortControl(ctx, DepthSortSort, 0, &status);
        std::vector<int> colours;
        float x[maxClippedPolygon3d], y[maxClippedPolygon3d];
        for (int i = 0;; ++i) {
            // Reset on every round, so a fetch past the end stops the loop even if it writes
            // nothing.
            int colour = 0, attribute = 0, n = 0;
            depthSortFetch(ctx, i, x, y, &colour, &attribute, &n);
            if (n == 0) return colours;
            colours.push_back(colour);
        }
    }
    // The colours of the device fills drawn.
    static std::vector<int> fillColours(const RecordingSink& sink) {
        std::vector<int> colours;
        for (const RecordedStep& s : sink.steps)
            if (s.kind == RecordedStep::Fill) colours.push_back(s.colour);
        return colours;
    }
};

TEST_F(DepthSort, FetchGoesFromTheLargestKeyEqualKeysInTheOrderAdded) {
    int status = 0;
    depthSortControl(ctx, DepthSortCreate, 0, &status);
    add(100, 0.5f, 10);
    add(300, 0.2f, 11);
    add(500, 0.5f, 12);
    EXPECT_EQ(fetchedColours(), (std::vector<int>{10, 12, 11}));
}

TEST_F(DepthSort, StoreGrowsByItsStepAndKeepsItsPolygons) {
    int status = 0;
    depthSortControl(ctx, DepthSortCreate, 0, &status);
    // The keys rise with each add and are exact as floats, so fetching must run from colour 10000
    // down to 0.
    for (int i = 0; i < 10001; ++i) add(static_cast<float>(i % 50), static_cast<float>(i), i);
    EXPECT_EQ(ctx->depthSortStore->capacity, 20000);
    const std::vector<int> colours = fetchedColours();
    ASSERT_EQ(colours.size(), 10001u);
    EXPECT_EQ(colours.front(), 10000);
    EXPECT_EQ(colours.back(), 0);
}

TEST_F(DepthSort, FetchHandsOutClippedPolygonsWhole) {
    int status = 0;
    depthSortControl(ctx, DepthSortCreate, 0, &status);
    add(100, 1.0f, 3, maxClippedPolygon3d);
    float x[maxClippedPolygon3d], y[maxClippedPolygon3d];
    int colour = 0, attribute = 0, n = 0;
    // With a single polygon in the store there is no order to settle, so the fetch goes without a
    // sort.
    depthSortFetch(ctx, 0, x, y, &colour, &attribute, &n);
    EXPECT_EQ(n, maxClippedPolygon3d);
    EXPECT_EQ(y[maxClippedPolygon3d - 1], 500 + 40.0f * (maxClippedPolygon3d - 1));
}

TEST_F(DepthSort, PolygonWithoutADepthIsDropped) {
    int status = 0;
    depthSortControl(ctx, DepthSortCreate, 0, &status);
    // add() also expects status 0: a NaN key drops the polygon without reporting an error.
    add(100, NAN, 3);
    add(200, 0.1f, 4);
    EXPECT_EQ(fetchedColours(), (std::vector<int>{4}));
}

TEST_F(DepthSort, GrowthWithoutMemoryLosesOnlyTheNewPolygon) {
    int status = 0;
    // Room for two polygons, so the third add has to grow the store and meets the fault.
    depthSortControl(ctx, DepthSortCreate, 2, &status);
    add(100, 0.1f, 1);
    add(200, 0.2f, 2);
    rtl::failAllocation(0, true);
    const float x[3] = {0, 1, 0}, y[3] = {0, 0, 1};
    depthSortAdd(ctx, x, y, 3, 0.3f, 3, 0, &status);
    rtl::clearAllocationFault();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(fetchedColours(), (std::vector<int>{2, 1}));
}

// The flush draws from the farthest polygon to the nearest, each as its fan of triangles.
TEST_F(DepthSort, FlushDrawsFarthestFirstAsFans) {
    ctx->axisSystem.deviceSolidFillOption = 1;
    int status = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    ASSERT_EQ(ctx->view3d.depthSortActive, 1);
    add(100, 0.3f, 21, 5);
    add(300, 0.9f, 22);
    add(500, 0.3f, 23, 4);
    RecordingSink sink(ctx);
    flushDepthSortedPolygons(ctx, 1, 0, &status);
    // A polygon of n corners gives n - 2 triangles: one for 22, three for 21 with its five
    // corners, two for 23 with its four. 21 precedes 23 because their equal keys keep the order of
    // adding.
    EXPECT_EQ(fillColours(sink), (std::vector<int>{22, 21, 21, 21, 23, 23}));
    EXPECT_EQ(ctx->depthSortStore, nullptr);
    EXPECT_EQ(ctx->view3d.depthSortActive, 0);
}

TEST_F(DepthSort, SurfaceModeThreeStoresButDrawsNothing) {
    ctx->curve.surfaceMode = 3;
    int status = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    add(100, 0.3f, 21);
    // Made after the add, so that it records only what the flush draws.
    RecordingSink sink(ctx);
    flushDepthSortedPolygons(ctx, 1, 0, &status);
    EXPECT_TRUE(fillColours(sink).empty());
}

TEST_F(DepthSort, KalfinDrawsAnOpenDepthSort) {
    int status = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    add(100, 0.3f, 21);
    RecordingSink sink(ctx);
    kalfin();
    EXPECT_EQ(fillColours(sink), (std::vector<int>{21}));
    EXPECT_EQ(ctx->depthSortStore, nullptr);
}

// Without its store, depth sorting does not start: polygons are then drawn as they come.
TEST_F(DepthSort, StoreThatCannotBeMadeLeavesDepthSortingOff) {
    // Set before the start, because that is where the store is allocated.
    rtl::failAllocation(0, true);
    int status = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    rtl::clearAllocationFault();
    EXPECT_EQ(status, 1);
    EXPECT_EQ(ctx->view3d.depthSortActive, 0);
    EXPECT_EQ(ctx->depthSortStore, nullptr);
    // The number is padded to three places, hence the two spaces before 53.
    EXPECT_NE(captured().find("Warning  53"), std::string::npos);
}

// A second start keeps the store and what it holds.
TEST_F(DepthSort, SecondStartKeepsTheStore) {
    int status = 0;
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    add(100, 0.3f, 21);
    // Had this call made a new store, the fetch below would find nothing.
    flushDepthSortedPolygons(ctx, 0, 0, &status);
    EXPECT_EQ(fetchedColours(), (std::vector<int>{21}));
}

} // namespace
