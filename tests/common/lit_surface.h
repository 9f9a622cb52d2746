// A lit surface for the pictures of the 3-D routines: z = sin x cos y over -3..3 on a grid of
// 40 x 40 points in a 3-D axis system, each grid cell a quadrilateral whose corners are lit with
// their own normals by the default light and an orange material; and two pictures of one page
// compared by their colours.
#pragma once

#include "common/page_pictures.h"
#include "devices/external_tools.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "platform/png_reader.h"
#include "platform/surface.h"
#include "threed/lighting.h"
#include "threed/projection_3d.h"
#include "threed/surfaces_3d.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

// The 3-D axis system of the surface: x and y from -3 to 3, z from -1 to 1; drawAxes false
// leaves its box and axes out of the picture.
inline void litSurfaceAxes(PlotContext* ctx, bool drawAxes) {
    ctx->axisSystem.axesSuppressed = drawAxes ? 0 : 1;
    graf3d(-3, 3, -3, 1, -3, 3, -3, 1, -1, 1, -1, 0.5);
}

// The surface, lit: orange diffuse reflectance under the default white light. Every cell goes
// through surfaceTriangle3d, which draws it as the z-buffer, depth sorting or neither is on.
inline void drawLitSurface(PlotContext* ctx) {
    using namespace kalvot;
    light("ON");
    matop3(1.0f, 0.6f, 0.15f, "DIFF");
    constexpr int n = 40;
    // Box units per user unit along each axis: a normal turns with the inverse scales.
    float b0[3], b1[3];
    userToBox3d(ctx, 0, 0, 0, &b0[0], &b0[1], &b0[2]);
    userToBox3d(ctx, 1, 1, 1, &b1[0], &b1[1], &b1[2]);
    const float sx = b1[0] - b0[0], sy = b1[1] - b0[1], sz = b1[2] - b0[2];
    const auto at = [](int k) { return -3.0f + 6.0f * static_cast<float>(k) / (n - 1); };
    for (int j = 0; j + 1 < n; ++j)
        for (int i = 0; i + 1 < n; ++i) {
            float x[8], y[8], z[8], u[8], v[8], w[8], r[8], g[8], b[8];
            const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
            for (int c = 0; c < 4; ++c) {
                const float ux = at(corners[c][0]), uy = at(corners[c][1]);
                userToBox3d(ctx, ux, uy, std::sin(ux) * std::cos(uy), &x[c], &y[c], &z[c]);
                // The upward normal (-dz/dx, -dz/dy, 1) of the surface, in box units; the
                // second point lies one normal below the corner.
                const float nx = -std::cos(ux) * std::cos(uy) * sz / sx;
                const float ny = std::sin(ux) * std::sin(uy) * sz / sy;
                u[c] = x[c] - nx;
                v[c] = y[c] - ny;
                w[c] = z[c] - 1.0f;
            }
            int32_t colour = 0;
            litTriangleVertexNormals(ctx, x, y, z, u, v, w, r, g, b, 4, &colour, 0);
            surfaceTriangle3d(ctx, x, y, z, r, g, b, 4, colour);
        }
}

// The plot's page of width x height pixels cut from a picture of the paper on which it begins
// at (left, top) pixels; white beyond the paper.
inline win::Surface pageOfPaper(const win::Surface& paper, double left, double top, int width,
                                int height) {
    win::Surface page(width, height);
    const int dx = static_cast<int>(std::lround(left)), dy = static_cast<int>(std::lround(top));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (x + dx < paper.width && y + dy < paper.height)
                page.row(y)[x] = paper.row(y + dy)[x + dx];
    return page;
}

// A PostScript plot file (deviceScale as its plot had) drawn by Ghostscript (gs) at
// pixelsPerUnit pixels a plot unit, and its page cut out: PostScript puts the page 10 mm from the
// left and 7.5 mm from the top of the upright A4 paper (200 and 150 of its units of 1/20 mm).
inline win::Surface postScriptPage(const std::string& gs, const std::string& file,
                                   const std::string& directory, float deviceScale,
                                   double pixelsPerUnit, int width, int height) {
    constexpr double pointsPerUnit = 0.1417322835;
    const double dpi = 72.0 * pixelsPerUnit / (deviceScale * pointsPerUnit);
    const std::string out = directory + "/gs.png";
    const ToolRun run =
        runTool(gs + " -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m " + "-sPAPERSIZE=a4 -r" +
                std::to_string(dpi) + " -sOutputFile=" + out + " " + file);
    EXPECT_EQ(run.status, 0) << run.output;
    win::Surface paper;
    EXPECT_EQ(win::readPng(out, paper), win::PngStatus::ok) << out;
    const double perDeviceUnit = pixelsPerUnit / deviceScale;
    return pageOfPaper(upright(paper), 200 * perDeviceUnit, 150 * perDeviceUnit, width, height);
}

// A PDF plot file (deviceScale points a plot unit) drawn by pdftoppm at pixelsPerUnit pixels a
// plot unit; its page is the PDF page.
inline win::Surface pdfPage(const std::string& pdftoppm, const std::string& file,
                            const std::string& directory, float deviceScale, double pixelsPerUnit,
                            int width, int height) {
    const double dpi = 72.0 * pixelsPerUnit / deviceScale;
    const ToolRun run = runTool(pdftoppm + " -png -singlefile -r " + std::to_string(dpi) + " " +
                                file + " " + directory + "/pdftoppm");
    EXPECT_EQ(run.status, 0) << run.output;
    win::Surface paper;
    EXPECT_EQ(win::readPng(directory + "/pdftoppm.png", paper), win::PngStatus::ok);
    return pageOfPaper(paper, 0, 0, width, height);
}

// How far two pictures of the same page lie apart, each taken as blocks of block x block
// pixels (so that edges drawn a pixel apart weigh little): the mean difference of a block's
// mean channel, and the share of blocks with a channel off by more than `threshold`.
struct ColourAgreement {
    double meanDifference = 0;
    double shareOff = 0;
};

inline ColourAgreement colourAgreement(const win::Surface& a, const win::Surface& b, int block,
                                       int threshold) {
    ColourAgreement result;
    const int columns = std::min(a.width, b.width) / block;
    const int rows = std::min(a.height, b.height) / block;
    if (columns == 0 || rows == 0) return {255, 1};
    long long off = 0;
    double sum = 0;
    const auto meanOf = [block](const win::Surface& p, int bx, int by, int shift) {
        int total = 0;
        for (int y = by * block; y < (by + 1) * block; ++y)
            for (int x = bx * block; x < (bx + 1) * block; ++x)
                total += static_cast<int>(p.row(y)[x] >> shift & 0xFF);
        return static_cast<double>(total) / (block * block);
    };
    for (int by = 0; by < rows; ++by)
        for (int bx = 0; bx < columns; ++bx) {
            bool blockOff = false;
            for (const int shift : {16, 8, 0}) {
                const double d = std::abs(meanOf(a, bx, by, shift) - meanOf(b, bx, by, shift));
                sum += d;
                blockOff = blockOff || d > threshold;
            }
            off += blockOff;
        }
    const double blocks = static_cast<double>(columns) * rows;
    result.meanDifference = sum / (3 * blocks);
    result.shareOff = static_cast<double>(off) / blocks;
    return result;
}
