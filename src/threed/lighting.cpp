/*
 * Keeps the settings of up to eight lights and two material sides, and turns them into colours for
 * the corners of shaded polygons. The extern "C" routines check a keyword and its numbers and
 * store them in the context's LightingState, which the lighting functions read later. For a
 * polygon, a normal is worked out per face or per corner, lightVertex sums the lights at each
 * corner, and finishLitPolygon keeps the corner colours or replaces them by their mean.
 * lightVertex reads only the front material, so the back one takes effect through
 * swapMaterialSides, which exchanges the two.
 */
#include "threed/lighting.h"

#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "kalvot.h"
#include "kernel/keywords.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "threed/projection_3d.h"

#include <algorithm>
#include <cmath>

namespace kalvot {

namespace {

// The values are the positions of the keywords in litpos's list, counted from 1, so list and enum
// must keep the same order.
enum LightPositionForm : int { BoxForm = 1, UserForm = 2, AngleForm = 3 };
// Matches the order AMBI, DIFF, SPEC at the head of the keyword lists. litopt and matopt append
// further keywords from 4 on, which is why they test part <= SpecularPart.
enum LightPart : int { AmbientPart = 1, DiffusePart = 2, SpecularPart = 3 };
enum : int { LightingSwitchOption = 3 };

double dot(const double a[3], const double b[3]) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Divides v by its length when that is above zero; the length.
double normalise(double v[3]) {
    const double length = std::sqrt(dot(v, v));
    // A zero vector stays zero instead of becoming NaN. A light placed exactly on the lit point
    // therefore has nl = 0 in lightVertex and adds only its ambient part.
    if (length > 0.0)
        for (int k = 0; k < 3; ++k) v[k] /= length;
    return length;
}

// Light i's position in box coordinates.
void lightInBox(const PlotContext* ctx, int i, double p[3]) {
    const LightingState& l = ctx->lighting;
    // Works on copies, so the stored position keeps its user coordinates and is converted afresh
    // for each vertex.
    float b[3] = {l.lightX[i], l.lightY[i], l.lightZ[i]};
    if (l.lightPositionMode[i] == UserForm) userToBox3d(ctx, b[0], b[1], b[2], &b[0], &b[1], &b[2]);
    for (int k = 0; k < 3; ++k) p[k] = b[k];
}

// The three per-component reflectances or intensities a keyword of matop3 or litop3 names.
float* reflectanceOf(LightingState& l, int part, bool back) {
    // Returns a pointer into the state itself, so that setThree writes straight into the setting.
    if (part == AmbientPart) return back ? l.backMaterialAmbient : l.materialAmbient;
    if (part == DiffusePart) return back ? l.backMaterialDiffuse : l.materialDiffuse;
    return back ? l.backMaterialSpecular : l.materialSpecular;
}
float* intensityOf(LightingState& l, int part, int i) {
    if (part == AmbientPart) return l.lightAmbient[i];
    if (part == DiffusePart) return l.lightDiffuse[i];
    return l.lightSpecular[i];
}

void setThree(float* target, float red, float green, float blue) {
    target[0] = red;
    target[1] = green;
    target[2] = blue;
}

// materialSide is 0 for the front, 1 for the back and 2 for both, so with 2 this test and
// backSideChosen both hold.
bool frontSideChosen(const PlotContext* ctx) {
    return ctx->view3d.materialSide == 0 || ctx->view3d.materialSide == 2;
}
bool backSideChosen(const PlotContext* ctx) {
    return ctx->view3d.materialSide == 1 || ctx->view3d.materialSide == 2;
}

// A box point in user coordinates, linearly against the graf3d begin and end of each axis.
void boxToUserLinear(const PlotContext* ctx, const double box[3], float user[3]) {
    const View3dState& v = ctx->view3d;
    for (int k = 0; k < 3; ++k) {
        const double length = v.boxLengths[k];
        const double begin = v.axisScaling3d[4 * k], end = v.axisScaling3d[4 * k + 1];
        // Box coordinates have their origin in the middle of the box, hence the shift by half the
        // length. With length 2 and an axis from 0 to 10, box -1 gives 0, box 0 gives (0 + 1) * 10
        // / 2 = 5 and box 1 gives 10.
        user[k] = static_cast<float>((box[k] + length / 2.0) * (end - begin) / length + begin);
    }
}

// Whether a polygon's corners keep their own colours (Gouraud shading), and whether the
// mean colour is drawn as one flat fill.
bool rasterTarget(const PlotContext* ctx) {
    // True for either kind of pixel target. It does not settle the shading alone: finishLitPolygon
    // also needs zBufferShading to be non-zero before the corners keep their colours.
    return ctx->view3d.zBufferActive == 1 || ctx->image.imageModeActive == 1;
}

// Step 2 and 3 of lighting a polygon: keeps the corners, or takes their mean colour.
void finishLitPolygon(const PlotContext* ctx, float* red, float* green, float* blue, int n,
                      int32_t* colour) {
    const bool raster = rasterTarget(ctx);
    // The test of n also guards the division by n below; with no corners, colour is left unset by
    // this function.
    if (n < 1 || (raster && ctx->curve.zBufferShading != 0)) return;
    double mean[3] = {0.0, 0.0, 0.0};
    for (int i = 0; i < n; ++i) {
        mean[0] += red[i];
        mean[1] += green[i];
        mean[2] += blue[i];
    }
    // Corners with red 0.2, 0.4 and 0.9 give a mean red of 0.5.
    for (double& m : mean) m /= n;
    if (!raster) {
        *colour = rgbToColour(static_cast<float>(mean[0]), static_cast<float>(mean[1]),
                              static_cast<float>(mean[2]));
        return;
    }
    for (int i = 0; i < n; ++i) {
        red[i] = static_cast<float>(mean[0]);
        green[i] = static_cast<float>(mean[1]);
        blue[i] = static_cast<float>(mean[2]);
    }
}

} // namespace

// Adds up ambient, diffuse and mirror-like parts per colour component in double precision and cuts
// the sum at 1.0 only at the end, so the order of the lights does not decide where it saturates.
// The normal is used as given: one that is not of unit length scales the diffuse part and distorts
// the reflected direction.
void lightVertex(const PlotContext* ctx, float x, float y, float z, float nx, float ny, float nz,
                 float* red, float* green, float* blue) {
    const LightingState& l = ctx->lighting;
    const float* eye = ctx->view3d.viewPoint;
    const double p[3] = {x, y, z};
    const double n[3] = {nx, ny, nz};
    double e[3] = {eye[0] - p[0], eye[1] - p[1], eye[2] - p[2]};
    normalise(e);
    double sum[3];
    for (int k = 0; k < 3; ++k)
        sum[k] = static_cast<double>(l.globalAmbient[k]) * l.materialAmbient[k];
    for (int i = 0; i < 8; ++i) {
        if (l.lightOn[i] != 1) continue;
        double to[3];
        lightInBox(ctx, i, to);
        // Now the vector from the point to the light; normalise then yields both its direction and
        // the distance that the attenuation needs.
        for (int k = 0; k < 3; ++k) to[k] -= p[k];
        const double d = normalise(to);
        const double nl = dot(n, to);
        // Divides all three parts of this light, the ambient one too. With constant 1, linear 0.5,
        // quadratic 0 and distance 2 the divisor is 2, which halves the contribution.
        const double attenuation = l.constantAttenuation[i] + l.linearAttenuation[i] * d +
                                   l.quadraticAttenuation[i] * d * d;
        double r[3];
        // The direction to the light mirrored about the normal. For n = (0, 0, 1) and to = (0.6,
        // 0, 0.8), nl is 0.8 and r is (-0.6, 0, 0.8); an eye in that direction gives re = 1, the
        // full highlight.
        for (int k = 0; k < 3; ++k) r[k] = 2.0 * nl * n[k] - to[k];
        const double re = dot(r, e);
        for (int k = 0; k < 3; ++k) {
            const double ambient = static_cast<double>(l.lightAmbient[i][k]) * l.materialAmbient[k];
            // A light behind the surface has a negative nl and would otherwise subtract
            // brightness.
            const double diffuse =
                nl >= 0.0 ? static_cast<double>(l.lightDiffuse[i][k]) * l.materialDiffuse[k] * nl
                          : 0.0;
            const double s = static_cast<double>(l.lightSpecular[i][k]) * l.materialSpecular[k];
            // The tests on nl and re keep highlights off faces turned from the light or the eye.
            // They also keep a negative base out of std::pow, which gives NaN for a fractional
            // exponent.
            const double specular =
                s > 1e-35 && nl > 1e-7 && re > 0.0 ? std::pow(re, l.materialExponent) * s : 0.0;
            sum[k] += (ambient + diffuse + specular) / attenuation;
        }
    }
    *red = static_cast<float>(std::min(sum[0], 1.0));
    *green = static_cast<float>(std::min(sum[1], 1.0));
    *blue = static_cast<float>(std::min(sum[2], 1.0));
}

void faceNormal(const float* x, const float* y, const float* z, float* nx, float* ny, float* nz,
                int reversed) {
    // With the reversed flag the corners are taken the other way round.
    const int first = reversed == 1 ? 2 : 0, last = reversed == 1 ? 0 : 2;
    // Each first operand is widened to double before subtracting, so the edges of small triangles
    // far from the origin are not rounded to float.
    const double a[3] = {static_cast<double>(x[1]) - x[first], static_cast<double>(y[1]) - y[first],
                         static_cast<double>(z[1]) - z[first]};
    const double b[3] = {static_cast<double>(x[last]) - x[1], static_cast<double>(y[last]) - y[1],
                         static_cast<double>(z[last]) - z[1]};
    // The cross product of two successive edges. Corners (0,0,0), (1,0,0), (1,1,0) give (0, 0, 1),
    // and (0, 0, -1) with reversed 1. Corners on one line give a zero vector, which leaves only
    // ambient light in lightVertex.
    double n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    const double length = std::sqrt(dot(n, n));
    if (length > 1e-35)
        for (double& c : n) c /= length;
    *nx = static_cast<float>(n[0]);
    *ny = static_cast<float>(n[1]);
    *nz = static_cast<float>(n[2]);
}

void litTriangleFaceNormal(const PlotContext* ctx, const float* x, const float* y, const float* z,
                           float* red, float* green, float* blue, int n, int32_t* colour,
                           int reversed) {
    float nx, ny, nz;
    // Reads three corners whatever n is, so the arrays must hold at least three points.
    faceNormal(x, y, z, &nx, &ny, &nz, reversed);
    for (int i = 0; i < n; ++i)
        lightVertex(ctx, x[i], y[i], z[i], nx, ny, nz, &red[i], &green[i], &blue[i]);
    finishLitPolygon(ctx, red, green, blue, n, colour);
}

void litTriangleVertexNormals(const PlotContext* ctx, const float* x, const float* y,
                              const float* z, const float* u, const float* v, const float* w,
                              float* red, float* green, float* blue, int n, int32_t* colour,
                              int reversed) {
    const double sense = reversed == 1 ? -1.0 : 1.0;
    for (int i = 0; i < n; ++i) {
        // The normal points from (u, v, w) to the corner, or back again when sense is -1. If the
        // two points coincide it stays zero and the corner gets ambient light only.
        double d[3] = {sense * (static_cast<double>(x[i]) - u[i]),
                       sense * (static_cast<double>(y[i]) - v[i]),
                       sense * (static_cast<double>(z[i]) - w[i])};
        const double length = std::sqrt(dot(d, d));
        if (length > 1e-30)
            for (double& c : d) c /= length;
        lightVertex(ctx, x[i], y[i], z[i], static_cast<float>(d[0]), static_cast<float>(d[1]),
                    static_cast<float>(d[2]), &red[i], &green[i], &blue[i]);
    }
    finishLitPolygon(ctx, red, green, blue, n, colour);
}

// A second call undoes the first, provided sideColoursOn and lightingOn have not changed in
// between; otherwise some of the pairs stay exchanged.
void swapMaterialSides(PlotContext* ctx) {
    View3dState& v = ctx->view3d;
    swapInts(&v.outlineColour, &v.otherSideOutlineColour);
    PlotOptions& o = ctx->plotOptions;
    if (o.sideColoursOn == 1) swapInts(&o.sideColours[0], &o.sideColours[1]);
    LightingState& l = ctx->lighting;
    if (l.lightingOn == 0) return;
    std::swap(l.materialSpecular, l.backMaterialSpecular);
    std::swap(l.materialDiffuse, l.backMaterialDiffuse);
    std::swap(l.materialAmbient, l.backMaterialAmbient);
    std::swap(l.materialExponent, l.backMaterialExponent);
}

} // namespace kalvot

