// The region buffer of shielding and its public routines.
#include "draw/shielding.h"

#include "devices/device_utilities.h"
#include "draw/frames.h"
#include "draw/pen_layer.h"
#include "kalvot.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kalvot {

namespace {

// The position of a keyword is the class number used below, so the order has to follow ShieldClass
// from MessageShield on. User regions (class 0) have no keyword and so are out of reach of shield.
constexpr const char* classKeywords = "MESS+SYMB+BARS+PIE +LEGE";
constexpr const char* modeKeywords = "ON  +OFF +VIS +NOVI+DELE+RESE";
// The values are the positions in modeKeywords, so the two lists must change together.
enum Mode { On = 1, Off, Visible, Invisible, Delete, Reset };

// The fixed record lengths of types 1 to 5.
constexpr int recordLengths[6] = {0, 6, 7, 5, 7, 7};

// The class is the tens digit of the code: 231, an inactive rotated rectangle of class 3, gives
// 231 / 10 = 23, then 23 % 10 = 3.
int recordClass(const int16_t* record) {
    return record[0] / 10 % 10;
}

// A value as a word of the buffer: rounded half away from zero, held within the word's range
// (a region reaching beyond it still covers everything of it that a page can show).
int16_t bufferWord(double v) {
    const double rounded = v >= 0.0 ? std::floor(v + 0.5) : std::ceil(v - 0.5);
    // The clamp comes before the cast, because converting a value outside the range of int16_t is
    // undefined.
    return static_cast<int16_t>(std::clamp(rounded, -32768.0, 32767.0));
}

// Removes the records for which drop(record) is true; the kept ones move down in order.
// Returns the number removed.
template <typename Drop> int removeRegions(ShieldState& sh, Drop drop) {
    int16_t* buffer = sh.blankingBuffer;
    int kept = 0, removed = 0;
    for (int at = 0; at < sh.blankingFill;) {
        // The length is read before the move, which may overwrite this record's own header when
        // the shift down is shorter than the record.
        const int length = shieldRecordLength(buffer + at);
        if (drop(buffer + at)) {
            ++removed;
        } else {
            std::memmove(buffer + kept, buffer + at, static_cast<size_t>(length) * sizeof(int16_t));
            kept += length;
        }
        at += length;
    }
    sh.blankingFill = kept;
    // The count of user regions is left to the caller, which knows whether the records dropped
    // were of class 0.
    sh.shieldRegionCount -= removed;
    return removed;
}

// Sets the flag (0 active, 1 inactive) of every record of a class.
void setClassFlag(ShieldState& sh, int shieldClass, int flag) {
    int16_t* buffer = sh.blankingBuffer;
    // Taking off code % 2 before adding the flag makes repeated calls harmless: 231 becomes 230
    // for flag 0 and stays 231 for flag 1.
    for (int at = 0; at < sh.blankingFill; at += shieldRecordLength(buffer + at))
        if (recordClass(buffer + at) == shieldClass)
            buffer[at] = static_cast<int16_t>(buffer[at] - buffer[at] % 2 + flag);
}

} // namespace

// Every walk through the buffer steps by this value, so it must agree with what addShieldRegion
// writes. A polygon of 4 points takes 2 * 4 + 3 = 11 words: code, sequence number, n and the
// pairs.
int shieldRecordLength(const int16_t* record) {
    const int type = record[0] / 100;
    if (type >= RectangleRegion && type <= SectorRegion) return recordLengths[type];
    if (type == PolygonRegion) return 2 * record[2] + 3;
    // A full buffer length takes a walk past blankingFill, so it ends instead of standing still.
    return blankingBufferWords; // no record of this kind is ever stored
}

