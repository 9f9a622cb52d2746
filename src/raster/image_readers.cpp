#include "raster/image_readers.h"

#include "kernel/warnings.h"
#include "raster/bmp_file.h"
#include "raster/gif_file.h"
#include "raster/png_file.h"
#include "raster/tiff_file.h"

namespace kalvot {

namespace {

using ImageReader = void (*)(PlotContext* ctx, const char* name, int deviceCode, int unused,
                             int targetWidth, int targetHeight, int x, int y, int* status);

// The reader of each type that decodes into RGB rows.
ImageReader readerOf(int type) {
    switch (type) {
    case FileBmp:
        return readBmp;
    case FileGif:
        return readGif;
    case FilePng:
        return readPng;
    case FileTiff:
    // Five samples a pixel are read into an array by ldimg alone: as a picture, the TIFF reader
    // refuses them as a feature it does not read.
    case FileTiffFiveSamples:
        return readTiff;
    default:
        return nullptr;
    }
}

} // namespace

void readImageFile(PlotContext* ctx, int type, const char* name, int deviceCode, int targetWidth,
                   int targetHeight, int x, int y, int* status) {
    const ImageReader reader = readerOf(type);
    if (reader == nullptr) {
        *status = -3;
        return;
    }
    reader(ctx, name, deviceCode, 0, targetWidth, targetHeight, x, y, status);
}

bool imageReadWhole(int type, int status) {
    if (status == 0) return true;
    return type == FilePng && (status == PngPaletteIndex || status == PngInflateEnd);
}

void warnImageReadStatus(PlotContext* ctx, int status) {
    if (status == 0) return;
    if (status == -1) return warn(ctx, 36);
    if (status == -2) return warn(ctx, 53);
    setUserMessage(ctx,
                   status == -11 ? "Not supported TIFF feature" : "Syntax error in image file");
    warn(ctx, 123);
}

bool imageFileType(int type) {
    return type == FileBmp || type == FileGif || type == FilePng || type == FileTiff ||
           type == FileTiffFiveSamples;
}

void readFiveSampleImage(PlotContext*, const char* name, int16_t* array, int size, int mode,
                         int* status) {
    int count = 0;
    readTiffFiveSamples(name, reinterpret_cast<uint16_t*>(array), size, mode, &count);
    *status = count < 0 ? count : 0;
}

} // namespace kalvot
