#include "threed/delaunay.h"

#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "threed/depth_sort.h"
#include "threed/exact_predicates.h"
#include "threed/insertion_order.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace kalvot {

namespace {

// A growing array of the working data, in memory that tests can make fail.
// Entries of 32 or 64 bytes (the triangles) start on a multiple of their size, so that none
// straddles two cache lines: the allocator's blocks start 16 bytes into a line, and every other
// triangle took two lines' fetches where the triangles are read all over the table.
template <class T> struct Table {
    T* data = nullptr;
    size_t size = 0;
    size_t capacity = 0;

    Table() = default;
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;
    ~Table() { std::free(block); }
    bool reserve(size_t wanted) {
        if (wanted <= capacity) return true;
        const size_t grown = std::max(wanted, std::max<size_t>(2 * capacity, 64));
        // One entry more takes the start to the next multiple of the entry's size.
        void* more = rtl::allocateZeroed(grown + (aligned ? 1 : 0), sizeof(T));
        if (more == nullptr) return false;
        auto* start = static_cast<T*>(more);
        if (aligned) {
            const auto address = reinterpret_cast<uintptr_t>(more);
            const uintptr_t up = (sizeof(T) - address % sizeof(T)) % sizeof(T);
            start = reinterpret_cast<T*>(static_cast<char*>(more) + up);
        }
        if (size > 0) std::memcpy(start, data, size * sizeof(T));
        std::free(block);
        block = more;
        data = start;
        capacity = grown;
        return true;
    }
    // Gives the memory back; the table is empty.
    void release() {
        std::free(block);
        block = nullptr;
        data = nullptr;
        size = capacity = 0;
    }
    bool push(const T& value) {
        if (size == capacity && !reserve(size + 1)) return false;
        data[size++] = value;
        return true;
    }
    T& operator[](size_t i) { return data[i]; }
    const T& operator[](size_t i) const { return data[i]; }
    uint64_t bytes() const { return static_cast<uint64_t>(capacity) * sizeof(T); }

private:
    static constexpr bool aligned = sizeof(T) == 32 || sizeof(T) == 64;
    void* block = nullptr; // as allocated: data lies in it
};

// Gives the pages of freed blocks back to the system. The allocator maps a large block of its
// own and unmaps it when freed, but each such block freed raises its threshold of mapping to the
// block's size, and the smaller tables after it are then taken from its heap, whose pages it
// keeps when they are freed: the look-ahead's tables and those of large holes, so kept, added a
// megabyte at a hundred thousand points and eight at a million to the peak that the tables of
// the triangles reach later.
void giveBackFreedPages() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Asks for the memory at address to be brought near, without waiting for it. The triangles of a
// large hole, and the points and slots around it, lie all over their tables where the points come
// along a line (the triangles of a fan across a cloud or between two lines a float apart): read
// one after the other, each waited for its memory in turn, and a step took three times as long as
// one of uniform points.
inline void prefetch(const void* address) {
#if defined(__GNUC__) || defined(__clang__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// How many entries ahead the loops over a hole's tables ask for the memory they will read.
constexpr size_t fetchAhead = 8;

// The budget of steps of the pass by x: stepsPerPointAndDoubling for each point and each
// doubling of their number, and stepsAtLeast besides, a few milliseconds' work. The pass and the
// fast order make the same triangles (points on one circle are decided by a rule on the points),
// but only the pass keeps the slots in the order the earlier routine gave them. By x, the
// uniform, clustered, shuffled grid and circle sets of the benchmark take 1.2 to 4 steps for
// each point and doubling, from a thousand points to a million: less than half the budget.
// Points in convex position, or on a few long lines or columns taken along their length (a grid
// in row order, three lines of a thousand points), take more with each doubling, and reach it.
constexpr uint64_t stepsPerPointAndDoubling = 8;
constexpr uint64_t stepsAtLeast = uint64_t{1} << 18;
// The pass also gives way as soon as its steps pass stepsOnTheWay for each point it has inserted
// and each doubling of the number of points, and stepsAtLeast besides: by x, uniform points take
// 3.5 all along, from ten thousand to ten million. A set that takes more by x (lines and curves
// taken along their length, points crowded beside far ones) leaves early, having taken at most
// that many: the whole call takes less than twice the steps of uniform points.
constexpr uint64_t stepsOnTheWay = 5;
// An edge that a point by x leaves not Delaunay (the rounded circle of a long triangle on the
// hull decided it) is flipped when settleAfter more points have been inserted and it, or an edge
// that they moved it to, still stands. Most go with the next few points, which the earlier
// routine inserted around them too, and the set keeps its slots: of uniform points at ten
// million, four in five go with the next point, all but one in three thousand within 32. One
// left to the end has the points after it inserted around it, and is then crossed by a strip of
// edges across all the points: thousands of flips at a million points, where flipping it after
// 32 takes a few hundred.
constexpr uint64_t settleAfter = 32;
// The pass also gives way once the edges it had to flip pass one for pointsPerWrongEdge points,
// and wrongEdgesAtLeast besides: uniform points leave one in fourteen thousand at ten million,
// while the rounded circles fail on a spiral over thirty decades for one point in four, whose
// flips cost more than the fast order.
constexpr uint64_t pointsPerWrongEdge = 32;
constexpr uint64_t wrongEdgesAtLeast = 64;
// The fast order from nothing takes about fastStepsPerPoint steps for each point of uniform
// points (23.5 from ten thousand to a million). The points the pass by x did not insert go into
// what it built while its steps stay below half that for each of all the points and twice that
// for each point inserted; past that, the triangulation is made from nothing in the fast order.
// The first points of a hand-over cost most: each is walked to across the slab the pass built,
// and opens its long triangles. Where the rest go on from the slab (an arc beside uniform points,
// the second half of an arc of an ellipse), they have paid most of that before the allowance for
// the points inserted outgrows it, and take 22 to 48 steps a point in all. Where they lie along
// it, the first points pass the allowance of all the points: a cloud of two fifths of the points
// beside a vertical segment, whose first line of equal x holds more than a third of the points
// (the pass stops at the hole of that line's next point), gives its hand-over up within its first
// points, having spent a sixteenth of the allowance (below), at ten thousand points as at a
// million. Two vertical lines a float apart and a cloud of half the points beside a segment
// reached the hand-over too, and inserted to the end took 100 to 330 steps a point; since the
// look-ahead makes its triangulation only within the pass's tables not yet written, they are
// taken by x to the end. So a hand-over takes at most 1.5 times the steps of the fast order from
// nothing for all the points (at most half are left); one given up stops at its first point that
// takes a share of the whole allowance (below).
constexpr uint64_t fastStepsPerPoint = 24;
// No point of a hand-over may take more than 1 / onePointsShare of the allowance for all the
// points. Where the rest lie along the slab the pass built, each point's hole runs along it:
// when a cloud of half the points beside a segment, and two lines a float apart, reached the
// hand-over, one point took a tenth of that allowance (a hole of 179,000 triangles at a million
// points, most of its steps the look through the slots to remove it), and a dozen such points
// spent it all before the hand-over gave way: half the steps of the fast order from nothing,
// and tables of the largest hole's size kept to the end. The hole of the first such point is
// found and not made: a cloud of two fifths beside a segment so gives way after a sixteenth of
// the allowance. Where the hand-over goes through, no point takes more than a thirtieth (an arc
// of an ellipse at a hundred thousand points; a hundredth at a million), and the holes of the
// rest are a few triangles.
constexpr uint64_t onePointsShare = 16;
// Tables of holes of this many triangles or more are given back once the holes are smaller.
constexpr size_t largeHoleTables = size_t{1} << 16;
// The tables that prepare a run of equal x of this many points or more are given back once it is
// prepared.
constexpr size_t longRunTables = size_t{1} << 16;

// The ghost vertex: the point at infinity that closes the triangulation around its hull. A ghost
// triangle (a, b, ghost) stands beyond the hull edge b -> a; its "circle" is the open half-plane
// beyond that edge with the open edge itself.
constexpr int32_t ghost = 0;

// The triangles in the caller's slots, as the result is handed back: the slot of a removed
// triangle takes the last one. The working copy below keeps each triangle under a number that
// does not change while it lives, with its neighbours.
struct Triangles {
    int32_t* i1;
    int32_t* i2;
    int32_t* i3;
    int count;

    void add(int32_t a, int32_t b, int32_t c) {
        i1[count] = a;
        i2[count] = b;
        i3[count] = c;
        ++count;
    }
    // The last triangle takes the place of triangle k.
    void remove(int k) {
        --count;
        i1[k] = i1[count];
        i2[k] = i2[count];
        i3[k] = i3[count];
    }
};

// How a point is decided against the circle of a triangle (ghosts are always decided exactly).
// Exact: by the exact sign, and a point on the circle by the order of the points (below); this
// rule always makes a valid hole. Following: as the earlier routine's rounded circle decided it
// where the point is off the circle, so that its triangles are kept where they were right; a
// hole that is then no valid disc is made by the exact rule instead, and edges that it leaves
// not Delaunay are flipped unless the next points remove them (settleAfter).
//
// Points on one circle: of four points on a circle, the one last in the order by x, and of equal
// x from the larger y down, lies outside the circle through the other three. This is the point
// lifted by an amount that outweighs those of the points before it: a consistent rule, so the
// triangulation it defines is one, Delaunay, whatever the order in which the points come or are
// inserted. It is the rule that insertion by x follows on a grid given row by row or column by
// column, so such grids keep one diagonal in every square at every size.
enum class Rule { Following, Exact };

bool finitePoints(const float* x, const float* y, int n) {
    for (int i = 0; i < n; ++i)
        if (!std::isfinite(x[i]) || !std::isfinite(y[i])) return false;
    return true;
}

// The points in x order without repeats (the same x and y); their number. Of equal points the
// first in order is kept. Points with the same x are compared through an order by y when there
// are many of them, as on the columns of a grid.
int distinctPoints(const float* x, const float* y, int32_t* order, int n, Table<int32_t>& run) {
    int count = 0;
    for (int at = 0; at < n;) {
        int end = at + 1;
        while (end < n && x[order[end]] == x[order[at]]) ++end;
        const int length = end - at;
        if (length <= 32) {
            for (int k = at; k < end; ++k) {
                const int32_t p = order[k];
                bool repeated = false;
                for (int q = count - 1; q >= 0 && x[order[q]] == x[p]; --q) {
                    if (y[order[q]] == y[p]) {
                        repeated = true;
                        break;
                    }
                }
                if (!repeated) order[count++] = p;
            }
        } else {
            // Positions in the run by y, then by position: the first of equal points is kept.
            if (!run.reserve(static_cast<size_t>(length))) return -1;
            for (int k = 0; k < length; ++k) run[k] = k;
            const int32_t* points = order + at;
            std::sort(run.data, run.data + length, [&](int32_t a, int32_t b) {
                const float ya = y[points[a]], yb = y[points[b]];
                return ya < yb || (ya == yb && a < b);
            });
            float before = y[points[run[0]]];
            for (int k = 1; k < length; ++k) {
                const float here = y[points[run[k]]];
                if (here == before) run[k] = -1 - run[k];
                before = here;
            }
            for (int k = 1; k < length; ++k)
                if (run[k] < 0) order[at - 1 - run[k]] = -1;
            for (int k = at; k < end; ++k)
                if (order[k] >= 0) order[count++] = order[k];
        }
        at = end;
    }
    return count;
}

// For the points of one x (the columns of a grid, a vertical line), in x order: the point of the
// same x nearest in y among those inserted before it. Such points lie on a vertical side of the
// hull, in order of y, and the hull walk for a new one starts beside its nearest: found along
// the hull from the last point instead, it would be walked to past all the points between them.
class SameXNeighbours {
public:
    // The points by rank in x order; the first two, and started, are inserted first.
    SameXNeighbours(const float* x, const float* y, int count, int started)
        : x(x), y(y), count(count), started(started) {}

    // The rank of the point nearest to the point of rank at, -1 when there is none; false when
    // there is no memory for the run of its x.
    bool find(int at, int32_t& near) {
        if (at >= end && !prepare(at)) return false;
        near = end - begin > 1 ? nearest[at - begin] : -1;
        return true;
    }

    // The rank of the point nearest to the point of rank at where at lies in the run prepared,
    // -1 otherwise: for fetching ahead, which prepares nothing.
    int32_t peek(int at) const {
        if (at < begin || at >= end || end - begin <= 1) return -1;
        const int32_t near = nearest[at - begin];
        return near >= 0 && near < count ? near : -1;
    }

    // The bytes of its tables.
    uint64_t bytes() const { return byY.bytes() + below.bytes() + above.bytes() + nearest.bytes(); }

private:
    const float* x;
    const float* y;
    int count;
    int started;
    int begin = 0, end = 0;                    // the run of equal x prepared
    Table<int32_t> byY, below, above, nearest; // per place in the run

    // The nearest of each point of the run around at: the run's points taken out of a list in
    // order of y, from the last inserted to the first, each leaving its neighbours in the list
    // at that time, the points of the run inserted before it.
    bool prepare(int at) {
        begin = at;
        while (begin > 0 && x[begin - 1] == x[at]) --begin;
        end = at + 1;
        while (end < count && x[end] == x[at]) ++end;
        const int length = end - begin;
        if (length == 1) return true;
        const auto size = static_cast<size_t>(length);
        if (!byY.reserve(size) || !below.reserve(size) || !above.reserve(size) ||
            !nearest.reserve(size))
            return false;
        for (int k = 0; k < length; ++k) byY[k] = k;
        const float* yr = y + begin;
        std::sort(byY.data, byY.data + length, [&](int32_t a, int32_t b) { return yr[a] < yr[b]; });
        for (int r = 0; r < length; ++r) {
            below[byY[r]] = r > 0 ? byY[r - 1] : -1;
            above[byY[r]] = r + 1 < length ? byY[r + 1] : -1;
        }
        for (int k = length - 1; k >= 0; --k) {
            const int rank = begin + k;
            if (rank == 0 || rank == 1 || rank == started) continue; // inserted first
            const int32_t b = below[k], a = above[k];
            nearest[k] = b >= 0 ? begin + b : a >= 0 ? begin + a : -1;
            if (b >= 0) above[b] = a;
            if (a >= 0) below[a] = b;
        }
        // Only the nearest are read while the run is inserted: on a line of a few hundred
        // thousand points, the last run by x, the other three held megabytes to the end. Those of
        // shorter runs are kept for the next run, which would otherwise make them again: a set of
        // many short columns made three tables for each.
        if (size >= longRunTables) {
            byY.release();
            below.release();
            above.release();
        }
        return true;
    }
};

class Triangulator {
public:
    // Points numbered 1 to n (x and y their coordinates from index 0), handed back as the
    // caller's numbers label[1] to label[n].
    Triangulator(const float* x, const float* y, const int32_t* label, int n, int nmax,
                 Triangles& t)
        : x(x), y(y), label(label), n(n), nmax(nmax), t(t) {}

    bool prepare(int points) {
        const size_t ids = 2 * static_cast<size_t>(points) + 8;
        return tri.reserve(ids) && idAt.reserve(ids) &&
               newFrom.reserve(static_cast<size_t>(n) + 1) &&
               hullGhost.reserve(static_cast<size_t>(n) + 1);
    }

    // The bytes of the tables prepared for this many points, all of them written: those of the
    // triangles and the slots, and the two tables per point.
    static uint64_t preparedBytes(int points) {
        const auto ids = 2 * static_cast<uint64_t>(points) + 8;
        return ids * (sizeof(Triangle) + sizeof(int32_t)) +
               2 * (static_cast<uint64_t>(points) + 1) * sizeof(int32_t);
    }

    // The bytes written of the tables (their memory is zeroed: the part never written takes
    // none): of the triangles and the slots, those ever used, here or before a start again; the
    // tables per point, which a start writes whole; the tables of holes and repairs whole.
    uint64_t bytesWritten() const {
        return static_cast<uint64_t>(idsWritten) * sizeof(Triangle) +
               static_cast<uint64_t>(slotsWritten) * sizeof(int32_t) +
               (newFrom.capacity > 0 ? 2 * (static_cast<uint64_t>(n) + 1) * sizeof(int32_t) : 0) +
               freeIds.bytes() + hole.bytes() + stack.bytes() + slots.bytes() + removed.bytes() +
               boundary.bytes() + rim.bytes() + edges.bytes() + pending.bytes();
    }

    // The bytes of the tables of the triangles and the slots not written yet.
    uint64_t bytesUnwritten() const {
        return static_cast<uint64_t>(tri.capacity - static_cast<size_t>(idsWritten)) *
                   sizeof(Triangle) +
               static_cast<uint64_t>(idAt.capacity - static_cast<size_t>(slotsWritten)) *
                   sizeof(int32_t);
    }

    // The steps taken since the start: each triangle whose circle or side was asked, each
    // triangle removed or made and each slot looked through. Once they pass the budget,
    // insertion stops: insert returns false with status DelaunayOk.
    uint64_t steps() const { return work; }
    void setBudget(uint64_t steps) { budget = steps; }
    void addSteps(uint64_t steps) { work += steps; }
    uint64_t stepsLeft() const { return work < budget ? budget - work : 0; }
    bool exhausted() const { return work > budget; }

    // The first triangle, counter-clockwise, with its three ghosts: from the first two points in
    // order and the first point off their line; 0 when all points lie on one line.
    int start(const int32_t* points, int count) {
        if (count < 3) return 0; // the tables were not prepared: nothing to reset
        reset();
        const int32_t a = points[0] + 1, b = points[1] + 1;
        for (int k = 2; k < count; ++k) {
            const int32_t c = points[k] + 1;
            const int side = orientation(a, b, c);
            if (side == 0) continue;
            const int32_t first = side > 0 ? b : c, second = side > 0 ? c : b;
            const int32_t made[4] = {addTriangle(a, first, second), addTriangle(first, a, ghost),
                                     addTriangle(second, first, ghost),
                                     addTriangle(a, second, ghost)};
            for (int i = 0; i < 4; ++i)
                for (int j = i + 1; j < 4; ++j) linkShared(made[i], made[j]);
            hint = made[0];
            ringHint = made[1];
            return k;
        }
        return 0;
    }

    // Inserts point p (1-based). Holes of more than limit triangles are not made, nor holes
    // past the budget: the point is left out and false returned with status DelaunayOk.
    // beside: a point on the hull next to which p lies beyond it, 0 when none is known, -1 when
    // p need not lie beyond the hull (it is then walked to).
    bool insert(int32_t p, Rule rule, size_t limit, int32_t beside, int& status) {
        // Points by x lie on or beyond the hull: a ghost beyond whose edge p lies is found along
        // the hull from the point beside it, or from the last point; others are walked to.
        int32_t first = beside < 0 ? -1 : alongHull(p, beside);
        if (first < 0) first = locate(p);
        if (exhausted()) return false;
        bool doubtful = false, differed = false;
        if (rule == Rule::Following && !isGhost(first) && !roundedInside(first, p))
            rule = Rule::Exact; // the earlier routine lost this point's hole
        if (!findHole(first, p, rule, doubtful, differed, status)) return false;
        if (hole.size >= limit) return false;
        if (holesWithinBudget && work + removalSteps() > budget) return false;
        bool valid = true;
        if (doubtful && !holeIsValid(p, valid, status)) return false;
        if (!valid) {
            doubtful = differed = false;
            if (!findHole(first, p, Rule::Exact, doubtful, differed, status)) return false;
        }
        if (!removeHole(status)) return false;
        if (!fillHole(p, status)) return false;
        // After a hole of tens of thousands of triangles, its tables are given back once a
        // hole a sixteenth of their size follows: kept, they held megabytes to the end.
        if (hole.capacity >= largeHoleTables && 16 * hole.size < hole.capacity) releaseHoleTables();
        ++inserted;
        if (!differed && pending.size == 0) return true;
        return notePending(status) && settlePending(false, status);
    }

    // Asks for the memory that inserting a point beside point beside (both 1-based) reads
    // first, ahead points before it is inserted (1 to 3): the ghost of beside, then that ghost,
    // then its neighbours and corners. On a line taken in random order, each point's neighbour
    // lies anywhere in memory, and these would be waited for one after the other.
    void fetchAheadOf(int32_t beside, int ahead) const {
        if (ahead >= 3) {
            prefetch(&hullGhost[beside]);
            prefetch(&x[beside - 1]);
            prefetch(&y[beside - 1]);
            return;
        }
        const int32_t g = hullGhost[beside];
        if (g < 0) return;
        if (ahead == 2) {
            prefetch(&tri[g]);
            return;
        }
        for (const int32_t o : tri[g].nb) prefetch(&tri[o]);
        for (const int32_t v : tri[g].v) {
            prefetch(&x[v > 0 ? v - 1 : 0]);
            prefetch(&y[v > 0 ? v - 1 : 0]);
        }
    }

    // The number of triangles in the last hole made.
    size_t lastHole() const { return hole.size; }

    // From now on a point whose hole, once found, would take its steps past the budget to
    // remove and fill is left out before the hole is removed (insert returns false with status
    // DelaunayOk), so that a hole is never made past the budget.
    void refuseHolesPastBudget() { holesWithinBudget = true; }

    // Gives back the memory of the tables of the last hole, which keep the size of the largest
    // hole made: a table of the next hole grows again as it needs.
    void releaseHoleTables() {
        const bool large = hole.capacity >= largeHoleTables;
        hole.release();
        stack.release();
        slots.release();
        removed.release();
        boundary.release();
        rim.release();
        if (large) giveBackFreedPages();
    }

    // The number of triangles whose circle holds point p (not inserted), by the exact rule.
    size_t conflicts(int32_t p, int& status) {
        bool doubtful = false, differed = false;
        const int32_t first = locate(p);
        if (exhausted()) return 0;
        return findHole(first, p, Rule::Exact, doubtful, differed, status) ? hole.size : 0;
    }

    // The edges found not Delaunay that stood until they were flipped, those that later points
    // removed, the flips that made the triangulation Delaunay again, and their steps.
    uint64_t wrongEdges() const { return wrong; }
    uint64_t removedByLaterPoints() const { return wrongRemoved; }
    uint64_t flips() const { return flipped; }
    uint64_t repairSteps() const { return repairWork; }

    // Flips the edges that a pass following the earlier routine's decisions left not Delaunay
    // and that are still standing.
    bool settle(int& status) { return pending.size == 0 || settlePending(true, status); }

    // Room for the points in the memory of the triangles, to be used only before start makes
    // the first one: prepared for n points, it holds 2n + 8 triangles, each larger than a point.
    NumberedPoint* scratchPoints() {
        static_assert(sizeof(Triangle) >= sizeof(NumberedPoint));
        return static_cast<NumberedPoint*>(static_cast<void*>(tri.data));
    }

    // Removes the ghost triangles from the slots, the last one taking each gap.
    void dropGhosts() {
        for (int k = 0; k < t.count; ++k) {
            if (t.i3[k] == ghost) {
                t.remove(k);
                --k;
            }
        }
    }

private:
    const float* x;
    const float* y;
    const int32_t* label; // label[0] = the ghost
    int n;
    int nmax;
    Triangles& t;

    // Per triangle number: its corners (in slot order), its neighbours across the edges
    // (corner j to corner j + 1), its slot, and the mark of the hole search that met it.
    struct Triangle {
        int32_t v[3];  // corners
        int32_t nb[3]; // neighbours
        int32_t mark;  // the hole search that met it
        int32_t slot;
    };
    Table<Triangle> tri;
    Table<int32_t> idAt;
    Table<int32_t> freeIds; // numbers of removed triangles, taken again first
    int32_t numbers = 0;    // triangle numbers handed out
    int32_t idsWritten = 0; // the most numbers handed out, over every start
    int slotsWritten = 0;   // the most slots used, over every start
    int32_t search = 0;     // the current hole search: marks 2 search (in the hole), 2 search + 1
    int32_t hint = 0;
    int32_t ringHint = -1; // a ghost made last
    Table<int32_t> hole, stack, slots, removed;
    struct BoundaryEdge {
        int32_t from, to, outside;
    };
    Table<BoundaryEdge> boundary;
    struct RimEdge {
        int32_t from, to;
    };
    Table<RimEdge> rim; // the edges of a doubtful hole
    struct Edge {
        int32_t id, from, to; // the triangle on the left of the edge from -> to
    };
    Table<Edge> edges; // to look at in a repair
    struct Pending {
        int32_t left, right; // the triangles on either side of the edge from -> to
        int32_t from, to;
    };
    Table<Pending> pending;    // edges left not Delaunay by the pass, not yet flipped
    uint64_t pendingSince = 0; // the points inserted when the first of them was found
    uint64_t inserted = 0;     // points inserted since the start
    uint64_t wrong = 0, wrongRemoved = 0, flipped = 0, repairWork = 0;
    // Per point (0 the ghost), scratch: the new triangle from the point, -1 when unused.
    Table<int32_t> newFrom;
    Table<int32_t> hullGhost; // per point: the ghost made last with it as a corner
    uint64_t work = 0;
    uint64_t budget = UINT64_MAX;
    bool holesWithinBudget = false;

    // The steps of removing the hole found and filling it: each triangle removed, the slots
    // looked through where the hole is large, each triangle made.
    uint64_t removalSteps() const {
        return 2 * static_cast<uint64_t>(hole.size) + 2 +
               (holeScansSlots() ? static_cast<uint64_t>(t.count) : 0);
    }

    // Whether the hole's triangles are found by a look through all the slots, as for a large
    // hole, rather than sorted.
    bool holeScansSlots() const { return hole.size * 16 > static_cast<size_t>(t.count); }

    void reset() {
        holesWithinBudget = false;
        pending.size = 0;
        inserted = pendingSince = wrong = wrongRemoved = flipped = repairWork = 0;
        work = 0;
        numbers = 0;
        freeIds.size = 0;
        t.count = 0;
        for (size_t v = 0; v <= static_cast<size_t>(n); ++v) {
            newFrom[v] = -1;
            hullGhost[v] = -1;
        }
    }

    int orientation(int32_t a, int32_t b, int32_t c) const {
        return orientationSign(x[a - 1], y[a - 1], x[b - 1], y[b - 1], x[c - 1], y[c - 1]);
    }

    bool isGhost(int32_t id) const { return tri[id].v[2] == ghost; }

    // A new triangle in the next slot, its corners in order, the ghost last.
    int32_t addTriangle(int32_t a, int32_t b, int32_t c) {
        int32_t id;
        if (freeIds.size > 0)
            id = freeIds[--freeIds.size];
        else
            id = numbers++;
        idsWritten = std::max(idsWritten, numbers);
        tri[id].v[0] = a;
        tri[id].v[1] = b;
        tri[id].v[2] = c;
        tri[id].nb[0] = tri[id].nb[1] = tri[id].nb[2] = -1;
        tri[id].mark = 0;
        tri[id].slot = t.count;
        idAt[t.count] = id;
        t.add(label[a], label[b], label[c]);
        slotsWritten = std::max(slotsWritten, t.count);
        if (c == ghost) hullGhost[a] = hullGhost[b] = id;
        ++work;
        return id;
    }

    // The edge from -> to of triangle id while it is in the triangulation and not a ghost; -1
    // when it is not.
    int holds(int32_t id, int32_t from, int32_t to) const {
        const int32_t slot = tri[id].slot;
        if (slot >= t.count || idAt[slot] != id || isGhost(id)) return -1;
        return edgeOf(id, from, to);
    }

    int edgeOf(int32_t id, int32_t from, int32_t to) const {
        for (int j = 0; j < 3; ++j)
            if (tri[id].v[j] == from && tri[id].v[(j + 1) % 3] == to) return j;
        return -1;
    }

    void linkShared(int32_t a, int32_t b) {
        for (int j = 0; j < 3; ++j) {
            const int k = edgeOf(b, tri[a].v[(j + 1) % 3], tri[a].v[j]);
            if (k >= 0) {
                tri[a].nb[j] = b;
                tri[b].nb[k] = a;
            }
        }
    }

    // Whether the edge j of triangle id (not a ghost, nor its neighbour there) is not Delaunay:
    // the far corner of the neighbour lies in the triangle's circle by the order of the points.
    bool edgeIsWrong(int32_t id, int j) const {
        const int32_t o = tri[id].nb[j];
        const int32_t a = tri[id].v[j], b = tri[id].v[(j + 1) % 3], c = tri[id].v[(j + 2) % 3];
        const int32_t d = tri[o].v[(edgeOf(o, b, a) + 2) % 3];
        return inCircleByOrder(a, b, c, d) > 0;
    }

    // Triangle id with new corners (none the ghost) and neighbours, in its slot.
    void setCorners(int32_t id, int32_t a, int32_t b, int32_t c, int32_t nab, int32_t nbc,
                    int32_t nca) {
        Triangle& r = tri[id];
        r.v[0] = a;
        r.v[1] = b;
        r.v[2] = c;
        r.nb[0] = nab;
        r.nb[1] = nbc;
        r.nb[2] = nca;
        const int32_t k = r.slot;
        t.i1[k] = label[a];
        t.i2[k] = label[b];
        t.i3[k] = label[c];
    }

    // Flips the edges in the table edges that are not Delaunay: each edge whose far corner lies
    // in the circle of the near triangle, points on a circle decided by the order of the
    // points, is replaced by the other diagonal of its two triangles, and the four edges around
    // them are looked at again. Every flip lowers the triangulation lifted to the paraboloid, so
    // the flips end, Delaunay where every wrong edge was in the table. The two triangles of a
    // flip keep their slots with their new corners; every other triangle keeps its slot.
    bool flipWrongEdges(int& status) {
        while (edges.size > 0) {
            const Edge e = edges[--edges.size];
            const int32_t id = e.id;
            const int j = edgeOf(id, e.from, e.to);
            ++work;
            // An edge whose triangle has changed was looked at again with its new one.
            if (j < 0 || isGhost(id) || isGhost(tri[id].nb[j]) || !edgeIsWrong(id, j)) continue;
            const int32_t o = tri[id].nb[j];
            const int32_t a = e.from, b = e.to, c = tri[id].v[(j + 2) % 3];
            const int i = edgeOf(o, b, a);
            const int32_t d = tri[o].v[(i + 2) % 3];
            const int32_t beyondBc = tri[id].nb[(j + 1) % 3], beyondCa = tri[id].nb[(j + 2) % 3];
            const int32_t beyondAd = tri[o].nb[(i + 1) % 3], beyondDb = tri[o].nb[(i + 2) % 3];
            // (a, b, c) and (b, a, d) become (a, d, c) and (b, c, d).
            setCorners(id, a, d, c, beyondAd, o, beyondCa);
            setCorners(o, b, c, d, beyondBc, id, beyondDb);
            tri[beyondAd].nb[edgeOf(beyondAd, d, a)] = id;
            tri[beyondBc].nb[edgeOf(beyondBc, c, b)] = o;
            work += 2;
            ++flipped;
            if (!edges.reserve(edges.size + 4)) {
                status = DelaunayNoMemory;
                return false;
            }
            edges[edges.size++] = {id, a, d};
            edges[edges.size++] = {id, c, a};
            edges[edges.size++] = {o, b, c};
            edges[edges.size++] = {o, d, b};
        }
        return true;
    }

    // After a point whose hole was decided otherwise than by the exact signs, and after each
    // point while edges are pending: the edges of its new triangles that are not Delaunay (no
    // other edge has changed its triangles), to be looked at again after the next points. A
    // point inserted beside a wrong edge can move it: the hole made by the exact signs in a
    // triangulation that is not Delaunay can leave one among its own triangles.
    bool notePending(int& status) {
        const uint64_t before = work;
        if (pending.size == 0) pendingSince = inserted;
        const int firstNew = t.count - static_cast<int>(boundary.size);
        for (int k = firstNew; k < t.count; ++k) {
            const int32_t id = idAt[k];
            if (isGhost(id)) continue;
            for (int j = 0; j < 3; ++j) {
                const int32_t o = tri[id].nb[j];
                // An edge between two new triangles is looked at from one of them.
                if (isGhost(o) || (tri[o].slot >= firstNew && o < id)) continue;
                ++work;
                if (!edgeIsWrong(id, j)) continue;
                if (!pending.push({id, o, tri[id].v[j], tri[id].v[(j + 1) % 3]})) {
                    status = DelaunayNoMemory;
                    return false;
                }
            }
        }
        repairWork += work - before;
        return true;
    }

    // The edges left not Delaunay by a point are mostly removed by the next point or two, as
    // they were by the earlier routine: those sets end Delaunay with its slots. Edges still
    // standing settleAfter points after the first of them (or at the end: all) are flipped,
    // before more points are inserted around them: left to the end, one such edge on the hull
    // by x is crossed by a strip of edges across the points (thousands of flips at a million
    // points).
    bool settlePending(bool all, int& status) {
        const uint64_t before = work;
        // An edge on the rim of a later point's hole is found again: each is looked at once.
        const auto edgeKey = [](const Pending& q) {
            return (static_cast<uint64_t>(std::min(q.from, q.to)) << 32) |
                   static_cast<uint32_t>(std::max(q.from, q.to));
        };
        std::sort(pending.data, pending.data + pending.size,
                  [&](const Pending& a, const Pending& b) { return edgeKey(a) < edgeKey(b); });
        pending.size = static_cast<size_t>(std::unique(pending.data, pending.data + pending.size,
                                                       [&](const Pending& a, const Pending& b) {
                                                           return edgeKey(a) == edgeKey(b);
                                                       }) -
                                           pending.data);
        size_t kept = 0;
        for (size_t k = 0; k < pending.size; ++k) {
            Pending q = pending[k];
            work += 2;
            // The edge stands while a triangle on either side of it does: a later point that
            // removes one of them may make its side again on the same edge.
            int32_t id = q.left;
            int j = holds(id, q.from, q.to);
            if (j < 0) {
                id = q.right;
                j = holds(id, q.to, q.from);
            }
            if (j < 0 || isGhost(tri[id].nb[j]) || !edgeIsWrong(id, j)) {
                ++wrongRemoved; // by a later point
                continue;
            }
            pending[kept++] = {id, tri[id].nb[j], tri[id].v[j], tri[id].v[(j + 1) % 3]};
        }
        pending.size = kept;
        if (kept == 0 || (!all && inserted - pendingSince < settleAfter)) {
            repairWork += work - before;
            return true;
        }
        edges.size = 0;
        if (!edges.reserve(kept)) {
            status = DelaunayNoMemory;
            return false;
        }
        for (size_t k = 0; k < kept; ++k)
            edges[edges.size++] = {pending[k].left, pending[k].from, pending[k].to};
        wrong += kept;
        pending.size = 0;
        const bool done = flipWrongEdges(status);
        repairWork += work - before;
        return done;
    }

    // Whether point p falls in the circle of the ghost (a, b).
    bool inGhost(int32_t id, int32_t p) const {
        const int32_t a = tri[id].v[0], b = tri[id].v[1];
        const int side = orientation(a, b, p);
        if (side != 0) return side > 0;
        // On the edge's line: inside when strictly between its ends.
        const float xa = x[a - 1], xb = x[b - 1], xp = x[p - 1];
        if (xa != xb) return (xa < xp && xp < xb) || (xb < xp && xp < xa);
        const float ya = y[a - 1], yb = y[b - 1], yp = y[p - 1];
        return (ya < yp && yp < yb) || (yb < yp && yp < ya);
    }

    // The answer of the earlier routine's rounded circle for a point on the circle: the centre
    // from the first corner in double precision, inside when strictly nearer than the radius.
    bool roundedInside(int32_t id, int32_t p) const {
        const int32_t v1 = tri[id].v[0], v2 = tri[id].v[1], v3 = tri[id].v[2];
        const double ax = x[v1 - 1], ay = y[v1 - 1];
        const double px = x[v2 - 1] - ax, py = y[v2 - 1] - ay;
        const double qx = x[v3 - 1] - ax, qy = y[v3 - 1] - ay;
        const double d = px * qy - py * qx;
        if (d == 0) return false;
        const double e = 0.5 / d;
        const double p2 = px * px + py * py;
        const double q2 = qx * qx + qy * qy;
        const double ux = (p2 * qy - q2 * py) * e;
        const double uy = (px * q2 - qx * p2) * e;
        const double r2 = ux * ux + uy * uy;
        const double dx = ax + ux - x[p - 1];
        const double dy = ay + uy - y[p - 1];
        return dx * dx + dy * dy < r2;
    }

    // Whether point a comes after point b in the order that decides points on one circle: by
    // x, and of equal x from the larger y down.
    bool later(int32_t a, int32_t b) const {
        return x[a - 1] > x[b - 1] || (x[a - 1] == x[b - 1] && y[a - 1] < y[b - 1]);
    }

    // For a, b, c counter-clockwise and d on their circle: 1 when d counts as inside, -1 as
    // outside, by the order of the points. The last of the four, lifted, decides: the sign is
    // that of its cofactor in the determinant of the rows (x, y, x^2 + y^2, 1), the orientation
    // of the other three (never 0: three points of a circle lie on no line).
    int onCircleByOrder(int32_t a, int32_t b, int32_t c, int32_t d) const {
        int32_t last = d;
        for (int32_t v : {a, b, c})
            if (later(v, last)) last = v;
        if (last == d) return -orientation(a, b, c);
        if (last == a) return orientation(b, c, d);
        if (last == b) return -orientation(a, c, d);
        return orientation(a, b, d);
    }

    // For a, b, c counter-clockwise: 1 when d lies inside their circle, -1 outside, a point on
    // the circle decided by the order of the points.
    int inCircleByOrder(int32_t a, int32_t b, int32_t c, int32_t d) const {
        const int s = inCircleSign(x[a - 1], y[a - 1], x[b - 1], y[b - 1], x[c - 1], y[c - 1],
                                   x[d - 1], y[d - 1]);
        return s != 0 ? s : onCircleByOrder(a, b, c, d);
    }

    // Whether point p falls in the circle of triangle id by the rule; doubtful when that answer
    // was not the exact rule's (the hole may then be no valid disc), differed as well.
    bool inCircle(int32_t id, int32_t p, Rule rule, bool& doubtful, bool& differed) const {
        if (isGhost(id)) return inGhost(id, p);
        const int32_t a = tri[id].v[0], b = tri[id].v[1], c = tri[id].v[2];
        const int s = inCircleSign(x[a - 1], y[a - 1], x[b - 1], y[b - 1], x[c - 1], y[c - 1],
                                   x[p - 1], y[p - 1]);
        if (s == 0) return onCircleByOrder(a, b, c, p) > 0;
        if (rule == Rule::Exact) return s > 0;
        const bool rounded = roundedInside(id, p);
        if (rounded != (s > 0)) doubtful = differed = true;
        return rounded;
    }

    // A ghost whose circle holds p, looked for along the hull both ways from a ghost of the
    // point beside p, or else from the last ghost made; -1 when there is none.
    int32_t alongHull(int32_t p, int32_t beside) {
        int32_t from = ringHint;
        if (beside > 0) {
            const int32_t g = hullGhost[beside];
            if (g >= 0 && isGhost(g) && (tri[g].v[0] == beside || tri[g].v[1] == beside)) from = g;
        }
        if (from < 0) return -1;
        int32_t forward = from, backward = from;
        for (int step = 0; step <= t.count && !exhausted(); ++step) {
            work += 2;
            if (inGhost(forward, p)) return forward;
            if (inGhost(backward, p)) return backward;
            forward = tri[forward].nb[1];
            backward = tri[backward].nb[2];
        }
        return -1;
    }

    // A triangle whose circle holds p: found by walking from the last triangle made towards p
    // (each step crosses an edge that has p strictly on its far side), which ends in a triangle
    // that holds p or a ghost beyond whose edge p lies.
    int32_t locate(int32_t p) {
        int32_t id = hint;
        const long limit = 4 * static_cast<long>(t.count) + 16;
        for (long step = 0; step < limit; ++step) {
            if (++work > budget) return id;
            if (isGhost(id)) {
                if (inGhost(id, p)) return id;
                id = tri[id].nb[0];
                continue;
            }
            int j = 0;
            for (; j < 3; ++j) {
                const int e = static_cast<int>((j + step) % 3);
                if (orientation(tri[id].v[e], tri[id].v[(e + 1) % 3], p) < 0) {
                    id = tri[id].nb[e];
                    break;
                }
            }
            if (j == 3) return id;
        }
        // A walk that does not end: every triangle in turn.
        work += static_cast<uint64_t>(t.count);
        for (int k = 0; k < t.count; ++k) {
            const int32_t o = idAt[k];
            if (isGhost(o)) {
                if (inGhost(o, p)) return o;
            } else if (orientation(tri[o].v[0], tri[o].v[1], p) >= 0 &&
                       orientation(tri[o].v[1], tri[o].v[2], p) >= 0 &&
                       orientation(tri[o].v[2], tri[o].v[0], p) >= 0) {
                return o;
            }
        }
        return hint;
    }

    // The hole of p: the triangles whose circle holds it, reached from first across edges.
    bool findHole(int32_t first, int32_t p, Rule rule, bool& doubtful, bool& differed,
                  int& status) {
        ++search;
        const int32_t in = 2 * search, out = 2 * search + 1;
        hole.size = 0;
        stack.size = 0;
        tri[first].mark = in;
        // Each triangle asked is asked once, so a search asks at most all of them. Where that
        // keeps the steps within the budget, the triangles of the hole are taken in the order
        // they were found, all those found and not yet taken fetched at once: along a fan, from
        // both ends. Near the budget, the search goes deep first, as it always did, so that it
        // stops at the same triangle as before (the hole, as a set, is the same either way).
        // Whether o, a neighbour of a triangle of the hole, joins it: each is asked once. Its
        // neighbours are asked next: fetched together rather than one after the other.
        const auto joins = [&](int32_t o) {
            if (tri[o].mark == in || tri[o].mark == out) return false;
            ++work;
            if (!inCircle(o, p, rule, doubtful, differed)) {
                tri[o].mark = out;
                return false;
            }
            tri[o].mark = in;
            for (const int32_t beyond : tri[o].nb) prefetch(&tri[beyond]);
            return true;
        };
        if (work + static_cast<uint64_t>(t.count) <= budget) {
            if (!hole.push(first)) {
                status = DelaunayNoMemory;
                return false;
            }
            for (size_t next = 0; next < hole.size; ++next) {
                const int32_t id = hole[next];
                for (int j = 0; j < 3; ++j) {
                    const int32_t o = tri[id].nb[j];
                    if (joins(o) && !hole.push(o)) {
                        status = DelaunayNoMemory;
                        return false;
                    }
                }
            }
            return true;
        }
        if (!hole.push(first) || !stack.push(first)) {
            status = DelaunayNoMemory;
            return false;
        }
        while (stack.size > 0) {
            if (exhausted()) return false;
            const int32_t id = stack[--stack.size];
            for (int j = 0; j < 3; ++j) {
                const int32_t o = tri[id].nb[j];
                if (joins(o) && (!hole.push(o) || !stack.push(o))) {
                    status = DelaunayNoMemory;
                    return false;
                }
            }
        }
        return true;
    }

    bool inHole(int32_t id) const { return tri[id].mark == 2 * search; }

    // Whether the hole, with points on circles counted in, is a disc around p that holds no point
    // inside and whose every edge sees p on its inner side, so that the new triangles are
    // counter-clockwise and cover it once (valid); false with a status when memory fails. Its
    // edges are sorted by their first point: on a disc each point begins one of them, and
    // following them from one goes round all of them once.
    bool holeIsValid(int32_t p, bool& valid, int& status) {
        work += hole.size;
        valid = false;
        rim.size = 0;
        for (size_t h = 0; h < hole.size; ++h) {
            const int32_t id = hole[h];
            for (int j = 0; j < 3; ++j) {
                if (inHole(tri[id].nb[j])) continue;
                const int32_t a = tri[id].v[j], b = tri[id].v[(j + 1) % 3];
                if (a != ghost && b != ghost && orientation(a, b, p) <= 0) return true;
                if (!rim.push({a, b})) {
                    status = DelaunayNoMemory;
                    return false;
                }
            }
        }
        if (rim.size != hole.size + 2) return true;
        RimEdge* begin = rim.data;
        RimEdge* end = rim.data + rim.size;
        std::sort(begin, end, [](const RimEdge& l, const RimEdge& r) { return l.from < r.from; });
        for (size_t k = 1; k < rim.size; ++k)
            if (rim[k].from == rim[k - 1].from) return true;
        const int32_t start = rim[0].from;
        int32_t v = start;
        size_t steps = 0;
        do {
            const RimEdge* e = std::lower_bound(
                begin, end, v, [](const RimEdge& l, int32_t from) { return l.from < from; });
            if (e == end || e->from != v) return true;
            v = e->to;
            ++steps;
        } while (v != start && steps <= rim.size);
        valid = v == start && steps == rim.size;
        return true;
    }

    // Removes the hole's triangles in the order of a scan of the slots from the first, where
    // the last triangle takes a removed one's slot and is looked at there next: the order of the
    // edges of the hole, and of the triangles that fill it, follows from it.
    bool removeHole(int& status) {
        slots.size = 0;
        removed.size = 0;
        if (!slots.reserve(hole.size) || !removed.reserve(hole.size) ||
            !freeIds.reserve(freeIds.size + hole.size)) {
            status = DelaunayNoMemory;
            return false;
        }
        work += hole.size;
        if (holeScansSlots()) {
            work += static_cast<uint64_t>(t.count);
            for (int k = 0; k < t.count; ++k)
                if (inHole(idAt[k])) slots[slots.size++] = k;
        } else {
            for (size_t h = 0; h < hole.size; ++h) slots[slots.size++] = tri[hole[h]].slot;
            // The search often meets the slots in order, or in reverse order.
            int32_t* begin = slots.data;
            int32_t* end = slots.data + slots.size;
            if (!std::is_sorted(begin, end)) {
                std::reverse(begin, end);
                if (!std::is_sorted(begin, end)) std::sort(begin, end);
            }
        }
        // The slots, and the triangles moved into them from the last slots, a few ahead.
        const auto fetchSlot = [&](size_t r) {
            if (r >= slots.size) return;
            const int32_t k = slots[r];
            prefetch(&idAt[k]);
            prefetch(&t.i1[k]);
            prefetch(&t.i2[k]);
            prefetch(&t.i3[k]);
            if (static_cast<size_t>(t.count) > r)
                prefetch(&tri[idAt[t.count - 1 - static_cast<int>(r)]]);
        };
        for (size_t r = 0; r < fetchAhead; ++r) fetchSlot(r);
        long lo = 0, hi = static_cast<long>(slots.size) - 1;
        while (lo <= hi) {
            fetchSlot(static_cast<size_t>(lo) + fetchAhead);
            const int k = slots[lo];
            removed[removed.size++] = idAt[k];
            const int last = t.count - 1;
            t.remove(k);
            if (last != k) {
                const int32_t moved = idAt[last];
                idAt[k] = moved;
                tri[moved].slot = k;
            }
            if (last != k && last == slots[hi]) {
                --hi; // the triangle moved in is in the hole: removed from the same slot
            } else {
                ++lo;
            }
        }
        // The edges of the hole in that order, without those inside it.
        boundary.size = 0;
        // The triangles removed were read by the search, but a large hole's have left the cache
        // since: each, and its neighbours once it has come, a few ahead.
        for (size_t r = 0; r < std::min(removed.size, fetchAhead); ++r) prefetch(&tri[removed[r]]);
        for (size_t r = 0; r < removed.size; ++r) {
            if (r + 2 * fetchAhead < removed.size) prefetch(&tri[removed[r + 2 * fetchAhead]]);
            if (r + fetchAhead < removed.size)
                for (const int32_t beyond : tri[removed[r + fetchAhead]].nb) prefetch(&tri[beyond]);
            const int32_t id = removed[r];
            for (int j = 0; j < 3; ++j) {
                const int32_t o = tri[id].nb[j];
                if (inHole(o)) continue;
                if (!boundary.push({tri[id].v[j], tri[id].v[(j + 1) % 3], o})) {
                    status = DelaunayNoMemory;
                    return false;
                }
            }
        }
        for (size_t r = 0; r < removed.size; ++r) freeIds[freeIds.size++] = removed[r];
        return true;
    }

    // A triangle of each edge of the hole and p, the ghost last, linked to the triangle beyond
    // the edge and to its two new neighbours.
    bool fillHole(int32_t p, int& status) {
        // The triangles beyond the edges, the points' labels and the triangles to be made a few
        // edges ahead: a point on a line has its neighbours anywhere in memory.
        // (The triangle of the edge ahead-th after the next takes the number ahead-th from
        // the top of the numbers free.)
        const auto fetchEdge = [&](size_t k, size_t ahead) {
            if (k >= boundary.size) return;
            const BoundaryEdge& e = boundary[k];
            prefetch(&tri[e.outside]);
            prefetch(&label[e.from]);
            prefetch(&label[e.to]);
            prefetch(&newFrom[e.from]);
            if (freeIds.size > ahead) prefetch(&tri[freeIds[freeIds.size - 1 - ahead]]);
        };
        for (size_t k = 0; k < fetchAhead; ++k) fetchEdge(k, k);
        for (size_t k = 0; k < boundary.size; ++k) {
            fetchEdge(k + fetchAhead, fetchAhead);
            const BoundaryEdge& e = boundary[k];
            // The slots hold any triangulation of the points; a bad hole is refused rather than
            // written past them.
            if (t.count >= nmax || static_cast<size_t>(t.count) >= idAt.capacity) {
                status = DelaunayTooManyEdges;
                return false;
            }
            int32_t id;
            if (e.from == ghost)
                id = addTriangle(e.to, p, ghost);
            else if (e.to == ghost)
                id = addTriangle(p, e.from, ghost);
            else
                id = addTriangle(e.from, e.to, p);
            const int j = edgeOf(id, e.from, e.to);
            tri[id].nb[j] = e.outside;
            tri[e.outside].nb[edgeOf(e.outside, e.to, e.from)] = id;
            newFrom[e.from] = id;
            if (e.from == ghost || e.to == ghost) ringHint = id;
        }
        for (size_t k = 0; k < boundary.size; ++k) {
            if (k + 2 * fetchAhead < boundary.size)
                prefetch(&newFrom[boundary[k + 2 * fetchAhead].to]);
            if (k + fetchAhead < boundary.size)
                prefetch(&tri[newFrom[boundary[k + fetchAhead].to]]);
            const BoundaryEdge& e = boundary[k];
            const int32_t id = newFrom[e.from];
            const int32_t next = newFrom[e.to]; // the new triangle on the edge from e.to
            tri[id].nb[edgeOf(id, e.to, p)] = next;
            tri[next].nb[edgeOf(next, p, e.to)] = id;
        }
        for (size_t k = 0; k < boundary.size; ++k) newFrom[boundary[k].from] = -1;
        hint = idAt[t.count - 1];
        return true;
    }
};

// Triangulates the points in their order, by exact decisions; false with a status when that
// fails.
bool triangulateInOrder(Triangulator& mesh, const int32_t* points, int count, int& status) {
    const int started = mesh.start(points, count);
    for (int at = 2; at < count && started > 0 && !mesh.exhausted(); ++at) {
        if (at == started) continue;
        mesh.insert(points[at] + 1, Rule::Exact, SIZE_MAX, -1, status);
        if (status != DelaunayOk) return false;
    }
    return true;
}

// Triangulates the points in an order that keeps every hole small; false with a status when
// that fails.
bool triangulateSpread(Triangulator& mesh, const float* x, const float* y, int32_t* points,
                       int count, int& status) {
    spreadOrder(x, y, points, count);
    return triangulateInOrder(mesh, points, count, status);
}

// Triangulates all count points (numbered 0 to count - 1, x, y and label[1 + k] those of point
// k) in an order that keeps every hole small, having first renumbered them in that order: the
// walk, the circle tests and the tables per point then read neighbouring memory, where the
// numbers by x put neighbours on lines and curves far apart. The order is found on the points
// with their coordinates beside, in the memory of the triangles (none is made yet). The
// triangles, their corners and their slots are those of triangulateSpread; false with a status
// when that fails. The mesh is prepared for the count points.
bool triangulateRenumbered(Triangulator& mesh, float* x, float* y, int32_t* label, int32_t* points,
                           int count, int& status) {
    NumberedPoint* placed = mesh.scratchPoints();
    for (int k = 0; k < count; ++k) new (placed + k) NumberedPoint{x[k], y[k], k};
    spreadOrder(x, y, placed, count);
    for (int k = 0; k < count; ++k) points[k] = placed[k].number;
    // In place, cycle by cycle: point k takes the place of point points[k], which is marked
    // taken by turning its bits.
    for (int k = 0; k < count; ++k) {
        if (points[k] < 0) continue;
        const float x0 = x[k], y0 = y[k];
        const int32_t label0 = label[k + 1];
        int32_t to = k;
        for (;;) {
            const int32_t from = points[to];
            points[to] = ~from;
            if (from == k) {
                x[to] = x0;
                y[to] = y0;
                label[to + 1] = label0;
                break;
            }
            x[to] = x[from];
            y[to] = y[from];
            label[to + 1] = label[from + 1];
            to = from;
        }
    }
    for (int k = 0; k < count; ++k) points[k] = k;
    return triangulateInOrder(mesh, points, count, status);
}

// Inserts the points into the triangulation, Delaunay by the rule, in an order that keeps every
// hole small, while its steps stay within the allowance of a hand-over of all points in all
// (fastStepsPerPoint); false when they pass it (the point then and those after are left out), or
// with a status when that fails.
bool handOver(Triangulator& mesh, const float* x, const float* y, int32_t* points, int count,
              uint64_t all, int& status) {
    spreadOrder(x, y, points, count);
    const uint64_t start = mesh.steps();
    const uint64_t forAll = fastStepsPerPoint * (all / 2);
    mesh.refuseHolesPastBudget();
    for (int at = 0; at < count; ++at) {
        const uint64_t allowance =
            start + fastStepsPerPoint * 2 * static_cast<uint64_t>(at) + forAll;
        mesh.setBudget(std::min(allowance, mesh.steps() + forAll / onePointsShare));
        if (!mesh.insert(points[at] + 1, Rule::Exact, SIZE_MAX, -1, status)) return false;
    }
    return true;
}

// Whether inserting the points by x would make a hole of limit triangles or more at some point
// from the first on: looked at for a few points, each against the triangulation of the points
// before it, made in the fast order (the triangles whose circle strictly holds a point are the
// same in every Delaunay triangulation, and the earlier routine's hole held at least those).
// The points are taken further and further apart, up to the last. The steps the look-ahead
// takes are added to steps; when they pass the budget, true is returned as well.
//
// Each triangulation of the look-ahead stands beside the pass's, whose tables are prepared for
// all the points and written as the pass goes on: it is made only while its tables fit in what
// the pass's tables of the triangles and slots have not yet written (room), so that the
// look-ahead never holds more memory than the pass itself will. Past that the look-ahead ends
// without an answer, and the pass goes on: it finds a hole of limit triangles itself, as it
// inserts its point. (Made whatever its size, the triangulation of the first 600,000 of a million
// points, a strip and uniform points beside it, held 23 MiB more than the whole triangulation of
// uniform points.) peak: the most bytes written by its tables and those beside (the pass's).
struct LookAheadMemory {
    uint64_t beside = 0;
    uint64_t room = 0;
    uint64_t peak = 0;
};

bool holeWouldOverflow(const float* x, const float* y, const int32_t* label, const int32_t* order,
                       int count, int first, size_t limit, uint64_t& steps, uint64_t budget,
                       LookAheadMemory& memory, int& status) {
    // The look-ahead reads no corner from the slots: the three corners of a slot are written
    // to one table, so that its triangulation takes a sixth less memory beside the pass's. Its
    // points are the first j by x, numbered 1 to j.
    Table<int32_t> points, corners;
    for (long j = std::max<long>(first, static_cast<long>(limit / 2)); j < count;
         j = j + j / 4 + 1) {
        const auto slots = static_cast<size_t>(2 * j + 8);
        const uint64_t tables = Triangulator::preparedBytes(static_cast<int>(j)) +
                                (slots + static_cast<uint64_t>(j)) * sizeof(int32_t);
        if (tables > memory.room) return false;
        // Those of the last triangulation are not kept beside the new ones while they are made.
        points.release();
        corners.release();
        if (!points.reserve(static_cast<size_t>(j)) || !corners.reserve(slots)) {
            status = DelaunayNoMemory;
            return false;
        }
        std::memcpy(points.data, order, static_cast<size_t>(j) * sizeof(int32_t));
        Triangles t{corners.data, corners.data, corners.data, 0};
        Triangulator probe(x, y, label, static_cast<int>(j), static_cast<int>(slots), t);
        if (!probe.prepare(static_cast<int>(j))) {
            status = DelaunayNoMemory;
            return false;
        }
        probe.setBudget(budget > steps ? budget - steps : 0);
        const bool made = triangulateSpread(probe, x, y, points.data, static_cast<int>(j), status);
        const bool overflows =
            made && t.count > 0 && probe.conflicts(order[j] + 1, status) >= limit;
        steps += probe.steps();
        memory.peak = std::max(memory.peak, memory.beside + probe.bytesWritten() + points.bytes() +
                                                corners.bytes());
        if (status != DelaunayOk) return false;
        if (overflows || probe.exhausted()) return true;
    }
    return false;
}

} // namespace

uint64_t delaunayStepBudget(int points) {
    const auto count = static_cast<uint64_t>(std::max(points, 1));
    return stepsPerPointAndDoubling * count * static_cast<uint64_t>(std::bit_width(count)) +
           stepsAtLeast;
}

void delaunayTriangulate(float* x, float* y, int n, int32_t* i1, int32_t* i2, int32_t* i3, int nmax,
                         int* ntri, int* status) {
    delaunayTriangulate(x, y, n, i1, i2, i3, nmax, ntri, status, nullptr, false);
}

void delaunayTriangulate(float* x, float* y, int n, int32_t* i1, int32_t* i2, int32_t* i3, int nmax,
                         int* ntri, int* status, DelaunaySteps* steps, bool fastOrderAtOnce) {
    *ntri = 0;
    *status = DelaunayOk;
    DelaunaySteps ignored;
    if (steps == nullptr) steps = &ignored;
    *steps = DelaunaySteps{};
    if (n < 1 || !finitePoints(x, y, n)) {
        *status = DelaunayBadPoints;
        return;
    }
    if (nmax < 2 * static_cast<int64_t>(n) + 1) { // from 2^30 points on no int nmax is enough
        *status = DelaunayTooFewSlots;
        return;
    }
    Table<int32_t> order, run;
    if (!order.reserve(static_cast<size_t>(n))) {
        *status = DelaunayNoMemory;
        return;
    }
    for (int i = 0; i < n; ++i) order[i] = i;
    sortKeys(x, order.data, n);
    const int count = distinctPoints(x, y, order.data, n, run);
    if (count < 0) {
        *status = DelaunayNoMemory;
        return;
    }
    run.release(); // the positions of the longest run of equal x

    // The points by rank in x order, near in memory as they are in the triangulation.
    Table<float> xs, ys;
    Table<int32_t> label;
    if (!xs.reserve(static_cast<size_t>(count) + 1) ||
        !ys.reserve(static_cast<size_t>(count) + 1) ||
        !label.reserve(static_cast<size_t>(count) + 1)) {
        *status = DelaunayNoMemory;
        return;
    }
    label[0] = ghost;
    for (int k = 0; k < count; ++k) {
        xs[k] = x[order[k]];
        ys[k] = y[order[k]];
        label[k + 1] = order[k] + 1;
        order[k] = k;
    }
    Triangles t{i1, i2, i3, 0};
    Triangulator mesh(xs.data, ys.data, label.data, count, nmax, t);
    if (count >= 3 && !mesh.prepare(count)) {
        *status = DelaunayNoMemory;
        return;
    }
    // Points by increasing x, as the triangles were always made, following the earlier
    // routine's decisions. Where that leaves an edge that is not Delaunay and the next points
    // do not remove it, the earlier answer was wrong: the edge is flipped, with those that
    // then become wrong, the other triangles kept in their slots.
    // Where it would make a hole of a third of max(n, 100) triangles or more, the edge buffer of
    // that order ran out: the points are then taken in an order that keeps every hole small, by
    // exact decisions. A hole much larger than the square root of the points (those of a grid
    // are as large) is a sign that one of a third may come: it is looked for ahead, once for
    // each fourfold. Where the steps of this pass, the look-ahead's included, pass those of
    // uniform points for the points inserted, or a budget of the order of n log n, the points
    // are taken in the fast order as well: by x, points in convex position can make holes just
    // below a third, each point's hole as large as the last, and the columns of a grid taken
    // along their length holes as long as a column. So too where it leaves more than one
    // edge that is not Delaunay for pointsPerWrongEdge points.
    steps->budget = fastOrderAtOnce ? 0 : delaunayStepBudget(count);
    mesh.setBudget(steps->budget);
    const size_t limit = (static_cast<size_t>(std::max(n, 100)) + 2) / 3;
    size_t large = 4 * static_cast<size_t>(std::sqrt(static_cast<double>(count))) + 64;
    const int started = mesh.start(order.data, count);
    if (started == 0) return; // no three points off one line: no triangle
    SameXNeighbours column(xs.data, ys.data, count, started);
    // The bytes written of every working table.
    const auto written = [&] {
        return order.bytes() + run.bytes() + xs.bytes() + ys.bytes() + label.bytes() +
               column.bytes() + mesh.bytesWritten();
    };
    if (fastOrderAtOnce) {
        mesh.setBudget(UINT64_MAX);
        if (!triangulateRenumbered(mesh, xs.data, ys.data, label.data, order.data, count, *status))
            return;
        steps->fastOrder = mesh.steps();
        steps->madeInFastOrder = true;
        steps->bytesFromNothing = written();
        mesh.dropGhosts();
        *ntri = t.count;
        return;
    }
    int resume = count; // the first rank the pass did not insert
    const auto doublings = static_cast<uint64_t>(std::bit_width(static_cast<uint64_t>(count)));
    for (int at = 2; at < count; ++at) {
        if (at == started) continue;
        const uint64_t onTheWay =
            stepsOnTheWay * doublings * static_cast<uint64_t>(at) + stepsAtLeast;
        if (mesh.steps() > onTheWay ||
            mesh.wrongEdges() >
                static_cast<uint64_t>(at) / pointsPerWrongEdge + wrongEdgesAtLeast) {
            resume = at;
            break;
        }
        int32_t near = -1;
        if (!column.find(at, near)) {
            *status = DelaunayNoMemory;
            return;
        }
        for (int ahead = 1; ahead <= 3; ++ahead) {
            const int32_t later = column.peek(at + ahead);
            if (later >= 0) mesh.fetchAheadOf(later + 1, ahead);
        }
        if (!mesh.insert(order[at] + 1, Rule::Following, limit, near + 1, *status)) {
            if (*status != DelaunayOk) return;
            resume = at;
            break;
        }
        if (mesh.lastHole() > large) {
            large *= 4;
            uint64_t ahead = 0;
            // The look-ahead may take a quarter of what the pass has left (and stepsAtLeast):
            // where it takes more, inserting the points is cheaper in the fast order.
            const uint64_t left = onTheWay > mesh.steps() ? onTheWay - mesh.steps() : 0;
            // The pass's hole tables hold this large hole: given back, they do not add to
            // the memory of the triangulation the look-ahead makes beside the pass's.
            steps->bytesByX = std::max(steps->bytesByX, written());
            mesh.releaseHoleTables();
            LookAheadMemory memory{written(), mesh.bytesUnwritten(), 0};
            const bool overflows = holeWouldOverflow(
                xs.data, ys.data, label.data, order.data, count, at + 1, limit, ahead,
                std::min({mesh.stepsLeft(), left, left / 4 + stepsAtLeast}), memory, *status);
            giveBackFreedPages();
            mesh.addSteps(ahead);
            steps->lookAhead += ahead;
            steps->bytesLookAhead = std::max(steps->bytesLookAhead, memory.peak);
            if (*status != DelaunayOk) return;
            if (overflows) {
                resume = at + 1;
                break;
            }
        }
    }
    mesh.setBudget(UINT64_MAX);
    const bool again = 2 * static_cast<long>(resume) < count;
    if (!again && !mesh.settle(*status)) return;
    steps->bytesByX = std::max(steps->bytesByX, written());
    steps->inOrder = mesh.steps();
    steps->pointsByX = resume;
    steps->wrongEdges = mesh.wrongEdges();
    steps->wrongRemoved = mesh.removedByLaterPoints();
    steps->flips = mesh.flips();
    steps->repair = mesh.repairSteps();
    if (again) {
        // The pass gave way before half the points: the rest lie beside the slab it built, and
        // inserting them into it takes more steps than the whole triangulation in the fast
        // order from nothing (on lines, on curves and beside far points, 1.05 to 1.45 times).
        // Its steps were at most stepsOnTheWay for each point it inserted. Or it left too many
        // edges that were not Delaunay.
        if (!triangulateRenumbered(mesh, xs.data, ys.data, label.data, order.data, count, *status))
            return;
        steps->fastOrder = mesh.steps();
        steps->madeInFastOrder = true;
        steps->bytesFromNothing = written();
    } else if (resume < count) {
        // The pass gave way past half the points: the points it did not insert go into what it
        // built, Delaunay by the rule, in the fast order, within an allowance of the steps the
        // fast order from nothing takes. Where they take more (they lie along the slab the pass
        // built), the triangulation is made from nothing in the fast order.
        int remaining = 0;
        for (int k = resume; k < count; ++k)
            if (k != started) order[remaining++] = k;
        const uint64_t before = mesh.steps();
        steps->handedOver = true;
        const bool through = handOver(mesh, xs.data, ys.data, order.data, remaining,
                                      static_cast<uint64_t>(count), *status);
        steps->bytesHandOver = written();
        if (through) {
            steps->fastOrder = mesh.steps() - before;
        } else {
            if (*status != DelaunayOk) return;
            steps->handOverLeft = mesh.steps() - before;
            mesh.setBudget(UINT64_MAX);
            if (!triangulateRenumbered(mesh, xs.data, ys.data, label.data, order.data, count,
                                       *status))
                return;
            steps->fastOrder = mesh.steps();
            steps->madeInFastOrder = true;
            steps->bytesFromNothing = written();
        }
    }
    mesh.dropGhosts();
    *ntri = t.count;
}

} // namespace kalvot

using namespace kalvot;

extern "C" int triang(float* x, float* y, int n, int* i1, int* i2, int* i3, int nmax) {
    PlotContext* ctx = enterRoutine(0, 3, "triang");
    if (ctx == nullptr) return 0;
    if (n < 1) { // before any use of n, so that n - 2 below cannot overflow
        warn(ctx, 2);
        return 0;
    }
    // The points are read from one on, the triangles written from three.
    if (checkArrays(ctx, n, {x, y}) != 0 || checkArrays(ctx, n - 2, {i1, i2, i3}) != 0) return 0;
    // Too few slots are refused before any point is read.
    if (nmax < 2 * static_cast<int64_t>(n) + 1) {
        warn(ctx, 2);
        return 0;
    }
    int ntri = 0;
    int status = 0;
    delaunayTriangulate(x, y, n, i1, i2, i3, nmax, &ntri, &status);
    switch (status) {
    case DelaunayTooFewSlots:
    case DelaunayBadPoints:
        warn(ctx, 2);
        break;
    case DelaunayNoMemory:
        warn(ctx, 53);
        break;
    case DelaunayTooManyEdges:
        warnMessage(ctx, 121, "Overflow - Too many edges");
        break;
    default:
        break;
    }
    return ntri;
}
