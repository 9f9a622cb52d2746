/*
 * Checks how light and material settings are stored and how they become colours. The setting calls
 * write ctx->lighting; lightVertex combines it with a point, its normal and the view point, and
 * the triangle functions give a colour per corner, their mean, or one colour value. Light
 * positions depend on when they are set: angles given before the axis system wait for graf3d to
 * place them, while positions set inside it are kept as user values. Expected colours are worked
 * out by hand, mostly from an ambient part of 0.04 and a diffuse factor of 0.8. Calls number the
 * lights from 1, the arrays from 0.
 */
#include "draw/colour_tables.h"
#include "graphs/graphs_fixture.h"
#include "kalvot.h"
#include "raster/screen_driver_state.h"
#include "threed/lighting.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

using namespace kalvot;

class Lighting : public GraphsFixture {
protected:
    // The axis system of the 3-D tests: x 0..10, y -5..5, z 0..100 on a box of edges 2.
    void open3d() {
        // Edges of 2 centred on 0 make each box coordinate b run from -1 to 1, so user x = 5 + 5b,
        // y = 5b and z = 50 + 50b. The expected user values in the tests below rest on this
        // mapping.
        graf3d(0, 10, 0, 2, -5, 5, -5, 1, 0, 100, 0, 20);
        ASSERT_EQ(ctx->session.plotLevel, 3);
        for (float length : ctx->view3d.boxLengths) ASSERT_EQ(length, 2.0f);
        // Reading the warnings uses them up, so later checks see only those raised after this
        // point.
        newWarnings();
    }
    void setEye(float x, float y, float z) {
        ctx->view3d.viewPoint[0] = x;
        ctx->view3d.viewPoint[1] = y;
        ctx->view3d.viewPoint[2] = z;
    }
    // Fits white light and grey material only, since the three components must agree. A test with
    // coloured light calls lightVertex itself.
    float litRed(float x, float y, float z, float nx, float ny, float nz) {
        float r, g, b;
        lightVertex(ctx, x, y, z, nx, ny, nz, &r, &g, &b);
        EXPECT_EQ(r, g);
        EXPECT_EQ(g, b);
        return r;
    }
    // Uses up the warnings it reads, so each call answers for what happened since the last
    // reading. The padded width and the colon keep number 1 from matching 11.
    bool warned(int n) {
        char text[32];
        std::snprintf(text, sizeof text, "Warning %3d:", n);
        return newWarnings().find(text) != std::string::npos;
    }
};

constexpr double kSqrt57 = 7.54983443527075; // |(4, -5, 4)|, the default light's distance

TEST_F(Lighting, DefaultLightOnAPointFacingItOrAway) {
    setEye(8, -10, 8);
    const float n[3] = {float(4 / kSqrt57), float(-5 / kSqrt57), float(4 / kSqrt57)};
    // Global ambient 0.2 x material ambient 0.2, and the white light's diffuse part x 0.8.
    EXPECT_NEAR(litRed(0, 0, 0, n[0], n[1], n[2]), 0.84, 1e-6);
    EXPECT_NEAR(litRed(0, 0, 0, -n[0], -n[1], -n[2]), 0.04, 1e-6);
    // A constant attenuation of 0 divides every term that is not zero: the sum stops at 1.0,
    // and a point facing away keeps only the scene's ambient light.
    litopt(1, 0.0f, "CONS");
    // The zero is stored as 1e-10, which avoids a division by zero: the diffuse part becomes 0.8 /
    // 1e-10 = 8e9 before the sum is cut to 1.0.
    EXPECT_EQ(ctx->lighting.constantAttenuation[0], 1e-10f);
    EXPECT_EQ(litRed(0, 0, 0, n[0], n[1], n[2]), 1.0f);
    EXPECT_NEAR(litRed(0, 0, 0, -n[0], -n[1], -n[2]), 0.04, 1e-6);
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(Lighting, SpecularAttenuationAndASecondLight) {
    // Light 1 straight above the point at distance 2, attenuated by 1 + 0.5 d + 0.25 d^2 = 3;
    // light 2 ambient only, far off; the eye at 45 degrees in the x-z plane.
    setEye(3, 0, 3);
    matopt(0.5f, "SPEC");
    matopt(2.0f, "EXPO");
    litpos(1, 0, 0, 2, "ABS");
    litopt(1, 0.5f, "LINE");
    litopt(1, 0.25f, "QUAD");
    litmod(2, "ON");
    litpos(2, 100, 0, 0, "ABS");
    // Three different components show that the channels are not mixed up: with light 1 giving 1.05
    // / 3 = 0.35, the sums are 0.45, 0.51 and 0.57.
    litop3(2, 0.3f, 0.6f, 0.9f, "AMBI");
    litopt(2, 0.0f, "DIFF");
    litopt(2, 0.0f, "SPEC");
    EXPECT_EQ(newWarnings(), "");
    float rgb[3];
    lightVertex(ctx, 0, 0, 0, 0, 0, 1, &rgb[0], &rgb[1], &rgb[2]);
    // Light 1: N.L = 1, R = N, R.E = cos 45 degrees, squared 0.5.
    const double light1 = (0.8 + 0.5 * 0.5) / 3.0;
    const double ambient2[3] = {0.3 * 0.2, 0.6 * 0.2, 0.9 * 0.2};
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgb[k], 0.04 + light1 + ambient2[k], 1e-6) << k;
}

