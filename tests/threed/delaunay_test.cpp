#include "common/address_space.h"
#include "delaunay_reference.h"
#include "devices/external_tools.h"
#include "kalvot.h"
#include "kernel/fresh_context.h"
#include "platform/allocation.h"
#include "threed/delaunay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <vector>

namespace {

using namespace kalvot;

struct Triangulation {
    int count = 0;
    std::vector<int> i1, i2, i3;
};

// triang over copies of the points.
Triangulation triangulate(const std::vector<float>& x, const std::vector<float>& y, int nmax = -1) {
    const int n = static_cast<int>(x.size());
    std::vector<float> xs(x), ys(y);
    if (nmax < 0) nmax = 2 * n + 1;
    Triangulation t;
    t.i1.resize(nmax + 1);
    t.i2.resize(nmax + 1);
    t.i3.resize(nmax + 1);
    t.count = triang(xs.data(), ys.data(), n, t.i1.data(), t.i2.data(), t.i3.data(), nmax);
    return t;
}

using DelaunayTriangulation = FreshContext;

TEST_F(DelaunayTriangulation, SquareGivesTwoTrianglesOfOneBasedPoints) {
    const Triangulation t = triangulate({0, 1, 1, 0}, {0, 0, 1, 1});
    ASSERT_EQ(t.count, 2);
    std::set<int> used;
    for (int k = 0; k < 2; ++k) {
        const std::set<int> corners{t.i1[k], t.i2[k], t.i3[k]};
        EXPECT_EQ(corners.size(), 3u);
        for (int c : corners) {
            EXPECT_GE(c, 1);
            EXPECT_LE(c, 4);
            used.insert(c);
        }
    }
    EXPECT_EQ(used.size(), 4u);
    EXPECT_EQ(captured(), "");
}

TEST_F(DelaunayTriangulation, RepeatedPointIsIgnored) {
    // Point 5 repeats point 2; of the two, the one with the larger number is kept.
    const Triangulation once = triangulate({0, 2, 1, 1}, {0, 0, 2, 0.5f});
    const Triangulation twice = triangulate({0, 2, 1, 1, 2}, {0, 0, 2, 0.5f, 0});
    ASSERT_EQ(once.count, 3);
    ASSERT_EQ(twice.count, once.count);
    const auto same = [](int v) { return v == 5 ? 2 : v; };
    for (int k = 0; k < once.count; ++k) {
        EXPECT_EQ(same(twice.i1[k]), once.i1[k]);
        EXPECT_EQ(same(twice.i2[k]), once.i2[k]);
        EXPECT_EQ(same(twice.i3[k]), once.i3[k]);
    }
}

TEST_F(DelaunayTriangulation, RefusedInputsGiveWarningsAndNoTriangles) {
    const float inf = INFINITY;
    struct Case {
        const char* what;
        std::vector<float> x, y;
        int nmax; // -1: 2n + 1
        const char* warning;
    };
    const Case cases[] = {
        {"nmax = 2n", {0, 1, 0}, {0, 0, 1}, 6, "Warning   2"},
        {"no points", {}, {}, 5, "Warning   2"},
        {"a point not a number", {0, NAN, 0}, {0, 0, 1}, -1, "Warning   2"},
        {"an infinite point", {0, 1, 0}, {0, -inf, 1}, -1, "Warning   2"},
    };
    for (const Case& c : cases) {
        std::fseek(capture, 0, SEEK_SET);
        ::ftruncate(fileno(capture), 0);
        EXPECT_EQ(triangulate(c.x, c.y, c.nmax).count, 0) << c.what;
        EXPECT_NE(captured().find(c.warning), std::string::npos) << c.what << ": " << captured();
    }
}

// A null array gives warning 2, as to curve: x and y are read from one point on, i1, i2 and i3
// written from three on. Below that a null array is not touched, and the call goes as with any
// other (no points at all give warning 2 as ever). From 2^30 points on no int nmax can hold the
// 2n + 1 triangles: warning 2 before any array is touched (they are mapped with no memory).
TEST_F(DelaunayTriangulation, NullArraysGiveWarning2WhereTheyWouldBeTouched) {
    float x[5] = {0, 1, 0, 1, 0.5f}, y[5] = {0, 0, 1, 1, 0.5f};
    int i1[11], i2[11], i3[11];
    const UnbackedArray huge(sizeof(float) * INT_MAX);
    ASSERT_TRUE(huge.mapped());
    float* const hx = huge.as<float>();
    int* const hi = huge.as<int>();
    struct Case {
        const char* what;
        float* x;
        float* y;
        int n;
        int *i1, *i2, *i3;
        int nmax;
        bool warning;
    };
    const Case cases[] = {
        {"every array null", nullptr, nullptr, 5, nullptr, nullptr, nullptr, 11, true},
        {"x null", nullptr, y, 5, i1, i2, i3, 11, true},
        {"y null", x, nullptr, 5, i1, i2, i3, 11, true},
        {"i2 null", x, y, 5, i1, nullptr, i3, 11, true},
        {"one point, x null", nullptr, y, 1, i1, i2, i3, 3, true},
        {"no points, every array null", nullptr, nullptr, 0, nullptr, nullptr, nullptr, 1, true},
        {"n = -1", x, y, -1, i1, i2, i3, 11, true},
        {"n = INT_MIN, every array null", nullptr, nullptr, INT_MIN, nullptr, nullptr, nullptr, 11,
         true},
        {"two points, the triangles null", x, y, 2, nullptr, nullptr, nullptr, 5, false},
        {"n = 2^30, nmax = INT_MAX", hx, hx, 1 << 30, hi, hi, hi, INT_MAX, true},
        {"n = INT_MAX, nmax = INT_MAX", hx, hx, INT_MAX, hi, hi, hi, INT_MAX, true},
        {"n = INT_MAX, nmax = INT_MIN", hx, hx, INT_MAX, hi, hi, hi, INT_MIN, true},
    };
    for (const Case& c : cases) {
        std::fseek(capture, 0, SEEK_SET);
        ::ftruncate(fileno(capture), 0);
        EXPECT_EQ(triang(c.x, c.y, c.n, c.i1, c.i2, c.i3, c.nmax), 0) << c.what;
        EXPECT_EQ(captured().find("Warning   2") != std::string::npos, c.warning)
            << c.what << ": " << captured();
    }
    EXPECT_EQ(triang(x, y, 5, i1, i2, i3, 11), 4);
}

TEST_F(DelaunayTriangulation, CollinearPointsGiveNoTrianglesWithoutWarning) {
    const Triangulation t = triangulate({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(captured(), "");
}

// Fewer than three distinct points, once repeated ones are dropped: no triangle, no warning.
TEST_F(DelaunayTriangulation, FewerThanThreeDistinctPointsGiveNoTriangles) {
    const std::vector<std::vector<float>> xs = {{1}, {0, 1}, {0, 1, 0}, {2, 2, 2, 2}};
    for (const std::vector<float>& x : xs) {
        const std::vector<float> y(x.size(), 0.5f);
        EXPECT_EQ(triangulate(x, y).count, 0) << x.size() << " points";
    }
    EXPECT_EQ(captured(), "");
}

// --- An exact judge of the result, independent of the routine's own arithmetic -------------

// The exact sum of doubles: each is an integer times a power of two, added into a fixed-point
// number of 32-bit digits that spans the whole double range (digits may run over until the
// sign is asked).
class ExactSum {
public:
    void add(double v) {
        if (v == 0) return;
        int e = 0;
        const double m = std::frexp(v, &e);
        const auto mantissa = static_cast<int64_t>(std::ldexp(m, 53)); // v = mantissa 2^(e - 53)
        const int position = e - 53 + offset;
        __int128 part = static_cast<__int128>(mantissa) << (position % 32);
        for (int i = position / 32; i < position / 32 + 2; ++i) {
            digit[i] += static_cast<int64_t>(part & 0xffffffff);
            part >>= 32;
        }
        digit[position / 32 + 2] += static_cast<int64_t>(part);
    }
    // The product of four floats: two exact products of two, then their product as the rounded
    // value and its exact rest.
    void addProduct(float a, float b, float c, float d, int sign) {
        const double p = static_cast<double>(a) * b, q = static_cast<double>(c) * d;
        const double high = p * q;
        add(sign * high);
        add(sign * std::fma(p, q, -high));
    }
    int sign() {
        for (int i = 0; i + 1 < digits; ++i) {
            const int64_t carry = digit[i] >> 32;
            digit[i] -= carry * (int64_t{1} << 32);
            digit[i + 1] += carry;
        }
        if (digit[digits - 1] != 0) return digit[digits - 1] > 0 ? 1 : -1;
        for (int i = 0; i < digits; ++i)
            if (digit[i] != 0) return 1;
        return 0;
    }

private:
    static constexpr int offset = 1100, digits = 80;
    int64_t digit[digits] = {};
};

struct Point {
    float x, y;
};

// The sign of det [[ax ay 1] [bx by 1] [cx cy 1]], every product of two floats exact in double.
int exactOrientation(Point a, Point b, Point c) {
    ExactSum s;
    const double terms[6] = {static_cast<double>(a.x) * b.y,  -static_cast<double>(a.x) * c.y,
                             -static_cast<double>(a.y) * b.x, static_cast<double>(a.y) * c.x,
                             static_cast<double>(b.x) * c.y,  -static_cast<double>(b.y) * c.x};
    for (double t : terms) s.add(t);
    return s.sign();
}

// The sign of the 4 x 4 determinant with rows (x, y, x^2 + y^2, 1) of a, b, c, d: positive when d
// lies inside the circle of the counter-clockwise a, b, c. Expanded along the third column, each
// term is a square times an orientation's product.
int exactInCircle(Point a, Point b, Point c, Point d) {
    ExactSum s;
    const Point p[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        Point o[3];
        for (int k = 0, m = 0; k < 4; ++k)
            if (k != i) o[m++] = p[k];
        const int sign = i % 2 == 0 ? 1 : -1;
        for (float lift : {p[i].x, p[i].y}) {
            s.addProduct(lift, lift, o[0].x, o[1].y, sign);
            s.addProduct(lift, lift, o[0].x, o[2].y, -sign);
            s.addProduct(lift, lift, o[0].y, o[1].x, -sign);
            s.addProduct(lift, lift, o[0].y, o[2].x, sign);
            s.addProduct(lift, lift, o[1].x, o[2].y, sign);
            s.addProduct(lift, lift, o[1].y, o[2].x, -sign);
        }
    }
    return s.sign();
}

// Whether triangles (i1, i2, i3), 1-based, are a Delaunay triangulation of the distinct points
// among x, y: every triangle counter-clockwise; every edge in one triangle or in two running
// opposite ways; every point a corner; the edges met once closing into one convex cycle, the
// hull; as many triangles as Euler's formula gives with that hull (2 points - hull - 2); and no
// corner of the triangle across an inner edge strictly inside the circle of the other.
::testing::AssertionResult validDelaunay(const std::vector<float>& x, const std::vector<float>& y,
                                         const int* i1, const int* i2, const int* i3, int ntri) {
    const int n = static_cast<int>(x.size());
    std::set<std::pair<float, float>> distinct;
    for (int i = 0; i < n; ++i) distinct.insert({x[i], y[i]});
    const auto point = [&](int v) { return Point{x[v - 1], y[v - 1]}; };
    std::map<std::pair<int, int>, int> edges; // directed edge -> the third corner
    std::set<std::pair<float, float>> corners;
    for (int k = 0; k < ntri; ++k) {
        const int v[3] = {i1[k], i2[k], i3[k]};
        for (int j = 0; j < 3; ++j) {
            if (v[j] < 1 || v[j] > n)
                return ::testing::AssertionFailure() << "triangle " << k << " corner " << v[j];
            corners.insert({x[v[j] - 1], y[v[j] - 1]});
        }
        if (exactOrientation(point(v[0]), point(v[1]), point(v[2])) <= 0)
            return ::testing::AssertionFailure() << "triangle " << k << " not counter-clockwise";
        for (int j = 0; j < 3; ++j)
            if (!edges.insert({{v[j], v[(j + 1) % 3]}, v[(j + 2) % 3]}).second)
                return ::testing::AssertionFailure() << "edge in two triangles the same way";
    }
    if (corners.size() != distinct.size())
        return ::testing::AssertionFailure()
               << corners.size() << " of " << distinct.size() << " points are corners";
    std::map<int, int> hull; // hull edge from -> to
    for (const auto& [edge, third] : edges) {
        const auto other = edges.find({edge.second, edge.first});
        if (other == edges.end()) {
            if (!hull.insert({edge.first, edge.second}).second)
                return ::testing::AssertionFailure()
                       << "hull meets point " << edge.first << " twice";
        } else if (edge.first < edge.second &&
                   exactInCircle(point(edge.first), point(edge.second), point(third),
                                 point(other->second)) > 0) {
            return ::testing::AssertionFailure()
                   << "edge " << edge.first << "-" << edge.second << " not locally Delaunay";
        }
    }
    if (hull.empty()) return ::testing::AssertionFailure() << "no hull";
    // One cycle through every hull point, turning left or going straight at each, and going
    // right then left once (a cycle that winds twice would do so twice).
    int at = hull.begin()->first, steps = 0, turns = 0, lastDirection = 0;
    do {
        const int next = hull.at(at), after = hull.at(next);
        if (exactOrientation(point(at), point(next), point(after)) < 0)
            return ::testing::AssertionFailure() << "hull turns right at " << next;
        const float dx = x[next - 1] - x[at - 1];
        const int direction = dx > 0 ? 1 : dx < 0 ? -1 : 0;
        if (direction != 0) {
            if (lastDirection != 0 && direction != lastDirection) ++turns;
            lastDirection = direction;
        }
        at = next;
        ++steps;
    } while (at != hull.begin()->first && steps <= static_cast<int>(hull.size()));
    if (steps != static_cast<int>(hull.size()))
        return ::testing::AssertionFailure() << "the hull is not one cycle";
    int firstDirection = 0;
    for (int v = hull.begin()->first, s = 0; s < steps && firstDirection == 0; ++s, v = hull[v])
        firstDirection = x[hull[v] - 1] > x[v - 1] ? 1 : x[hull[v] - 1] < x[v - 1] ? -1 : 0;
    if (firstDirection != lastDirection) ++turns;
    if (turns != 2)
        return ::testing::AssertionFailure() << "the hull winds " << turns / 2 << " times";
    const long expected =
        2 * static_cast<long>(distinct.size()) - static_cast<long>(hull.size()) - 2;
    if (ntri != expected)
        return ::testing::AssertionFailure() << ntri << " triangles, Euler's formula " << expected;
    return ::testing::AssertionSuccess();
}

// --- The same triangles as the routine that scanned every slot -----------------------------

struct PointSet {
    const char* what;
    std::vector<float> x, y;
    bool triangles = true; // whether the set makes triangles
    // Whether the triangles are the earlier routine's: not where it reached its answer through
    // a step that was no triangulation (a hole removed in two pieces, around a triangle its
    // rounded circle test kept), which exact decisions do not take.
    bool kept = true;
};

// Points on six slanting lines, rounded to float, and 100 random points: some three on a line
// exactly, others a hair off it.
PointSet slantingLines(std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{"on slanting lines", {}, {}, true};
    for (int line = 0; line < 6; ++line) {
        const float slope = 0.1f + 0.37f * static_cast<float>(line);
        const float offset = static_cast<float>(line) * 0.7f;
        for (int i = 0; i < 300; ++i) {
            const float x = 0.0137f * static_cast<float>(i) + 0.001f * static_cast<float>(line);
            s.x.push_back(x);
            s.y.push_back(slope * x + offset);
        }
    }
    for (int i = 0; i < 100; ++i) {
        s.x.push_back(unit(random) * 4);
        s.y.push_back(unit(random) * 4);
    }
    return s;
}

// The sets where the earlier routine was right, which the routine is held to: its triangles,
// their order, the slots behind them and the status must be the reference's own.
std::vector<PointSet> equivalenceSets() {
    std::mt19937 random(54);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::normal_distribution<float> spread(0.0f, 0.02f);
    std::vector<PointSet> sets;
    PointSet s{"uniform", {}, {}, true};
    for (int i = 0; i < 3000; ++i) {
        s.x.push_back(unit(random));
        s.y.push_back(unit(random));
    }
    sets.push_back(s);
    s = {"clustered", {}, {}, true};
    for (int c = 0; c < 20; ++c) {
        const float cx = unit(random), cy = unit(random);
        for (int i = 0; i < 100; ++i) {
            s.x.push_back(cx + spread(random));
            s.y.push_back(cy + spread(random));
        }
    }
    sets.push_back(s);
    // Every square of a grid has its corners on one circle, and either diagonal is Delaunay:
    // the earlier routine took the one its rounded circle test gave, now one rule on the points
    // decides, so the triangles of grids are no longer the earlier routine's.
    s = {"grid", {}, {}, true, false};
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 40; ++j) {
            s.x.push_back(static_cast<float>(i) * 0.1f);
            s.y.push_back(static_cast<float>(j) * 0.1f);
        }
    sets.push_back(s);
    s = {"grid in random order", {}, {}, true, false};
    for (int i = 0; i < 30; ++i)
        for (int j = 0; j < 30; ++j) {
            s.x.push_back(static_cast<float>(j));
            s.y.push_back(static_cast<float>(i));
        }
    for (size_t k = s.x.size() - 1; k > 0; --k) {
        const size_t other = random() % (k + 1);
        std::swap(s.x[k], s.x[other]);
        std::swap(s.y[k], s.y[other]);
    }
    sets.push_back(s);
    s = {"duplicates", {}, {}};
    for (int i = 0; i < 800; ++i) {
        const float x = unit(random), y = unit(random);
        for (int k = 0; k < 1 + i % 4; ++k) {
            s.x.push_back(x);
            s.y.push_back(y);
        }
    }
    sets.push_back(s);
    // Runs of points on horizontal, vertical and slanting lines, among random points.
    s = {"collinear runs", {}, {}};
    for (int i = 0; i < 500; ++i) {
        s.x.push_back(unit(random) * 10);
        s.y.push_back(unit(random) * 10);
    }
    for (int i = 0; i < 200; ++i) {
        const float t = static_cast<float>(i) * 0.05f;
        s.x.push_back(t);
        s.y.push_back(5);
        s.x.push_back(3);
        s.y.push_back(t);
        s.x.push_back(t);
        s.y.push_back(t);
    }
    sets.push_back(s);
    // Points on slanting lines, rounded to float, moved off them by up to a few units in the
    // last place, among random points.
    PointSet moved = slantingLines(random);
    moved.what = "near-collinear";
    moved.kept = false;
    for (size_t k = 0; k < 1800; ++k) {
        const int steps = static_cast<int>(random() % 7) - 3;
        for (int step = 0; step < std::abs(steps); ++step)
            moved.y[k] = std::nextafter(moved.y[k], steps > 0 ? 10.0f : -10.0f);
    }
    sets.push_back(moved);
    // Coordinates near the top of the float range, and mixed with small ones: beside points
    // 1e38 away, a triangle of small ones is flat in double precision (status 4).
    s = {"huge coordinates", {}, {}, true};
    for (int i = 0; i < 300; ++i) {
        s.x.push_back((unit(random) * 2 - 1) * 3e38f);
        s.y.push_back((unit(random) * 2 - 1) * 3e38f);
    }
    sets.push_back(s);
    s = {"on one line", {}, {}, false};
    for (int i = 0; i < 50; ++i) {
        s.x.push_back(static_cast<float>(i));
        s.y.push_back(2 * static_cast<float>(i) + 1);
    }
    sets.push_back(s);
    sets.push_back({"three points", {0, 1, 0}, {0, 0, 1}});
    // Points of one x are found along the hull beside their nearest in y inserted before: here
    // the first point off the line of the first two, inserted with them, has the x of points
    // before it in x order.
    sets.push_back({"a slanting line, and a column at its end",
                    {0, 1, 2, 2, 2, 2, 2, 2},
                    {0, 1, 2.5f, 5, 3, -4, 7, 2}});
    return sets;
}

TEST(DelaunayEquivalence, SameTrianglesInTheSameOrderAsTheSlotScan) {
    for (const PointSet& s : equivalenceSets()) {
        const int n = static_cast<int>(s.x.size());
        const int nmax = 2 * n + 1;
        struct Result {
            std::vector<int32_t> i1, i2, i3;
            int ntri = -1, status = -1;
        } made, expected;
        for (Result* r : {&made, &expected}) {
            r->i1.assign(nmax, -7);
            r->i2.assign(nmax, -7);
            r->i3.assign(nmax, -7);
        }
        std::vector<float> x(s.x), y(s.y);
        x.resize(n + 3);
        y.resize(n + 3);
        delaunayTriangulate(x.data(), y.data(), n, made.i1.data(), made.i2.data(), made.i3.data(),
                            nmax, &made.ntri, &made.status);
        reference::delaunayTriangulate(x.data(), y.data(), n, expected.i1.data(),
                                       expected.i2.data(), expected.i3.data(), nmax, &expected.ntri,
                                       &expected.status);
        if (!s.kept) {
            EXPECT_EQ(made.status, DelaunayOk) << s.what;
            EXPECT_TRUE(
                validDelaunay(s.x, s.y, made.i1.data(), made.i2.data(), made.i3.data(), made.ntri))
                << s.what;
            EXPECT_TRUE(validDelaunay(s.x, s.y, expected.i1.data(), expected.i2.data(),
                                      expected.i3.data(), expected.ntri))
                << s.what;
            continue;
        }
        EXPECT_EQ(made.status, expected.status) << s.what;
        EXPECT_EQ(made.ntri, expected.ntri) << s.what;
        // Every slot, the ones behind the result included.
        EXPECT_EQ(made.i1, expected.i1) << s.what;
        EXPECT_EQ(made.i2, expected.i2) << s.what;
        EXPECT_EQ(made.i3, expected.i3) << s.what;
        EXPECT_EQ(made.ntri > 0, s.triangles) << s.what << " status " << made.status;
        if (s.triangles) {
            EXPECT_TRUE(
                validDelaunay(s.x, s.y, made.i1.data(), made.i2.data(), made.i3.data(), made.ntri))
                << s.what;
        }
    }
}

// --- Sets the earlier routine refused or answered wrongly ----------------------------------

struct Judged {
    int ntri = 0, status = -1;
    std::vector<int32_t> i1, i2, i3;
};

Judged run(const PointSet& s, bool reference) {
    const int n = static_cast<int>(s.x.size());
    const int nmax = 2 * n + 1;
    Judged r;
    r.i1.assign(nmax, -7);
    r.i2.assign(nmax, -7);
    r.i3.assign(nmax, -7);
    std::vector<float> x(s.x), y(s.y);
    x.resize(n + 3);
    y.resize(n + 3);
    if (reference)
        reference::delaunayTriangulate(x.data(), y.data(), n, r.i1.data(), r.i2.data(), r.i3.data(),
                                       nmax, &r.ntri, &r.status);
    else
        delaunayTriangulate(x.data(), y.data(), n, r.i1.data(), r.i2.data(), r.i3.data(), nmax,
                            &r.ntri, &r.status);
    return r;
}

PointSet onCircle(const char* what, int n, std::mt19937* random) {
    std::uniform_real_distribution<double> angle(0, 2 * M_PI);
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        const double t = random != nullptr ? angle(*random) : 2 * M_PI * i / n;
        s.x.push_back(static_cast<float>(std::cos(t)));
        s.y.push_back(static_cast<float>(std::sin(t)));
    }
    return s;
}

PointSet onParabola(const char* what, int n, std::mt19937* random) {
    std::uniform_real_distribution<float> along(-1.0f, 1.0f);
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        const float t = random != nullptr
                            ? along(*random)
                            : -1 + 2 * static_cast<float>(i) / static_cast<float>(n - 1);
        s.x.push_back(t);
        s.y.push_back(t * t);
    }
    return s;
}

