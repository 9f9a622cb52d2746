// A lit surface drawn three ways: z-buffered into a PNG file's raster, depth sorted on a
// PostScript page drawn by Ghostscript, and z-buffered by OpenGL and read back from its frame
// buffer. The three pictures agree with each other and each matches its reference picture.
#include "common/lit_surface.h"
#include "common/page_pictures.h"
#include "screen/screen_fixture.h"
#include "threed/surface_triangles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace kalvot;

// The raster of the PNG file and the OpenGL window, and the page cut from Ghostscript's picture.
constexpr int pageWidth = 421, pageHeight = 298;

class LitSurface : public ScreenFixture {
protected:
    // A plot on white paper whose page is pageWidth x pageHeight pixels.
    bool openPage(const char* keyword) {
        ctx->session.requestedColourMode = 2;
        ctx->image.imageColourMode = 1;
        ctx->session.windowGeometryMode = 2;
        ctx->session.userWindowGeometry[2] = pageWidth;
        ctx->session.userWindowGeometry[3] = pageHeight;
        if (!openScreen(keyword)) return false;
        litSurfaceAxes(ctx, false);
        return ctx->session.plotLevel == 3;
    }
    // The surface with its corners' colours shaded across each triangle.
    bool zBuffered() {
        ctx->curve.zBufferShading = 1;
        if (zbfini() != 0) return false;
        drawLitSurface(ctx);
        return true;
    }

    win::Surface pngPicture() {
        if (!openPage("PNG") || !zBuffered()) return {};
        pixelsPerUnit = ctx->session.deviceScale;
        zbffin();
        kalfin();
        win::Surface picture;
        EXPECT_EQ(win::readPng(dir.file(ctx->output.plotFileName), picture), win::PngStatus::ok);
        return picture;
    }
    // Each cell filled in its mean colour, farthest first.
    win::Surface postScriptPicture() {
        if (!openPage("POST")) return {};
        const float deviceScale = ctx->session.deviceScale;
        int status = 0;
        flushDepthSortedPolygons(ctx, 0, 0, &status);
        drawLitSurface(ctx);
        flushDepthSortedPolygons(ctx, 1, 0, &status);
        const std::string file = dir.file(ctx->output.plotFileName);
        kalfin();
        return postScriptPage(GS_PROGRAM, file, dir.path().string(), deviceScale, pixelsPerUnit,
                              pageWidth, pageHeight);
    }
    // The frame buffer read with glReadPixels.
    win::Surface openGlPicture() {
        if (!openPage("GL") || !zBuffered()) return {};
        const int w = state()->pageWidthPx, h = state()->pageHeightPx;
        std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
        screenReadPixels(ctx, rgb.data(), 0, 0, w, h, 1);
        zbffin();
        kalfin();
        win::Surface picture(w, h);
        for (size_t i = 0; i < picture.pixels.size(); ++i)
            picture.pixels[i] =
                static_cast<uint32_t>(rgb[3 * i] << 16 | rgb[3 * i + 1] << 8 | rgb[3 * i + 2]);
        return picture;
    }
    double pixelsPerUnit = 0; // the PNG raster's
};

} // namespace

// Tolerance: over blocks of 3 x 3 pixels, the mean difference of a channel at most 2 (of 255)
// and at most 2 % of the blocks with a channel off by more than 48 (0.75 and 0.8 % are the most
// seen). What may differ: Gouraud
// shading (z-buffer) against one mean colour per cell (depth sort), and the rasterisers' edges.
TEST_F(LitSurface, ZBufferedDepthSortedAndOpenGlPicturesAgree) {
    REQUIRE_TOOL(GS_PROGRAM, "ghostscript");
    const win::Surface png = pngPicture();
    resetContext();
    const win::Surface ps = postScriptPicture();
    resetContext();
    const win::Surface gl = openGlPicture();
    EXPECT_EQ(captured().find("<<<< Warning"), std::string::npos) << captured();
    const std::string fixtures = std::string(KALVOT_FIXTURES) + "/screen/";
    expectMatchesReference(png, fixtures + "lit_surface_png.png");
    expectMatchesReference(ps, fixtures + "lit_surface_ps.png");
    expectMatchesReference(gl, fixtures + "lit_surface_gl.png");
    const struct {
        const char* name;
        const win::Surface &a, &b;
    } pairs[] = {
        {"PNG, PostScript", png, ps}, {"PNG, OpenGL", png, gl}, {"PostScript, OpenGL", ps, gl}};
    for (const auto& p : pairs) {
        ASSERT_EQ(p.a.width, p.b.width) << p.name;
        ASSERT_EQ(p.a.height, p.b.height) << p.name;
        const ColourAgreement agreement = colourAgreement(p.a, p.b, 3, 48);
        EXPECT_LE(agreement.meanDifference, 2.0) << p.name;
        EXPECT_LE(agreement.shareOff, 0.02) << p.name;
    }
}
