// Naming, opening and closing the plot file.
#pragma once

struct PlotContext;

namespace kalvot {

// Names the plot file (given by the program, kept from an earlier plot, or "kalvot." and
// the device's extension), makes its line buffer and, under the library lock, takes the
// next free version of the name and creates the file. On failure the warning is given
// (53 no memory, 168 to 170 from the versioning, 36 the file cannot be created) and the
// level is 0.
void openPlotFile(PlotContext* ctx);

// Writes what the line buffer holds, closes the file and frees the line buffer. Returns
// false when the file could not be written whole; it is then reported and removed.
bool closePlotFile(PlotContext* ctx);

} // namespace kalvot