TEST_F(Lighting, RefusedSettingsChangeNothing) {
    struct Case {
        const char* what;
        void (*call)();
        int warning;
    };
    // Negative values give warning 1; a light number out of range or an unknown keyword gives
    // warning 2. The lambdas capture nothing, so they convert to plain function pointers.
    const Case cases[] = {
        {"litopt negative", [] { litopt(1, -0.5f, "DIFF"); }, 1},
        {"litopt negative attenuation", [] { litopt(1, -1.0f, "CONS"); }, 1},
        {"litop3 one negative component", [] { litop3(1, 0.5f, -0.1f, 0.5f, "SPEC"); }, 1},
        {"matopt negative", [] { matopt(-1.0f, "EXPO"); }, 1},
        {"matop3 negative", [] { matop3(0.1f, 0.1f, -0.1f, "AMBI"); }, 1},
        {"light number 0", [] { litopt(0, 0.5f, "DIFF"); }, 2},
        {"light number 9", [] { litpos(9, 1, 1, 1, "ABS"); }, 2},
        {"unknown keyword", [] { litop3(1, 0.5f, 0.5f, 0.5f, "SHIN"); }, 2},
        {"unknown light keyword", [] { light("DIM"); }, 2},
    };
    // Compared as a whole, so a partial write shows too, such as litop3 storing its first 0.5
    // before it meets the -0.1.
    const LightingState before = ctx->lighting;
    for (const Case& c : cases) {
        c.call();
        EXPECT_TRUE(warned(c.warning)) << c.what;
        EXPECT_EQ(std::memcmp(&before, &ctx->lighting, sizeof before), 0) << c.what;
    }
}

