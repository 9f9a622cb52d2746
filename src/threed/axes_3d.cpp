#include "threed/axes_3d.h"

#include "draw/pen_layer.h"
#include "graphs/axis_labels.h"
#include "graphs/axis_system.h"
#include "graphs/dates.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "text/messages.h"
#include "threed/axis_system_3d.h"
#include "threed/projection_3d.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kalvot {

namespace {

// The box corners as signs of x, y and z, each times half the box length of its axis.
constexpr int cornerSigns[8][3] = {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1},
                                   {-1, -1, 1},  {1, -1, 1},  {1, 1, 1},  {-1, 1, 1}};

// Per view case, the cells of the x, y and z axis: the corners as one number (hundreds the
// first, tens the second, units the third corner), the reverse flag, the label selection.
constexpr int backPlaneTable[27][3][3] = {
    {{432, 0, 1}, {321, 1, 0}, {437, 0, 1}}, {{126, 0, 1}, {415, 1, 0}, {437, 0, 1}},
    {{123, 0, 1}, {412, 1, 0}, {437, 0, 1}}, {{432, 0, 1}, {321, 1, 0}, {415, 0, 1}},
    {{123, 0, 1}, {415, 1, 0}, {415, 0, 1}}, {{123, 0, 1}, {412, 1, 0}, {415, 0, 1}},
    {{214, 1, 0}, {321, 1, 1}, {326, 0, 1}}, {{348, 1, 0}, {415, 1, 1}, {326, 0, 1}},
    {{341, 1, 0}, {412, 1, 1}, {326, 0, 1}}, {{432, 0, 0}, {143, 0, 1}, {126, 0, 1}},
    {{126, 0, 0}, {234, 0, 1}, {126, 0, 1}}, {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}},
    {{432, 0, 0}, {143, 0, 1}, {126, 0, 1}}, {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}},
    {{123, 0, 0}, {234, 0, 1}, {126, 0, 1}}, {{214, 1, 0}, {321, 1, 1}, {348, 0, 1}},
    {{348, 1, 0}, {412, 1, 1}, {348, 0, 1}}, {{341, 1, 0}, {412, 1, 1}, {348, 0, 1}},
    {{432, 0, 0}, {143, 0, 1}, {148, 0, 1}}, {{126, 0, 0}, {237, 0, 1}, {148, 0, 1}},
    {{123, 0, 0}, {234, 0, 1}, {148, 0, 1}}, {{214, 1, 1}, {143, 0, 0}, {237, 0, 1}},
    {{341, 1, 1}, {237, 0, 0}, {237, 0, 1}}, {{341, 1, 1}, {234, 0, 0}, {237, 0, 1}},
    {{214, 1, 1}, {143, 0, 0}, {215, 0, 1}}, {{348, 1, 1}, {237, 0, 0}, {215, 0, 1}},
    {{341, 1, 1}, {234, 0, 0}, {215, 0, 1}}};

// The label orientation (1 along the axis, 2 turned by 270 degrees) of the x or y axis drawn
// as the x axis of its back plane, so that its labels read from the view point.
int backPlaneLabelOrientation(int axis, float vx, float vy) {
    const bool turned = axis == 1
                            ? (vx >= 0 && vy >= 0) || (vx == 0 && vy < 0) || (vx < 0 && vy <= 0)
                            : (vx > 0 && vy < 0) || (vx < 0 && vy > 0);
    return turned ? 2 : 1;
}

} // namespace

void startPlaneInSpace(PlotContext* ctx, const float p1[3], const float p2[3], const float p3[3]) {
    View3dState& v = ctx->view3d;
    ctx->session.plotLevel = 1;
    for (int k = 0; k < 3; ++k) {
        v.planeOrigin[k] = p1[k];
        v.planeAxisU[k] = p2[k] - p1[k];
        v.planeAxisV[k] = p3[k] - p2[k];
    }
    v.planeProjection = 1;
    ctx->pen.planePenKept = 0;
}

void endPlaneInSpace(PlotContext* ctx) {
    if (ctx->view3d.planeProjection != 1) {
        warn(ctx, 34);
        return;
    }
    ctx->view3d.planeProjection = 0;
    ctx->axisSystem.axisSystemKind = 3;
    ctx->session.plotLevel = 3;
}

