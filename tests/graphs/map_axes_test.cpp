// Map axis systems and map curves: the range check (Mercator's limit, conical ranges across
// and about the equator, begins not below their ends, too finely stepped scalings), the map
// scaling (standard parallels, southern conical maps, hemisphere rims, the pole of smaller
// azimuthal maps), ticks at meridian crossings, curvmp's interpolation, great circles, thick
// curves, gaps at points that are not finite, clipping at the clip colatitude, and the point
// classifiers of map images. Geometry is read from a recording of moves and draws.
#include "graphs/graphs_fixture.h"

#include "draw/pen_layer.h"
#include "graphs/axis_hooks.h"
#include "graphs/map_axes.h"
#include "graphs/map_curves.h"
#include "graphs/map_projections.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinite = std::numeric_limits<float>::infinity();
constexpr double d2r = std::numbers::pi / 180.0;

class MapAxes : public RecordedGraphsFixture {
protected:
    // A map of the projection without its axes (the recording then holds only what follows);
    // true when grafmp accepted it.
    bool map(const char* key, float xa, float xe, float xstp, float ya, float ye, float ystp,
             bool axes = false) {
        projct(key);
        ctx->axisSystem.axesSuppressed = axes ? 0 : 1;
        grafmp(xa, xe, xa, xstp, ya, ye, ya, ystp);
        recording->steps.clear();
        return ctx->session.plotLevel == 2;
    }
    int count(RecordedStep::Kind kind) const {
        int n = 0;
        for (const RecordedStep& s : recording->lines()) n += s.kind == kind;
        return n;
    }
    // Every point that reached the device is a finite plot point.
    void expectFinitePoints() const {
        for (const RecordedStep& s : recording->lines())
            EXPECT_TRUE(std::isfinite(s.x) && std::isfinite(s.y)) << s;
    }
};

} // namespace

// The group limits, Mercator's 85 degrees, conical ranges across the equator and begins not
// below their ends; a refused map leaves the plot at level 1.
// What the program's own projection throws reaches the program's catch around the routine that
// drew, as thrown, and is told as nothing (no lack of memory); the map goes on with the next
// curve.
TEST_F(MapAxes, TheProgramsExceptionFromItsProjectionReachesItsCatch) {
    static bool throwing = false;
    throwing = false;
    setcbk(
        [](float*, float*) {
            if (throwing) throw std::runtime_error("mine");
        },
        "MYPR");
    ASSERT_TRUE(map("MYPR", -180, 180, 90, -90, 90, 30));
    const std::string before = captured();
    const float xs[] = {0, 10, 20}, ys[] = {0, 10, 20};
    throwing = true;
    std::string caught;
    try {
        curvmp(xs, ys, 3);
    } catch (const std::runtime_error& e) {
        caught = e.what();
    }
    EXPECT_EQ(caught, "mine");
    EXPECT_EQ(captured(), before);
    throwing = false;
    recording->steps.clear();
    curvmp(xs, ys, 3);
    EXPECT_GT(count(RecordedStep::Draw), 0);
    EXPECT_EQ(ctx->session.plotLevel, 2);
}

