// Map projections: every keyword's forward transform against the same projection computed here
// independently (textbook closed forms where they exist) and, for the sphere's textbook
// projections, against PROJ's proj; Mercator at the poles, azimuthal poles and radii, southern
// conical maps, longitude wrapping, points without a finite place, the program's projection,
// projct's keywords and the choice of the map data files.
#include "graphs/graphs_fixture.h"

#include "graphs/axis_hooks.h"
#include "graphs/map_projections.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

using namespace kalvot;

namespace {

constexpr double pi = std::numbers::pi;
constexpr double d2r = pi / 180.0;

struct Point {
    double lon, lat;
};
struct XY {
    double x, y;
};

// The pole of the azimuthal cases, a general one (neither pole nor equator).
constexpr double poleLon = 20.0, poleLat = 40.0;
// The standard parallels of the conical cases, latitudes in degrees.
struct Parallels {
    double lat1, lat2;
};
constexpr Parallels twoParallels{32.5, 57.5}, oneParallel{45.0, 45.0};

// Colatitude (radians) of a standard parallel as the map scaling stores it.
float storedColatitude(double lat) {
    return static_cast<float>(static_cast<float>(90.0 - lat) * 0.017453292);
}

// Azimuth from north (clockwise, east positive) and angular distance of a point from the pole.
void greatCircleFromPole(Point p, double* azimuth, double* distance) {
    const double f = p.lat * d2r, fp = poleLat * d2r, dl = (p.lon - poleLon) * d2r;
    *distance = std::acos(std::sin(fp) * std::sin(f) + std::cos(fp) * std::cos(f) * std::cos(dl));
    *azimuth = std::atan2(std::cos(f) * std::sin(dl),
                          std::cos(fp) * std::sin(f) - std::sin(fp) * std::cos(f) * std::cos(dl));
}

// Mollweide's auxiliary angle by bisection: 2t + sin 2t = pi sin lat.
double mollweideTheta(double phi) {
    double lo = -pi / 2, hi = pi / 2;
    for (int i = 0; i < 200; ++i) {
        const double mid = (lo + hi) / 2;
        (2 * mid + std::sin(2 * mid) < pi * std::sin(phi) ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

XY aitoff(double l, double f) {
    const double a = std::acos(std::cos(f) * std::cos(l / 2));
    const double sinc = a == 0 ? 1 : std::sin(a) / a;
    return {2 * std::cos(f) * std::sin(l / 2) / sinc, std::sin(f) / sinc};
}

// Albers' equal-area conic of the sphere of radius 1 (Snyder, Map Projections: A Working
// Manual, USGS Professional Paper 1395, section 14): the cone angle theta = n lambda and the
// radius rho = sqrt(C - 2n sin lat)/n with n = (sin lat1 + sin lat2)/2 and
// C = cos^2 lat1 + 2n sin lat1. One standard parallel is Lambert's equal-area conic, whose
// second standard parallel is the pole.
XY albers(double lambda, double phi, Parallels par) {
    const double f1 = par.lat1 * d2r, f2 = (par.lat1 == par.lat2 ? 90 : par.lat2) * d2r;
    const double n = (std::sin(f1) + std::sin(f2)) / 2;
    const double c = std::cos(f1) * std::cos(f1) + 2 * n * std::sin(f1);
    return {n * lambda, std::sqrt(c - 2 * n * std::sin(phi)) / n};
}

// The projected point as computed here: cylindrical and pseudo-cylindrical x and y; conical
// the cone angle and radius; azimuthal x and y on the unit sphere (east, north).
XY reference(const std::string& key, Point p, Parallels par) {
    const double l = p.lon * d2r, f = p.lat * d2r;
    if (key == "CYLI" || key == "EXAC" || key == "CORR" || key == "UTM" || key == "OBLI")
        return {l, f};
    if (key == "MERC") return {l, std::log(std::tan(pi / 4 + f / 2))};
    if (key == "EQUA") return {l, std::sin(f)};
    if (key == "SANS") return {l * std::cos(f), f};
    if (key == "ELLI") return {p.lon, p.lat};
    if (key == "MOLL") {
        const double t = mollweideTheta(f);
        return {2 * std::sqrt(2.0) / pi * l * std::cos(t), std::sqrt(2.0) * std::sin(t)};
    }
    if (key == "AITO") return aitoff(l, f);
    if (key == "HAMM") {
        const double k = std::sqrt(1 + std::cos(f) * std::cos(l / 2));
        return {2 * std::sqrt(2.0) * std::cos(f) * std::sin(l / 2) / k,
                std::sqrt(2.0) * std::sin(f) / k};
    }
    if (key == "WINK") {
        const XY a = aitoff(l, f);
        return {(a.x + l * std::cos(40 * d2r)) / 2, (a.y + f) / 2};
    }
    // Conical: colatitudes chi of the point, s1 and s2 of the standard parallels.
    const double chi = (90 - p.lat) * d2r, s1 = (90 - par.lat1) * d2r, s2 = (90 - par.lat2) * d2r;
    const bool one = par.lat1 == par.lat2;
    if (key == "CONF") { // Lambert's conformal conic
        const double n = one ? std::cos(s1)
                             : std::log(std::sin(s1) / std::sin(s2)) /
                                   std::log(std::tan(s1 / 2) / std::tan(s2 / 2));
        const double k = std::sin(s1) / (n * std::pow(std::tan(s1 / 2), n));
        return {n * l, k * std::pow(std::tan(chi / 2), n)};
    }
    if (key == "ALBE") return albers(l, f, par);
    if (key == "CONI") { // equidistant conic: rho = chi + sin s1 / n - s1
        const double n = one ? std::cos(s1) : (std::sin(s2) - std::sin(s1)) / (s2 - s1);
        return {n * l, chi + std::sin(s1) / n - s1};
    }
    if (key == "POLY") return {l, chi};
    // Azimuthal about the pole.
    double az = 0, c = 0;
    greatCircleFromPole(p, &az, &c);
    double r = 0;
    if (key == "GNOM") r = std::tan(c);
    if (key == "ORTH") r = c <= pi / 2 ? std::sin(c) : 2 - std::sin(c);
    if (key == "STER") r = 2 * std::tan(c / 2);
    if (key == "AZIM") r = c;
    if (key == "LAMB") r = 2 * std::sin(c / 2);
    return {r * std::sin(az), r * std::cos(az)};
}

// Every keyword with points in its valid range (longitudes relative to the centre meridian);
// the PROJ definition of the sphere's textbook projections ("" where there is none).
struct KeywordCase {
    const char* key;
    std::vector<Point> points;
    Parallels parallels;
    const char* proj;
};

const std::vector<Point> worldPoints{{0, 0}, {30, 45}, {-60, -30}, {120, 60}, {-170, -75}};
const std::vector<Point> mercatorPoints{{0, 0}, {30, 45}, {-60, -30}, {120, 80}, {-170, -85}};
const std::vector<Point> conicPoints{{0, 45}, {30, 20}, {-60, 70}, {120, 85}, {-150, 5}};
// About the pole (20, 40): the pole, points up to 71 degrees away; ORTH also its far side.
const std::vector<Point> nearPoints{{20, 40}, {50, 60}, {-10, 10}, {60, -20}, {90, 70}};
const std::vector<Point> orthPoints{{20, 40}, {50, 60}, {-10, 10}, {-160, -30}, {170, 0}};

const KeywordCase keywordCases[] = {
    {"CYLI", worldPoints, {}, ""},
    {"MERC", mercatorPoints, {}, "+proj=merc +R=1"},
    {"EXAC", worldPoints, {}, ""},
    {"CORR", worldPoints, {}, ""},
    {"UTM", worldPoints, {}, ""},
    {"OBLI", worldPoints, {}, ""},
    {"EQUA", worldPoints, {}, "+proj=cea +R=1"},
    {"MOLL", worldPoints, {}, "+proj=moll +R=1"},
    {"AITO", worldPoints, {}, "+proj=aitoff +R=1"},
    {"HAMM", worldPoints, {}, "+proj=hammer +R=1"},
    {"WINK", worldPoints, {}, "+proj=wintri +R=1 +lat_1=40"},
    {"SANS", worldPoints, {}, "+proj=sinu +R=1"},
    {"ELLI", worldPoints, {}, ""},
    {"CONF", conicPoints, twoParallels, ""},
    {"CONF", conicPoints, oneParallel, ""},
    {"ALBE", conicPoints, twoParallels, ""},
    {"ALBE", conicPoints, oneParallel, ""},
    {"POLY", conicPoints, twoParallels, ""},
    {"CONI", conicPoints, twoParallels, ""},
    {"CONI", conicPoints, oneParallel, ""},
    {"GNOM", nearPoints, {}, "+proj=gnom +R=1 +lat_0=40 +lon_0=20"},
    {"ORTH", orthPoints, {}, ""}, // its far side is a ring of the library's own
    {"ORTH", nearPoints, {}, "+proj=ortho +R=1 +lat_0=40 +lon_0=20"},
    {"STER", nearPoints, {}, "+proj=stere +R=1 +lat_0=40 +lon_0=20"},
    {"AZIM", nearPoints, {}, "+proj=aeqd +R=1 +lat_0=40 +lon_0=20"},
    {"LAMB", nearPoints, {}, "+proj=laea +R=1 +lat_0=40 +lon_0=20"},
};

class MapProjections : public GraphsFixture {
protected:
    // A map axis system of the projection: the centre meridian 0, corner (100, 900), one plot
    // unit per radian in y and another x scale, which maps must not use.
    void choose(const char* key, Parallels par = twoParallels) {
        projct(key);
        AxisSystemState& ax = ctx->axisSystem;
        ax.axisSystemKind = 2;
        ax.axisScaling[0] = -180.0f;
        ax.axisScaling[1] = 180.0f;
        ax.cornerXf = 100.0f;
        ax.cornerYf = 900.0f;
        ax.xScale = 7.0f;
        ax.yScale = 1.0f;
        MapState& m = ctx->map;
        m.poleLongitude = static_cast<float>(poleLon);
        m.poleLatitude = static_cast<float>(poleLat);
        m.standardParallel1 = storedColatitude(par.lat1);
        m.standardParallel2 = storedColatitude(par.lat2);
        m.conicState = 0;
        m.southAspect = 0;
    }
    // The library's projection of a point (azimuthal: x east and y north on the unit sphere).
    XY project(Point p) {
        float x = static_cast<float>(p.lon), y = static_cast<float>(p.lat);
        if (isAzimuthal(ctx->map.projectionCode)) {
            rotateToMapPole(ctx, &x, &y);
            const float r = azimuthalRadius(ctx, y);
            return {r * std::cos(x), r * std::sin(x)};
        }
        projectMapPoint(ctx, &x, &y);
        return {x, y};
    }
};

} // namespace

TEST_F(MapProjections, EveryKeywordProjectsAsComputedIndependently) {
    for (const KeywordCase& k : keywordCases) {
        choose(k.key, k.parallels);
        for (Point p : k.points) {
            SCOPED_TRACE(std::string(k.key) + " at " + std::to_string(p.lon) + ", " +
                         std::to_string(p.lat) + " parallels " + std::to_string(k.parallels.lat1));
            const XY got = project(p), want = reference(k.key, p, k.parallels);
            EXPECT_NEAR(got.x, want.x, 1e-5);
            EXPECT_NEAR(got.y, want.y, 1e-5);
        }
    }
}

namespace {

// The output of a shell script that runs proj (Debian package proj-bin); empty after a failed
// assertion.
std::string runProjScript(const std::string& script) {
    TempDir dir;
    dir.write("points.sh", script);
    const std::string command = "sh " + dir.file("points.sh") + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    EXPECT_NE(pipe, nullptr);
    if (pipe == nullptr) return "";
    std::string output;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
    const int status = pclose(pipe);
    EXPECT_EQ(status, 0) << "proj (Debian package proj-bin) must be installed\n" << output;
    return status == 0 ? output : "";
}

} // namespace

// PROJ's projections of the sphere of radius 1, all cases through one shell: one proj run per
// projection with all of its points.
TEST_F(MapProjections, TextbookProjectionsAgreeWithProj) {
    std::ostringstream script;
    std::vector<std::pair<const KeywordCase*, Point>> order;
    for (const KeywordCase& k : keywordCases) {
        if (*k.proj == '\0') continue;
        script << "proj " << k.proj << " -f %.9f <<'END'\n";
        for (Point p : k.points) {
            script << p.lon << ' ' << p.lat << '\n';
            order.push_back({&k, p});
        }
        script << "END\n";
    }
    const std::string output = runProjScript(script.str());
    ASSERT_FALSE(output.empty());

    std::istringstream lines(output);
    for (const auto& [k, p] : order) {
        SCOPED_TRACE(std::string(k->key) + " at " + std::to_string(p.lon) + ", " +
                     std::to_string(p.lat));
        double x = 0, y = 0;
        ASSERT_TRUE(lines >> x >> y) << output;
        choose(k->key, k->parallels);
        const XY got = project(p);
        EXPECT_NEAR(got.x, x, 1e-5);
        EXPECT_NEAR(got.y, y, 1e-5);
    }
}

// The numerical example of Albers' projection on the sphere in Snyder's Map Projections: A
// Working Manual (USGS Professional Paper 1395, appendix A): radius 1, standard parallels 29.5
// and 45.5 degrees, origin 23 N 96 W, the point 35 N 75 W. n = 0.6028370, theta = 12.6595771
// degrees, rho = 1.3473026, rho0 = 1.5562263, x = 0.2952720, y = 0.2416774.
TEST_F(MapProjections, AlbersGivesSnydersNumericalExample) {
    choose("ALBE", {29.5, 45.5});
    const XY point = project({-75.0 + 96.0, 35.0}), origin = project({0.0, 23.0});
    EXPECT_NEAR(point.x, 12.6595771 * d2r, 1e-6);
    EXPECT_NEAR(point.y, 1.3473026, 1e-6);
    EXPECT_NEAR(origin.y, 1.5562263, 1e-6);
    EXPECT_NEAR(point.y * std::sin(point.x), 0.2952720, 1e-6);
    EXPECT_NEAR(origin.y - point.y * std::cos(point.x), 0.2416774, 1e-6);
    // The reference of the keyword tests gives the same.
    const XY want = albers(21 * d2r, 35 * d2r, {29.5, 45.5});
    EXPECT_NEAR(want.x, 12.6595771 * d2r, 1e-9);
    EXPECT_NEAR(want.y, 1.3473026, 1e-7);
}

// ALBE's plot points against PROJ's aea on the sphere, both hemispheres, one and two standard
// parallels, after the least-squares fit of one scale and an offset (a map is scaled and placed
// to fill its axis system). Two parallels through grafmp, which puts them at one and three
// quarters of the latitude range; one parallel (the second at the pole: Lambert's equal-area
// conic) set directly, as grafmp never makes one. One proj run for all cases.
TEST_F(MapProjections, AlbersPlotPointsAgreeWithProjAfterFittingScaleAndOffset) {
    struct Case {
        float ya, ye;     // latitude range of the map, longitudes -60..60
        float parallel;   // one standard parallel set directly; 0: grafmp's two
        const char* proj; // PROJ's definition of the same projection
    };
    const Case cases[] = {
        {20, 70, 0, "+proj=aea +R=1 +lat_1=32.5 +lat_2=57.5"},
        {-70, -20, 0, "+proj=aea +R=1 +lat_1=-57.5 +lat_2=-32.5"},
        {20, 70, 45, "+proj=aea +R=1 +lat_1=45 +lat_2=90"},
        {-70, -20, -45, "+proj=aea +R=1 +lat_1=-45 +lat_2=-90"},
    };
    std::ostringstream script;
    for (const Case& c : cases) {
        script << "proj " << c.proj << " -f %.10f <<'END'\n";
        for (int lat = 0; lat <= 10; ++lat)
            for (int lon = -60; lon <= 60; lon += 15)
                script << lon << ' ' << c.ya + 5 * lat << '\n';
        script << "END\n";
    }
    std::istringstream lines(runProjScript(script.str()));

    for (const Case& c : cases) {
        SCOPED_TRACE(c.proj);
        projct("ALBE");
        if (c.parallel == 0) {
            grafmp(-60, 60, -60, 20, c.ya, c.ye, c.ya, 10);
            ASSERT_EQ(ctx->session.plotLevel, 2) << newWarnings();
        } else {
            choose("ALBE", {std::fabs(c.parallel), std::fabs(c.parallel)});
            ctx->map.southAspect = c.parallel < 0 ? 1 : 0;
            ctx->map.conicMidRadius = 1.5f;
            ctx->axisSystem.yScale = 1000.0f;
        }
        // Plot points with y upwards beside PROJ's points, then the fit of scale and offset.
        std::vector<XY> plot, want;
        for (int lat = 0; lat <= 10; ++lat) {
            for (int lon = -60; lon <= 60; lon += 15) {
                float px = 0, py = 0;
                ASSERT_EQ(userToPlotWithProjection(ctx, static_cast<float>(lon), c.ya + 5.0f * lat,
                                                   &px, &py),
                          0);
                plot.push_back({px, -py});
                XY q{};
                ASSERT_TRUE(lines >> q.x >> q.y);
                want.push_back(q);
            }
        }
        const auto n = static_cast<double>(plot.size());
        XY meanPlot{}, meanWant{};
        for (size_t i = 0; i < plot.size(); ++i) {
            meanPlot = {meanPlot.x + plot[i].x / n, meanPlot.y + plot[i].y / n};
            meanWant = {meanWant.x + want[i].x / n, meanWant.y + want[i].y / n};
        }
        double cross = 0, square = 0;
        for (size_t i = 0; i < plot.size(); ++i) {
            const double wx = want[i].x - meanWant.x, wy = want[i].y - meanWant.y;
            cross += (plot[i].x - meanPlot.x) * wx + (plot[i].y - meanPlot.y) * wy;
            square += wx * wx + wy * wy;
        }
        const double scale = cross / square;
        EXPECT_GT(scale, 0.0); // north up, east to the right, as PROJ draws it
        double extent = 0, worst = 0;
        for (size_t i = 0; i < plot.size(); ++i) {
            const double dx = plot[i].x - meanPlot.x, dy = plot[i].y - meanPlot.y;
            extent = std::max(extent, std::hypot(dx, dy));
            worst = std::max(worst, std::hypot(dx - scale * (want[i].x - meanWant.x),
                                               dy - scale * (want[i].y - meanWant.y)));
        }
        EXPECT_LT(worst / extent, 1e-6) << "largest departure " << worst << " plot units";
        if (c.parallel == 0) endgrf();
    }
}

TEST_F(MapProjections, MercatorTakesThePolesAsLatitude8999) {
    choose("MERC");
    const auto y = [&](float lat) {
        float x = 0.0f;
        projectCylindrical(ctx, &x, &lat);
        return lat;
    };
    EXPECT_EQ(y(90.0f), y(89.99f));
    EXPECT_EQ(y(-90.0f), y(-89.99f));
    EXPECT_NEAR(y(89.99f), std::log(std::tan((45 + 89.99 / 2) * d2r)), 1e-3);
    // Between 89.99 and the pole the logarithm of a very large tangent is taken.
    EXPECT_GT(y(89.995f), y(89.99f));
    EXPECT_TRUE(std::isfinite(y(89.995f)));
}

// One plot scale, yScale, serves both directions; the centre meridian is the middle of the
// longitude range. (CYLI's code 0 is no projection: such maps are linear in degrees.)
TEST_F(MapProjections, CylindricalPointsUseTheYScaleAndTheCentreMeridian) {
    choose("EXAC");
    ctx->axisSystem.axisScaling[0] = 0.0f;
    ctx->axisSystem.axisScaling[1] = 60.0f;
    ctx->axisSystem.yScale = 100.0f;
    float px = 0, py = 0;
    EXPECT_EQ(userToPlotWithProjection(ctx, 60.0f, 45.0f, &px, &py), 0);
    EXPECT_NEAR(px, 100.0 + 30 * d2r * 100, 1e-3);
    EXPECT_NEAR(py, 900.0 - 45 * d2r * 100, 1e-3);
}

TEST_F(MapProjections, AzimuthalPoleAt90PutsThePoleMeridianStraightDown) {
    choose("AZIM");
    ctx->map.poleLongitude = 10.0f;
    ctx->map.poleLatitude = 90.0f;
    ctx->axisSystem.yScale = 100.0f;
    float px = 0, py = 0;
    ASSERT_EQ(userToPlotWithProjection(ctx, 10.0f, 60.0f, &px, &py), 0);
    EXPECT_NEAR(px, 100.0f, 1e-3);
    EXPECT_NEAR(py, 900.0 + 30 * d2r * 100, 1e-3);
    // 90 degrees east of it: to the right.
    ASSERT_EQ(userToPlotWithProjection(ctx, 100.0f, 60.0f, &px, &py), 0);
    EXPECT_NEAR(px, 100.0 + 30 * d2r * 100, 1e-3);
    EXPECT_NEAR(py, 900.0f, 1e-3);
    // The south pole as map pole mirrors the meridians: the pole meridian runs straight up.
    ctx->map.poleLatitude = -90.0f;
    ASSERT_EQ(userToPlotWithProjection(ctx, 10.0f, -60.0f, &px, &py), 0);
    EXPECT_NEAR(px, 100.0f, 1e-3);
    EXPECT_NEAR(py, 900.0 - 30 * d2r * 100, 1e-3);
}

// A map whose latitudes lie south of the equator measures colatitudes from the south pole and
// is the mirror image of the northern map with the same parallels.
TEST_F(MapProjections, SouthernConicalMapsMirrorTheNorthernOnes) {
    for (const char* key : {"CONF", "ALBE", "CONI", "POLY"}) {
        SCOPED_TRACE(key);
        choose(key);
        ctx->axisSystem.yScale = 100.0f;
        ctx->map.conicMidRadius = 1.2f;
        float nx = 0, ny = 0, sx = 0, sy = 0;
        ASSERT_EQ(userToPlotWithProjection(ctx, 25.0f, 50.0f, &nx, &ny), 0);
        ctx->map.southAspect = 1;
        ctx->map.conicState = 0;
        EXPECT_FLOAT_EQ(toColatitude(ctx, -50.0f), 40.0f);
        ASSERT_EQ(userToPlotWithProjection(ctx, 25.0f, -50.0f, &sx, &sy), 0);
        EXPECT_FLOAT_EQ(sx, nx);
        EXPECT_NEAR(sy - 900.0f, 900.0f - ny, 1e-3);
    }
}

// Cone angle and radius placed about the apex: u = rho sin theta, v = mid - rho cos theta.
TEST_F(MapProjections, ConicalPointsLieAboutTheApexAndWrapOnce) {
    choose("CONI");
    ctx->axisSystem.yScale = 100.0f;
    ctx->map.conicMidRadius = 1.2f;
    float theta = 40.0f, rho = 30.0f;
    projectConical(ctx, &theta, &rho);
    float px = 0, py = 0;
    ASSERT_EQ(userToPlotWithProjection(ctx, 40.0f, 30.0f, &px, &py), 0);
    EXPECT_NEAR(px, 100.0 + rho * std::sin(theta) * 100, 1e-3);
    EXPECT_NEAR(py, 900.0 - (1.2 - rho * std::cos(theta)) * 100, 1e-3);
    // 190 degrees from the centre meridian is -170; the wrap is done once only.
    float wx = 0, wy = 0;
    userToPlotWithProjection(ctx, 190.0f, 30.0f, &px, &py);
    userToPlotWithProjection(ctx, -170.0f, 30.0f, &wx, &wy);
    EXPECT_FLOAT_EQ(px, wx);
    EXPECT_FLOAT_EQ(py, wy);
    userToPlotWithProjection(ctx, 550.0f, 30.0f, &px, &py);
    userToPlotWithProjection(ctx, 190.0f, 30.0f, &wx, &wy);
    EXPECT_NE(px, wx);
}

// ORTH draws the far hemisphere as a ring between radii 1 and 2; the near side stays within 1.
TEST_F(MapProjections, OrthographicRadiiRunToTwoOnTheFarSide) {
    choose("ORTH");
    const float halfPi = ctx->session.piValue / 2;
    EXPECT_FLOAT_EQ(azimuthalRadius(ctx, halfPi), 1.0f);
    EXPECT_NEAR(azimuthalRadius(ctx, 1.2f), std::sin(1.2), 1e-6);
    EXPECT_NEAR(azimuthalRadius(ctx, 2.0f), 2 - std::sin(2.0), 1e-6);
    EXPECT_NEAR(azimuthalRadius(ctx, ctx->session.piValue), 2.0f, 1e-6);
    for (float c = halfPi + 0.05f; c < 3.14f; c += 0.1f) {
        EXPECT_GT(azimuthalRadius(ctx, c), 1.0f);
        EXPECT_LE(azimuthalRadius(ctx, c), 2.0f);
    }
    // A far point is refused while the clip colatitude is 90 degrees, drawn without clipping.
    float px = 0, py = 0;
    EXPECT_EQ(userToPlotWithProjection(ctx, -160.0f, -30.0f, &px, &py), 1);
    ctx->map.clipLatitudeOff = 1;
    EXPECT_EQ(userToPlotWithProjection(ctx, -160.0f, -30.0f, &px, &py), 0);
}

// GNOM runs to infinity at 90 degrees from the pole and turns round beyond; STER at the
// antipode. Such points are refused whatever the clipping, and their plot coordinates stay
// finite; other codes have no natural limit.
TEST_F(MapProjections, AzimuthalPointsWithoutAFinitePlaceAreRefused) {
    struct Case {
        const char* key;
        float lat; // on the pole meridian, pole at the north pole
        int clipped, unclipped;
    };
    const Case cases[] = {
        {"GNOM", 10.0f, 0, 0},  {"GNOM", 0.0f, 1, 1},   {"GNOM", -30.0f, 1, 1},
        {"STER", -30.0f, 1, 0}, {"STER", -89.9f, 1, 0}, {"STER", -90.0f, 1, 1},
        {"AZIM", -90.0f, 1, 0}, {"LAMB", -90.0f, 1, 0}, {"LAMB", 0.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.lat));
        choose(c.key);
        ctx->map.poleLatitude = 90.0f;
        ctx->axisSystem.yScale = 500.0f;
        for (int off : {0, 1}) {
            ctx->map.clipLatitudeOff = off;
            float px = 0, py = 0;
            EXPECT_EQ(userToPlotWithProjection(ctx, 20.0f, c.lat, &px, &py),
                      off != 0 ? c.unclipped : c.clipped);
            EXPECT_TRUE(std::isfinite(px) && std::isfinite(py)) << px << ", " << py;
            EXPECT_LE(std::fabs(px), 1e6f);
            EXPECT_LE(std::fabs(py), 1e6f);
            float x = 20.0f, y = c.lat;
            EXPECT_EQ(projectMapPoint(ctx, &x, &y), off != 0 ? c.unclipped : c.clipped);
        }
    }
    // A smaller clip colatitude refuses what lies beyond it.
    choose("STER");
    ctx->map.clipLatitudeOff = 0;
    ctx->map.clipColatitude = 0.5f;
    EXPECT_EQ(beyondAzimuthalClip(ctx, 0.49f), 0);
    EXPECT_EQ(beyondAzimuthalClip(ctx, 0.51f), 1);
    EXPECT_EQ(beyondAzimuthalClip(ctx, std::nanf("")), 1);
}

TEST_F(MapProjections, PointsThatAreNotNumbersAreRefused) {
    for (const char* key : {"CYLI", "MOLL", "CONF", "LAMB"}) {
        SCOPED_TRACE(key);
        choose(key);
        float px = 0, py = 0;
        EXPECT_EQ(userToPlotWithProjection(ctx, std::nanf(""), 10.0f, &px, &py), 1);
        EXPECT_EQ(userToPlotWithProjection(ctx, 10.0f, std::nanf(""), &px, &py), 1);
        EXPECT_EQ(userToPlotWithProjection(ctx, 10.0f, 10.0f, &px, &py), 0);
    }
}

// Without a map axis system, or with code 0, the plain conversion of the axis system holds.
TEST_F(MapProjections, PlainAndUnprojectedAxisSystemsKeepTheLinearConversion) {
    for (int kind : {0, 2}) {
        choose(kind == 0 ? "LAMB" : "CYLI");
        if (kind == 2) ctx->map.projectionCode = 0;
        ctx->axisSystem.axisSystemKind = kind;
        float px = 0, py = 0;
        EXPECT_EQ(userToPlotWithProjection(ctx, 10.0f, 20.0f, &px, &py), 0);
        EXPECT_FLOAT_EQ(px, 100.0f + (10.0f + 180.0f) * 7.0f);
    }
}

TEST_F(MapProjections, TheProgramsProjectionGivesOffsetsFromTheCorner) {
    choose("MYPR");
    EXPECT_EQ(ctx->map.projectionCode, 100);
    setcbk(
        [](float* x, float* y) {
            *x = *x * 2;
            *y = *y + 5;
        },
        "MYPR");
    float px = 0, py = 0;
    EXPECT_EQ(userToPlotWithProjection(ctx, 30.0f, 40.0f, &px, &py), 0);
    EXPECT_FLOAT_EQ(px, 160.0f);
    EXPECT_FLOAT_EQ(py, 855.0f);
}

TEST_F(MapProjections, ProjctSetsTheCodeOfEachKeyword) {
    const std::pair<const char*, int> codes[] = {
        {"CYLI", 0},  {"MERC", 1},  {"EXAC", 2},  {"CORR", 3},  {"utm", 4},   {"OBLI", 5},
        {"EQUA", 6},  {"MOLL", 10}, {"AITO", 11}, {"HAMM", 12}, {"WINK", 13}, {"SANS", 14},
        {"ELLI", 15}, {"CONF", 20}, {"ALBE", 21}, {"POLY", 22}, {"CONI", 23}, {"GNOM", 30},
        {"ORTH", 31}, {"STER", 32}, {"AZIM", 33}, {"LAMB", 34}, {"MYPR", 100}};
    for (const auto& [key, code] : codes) {
        projct(key);
        EXPECT_EQ(ctx->map.projectionCode, code) << key;
    }
    EXPECT_EQ(newWarnings(), "");
    projct("LAMB");
    projct("PLAT");
    EXPECT_EQ(ctx->map.projectionCode, 34);
    EXPECT_NE(newWarnings().find("Warning   2"), std::string::npos);
    // Only at level 1.
    ctx->session.plotLevel = 2;
    projct("MERC");
    ctx->session.plotLevel = 1;
    EXPECT_EQ(ctx->map.projectionCode, 34);
    EXPECT_NE(newWarnings().find("Warning   3"), std::string::npos);
}

// The map data files: their names in the "map" folder of the installation directory (the
// environment's KALVOT first), or the program's user map file; warning 36 otherwise.
TEST_F(MapProjections, OpenMapFileChoosesTheFileByNumber) {
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "map");
    for (const char* name : {"map/map3.dat", "map/gshhs_i.b", "map/wdb_rivers_f.b", "own.txt"})
        dir.write(name, name);
    const char* previous = std::getenv("KALVOT");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("KALVOT", dir.path().c_str(), 1);
    const auto contents = [&](int n) {
        FILE* file = openMapFile(ctx, n);
        if (file == nullptr) return std::string("none");
        char text[64] = {};
        const size_t read = std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        return std::string(text, read);
    };
    EXPECT_EQ(contents(3), "map/map3.dat");
    EXPECT_EQ(contents(22), "map/gshhs_i.b");
    ctx->map.mapFileKind = 4;
    EXPECT_EQ(contents(24), "map/wdb_rivers_f.b");
    EXPECT_EQ(newWarnings(), "");
    ctx->map.userMapFileMode = 2;
    std::snprintf(ctx->map.userMapFile, sizeof ctx->map.userMapFile, "%s",
                  dir.file("own.txt").c_str());
    EXPECT_EQ(contents(25), "own.txt");
    EXPECT_EQ(newWarnings(), "");

    EXPECT_EQ(contents(5), "none");
    std::string warnings = newWarnings();
    EXPECT_NE(warnings.find("Warning  36"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(dir.file("map/map5.dat")), std::string::npos) << warnings;
    ctx->map.userMapFileMode = 0;
    for (int n : {18, 25}) {
        EXPECT_EQ(contents(n), "none");
        warnings = newWarnings();
        EXPECT_NE(warnings.find("Warning  36"), std::string::npos) << warnings;
        EXPECT_NE(warnings.find(dir.path().string() + ")"), std::string::npos) << warnings;
    }
    // Without the environment's directory the program's own directory serves.
    unsetenv("KALVOT");
    ctx->output.programDirectorySet = 1;
    std::snprintf(ctx->output.programDirectory, sizeof ctx->output.programDirectory, "%s",
                  dir.path().c_str());
    EXPECT_EQ(contents(3), "map/map3.dat");
    ctx->output.programDirectorySet = 0;
    if (previous != nullptr) setenv("KALVOT", saved.c_str(), 1);
    // A user map file that is no regular file is refused at once: a folder, a pipe that nobody
    // writes, a device.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ctx->map.userMapFileMode = 1;
    for (const std::string& name :
         {dir.path().string(), dir.file("pipe"), std::string("/dev/zero")}) {
        std::snprintf(ctx->map.userMapFile, sizeof ctx->map.userMapFile, "%s", name.c_str());
        EXPECT_EQ(contents(25), "none") << name;
        warnings = newWarnings();
        EXPECT_NE(warnings.find("Warning  36"), std::string::npos) << warnings;
    }
    ctx->map.userMapFileMode = 0;
}
