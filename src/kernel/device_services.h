// Services of plot control that the kernel calls. They are declared here and defined in
// the engine (the plot file's in src/output, the freeing in src/control), above the kernel.
#pragma once

struct PlotContext;

namespace kalvot {

// Makes name (a terminated text in a buffer of at least 257 bytes) usable for a new file,
// in place, by the file-exists policy; returns 0, or 168, 169 or 170 after storing the
// reason as the user warning text.
int versionedFileName(PlotContext* ctx, char* name);

// Whether the open plot file is the process's standard output (warnings then go to the
// warning file).
bool plotFileIsStandardOutput(const PlotContext* ctx);

// Frees the blocks of the engine hung off the state block (the open device's state, the screen
// driver's state with the memory raster, the loaded image, the depth-sort store, the PLY
// collection and the point grid) before the state block itself is freed.
void freeEngineBlocks(PlotContext* ctx);

} // namespace kalvot