// Points in normal clusters around centres uniform in a square of side 100.
PointSet inClusters(const char* what, int n, int clusters, float spread, std::mt19937& random) {
    std::uniform_real_distribution<float> centre(0.0f, 100.0f);
    std::normal_distribution<float> around(0.0f, spread);
    std::vector<float> cx(clusters), cy(clusters);
    for (int c = 0; c < clusters; ++c) {
        cx[c] = centre(random);
        cy[c] = centre(random);
    }
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        s.x.push_back(cx[i % clusters] + around(random));
        s.y.push_back(cy[i % clusters] + around(random));
    }
    return s;
}

PointSet uniform(const char* what, int n, float from, float scale, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        s.x.push_back((from + unit(random)) * scale);
        s.y.push_back((from + unit(random)) * scale);
    }
    return s;
}

TEST(DelaunayExactness, EverySetIsADelaunayTriangulationAndTheEarlierOneWhereItWasRight) {
    std::mt19937 random(59);
    struct Case {
        PointSet set;
        bool referenceRight; // the earlier routine's answer was a Delaunay triangulation
    };
    std::vector<Case> cases;
    // In convex position: every point sees a long stretch of the hull (the earlier routine ran
    // out of edges, or made a triangle too many on the rounded circle).
    cases.push_back({onCircle("circle, 100 points", 100, nullptr), false});
    cases.push_back({onParabola("parabola, 100 points", 100, nullptr), false});
    cases.push_back({onCircle("circle, 4000 points", 4000, nullptr), false});
    cases.push_back({onParabola("parabola, 500 random points", 500, &random), false});
    cases.push_back({onCircle("circle, 1000 random points", 1000, &random), true});
    // Clusters narrower than the floats around them are fine: points on a few lattice lines.
    std::mt19937 clusters(310);
    cases.push_back({inClusters("narrow clusters", 300, 10, 3e-5f, clusters), false});
    cases.push_back({inClusters("wide clusters", 1000, 100, 0.3f, random), true});
    // Near the ends of the float range.
    cases.push_back({uniform("uniform, 1e-30", 1000, 0, 1e-30f, random), false});
    cases.push_back({uniform("uniform, least normal floats", 1000, 1, 0x1p-126f, random), false});
    cases.push_back({uniform("uniform, below the normal floats", 1000, 0, 1e-38f, random), false});
    PointSet far = uniform("uniform and three at 1e30", 1000, 0, 1, random);
    for (float v : {1e30f, 2e30f, -1e30f}) {
        far.x.push_back(v);
        far.y.push_back(v == 2e30f ? -v : v);
    }
    cases.push_back({far, false});
    cases.push_back(
        {{"square of side 1e-20", {0, 1e-20f, 0, 1e-20f}, {0, 0, 1e-20f, 1e-20f}}, false});
    // Beside points 1e38 away, a triangle of small ones was flat to the earlier routine.
    PointSet mixed{"huge and small coordinates", {}, {}};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (const float scale : {3e38f, 1.0f}) {
        for (int i = 0; i < 300; ++i) {
            mixed.x.push_back((unit(random) * 2 - 1) * scale);
            mixed.y.push_back((unit(random) * 2 - 1) * scale);
        }
    }
    cases.push_back({mixed, false});
    cases.push_back({slantingLines(random), false});

    for (const Case& c : cases) {
        const Judged made = run(c.set, false);
        EXPECT_EQ(made.status, DelaunayOk) << c.set.what;
        EXPECT_TRUE(validDelaunay(c.set.x, c.set.y, made.i1.data(), made.i2.data(), made.i3.data(),
                                  made.ntri))
            << c.set.what;
        const Judged earlier = run(c.set, true);
        const bool earlierValid = earlier.status == DelaunayOk && earlier.ntri > 0 &&
                                  validDelaunay(c.set.x, c.set.y, earlier.i1.data(),
                                                earlier.i2.data(), earlier.i3.data(), earlier.ntri);
        EXPECT_EQ(earlierValid, c.referenceRight) << c.set.what;
        if (c.referenceRight) {
            EXPECT_EQ(made.ntri, earlier.ntri) << c.set.what;
            EXPECT_EQ(made.i1, earlier.i1) << c.set.what;
            EXPECT_EQ(made.i2, earlier.i2) << c.set.what;
            EXPECT_EQ(made.i3, earlier.i3) << c.set.what;
        }
    }
}

