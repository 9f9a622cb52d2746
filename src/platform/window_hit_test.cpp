// The child under a point. A parent of a few children looks at each, topmost first. A parent of
// many (a table's cells) keeps an index of where they lie: a grid of equal cells over their
// rectangles, each grid cell listing the children that overlap it, and apart the few children
// that would spread over many grid cells. A point looks at the lists of its grid cell and the
// spread children only; the topmost visible child that holds the point wins, as when every child
// is looked at. The index is made on the first hit test after a child is created, destroyed,
// moved or sized; a child shown or hidden is seen as the point is tested.
#include "platform/window.h"

#include "platform/window_table.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace win::detail {

struct ChildIndex {
    // What the index was made from: the number of children and the topmost of them. Children are
    // only appended as they are created, with a handle never used before, and otherwise only
    // removed, so the list is the same as long as both are.
    size_t count = 0;
    HWND last = nullptr;
    bool stale = false; // a child moved or was sized since
    // The grid: its origin, the size of a cell and the cells across and down.
    long long left = 0, top = 0, cellWidth = 1, cellHeight = 1, across = 0, down = 0;
    // The children's positions in the parent's list, cell by cell (`start` has a cell's first
    // entry in `entries`, with one more element at the end), each cell's from bottom to top.
    std::vector<uint32_t> start, entries;
    std::vector<uint32_t> spread; // the children over many cells, bottom to top
};

void ChildIndexDeleter::operator()(ChildIndex* index) const {
    delete index;
}

namespace {

// Below this many children, looking at each costs no more than keeping an index.
constexpr size_t kIndexedChildren = 32;
// A child over more grid cells than this is listed apart, so that a few large children (a
// frame around the others) do not fill every cell's list.
constexpr long long kMostCellsOfAChild = 16;
// The grid has at most this many cells per child.
constexpr long long kCellsPerChild = 4;

long long hitTested = 0;

// The child at a position of the parent's list when it is visible and holds the point.
bool holds(const Window& parent, uint32_t position, POINT point) {
    ++hitTested;
    const Window* c = liveWindow(parent.children[position]);
    return c != nullptr && (c->style & WS_VISIBLE) && inside(c->rect, point);
}

// The middle value of a list (it is reordered), at least 1.
long long middleOf(std::vector<long long>& values) {
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return std::max(*middle, 1LL);
}

// The index of the parent's children. It is made whole before it takes the place of the old
// one: an index cut short by memory that could not be had would pass for one of the children as
// they are, and find none of them.
void makeIndex(const Window& parent, ChildIndex& made) {
    const std::vector<HWND>& children = parent.children;
    ChildIndex index;
    index.count = children.size();
    index.last = children.empty() ? nullptr : children.back();
    // Children without area hold no point and are left out.
    std::vector<uint32_t> placed;
    std::vector<RECT> rects;
    std::vector<long long> widths, heights;
    placed.reserve(children.size());
    rects.reserve(children.size());
    widths.reserve(children.size());
    heights.reserve(children.size());
    long long right = 0, bottom = 0;
    for (size_t k = 0; k < children.size(); ++k) {
        const Window* c = liveWindow(children[k]);
        if (c == nullptr || isEmpty(c->rect)) continue;
        const RECT& r = c->rect;
        if (placed.empty()) {
            index.left = r.left;
            index.top = r.top;
            right = r.right;
            bottom = r.bottom;
        }
        index.left = std::min<long long>(index.left, r.left);
        index.top = std::min<long long>(index.top, r.top);
        right = std::max<long long>(right, r.right);
        bottom = std::max<long long>(bottom, r.bottom);
        placed.push_back(static_cast<uint32_t>(k));
        rects.push_back(r);
        widths.push_back(r.right - r.left);
        heights.push_back(r.bottom - r.top);
    }
    if (placed.empty()) {
        made = std::move(index);
        return;
    }
    // Cells the size of a usual child, larger where that makes too many of them.
    index.cellWidth = middleOf(widths);
    index.cellHeight = middleOf(heights);
    const long long mostCells = kCellsPerChild * static_cast<long long>(placed.size()) + 16;
    for (;;) {
        index.across = (right - index.left + index.cellWidth - 1) / index.cellWidth;
        index.down = (bottom - index.top + index.cellHeight - 1) / index.cellHeight;
        if (index.across * index.down <= mostCells) break;
        if (index.across > 1) index.cellWidth *= 2;
        if (index.down > 1) index.cellHeight *= 2;
    }
    // Each child's cells, counted and then filled in, bottom to top.
    struct Span {
        long long firstColumn, lastColumn, firstRow, lastRow;
    };
    auto spanOf = [&index](const RECT& r) {
        return Span{
            (r.left - index.left) / index.cellWidth, (r.right - 1 - index.left) / index.cellWidth,
            (r.top - index.top) / index.cellHeight, (r.bottom - 1 - index.top) / index.cellHeight};
    };
    index.start.assign(static_cast<size_t>(index.across * index.down) + 1, 0);
    std::vector<uint32_t> listed; // the children's numbers in `placed`
    listed.reserve(placed.size());
    for (size_t k = 0; k < placed.size(); ++k) {
        const Span s = spanOf(rects[k]);
        if ((s.lastColumn - s.firstColumn + 1) * (s.lastRow - s.firstRow + 1) >
            kMostCellsOfAChild) {
            index.spread.push_back(placed[k]);
            continue;
        }
        listed.push_back(static_cast<uint32_t>(k));
        for (long long row = s.firstRow; row <= s.lastRow; ++row)
            for (long long column = s.firstColumn; column <= s.lastColumn; ++column)
                ++index.start[static_cast<size_t>(row * index.across + column) + 1];
    }
    for (size_t cell = 1; cell < index.start.size(); ++cell)
        index.start[cell] += index.start[cell - 1];
    index.entries.resize(index.start.back());
    std::vector<uint32_t> next(index.start.begin(), index.start.end() - 1);
    for (uint32_t k : listed) {
        const Span s = spanOf(rects[k]);
        for (long long row = s.firstRow; row <= s.lastRow; ++row)
            for (long long column = s.firstColumn; column <= s.lastColumn; ++column)
                index.entries[next[static_cast<size_t>(row * index.across + column)]++] = placed[k];
    }
    made = std::move(index);
}

// The topmost of a list of positions (bottom to top) above `below` whose child holds the point;
// `below` when none does.
long long topmostOf(const Window& parent, const uint32_t* first, const uint32_t* end,
                    long long below, POINT point) {
    for (const uint32_t* p = end; p != first && static_cast<long long>(p[-1]) > below; --p)
        if (holds(parent, p[-1], point)) return p[-1];
    return below;
}

} // namespace