extern "C" {

void light(const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "light");
    if (ctx == nullptr) return;
    const int n = matchKeyword(ctx, "OFF +ON  ", 2, keyword);
    if (n == 0) return;
    // Keyword positions count from 1 and 0 means no match, so OFF is stored as 0 and ON as 1.
    ctx->lighting.lightingOn = n - 1;
    windowOption(ctx, LightingSwitchOption, n - 1);
}

void litmod(int id, const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutineTolerant("litmod");
    if (ctx == nullptr || checkRange(ctx, id, 1, 8) != 0) return;
    const int n = matchKeyword(ctx, "OFF +ON  ", 2, keyword);
    // Lights are numbered 1 to 8 for the caller and 0 to 7 in the arrays. This flag is separate
    // from lightingOn, and lightVertex looks at this one alone.
    if (n != 0) ctx->lighting.lightOn[id - 1] = n - 1;
}

void litpos(int id, float x, float y, float z, const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "litpos");
    if (ctx == nullptr || checkRange(ctx, id, 1, 8) != 0) return;
    int form = matchKeyword(ctx, "ABS +USER+ANGL", 3, keyword);
    if (form == 0) return;
    float p[3] = {x, y, z};
    // Inside a 3-D axis system the light is kept in user coordinates, so that it stays where it
    // was put against the axes when the next axis system changes the box.
    if (ctx->session.plotLevel == 3 && form != UserForm) {
        double box[3] = {x, y, z};
        if (form == AngleForm) {
            const double toRadians = 3.1415927 / 180.0;
            const double a = x * toRadians, e = y * toRadians, r = z;
            // x is the angle in degrees from the box's y axis towards its x axis, y the elevation
            // and z the distance. Angles 90 and 0 with distance 5 give about (5, 0, 0); an
            // elevation of 90 gives about (0, 0, 5).
            box[0] = r * std::cos(e) * std::sin(a);
            box[1] = r * std::cos(e) * std::cos(a);
            box[2] = r * std::sin(e);
        }
        boxToUserLinear(ctx, box, p);
        // The form must change along with the numbers, since lightInBox goes by it when it
        // converts the position back to the box.
        form = UserForm;
    }
    LightingState& l = ctx->lighting;
    const int i = id - 1;
    l.lightX[i] = p[0];
    l.lightY[i] = p[1];
    l.lightZ[i] = p[2];
    l.lightPositionMode[i] = form;
}