// --- Steps of the order of n log n for every set -----------------------------------------

PointSet onEllipseArc(const char* what, int n) {
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        const double t = 0.05 + (M_PI - 0.1) * i / (n - 1);
        s.x.push_back(static_cast<float>(3 * std::cos(t)));
        s.y.push_back(static_cast<float>(std::sin(t)));
    }
    return s;
}

// n - 1 points on the line x = 0.5 in random order of y, and one point off it.
PointSet onVerticalLine(const char* what, int n, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{what, {}, {}};
    for (int i = 0; i + 1 < n; ++i) {
        s.x.push_back(0.5f);
        s.y.push_back(unit(random));
    }
    s.x.push_back(0.7f);
    s.y.push_back(0.5f);
    return s;
}

// The integer points of a side x side square, row by row, or shuffled.
PointSet onGrid(const char* what, int side, std::mt19937* shuffle) {
    PointSet s{what, {}, {}};
    for (int i = 0; i < side * side; ++i) {
        s.x.push_back(static_cast<float>(i % side));
        s.y.push_back(static_cast<float>(i / side));
    }
    for (size_t k = s.x.size() - 1; shuffle != nullptr && k > 0; --k) {
        const size_t other = (*shuffle)() % (k + 1);
        std::swap(s.x[k], s.x[other]);
        std::swap(s.y[k], s.y[other]);
    }
    return s;
}