HWND childAt(Window& parent, POINT point) {
    const std::vector<HWND>& children = parent.children;
    if (children.size() < kIndexedChildren) {
        parent.childIndex.reset();
        for (size_t k = children.size(); k-- > 0;)
            if (holds(parent, static_cast<uint32_t>(k), point)) return children[k];
        return nullptr;
    }
    if (parent.childIndex == nullptr) parent.childIndex.reset(new ChildIndex);
    ChildIndex& index = *parent.childIndex;
    if (index.stale || index.count != children.size() || index.last != children.back())
        makeIndex(parent, index);
    long long found = -1;
    // The point from the grid's origin, and its cell.
    const long long x = point.x - index.left, y = point.y - index.top;
    if (x >= 0 && y >= 0 && x / index.cellWidth < index.across &&
        y / index.cellHeight < index.down) {
        const size_t cell =
            static_cast<size_t>(y / index.cellHeight * index.across + x / index.cellWidth);
        const uint32_t* entries = index.entries.data();
        found = topmostOf(parent, entries + index.start[cell], entries + index.start[cell + 1],
                          found, point);
    }
    found = topmostOf(parent, index.spread.data(), index.spread.data() + index.spread.size(), found,
                      point);
    return found < 0 ? nullptr : children[static_cast<size_t>(found)];
}

void childMoved(const Window& child) {
    if (!child.isChild()) return;
    if (Window* parent = anyWindow(child.parent); parent != nullptr && parent->childIndex)
        parent->childIndex->stale = true;
}

void countHitTested() {
    ++hitTested;
}

long long windowsHitTested() {
    return hitTested;
}

} // namespace win::detail