int backPlaneCase3d(const PlotContext* ctx, const float viewPoint[3]) {
    const float* lengths = ctx->view3d.boxLengths;
    auto code = [](float v, float limit) { return v < -limit ? 1 : v > limit ? 3 : 2; };
    return (code(viewPoint[0], lengths[0] / 2) - 1) * 9 +
           (code(viewPoint[1], lengths[1] / 2) - 1) * 3 + code(viewPoint[2], lengths[2]);
}

BackPlaneCell backPlaneCell3d(int viewCase, int axis) {
    const int* cell = backPlaneTable[std::clamp(viewCase, 1, 27) - 1][std::clamp(axis, 1, 3) - 1];
    return {{cell[0] / 100, cell[0] / 10 % 10, cell[0] % 10}, cell[1], cell[2]};
}

void drawBackPlanes3d(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya,
                      float ye, float yor, float ystep, float za, float ze, float zor,
                      float zstep) {
    const View3dState& v = ctx->view3d;
    AxisSettings& s = ctx->axisSettings;
    const AxisSystemState& ax = ctx->axisSystem;
    const float half[3] = {v.boxLengths[0] / 2, v.boxLengths[1] / 2, v.boxLengths[2] / 2};
    const float vx = v.viewPoint[0], vy = v.viewPoint[1], vz = v.viewPoint[2];
    const int viewCase = backPlaneCase3d(ctx, v.viewPoint);
    const float scaling[3][4] = {{xa, xe, xor_, xstep}, {ya, ye, yor, ystep}, {za, ze, zor, zstep}};

    for (int k = 1; k <= 3; ++k) {
        // The x and y axes are drawn as the x axis of their plane, the z axis as its y axis.
        const int role = k == 3 ? 2 : 1, r = role - 1;
        int x = ax.cornerX, y = ax.cornerY, sideFlag = role == 1 ? 0 : 1;
        if (vz < -v.boxLengths[2] && role == 1) {
            // Seen from below, the floor's axes run along the far edge of their plane.
            y = ax.cornerY - s.axisLength[1] + 1;
            sideFlag = 1;
        }
        swapAxisSettings(ctx, k, role);
        const BackPlaneCell cell = backPlaneCell3d(viewCase, k);
        const bool ownSelection = v.backPlaneLabelOption == 1;
        int selection = cell.labelSelection;
        if (ownSelection) swapInts(&selection, &s.labelSelection[r]);

        float corners[3][3];
        for (int c = 0; c < 3; ++c)
            for (int i = 0; i < 3; ++i)
                corners[c][i] = static_cast<float>(cornerSigns[cell.corners[c] - 1][i]) * half[i];
        startPlaneInSpace(ctx, corners[0], corners[1], corners[2]);

        float a = scaling[k - 1][0], e = scaling[k - 1][1];
        float firstLabel = scaling[k - 1][2], step = scaling[k - 1][3];
        if (cell.reverse == 1) {
            // From the end back to the begin, the labels from the last one reached.
            const int n = labelSteps(e, firstLabel, step);
            firstLabel += static_cast<float>(n) * step;
            step = -step;
            swapFloats(&a, &e);
            if (s.labelType[r] == 12) s.userLabelCount[r] = -s.userLabelCount[r];
        }
        const int orientation = s.labelOrientation[0];
        if (role == 1 && orientation != 0)
            s.labelOrientation[0] = backPlaneLabelOrientation(k, vx, vy);

        drawAxis(ctx, a, e, firstLabel, step, s.axisLength[r], s.axisNames[k - 1], sideFlag, x, y,
                 s.logAxis[r] != 0, role);

        if (ownSelection) swapInts(&selection, &s.labelSelection[r]);
        s.userLabelCount[0] = std::abs(s.userLabelCount[0]);
        s.userLabelCount[1] = std::abs(s.userLabelCount[1]);
        s.labelOrientation[0] = orientation;
        swapAxisSettings(ctx, k, role);
        endPlaneInSpace(ctx);
    }
}

namespace {

// One axis on a box edge: its scaling (graf3d values, exponents on a logarithmic axis), the
// user values of the two other coordinates it lies at, its side flag and its angle and its
// neighbour's on the page (radians, y upwards).
struct EdgeAxis {
    int axis; // 1 x, 2 y, 3 z
    float begin, end, firstLabel, step;
    bool logarithmic;
    float fixed[2];
    int sideFlag;
    double ownAngle, neighbourAngle;

