/*
 * Cuts segments and polygons in three settings: homogeneous points against the view volume, box
 * coordinates against the faces of the box, and homogeneous points against a smallest W near the
 * eye. Segments are cut in place, and a result of 0 means that nothing is left to draw. Polygons
 * go through one plane at a time from input arrays to separate output arrays, and the box clip
 * chains six such passes. Cut points are found by linear interpolation, and their coordinate on
 * the plane is set to the exact plane value.
 */
#include "threed/clipping_3d.h"

#include "kernel/plot_context.h"
#include "threed/projection_3d.h"

#include <algorithm>
#include <cmath>

namespace kalvot {

namespace {

// The six boundary values of a homogeneous point; negative means outside that boundary.
struct Boundaries {
    // b[k] and bit k of outcode belong to the same boundary; the clipping loop relies on this
    // pairing.
    float b[6];
    int outcode = 0;
};

Boundaries boundariesOf(float X, float Y, float Z, float W) {
    // X and Y range from -W to W, but Z from 0 to W. With W = 2 and X = 3 the second value is -1,
    // so bit 1 is set; a value of 0 still counts as inside.
    Boundaries r{{W + X, W - X, W + Y, W - Y, Z, W - Z}};
    for (int k = 0; k < 6; ++k)
        if (r.b[k] < 0.0f) r.outcode |= 1 << k;
    return r;
}

// The meeting point of a segment with the plane where coordinate `along` is h: the other two
// coordinates in the order of the axes.
int intersectPlane(const float p1[3], const float p2[3], int along, float h, float* u, float* v) {
    const int a = along == 0 ? 1 : 0, b = along == 2 ? 1 : 2;
    // t is not limited to 0 to 1, so a plane beyond the ends still gives a point on the extended
    // line. From 1 to 5 with h = 2, t is 0.25.
    if (std::fabs(p1[along] - p2[along]) >= 1e-35f) {
        const auto t = static_cast<float>((h - p1[along]) / (p2[along] - p1[along]));
        *u = p1[a] + (p2[a] - p1[a]) * t;
        *v = p1[b] + (p2[b] - p1[b]) * t;
        return 0;
    }
    // The segment runs parallel to the plane. Lying in it, the first point serves as the meeting
    // point; otherwise the result is 1 and u and v stay unset.
    if (std::fabs(h - p1[along]) < 1e-35f) {
        *u = p1[a];
        *v = p1[b];
        return 0;
    }
    return 1;
}

// The meeting point M of the segment from p to q with the plane where coordinate `along` is h,
// as a whole point.
void meetingPoint(const float p[3], const float q[3], int along, float h, float m[3]) {
    float u = 0.0f, v = 0.0f;
    intersectPlane(p, q, along, h, &u, &v);
    const int a = along == 0 ? 1 : 0, b = along == 2 ? 1 : 2;
    // Set to h itself, not interpolated, so rounding cannot leave the point just off the plane.
    m[along] = h;
    m[a] = u;
    m[b] = v;
}

double distance(const float p[3], const float q[3]) {
    const double dx = p[0] - q[0], dy = p[1] - q[1], dz = p[2] - q[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

} // namespace

int outsideViewVolume(float X, float Y, float Z, float W) {
    return boundariesOf(X, Y, Z, W).outcode != 0 ? 1 : 0;
}

int clipSegmentHomogeneous(float x[2], float y[2], float z[2], float w[2]) {
    const Boundaries e0 = boundariesOf(x[0], y[0], z[0], w[0]);
    const Boundaries e1 = boundariesOf(x[1], y[1], z[1], w[1]);
    // Both ends lie beyond one common boundary, so no part can be visible. It also ensures that
    // each boundary handled below has exactly one end outside, which keeps the divisor there from
    // being zero.
    if ((e0.outcode & e1.outcode) != 0) return 0;
    float t0 = 0.0f, t1 = 1.0f;
    for (int k = 0; k < 6; ++k) {
        if (((e0.outcode | e1.outcode) & (1 << k)) == 0) continue;
        // The visible part runs from t0 to t1. Values 3 and -1 give t = 0.75: the segment leaves
        // there and t1 drops to 0.75. With -1 and 3 it enters at 0.25 and t0 rises.
        const float t = e0.b[k] / (e0.b[k] - e1.b[k]);
        if (e0.b[k] >= 0.0f)
            t1 = std::min(t1, t);
        else
            t0 = std::max(t0, t);
    }
    // An empty stretch means the segment passes outside a corner. A single touching point is
    // dropped too.
    if (t1 <= t0) return 0;
    float* coordinates[4] = {x, y, z, w};
    for (float* c : coordinates) {
        // Start and span are taken before either end is written, since the second end must be
        // interpolated from the old first one. Unclipped ends keep their exact values.
        const float start = c[0], span = c[1] - c[0];
        if (t0 != 0.0f) c[0] = start + t0 * span;
        if (t1 != 1.0f) c[1] = start + t1 * span;
    }
    return 1;
}

// Odd planes are lower limits and even planes upper limits, in pairs for x, y and z. A point on
// the plane is inside; any other plane number accepts every point.
int insidePlane3d(float x, float y, float z, float h, int plane) {
    switch (plane) {
    case 1:
        return x >= h ? 1 : 0;
    case 2:
        return x <= h ? 1 : 0;
    case 3:
        return y >= h ? 1 : 0;
    case 4:
        return y <= h ? 1 : 0;
    case 5:
        return z >= h ? 1 : 0;
    case 6:
        return z <= h ? 1 : 0;
    default:
        return 1;
    }
}

int intersectPlaneX3d(float x1, float y1, float z1, float x2, float y2, float z2, float h, float* u,
                      float* v) {
    const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
    return intersectPlane(p1, p2, 0, h, u, v);
}

int intersectPlaneY3d(float x1, float y1, float z1, float x2, float y2, float z2, float h, float* u,
                      float* v) {
    const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
    return intersectPlane(p1, p2, 1, h, u, v);
}

int intersectPlaneZ3d(float x1, float y1, float z1, float x2, float y2, float z2, float h, float* u,
                      float* v) {
    const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2};
    return intersectPlane(p1, p2, 2, h, u, v);
}

int clipSegment3d(const PlotContext* ctx, float x[2], float y[2], float z[2]) {
    const float* lengths = ctx->view3d.boxLengths;
    // Each round puts one end on a face; rounding can leave an end a hair outside another face
    // of a segment that only grazes an edge of the box, so the rounds are bounded.
    for (int round = 0; round < 12; ++round) {
        int c0[3], c1[3];
        const int out0 = boxRegionCodes3d(ctx, x[0], y[0], z[0], &c0[0], &c0[1], &c0[2]);
        const int out1 = boxRegionCodes3d(ctx, x[1], y[1], z[1], &c1[0], &c1[1], &c1[2]);
        if (out0 == 0 && out1 == 0) return 1;
        // Both ends beyond the same face, so the segment misses the box. Past this test, the face
        // chosen below has the other end on its inner side or beyond the opposite face, so the
        // segment does cross it.
        for (int k = 0; k < 3; ++k)
            if (c0[k] == c1[k] && c0[k] != InsideBox) return 0;
        const int end = out0 != 0 ? 0 : 1;
        const int* codes = end == 0 ? c0 : c1;
        int along = 0;
        while (codes[along] == InsideBox) ++along;
        // The box is centred on the origin, so its faces lie at plus and minus half the length.
        // With length 2, an end at x = -3 moves to x = -1.
        const float half = lengths[along] / 2.0f;
        const float h = codes[along] == BelowBox ? -half : half;
        const float p[3] = {x[end], y[end], z[end]}, q[3] = {x[1 - end], y[1 - end], z[1 - end]};
        float m[3];
        meetingPoint(p, q, along, h, m);
        x[end] = m[0];
        y[end] = m[1];
        z[end] = m[2];
    }
    // The rounds ran out, and the segment counts as outside. The caller's ends may have been moved
    // by then.
    return 0;
}

int clipPolygon3d(const PlotContext* ctx, const float* xi, const float* yi, const float* zi,
                  const float* ri, const float* gi, const float* bi, int n, float* xo, float* yo,
                  float* zo, float* ro, float* go, float* bo, int capacity, float h, int plane) {
    if (n < 1) return 0;
    const bool colours = ctx->view3d.zBufferActive == 1 || ctx->image.imageModeActive == 1;
    // Planes 1 and 2 give axis 0, 3 and 4 axis 1, 5 and 6 axis 2.
    const int along = (plane - 1) / 2;
    int count = 0;
    auto output = [&](const float p[3], float r, float g, float b) {
        // A full output drops the whole polygon with a result of 0, rather than returning a shape
        // with corners missing.
        if (count >= capacity) return false;
        xo[count] = p[0];
        yo[count] = p[1];
        zo[count] = p[2];
        if (colours) {
            ro[count] = r;
            go[count] = g;
            bo[count] = b;
        }
        ++count;
        return true;
    };
    for (int i = 0; i < n; ++i) {
        // Each point is paired with its predecessor, the first with the last, which closes the
        // outline. A crossing is written before the point itself, so the corners stay in order.
        // The output must not share the input arrays, as it can run ahead of the reading.
        const int prev = i == 0 ? n - 1 : i - 1;
        const float p[3] = {xi[i], yi[i], zi[i]}, q[3] = {xi[prev], yi[prev], zi[prev]};
        const bool inside = insidePlane3d(p[0], p[1], p[2], h, plane) == 1;
        const bool prevInside = insidePlane3d(q[0], q[1], q[2], h, plane) == 1;
        if (inside != prevInside) {
            float m[3];
            meetingPoint(p, q, along, h, m);
            float r = 0.0f, g = 0.0f, b = 0.0f;
            if (colours) {
                const double whole = distance(p, q);
                // The share of the way from p to q at which the cut lies, used to blend the
                // colours: a cut 1 away on an edge of length 4 takes a quarter of the previous
                // point's colour.
                const auto t = static_cast<float>(whole > 0.0 ? distance(p, m) / whole : 0.0);
                r = ri[i] + (ri[prev] - ri[i]) * t;
                g = gi[i] + (gi[prev] - gi[i]) * t;
                b = bi[i] + (bi[prev] - bi[i]) * t;
            }
            if (!output(m, r, g, b)) return 0;
        }
        if (inside &&
            !output(p, colours ? ri[i] : 0.0f, colours ? gi[i] : 0.0f, colours ? bi[i] : 0.0f))
            return 0;
    }
    return count;
}

// Works in place, so the caller's arrays need room for maxClippedPolygon3d points, not just n: a
// convex polygon can gain a corner at each plane, a triangle up to six. The sixth pass is even,
// which leaves the final result in the caller's arrays.
int clipPolygonToBox(const PlotContext* ctx, float* x, float* y, float* z, float* r, float* g,
                     float* b, int n) {
    const float* lengths = ctx->view3d.boxLengths;
    float work[6][maxClippedPolygon3d] = {};
    float* caller[6] = {x, y, z, r, g, b};
    for (int plane = 1; plane <= 6; ++plane) {
        const float half = lengths[(plane - 1) / 2] / 2.0f;
        const float h = plane % 2 == 1 ? -half : half;
        // Odd passes read the caller's arrays into the work arrays, even passes write back.
        float* from[6];
        float* out[6];
        for (int k = 0; k < 6; ++k) {
            from[k] = plane % 2 == 1 ? caller[k] : work[k];
            out[k] = plane % 2 == 1 ? work[k] : caller[k];
        }
        n = clipPolygon3d(ctx, from[0], from[1], from[2], from[3], from[4], from[5], n, out[0],
                          out[1], out[2], out[3], out[4], out[5], maxClippedPolygon3d, h, plane);
        // After an early end the caller's arrays may hold a half-clipped polygon and must not be
        // drawn.
        if (n == 0) return 0;
    }
    return n;
}

int clipSegmentAtEye(float x[2], float y[2], float z[2], float w[2]) {
    const float b0 = w[0] - eyeCutW3d, b1 = w[1] - eyeCutW3d;
    const bool in0 = b0 >= 0.0f, in1 = b1 >= 0.0f;
    if (!in0 && !in1) return 0;
    if (in0 && in1) return 1;
    const int end = in0 ? 1 : 0; // the end behind the cut
    // Measured from end 0 whichever end is moved: W distances of 3 and -1 give 0.75. The ends lie
    // on different sides here, so the divisor is not zero.
    const float t = b0 / (b0 - b1);
    float* coordinates[3] = {x, y, z};
    for (float* c : coordinates) c[end] = c[0] + t * (c[1] - c[0]);
    w[end] = eyeCutW3d;
    return 1;
}

int clipPolygonAtEye(const float* xi, const float* yi, const float* zi, const float* wi,
                     const float* ri, const float* gi, const float* bi, int n, float* xo, float* yo,
                     float* zo, float* wo, float* ro, float* go, float* bo, int capacity) {
    const float* in[7] = {xi, yi, zi, wi, ri, gi, bi};
    float* out[7] = {xo, yo, zo, wo, ro, go, bo};
    // Colours are cut along only when both red pointers are given; the green and blue ones must
    // then be valid too.
    const int channels = ri != nullptr && ro != nullptr ? 7 : 4;
    int count = 0;
    auto output = [&](int i, int prev, float t) {
        if (count >= capacity) return false;
        // Interpolates from point i towards its predecessor, W included. With i as its own
        // predecessor and t = 0 it simply copies the point.
        for (int k = 0; k < channels; ++k) out[k][count] = in[k][i] + t * (in[k][prev] - in[k][i]);
        ++count;
        return true;
    };
    for (int i = 0; i < n; ++i) {
        const int prev = i == 0 ? n - 1 : i - 1;
        const float bi0 = wi[i] - eyeCutW3d, bp = wi[prev] - eyeCutW3d;
        const bool inside = bi0 >= 0.0f, prevInside = bp >= 0.0f;
        if (inside != prevInside) {
            if (!output(i, prev, bi0 / (bi0 - bp))) return 0;
            // Replaces the interpolated W, which rounding could leave slightly below the cut.
            wo[count - 1] = eyeCutW3d;
        }
        if (inside && !output(i, i, 0.0f)) return 0;
    }
    return count;
}

} // namespace kalvot