bool addShieldRegion(PlotContext* ctx, int type, const float* values, const float* ys, int n) {
    ShieldState& sh = ctx->shield;
    // With no region left, the buffer, the numbering and the user count start afresh.
    if (sh.shieldRegionCount == 0) sh.blankingFill = sh.shieldSequence = sh.userRegionCount = 0;
    const bool polygon = type == PolygonRegion;
    if (type < RectangleRegion || type > PolygonRegion || (polygon && n < 1)) return false;
    // Capping n keeps the doubling from overflowing, and a capped polygon still fails the size
    // test below; 498 points (999 words) are the most that fit.
    const int length = polygon ? 2 * std::min(n, blankingBufferWords) + 3 : recordLengths[type];
    if (sh.blankingFill + length > blankingBufferWords) {
        warn(ctx, 47);
        return false;
    }
    ++sh.shieldSequence;
    ++sh.shieldRegionCount;
    int16_t* record = sh.blankingBuffer + sh.blankingFill;
    // The last digit stays 0, so a new region starts active: a rectangle of class 5 gets (1 * 10 +
    // 5) * 10 = 150.
    record[0] = static_cast<int16_t>((type * 10 + sh.definingShieldClass) * 10);
    record[1] = static_cast<int16_t>(sh.shieldSequence);
    if (polygon) {
        record[2] = static_cast<int16_t>(n);
        for (int i = 0; i < n; ++i) {
            record[3 + 2 * i] = bufferWord(values[i]);
            record[4 + 2 * i] = bufferWord(ys[i]);
        }
    } else {
        // For the fixed types the count comes from the record length, not from n, so values must
        // hold length - 2 entries.
        for (int i = 0; i < length - 2; ++i) record[2 + i] = bufferWord(values[i]);
    }
    sh.blankingFill += length;
    if (sh.definingShieldClass == UserShield) ++sh.userRegionCount;
    return true;
}

void shieldRectangle(PlotContext* ctx, int x, int y, int w, int h, float angle) {
    ShieldState& sh = ctx->shield;
    // Lines still in the pen buffer were drawn before this region and must reach the device before
    // it can cut them.
    flushPolyline(ctx);
    const bool rotated = std::fabs(angle) > 0.001f;
    const int thickness = ctx->axisSystem.frameThickness;
    if (thickness != 0 && sh.definingShieldClass == UserShield) {
        suspendShielding(ctx, 1);
        drawFrame(ctx, x, y, w, h, thickness, rotated ? angle : 0.0f);
        // The frame has to be out before the region is stored, or the region would blank its own
        // frame.
        flushPolyline(ctx);
        sh.affineTransformOn = sh.savedAffineOn;
        ctx->view3d.planeProjection = sh.savedPlaneProjection;
    }
    const double x1 = static_cast<double>(x) + ctx->session.originShiftX;
    const double y1 = static_cast<double>(y) + ctx->session.originShiftY;
    // The far corner is inclusive: x1 = 100 with w = 50 gives 149. The angle goes from degrees to
    // milliradians within one turn, so -90 becomes 4.712389 radians and is stored as 4712.
    const float values[5] = {static_cast<float>(x1), static_cast<float>(y1),
                             static_cast<float>(x1 + w - 1), static_cast<float>(y1 + h - 1),
                             rotated ? normaliseShieldAngle(angle * 0.017453292f) * 1000.0f : 0.0f};
    addShieldRegion(ctx, rotated ? RotatedRectangleRegion : RectangleRegion, values, nullptr,
                    rotated ? 5 : 4);
}

void shieldElement(PlotContext* ctx, ShieldClass shieldClass, int x, int y, int w, int h,
                   float angle) {
    ShieldState& sh = ctx->shield;
    // The index has no place for UserShield, so shieldClass must be 1 to 5.
    if (sh.classShieldOn[shieldClass - 1] != 1 || w < 1 || h < 1) return;
    // addShieldRegion takes the class from this field, and shieldRectangle draws no frame while it
    // is not UserShield. It is set back afterwards so that later shlrec and shlrct calls define
    // user regions again.
    sh.definingShieldClass = shieldClass;
    shieldRectangle(ctx, x, y, w, h, angle);
    sh.definingShieldClass = UserShield;
}