TEST_F(MapAxes, RangeCheckRefusesWhatTheProjectionCannotShow) {
    struct Case {
        const char* key;
        float xa, xe, ya, ye;
        const char* warning; // nullptr: accepted
    };
    const Case cases[] = {
        {"MERC", -180, 180, -85, 85, nullptr},
        {"MERC", -180, 180, -86, 86, "Warning   2: Incorrect parameter"},
        {"CONF", -20, 20, -20, 30, "Warning   2: Incorrect parameter"},
        {"CONF", -20, 20, 20, 70, nullptr},
        {"CONF", -20, 20, -70, -20, nullptr},
        {"HAMM", -180, 190, -90, 90, "Warning   2: Incorrect parameter"},
        {"AZIM", -60, 60, 0, 60, nullptr},
        {"AZIM", -100, 100, 0, 60, "Warning   2: Incorrect parameter"},
        {"AZIM", -400, 400, -90, 90, nullptr}, // hemisphere maps have no range rules
        {"CYLI", 10, 10, 0, 60, "Warning  52: Begin of map scaling is not below its end"},
        {"MERC", 0, 60, 40, 20, "Warning  52: Begin of map scaling is not below its end"},
        {"CYLI", 0, 60, notANumber, 20, "Warning   2: Incorrect parameter"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.ya) + ".." + std::to_string(c.ye));
        ctx->session.plotLevel = 1;
        newWarnings();
        EXPECT_EQ(map(c.key, c.xa, c.xe, 10, c.ya, c.ye, 10), c.warning == nullptr);
        const std::string warnings = newWarnings();
        if (c.warning == nullptr)
            EXPECT_EQ(warnings, "");
        else
            EXPECT_NE(warnings.find(std::string(c.warning) + " in grafmp!"), std::string::npos)
                << warnings;
    }
}

// Standard parallels that mirror each other about the equator leave ALBE's C1 and CONF's n at
// 0 and their constants infinite: such ranges are refused, not drawn with infinities.
TEST_F(MapAxes, ConicalRangesSymmetricAboutTheEquatorAreRefused) {
    for (const char* key : {"ALBE", "CONF", "CONI"}) {
        for (float half : {0.1f, 0.05f}) {
            SCOPED_TRACE(std::string(key) + " " + std::to_string(half));
            ctx->session.plotLevel = 1;
            newWarnings();
            EXPECT_FALSE(map(key, -10, 10, 5, -half, half, 0.05f));
            EXPECT_NE(newWarnings().find("Warning   2"), std::string::npos);
        }
    }
    // Just off the mirror the cone exists.
    ctx->session.plotLevel = 1;
    EXPECT_TRUE(map("ALBE", -10, 10, 5, 0.0f, 10.0f, 5.0f));
}

// Labels and ticks closer than one plot unit are refused by grafmp, xaxmap and yaxmap alike.
TEST_F(MapAxes, TooFinelySteppedScalingsAreRefused) {
    EXPECT_FALSE(map("MERC", -180, 180, 1e-3f, -80, 80, 20));
    EXPECT_NE(newWarnings().find("Warning   2: Incorrect parameter in grafmp"), std::string::npos);
    ASSERT_TRUE(map("MERC", -180, 180, 60, -80, 80, 20));
    newWarnings();
    xaxmap(-180, 180, -180, 1e-4f, "", 0, ctx->axisSystem.cornerY);
    yaxmap(-80, 80, -80, 1e-5f, "", 1, ctx->axisSystem.cornerX);
    const std::string warnings = newWarnings();
    EXPECT_NE(warnings.find("Warning   2: Incorrect parameter in xaxmap"), std::string::npos);
    EXPECT_NE(warnings.find("Warning   2: Incorrect parameter in yaxmap"), std::string::npos);
    EXPECT_TRUE(recording->lines().empty());
}

