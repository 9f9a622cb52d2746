/*
 * Carries points from user values through the centred box to the page, and derives the eye, the
 * focus and the view matrix that this path depends on. setAxisRanges3d stores the begins and ends
 * that userToBox3d and boxToUser3d read, so it has to run before them. setViewPoint3d leaves the
 * eye and focus in box coordinates, the form setViewMatrix3d expects. That function works purely
 * on its arguments, so its result must be stored as viewMatrix before transform4x4, project3d or
 * point3dToPlot can show a changed view.
 */
#include "threed/projection_3d.h"

#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <cmath>
#include <limits>

namespace kalvot {

namespace {

// A coordinate given against the graf3d begin and end, placed linearly on the centred box edge
// of length L (no logarithm, even on a logarithmic axis).
double linearToBox(double value, double begin, double end, double length) {
    // Begin lands on -length / 2 and end on +length / 2, also when the axis descends: value 5 on 0
    // .. 10 with length 2 gives 1 - 1 = 0. Begin and end must differ.
    return (value - begin) * length / (end - begin) - length / 2.0;
}

// A point of viewMode 2 (user coordinates against the scaling) or 3 (two angles in degrees and
// a distance) in box coordinates.
void pointToBox(const PlotContext* ctx, int mode, const float range[6], float p[3]) {
    const float* lengths = ctx->view3d.boxLengths;
    if (mode == 2) {
        for (int k = 0; k < 3; ++k)
            p[k] =
                static_cast<float>(linearToBox(p[k], range[2 * k], range[2 * k + 1], lengths[k]));
        return;
    }
    // The first angle turns from the y axis towards the x axis and the second lifts above the xy
    // plane: (90, 0, 5) becomes about (5, 0, 0), and (0, 0, 5) becomes (0, 5, 0). All three inputs
    // are read before p is overwritten with the result.
    const double toRadians = ctx->session.degreesToRadiansFactor;
    const double a = p[0] * toRadians, b = p[1] * toRadians, r = p[2];
    const double h = r * std::cos(b);
    p[0] = static_cast<float>(h * std::sin(a));
    p[1] = static_cast<float>(h * std::cos(a));
    p[2] = static_cast<float>(r * std::sin(b));
}

bool insideClosedBox(const float lengths[3], const float p[3]) {
    for (int k = 0; k < 3; ++k)
        if (p[k] < -lengths[k] / 2.0f || p[k] > lengths[k] / 2.0f) return false;
    return true;
}

double rowTimes(const float* row, double x, double y, double z) {
    return row[0] * x + row[1] * y + row[2] * z + row[3];
}

} // namespace

void setAxisRanges3d(PlotContext* ctx, float xa, float xe, float ya, float ye, float za, float ze) {
    View3dState& v = ctx->view3d;
    const AxisSystemState& ax = ctx->axisSystem;
    const float range[6] = {xa, xe, ya, ye, za, ze};
    for (int k = 0; k < 3; ++k) {
        const float begin = range[2 * k], end = range[2 * k + 1];
        // Begin and end keep their given order here, so a descending axis stays descending for
        // userToBox3d. On a logarithmic axis they are powers of ten, not user values.
        v.axisScaling3d[4 * k] = begin;
        v.axisScaling3d[4 * k + 1] = end;
        float* extent = &v.userExtents3d[2 * k];
        // Extents are in user values: a logarithmic axis from 1 to 3 gets 10 and 1000, unless
        // automatic scaling supplies the data extremes instead.
        if (ctx->axisSettings.logAxis[k] == 0) {
            extent[0] = begin;
            extent[1] = end;
        } else if (ax.autoScaleFlags[k] != 0) {
            extent[0] = ax.dataMin[k];
            extent[1] = ax.dataMax[k];
        } else {
            extent[0] = static_cast<float>(std::pow(10.0, begin));
            extent[1] = static_cast<float>(std::pow(10.0, end));
        }
        // An axis from 10 to 0 gets the extents 0 and 10, while axisScaling3d still holds 10 and
        // 0.
        if (extent[1] < extent[0]) std::swap(extent[0], extent[1]);
    }
}

void setViewPoint3d(PlotContext* ctx, float xa, float xe, float ya, float ye, float za, float ze) {
    View3dState& v = ctx->view3d;
    const float range[6] = {xa, xe, ya, ye, za, ze};
    const float* lengths = v.boxLengths;
    for (int k = 0; k < 3; ++k) {
        // Focus mode 0 looks at the box centre. The result goes to focusBox and focusPoint stays
        // as given, so a later call with other ranges can derive it afresh.
        if (v.focusMode == 0)
            v.focusBox[k] = 0.0f;
        else if (v.focusMode == 2)
            v.focusBox[k] = static_cast<float>(
                linearToBox(v.focusPoint[k], range[2 * k], range[2 * k + 1], lengths[k]));
        else
            v.focusBox[k] = v.focusPoint[k];
    }
    // Here the converted eye replaces the given one. Mode 1 marks it as box coordinates, otherwise
    // the next call would convert it a second time.
    if (v.viewMode == 2 || v.viewMode == 3) {
        pointToBox(ctx, v.viewMode, range, v.viewPoint);
        v.viewMode = 1;
    }
    bool useDefault = v.viewMode == 0;
    if (!useDefault && insideClosedBox(lengths, v.viewPoint)) {
        warn(ctx, 33);
        useDefault = true;
    }
    // The default depends on the edges, so it lies outside the box for positive lengths: edges of
    // 2 give (4, -5, 4). With viewMode 0 the mode is left alone, and the next call computes the
    // point again from the edges of that time.
    if (useDefault) {
        v.viewPoint[0] = 2.0f * lengths[0];
        v.viewPoint[1] = -2.5f * lengths[1];
        v.viewPoint[2] = 2.0f * lengths[2];
    }
    LightingState& l = ctx->lighting;
    for (int i = 0; i < 8; ++i) {
        const int mode = l.lightPositionMode[i];
        // Lights in other modes keep their position; a converted one becomes mode 1 for the same
        // reason as the eye.
        if (mode != 2 && mode != 3) continue;
        float p[3] = {l.lightX[i], l.lightY[i], l.lightZ[i]};
        pointToBox(ctx, mode, range, p);
        l.lightX[i] = p[0];
        l.lightY[i] = p[1];
        l.lightZ[i] = p[2];
        l.lightPositionMode[i] = 1;
    }
}

void setViewMatrix3d(const float eye[3], const float focus[3], float twist, float halfAngle,
                     float nearDistance, float farDistance, float orthoSize, int parallel,
                     float matrix[16]) {
    const double ex = eye[0], ey = eye[1], ez = eye[2];
    const double dx = ex - focus[0], dy = ey - focus[1], dz = ez - focus[2];
    const double rxy = std::sqrt(dx * dx + dy * dy);
    const double ct = std::cos(static_cast<double>(twist)),
                 st = std::sin(static_cast<double>(twist));
    double m[4][4];
    // With the eye above or below the focus the horizontal direction has no length, and the
    // divisions by rxy further down would fail. An eye exactly at the focus also comes here and
    // counts as looking down.
    if (rxy < 1e-6) {
        // Looking straight down: x of the box along the picture's x without twist. Looking
        // straight up, the rows are negated: the same picture, with the points in front of the
        // eye at positive W, so that they are divided and not left off the page.
        const double sense = dz < 0.0 ? -1.0 : 1.0;
        const double rows[3][4] = {{ct, -st, 0.0, st * ey - ct * ex},
                                   {st, ct, 0.0, -st * ex - ct * ey},
                                   {0.0, 0.0, -1.0, ez}};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 4; ++c) m[r][c] = sense * rows[r][c];
    } else {
        const double r = std::sqrt(rxy * rxy + dz * dz);
        const double sinTheta = dy / rxy, cosTheta = dx / rxy;
        const double cosPhi = rxy / r, sinPhi = dz / r;
        // u points right, v up and w from the eye to the focus. An eye at (0, -5, 0) looking at
        // the origin gives u = (1, 0, 0), v = (0, 0, 1) and w = (0, 1, 0). The twist then mixes u
        // and v and leaves w alone.
        const double u[3] = {-sinTheta, cosTheta, 0.0};
        const double v[3] = {-sinPhi * cosTheta, -sinPhi * sinTheta, cosPhi};
        const double w[3] = {-cosPhi * cosTheta, -cosPhi * sinTheta, -sinPhi};
        for (int c = 0; c < 3; ++c) {
            m[0][c] = ct * u[c] - st * v[c];
            m[1][c] = st * u[c] + ct * v[c];
            m[2][c] = w[c];
        }
        // The last column moves the eye to the origin, so row 2 gives the distance in front of the
        // eye: 5 at the focus of that example.
        for (int row = 0; row < 3; ++row)
            m[row][3] = -(m[row][0] * ex + m[row][1] * ey + m[row][2] * ez);
    }
    if (parallel != 0) {
        // Z runs from 0 at the eye to 1 at this depth; without a far plane twice the eye's
        // distance from the box centre is taken.
        const double depth =
            farDistance < 0.0f ? 2.0 * std::sqrt(ex * ex + ey * ey + ez * ez) : farDistance;
        for (int c = 0; c < 4; ++c) {
            m[2][c] /= depth;
            m[3][c] = 0.0;
        }
        // W is the same for every point, so the divide scales near and far parts alike: orthoSize
        // 4 gives W = 0.5.
        m[3][3] = 2.0 / orthoSize;
    } else {
        const double t = std::tan(static_cast<double>(halfAngle));
        // For a point at distance d, W = t * d and Z / W = (d - near) / (k * d), which is 0 at the
        // near and 1 at the far distance. With near 1 and far 5, k is 0.8 and d = 5 gives 4 / 4 =
        // 1. Without a far plane the quotient approaches 1.
        const double k = farDistance < 0.0f ? 1.0 : 1.0 - nearDistance / farDistance;
        for (int c = 0; c < 4; ++c) {
            // Row 3 has to be taken from row 2 before row 2 is scaled for the depth.
            m[3][c] = t * m[2][c];
            m[2][c] = t / k * m[2][c];
        }
        m[2][3] -= t * nearDistance / k;
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) matrix[4 * r + c] = static_cast<float>(m[r][c]);
}

