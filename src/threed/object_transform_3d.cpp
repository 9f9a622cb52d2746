/*
 * Works out where object points go in box space and how they sit against the box, the axes and the
 * viewer. Angles, object matrix and box size come from the context's view3d state, which is only
 * read here. User points go through userToBox3d first and the 3x4 matrix last, so the matrix acts
 * on box coordinates. segmentMatrix3d and closestPointOnLine3d need no context and compute in
 * double before rounding to float.
 */
#include "threed/object_transform_3d.h"

#include "graphs/curves.h"
#include "kernel/plot_context.h"
#include "threed/projection_3d.h"

#include <algorithm>
#include <cmath>

namespace kalvot {

void transformObjectPoints3d(const PlotContext* ctx, float* x, float* y, float* z, int n, float dx,
                             float dy, float dz) {
    const View3dState& v = ctx->view3d;
    const float* s = v.objectSin;
    const float* c = v.objectCos;
    for (int i = 0; i < n; ++i) {
        float px = x[i], py = y[i], pz = z[i];
        // Each turn works on the result of the one before, so the order x, y, z matters. With sine
        // 1 and cosine 0 for x and y, (0, 1, 0) becomes (0, 0, 1) and then (1, 0, 0); with y first
        // it would end at (0, 0, 1).
        if (v.objectRotationOn[0] != 0) {
            const float ry = c[0] * py - s[0] * pz, rz = s[0] * py + c[0] * pz;
            py = ry;
            pz = rz;
        }
        if (v.objectRotationOn[1] != 0) {
            const float rx = s[1] * pz + c[1] * px, rz = c[1] * pz - s[1] * px;
            px = rx;
            pz = rz;
        }
        if (v.objectRotationOn[2] != 0) {
            const float rx = c[2] * px - s[2] * py, ry = s[2] * px + c[2] * py;
            px = rx;
            py = ry;
        }
        x[i] = px + dx;
        y[i] = py + dy;
        z[i] = pz + dz;
    }
    // The matrix comes after the shift, so it acts on dx, dy and dz as well.
    if (v.objectMatrixOn == 1) applyMatrix3x4(x, y, z, n, v.objectMatrix);
}

void userToBoxArrays3d(const PlotContext* ctx, float* x, float* y, float* z, int n) {
    for (int i = 0; i < n; ++i) userToBox3d(ctx, x[i], y[i], z[i], &x[i], &y[i], &z[i]);
    if (ctx->view3d.objectMatrixOn == 1) applyMatrix3x4(x, y, z, n, ctx->view3d.objectMatrix);
}

void userToBoxObject3d(const PlotContext* ctx, float x, float y, float z, float* bx, float* by,
                       float* bz) {
    userToBox3d(ctx, x, y, z, bx, by, bz);
    if (ctx->view3d.objectMatrixOn == 1) applyMatrix3x4(bx, by, bz, 1, ctx->view3d.objectMatrix);
}

void applyMatrix3x4(float* x, float* y, float* z, int n, const float m[12]) {
    for (int i = 0; i < n; ++i) {
        const float px = x[i], py = y[i], pz = z[i];
        x[i] = m[0] * px + m[1] * py + m[2] * pz + m[3];
        y[i] = m[4] * px + m[5] * py + m[6] * pz + m[7];
        z[i] = m[8] * px + m[9] * py + m[10] * pz + m[11];
    }
}

void segmentMatrix3d(const float p1[3], const float p2[3], float length, float m[12]) {
    const double dx = static_cast<double>(p2[0]) - p1[0];
    const double dy = static_cast<double>(p2[1]) - p1[1];
    const double dz = static_cast<double>(p2[2]) - p1[2];
    double rows[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    if (length != 0.0f) {
        const double rxy = std::sqrt(dx * dx + dy * dy);
        // acos gives only 0 to 180 degrees, so the sign of dy picks the side. A segment with no
        // horizontal extent has no azimuth and gets 0 instead of a division by zero.
        double azimuth = rxy > 1e-35 ? std::acos(std::clamp(dx / rxy, -1.0, 1.0)) : 0.0;
        if (dy < 0.0) azimuth = -azimuth;
        // The caller's length may be shorter than the segment's rise: the tilt stays a real
        // angle between 0 and 180 degrees.
        const double tilt = std::acos(std::clamp(dz / length, -1.0, 1.0));
        const double ct = std::cos(tilt), st = std::sin(tilt);
        // The tilt about y goes in before the azimuth turn about z. For a segment (3, 0, 4) of
        // length 5, ct is 0.8 and st 0.6, so the z axis goes to (0.6, 0, 0.8) and the translation
        // becomes (-1.5, 0, -2).
        for (int c = 0; c < 4; ++c) {
            const double r0 = rows[0][c], r2 = rows[2][c];
            rows[0][c] = ct * r0 + st * r2;
            rows[2][c] = ct * r2 - st * r0;
        }
        const double ca = std::cos(azimuth), sa = std::sin(azimuth);
        for (int c = 0; c < 4; ++c) {
            const double r0 = rows[0][c], r1 = rows[1][c];
            rows[0][c] = ca * r0 - sa * r1;
            rows[1][c] = ca * r1 + sa * r0;
        }
    }
    rows[0][3] -= dx / 2.0;
    rows[1][3] -= dy / 2.0;
    rows[2][3] -= dz / 2.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m[4 * r + c] = static_cast<float>(rows[r][c]);
}

void closestPointOnLine3d(const float p1[3], const float p2[3], const float q1[3],
                          const float q2[3], float out[3]) {
    double d1[3], d2[3], w[3];
    for (int k = 0; k < 3; ++k) {
        d1[k] = static_cast<double>(p2[k]) - p1[k];
        d2[k] = static_cast<double>(q2[k]) - q1[k];
        w[k] = static_cast<double>(p1[k]) - q1[k];
    }
    auto dot = [](const double* a, const double* b) {
        return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
    };
    const double a = dot(d2, d2), b = dot(d2, d1);
    const double den = a * dot(d1, d1) - b * b;
    // A line whose two points coincide also makes den 0, and the negated test catches a den that
    // is not a number.
    if (!(den >= 1e-35)) {
        std::copy(p2, p2 + 3, out);
        return;
    }
    // t counts from p1 in steps of p2 - p1 and may leave 0 to 1. For p1 (0, 0, 0), p2 (1, 0, 0)
    // and a line through (2, -1, 1) and (2, 1, 1), t is 8 / 4 = 2 and the result (2, 0, 0).
    const double t = (b * dot(d2, w) - dot(d1, w) * a) / den;
    for (int k = 0; k < 3; ++k) out[k] = static_cast<float>(p1[k] + t * d1[k]);
}

int sphereInsideBox3d(const PlotContext* ctx, float x, float y, float z, float r) {
    const View3dState& v = ctx->view3d;
    if (v.objectMatrixOn == 1) return 0;
    const float p[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        const float half = v.boxLengths[k] / 2.0f;
        // Touching a wall counts as inside: with half 1, a centre at 0.75 and r 0.25 passes.
        if (!(-half <= p[k] - r && p[k] + r <= half)) return 0;
    }
    return 1;
}

int facesViewer3d(const PlotContext* ctx, const float x[3], const float y[3], const float z[3]) {
    float px[3], py[3];
    for (int i = 0; i < 3; ++i) {
        float X, Y, Z, W;
        transform4x4(ctx, x[i], y[i], z[i], &X, &Y, &Z, &W);
        if (!homogeneousToPlot(ctx, X, Y, W, &px[i], &py[i])) return 0;
    }
    // Twice the signed area: page points (0, 0), (1, 0), (0, 1) give 1. A triangle seen edge-on
    // gives 0 and counts as facing the viewer.
    const double area = static_cast<double>(px[0]) * (py[1] - py[2]) +
                        static_cast<double>(px[1]) * (py[2] - py[0]) +
                        static_cast<double>(px[2]) * (py[0] - py[1]);
    return area >= 0.0 ? 1 : 0;
}

int checkLogScale3d(PlotContext* ctx, const float* x, const float* y, const float* z, int n) {
    if (checkLogScale(ctx, x, n, 1) != 0 || checkLogScale(ctx, y, n, 2) != 0) return 1;
    return checkLogScale(ctx, z, n, 3);
}

} // namespace kalvot