void litopt(int id, float value, const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "litopt");
    if (ctx == nullptr || checkRange(ctx, id, 1, 8) != 0) return;
    const int part = matchKeyword(ctx, "AMBI+DIFF+SPEC+CONS+LINE+QUAD", 6, keyword);
    if (part == 0) return;
    if (value < 0.0f) {
        warn(ctx, 1);
        return;
    }
    LightingState& l = ctx->lighting;
    const int i = id - 1;
    // Parts 4 to 6 are the attenuation terms. A constant term of 0 is stored as 1e-10, because
    // lightVertex divides by the sum of the terms and that sum would be 0 with the other two at 0.
    if (part <= SpecularPart)
        setThree(intensityOf(l, part, i), value, value, value);
    else if (part == 4)
        l.constantAttenuation[i] = value == 0.0f ? 1e-10f : value;
    else
        (part == 5 ? l.linearAttenuation : l.quadraticAttenuation)[i] = value;
}

void litop3(int id, float red, float green, float blue, const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "litop3");
    if (ctx == nullptr || checkRange(ctx, id, 1, 8) != 0) return;
    const int part = matchKeyword(ctx, "AMBI+DIFF+SPEC", 3, keyword);
    if (part == 0) return;
    // One negative component refuses the whole triple, so (0.5, -0.1, 0.2) changes nothing. Values
    // above 1 are accepted, as lightVertex limits only the final colour.
    if (red < 0.0f || green < 0.0f || blue < 0.0f) {
        warn(ctx, 1);
        return;
    }
    setThree(intensityOf(ctx->lighting, part, id - 1), red, green, blue);
}

