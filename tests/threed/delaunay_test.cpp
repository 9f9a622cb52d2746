#include "delaunay_reference.h"
#include "devices/external_tools.h"
#include "kalvot.h"
#include "kernel/fresh_context.h"
#include "platform/allocation.h"
#include "threed/delaunay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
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
        // The circle test of the super-triangle around points this close meets |d| < 1e-35.
        {"collinear by the test",
         {0, 1e-20f, 0, 1e-20f},
         {0, 0, 1e-20f, 1e-20f},
         -1,
         "Warning 102: Points are collinear in triang"},
    };
    for (const Case& c : cases) {
        std::fseek(capture, 0, SEEK_SET);
        ::ftruncate(fileno(capture), 0);
        EXPECT_EQ(triangulate(c.x, c.y, c.nmax).count, 0) << c.what;
        EXPECT_NE(captured().find(c.warning), std::string::npos) << c.what << ": " << captured();
    }
}

TEST_F(DelaunayTriangulation, CollinearPointsGiveNoTrianglesWithoutWarning) {
    const Triangulation t = triangulate({0, 1, 2, 3, 4}, {0, 1, 2, 3, 4});
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(captured(), "");
}

// --- The same triangles as the routine that scanned every slot -----------------------------

struct PointSet {
    const char* what;
    std::vector<float> x, y;
    bool triangles = true; // whether the set makes triangles
};

// The sets the faster routine is held to: its triangles, their order, the slots behind them and
// the status must be the reference's own.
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
    s = {"grid", {}, {}};
    for (int i = 0; i < 45; ++i)
        for (int j = 0; j < 40; ++j) {
            s.x.push_back(static_cast<float>(i) * 0.1f);
            s.y.push_back(static_cast<float>(j) * 0.1f);
        }
    sets.push_back(s);
    s = {"grid in random order", {}, {}};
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
    // Points on slanting lines, rounded to float, among random points: some three on a line
    // exactly, others a hair off it. The triangulation meets a flat triangle there (status 4).
    s = {"on slanting lines", {}, {}, false};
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
    sets.push_back(s);
    // The same lines with each point moved off them by up to a few units in the last place.
    PointSet moved = s;
    moved.what = "near-collinear";
    moved.triangles = true;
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
    s.what = "huge and small coordinates";
    s.triangles = false;
    for (int i = 0; i < 300; ++i) {
        s.x.push_back(unit(random) * 2 - 1);
        s.y.push_back(unit(random) * 2 - 1);
    }
    sets.push_back(s);
    s = {"on one line", {}, {}, false};
    for (int i = 0; i < 50; ++i) {
        s.x.push_back(static_cast<float>(i));
        s.y.push_back(2 * static_cast<float>(i) + 1);
    }
    sets.push_back(s);
    // The circle test meets a triangle with no circumcircle: status 4 from both.
    sets.push_back(
        {"collinear by the test", {0, 1e-20f, 0, 1e-20f}, {0, 0, 1e-20f, 1e-20f}, false});
    sets.push_back({"three points", {0, 1, 0}, {0, 0, 1}});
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
        EXPECT_EQ(made.status, expected.status) << s.what;
        EXPECT_EQ(made.ntri, expected.ntri) << s.what;
        // Every slot, the ones behind the result included.
        EXPECT_EQ(made.i1, expected.i1) << s.what;
        EXPECT_EQ(made.i2, expected.i2) << s.what;
        EXPECT_EQ(made.i3, expected.i3) << s.what;
        EXPECT_EQ(made.ntri > 0, s.triangles) << s.what << " status " << made.status;
    }
}

// The list of open triangles grows as the points come, and so does the table of the edges of a
// large hole: when they cannot, triang says "Not enough memory" and gives no triangle, whichever
// allocation fails.
TEST_F(DelaunayTriangulation, NoMemoryForTheWorkingDataGivesWarning53) {
    std::mt19937 random(5);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> x, y;
    for (int i = 0; i < 5000; ++i) {
        x.push_back(unit(random));
        y.push_back(unit(random));
    }
    const int whole = triangulate(x, y).count;
    ASSERT_GT(whole, 9900);
    for (int skip = 0;; ++skip) {
        std::fseek(capture, 0, SEEK_SET);
        ::ftruncate(fileno(capture), 0);
        rtl::failAllocation(skip);
        const int count = triangulate(x, y).count;
        const bool failed = rtl::allocationFaultHappened();
        rtl::clearAllocationFault();
        if (!failed) {
            EXPECT_EQ(count, whole);
            EXPECT_GE(skip, 5); // the edges, the order, the list and the table's two arrays
            break;
        }
        EXPECT_EQ(count, 0) << skip;
        EXPECT_NE(captured().find("Warning  53"), std::string::npos) << skip << ": " << captured();
    }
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