// Ticks count as labels do: a scaling whose ticks (ticks per label in each step) would stand
// closer than one plot unit is refused with warning 2 by graf, grafmp and xaxmap alike, also
// where the labels alone would fit; within one unit it is drawn.
TEST_F(MapAxes, TicksCloserThanOnePlotUnitAreRefused) {
    enum Routine { Graf, Grafmp, Xaxmap };
    struct Case {
        Routine routine;
        float a, e, step;
        int ticks;
        bool refused;
    };
    constexpr int most = std::numeric_limits<int>::max();
    const Case cases[] = {
        {Graf, 0, 10, 2, 2, false},          {Graf, 0, 1979, 2, 2, false}, // ticks a unit apart
        {Graf, 0, 1979, 1, 2, true},         {Graf, 0, 10, 2, 1000, true},
        {Graf, 0, 10, 2, most, true},        {Graf, 0, 1e30f, 1e27f, 2, true},
        {Graf, 0, 10, notANumber, 2, true},  {Grafmp, -180, 180, 1, 2, false},
        {Grafmp, -180, 180, 1, 10, true},    {Grafmp, -180, 180, 60, 1000000, true},
        {Grafmp, -180, 180, 60, most, true}, {Xaxmap, -180, 180, 1, 10, true},
        {Xaxmap, -180, 180, 30, most, true}, {Xaxmap, -180, 180, 30, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.routine << " " << c.step << " " << c.ticks);
        ctx->session.plotLevel = 1;
        ctx->axisSettings.ticksPerLabel[0] = 2;
        if (c.routine == Xaxmap) {
            ASSERT_TRUE(map("MERC", -180, 180, 60, -80, 80, 20));
        }
        newWarnings();
        recording->steps.clear();
        ctx->axisSettings.ticksPerLabel[0] = c.ticks;
        ctx->axisSystem.axesSuppressed = 0;
        if (c.routine == Graf) graf(c.a, c.e, c.a, c.step, 0, 5, 0, 1);
        if (c.routine == Grafmp) {
            projct("MERC");
            grafmp(c.a, c.e, c.a, c.step, -80, 80, -80, 20);
        }
        if (c.routine == Xaxmap) xaxmap(c.a, c.e, c.a, c.step, "", 0, ctx->axisSystem.cornerY);
        const bool incorrect =
            newWarnings().find("Warning   2: Incorrect parameter") != std::string::npos;
        EXPECT_EQ(incorrect, c.refused);
        flushPolyline(ctx);
        EXPECT_EQ(recording->lines().empty(), c.refused);
        if (ctx->session.plotLevel == 2) endgrf();
    }
}

// A conical map from 20 to 70 degrees has its standard parallels at 32.5 and 57.5 degrees;
// one centred south of the equator measures colatitudes from the south pole and is mirrored,
// so that in both the begin of the range lies on the lower axis end.
TEST_F(MapAxes, ConicalScalingSetsTheParallelsAndMirrorsSouthernMaps) {
    const float d = ctx->session.degreesToRadiansFactor;
    struct Case {
        float ya, ye;
        int south;
        float colatitude1, colatitude2;
    };
    for (const Case& c : {Case{20, 70, 0, 57.5f, 32.5f}, Case{-70, -20, 1, 32.5f, 57.5f}}) {
        SCOPED_TRACE(c.ya);
        ctx->session.plotLevel = 1;
        ASSERT_TRUE(map("CONF", -20, 20, 10, c.ya, c.ye, 10));
        const MapState& m = ctx->map;
        EXPECT_EQ(m.southAspect, c.south);
        EXPECT_FLOAT_EQ(m.standardParallel1, c.colatitude1 * d);
        EXPECT_FLOAT_EQ(m.standardParallel2, c.colatitude2 * d);
        const AxisSystemState& ax = ctx->axisSystem;
        const int lengthY = ctx->axisSettings.axisLength[1];
        float px = 0, bottom = 0, top = 0;
        ASSERT_EQ(userToPlotWithProjection(ctx, 0.0f, c.ya, &px, &bottom), 0);
        ASSERT_EQ(userToPlotWithProjection(ctx, 0.0f, c.ye, &px, &top), 0);
        EXPECT_NEAR(bottom, ax.cornerY, 1.0);
        EXPECT_NEAR(top, ax.cornerY - lengthY + 1, 1.0);
        EXPECT_NEAR(px, ax.cornerX + ctx->axisSettings.axisLength[0] / 2.0, 1.0);
    }
}