// n points on columns at the square root of n random x, each at a random y, sorted by x and
// then by y.
PointSet onColumns(const char* what, int n, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> columns(static_cast<size_t>(std::ceil(std::sqrt(n))));
    for (float& c : columns) c = unit(random);
    std::vector<std::pair<float, float>> points;
    for (int i = 0; i < n; ++i)
        points.push_back({columns[random() % columns.size()], unit(random)});
    std::sort(points.begin(), points.end());
    PointSet s{what, {}, {}};
    for (const auto& [x, y] : points) {
        s.x.push_back(x);
        s.y.push_back(y);
    }
    return s;
}

struct Counted {
    Judged made;
    DelaunaySteps steps;
    int distinct = 0;
};

Counted runCounted(const PointSet& s, bool fastOrderAtOnce) {
    const int n = static_cast<int>(s.x.size());
    const int nmax = 2 * n + 1;
    Counted c;
    c.made.i1.assign(nmax, -7);
    c.made.i2.assign(nmax, -7);
    c.made.i3.assign(nmax, -7);
    std::vector<float> x(s.x), y(s.y);
    delaunayTriangulate(x.data(), y.data(), n, c.made.i1.data(), c.made.i2.data(), c.made.i3.data(),
                        nmax, &c.made.ntri, &c.made.status, &c.steps, fastOrderAtOnce);
    std::set<std::pair<float, float>> distinct;
    for (int i = 0; i < n; ++i) distinct.insert({s.x[i], s.y[i]});
    c.distinct = static_cast<int>(distinct.size());
    return c;
}

// Inserting by x took quadratic time on these sets: points in convex position, whose holes
// grew with each point yet stayed below a third of them; points on a vertical line in random
// order, each found along the hull from the last, past every point between them; the columns
// of a grid, or of points sorted by x and then y, taken along their length, each point's hole as
// long as the rest of the column. At these sizes the pass by x took 1.6 to 30 times the budget. Now
// the pass stops at the budget, and the fast order takes fewer steps again, on these sets and on
// the others; where the pass is left, the fast order makes a Delaunay triangulation. On the sets
// that were fast, the pass takes less than half the budget.
TEST(DelaunaySteps, EverySetTakesStepsOfTheOrderOfNLogN) {
    std::mt19937 random(64);
    struct Case {
        PointSet set;
        bool wasFast; // the pass by x took steps of the order of n log n before the budget
    };
    std::vector<Case> cases;
    cases.push_back({onParabola("parabola, 10000 random points", 10000, &random), false});
    cases.push_back({onEllipseArc("arc of an ellipse, 10000 points", 10000), false});
    cases.push_back({onVerticalLine("vertical line and one point, 10000", 10000, random), false});
    cases.push_back({onGrid("grid of 100 x 100 in row order", 100, nullptr), false});
    cases.push_back({onColumns("columns, sorted by x then y, 10000", 10000, random), false});
    cases.push_back({uniform("uniform, 10000", 10000, 0, 1, random), true});
    cases.push_back({inClusters("clustered, 10000", 10000, 100, 0.5f, random), true});
    cases.push_back({onGrid("grid of 100 x 100 shuffled", 100, &random), true});
    cases.push_back({onCircle("circle, 10000 random points", 10000, &random), true});
    for (const Case& c : cases) {
        const PointSet& s = c.set;
        const Counted counted = runCounted(s, false);
        const Judged& made = counted.made;
        const DelaunaySteps& steps = counted.steps;
        ASSERT_EQ(made.status, DelaunayOk) << s.what;
        EXPECT_TRUE(
            validDelaunay(s.x, s.y, made.i1.data(), made.i2.data(), made.i3.data(), made.ntri))
            << s.what;
        const uint64_t budget = delaunayStepBudget(counted.distinct);
        EXPECT_EQ(steps.budget, budget) << s.what;
        // The pass stops within the insertion that passes the budget: its hole is removed and
        // filled, less than 8 steps for each point.
        EXPECT_LE(steps.inOrder, budget + 8 * static_cast<uint64_t>(counted.distinct))
            << s.what << ": " << static_cast<double>(steps.inOrder) / static_cast<double>(budget)
            << " times the budget";
        EXPECT_LE(steps.fastOrder, budget) << s.what;
        if (c.wasFast) {
            EXPECT_LT(steps.inOrder, budget / 2) << s.what;
        }

        // The fast order alone, on every set: where the pass was left, the same triangles.
        const Counted fast = runCounted(s, true);
        ASSERT_EQ(fast.made.status, DelaunayOk) << s.what;
        EXPECT_TRUE(fast.steps.madeInFastOrder) << s.what;
        EXPECT_LE(fast.steps.fastOrder, budget) << s.what << ", in the fast order";
        if (steps.madeInFastOrder) {
            EXPECT_EQ(fast.steps.fastOrder, steps.fastOrder) << s.what;
            EXPECT_EQ(fast.made.i1, made.i1) << s.what;
            EXPECT_EQ(fast.made.i2, made.i2) << s.what;
            EXPECT_EQ(fast.made.i3, made.i3) << s.what;
        } else {
            EXPECT_TRUE(validDelaunay(s.x, s.y, fast.made.i1.data(), fast.made.i2.data(),
                                      fast.made.i3.data(), fast.made.ntri))
                << s.what << ", in the fast order";
        }
    }
}

// --- Points crowded into a small part of their box ----------------------------------------

// Ten vertical lines across a box of the given width and height from (left, bottom), each point
// at a random y, and far points besides.
PointSet tenLines(const char* what, int n, float left, float bottom, float size,
                  const std::vector<std::pair<float, float>>& far, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{what, {}, {}};
    for (int i = 0; static_cast<size_t>(i) + far.size() < static_cast<size_t>(n); ++i) {
        s.x.push_back(left + size * static_cast<float>(i % 10) / 9);
        s.y.push_back(bottom + size * unit(random));
    }
    for (const auto& [x, y] : far) {
        s.x.push_back(x);
        s.y.push_back(y);
    }
    return s;
}

// Clusters in clusters: ten centres in the unit square, ten around each at a thousandth of that,
// and points around those at a thousandth again.
PointSet nestedClusters(const char* what, int n, std::mt19937& random) {
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<std::pair<double, double>> centres;
    for (int c = 0; c < 10; ++c) {
        const double cx = unit(random), cy = unit(random);
        for (int d = 0; d < 10; ++d)
            centres.push_back({cx + 1e-3 * unit(random), cy + 1e-3 * unit(random)});
    }
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        const auto& [cx, cy] = centres[static_cast<size_t>(i) % centres.size()];
        s.x.push_back(static_cast<float>(cx + 1e-6 * unit(random)));
        s.y.push_back(static_cast<float>(cy + 1e-6 * unit(random)));
    }
    return s;
}

// A logarithmic spiral whose radius runs over thirty decades.
PointSet logSpiral(const char* what, int n) {
    PointSet s{what, {}, {}};
    for (int i = 0; i < n; ++i) {
        const double r = std::pow(10.0, -20 + 30.0 * i / n), t = 0.1 * i;
        s.x.push_back(static_cast<float>(r * std::cos(t)));
        s.y.push_back(static_cast<float>(r * std::sin(t)));
    }
    return s;
}

