// Shielding: regions of the page (texts, legends, symbols, rectangles, ...) that the lines
// drawn later stop at. Regions are records in the blanking buffer of 16-bit words (ShieldState):
// word 0 the code (type x 10 + class) x 10 + flag (an odd code is inactive), word 1 the
// sequence number, then by type, in plot units with the origin shift included:
//   1 rectangle          x1 y1 x2 y2 (inclusive corners)
//   2 rotated rectangle  x1 y1 x2 y2 of the unrotated rectangle, angle (milliradians) about
//                        (x1, y1)
//   3 circle             xc yc r
//   4 rotated ellipse    xc yc a b angle (milliradians)
//   5 circular sector    xc yc r start end (milliradians, counter-clockwise on the page)
//   6 polygon            n x1 y1 ... xn yn
// The pen layer hands every visible segment to blankSegment while at least one region exists
// (shieldRegionCount not 0).
#pragma once

#include <cstdint>

struct PlotContext;

namespace kalvot {

// The classes of regions: user-defined, and those that elements define for themselves while
// their class's classShieldOn entry is 1.
enum ShieldClass : int {
    UserShield = 0,
    MessageShield = 1,
    SymbolShield = 2,
    BarShield = 3,
    PieShield = 4,
    LegendShield = 5,
};

enum ShieldType : int {
    RectangleRegion = 1,
    RotatedRectangleRegion = 2,
    CircleRegion = 3,
    EllipseRegion = 4,
    SectorRegion = 5,
    PolygonRegion = 6,
};

inline constexpr int blankingBufferWords = 1000;

// --- The region buffer (shielding.cpp) -----------------------------------------------------

// Appends a region of class definingShieldClass: types 1 to 5 take n values, a polygon (6) n
// points from values (x) and ys (y); each value is rounded half away from zero. False after
// warning 47 when the record does not fit the buffer.
bool addShieldRegion(PlotContext* ctx, int type, const float* values, const float* ys, int n);

// The region of shlrct for the rectangle of w x h plot units at the plot point (x, y), rotated
// by angle degrees about it (|angle| up to 0.001: unrotated); a user region (class 0) gets the
// frame of frameThickness drawn first. No flip of y, no checks.
void shieldRectangle(PlotContext* ctx, int x, int y, int w, int h, float angle);

// The region of an element that shields itself (a symbol, a legend, a text), of the class's
// kind, when shielding of that class is on; an empty rectangle defines nothing.
void shieldElement(PlotContext* ctx, ShieldClass shieldClass, int x, int y, int w, int h,
                   float angle);

// Mode 1: flushes the pen and switches the affine transform and the plane projection off (a
// frame drawn for a region lies on the page itself); any other mode switches them back.
void suspendShielding(PlotContext* ctx, int mode);

// An angle in radians brought into [-0.00001, 2 pi + 0.00001] by whole turns.
float normaliseShieldAngle(float angle);

// The number of words of the record that starts at record.
int shieldRecordLength(const int16_t* record);

// --- Cutting segments at the regions (shield_cuts.cpp) -------------------------------------

// Draws the segment, the device pen standing at (x1, y1), with the shielded parts left out:
// it is cut at the borders of the active regions, and each piece whose midpoint lies inside
// one of them becomes a move.
void blankSegment(PlotContext* ctx, float x1, float y1, float x2, float y2);

// The move (pen 3) and draw (pen 2) of the hidden-line stage: a draw goes through the shield
// regions from the last point given here; (x, y) becomes the last point.
void blankMoveDraw(PlotContext* ctx, float x, float y, int pen);

// The pen code of a piece whose midpoint is (x, y): 3 (a move) when it lies inside an active
// region, boundaries included, else 2 (a draw).
int pieceVisible(const PlotContext* ctx, float x, float y);

} // namespace kalvot
