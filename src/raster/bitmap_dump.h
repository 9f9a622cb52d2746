// The bitmap dump file of the memory raster: an 80-byte text header ("!Bitmap KALVOT VIRT " and
// nine numbers of five characters: width, height, 8, bytes per row, bits per pixel, 32, 0,
// layout, index offset) and the rows from the top. The raster writes indices (layout 1) or red,
// green, blue (layout 5); it reads the dumps of the screens too.
#pragma once

struct PlotContext;

namespace kalvot {

struct PlotStream;

enum BitmapDumpStatus : int {
    DumpDone = 0,
    DumpCannotOpen = 1,
    DumpNoMemory = 2,
    DumpBadHeader = 3, // not a dump, an unsupported depth, or a header that the file belies
};

// Mode 0 writes the raster into the open file `out`; any other mode reads the file `name` into
// the raster (rows and columns beyond the raster are dropped).
void rasterImageFile(PlotContext* ctx, PlotStream* out, const char* name, int mode, int* status);

} // namespace kalvot