void userToBox3d(const PlotContext* ctx, float x, float y, float z, float* bx, float* by,
                 float* bz) {
    const View3dState& v = ctx->view3d;
    const float user[3] = {x, y, z};
    float* box[3] = {bx, by, bz};
    for (int k = 0; k < 3; ++k) {
        double value = user[k];
        // The stored begin and end are exponents here: 100 on an axis from 1 to 3 becomes 2, the
        // middle of the edge. A value of 0 or less gives no finite box coordinate.
        if (ctx->axisSettings.logAxis[k] != 0) value = std::log10(value);
        *box[k] = static_cast<float>(linearToBox(value, v.axisScaling3d[4 * k],
                                                 v.axisScaling3d[4 * k + 1], v.boxLengths[k]));
    }
}

void boxToUser3d(const PlotContext* ctx, float bx, float by, float bz, float* x, float* y,
                 float* z) {
    const View3dState& v = ctx->view3d;
    const float box[3] = {bx, by, bz};
    float* user[3] = {x, y, z};
    for (int k = 0; k < 3; ++k) {
        const double begin = v.axisScaling3d[4 * k], end = v.axisScaling3d[4 * k + 1];
        const double length = v.boxLengths[k];
        // Solves linearToBox for the value, so the box edge must not be 0; the power of ten comes
        // last, as the logarithm came first.
        double value = (box[k] + length / 2.0) * (end - begin) / length + begin;
        if (ctx->axisSettings.logAxis[k] != 0) value = std::pow(10.0, value);
        *user[k] = static_cast<float>(value);
    }
}

