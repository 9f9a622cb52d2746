// mapimg: an image of 5-degree cells drawn onto a cylindrical map (upright cells as
// rectangles) and an azimuthal one (cells as triangle pairs, those on the far side left out),
// on the memory raster, compared with the reference pictures in tests/fixtures/threed.
#include "common/png_files.h"
#include "graphs/axis_clipping.h"
#include "kalvot.h"
#include "raster/raster_fixture.h"

#include <algorithm>
#include <string>

using namespace kalvot;

namespace {

class MapImage : public RasterFixture {
protected:
    // A PNG file of w x h pixels, red growing from left to right, green from top to bottom.
    std::string gradientFile(int w, int h) {
        png_files::Bytes rows;
        for (int j = 0; j < h; ++j) {
            rows.push_back(0);
            for (int i = 0; i < w; ++i)
                rows.insert(rows.end(),
                            {static_cast<uint8_t>(255 * i / std::max(w - 1, 1)),
                             static_cast<uint8_t>(255 * j / std::max(h - 1, 1)), uint8_t(128)});
        }
        const png_files::Bytes file = png_files::pngOf(
            {png_files::header(w, h), png_files::imageData(rows), png_files::iend});
        dir.write("cells.png", std::string(file.begin(), file.end()));
        return dir.file("cells.png");
    }
    void openMap(const char* projection, float ya, float ye) {
        ASSERT_TRUE(openRaster("VIRT", true));
        ctx->axisSettings.axisLength[0] = 1800;
        ctx->axisSettings.axisLength[1] = 1400;
        projct(projection);
        grafmp(-180.0f, 180.0f, -180.0f, 60.0f, ya, ye, ya, 30.0f);
    }
};

TEST_F(MapImage, CellsOnCylindricalAndAzimuthalMaps) {
    struct Case {
        const char* projection;
        float ya, ye;
        const char* reference;
    };
    const Case cases[] = {
        {"MERC", -80.0f, 80.0f, "map_image_cylindrical.png"},
        {"ORTH", -90.0f, 90.0f, "map_image_azimuthal.png"},
    };
    for (const Case& c : cases) {
        resetContext();
        ctx->message.warningUnit = 6;
        openMap(c.projection, c.ya, c.ye);
        // Cells of 5 degrees: columns at longitudes -177.5 to 177.5, rows at latitudes 87.5
        // down to -87.5.
        mapimg(gradientFile(72, 36).c_str(), 5.0f, 0.0f, 0.0f, -5.0f, -177.5f, 87.5f);
        expectMatchesReference(picture(), std::string(KALVOT_FIXTURES) + "/threed/" + c.reference,
                               true);
        kalfin();
    }
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
}

// A cell wholly on the far side of an azimuthal map is left out, whether or not the map is
// drawn as a circle.
TEST_F(MapImage, FarSideCellsAreSkippedOnEveryAzimuthalMap) {
    for (const int circular : {0, 1}) {
        resetContext();
        openMap("ORTH", -90.0f, 90.0f);
        ctx->axisSystem.mapCircularArea = circular;
        // What the map has still to draw goes out first.
        clipToAxisSystem(ctx, 0);
        clipToAxisSystem(ctx, 1);
        const win::Surface before = picture();
        // One pixel 20 degrees wide at longitude 180, where the map shows the back of the globe.
        mapimg(gradientFile(1, 1).c_str(), 20.0f, 0.0f, 0.0f, -20.0f, 180.0f, 0.0f);
        const win::Surface after = picture();
        int changed = 0, first = -1;
        for (size_t k = 0; k < after.pixels.size(); ++k)
            if (after.pixels[k] != before.pixels[k]) {
                ++changed;
                if (first < 0) first = static_cast<int>(k);
            }
        EXPECT_EQ(changed, 0) << "circular " << circular << " first at " << first % after.width
                              << "," << first / after.width;
        kalfin();
    }
}

} // namespace