    // The page point (plot units, y downwards) of an axis value; false for a point at or
    // behind the eye.
    bool project(const PlotContext* ctx, float value, float* px, float* py) const {
        const float u = logarithmic ? static_cast<float>(std::pow(10.0, value)) : value;
        const float p[3] = {axis == 1 ? u : fixed[0],
                            axis == 1   ? fixed[0]
                            : axis == 2 ? u
                                        : fixed[1],
                            axis == 3 ? u : fixed[1]};
        return project3d(ctx, p[0], p[1], p[2], px, py);
    }
};

// Cosine and sine of the neighbour angle (c, s) and of the own angle (ca, sa), and the sign of
// the side (-1 for side flag 1).
struct EdgeFrame {
    double co, so, ca, sa;
    int sign;
    explicit EdgeFrame(const EdgeAxis& a)
        : co(std::cos(a.neighbourAngle)), so(std::sin(a.neighbourAngle)), ca(std::cos(a.ownAngle)),
          sa(std::sin(a.ownAngle)), sign(a.sideFlag == 1 ? -1 : 1) {}
};

// An angle on the page in whole degrees.
int degreesOf(const PlotContext* ctx, double radians) {
    return truncateToInt(radians / ctx->session.degreesToRadiansFactor);
}

// The distance of labels or names beyond the ticks: the major tick length outside the line,
// half of it for ticks across the line.
int beyondTicks(const AxisSettings& s, int ax) {
    if (s.ticksPerLabel[ax] == 0) return 0;
    if (s.tickPosition[ax] == 0) return s.majorTickLength;
    if (s.tickPosition[ax] == 2) return s.majorTickLength / 2;
    return 0;
}

void tick3d(PlotContext* ctx, const EdgeAxis& a, const EdgeFrame& f, float value, int length) {
    float x, y;
    if (!a.project(ctx, value, &x, &y)) return;
    const double dx = -f.sign * length * f.co, dy = f.sign * length * f.so;
    drawSegment(ctx, truncateToInt(x), truncateToInt(y), truncateToInt(x + dx),
                truncateToInt(y + dy));
}

void ticks3dAxis(PlotContext* ctx, const EdgeAxis& a, int minorLength, int majorLength, int ticks) {
    const AxisSettings& s = ctx->axisSettings;
    const int ax = a.axis - 1;
    const EdgeFrame f(a);
    const float begin = a.begin, end = a.end;
    float firstLabel = a.firstLabel, step = a.step;
    bool logMinor = false;
    if (a.logarithmic && ticks >= 2) {
        // Label steps of whole decades: a major tick every decade, minor ticks within.
        const float k = s.logTicksAnyDecades == 0 ? 1.0f : static_cast<float>(roundToInt(step));
        if ((std::fabs(step - k) < 1e-4f || std::fabs(step + k) < 1e-4f) &&
            std::fabs(firstLabel - std::round(firstLabel)) < 1e-4f) {
            logMinor = true;
            step = step > 0 ? 1.0f : -1.0f;
            ticks = 1;
        }
    }
    if (s.labelMode[ax] == 3 && s.dateStepCode[ax] != 0) {
        const int code = s.dateStepCode[ax], minor = s.dateMinorCode[ax];
        int nominal = 0;
        const int count = countDateSteps(ctx, firstLabel, end, code);
        for (long long i = 0; i <= count; ++i)
            tick3d(ctx, a, f,
                   advanceDateSteps(ctx, firstLabel, end, &nominal, static_cast<int>(i), code),
                   majorLength);
        if (minor == 1) {
            const float day = step > 0 ? 1.0f : -1.0f;
            const long long from = -static_cast<long long>(labelSteps(firstLabel, begin, day));
            for (long long i = from; i <= labelSteps(end, firstLabel, day); ++i)
                tick3d(ctx, a, f, firstLabel + static_cast<float>(i) * day, minorLength);
        } else if (minor > 1) {
            const int before = countDateSteps(ctx, firstLabel, begin, minor - 1);
            const int after = countDateSteps(ctx, firstLabel, end, minor - 1);
            for (long long i = -static_cast<long long>(before); i <= after; ++i)
                tick3d(ctx, a, f,
                       advanceDateSteps(ctx, firstLabel, i < 0 ? begin : end, &nominal,
                                        static_cast<int>(i < 0 ? -i : i), minor - 1),
                       minorLength);
        }
        return;
    }
    if (s.labelMode[ax] == 3) ticks = 1;
    const float m = step / static_cast<float>(ticks);
    // 64-bit indices: a saturated count ends the loop (the scaling check keeps it short).
    const long long from = -static_cast<long long>(labelSteps(firstLabel, begin, m));
    for (long long i = from; i <= labelSteps(end, firstLabel, m); ++i)
        tick3d(ctx, a, f, firstLabel + static_cast<float>(i) * m,
               i % ticks == 0 ? majorLength : minorLength);
    if (!logMinor) return;
    const long long lowest =
        -static_cast<long long>(truncateToInt(1 + 1e-4 + (firstLabel - begin) / step));
    const long long highest = truncateToInt(1 + 1e-4 + (end - firstLabel) / step);
    const float lo = std::min(begin, end), hi = std::max(begin, end);
    for (long long p = lowest; p <= highest; ++p)
        for (int j = 2; j <= 9; ++j) {
            const auto value = static_cast<float>(
                std::log10(j * std::pow(10.0, firstLabel + static_cast<float>(p) * step)));
            if (value >= lo && value <= hi) tick3d(ctx, a, f, value, minorLength);
        }
}

// Draws the labels of an edge axis beside their points.
class EdgeLabels final : public AxisLabelSink {
public:
    EdgeLabels(PlotContext* ctx, const EdgeAxis& a, int d, int powerWidth)
        : ctx_(ctx), a_(a), f_(a), d_(d), powerWidth_(powerWidth) {}