void transform4x4(const PlotContext* ctx, float bx, float by, float bz, float* X, float* Y,
                  float* Z, float* W) {
    const float* m = ctx->view3d.viewMatrix;
    *X = static_cast<float>(rowTimes(m, bx, by, bz));
    *Y = static_cast<float>(rowTimes(m + 4, bx, by, bz));
    *Z = static_cast<float>(rowTimes(m + 8, bx, by, bz));
    *W = static_cast<float>(rowTimes(m + 12, bx, by, bz));
}

bool homogeneousToPlot(const PlotContext* ctx, float X, float Y, float W, float* px, float* py) {
    const View3dState& v = ctx->view3d;
    // Written as a negated comparison so that a W that is not a number is refused too. Plot y
    // grows downwards, hence the minus for Y: centre 500, scale 100, Y 1 and W 2 give 450.
    if (!(W >= eyeCutW3d)) {
        *px = *py = std::numeric_limits<float>::quiet_NaN();
        return false;
    }
    *px = X * v.projectionScale / W + v.projectionCentreX;
    *py = v.projectionCentreY - v.projectionScale * Y / W;
    return true;
}

namespace {

// A box point in plot coordinates: rows 0, 1 and 3 of the view matrix, the divide, and the
// flip of a page whose y the program measures from the bottom.
bool boxPointToPlot(const PlotContext* ctx, float bx, float by, float bz, float* px, float* py) {
    const float* m = ctx->view3d.viewMatrix;
    const auto X = static_cast<float>(rowTimes(m, bx, by, bz));
    const auto Y = static_cast<float>(rowTimes(m + 4, bx, by, bz));
    const auto W = static_cast<float>(rowTimes(m + 12, bx, by, bz));
    if (!homogeneousToPlot(ctx, X, Y, W, px, py)) return false;
    const SessionState& s = ctx->session;
    // Flipped after the divide, and skipped for a refused point, whose coordinates stay not a
    // number. A page 2000 high turns y 300 into 1700.
    if (s.originAtBottom == 1 && s.pageCoordinatesMode != 1)
        *py = static_cast<float>(s.pageHeightUnits) - *py;
    return true;
}

} // namespace