// Sets crowded into a small part of their box, made in this order from the generator: ten lines
// beside far points in three ways, the given far point beside a narrow cloud, clusters in
// clusters and a spiral over thirty decades.
std::vector<PointSet> crowdedSets(int n, PointSet farPoint, std::mt19937& random) {
    std::vector<PointSet> sets;
    sets.push_back(tenLines("ten lines and a far point", n, 0, 0, 1, {{1e5f, 1e5f}}, random));
    sets.push_back(tenLines("ten lines 1e-6 wide and two far points", n, 0, 0, 1e-6f,
                            {{1e3f, 1e3f}, {-1e3f, 5e2f}}, random));
    sets.push_back(tenLines("ten lines beside far points on three sides", n, 0.25f, 0.5f, 1e-3f,
                            {{-1e6f, 0}, {1e6f, 1}, {0, 1e6f}}, random));
    sets.push_back(std::move(farPoint));
    sets.push_back(nestedClusters("clusters in clusters", n, random));
    sets.push_back(logSpiral("a spiral over thirty decades", n));
    return sets;
}

// The fast order followed a fixed grid over the points' box, the points of one cell in random
// order: where the points crowd into a few cells, each was walked to past most of the others,
// and the sets below took 10 to 100 times the steps of uniform points. Its curve now follows the
// points, so every set takes the steps of uniform points within a small factor, by x or in the
// fast order alone.
TEST(DelaunaySteps, CrowdedSetsTakeTheStepsOfUniformPoints) {
    std::mt19937 random(68);
    const int n = 10000;
    const Counted uniformPoints = runCounted(uniform("uniform", n, 0, 1, random), true);
    ASSERT_EQ(uniformPoints.made.status, DelaunayOk);
    const uint64_t bound = 2 * uniformPoints.steps.fastOrder;
    PointSet farPoint = uniform("uniform 1e-4 wide and a far point", n - 1, 1e4f, 1e-4f, random);
    farPoint.x.push_back(1e4f);
    farPoint.y.push_back(1e4f);
    for (const PointSet& s : crowdedSets(n, std::move(farPoint), random)) {
        const Counted fast = runCounted(s, true);
        ASSERT_EQ(fast.made.status, DelaunayOk) << s.what;
        EXPECT_TRUE(validDelaunay(s.x, s.y, fast.made.i1.data(), fast.made.i2.data(),
                                  fast.made.i3.data(), fast.made.ntri))
            << s.what;
        EXPECT_LE(fast.steps.fastOrder, bound)
            << s.what << ": "
            << static_cast<double>(fast.steps.fastOrder) /
                   static_cast<double>(uniformPoints.steps.fastOrder)
            << " times the steps of uniform points";
        // By x first, as triang goes: the pass stops at its budget and the fast order, the same,
        // makes the same triangles.
        const Counted byX = runCounted(s, false);
        ASSERT_EQ(byX.made.status, DelaunayOk) << s.what;
        EXPECT_LE(byX.steps.inOrder, byX.steps.budget + 8 * static_cast<uint64_t>(byX.distinct))
            << s.what;
        if (byX.steps.madeInFastOrder) {
            EXPECT_EQ(byX.steps.fastOrder, fast.steps.fastOrder) << s.what;
            EXPECT_EQ(byX.made.i1, fast.made.i1) << s.what;
            EXPECT_EQ(byX.made.i2, fast.made.i2) << s.what;
            EXPECT_EQ(byX.made.i3, fast.made.i3) << s.what;
        } else {
            EXPECT_TRUE(validDelaunay(s.x, s.y, byX.made.i1.data(), byX.made.i2.data(),
                                      byX.made.i3.data(), byX.made.ntri))
                << s.what << ", by x";
        }
    }
}

// --- Points on common circles -------------------------------------------------------------

// The triangles as triples of points, each point by its coordinates, each triple turned to
// start at its least point: what the triangulation is, whatever the numbering or the slots.
using Corner = std::pair<float, float>;
std::set<std::array<Corner, 3>> asTriples(const PointSet& s, const Judged& made) {
    std::set<std::array<Corner, 3>> triples;
    for (int k = 0; k < made.ntri; ++k) {
        std::array<Corner, 3> t;
        const int v[3] = {made.i1[k], made.i2[k], made.i3[k]};
        for (int j = 0; j < 3; ++j) t[j] = {s.x[v[j] - 1], s.y[v[j] - 1]};
        std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
        triples.insert(t);
    }
    return triples;
}

PointSet reordered(const PointSet& s, const std::vector<size_t>& order) {
    PointSet r{s.what, {}, {}};
    for (size_t k : order) {
        r.x.push_back(s.x[k]);
        r.y.push_back(s.y[k]);
    }
    return r;
}

// A grid of columns x rows integer points, row by row (or column by column).
PointSet gridOf(const char* what, int columns, int rows, bool byColumn) {
    PointSet s{what, {}, {}};
    for (int i = 0; i < columns * rows; ++i) {
        const int column = byColumn ? i / rows : i % columns,
                  row = byColumn ? i % rows : i / columns;
        s.x.push_back(static_cast<float>(column));
        s.y.push_back(static_cast<float>(row));
    }
    return s;
}

// Where four points lie on one circle either diagonal is Delaunay: the one made is decided by
// the order of the points alone, so a set gives the same triangles whatever its size, its order
// and the order of insertion, and the squares of a grid all take the diagonal from lower left to
// upper right. The fast order took whichever its insertion met: large grids in row order came out
// irregular, and so did every grid in another order.
TEST(DelaunayExactness, PointsOnCommonCirclesGiveOneTriangulationInEveryOrder) {
    std::vector<PointSet> sets = {
        gridOf("grid of 20 x 20 by rows", 20, 20, false),
        gridOf("grid of 20 x 20 by columns", 20, 20, true),
        gridOf("grid of 80 x 80 by rows", 80, 80, false),
        gridOf("grid of 80 x 80 by columns", 80, 80, true),
        gridOf("grid of 300 x 3 by rows: three lines", 300, 3, false),
        gridOf("grid of 7 x 1000 by columns: seven lines", 7, 1000, true),
    };
    PointSet polygon{"lattice points of the circle of radius 65, and its centre", {0}, {0}};
    PointSet lattice{"the lattice points of a disc of radius 12", {}, {}};
    for (int i = -65; i <= 65; ++i) {
        for (int j = -65; j <= 65; ++j) {
            if (i * i + j * j == 65 * 65) {
                polygon.x.push_back(static_cast<float>(i));
                polygon.y.push_back(static_cast<float>(j));
            }
            if (i * i + j * j <= 144) {
                lattice.x.push_back(static_cast<float>(i) * 0.25f);
                lattice.y.push_back(static_cast<float>(j) * 0.25f);
            }
        }
    }
    sets.push_back(polygon);
    sets.push_back(lattice);
    std::mt19937 random(1968);
    for (const PointSet& s : sets) {
        const Judged given = run(s, false);
        ASSERT_EQ(given.status, DelaunayOk) << s.what;
        ASSERT_TRUE(
            validDelaunay(s.x, s.y, given.i1.data(), given.i2.data(), given.i3.data(), given.ntri))
            << s.what;
        const auto expected = asTriples(s, given);
        std::vector<size_t> reversed(s.x.size()), shuffled, byY;
        std::iota(reversed.rbegin(), reversed.rend(), size_t{0});
        shuffled = reversed;
        std::shuffle(shuffled.begin(), shuffled.end(), random);
        byY = shuffled;
        std::stable_sort(byY.begin(), byY.end(), [&](size_t a, size_t b) {
            return s.y[a] > s.y[b] || (s.y[a] == s.y[b] && s.x[a] > s.x[b]);
        });
        for (const auto& [how, order] :
             {std::pair{"reversed", reversed}, std::pair{"shuffled", shuffled},
              std::pair{"by y from the top", byY}}) {
            const PointSet other = reordered(s, order);
            const Judged made = run(other, false);
            ASSERT_EQ(made.status, DelaunayOk) << s.what << ", " << how;
            EXPECT_TRUE(asTriples(other, made) == expected) << s.what << ", " << how;
        }
        // On a grid: the diagonal from lower left to upper right in every square.
        if (std::string(s.what).rfind("grid", 0) != 0) continue;
        std::set<std::pair<Corner, Corner>> edges;
        for (const auto& t : expected)
            for (int j = 0; j < 3; ++j) edges.insert(std::minmax(t[j], t[(j + 1) % 3]));
        const float columns = *std::max_element(s.x.begin(), s.x.end());
        const float rows = *std::max_element(s.y.begin(), s.y.end());
        long rising = 0;
        for (float i = 0; i < columns; ++i)
            for (float j = 0; j < rows; ++j) rising += edges.count({{i, j}, {i + 1, j + 1}});
        EXPECT_EQ(rising, static_cast<long>(columns * rows)) << s.what;
    }
}

