// The 2-D axis system (graf ... endgrf): the scaling of its two axes, the conversion of user
// values to plot units (linear, logarithmic and polar), its place on the page and its
// centring, the background and the axes of its four sides. Map and 3-D axis systems reuse the
// placement, centring, background and side routines.
#pragma once

struct PlotContext;

namespace kalvot {

// 1 when an axis of begin a, end e, first label or and step step cannot be drawn (warnings 2
// for a value that is not a finite number or a span beyond the floats, 10, 9, 11); 0
// otherwise. Warns also when the axis starts off the page (4, 5), the first label
// lies outside the scaling (12) or the step runs against it (50), which do not stop it.
int checkAxisScaling(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                     int posX, int posY);

// 1, with warning 2, when the labels and ticks of an axis (1 x, 2 y, 3 z) of the given length
// would stand closer than one plot unit: counted from the begin a to the first label and on to
// the end e, so that a first label far outside the axis counts too, each step as many tick
// intervals as ticks per label; date axes count their month steps and daily minor ticks; 0
// otherwise. Every loop over the ticks and labels of an axis is bounded by this check.
int checkLabelSpacing(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
                      int axis);

// Keeps the scaling of both axes, the plot units per user unit and the user bounds.
void storeAxisScaling(PlotContext* ctx, float xa, float xe, float xor_, float xstp, float ya,
                      float ye, float yor, float ystp);

// A user point in plot units of the current axis system, within [-1e6, 1e6] except polar.
void userToPlot(const PlotContext* ctx, float x, float y, float* px, float* py);

// userToPlotWithProjection on the calling thread's plot, with y measured from the bottom of
// the page when the program asked for that; always 1.
int userToPlotFlipped(float x, float y, float* px, float* py);

// The axis frame (the clip frame of the axis system), the legend corner and the clip circle
// of an axis system of the given lengths at the current corner.
void placeAxisSystem(PlotContext* ctx, int lengthX, int lengthY);

// Sets the origin shift that centres the axis system with its labels, names, titles and colour
// bar on the page.
void centreAxisSystem(PlotContext* ctx);

// The room that side 0 (bottom), 1 (right), 2 (top) or 3 (left) needs outside the axis system
// for its ticks, labels and name, by its side level.
int measureAxisSide(PlotContext* ctx, int side);

// The background of the axis system in backgroundColour: a rectangle, a circle for polar
// systems, the projected area of maps.
void fillAxisBackground(PlotContext* ctx);

// Side 1 (bottom), 2 (right), 3 (top) or 4 (left): restore 0 cuts the axis's line, ticks,
// labels and name down to the side's level (keeping the settings), restore 1 puts them back.
void selectAxisSide(PlotContext* ctx, int side, int restore);

// One axis (1 x, 2 y) whose line starts at (x, y): line, ticks, labels and name on the side
// that sideFlag chooses, in the axis's colours.
void drawAxis(PlotContext* ctx, float a, float e, float firstLabel, float step, int length,
              const char* name, int sideFlag, int x, int y, bool logarithmic, int axis);

// The current colour set to colour unless that is -1 (an axis part's own colour); the colour
// before, which restoreColour sets again when it changed.
int useColour(PlotContext* ctx, int colour);
void restoreColour(PlotContext* ctx, int kept);

// Signs the label and name distances and tick lengths for the side sideFlag chooses; tick
// position 1 (inside) turns the ticks the other way.
void setTickSigns(PlotContext* ctx, int sideFlag, int tickPosition);

} // namespace kalvot
