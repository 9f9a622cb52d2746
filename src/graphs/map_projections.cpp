// projct and the forward transforms of the map projections; the user-to-plot conversion of
// map axis systems; the map data files. Angles are kept as floats; the transforms work in
// double between the points where a value is stored.
#include "graphs/map_projections.h"

#include "graphs/axis_hooks.h"
#include "graphs/axis_system.h"
#include "kalvot.h"
#include "kernel/install_directory.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/regular_files.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>

namespace kalvot {

namespace {

constexpr float plotLimit = 1.0e6f;

// Keeps a map point's plot coordinate finite and within the plot limits; a value that is not
// a number stays one.
float limitMapCoordinate(float v) {
    return std::isnan(v) ? v : std::clamp(v, -plotLimit, plotLimit);
}

double clampUnit(double v) {
    return std::clamp(v, -1.0, 1.0);
}

double degreesToRadians(const PlotContext* ctx) {
    return ctx->session.degreesToRadiansFactor;
}

// Mollweide on the unit sphere: the auxiliary angle t = 2 theta solves t + sin t = pi sin lat
// (Newton's method; at the poles the derivative vanishes and t is +-pi).
void mollweide(double lambda, double phi, double* x, double* y) {
    const double pi = std::numbers::pi;
    const double k = pi * std::sin(phi);
    double t = phi;
    if (std::fabs(std::fabs(phi) - pi / 2.0) < 1e-10) {
        t = std::copysign(pi, phi);
    } else {
        for (int i = 0; i < 60; ++i) {
            const double derivative = 1.0 + std::cos(t);
            if (derivative < 1e-15) break;
            const double step = (t + std::sin(t) - k) / derivative;
            t -= step;
            if (std::fabs(step) < 1e-13) break;
        }
    }
    const double theta = t / 2.0;
    *x = 2.0 * std::numbers::sqrt2 / pi * lambda * std::cos(theta);
    *y = std::numbers::sqrt2 * std::sin(theta);
}

// The conical constants C0..C6 of the standard parallels (colatitudes in radians): one set for
// a single parallel (conicState 1), one for two (conicState 2).
//
// ALBE reads C1 and C4. With one parallel s1 it is Lambert's equal-area conic, the cone through
// s1 and the pole: n = C1 = cos^2(s1/2), rho = C4 sin(chi/2) with C4 = 2/cos(s1/2). With two it
// is Albers' cone through both: n = C1 = (cos s1 + cos s2)/2 and rho^2 = (C - 2n cos chi)/n^2
// with C = sin^2 s1 + 2n cos s1; written with half angles (cos s = 1 - 2 sin^2(s/2)) this is
// rho^2 = 4 sin^2(chi/2)/n + C4 with C4 = 4 sin^2(s1/2) sin^2(s2/2)/n^2, a sum of positive
// terms that holds no cancellation.
void computeConicConstants(MapState& m) {
    double* c = m.conicConstants;
    const double s1 = m.standardParallel1, s2 = m.standardParallel2;
    if (m.standardParallel1 == m.standardParallel2) {
        m.conicState = 1;
        c[0] = std::cos(s1);
        c[3] = std::tan(s1);
        const double half = std::cos(s1 / 2.0);
        c[1] = half * half;
        c[4] = 2.0 / half;
        c[5] = c[3] / std::pow(std::tan(s1 / 2.0), c[0]);
        return;
    }
    m.conicState = 2;
    const double mid = (s1 + s2) / 2.0, h = (s2 - s1) / 2.0;
    c[6] = mid;
    c[0] = std::cos(mid) * std::sin(h) / h;
    c[3] = std::tan(mid) * h / std::tan(h);
    c[1] = (std::cos(s1) + std::cos(s2)) / 2.0;
    const double halfSin1 = std::sin(s1 / 2.0), halfSin2 = std::sin(s2 / 2.0);
    c[4] = 4.0 * halfSin1 * halfSin1 * halfSin2 * halfSin2 / (c[1] * c[1]);
    const double sin1 = std::sin(s1), sin2 = std::sin(s2);
    const double n = (std::log10(sin2) - std::log10(sin1)) /
                     (std::log10(std::tan(s2 / 2.0)) - std::log10(std::tan(s1 / 2.0)));
    c[2] = n;
    c[5] = sin2 / (n * std::pow(std::tan(s2 / 2.0), n));
}

bool finite(float a, float b) {
    return std::isfinite(a) && std::isfinite(b);
}

} // namespace

void projectCylindrical(PlotContext* ctx, float* lon, float* lat) {
    const double d2r = degreesToRadians(ctx);
    *lon = static_cast<float>(*lon * d2r);
    switch (ctx->map.projectionCode) {
    case MercatorProjection: {
        float phi = *lat;
        if (phi == 90.0f)
            phi = 89.99f;
        else if (phi == -90.0f)
            phi = -89.99f;
        const float t = static_cast<float>(std::tan((phi / 2.0 + 45.0) * d2r));
        *lat = static_cast<float>(std::log(t));
        break;
    }
    case EqualAreaCylindrical:
        *lat = static_cast<float>(std::sin(*lat * d2r));
        break;
    default: // CYLI, and EXAC, CORR, UTM, OBLI drawn as the same equirectangular map
        *lat = static_cast<float>(*lat * d2r);
        break;
    }
}

void projectPseudoCylindrical(PlotContext* ctx, float* lon, float* lat) {
    const int code = ctx->map.projectionCode;
    const double d2r = degreesToRadians(ctx);
    const double lambda = static_cast<float>(*lon * d2r), phi = static_cast<float>(*lat * d2r);
    switch (code) {
    case AitoffProjection:
    case HammerProjection:
    case WinkelProjection: {
        const double alpha = std::acos(clampUnit(std::cos(phi) * std::cos(lambda / 2.0)));
        double beta = 0.0;
        if (alpha != 0.0) beta = std::acos(clampUnit(std::sin(phi) / std::sin(alpha)));
        if (*lon < 0.0f) beta = -beta;
        if (code == AitoffProjection) {
            *lon = static_cast<float>(2.0 * alpha * std::sin(beta));
            *lat = static_cast<float>(alpha * std::cos(beta));
        } else if (code == HammerProjection) {
            const double s = std::sin(alpha / 2.0);
            *lon = static_cast<float>(4.0 * s * std::sin(beta));
            *lat = static_cast<float>(2.0 * s * std::cos(beta));
        } else {
            // The equirectangular half is taken at the standard parallel 40 degrees.
            *lon = static_cast<float>((2.0 * alpha * std::sin(beta) + lambda * 0.7660444) / 2.0);
            *lat = static_cast<float>((alpha * std::cos(beta) + phi) / 2.0);
        }
        break;
    }
    case SinusoidalProjection:
        *lon = *lon * static_cast<float>(std::cos(phi) * d2r);
        *lat = static_cast<float>(phi);
        break;
    case MollweideProjection: {
        double x = 0.0, y = 0.0;
        mollweide(lambda, phi, &x, &y);
        *lon = static_cast<float>(x);
        *lat = static_cast<float>(y);
        break;
    }
    default: // ELLI keeps longitude and latitude in degrees
        break;
    }
}

void projectConical(PlotContext* ctx, float* lon, float* lat) {
    MapState& m = ctx->map;
    if (m.conicState == 0) computeConicConstants(m);
    const double* c = m.conicConstants;
    const bool one = m.conicState == 1;
    const double d2r = degreesToRadians(ctx);
    const double lambda = static_cast<float>(*lon * d2r);
    double chi = static_cast<float>(toColatitude(ctx, *lat) * d2r);
    double theta = lambda, rho = chi; // POLY: the plain cone angle and colatitude
    switch (m.projectionCode) {
    case ConformalConic: {
        const double n = one ? c[0] : c[2];
        chi = std::min(chi, static_cast<double>(static_cast<float>(179.99 * d2r)));
        theta = static_cast<float>(n) * lambda;
        rho = c[5] * std::pow(std::tan(chi / 2.0), n);
        break;
    }
    case AlbersConic: {
        theta = static_cast<float>(c[1]) * lambda;
        const double halfSin = std::sin(chi / 2.0);
        rho = one ? c[4] * halfSin : std::sqrt(4.0 * halfSin * halfSin / c[1] + c[4]);
        break;
    }
    case EquidistantConic:
        theta = static_cast<float>(c[0]) * lambda;
        rho = chi + c[3] - (one ? static_cast<double>(m.standardParallel1) : c[6]);
        break;
    default:
        break;
    }
    *lon = static_cast<float>(theta);
    *lat = static_cast<float>(rho);
}

void rotateToMapPole(PlotContext* ctx, float* lon, float* lat) {
    const MapState& m = ctx->map;
    const double d2r = degreesToRadians(ctx);
    const double halfPi = ctx->session.piValue / 2.0f;
    const float lambda = *lon, phi = *lat;
    const float poleLon = m.poleLongitude, poleLat = m.poleLatitude;
    if (poleLat == 90.0f) {
        *lat = static_cast<float>((90.0f - phi) * d2r);
        *lon = static_cast<float>((lambda - 90.0f - poleLon) * d2r);
        return;
    }
    if (poleLat == -90.0f) {
        *lat = static_cast<float>((phi + 90.0f) * d2r);
        *lon = static_cast<float>(-(lambda - 90.0f - poleLon) * d2r);
        return;
    }
    const double p = phi * d2r, pp = poleLat * d2r;
    const double cosC =
        clampUnit(std::cos(p) * std::cos(pp) * std::cos(std::fabs(poleLon - lambda) * d2r) +
                  std::sin(p) * std::sin(pp));
    // The azimuth is taken from the unrounded colatitude: its arc cosine is steep near the
    // pole meridian, where the rounding of c would turn it by a thousandth.
    const double c = std::acos(cosC);
    *lat = static_cast<float>(c);
    if (*lat == 0.0f) {
        *lon = static_cast<float>((lambda - 90.0f) * d2r);
        return;
    }
    double b = std::acos(
        clampUnit((std::sin(p) - std::cos(c) * std::sin(pp)) / (std::sin(c) * std::cos(pp))));
    const float d = lambda - poleLon;
    const bool east = poleLon >= 0.0f ? (d > 0.0f || d < -180.0f) : (d > 0.0f && d < 180.0f);
    if (east) b = -b;
    *lon = static_cast<float>(b + halfPi);
}

float azimuthalRadius(const PlotContext* ctx, float c) {
    const double halfPi = ctx->session.piValue / 2.0f;
    switch (ctx->map.projectionCode) {
    case GnomonicProjection:
        return static_cast<float>(std::tan(c));
    case OrthographicProjection:
        return static_cast<float>(c <= halfPi ? std::sin(c) : 2.0 - std::sin(c));
    case StereographicProjection:
        return static_cast<float>(2.0 * std::tan(c / 2.0));
    case EquidistantAzimuthal:
        return c;
    case EqualAreaAzimuthal:
        return static_cast<float>(2.0 * std::sin(c / 2.0));
    default:
        return 0.0f;
    }
}

int beyondAzimuthalClip(const PlotContext* ctx, float c) {
    const MapState& m = ctx->map;
    if (std::isnan(c)) return 1;
    if (m.clipLatitudeOff == 0 && c > m.clipColatitude) return 1;
    // GNOM's tan c and STER's tan(c/2) pass a million radii (and turn round beyond) where
    // the cosine of the angle is a millionth: 90 and 180 degrees, up to the rounding of the
    // angle.
    if (m.projectionCode == GnomonicProjection && std::cos(static_cast<double>(c)) <= 1e-6)
        return 1;
    if (m.projectionCode == StereographicProjection && std::cos(c / 2.0) <= 1e-6) return 1;
    return 0;
}

float toColatitude(const PlotContext* ctx, float lat) {
    return ctx->map.southAspect != 0 ? 90.0f + lat : 90.0f - lat;
}

int projectMapPoint(PlotContext* ctx, float* x, float* y) {
    const int code = ctx->map.projectionCode;
    if (isCylindrical(code))
        projectCylindrical(ctx, x, y);
    else if (isPseudoCylindrical(code))
        projectPseudoCylindrical(ctx, x, y);
    else if (isConical(code))
        projectConical(ctx, x, y);
    else if (isAzimuthal(code)) {
        rotateToMapPole(ctx, x, y);
        const int beyond = beyondAzimuthalClip(ctx, *y);
        *y = azimuthalRadius(ctx, *y);
        if (beyond != 0) return 1;
    }
    return finite(*x, *y) ? 0 : 1;
}

int userToPlotWithProjection(PlotContext* ctx, float x, float y, float* px, float* py) {
    const AxisSystemState& ax = ctx->axisSystem;
    const MapState& m = ctx->map;
    const int code = m.projectionCode;
    if (ax.axisSystemKind == 1 || ax.axisSystemKind == 0 || code == 0) {
        userToPlot(ctx, x, y, px, py);
        return finite(*px, *py) ? 0 : 1;
    }
    const float centre = (ax.axisScaling[0] + ax.axisScaling[1]) / 2.0f;
    const float scale = ax.yScale; // one scale serves both directions of a map
    int refused = 0;
    float u = 0.0f, v = 0.0f;
    if (code < 20) {
        u = x - centre;
        v = y;
        if (code < 10)
            projectCylindrical(ctx, &u, &v);
        else
            projectPseudoCylindrical(ctx, &u, &v);
    } else if (code < 30) {
        float lambda = x - centre;
        if (lambda < -180.0f)
            lambda += 360.0f;
        else if (lambda > 180.0f)
            lambda -= 360.0f;
        float theta = lambda, rho = y;
        projectConical(ctx, &theta, &rho);
        u = static_cast<float>(rho * std::sin(theta));
        v = static_cast<float>(m.conicMidRadius - rho * std::cos(theta));
        if (m.southAspect != 0) v = -v;
    } else if (code < 40) {
        float azimuth = x, c = y;
        rotateToMapPole(ctx, &azimuth, &c);
        refused = beyondAzimuthalClip(ctx, c);
        const float r = azimuthalRadius(ctx, c) * scale;
        *px = limitMapCoordinate(ax.cornerXf + static_cast<float>(r * std::cos(azimuth)));
        *py = limitMapCoordinate(ax.cornerYf - static_cast<float>(r * std::sin(azimuth)));
        return refused != 0 || !finite(*px, *py) ? 1 : 0;
    } else {
        u = x;
        v = y;
        if (code == UserProjection) callProjectionCallback(ctx, &u, &v);
        *px = limitMapCoordinate(ax.cornerXf + u);
        *py = limitMapCoordinate(ax.cornerYf - v);
        return finite(*px, *py) ? 0 : 1;
    }
    *px = limitMapCoordinate(ax.cornerXf + u * scale);
    *py = limitMapCoordinate(ax.cornerYf - v * scale);
    return finite(*px, *py) ? 0 : 1;
}

FILE* openMapFile(PlotContext* ctx, int n) {
    const MapState& m = ctx->map;
    const OutputState& o = ctx->output;
    char base[257] = {};
    if (o.programDirectorySet == 1) {
        std::memcpy(base, o.programDirectory, strnlen(o.programDirectory, sizeof base - 1));
        installDirectory("DOVERU", base, sizeof base - 1);
    } else {
        installDirectory("KALVOT", base, sizeof base - 1);
    }
    std::string name = base;
    const char* mode = "rb";
    static constexpr const char* coastLines[] = {"gshhs_l.b", "gshhs_i.b", "gshhs_h.b",
                                                 "gshhs_f.b"};
    static constexpr const char* rivers[] = {"wdb_rivers_l.b", "wdb_rivers_i.b", "wdb_rivers_h.b",
                                             "wdb_rivers_f.b"};
    if (n <= 17) {
        name += "/map/map" + std::to_string(n) + ".dat";
    } else if (n >= 21 && n <= 24) {
        name += "/map/";
        name += (m.mapFileKind == 4 ? rivers : coastLines)[n - 21];
    } else if (n == 25 && m.userMapFileMode != 0) {
        name.assign(m.userMapFile, strnlen(m.userMapFile, sizeof m.userMapFile));
        mode = m.userMapFileMode == 2 ? "r" : "rb";
    } else {
        warnText(ctx, 36, name.c_str());
        return nullptr;
    }
    FILE* file = rtl::openRegularFile(name.c_str(), mode);
    if (file == nullptr) warnText(ctx, 36, name.c_str());
    return file;
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void projct(const char* keyword) {
    PlotContext* ctx = enterRoutine(1, 1, "projct");
    if (ctx == nullptr) return;
    static constexpr int codes[] = {0,  1,  2,  3,  4,  5,  6,  10, 11, 12, 13, 14,
                                    15, 20, 21, 22, 23, 30, 31, 32, 33, 34, 100};
    const int which = matchKeyword(ctx,
                                   "CYLI+MERC+EXAC+CORR+UTM +OBLI+EQUA+MOLL+AITO+HAMM+WINK+"
                                   "SANS+ELLI+CONF+ALBE+POLY+CONI+GNOM+ORTH+STER+AZIM+LAMB+MYPR",
                                   23, keyword);
    if (which != 0) ctx->map.projectionCode = codes[which - 1];
}

} // extern "C"