// Every hemisphere map puts its clip colatitude on a rim (n - 1)/2 from the centre (gnomonic
// maps at 85 degrees); the pole stays where it was.
TEST_F(MapAxes, HemisphereMapsPutTheRimAtHalfTheSmallerAxis) {
    for (const char* key : {"GNOM", "ORTH", "STER", "AZIM", "LAMB"}) {
        SCOPED_TRACE(key);
        ctx->session.plotLevel = 1;
        ctx->map.poleLongitude = 0.0f;
        ctx->map.poleLatitude = 0.0f;
        ASSERT_TRUE(map(key, -180, 180, 30, -90, 90, 30));
        const AxisSettings& a = ctx->axisSettings;
        const float n = static_cast<float>(std::min(a.axisLength[0], a.axisLength[1]));
        const float lon = std::string(key) == "GNOM" ? 85.0f : 90.0f;
        float px = 0, py = 0;
        userToPlotWithProjection(ctx, lon, 0.0f, &px, &py);
        EXPECT_NEAR(px - ctx->axisSystem.cornerXf, (n - 1) / 2, 0.01);
        EXPECT_NEAR(py, ctx->axisSystem.cornerYf, 0.01);
        EXPECT_EQ(ctx->axisSystem.mapCircularArea, 1);
        EXPECT_EQ(ctx->map.poleLatitude, 0.0f);
    }
}

// A smaller azimuthal map is centred on the middle of its range; with that pole at 90 degrees
// the pole meridian runs straight down from the centre.
TEST_F(MapAxes, SmallerAzimuthalMapsTakeTheirPoleFromTheRange) {
    ASSERT_TRUE(map("AZIM", -30, 50, 10, 60, 120, 10));
    EXPECT_EQ(ctx->map.poleLatitude, 90.0f);
    EXPECT_EQ(ctx->map.poleLongitude, 10.0f);
    float px = 0, py = 0;
    ASSERT_EQ(userToPlotWithProjection(ctx, 10.0f, 70.0f, &px, &py), 0);
    EXPECT_NEAR(px, ctx->axisSystem.cornerXf, 1e-3);
    EXPECT_GT(py, ctx->axisSystem.cornerYf);
}

// Ticks stand where meridians and parallels cross the axes; a meridian that does not reach the
// frame line of a conical map has no crossing there.
TEST_F(MapAxes, TicksStandAtTheCrossingsOfMeridiansAndParallels) {
    ASSERT_TRUE(map("CONF", -20, 20, 10, 40, 60, 5));
    const AxisSystemState& ax = ctx->axisSystem;
    int x = 0, y = 0;
    ASSERT_EQ(findMeridianCrossing(ctx, 0.0f, ax.cornerY, &x), 1);
    EXPECT_NEAR(x, ax.cornerX + ctx->axisSettings.axisLength[0] / 2, 1);
    EXPECT_EQ(findMeridianCrossing(ctx, 170.0f, ax.cornerY, &x), 0);
    float px = 0, py = 0;
    userToPlotWithProjection(ctx, 10.0f, 40.0f, &px, &py);
    ASSERT_EQ(findMeridianCrossing(ctx, 10.0f, ax.cornerY, &x), 1);
    EXPECT_GT(x, ax.cornerX + ctx->axisSettings.axisLength[0] / 2); // east of the centre
    ASSERT_EQ(findParallelCrossing(ctx, 50.0f, ax.cornerX, &y), 1);
    EXPECT_GT(y, ctx->legend.axisUpperRight[1]);
    EXPECT_LT(y, ax.cornerY);

    // xaxmap draws a tick at each crossing of the meridians -20, -15, ..., 20 (labels every 10
    // degrees with a minor tick between) with the bottom line.
    ctx->axisSettings.ticksPerLabel[0] = 2;
    ctx->axisSettings.labelType[0] = 0;
    ctx->axisSettings.axisLineOn[0] = 0;
    xaxmap(-20, 20, -20, 10, "", 0, ax.cornerY);
    flushPolyline(ctx);
    std::vector<float> tickX, expected;
    for (const RecordedStep& s : recording->lines())
        if (s.kind == RecordedStep::Move) tickX.push_back(s.x);
    for (int lon = -20; lon <= 20; lon += 5) {
        int at = 0;
        if (findMeridianCrossing(ctx, static_cast<float>(lon), ax.cornerY, &at) == 1)
            expected.push_back(static_cast<float>(at));
    }
    // The outer meridians meet the bottom line beyond the frame: no tick.
    EXPECT_EQ(expected.size(), 7u);
    EXPECT_EQ(tickX, expected);
}

