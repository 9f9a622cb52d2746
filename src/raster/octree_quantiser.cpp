// An octree of colours: each level splits the colour cube by one bit of red, green and blue, the
// most significant first, so level 8 holds single colours. While more than 256 leaves exist, the
// most recently made node of the deepest level takes in its children's pixels and becomes a leaf.
// The leaves, numbered depth first, are the palette; each holds the mean of its pixels.
#include "raster/octree_quantiser.h"

#include "platform/allocation.h"

#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

constexpr int maxColours = 256;
constexpr int leafLevel = 8;

struct OctreeNode {
    uint32_t pixelCount;
    // The sums are 64-bit: a leaf of more than 2^24 pixels would overflow 32 bits.
    uint64_t redSum, greenSum, blueSum;
    uint8_t level;
    uint8_t isLeaf;
    uint8_t paletteIndex;
    OctreeNode* children[8];
    OctreeNode* nextReducible;
};

struct Octree {
    OctreeNode* root = nullptr;
    int leafCount = 0;
    OctreeNode* reducible[leafLevel] = {};
};

// The child slot of a colour at a level: bit (7 - level) of red, green and blue.
int childIndex(const uint8_t* colour, int level) {
    const int shift = 7 - level;
    return ((colour[0] >> shift) & 1) << 2 | ((colour[1] >> shift) & 1) << 1 |
           ((colour[2] >> shift) & 1);
}

OctreeNode* octreeNewNode(Octree& tree, int level) {
    auto* node = static_cast<OctreeNode*>(rtl::allocateZeroed(1, sizeof(OctreeNode)));
    if (node == nullptr) return nullptr;
    node->level = static_cast<uint8_t>(level);
    if (level == leafLevel) {
        node->isLeaf = 1;
        ++tree.leafCount;
    } else {
        node->nextReducible = tree.reducible[level];
        tree.reducible[level] = node;
    }
    return node;
}

// Frees the node and everything below it, counting the leaves freed out of the tree.
void octreeFree(Octree& tree, OctreeNode* node) {
    if (node == nullptr) return;
    for (OctreeNode* child : node->children) octreeFree(tree, child);
    if (node->isLeaf) --tree.leafCount;
    std::free(node);
}

// Adds the colour to the leaf on its path, making the nodes it lacks; a node that cannot be made
// leaves the pixel out.
void octreeInsert(Octree& tree, const uint8_t* colour) {
    OctreeNode** slot = &tree.root;
    for (int level = 0;; ++level) {
        if (*slot == nullptr && (*slot = octreeNewNode(tree, level)) == nullptr) return;
        OctreeNode* node = *slot;
        if (node->isLeaf) {
            ++node->pixelCount;
            node->redSum += colour[0];
            node->greenSum += colour[1];
            node->blueSum += colour[2];
            return;
        }
        slot = &node->children[childIndex(colour, level)];
    }
}

// Folds the most recently made node of the deepest level that has any into one leaf; false when
// no node is left to fold.
bool octreeReduce(Octree& tree) {
    int level = leafLevel - 1;
    while (level > 0 && tree.reducible[level] == nullptr) --level;
    OctreeNode* node = tree.reducible[level];
    if (node == nullptr) return false;
    tree.reducible[level] = node->nextReducible;
    node->nextReducible = nullptr;
    for (OctreeNode*& child : node->children) {
        if (child == nullptr) continue;
        node->pixelCount += child->pixelCount;
        node->redSum += child->redSum;
        node->greenSum += child->greenSum;
        node->blueSum += child->blueSum;
        octreeFree(tree, child);
        child = nullptr;
    }
    node->isLeaf = 1;
    ++tree.leafCount;
    return true;
}

// Numbers the leaves depth first from next on and sets their palette entries to their means.
void octreePalette(OctreeNode* node, int& next, uint8_t* red, uint8_t* green, uint8_t* blue) {
    if (node == nullptr) return;
    if (!node->isLeaf) {
        for (OctreeNode* child : node->children) octreePalette(child, next, red, green, blue);
        return;
    }
    if (next >= maxColours) return;
    node->paletteIndex = static_cast<uint8_t>(next);
    if (node->pixelCount > 0) {
        red[next] = static_cast<uint8_t>(node->redSum / node->pixelCount);
        green[next] = static_cast<uint8_t>(node->greenSum / node->pixelCount);
        blue[next] = static_cast<uint8_t>(node->blueSum / node->pixelCount);
    }
    ++next;
}

uint8_t octreeLookup(const OctreeNode* node, const uint8_t* colour) {
    while (node != nullptr && !node->isLeaf && node->level < leafLevel)
        node = node->children[childIndex(colour, node->level)];
    return node != nullptr && node->isLeaf ? node->paletteIndex : 0;
}

} // namespace

void quantizeOctree(const uint8_t* rgb, int width, int height, uint8_t* indices, uint8_t* red,
                    uint8_t* green, uint8_t* blue) {
    std::memset(red, 0, maxColours);
    std::memset(green, 0, maxColours);
    std::memset(blue, 0, maxColours);
    if (width <= 0 || height <= 0) return;
    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    Octree tree;
    for (size_t i = 0; i < pixels; ++i) {
        octreeInsert(tree, rgb + 3 * i);
        while (tree.leafCount > maxColours && octreeReduce(tree)) {
        }
    }
    int next = 0;
    octreePalette(tree.root, next, red, green, blue);
    for (size_t i = 0; i < pixels; ++i) indices[i] = octreeLookup(tree.root, rgb + 3 * i);
    octreeFree(tree, tree.root);
}

} // namespace kalvot