// A Delaunay triangulation does not depend on the unit: points scaled by a power of two, still
// normal floats, give the same triangles in the same order. (A scale at which a coordinate
// loses bits moves the point, and is left out.)
TEST(DelaunayExactness, PowersOfTwoGiveTheSameTriangles) {
    std::mt19937 random(2);
    const PointSet sets[] = {uniform("uniform", 1000, 1, 1, random),
                             onCircle("circle", 200, nullptr),
                             inClusters("narrow clusters", 300, 10, 3e-5f, random)};
    for (const PointSet& s : sets) {
        const Judged plain = run(s, false);
        ASSERT_GT(plain.ntri, 0) << s.what;
        for (const int power : {-120, -40, 40, 120}) {
            PointSet scaled = s;
            for (float& v : scaled.x) v = std::ldexp(v, power);
            for (float& v : scaled.y) v = std::ldexp(v, power);
            bool exact = true;
            for (size_t k = 0; k < s.x.size(); ++k)
                exact = exact && std::ldexp(scaled.x[k], -power) == s.x[k] &&
                        std::ldexp(scaled.y[k], -power) == s.y[k];
            if (!exact) continue;
            const Judged made = run(scaled, false);
            EXPECT_EQ(made.ntri, plain.ntri) << s.what << " " << power;
            EXPECT_EQ(made.i1, plain.i1) << s.what << " " << power;
            EXPECT_EQ(made.i2, plain.i2) << s.what << " " << power;
            EXPECT_EQ(made.i3, plain.i3) << s.what << " " << power;
        }
    }
}

// --- The whole call on crowded sets and lines ---------------------------------------------

// The pass by x spent its whole budget on the sets below before the fast order made all of
// the triangulation again: three to six times the steps of uniform points. Now it gives way as
// soon as it takes more steps for the points it has inserted than uniform points take: the whole
// call, pass, look-ahead, repair and fast order together, takes less than twice the steps of
// uniform points, and makes the fast order's triangles.
TEST(DelaunaySteps, CrowdedAndLineSetsTakeLessThanTwiceTheStepsOfUniformPointsInAll) {
    std::mt19937 random(73);
    const int n = 10000;
    const auto whole = [](const DelaunaySteps& steps) {
        return steps.inOrder + steps.handOverLeft + steps.fastOrder;
    };
    const Counted uniformPoints = runCounted(uniform("uniform", n, 0, 1, random), false);
    ASSERT_EQ(uniformPoints.made.status, DelaunayOk);
    ASSERT_EQ(uniformPoints.steps.pointsByX, uniformPoints.distinct);
    const uint64_t bound = 2 * whole(uniformPoints.steps);
    PointSet farPoint = uniform("uniform 1e-4 wide and a far point", n - 1, 1e4f, 1e-4f, random);
    farPoint.x.push_back(1e4f);
    farPoint.y.push_back(1e4f);
    PointSet threeLines{"three vertical lines", {}, {}},
        sloped{"the line y = 0.3x, a far point", {}, {}};
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (int i = 0; i < n; ++i) {
        threeLines.x.push_back(0.5f * static_cast<float>(i % 3));
        threeLines.y.push_back(unit(random));
        const float t = unit(random);
        sloped.x.push_back(i + 1 < n ? t : 1e5f);
        sloped.y.push_back(i + 1 < n ? 0.3f * t : 1e5f);
    }
    std::vector<PointSet> sets = crowdedSets(n, std::move(farPoint), random);
    sets.push_back(onVerticalLine("vertical line and one point", n, random));
    sets.push_back(onGrid("grid of 100 x 100 in row order", 100, nullptr));
    sets.push_back(onColumns("columns, sorted by x then y", n, random));
    sets.push_back(std::move(threeLines));
    sets.push_back(std::move(sloped));
    for (const PointSet& s : sets) {
        const Counted byX = runCounted(s, false);
        ASSERT_EQ(byX.made.status, DelaunayOk) << s.what;
        EXPECT_LE(whole(byX.steps), bound)
            << s.what << ": "
            << static_cast<double>(whole(byX.steps)) /
                   static_cast<double>(whole(uniformPoints.steps))
            << " times the steps of uniform points, " << byX.steps.pointsByX << " points by x";
        const Counted fast = runCounted(s, true);
        ASSERT_EQ(fast.made.status, DelaunayOk) << s.what;
        EXPECT_TRUE(asTriples(s, byX.made) == asTriples(s, fast.made)) << s.what;
    }
    // Uniform points, and beside them an arc, which by x makes holes as long as the arc: the
    // pass gives way past half the points and hands what it built to the fast order, which
    // inserts the rest for fewer steps than all of them from nothing.
    PointSet arc{"uniform points, and an arc beside them", {}, {}};
    for (int i = 0; i < n; ++i) {
        const float t = unit(random);
        arc.x.push_back(i % 5 < 3 ? t : 1.5f + t);
        arc.y.push_back(i % 5 < 3 ? unit(random) : 0.5f + 4 * (t - 0.5f) * (t - 0.5f));
    }
    const Counted handed = runCounted(arc, false);
    ASSERT_EQ(handed.made.status, DelaunayOk);
    EXPECT_TRUE(handed.steps.handedOver);
    EXPECT_FALSE(handed.steps.madeInFastOrder);
    EXPECT_GT(2 * handed.steps.pointsByX, handed.distinct);
    EXPECT_LT(handed.steps.pointsByX, handed.distinct);
    EXPECT_LE(whole(handed.steps), bound);
    const Counted fast = runCounted(arc, true);
    ASSERT_EQ(fast.made.status, DelaunayOk);
    EXPECT_LT(4 * handed.steps.fastOrder, 3 * fast.steps.fastOrder);
    EXPECT_TRUE(asTriples(arc, handed.made) == asTriples(arc, fast.made));
}

// --- Thin strips, and a hand-over past half the points ----------------------------------

// n points uniform in a strip of the given width from 0 along x from 0 to 1 (turned: along y),
// and far points besides (turned with it).
PointSet thinStrip(const char* what, int n, float width, bool turned,
                   const std::vector<std::pair<float, float>>& far, std::mt19937& random) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{what, {}, {}};
    for (int i = 0; static_cast<size_t>(i) + far.size() < static_cast<size_t>(n); ++i) {
        const float along = unit(random), across = width * unit(random);
        s.x.push_back(turned ? across : along);
        s.y.push_back(turned ? along : across);
    }
    for (const auto& [x, y] : far) {
        s.x.push_back(turned ? y : x);
        s.y.push_back(turned ? x : y);
    }
    return s;
}

// The curve of the fast order cut every block across both axes in turn: across a thin strip's
// width, each half spanned the whole strip, consecutive points lay far apart along it, and the
// walk grew as n^1.5 (beside far points, which send the pass by x to the fast order at once, 2.7
// times the steps of uniform points at ten thousand points, 6 times at a hundred thousand; 2.3 and
// 2.9 times 1e-3 wide). Each block is now cut across its longer side: at two sizes a factor ten
// apart, strips of any width, along x or y, with far points or without, take the steps of uniform
// points within half as many again.
TEST(DelaunaySteps, ThinStripsTakeTheStepsOfUniformPointsInTheFastOrderAtEverySize) {
    struct Case {
        const char* what;
        float width;
        bool turned;
        std::vector<std::pair<float, float>> far;
    };
    const std::vector<std::pair<float, float>> farPoints{{1e3f, 1e3f}, {-1e3f, 5e2f}};
    const Case cases[] = {
        {"strip 1e-6 wide along x, two far points", 1e-6f, false, farPoints},
        {"strip 1e-6 wide along y, two far points", 1e-6f, true, farPoints},
        {"strip 1e-9 wide along x, two far points", 1e-9f, false, farPoints},
        {"strip 1e-3 wide along y", 1e-3f, true, {}},
    };
    std::mt19937 random(77);
    for (const int n : {10000, 100000}) {
        const Counted uniformPoints = runCounted(uniform("uniform", n, 0, 1, random), true);
        ASSERT_EQ(uniformPoints.made.status, DelaunayOk);
        for (const Case& c : cases) {
            const PointSet s = thinStrip(c.what, n, c.width, c.turned, c.far, random);
            const Counted fast = runCounted(s, true);
            ASSERT_EQ(fast.made.status, DelaunayOk) << c.what;
            EXPECT_LE(2 * fast.steps.fastOrder, 3 * uniformPoints.steps.fastOrder)
                << c.what << ", " << n << " points: "
                << static_cast<double>(fast.steps.fastOrder) /
                       static_cast<double>(uniformPoints.steps.fastOrder)
                << " times the steps of uniform points";
            if (n == 10000) {
                EXPECT_TRUE(validDelaunay(s.x, s.y, fast.made.i1.data(), fast.made.i2.data(),
                                          fast.made.i3.data(), fast.made.ntri))
                    << c.what;
            }
        }
    }
}