// With the default interpolation a map curve is cut into steps of about a degree; the count
// is computed in double and capped, so huge distances end.
TEST_F(MapAxes, CurvesAreCutIntoDegreeStepsUpToACap) {
    ASSERT_TRUE(map("EXAC", -180, 180, 60, -80, 80, 20));
    const float x[] = {0.0f, 30.0f}, y[] = {0.0f, 40.0f};
    curvmp(x, y, 2);
    EXPECT_EQ(count(RecordedStep::Move), 1);
    EXPECT_EQ(count(RecordedStep::Draw), 50); // 50 degrees in 50 steps

    recording->steps.clear();
    const float far[] = {-1e30f, 1e30f}, lat[] = {0.0f, 10.0f};
    curvmp(far, lat, 2);
    EXPECT_LE(count(RecordedStep::Draw), 1200);
    expectFinitePoints();
}

// Between two points 90 degrees apart a great circle has about 155 intermediate points.
TEST_F(MapAxes, GreatCirclesBetweenPoints90DegreesApartHave155Points) {
    ASSERT_TRUE(map("CYLI", -180, 180, 60, -80, 80, 20));
    ctx->map.mapCurveInterpolation = 2;
    const float x[] = {0.0f, 90.0f}, y[] = {0.0f, 0.0f};
    curvmp(x, y, 2);
    // (The pen's buffer starts again with a move at its last point when it is full.)
    EXPECT_EQ(count(RecordedStep::Draw), 155 + 1);
    // From the equator to the pole along the meridian, and round the far side: a great circle
    // through antipodes is not defined and is drawn straight.
    recording->steps.clear();
    const float ax[] = {0.0f, 180.0f}, ay[] = {0.0f, 0.0f};
    curvmp(ax, ay, 2);
    expectFinitePoints();
    EXPECT_EQ(count(RecordedStep::Draw), 1);
}

// A thick map curve of 3 at plot scale 1 is drawn three times, at the offsets 0, +1 and -1;
// with a negative symbol frequency only symbols are drawn.
TEST_F(MapAxes, ThickCurvesTakeThreePassesAndSymbolsOnlyDrawNoLine) {
    ASSERT_TRUE(map("CYLI", -180, 180, 60, -80, 80, 20));
    ctx->map.mapCurveInterpolation = 0;
    ctx->curve.curveThickness = 3;
    const float x[] = {-60.0f, 60.0f}, y[] = {0.0f, 0.0f};
    curvmp(x, y, 2);
    float y0 = 0, px = 0;
    userToPlotWithProjection(ctx, 0.0f, 0.0f, &px, &y0);
    std::vector<float> passes;
    for (const RecordedStep& s : recording->lines())
        if (s.kind == RecordedStep::Move) passes.push_back(s.y - y0);
    ASSERT_EQ(passes.size(), 3u);
    EXPECT_EQ(passes[0], 0.0f);
    EXPECT_EQ(std::fabs(passes[1]), 1.0f);
    EXPECT_EQ(passes[2], -passes[1]);
    EXPECT_EQ(ctx->curve.curveOffset, 0.0f);

    recording->steps.clear();
    ctx->curve.curveThickness = 1;
    ctx->curve.symbolFrequency = -1;
    ctx->curve.symbolNumber = -1; // no symbol drawn: nothing at all remains
    curvmp(x, y, 2);
    EXPECT_TRUE(recording->lines().empty());
}