    void label(const AxisLabel& label) override {
        float x, y;
        if (!a_.project(ctx_, label.position, &x, &y)) return;
        const int w = powerWidth_ > 0 ? powerWidth_ : messageLength(ctx_, label.text);
        const double h = ctx_->text.charHeight, d = d_;
        const int mode = ctx_->view3d.axes3dMode;
        double px = 0, py = 0, angle = 0;
        if (a_.axis == 3) {
            px = x + d * f_.co - w;
            py = y - d * f_.so - h / 2;
        } else if (mode == 1) {
            px = a_.sideFlag == 1 ? x + d * f_.co : x - d * f_.co - w;
            py = a_.sideFlag == 1 ? y - d * f_.so - h / 2 : y + d * f_.so;
        } else if (a_.sideFlag == 0) {
            px = x - d * f_.co - w * f_.ca / 2;
            py = y + d * f_.so + w * f_.sa / 2;
            angle = a_.ownAngle;
        } else if (mode == 2) {
            px = x + d * f_.co - w * f_.ca / 2;
            py = y - d * f_.so + w * f_.sa / 2;
            angle = a_.ownAngle;
        } else {
            px = x + d * f_.co + h * f_.ca / 2;
            py = y - d * f_.so - h * f_.sa / 2;
            angle = a_.neighbourAngle;
        }
        drawTextWithHeightAngle(ctx_, label.text, truncateToInt(px), truncateToInt(py),
                                degreesOf(ctx_, angle), ctx_->text.charHeight);
    }

private:
    PlotContext* ctx_;
    const EdgeAxis& a_;
    EdgeFrame f_;
    int d_, powerWidth_;
};

// The labels of an edge axis; the room they take across it for the name.
int labels3dAxis(PlotContext* ctx, const EdgeAxis& a) {
    const AxisSettings& s = ctx->axisSettings;
    const int ax = a.axis - 1;
    const AxisLabelTextMode textMode(ctx, a.logarithmic, a.axis);
    int d = s.labelDistance[ax] + beyondTicks(s, ax);
    const int powerWidth =
        textMode.powerLabels() && s.logLabelCentreWhole[ax] != 1 ? messageLength(ctx, "10") : 0;
    // Labels that lie along the axis take their height across it, those across it their width.
    const int mode = ctx->view3d.axes3dMode;
    const bool widest = a.axis == 3 || mode == 1 || (mode == 3 && a.sideFlag == 1);
    int extent = 0;
    if (!widest) {
        const int ch = ctx->text.charHeight;
        extent = ch;
        if (textMode.powerLabels() || s.labelType[ax] == 2) {
            const float raised = ctx->text.indexHeightFactor + ctx->text.indexShiftFactor;
            extent = truncateToInt(raised * static_cast<float>(ch) + 0.5f);
            d += truncateToInt((raised - 1.0f) * static_cast<float>(ch));
        }
    }
    EdgeLabels labels(ctx, a, d, powerWidth);
    forEachAxisLabel(ctx, a.end, a.firstLabel, a.step, a.logarithmic, a.axis, labels);
    if (widest) extent = measureAxisLabels(ctx, a.end, a.firstLabel, a.step, a.axis);
    return extent;
}

void name3dAxis(PlotContext* ctx, const EdgeAxis& a, const char* name, int labelExtent) {
    const AxisSettings& s = ctx->axisSettings;
    const TextState& t = ctx->text;
    const int ax = a.axis - 1, nameHeight = s.nameHeight;
    const EdgeFrame f(a);
    const int d =
        s.nameDistance[ax] + beyondTicks(s, ax) + (s.labelType[ax] != 0 ? s.labelDistance[ax] : 0);
    const int keptHeight = t.charHeight;
    if (nameHeight != keptHeight) setCharacterHeight(ctx, nameHeight);
    int ascent = 0, depth = 0, width = 0;
    measureText(ctx, name, &ascent, &depth, &width);
    if (nameHeight != keptHeight) setCharacterHeight(ctx, keptHeight);

    double off = d;
    if (a.axis != 3) {
        const double e0 = ascent - nameHeight + d;
        off = e0 + labelExtent;
        if (ctx->view3d.axes3dMode == 1) {
            const bool power = a.logarithmic && s.logLabelForm[ax] == 1;
            const double labelHeight = power ? (t.indexHeightFactor + t.indexShiftFactor) *
                                                   static_cast<float>(t.charHeight)
                                             : t.charHeight;
            off = e0 + labelHeight + std::fabs(f.sa) * labelExtent;
        }
    }
    if (a.sideFlag == 1) off = -off;
    float x, y;
    if (!a.project(ctx, (a.begin + a.end) / 2, &x, &y)) return;
    double px = x - off * f.co - width * f.ca / 2;
    if (a.axis == 3) px -= ascent + labelExtent;
    const double py = y + off * f.so + width * f.sa / 2;
    drawTextWithHeightAngle(ctx, name, truncateToInt(px), truncateToInt(py),
                            degreesOf(ctx, a.ownAngle), nameHeight);
}

void drawAxis3d(PlotContext* ctx, const EdgeAxis& a, const char* name) {
    AxisSettings& s = ctx->axisSettings;
    const int ax = a.axis - 1;
    // The z axis is drawn in the y axis's colours.
    const int* colours = a.axis == 1 ? ctx->axisSystem.xAxisColours : ctx->axisSystem.yAxisColours;
    setTickSigns(ctx, a.axis == 3 ? 1 : 0, s.tickPosition[ax]);
    if (s.axisLineOn[ax] != 0) {
        float x1, y1, x2, y2;
        if (a.project(ctx, a.begin, &x1, &y1) && a.project(ctx, a.end, &x2, &y2)) {
            const int kept = useColour(ctx, colours[0]);
            penMove(ctx, x1, y1);
            penDraw(ctx, x2, y2);
            restoreColour(ctx, kept);
        }
    }
    if (s.ticksPerLabel[ax] > 0) {
        const int kept = useColour(ctx, colours[1]);
        ticks3dAxis(ctx, a, s.minorTickLength, s.majorTickLength, s.ticksPerLabel[ax]);
        restoreColour(ctx, kept);
    }
    int extent = 0;
    if (s.labelType[ax] > 0) {
        const int kept = useColour(ctx, colours[2]);
        extent = labels3dAxis(ctx, a);
        restoreColour(ctx, kept);
    }
    if (trimmedLength(name) > 0) {
        const int kept = useColour(ctx, colours[3]);
        name3dAxis(ctx, a, name, extent);
        restoreColour(ctx, kept);
    }
    setTickSigns(ctx, 0, 0);
}

// The edges of the three axes by the quadrant of the view point: where x lies in y (0 begin,
// 1 end), where y lies in x, where z lies in x and y; the side flags; whether the x and y
// angles are reversed so that their texts read from the left.
struct EdgeRow {
    int xAtY, yAtX, zAtX, zAtY;
    int sides[3];
    bool xReversed, yReversed;
};
constexpr EdgeRow edgeRows[4] = {{0, 1, 0, 0, {0, 1, 1}, false, false}, // vx >= 0, vy < 0
                                 {1, 1, 1, 0, {1, 0, 1}, true, false},  // vx >= 0, vy >= 0
                                 {1, 0, 1, 1, {0, 1, 1}, true, true},   // vx < 0, vy >= 0
                                 {0, 0, 0, 1, {1, 0, 1}, false, true}}; // vx < 0, vy < 0

// The angle of an axis on the page from its begin to its end (y upwards), or from its end to
// its begin when reversed; 0 when an end has no place on the page.
double edgeAngle(const PlotContext* ctx, const EdgeAxis& a, bool reversed) {
    float x1, y1, x2, y2;
    if (!a.project(ctx, a.begin, &x1, &y1) || !a.project(ctx, a.end, &x2, &y2)) return 0.0;
    return reversed ? std::atan2(y2 - y1, x1 - x2) : std::atan2(y1 - y2, x2 - x1);
}

} // namespace