TEST_F(Lighting, MaterialSidesFollowTheChosenSide) {
    LightingState& l = ctx->lighting;
    // Side 2 stands for both sides, which the first matop3 call relies on.
    ASSERT_EQ(ctx->view3d.materialSide, 2);
    matopt(0.5f, "AMBI"); // the front side only, whatever side is chosen
    EXPECT_EQ(l.materialAmbient[2], 0.5f);
    EXPECT_EQ(l.backMaterialAmbient[2], 0.2f);
    matop3(0.1f, 0.2f, 0.3f, "AMBI"); // both sides
    EXPECT_EQ(l.materialAmbient[0], 0.1f);
    EXPECT_EQ(l.backMaterialAmbient[2], 0.3f);
    // Side 1 is the back. The exponent set by matopt follows it as well: the back gets 5 and the
    // front stays at 0.
    ctx->view3d.materialSide = 1;
    matop3(0.7f, 0.7f, 0.7f, "DIFF");
    matopt(5.0f, "EXPO");
    EXPECT_EQ(l.materialDiffuse[0], 0.8f);
    EXPECT_EQ(l.backMaterialDiffuse[0], 0.7f);
    EXPECT_EQ(l.materialExponent, 0.0f);
    EXPECT_EQ(l.backMaterialExponent, 5.0f);
    // Side 0 is the front, so the back's specular part keeps its 0.
    ctx->view3d.materialSide = 0;
    matop3(0.4f, 0.4f, 0.4f, "SPEC");
    EXPECT_EQ(l.materialSpecular[0], 0.4f);
    EXPECT_EQ(l.backMaterialSpecular[0], 0.0f);
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(Lighting, AnglesBeforeTheAxisSystemArePlacedByIt) {
    litpos(3, 45, 30, 4, "ANGL");
    // A reference, not a copy: the checks after open3d() see what graf3d has written into the same
    // state.
    const LightingState& l = ctx->lighting;
    EXPECT_EQ(l.lightPositionMode[2], 3);
    EXPECT_EQ(l.lightX[2], 45.0f);
    EXPECT_EQ(l.lightY[2], 30.0f);
    EXPECT_EQ(l.lightZ[2], 4.0f);
    open3d();
    // 4 cos 30 sin 45, 4 cos 30 cos 45, 4 sin 30 in box coordinates.
    EXPECT_EQ(l.lightPositionMode[2], 1);
    EXPECT_NEAR(l.lightX[2], 2.4494897, 1e-5);
    EXPECT_NEAR(l.lightY[2], 2.4494897, 1e-5);
    EXPECT_NEAR(l.lightZ[2], 2.0, 1e-5);
}

TEST_F(Lighting, InsideTheAxisSystemPositionsAreKeptInUserValues) {
    open3d();
    struct Case {
        float x, y, z;
        const char* form;
        // In the first case box (1, 0.5, -1) becomes 5 + 5 = 10, 5 x 0.5 = 2.5 and 50 - 50 = 0.
        // Angles go through box coordinates first, and user values are kept as given.
        double user[3];
    } const cases[] = {
        {1, 0.5f, -1, "ABS", {10, 2.5, 0}},
        {90, 0, 1, "ANGL", {10, 0, 50}},    // box (1, 0, 0)
        {0, -90, 0.5f, "ANGL", {5, 0, 25}}, // box (0, 0, -0.5)
        {7, -2, 30, "USER", {7, -2, 30}},
    };
    const LightingState& l = ctx->lighting;
    for (const Case& c : cases) {
        litpos(4, c.x, c.y, c.z, c.form);
        // Mode 2 marks user values, and every form must end there, including those given in box
        // coordinates or as angles.
        EXPECT_EQ(l.lightPositionMode[3], 2) << c.form;
        EXPECT_NEAR(l.lightX[3], c.user[0], 1e-5) << c.form;
        EXPECT_NEAR(l.lightY[3], c.user[1], 1e-5) << c.form;
        EXPECT_NEAR(l.lightZ[3], c.user[2], 1e-5) << c.form;
    }
    EXPECT_EQ(newWarnings(), "");
}

TEST_F(Lighting, LightInUserValuesShinesFromItsPlaceInTheBox) {
    open3d();
    setEye(4, -5, 4);
    litpos(1, 1, 0, 0, "ABS"); // on the box face x = 1, kept as user values (10, 0, 50)
    ASSERT_EQ(ctx->lighting.lightPositionMode[0], 2);
    // A point at the centre facing +x is lit head-on; read as box values (10, 0, 50) the light
    // would stand almost overhead and give 0.04 + 0.8 x 10 / sqrt(2600).
    EXPECT_NEAR(litRed(0, 0, 0, 1, 0, 0), 0.84, 1e-6);
    // Shading converts the position for its own use and must not write it back, or the next vertex
    // would convert a converted value.
    EXPECT_EQ(ctx->lighting.lightPositionMode[0], 2);
    EXPECT_FLOAT_EQ(ctx->lighting.lightX[0], 10.0f);
}

// The normal is the cross product of the edges from the first corner to the second and to the
// third, scaled to length 1: (0, 3, 0) x (0, 0, 3) = (9, 0, 0) gives (1, 0, 0). The reversed flag
// turns its sign.
TEST_F(Lighting, FaceNormalOfATriangle) {
    struct Case {
        const char* what;
        float x[3], y[3], z[3];
        int reversed;
        float n[3];
    } const cases[] = {
        {"counter-clockwise in x-y", {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 0, {0, 0, 1}},
        {"reversed", {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, 1, {0, 0, -1}},
        {"large, in y-z", {5, 5, 5}, {0, 3, 0}, {0, 0, 3}, 0, {1, 0, 0}},
        {"slanted", {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, 0, {0, -1, 0}},
        {"collinear left as it is", {0, 1, 2}, {0, 1, 2}, {0, 1, 2}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        float n[3];
        // For collinear corners the product is zero and must not be divided by its length: that
        // would give NaN, which fails the comparison.
        faceNormal(c.x, c.y, c.z, &n[0], &n[1], &n[2], c.reversed);
        for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(n[k], c.n[k]) << c.what << " " << k;
    }
}

// The triangle (0,0,0), (2,0,0), (0,2,0) under a light at (0,0,2): the first corner is lit
// head-on, the other two at 45 degrees.
TEST_F(Lighting, LitPolygonKeepsCornersOrTakesTheirMean) {
    setEye(0, 0, 10);
    litpos(1, 0, 0, 2, "ABS");
    const float x[3] = {0, 2, 0}, y[3] = {0, 0, 2}, z[3] = {0, 0, 0};
    // In numbers: 0.84 at the first corner, about 0.6057 at the other two, and a mean of about
    // 0.6838.
    const double head = 0.84, slanted = 0.04 + 0.8 * std::sqrt(0.5);
    const double corners[3] = {head, slanted, slanted}, mean = (head + 2 * slanted) / 3;
    // A start value that must survive wherever no single colour is returned.
    const int32_t untouched = 12345;
    // With a z-buffer or pixel access no flat colour is returned, and shading decides in the
    // z-buffer cases whether corners keep their colours or take the mean. With neither, the
    // corners stay as they are and the mean comes back as one colour value, whatever the shading
    // flag says.
    struct Case {
        const char* what;
        int zBuffer, imageMode, shading;
        bool perCorner; // corners keep their colours; else they get the mean
        bool flat;      // one colour value is returned
    } const cases[] = {
        {"z-buffer, shading", 1, 0, 1, true, false},
        {"pixel access, shading", 0, 1, 1, true, false},
        {"z-buffer, no shading", 1, 0, 0, false, false},
        {"neither, shading", 0, 0, 1, true, true},
        {"neither", 0, 0, 0, true, true},
    };
    // The second points of the vertex normals: below the corners, or above them reversed.
    const float below[3] = {-3, -3, -3}, above[3] = {1, 1, 1};
    for (const Case& c : cases) {
        ctx->view3d.zBufferActive = c.zBuffer;
        ctx->image.imageModeActive = c.imageMode;
        ctx->curve.zBufferShading = c.shading;
        // All three forms describe the same upward normal, so they share the expected values.
        for (int form = 0; form < 3; ++form) {
            float r[3], g[3], b[3];
            int32_t colour = untouched;
            // A vertex normal runs from the second point to the corner: (0, 0, 3) in form 1, and
            // (0, 0, -1) in form 2, which the reversed flag turns up. It must be scaled to length
            // 1, or the 3 would triple the diffuse part.
            if (form == 0)
                litTriangleFaceNormal(ctx, x, y, z, r, g, b, 3, &colour, 0);
            else
                litTriangleVertexNormals(ctx, x, y, z, x, y, form == 1 ? below : above, r, g, b, 3,
                                         &colour, form == 2 ? 1 : 0);
            const std::string what = std::string(c.what) + " form " + std::to_string(form);
            for (int i = 0; i < 3; ++i) {
                EXPECT_NEAR(r[i], c.perCorner ? corners[i] : mean, 1e-6) << what << i;
                EXPECT_EQ(r[i], b[i]) << what << i;
            }
            const float m = static_cast<float>(mean);
            EXPECT_EQ(colour, c.flat ? rgbToColour(m, m, m) : untouched) << what;
        }
    }
    ctx->view3d.zBufferActive = ctx->image.imageModeActive = 0;
}

TEST_F(Lighting, SwitchesReachTheStateAndTheScreenDriver) {
    light("ON");
    EXPECT_EQ(ctx->lighting.lightingOn, 1);
    // Stops the test before a null pointer is read through below.
    ASSERT_NE(ctx->screenDriver, nullptr);
    EXPECT_EQ(ctx->screenDriver->optionThreeValue, 1);
    light("OFF");
    EXPECT_EQ(ctx->lighting.lightingOn, 0);
    EXPECT_EQ(ctx->screenDriver->optionThreeValue, 0);
    litmod(1, "OFF");
    litmod(8, "ON");
    EXPECT_EQ(ctx->lighting.lightOn[0], 0);
    EXPECT_EQ(ctx->lighting.lightOn[7], 1);
    EXPECT_EQ(newWarnings(), "");
    // After the plot: litmod warns and still acts, light warns and does not.
    kalfin();
    // Counting from here shows that each of the two late calls adds exactly one warning, whether
    // or not it takes effect.
    const int warnings = ctx->message.warningCount;
    litmod(8, "OFF");
    EXPECT_EQ(ctx->message.warningCount, warnings + 1);
    EXPECT_EQ(ctx->lighting.lightOn[7], 0);
    light("ON");
    EXPECT_EQ(ctx->message.warningCount, warnings + 2);
    EXPECT_EQ(ctx->lighting.lightingOn, 0);
}

TEST_F(Lighting, SwappingSidesExchangesMaterialsOnlyWithLightingOn) {
    LightingState& l = ctx->lighting;
    // Only the front gets the new values, so the back keeps its 0.8 and 0 as a contrast for the
    // exchange.
    ctx->view3d.materialSide = 0;
    matop3(0.1f, 0.2f, 0.3f, "DIFF");
    matopt(7.0f, "EXPO");
    ctx->view3d.outlineColour = 4;
    ctx->view3d.otherSideOutlineColour = 5;
    // With lighting off the outline colours change places, but the front material keeps its 0.1.
    swapMaterialSides(ctx);
    EXPECT_EQ(ctx->view3d.outlineColour, 5);
    EXPECT_EQ(l.materialDiffuse[0], 0.1f);
    light("ON");
    // The second swap brings the outline colour back to 4, while the materials are exchanged for
    // the first time.
    swapMaterialSides(ctx);
    EXPECT_EQ(ctx->view3d.outlineColour, 4);
    EXPECT_EQ(l.materialDiffuse[0], 0.8f);
    EXPECT_EQ(l.backMaterialDiffuse[2], 0.3f);
    EXPECT_EQ(l.materialExponent, 0.0f);
    EXPECT_EQ(l.backMaterialExponent, 7.0f);
}

} // namespace
