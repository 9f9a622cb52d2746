// The octree quantiser: few colours kept exactly and numbered depth first, many colours reduced
// to at most 256 entries that are the means of their pixels, and pixels dropped (never a crash)
// when the tree's nodes cannot be had.
#include "platform/allocation.h"
#include "raster/octree_quantiser.h"

#include <gtest/gtest.h>

#include <array>
#include <set>
#include <vector>

using namespace kalvot;

namespace {

using Bytes = std::vector<uint8_t>;

struct Quantised {
    Bytes indices;
    std::array<uint8_t, 256> red, green, blue;
    std::array<uint8_t, 3> entry(int i) const { return {red[i], green[i], blue[i]}; }
    std::array<uint8_t, 3> colourAt(size_t pixel) const { return entry(indices[pixel]); }
};

// The palette starts as 0xAA everywhere, so entries the quantiser leaves alone show.
Quantised quantise(const Bytes& rgb, int w, int h) {
    Quantised q;
    q.indices.assign(static_cast<size_t>(w) * h, 0xAA);
    q.red.fill(0xAA);
    q.green.fill(0xAA);
    q.blue.fill(0xAA);
    quantizeOctree(rgb.data(), w, h, q.indices.data(), q.red.data(), q.green.data(), q.blue.data());
    return q;
}

std::array<uint8_t, 3> pixel(const Bytes& rgb, size_t i) {
    return {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]};
}

} // namespace

// Leaves are numbered depth first, children by red bit x 4 + green bit x 2 + blue bit from the
// most significant bit down; entries past the colours are 0.
TEST(OctreeQuantiser, FewColoursKeepTheirValuesInTreeOrder) {
    const Bytes rgb = {255, 255, 255, 255, 0, 0, 0, 0, 0, 0, 0, 1, 255, 0, 0, 0, 128, 0};
    const Quantised q = quantise(rgb, 3, 2);
    EXPECT_EQ(q.indices, (Bytes{4, 3, 0, 1, 3, 2}));
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(q.colourAt(i), pixel(rgb, i)) << i;
    for (int i = 5; i < 256; ++i) EXPECT_EQ(q.entry(i), (std::array<uint8_t, 3>{})) << i;
}

TEST(OctreeQuantiser, TwoHundredFiftySixColoursAreKeptExactly) {
    Bytes rgb;
    for (int i = 0; i < 256; ++i)
        for (uint8_t c : {uint8_t(i), uint8_t(255 - i), uint8_t(i * 37)}) rgb.push_back(c);
    const Quantised q = quantise(rgb, 16, 16);
    std::set<int> used(q.indices.begin(), q.indices.end());
    EXPECT_EQ(used.size(), 256u);
    for (size_t i = 0; i < 256; ++i) EXPECT_EQ(q.colourAt(i), pixel(rgb, i)) << i;
}

// Many colours share 256 entries at most, each the truncated mean of the pixels given it, close
// to each of them.
TEST(OctreeQuantiser, ManyColoursBecomeTheMeansOfTheirPixels) {
    const int w = 96, h = 64;
    Bytes rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c : {x * 255 / (w - 1), y * 255 / (h - 1), (x * y) % 256}) rgb.push_back(c);
    const Quantised q = quantise(rgb, w, h);
    std::array<std::array<uint64_t, 4>, 256> sums{};
    for (size_t i = 0; i < q.indices.size(); ++i) {
        auto& s = sums[q.indices[i]];
        for (int k = 0; k < 3; ++k) s[k] += rgb[3 * i + k];
        ++s[3];
    }
    int used = 0;
    for (int i = 0; i < 256; ++i) {
        if (sums[i][3] == 0) continue;
        ++used;
        for (int k = 0; k < 3; ++k) EXPECT_EQ(q.entry(i)[k], sums[i][k] / sums[i][3]) << i;
    }
    EXPECT_GT(used, 200);
    int worst = 0;
    for (size_t i = 0; i < q.indices.size(); ++i)
        for (int k = 0; k < 3; ++k)
            worst = std::max(worst, std::abs(q.colourAt(i)[k] - rgb[3 * i + k]));
    EXPECT_LE(worst, 64);
}

// A pixel whose nodes cannot be made is left out: here the first pixel's root, so the palette
// holds only the second colour and the first pixel takes entry 0. With no memory at all every
// entry is 0.
TEST(OctreeQuantiser, PixelsWithoutNodesAreLeftOut) {
    const Bytes rgb = {255, 255, 255, 10, 20, 30};
    rtl::failAllocation(0);
    Quantised q = quantise(rgb, 2, 1);
    rtl::clearAllocationFault();
    EXPECT_EQ(q.indices, (Bytes{0, 0}));
    EXPECT_EQ(q.entry(0), (std::array<uint8_t, 3>{10, 20, 30}));
    EXPECT_EQ(q.entry(1), (std::array<uint8_t, 3>{}));
    rtl::failAllocation(0, true);
    q = quantise(rgb, 2, 1);
    rtl::clearAllocationFault();
    EXPECT_EQ(q.indices, (Bytes{0, 0}));
    EXPECT_EQ(q.entry(0), (std::array<uint8_t, 3>{}));
}