int drawAxes3d(PlotContext* ctx, float xa, float xe, float xor_, float xstep, float ya, float ye,
               float yor, float ystep, float za, float ze, float zor, float zstep) {
    SessionState& session = ctx->session;
    const View3dState& v = ctx->view3d;
    const AxisSettings& s = ctx->axisSettings;
    const uint8_t keptMode = session.pageCoordinatesMode;
    session.pageCoordinatesMode = 1;

    const float vx = v.viewPoint[0], vy = v.viewPoint[1];
    const EdgeRow& row = edgeRows[vx >= 0 ? (vy < 0 ? 0 : 1) : (vy >= 0 ? 2 : 3)];
    auto user = [&](int axis, float value) {
        return s.logAxis[axis] != 0 ? static_cast<float>(std::pow(10.0, value)) : value;
    };
    const float xEnds[2] = {user(0, xa), user(0, xe)}, yEnds[2] = {user(1, ya), user(1, ye)};
    const float zBegin = user(2, za);
    EdgeAxis x{1, xa, xe, xor_, xstep, s.logAxis[0] != 0, {yEnds[row.xAtY], zBegin}, row.sides[0],
               0, 0};
    EdgeAxis y{2, ya, ye, yor, ystep, s.logAxis[1] != 0, {xEnds[row.yAtX], zBegin}, row.sides[1],
               0, 0};
    EdgeAxis z{
        3, za, ze, zor, zstep, s.logAxis[2] != 0, {xEnds[row.zAtX], yEnds[row.zAtY]}, row.sides[2],
        0, 0};
    const double xAngle = edgeAngle(ctx, x, row.xReversed);
    const double yAngle = edgeAngle(ctx, y, row.yReversed);
    x.ownAngle = xAngle;
    x.neighbourAngle = yAngle;
    y.ownAngle = yAngle;
    y.neighbourAngle = xAngle;
    z.ownAngle = edgeAngle(ctx, z, false);
    z.neighbourAngle = x.sideFlag == 0 ? xAngle : yAngle;

    drawAxis3d(ctx, x, s.axisNames[0]);
    drawAxis3d(ctx, y, s.axisNames[1]);
    drawAxis3d(ctx, z, s.axisNames[2]);
    session.pageCoordinatesMode = keptMode;
    return 0;
}

} // namespace kalvot

extern "C" {

void grfini(float x1, float y1, float z1, float x2, float y2, float z2, float x3, float y3,
            float z3) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(3, 3, "grfini");
    if (ctx == nullptr) return;
    if (ctx->axisSystem.axisSystemKind != 3) {
        warn(ctx, 35);
        return;
    }
    const float p1[3] = {x1, y1, z1}, p2[3] = {x2, y2, z2}, p3[3] = {x3, y3, z3};
    startPlaneInSpace(ctx, p1, p2, p3);
}

void grffin(void) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "grffin");
    if (ctx == nullptr) return;
    endPlaneInSpace(ctx);
}

} // extern "C"
