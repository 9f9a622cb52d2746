// Plot symbols (markers): the 24 built-in symbols and the user symbol, drawn by the pixel
// devices themselves where nothing could change them, else as vectors through the pen buffer;
// symbols 16 to 21 and 23 are filled.
#pragma once

struct PlotContext;

namespace kalvot {

inline constexpr int builtInSymbols = 24;

// Symbol centres farther than this from the origin, in plot units, are on no page: their
// symbols could not be placed in whole units and are not drawn.
inline constexpr float farthestSymbolCentre = 1.0e9f;

// Symbol n (0 to 23, or the user symbol's number; -1 draws nothing) of symbolSize plot units,
// turned by symbolAngle, centred at the plot point (x, y). With symbol shielding on, the symbol
// then shields a square of 1.2 symbol sizes around itself.
void drawSymbol(PlotContext* ctx, int n, int x, int y);

// The symbols of a curve at points in plot units: symbolNumber at every |symbolFrequency|-th
// point from the first (none when it is 0), in symbolColour unless that is -1 (the current
// colour comes back afterwards); points with a coordinate that is not a number, or that lie
// beyond any page, get none.
void drawCurveSymbols(PlotContext* ctx, const float* x, const float* y, int n);

} // namespace kalvot