// A point with a coordinate that is not a finite number lifts the pen: the next finite point
// is moved to, as the gaps of curve do.
TEST_F(MapAxes, PointsThatAreNotFiniteLiftThePen) {
    ASSERT_TRUE(map("CYLI", -180, 180, 60, -80, 80, 20));
    ctx->map.mapCurveInterpolation = 0;
    const float x[] = {0.0f, 10.0f, notANumber, 20.0f, 30.0f, 40.0f, infinite, 50.0f},
                y[] = {0.0f, 0.0f, 5.0f, 0.0f, 0.0f, -infinite, 0.0f, 0.0f};
    curvmp(x, y, 8);
    std::vector<RecordedStep::Kind> kinds;
    for (const RecordedStep& s : recording->lines()) kinds.push_back(s.kind);
    const std::vector<RecordedStep::Kind> expected = {RecordedStep::Move, RecordedStep::Draw,
                                                      RecordedStep::Move, RecordedStep::Draw,
                                                      RecordedStep::Move};
    EXPECT_EQ(kinds, expected);
    expectFinitePoints();
    EXPECT_EQ(newWarnings().find("Warning"), std::string::npos);
    curvmp(x, y, 0);
    EXPECT_NE(newWarnings().find("Warning   2: Incorrect parameter in curvmp!   (   0)"),
              std::string::npos);
}

// On hemisphere maps nothing beyond the clip colatitude is drawn: no symbol, and lines end at
// the rim; gnomonic and stereographic points without a finite radius never reach the pen, even
// without clipping.
TEST_F(MapAxes, AzimuthalPointsBeyondTheClipColatitudeAreNotDrawn) {
    for (const char* key : {"ORTH", "GNOM", "STER", "AZIM", "LAMB"}) {
        SCOPED_TRACE(key);
        ctx->session.plotLevel = 1;
        ctx->map.poleLongitude = 0.0f;
        ctx->map.poleLatitude = 0.0f;
        ctx->map.clipLatitudeOff = 0;
        ASSERT_TRUE(map(key, -180, 180, 30, -90, 90, 30));
        const AxisSettings& a = ctx->axisSettings;
        const double rim = std::min(a.axisLength[0], a.axisLength[1]) / 2.0;
        const double reach = rim + ctx->curve.symbolSize;
        const auto within = [&] {
            for (const RecordedStep& s : recording->lines())
                EXPECT_LE(
                    std::hypot(s.x - ctx->axisSystem.cornerXf, s.y - ctx->axisSystem.cornerYf),
                    reach)
                    << s;
        };
        // Symbols only, at points up to the antipode.
        ctx->curve.symbolFrequency = -1;
        ctx->curve.symbolNumber = 3;
        const float x[] = {0.0f, 60.0f, 100.0f, 135.0f, 180.0f}, y[] = {0, 0, 0, 0, 0};
        curvmp(x, y, 5);
        EXPECT_GT(count(RecordedStep::Draw), 0);
        within();
        // A line out of the map and back ends at the rim.
        recording->steps.clear();
        ctx->curve.symbolFrequency = 0;
        const float lx[] = {0.0f, 180.0f, 60.0f}, ly[] = {10.0f, 10.0f, 0.0f};
        curvmp(lx, ly, 3);
        within();
        expectFinitePoints();
        // Without clipping the projection's own limit holds.
        recording->steps.clear();
        ctx->map.clipLatitudeOff = 1;
        curvmp(lx, ly, 3);
        expectFinitePoints();
        for (const RecordedStep& s : recording->lines()) {
            EXPECT_LT(std::fabs(s.x), 1e6f);
            EXPECT_LT(std::fabs(s.y), 1e6f);
        }
        recording->steps.clear();
    }
}

