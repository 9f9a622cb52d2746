// The image export at the end of a plot on an image device: exportImageFile chooses the writer
// of the format, the part of the page it writes and turns the writer's status into warnings.
// The two simplest writers are here: PPM (P6) and the one-page PostScript raster file.
#pragma once

#include "raster/image_bytes.h"

#include <cstdint>

struct PlotContext;

namespace kalvot {

struct PlotStream;

// Image-file formats: the device code minus 600 for the image devices; 8 and 9 have no device.
enum ImageFormat : int {
    TiffImage = 1,
    DumpImage = 2,
    VirtualImage = 3,
    PngImage = 4,
    PpmImage = 5,
    BmpImage = 6,
    GifImage = 7,
    PsRasterImage = 8,
    PdfRasterImage = 9,
};

// The one-page PDF document of image export format 9 on the open stream (which stays open): the
// raster window x, y, w x h as an RGB image filling the paper area in one direction, a window
// wider than high turned by 90 degrees onto the portrait paper. The paper is sizeW x sizeH
// (0.1 mm) when sizeGiven is 1, else 195 x 280 mm. flags bit 0 deflates the streams; the page is
// always written to the stream. status: 0, or -2 when there is no memory for the writer or the
// pixels (nothing is written then). Declared here for the export, defined by the PDF writer
// (formats/pdf_writer.cpp), whose document machinery writes it.
void writeRasterPdf(PlotContext* ctx, PlotStream* stream, int deviceCode, int x, int y, int w,
                    int h, int sizeGiven, int sizeW, int sizeH, int flags, int* status);

// Whether the library writes the format: every image format 1 to 9; any other number is
// refused.
bool imageFormatWritten(int format);

// Writes the page (or the export window) into the open plot file in the format. Statuses of
// the writers become warnings: 36 "File error", 53 "Not enough memory", 126 "ZLIB error".
void exportImageFile(PlotContext* ctx, PlotStream* file, const char* fileName, int format);

// The pixels of the window x, y, w x h (inside the page) for the image writers, top row first:
// from the memory raster for device codes above 100, else from the screen; red, green, blue
// triples when rgb is not 0, else one colour index a pixel.
void readImagePixels(PlotContext* ctx, int deviceCode, uint8_t* buffer, int x, int y, int w, int h,
                     int rgb);

// The window's RGB pixels as indices into a palette of at most 256 colours that the octree
// quantiser makes for them (red, green, blue: 256 entries each, past the used ones 0); null when
// there is no memory. The palette writers of devices deeper than 8 bits take their pixels so.
ByteBuffer quantisedWindow(PlotContext* ctx, int deviceCode, int x, int y, int w, int h,
                           uint8_t* red, uint8_t* green, uint8_t* blue);
// The same with the palette packed as 0xRRGGBB, as the PNG and TIFF writers keep it.
ByteBuffer quantisedWindow(PlotContext* ctx, int deviceCode, int x, int y, int w, int h,
                           uint32_t* palette);

// P6, the size and 255 in text, then the window's red, green, blue bytes. Status 0, or -2 when
// the pixel buffer cannot be had (the header stays written).
void writePpm(PlotContext* ctx, PlotStream* file, const char* fileName, int deviceCode, int x,
              int y, int w, int h, int* status);

// A PostScript page showing the window as an RGB image that fills the paper area in one
// direction (landscape images turned by 90 degrees). Distances in 0.1 mm: the paper area when
// paperSizeGiven is 1 (else 195 x 280 mm), its origin when placementGiven is 1 (else 7.5 mm,
// 10 mm). Status 0, or -2 when the pixel buffer cannot be had.
void writePsRaster(PlotContext* ctx, PlotStream* file, const char* fileName, int deviceCode, int x,
                   int y, int w, int h, int paperSizeGiven, int paperWidth, int paperHeight,
                   int placementGiven, int originX, int originY, int* status);

} // namespace kalvot
