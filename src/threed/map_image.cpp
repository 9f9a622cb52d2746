// mapimg: an image file drawn onto the current map, each pixel a cell of longitudes and
// latitudes filled in its colour.
#include "draw/area_fill.h"
#include "draw/colour_tables.h"
#include "graphs/axis_clipping.h"
#include "graphs/axis_hooks.h"
#include "graphs/map_curves.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/image_readers.h"
#include "raster/loaded_image.h"
#include "threed/surface_triangles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace kalvot {

namespace {

// The georeference of the image: pixel column i and row j (their centres) at longitude
// c + a i + b j and latitude f + d i + e j.
struct Georeference {
    double a, d, b, e, c, f;
    float lon(double i, double j) const { return static_cast<float>(c + a * i + b * j); }
    float lat(double i, double j) const { return static_cast<float>(f + d * i + e * j); }
};

bool projected(PlotContext* ctx, float lon, float lat, float* x, float* y) {
    userToPlotWithProjection(ctx, lon, lat, x, y);
    return std::isfinite(*x) && std::isfinite(*y);
}

// The cell of pixel (i, j) when the map shows it: its two diagonal corners projected.
bool cellCorners(PlotContext* ctx, const Georeference& g, int i, int j, float px[2], float py[2]) {
    const int code = ctx->map.projectionCode;
    const float lons[4] = {g.lon(i - 0.5, j - 0.5), g.lon(i + 0.5, j + 0.5),
                           g.lon(i + 0.5, j - 0.5), g.lon(i - 0.5, j + 0.5)};
    const float lats[4] = {g.lat(i - 0.5, j - 0.5), g.lat(i + 0.5, j + 0.5),
                           g.lat(i + 0.5, j - 0.5), g.lat(i - 0.5, j + 0.5)};
    // Azimuthal maps leave out cells wholly beyond the clip colatitude, pseudo-cylindrical
    // maps cells wholly beyond one edge of the map's range.
    if (code >= 30 && code <= 39 && classifyByClipLatitude(ctx, lons, lats, 2) == 1) return false;
    if (code >= 10 && code <= 19) {
        const float* scaling = ctx->axisSystem.axisScaling;
        if (classifyPointsInRect(lons, lats, 4, scaling[0], scaling[1], scaling[4], scaling[5]) ==
            1)
            return false;
    }
    return projected(ctx, lons[0], lats[0], &px[0], &py[0]) &&
           projected(ctx, lons[1], lats[1], &px[1], &py[1]);
}

void drawMapImage(PlotContext* ctx, const LoadedImage& image, const Georeference& g) {
    const float tiny = ctx->session.tinyValue;
    const int code = ctx->map.projectionCode;
    const bool upright = std::fabs(g.d) <= tiny && std::fabs(g.b) <= tiny && code < 10;
    for (int j = 0; j < image.height; ++j)
        for (int i = 0; i < image.width; ++i) {
            const uint8_t* p =
                image.rgb + 3 * (static_cast<size_t>(j) * static_cast<size_t>(image.width) +
                                 static_cast<size_t>(i));
            const int colour = rgbToColour(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f);
            float x[2], y[2];
            if (upright) {
                if (!projected(ctx, g.lon(i - 0.5, 0), g.lat(0, j - 0.5), &x[0], &y[0]) ||
                    !projected(ctx, g.lon(i + 0.5, 0), g.lat(0, j + 0.5), &x[1], &y[1]))
                    continue;
                fillRectangle(ctx, std::min(x[0], x[1]), std::min(y[0], y[1]), std::max(x[0], x[1]),
                              std::max(y[0], y[1]), colour);
                continue;
            }
            if (!cellCorners(ctx, g, i, j, x, y)) continue;
            const float t1x[3] = {x[0], x[1], x[1]}, t1y[3] = {y[0], y[0], y[1]};
            const float t2x[3] = {x[0], x[1], x[0]}, t2y[3] = {y[0], y[1], y[1]};
            filledTriangle(ctx, t1x, t1y, colour);
            filledTriangle(ctx, t2x, t2y, colour);
        }
}

} // namespace

} // namespace kalvot

extern "C" void mapimg(const char* file, float a, float d, float b, float e, float c, float f) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(2, 3, "mapimg");
    if (ctx == nullptr) return;
    int w = 0, h = 0, headerStatus = 0;
    const int type = detectFileType(ctx, file, &w, &h, &headerStatus);
    if (type == -1) {
        warn(ctx, 36);
        return;
    }
    if (!imageFileType(type)) {
        warn(ctx, 56);
        return;
    }
    // The header's status is that of its picture's reader, but for five samples a pixel (the
    // status of ldimg's reader of them): the TIFF reader refuses those as a feature it does not
    // read, as incfil's does.
    if (headerStatus != 0 && type != FileTiffFiveSamples) {
        warnImageReadStatus(ctx, headerStatus);
        return;
    }
    int status = 0;
    readImageFile(ctx, type, file, 0, 0, 0, 0, 0, &status);
    if (status != 0) {
        freeLoadedImage(ctx);
        warnImageReadStatus(ctx, status);
        return;
    }
    const int code = ctx->map.projectionCode;
    const bool clipped = code < 10 || code > 19;
    if (clipped) clipToAxisSystem(ctx, 0);
    if (ctx->loadedImage != nullptr)
        drawMapImage(ctx, *ctx->loadedImage, Georeference{a, d, b, e, c, f});
    if (clipped) clipToAxisSystem(ctx, 1);
    freeLoadedImage(ctx);
}