TEST_F(MapAxes, ClipToLatitudeLimitKeepsDropsOrLimitsASegment) {
    ctx->map.projectionCode = EquidistantAzimuthal;
    const float clip = ctx->map.clipColatitude;
    struct Case {
        float c1, c2;
        int off, result;
        float r1, r2;
    };
    const Case cases[] = {
        {0.5f, 1.0f, 0, 0, 0.5f, 1.0f}, {2.0f, 2.5f, 0, -1, 2.0f, 2.5f},
        {2.0f, 1.0f, 0, 1, clip, 1.0f}, {1.0f, 2.0f, 0, 1, 1.0f, clip},
        {2.0f, 2.5f, 1, 0, 2.0f, 2.5f},
    };
    for (const Case& c : cases) {
        ctx->map.clipLatitudeOff = c.off;
        float c1 = c.c1, c2 = c.c2;
        EXPECT_EQ(clipToLatitudeLimit(ctx, &c1, &c2), c.result) << c.c1 << " " << c.c2;
        EXPECT_EQ(c1, c.r1);
        EXPECT_EQ(c2, c.r2);
    }
    // The gnomonic radius is finite only short of 90 degrees, whatever the clipping.
    ctx->map.projectionCode = GnomonicProjection;
    float c1 = 0.1f, c2 = 1.6f;
    EXPECT_EQ(clipToLatitudeLimit(ctx, &c1, &c2), 1);
    EXPECT_LT(c2, static_cast<float>(90 * d2r));
    EXPECT_TRUE(std::isfinite(azimuthalRadius(ctx, c2)));
}

TEST_F(MapAxes, PointClassifiersOfMapImages) {
    const float x[] = {1, 2, 3}, y[] = {1, 2, 3};
    EXPECT_EQ(classifyPointsInRect(x, y, 3, 0, 5, 0, 5), 0);
    EXPECT_EQ(classifyPointsInRect(x, y, 3, 4, 5, 0, 5), 1);  // all left of x1
    EXPECT_EQ(classifyPointsInRect(x, y, 3, -5, 0, 0, 5), 1); // all right of x2
    EXPECT_EQ(classifyPointsInRect(x, y, 3, 0, 5, 3.5f, 5), 1);
    EXPECT_EQ(classifyPointsInRect(x, y, 3, 2, 5, 0, 5), -1);
    const float xn[] = {1, notANumber}, yn[] = {1, 1};
    EXPECT_EQ(classifyPointsInRect(xn, yn, 2, 0, 5, 0, 5), -1);

    ctx->map.poleLongitude = 0.0f;
    ctx->map.poleLatitude = 0.0f;
    const float near[] = {0, 30, -60}, farLon[] = {120, 150, -170}, lat[] = {0, 10, -20};
    const float mixed[] = {0, 150, 0};
    EXPECT_EQ(classifyByClipLatitude(ctx, near, lat, 3), 0);
    EXPECT_EQ(classifyByClipLatitude(ctx, farLon, lat, 3), 1);
    EXPECT_EQ(classifyByClipLatitude(ctx, mixed, lat, 3), 2);
    EXPECT_EQ(classifyByClipLatitude(ctx, near, lat, 0), 2);
}

// On a conical map centred at 170 degrees a longitude 190 degrees from the centre meridian is
// taken once round the globe: -170 and 190 are the same place, east of the centre.
TEST_F(MapAxes, ConicalMapsWrapLongitudesOnceAboutTheirCentre) {
    ASSERT_TRUE(map("ALBE", 150, 190, 10, 30, 60, 10));
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(userToPlotWithProjection(ctx, -170.0f, 45.0f, &x1, &y1), 0);
    ASSERT_EQ(userToPlotWithProjection(ctx, 190.0f, 45.0f, &x2, &y2), 0);
    EXPECT_NEAR(x1, x2, 1e-2);
    EXPECT_NEAR(y1, y2, 1e-2);
    EXPECT_GT(x1, ctx->axisSystem.cornerXf);
}