// Where the pass by x gave way past half the points, the rest were inserted into the slab it
// built whatever that cost: beside it, each was walked to across it. Two vertical lines a float
// apart but one took 2.3 times the steps of uniform points in all at ten thousand points, a cloud
// beside a vertical segment 2.9 times (1.4 at a hundred thousand). The hand-over now stops once
// its steps pass an allowance of those the fast order from nothing would take (half of them for
// all the points, twice them for the points inserted), and the triangulation is made from
// nothing: less than twice the steps of uniform points in all, and the fast order's triangles.
// A point whose hole runs along the slab is not made once it would take a sixteenth of that
// allowance: the first such point ends the hand-over, where a dozen of them spent half the steps
// of the fast order from nothing before it gave way. The look-ahead no longer stops the pass on
// the first two sets (its triangulation would not fit beside the pass's): they are taken by x to
// the end. A cloud of two fifths of the points beside a segment, whose first line of equal x
// holds more than a third of the points (the next point's hole is as large), is handed over.
TEST(DelaunaySteps, AHandOverPastHalfThePointsTakesLessThanTwiceTheStepsOfUniformPoints) {
    const auto whole = [](const DelaunaySteps& steps) {
        return steps.inOrder + steps.handOverLeft + steps.fastOrder;
    };
    // At ten thousand points the pass by x alone takes 1.6 times the steps of uniform points on
    // the cloud before it gives way: it is taken at a hundred thousand.
    struct Case {
        const char* what;
        int n;
        int cloudInFive; // points of every five in the cloud, the rest on the segment; 0: lines
        bool handedOver;
    };
    const Case cases[] = {{"two vertical lines a float apart but one", 10000, 0, false},
                          {"a cloud beside a vertical segment", 100000, 0, false},
                          {"a cloud of two fifths beside a vertical segment", 10000, 2, true}};
    for (const Case& c : cases) {
        std::mt19937 random(78);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        const Counted uniformPoints = runCounted(uniform("uniform", c.n, 0, 1, random), false);
        ASSERT_EQ(uniformPoints.made.status, DelaunayOk);
        PointSet s{c.what, {}, {}};
        const float next = std::nextafter(std::nextafter(0.5f, 1.0f), 1.0f);
        const bool cloud = c.n == 100000 || c.cloudInFive > 0;
        for (int i = 0; i < c.n; ++i) {
            const bool inCloud = c.cloudInFive > 0 ? i % 5 < c.cloudInFive : i % 2 == 0;
            if (cloud)
                s.x.push_back(inCloud ? 0.01f * unit(random) : 1 + 1e-7f * unit(random));
            else
                s.x.push_back(i % 2 == 0 ? 0.5f : next);
            s.y.push_back(unit(random));
        }
        const Counted byX = runCounted(s, false);
        ASSERT_EQ(byX.made.status, DelaunayOk) << c.what;
        EXPECT_EQ(byX.steps.handedOver, c.handedOver) << c.what;
        EXPECT_LE(whole(byX.steps), 2 * whole(uniformPoints.steps))
            << c.what << ": " << byX.steps.pointsByX << " of " << byX.distinct << " points by x, "
            << static_cast<double>(whole(byX.steps)) /
                   static_cast<double>(whole(uniformPoints.steps))
            << " times the steps of uniform points";
        const Counted fast = runCounted(s, true);
        ASSERT_EQ(fast.made.status, DelaunayOk) << c.what;
        EXPECT_TRUE(asTriples(s, byX.made) == asTriples(s, fast.made)) << c.what;
        if (!c.handedOver) {
            EXPECT_EQ(byX.steps.pointsByX, byX.distinct) << c.what;
            continue;
        }
        EXPECT_TRUE(byX.steps.madeInFastOrder) << c.what;
        EXPECT_LE(4 * byX.steps.handOverLeft, fast.steps.fastOrder)
            << c.what << ": the hand-over given up took "
            << static_cast<double>(byX.steps.handOverLeft) /
                   static_cast<double>(fast.steps.fastOrder)
            << " times the steps of the fast order from nothing";
    }
}

// n points uniform in [0, 0.01] x [0, 1], the first given percent of them, and the rest on the
// vertical segment x in [1, 1 + 1e-7] (two lines of floats) at random y.
PointSet cloudBesideSegment(int n, int percent) {
    std::mt19937 random(static_cast<unsigned>(n) + 17);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{"a cloud beside a vertical segment", {}, {}};
    const int inCloud = n / 100 * percent;
    for (int i = 0; i < n; ++i) {
        const float a = unit(random), b = unit(random);
        s.x.push_back(i < inCloud ? 0.01f * a : 1 + 1e-7f * a);
        s.y.push_back(b);
    }
    return s;
}

// A cloud beside a segment was handed over where the look-ahead's triangulation of the points
// by x up to the segment's second line said the next point's hole would be too large, or ran
// out of its steps; the hand-over then ran along the slab, or gave way after half the steps of
// a fresh start, and started again. At fifty thousand points these fractions of the points in
// the cloud took the steps below, 1.6 to 2.4 times those of uniform points. The look-ahead's
// triangulation no longer fits beside the pass's there, and the pass goes on by x to the end.
TEST(DelaunaySteps, ACloudBesideASegmentTakesFewerStepsThanBeforeAndLessThanTwiceUniformPoints) {
    const int n = 50000;
    const auto whole = [](const DelaunaySteps& steps) {
        return steps.inOrder + steps.handOverLeft + steps.fastOrder;
    };
    std::mt19937 random(static_cast<unsigned>(n) + 17);
    const Counted uniformPoints = runCounted(uniform("uniform", n, 0, 1, random), false);
    ASSERT_EQ(uniformPoints.made.status, DelaunayOk);
    struct Case {
        int percent;    // of the points in the cloud
        uint64_t steps; // in all, before
    };
    const Case cases[] = {{60, 6601529}, {65, 5832044}, {70, 4981640},
                          {72, 4740929}, {75, 4205541}, {80, 4439045}};
    for (const Case& c : cases) {
        const PointSet s = cloudBesideSegment(n, c.percent);
        const Counted byX = runCounted(s, false);
        ASSERT_EQ(byX.made.status, DelaunayOk) << c.percent;
        EXPECT_LE(whole(byX.steps), c.steps) << c.percent << "% in the cloud";
        EXPECT_LE(whole(byX.steps), 2 * whole(uniformPoints.steps))
            << c.percent << "% in the cloud: "
            << static_cast<double>(whole(byX.steps)) /
                   static_cast<double>(whole(uniformPoints.steps))
            << " times the steps of uniform points";
        if (c.percent != 70) continue;
        const Counted fast = runCounted(s, true);
        ASSERT_EQ(fast.made.status, DelaunayOk);
        EXPECT_TRUE(asTriples(s, byX.made) == asTriples(s, fast.made));
    }
}

// The memory that each stage writes of its tables (their part never written takes none) is no
// more than uniform points of the same number write to the end, and the points' own arrays (x
// and y) besides. The look-ahead's triangulation of the points by x up to a large hole stood
// beside the pass's: on a strip holding the first 60% of a million points by x and uniform
// points beside it, the process's peak was 23 MiB above that of uniform points; it is now made
// only while it fits in what the pass's tables have not yet written. The tables of a large hole,
// and of a long run of equal x, are given back when the pass is done with them.
TEST(DelaunaySteps, NoStageWritesMoreMemoryThanUniformPointsAndTheirArrays) {
    const int n = 50000;
    std::mt19937 random(81);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Counted uniformPoints = runCounted(uniform("uniform", n, 0, 1, random), false);
    ASSERT_EQ(uniformPoints.made.status, DelaunayOk);
    const uint64_t bound = uniformPoints.steps.bytesByX + 2 * sizeof(float) * n;
    // The first given part of the points in a strip 1e-6 wide along x from 0 to that part of 1
    // (turned: along y at x from 0, the rest from x = 1e-3), uniform points beside it.
    const auto stripThenUniform = [&](const char* what, double part, bool turned) {
        PointSet s{what, {}, {}};
        const int inStrip = static_cast<int>(part * n);
        const auto p = static_cast<float>(part);
        for (int i = 0; i < n; ++i) {
            const float a = unit(random), b = unit(random);
            if (turned) {
                s.x.push_back(i < inStrip ? 1e-6f * a : 1e-3f + a);
                s.y.push_back(b);
            } else {
                s.x.push_back(i < inStrip ? p * a : p + (1 - p) * a);
                s.y.push_back(i < inStrip ? 0.5f + 1e-6f * b : b);
            }
        }
        return s;
    };
    std::vector<PointSet> sets;
    sets.push_back(stripThenUniform("a strip of 60% along x, uniform points beside", 0.6, false));
    sets.push_back(stripThenUniform("a strip of 50% along x, uniform points beside", 0.5, false));
    sets.push_back(stripThenUniform("a strip of 60% along y, uniform points beside", 0.6, true));
    PointSet cross{"a thin cross", {}, {}};
    for (int i = 0; i < n; ++i) {
        const float a = unit(random), b = unit(random);
        cross.x.push_back(i % 2 == 0 ? a : 0.5f + 1e-6f * a);
        cross.y.push_back(i % 2 == 0 ? 0.5f + 1e-6f * b : b);
    }
    sets.push_back(std::move(cross));
    sets.push_back(cloudBesideSegment(n, 70));
    for (const PointSet& s : sets) {
        const Counted byX = runCounted(s, false);
        ASSERT_EQ(byX.made.status, DelaunayOk) << s.what;
        const DelaunaySteps& steps = byX.steps;
        for (const auto& [stage, bytes] :
             {std::pair{"by x", steps.bytesByX}, std::pair{"the look-ahead", steps.bytesLookAhead},
              std::pair{"the hand-over", steps.bytesHandOver},
              std::pair{"from nothing", steps.bytesFromNothing}}) {
            EXPECT_LE(bytes, bound)
                << s.what << ", " << stage << ": "
                << static_cast<double>(bytes) / static_cast<double>(uniformPoints.steps.bytesByX)
                << " times the bytes of uniform points";
        }
    }
}

// --- A pass by x that ends not Delaunay --------------------------------------------------