// There is one set of saved values, so calls must pair up and not nest: a second mode 1 would save
// the zeros of the first. The regions themselves stay in force.
void suspendShielding(PlotContext* ctx, int mode) {
    ShieldState& sh = ctx->shield;
    int& plane = ctx->view3d.planeProjection;
    flushPolyline(ctx);
    if (mode == 1) {
        sh.savedAffineOn = sh.affineTransformOn;
        sh.savedPlaneProjection = plane;
        sh.affineTransformOn = 0;
        plane = 0;
        ctx->pen.planePenKept = 0; // lines drawn meanwhile are not on the plane
    } else {
        sh.affineTransformOn = sh.savedAffineOn;
        plane = sh.savedPlaneProjection;
    }
}

float normaliseShieldAngle(float angle) {
    constexpr float twoPi = 6.2831854820251465f;
    // Whole turns at once for angles so large that single steps would take long (or never
    // change them).
    if (std::fabs(angle) > 1.0e4f) angle = std::fmod(angle, twoPi);
    while (angle < -0.00001f) angle += twoPi;
    while (angle > twoPi + 0.00001f) angle -= twoPi;
    // A NaN fails the comparisons above and comes back as it is.
    return angle;
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void shield(const char* shieldClass, const char* mode) {
    PlotContext* ctx = enterRoutine(1, 3, "shield");
    if (ctx == nullptr) return;
    const int k = matchKeyword(ctx, classKeywords, 5, shieldClass);
    if (k == 0) return;
    const int m = matchKeyword(ctx, modeKeywords, 6, mode);
    if (m == 0) return;
    // Buffered lines are rendered under the regions as they stood when the lines were drawn.
    flushPolyline(ctx);
    ShieldState& sh = ctx->shield;
    auto ofClass = [k](const int16_t* record) { return recordClass(record) == k; };
    switch (m) {
    case On:
    case Off:
        // This decides whether later elements define regions; those already stored stay as they
        // are.
        sh.classShieldOn[k - 1] = m == On ? 1 : 0;
        break;
    case Visible:
    case Invisible:
        setClassFlag(sh, k, m == Visible ? 0 : 1);
        break;
    case Reset:
        // Unlike Delete, this also stops later elements of the class from defining new regions.
        sh.classShieldOn[k - 1] = 0;
        removeRegions(sh, ofClass);
        break;
    case Delete:
        removeRegions(sh, ofClass);
        break;
    default:
        break;
    }
}

void shlrec(int nx, int ny, int nw, int nh) {
    PlotContext* ctx = enterRoutine(1, 3, "shlrec");
    if (ctx == nullptr) return;
    if (nw < 1 || nh < 1) {
        warnInt(ctx, 2, std::min(nw, nh));
        return;
    }
    shieldRectangle(ctx, nx, flipPlotY(ctx, ny), nw, nh, 0.0f);
}

void shlrct(int nx, int ny, int nw, int nh, float angle) {
    PlotContext* ctx = enterRoutine(1, 3, "shlrct");
    if (ctx == nullptr) return;
    if (nw < 1 || nh < 1) {
        warnInt(ctx, 2, std::min(nw, nh));
        return;
    }
    // A NaN would pass through the normalising and end in an undefined conversion to a buffer
    // word.
    if (!std::isfinite(angle)) {
        warn(ctx, 2);
        return;
    }
    shieldRectangle(ctx, nx, flipPlotY(ctx, ny), nw, nh, angle);
}

void shlres(int n) {
    PlotContext* ctx = enterRoutine(1, 3, "shlres");
    if (ctx == nullptr) return;
    if (n < 1) {
        warnInt(ctx, 2, n);
        return;
    }
    flushPolyline(ctx);
    ShieldState& sh = ctx->shield;
    // The newest n user regions go: with 5 stored and n = 2, kept is 3 and the fourth and fifth
    // are dropped. When n exceeds the count, kept is negative and all user regions go.
    const int kept = sh.userRegionCount - n;
    int number = 0;
    sh.userRegionCount -= removeRegions(sh, [&](const int16_t* record) {
        // The number advances just for user records, since the class test comes first; buffer
        // order is the order of definition.
        return recordClass(record) == UserShield && ++number > kept;
    });
}

} // extern "C"
