// The plot defaults: every plotting parameter as a new plot starts with it.
#pragma once

struct PlotContext;

namespace kalvot {

// Called by dorude once the device is open and scaled: the line style, the colour table
// (reversed grey on POST, the rainbow elsewhere) with the foreground colour, the warning
// streams, every parameter region, the screen options, the line width and the alphabet.
void setDefaults(PlotContext* ctx);

} // namespace kalvot
