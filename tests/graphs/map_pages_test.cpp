// One PostScript page per group of projections (cylindrical, pseudo-cylindrical, conical,
// azimuthal), each with its graticule, its labels in map degrees and map curves (a great
// circle, a thick curve, symbols), rendered by Ghostscript in one run and compared with the
// reference pictures in tests/fixtures/graphs.
//
// The references are written anew only on purpose, after looking at what changed:
//   KALVOT_UPDATE_SNAPSHOTS=1 build/tests/graphs_tests --gtest_filter='MapPages.*'

#include "common/page_pictures.h"
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "kernel/plot_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct MapPage {
    const char* projection;
    float xa, xe, xor_, xstp, ya, ye, yor, ystp;
    int lengthX, lengthY; // axis lengths that the projected map fills
    const char* reference;
};

const MapPage pages[] = {
    {"MERC", -180.0f, 180.0f, -180.0f, 60.0f, -80.0f, 80.0f, -80.0f, 20.0f, 1806, 1400,
     "cylindrical.png"},
    {"HAMM", -180.0f, 180.0f, -180.0f, 60.0f, -90.0f, 90.0f, -90.0f, 30.0f, 2000, 1000,
     "pseudo_cylindrical.png"},
    {"CONF", -40.0f, 60.0f, -40.0f, 20.0f, 30.0f, 75.0f, 30.0f, 15.0f, 1600, 1300, "conical.png"},
    {"ORTH", -180.0f, 180.0f, -180.0f, 30.0f, -90.0f, 90.0f, -90.0f, 30.0f, 1400, 1400,
     "azimuthal.png"},
};

// Map labels in degrees without decimals, latitude labels beside round outlines, a frame, the
// page's axis lengths.
void mapSettings(PlotContext* ctx, const MapPage& p) {
    AxisSettings& a = ctx->axisSettings;
    a.axisLength[0] = p.lengthX;
    a.axisLength[1] = p.lengthY;
    for (int axis = 0; axis < 2; ++axis) {
        a.labelMode[axis] = 2;
        a.labelDecimals[axis] = -1;
    }
    ctx->map.mapLabelOption = 3;
    ctx->axisSystem.frameThickness = 3;
}

// The graticule as map curves: meridians every xstp, parallels every ystp.
void drawGraticule(const MapPage& p) {
    std::vector<float> x, y;
    for (float lon = p.xa; lon <= p.xe + 0.01f; lon += p.xstp) {
        x = {lon, lon};
        y = {p.ya, p.ye};
        curvmp(x.data(), y.data(), 2);
    }
    for (float lat = p.yor; lat <= p.ye + 0.01f; lat += p.ystp) {
        x = {p.xa, p.xe};
        y = {lat, lat};
        curvmp(x.data(), y.data(), 2);
    }
}

void drawMapPage(PlotContext* ctx, const MapPage& p) {
    height(40);
    messag(("Projection " + std::string(p.projection)).c_str(), 300, 120);
    height(28);
    mapSettings(ctx, p);
    projct(p.projection);
    grafmp(p.xa, p.xe, p.xor_, p.xstp, p.ya, p.ye, p.yor, p.ystp);
    color("GREE");
    drawGraticule(p);
    // A great circle from Lisbon to Tokyo, thick.
    color("RED");
    ctx->map.mapCurveInterpolation = 2;
    ctx->curve.curveThickness = 4;
    const float routeX[] = {-9.1f, 139.7f}, routeY[] = {38.7f, 35.7f};
    curvmp(routeX, routeY, 2);
    ctx->curve.curveThickness = 1;
    ctx->map.mapCurveInterpolation = 1;
    // A closed curve of straight steps in degrees with a symbol at every point.
    color("BLUE");
    ctx->curve.symbolFrequency = 1;
    ctx->curve.symbolNumber = 3;
    const float boxX[] = {0.0f, 40.0f, 40.0f, 0.0f, 0.0f},
                boxY[] = {40.0f, 40.0f, 60.0f, 60.0f, 40.0f};
    curvmp(boxX, boxY, 5);
    ctx->curve.symbolFrequency = 0;
    color("FORE");
    endgrf();
}

} // namespace

class MapPages : public PlotFixture {};

TEST_F(MapPages, EachProjectionGroupRendersAsItsReference) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    std::vector<std::string> files;
    for (const MapPage& p : pages) {
        ASSERT_TRUE(openPlot("PS"));
        drawMapPage(ctx, p);
        const std::string name = ctx->output.plotFileName;
        kalfin();
        files.push_back(dir.file(name));
        resetContext();
    }
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
    const std::vector<win::Surface> pictures =
        renderPages(GS_PROGRAM, dir.path().string(), files, 60);
    ASSERT_EQ(pictures.size(), std::size(pages));
    for (size_t i = 0; i < pictures.size(); ++i)
        expectMatchesReference(pictures[i],
                               std::string(KALVOT_FIXTURES) + "/graphs/" + pages[i].reference);
}