void matopt(float value, const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "matopt");
    if (ctx == nullptr) return;
    const int part = matchKeyword(ctx, "AMBI+DIFF+SPEC+EXPO", 4, keyword);
    if (part == 0) return;
    if (value < 0.0f) {
        warn(ctx, 1);
        return;
    }
    LightingState& l = ctx->lighting;
    if (part <= SpecularPart) {
        // The reflectances of the front side only, whichever side is chosen.
        setThree(reflectanceOf(l, part, false), value, value, value);
        return;
    }
    // Two separate tests rather than an else, so that side 2 sets both exponents.
    if (frontSideChosen(ctx)) l.materialExponent = value;
    if (backSideChosen(ctx)) l.backMaterialExponent = value;
}

void matop3(float red, float green, float blue, const char* keyword) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "matop3");
    if (ctx == nullptr) return;
    const int part = matchKeyword(ctx, "AMBI+DIFF+SPEC", 3, keyword);
    if (part == 0) return;
    if (red < 0.0f || green < 0.0f || blue < 0.0f) {
        warn(ctx, 1);
        return;
    }
    LightingState& l = ctx->lighting;
    // The same keyword picks the matching array of each chosen side; with side 2 both receive the
    // triple.
    if (frontSideChosen(ctx)) setThree(reflectanceOf(l, part, false), red, green, blue);
    if (backSideChosen(ctx)) setThree(reflectanceOf(l, part, true), red, green, blue);
}

} // extern "C"
