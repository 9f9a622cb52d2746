// The ticks of an axis: where each major and minor tick stands and how long it is, for
// linear, logarithmic and date axes, and the direction in which the next tick is drawn.
#pragma once

struct PlotContext;

namespace kalvot {

class TickSink {
public:
    // One tick line across the axis, from (x1, y1) to (x2, y2), in plot units.
    virtual void tick(int x1, int y1, int x2, int y2) = 0;

protected:
    ~TickSink() = default;
};

// The ticks of an axis from begin to end with labels from firstLabel in steps of step, ticks
// intervals per label step, along an axis line of the given length that starts at (x, y) (its
// left or lower end); axis 1 is horizontal, 2 and 3 vertical. Tick lengths are signed: the
// side of the axis line they go to. Ticks centred on the line (tickPosition 2) start half a
// length before it. Nothing for ticks < 1.
void computeTicks(PlotContext* ctx, float begin, float end, float firstLabel, float step,
                  int length, int minorLength, int majorLength, int ticks, int x, int y,
                  bool logarithmic, int tickPosition, int axis, TickSink& sink);

// Draws the ticks computeTicks places, each with drawTick.
void drawTicks(PlotContext* ctx, float begin, float end, float firstLabel, float step, int length,
               int minorLength, int majorLength, int ticks, int x, int y, bool logarithmic,
               int tickPosition, int axis);

// One tick line through the pen, in the direction nextTickReversed chooses.
void drawTick(PlotContext* ctx, int x1, int y1, int x2, int y2);

// Whether the next tick is drawn from its second end to its first; flips on every call.
// Consecutive ticks alternate so that pens travel less. One switch for the whole process,
// shared by all plots and threads.
bool nextTickReversed();
// Starts the alternation again with a tick drawn from its first end.
void resetTickDirection();

} // namespace kalvot