// The points of a million uniform ones in the unit square, from the generator seeded with seed,
// that lie in a strip a hundredth of the square wide around x = centre: about ten thousand.
PointSet uniformStrip(unsigned seed, float centre) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    PointSet s{"uniform, in a strip", {}, {}};
    for (int i = 0; i < 1000000; ++i) {
        const float x = unit(random), y = unit(random);
        if (std::abs(x - centre) < 0.005f) {
            s.x.push_back(x);
            s.y.push_back(y);
        }
    }
    return s;
}

// Following the earlier routine's rounded circle test, the pass by x can leave edges that are
// not Delaunay: on the points of this set, in a strip of a hundredth of the width of a million
// uniform points, a point of nearly the x of a long edge on the hull, whose triangle's circle
// the rounded test decided wrongly. Left to the end, the points after it were inserted around
// the edge, which then crossed a strip of the Delaunay edges: flipping them took a tenth as many
// flips as there are triangles, after a look through all of them (before that, the whole
// triangulation was made again in the fast order). Now the edge is flipped while the points
// around it are few, to the one triangulation the rule on the points defines, the fast order's.
TEST(DelaunaySteps, AnEdgeThePassLeavesNotDelaunayIsFlippedBeforeThePointsAfterItGather) {
    const PointSet s = uniformStrip(4, 0.68177f);
    const Counted byX = runCounted(s, false);
    ASSERT_EQ(byX.made.status, DelaunayOk);
    const DelaunaySteps& steps = byX.steps;
    EXPECT_FALSE(steps.madeInFastOrder);
    EXPECT_EQ(steps.fastOrder, 0u);
    EXPECT_EQ(steps.wrongEdges, 1u);
    EXPECT_GE(steps.flips, steps.wrongEdges);
    EXPECT_LT(steps.flips, static_cast<uint64_t>(byX.made.ntri) / 50);
    // No look through all the triangles: the points' new triangles while the edge stood, and
    // a few steps for each flip.
    EXPECT_LT(steps.repair, static_cast<uint64_t>(byX.made.ntri) / 5);
    EXPECT_TRUE(validDelaunay(s.x, s.y, byX.made.i1.data(), byX.made.i2.data(), byX.made.i3.data(),
                              byX.made.ntri));
    const Counted fast = runCounted(s, true);
    ASSERT_EQ(fast.made.status, DelaunayOk);
    EXPECT_TRUE(asTriples(s, byX.made) == asTriples(s, fast.made));
}

// Most edges that the pass leaves not Delaunay are removed by the next point or two, as the
// earlier routine removed them: its answer is then Delaunay, and the set keeps its triangles in
// the earlier routine's slots. Flipping such an edge at once would give other slots.
TEST(DelaunaySteps, AnEdgeThatTheNextPointsRemoveKeepsTheEarlierSlots) {
    const PointSet s = uniformStrip(7, 0.065f);
    const Counted byX = runCounted(s, false);
    ASSERT_EQ(byX.made.status, DelaunayOk);
    EXPECT_EQ(byX.steps.wrongRemoved, 1u);
    EXPECT_EQ(byX.steps.wrongEdges, 0u);
    EXPECT_EQ(byX.steps.flips, 0u);
    const Judged earlier = run(s, true);
    ASSERT_EQ(earlier.status, DelaunayOk);
    EXPECT_EQ(byX.made.ntri, earlier.ntri);
    EXPECT_TRUE(
        std::equal(earlier.i1.begin(), earlier.i1.begin() + earlier.ntri, byX.made.i1.begin()));
    EXPECT_TRUE(
        std::equal(earlier.i2.begin(), earlier.i2.begin() + earlier.ntri, byX.made.i2.begin()));
    EXPECT_TRUE(
        std::equal(earlier.i3.begin(), earlier.i3.begin() + earlier.ntri, byX.made.i3.begin()));
}

// The tables of the triangles are made for the points, and those of a hole grow as it needs:
// when they cannot, triang says "Not enough memory" and gives no triangle, whichever allocation
// fails. The strip of uniform points has a doubtful hole and an edge left not Delaunay, whose
// tables (the hole's rim, the edges pending and those to flip) are made as well.
TEST_F(DelaunayTriangulation, NoMemoryForTheWorkingDataGivesWarning53) {
    std::mt19937 random(5);
    const PointSet plain = uniform("uniform", 5000, 0, 1, random);
    const PointSet strip = uniformStrip(4, 0.68177f);
    int allocations[2] = {0, 0};
    for (const PointSet* s : {&plain, &strip}) {
        const int whole = triangulate(s->x, s->y).count;
        ASSERT_GT(whole, 9900);
        for (int skip = 0;; ++skip) {
            std::fseek(capture, 0, SEEK_SET);
            ::ftruncate(fileno(capture), 0);
            rtl::failAllocation(skip);
            const int count = triangulate(s->x, s->y).count;
            const bool failed = rtl::allocationFaultHappened();
            rtl::clearAllocationFault();
            if (!failed) {
                EXPECT_EQ(count, whole);
                EXPECT_GE(skip, 5); // the order, the triangles' tables, the hole's tables
                allocations[s == &strip] = skip;
                break;
            }
            EXPECT_EQ(count, 0) << skip;
            EXPECT_NE(captured().find("Warning  53"), std::string::npos)
                << skip << ": " << captured();
        }
    }
    EXPECT_GT(allocations[1], allocations[0]);
}

// --- Judged against qhull -----------------------------------------------------------------

// Whether no point lies strictly inside the circumcircle of any triangle (points on a circle,
// as on a grid, are allowed), in long double with a tolerance relative to the circle.
::testing::AssertionResult emptyCircumcircles(const std::vector<float>& x,
                                              const std::vector<float>& y, const Triangulation& t) {
    for (int k = 0; k < t.count; ++k) {
        const int v[3] = {t.i1[k] - 1, t.i2[k] - 1, t.i3[k] - 1};
        const long double ax = x[v[0]], ay = y[v[0]];
        const long double bx = x[v[1]] - ax, by = y[v[1]] - ay;
        const long double cx = x[v[2]] - ax, cy = y[v[2]] - ay;
        const long double d = 2 * (bx * cy - by * cx);
        const long double b2 = bx * bx + by * by, c2 = cx * cx + cy * cy;
        const long double ux = (cy * b2 - by * c2) / d, uy = (bx * c2 - cx * b2) / d;
        const long double r2 = ux * ux + uy * uy;
        for (size_t p = 0; p < x.size(); ++p) {
            const long double dx = x[p] - ax - ux, dy = y[p] - ay - uy;
            if (dx * dx + dy * dy < r2 * (1 - 1e-6L))
                return ::testing::AssertionFailure()
                       << "point " << p + 1 << " inside the circle of triangle " << k;
        }
    }
    return ::testing::AssertionSuccess();
}

struct Qhull {
    int status = -1;
    int triangles = -1;
};

// qdelaunay Qt (cocircular squares split into triangles) over the points: its count.
Qhull qdelaunay(const std::vector<float>& x, const std::vector<float>& y,
                const std::filesystem::path& dir) {
    const auto input = dir / "points.txt";
    {
        std::ofstream out(input);
        out.precision(9);
        out << "2\n" << x.size() << "\n";
        for (size_t i = 0; i < x.size(); ++i) out << x[i] << " " << y[i] << "\n";
    }
    const ToolRun run =
        runTool(std::string(QDELAUNAY_PROGRAM) + " Qt i < " + input.string() + " 2>/dev/null");
    Qhull q;
    q.status = run.status;
    std::istringstream(run.output) >> q.triangles;
    return q;
}

TEST_F(DelaunayTriangulation, AgreesWithQhull) {
    REQUIRE_TOOL(QDELAUNAY_PROGRAM, "qhull-bin");
    std::mt19937 random(39);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    struct Set {
        const char* what;
        std::vector<float> x, y;
    };
    std::vector<Set> sets(3);
    sets[0].what = "random";
    for (int i = 0; i < 400; ++i) {
        sets[0].x.push_back(unit(random));
        sets[0].y.push_back(unit(random));
    }
    sets[1].what = "grid";
    for (int i = 0; i < 12; ++i)
        for (int j = 0; j < 9; ++j) {
            sets[1].x.push_back(static_cast<float>(i));
            sets[1].y.push_back(static_cast<float>(j) * 0.5f);
        }
    sets[2].what = "random with duplicates";
    for (int i = 0; i < 150; ++i) {
        const float x = unit(random), y = unit(random);
        for (int k = 0; k < 1 + i % 3; ++k) {
            sets[2].x.push_back(x);
            sets[2].y.push_back(y);
        }
    }
    const auto dir =
        std::filesystem::temp_directory_path() / ("delaunay_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    for (const Set& s : sets) {
        const Triangulation t = triangulate(s.x, s.y);
        EXPECT_TRUE(emptyCircumcircles(s.x, s.y, t)) << s.what;
        const Qhull q = qdelaunay(s.x, s.y, dir);
        EXPECT_EQ(q.status, 0) << s.what;
        EXPECT_EQ(t.count, q.triangles) << s.what;
    }
    // qhull refuses points all on one line; triang makes no triangle of them.
    const std::vector<float> lx{0, 1, 2, 3, 4, 5}, ly{1, 1.5f, 2, 2.5f, 3, 3.5f};
    EXPECT_NE(qdelaunay(lx, ly, dir).status, 0);
    EXPECT_EQ(triangulate(lx, ly).count, 0);
    std::filesystem::remove_all(dir);
    EXPECT_EQ(captured(), "");
}

} // namespace
