// The image files read back into a plot: one entry that hands a file to the reader of its type
// (as detectFileType tells it).
#pragma once

#include "raster/file_type.h"

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Reads the image file of the type with the readers' common arguments: device 0 loads it into a
// new loaded image, any other device draws its rows at (x, y) onward, cut to targetWidth x
// targetHeight. The status is the reader's (0 success, -1 cannot be opened, -2 no memory, -11 a
// feature not supported, as five samples a pixel are, other negative values a damaged file); a
// type without a reader gives -3.
void readImageFile(PlotContext* ctx, int type, const char* name, int deviceCode, int targetWidth,
                   int targetHeight, int x, int y, int* status);

// Whether a reader's status leaves the image drawn whole: success, or PNG's index beyond the
// palette (read as entry 0) and zlib that could not be ended after all was read. TIFF's status
// for an index beyond the colour map also stands for no colour map, which draws nothing.
bool imageReadWhole(int type, int status);

// Warns of a reader's failure as the image routines do: -1 warning 36, -2 53, -11 123 "Not
// supported TIFF feature", other negative values 123 "Syntax error in image file".
void warnImageReadStatus(PlotContext* ctx, int status);

// Whether the image routines read files of the type (BMP, GIF, PNG, TIFF).
bool imageFileType(int type);

// Reads a TIFF file of five samples a pixel straight into array (size 16-bit elements) as ldimg
// lays it out in the mode; the status as readImageFile's (0, or the reader's negative status).
void readFiveSampleImage(PlotContext* ctx, const char* name, int16_t* array, int size, int mode,
                         int* status);

} // namespace kalvot