bool project3d(const PlotContext* ctx, float x, float y, float z, float* px, float* py) {
    float bx, by, bz;
    userToBox3d(ctx, x, y, z, &bx, &by, &bz);
    return boxPointToPlot(ctx, bx, by, bz, px, py);
}

bool point3dToPlot(float bx, float by, float bz, float* px, float* py) {
    const PlotContext* ctx = currentPlotContext();
    // Without a current plot the caller sees the same result as for a point behind the eye.
    if (ctx == nullptr) {
        *px = *py = std::numeric_limits<float>::quiet_NaN();
        return false;
    }
    return boxPointToPlot(ctx, bx, by, bz, px, py);
}

int boxRegionCodes3d(const PlotContext* ctx, float bx, float by, float bz, int* cx, int* cy,
                     int* cz) {
    const float* lengths = ctx->view3d.boxLengths;
    const float p[3] = {bx, by, bz};
    int* codes[3] = {cx, cy, cz};
    int outside = 0;
    for (int k = 0; k < 3; ++k) {
        // With edges of 2 the point (-1.5, 0, 1) gets the codes 1, 2, 2 and the result 1. A
        // coordinate that is not a number fails both comparisons and counts as inside.
        const float half = lengths[k] / 2.0f;
        *codes[k] = p[k] < -half ? BelowBox : p[k] > half ? AboveBox : InsideBox;
        if (*codes[k] != InsideBox) ++outside;
    }
    return outside;
}

} // namespace kalvot
