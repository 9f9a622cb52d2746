/*
 * Turns the finished picture into an image file on an open stream. exportImageFile settles the
 * pixel rectangle, switches a screen device into image mode where needed, hands over to one writer
 * and maps its status to a warning. Pixels come through readImagePixels, which picks memory raster
 * or screen by device code; the PPM and PostScript writers here reach it through readWindowRgb,
 * and quantisedWindow adds a reduction to palette indices. The screen's image mode has to be on
 * before a writer reads pixels and is switched off afterwards only if it was switched on here.
 */
#include "raster/image_export.h"
#include "raster/image_bytes.h"

#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/pen_layer.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "raster/bitmap_dump.h"
#include "raster/bmp_file.h"
#include "raster/gif_file.h"
#include "raster/memory_raster.h"
#include "raster/octree_quantiser.h"
#include "raster/png_file.h"
#include "raster/tiff_file.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <memory>

namespace kalvot {

namespace {

// The window's pixels as red, green, blue triples; null when there is no memory for them.
ByteBuffer readWindowRgb(PlotContext* ctx, int deviceCode, int x, int y, int w, int h,
                         size_t* bytes) {
    *bytes = 3 * static_cast<size_t>(std::max(w, 0)) * static_cast<size_t>(std::max(h, 0));
    // A negative width or height was clamped to 0 above, and an empty window still gets a non-null
    // buffer, so null means only that memory ran out.
    ByteBuffer pixels = allocateBytes(*bytes);
    if (pixels && *bytes > 0) readImagePixels(ctx, deviceCode, pixels.get(), x, y, w, h, 1);
    return pixels;
}

void writeLine(PlotStream* file, const char* text) {
    streamWrite(file, text);
    streamPut(file, '\n');
}

// Numbers with three decimals, separated by blanks, and the operator: one line.
void writeNumbersLine(PlotStream* file, std::initializer_list<double> numbers,
                      const char* operation) {
    // Starts as an empty string because the numbers and then the operator are appended to it.
    char line[128] = "";
    for (double v : numbers) appendFloat(line, static_cast<float>(v), 3, 80);
    appendText(line, operation, 100);
    writeLine(file, line);
}

// Each byte as two upper-case hexadecimal digits, 80 digits to a line; the last line as it is.
void writeHexRows(PlotStream* file, const uint8_t* bytes, size_t n) {
    static constexpr char digits[] = "0123456789ABCDEF";
    char line[81];
    // 40 bytes make the 80 digits of a full row; 100 bytes give rows of 40, 40 and 20. The short
    // last row gets no newline, so the caller must supply one.
    for (size_t at = 0; at < n; at += 40) {
        const size_t count = std::min<size_t>(40, n - at);
        for (size_t i = 0; i < count; ++i) {
            line[2 * i] = digits[bytes[at + i] >> 4];
            line[2 * i + 1] = digits[bytes[at + i] & 15];
        }
        // The length is passed explicitly because line has no terminating zero.
        streamWrite(file, line, 2 * count);
        if (count == 40) streamPut(file, '\n');
    }
}

} // namespace

// VirtualImage is accepted here although exportImageFile has no writer for it: that format takes
// the default branch there, with status 0 and no warning.
bool imageFormatWritten(int format) {
    switch (format) {
    case TiffImage:
    case DumpImage:
    case VirtualImage:
    case PngImage:
    case PpmImage:
    case BmpImage:
    case GifImage:
    case PsRasterImage:
    case PdfRasterImage:
        return true;
    default:
        return false;
    }
}

void readImagePixels(PlotContext* ctx, int deviceCode, uint8_t* buffer, int x, int y, int w, int h,
                     int rgb) {
    // The threshold must agree with exportImageFile, which sees to image mode for codes up to 100,
    // the ones read from the screen here.
    if (deviceCode > 100)
        rasterReadRect(ctx, buffer, x, y, w, h, rgb);
    else
        screenReadPixels(ctx, buffer, x, y, w, h, rgb);
}

ByteBuffer quantisedWindow(PlotContext* ctx, int deviceCode, int x, int y, int w, int h,
                           uint8_t* red, uint8_t* green, uint8_t* blue) {
    // w and h must not be negative: unlike in readWindowRgb they are not clamped, and the cast
    // would turn them into huge counts.
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    ByteBuffer indices = allocateBytes(pixels);
    const ByteBuffer rgb = indices ? allocateBytes(3 * pixels) : nullptr;
    // rgb is also null when indices could not be had, so one test covers both allocations. The
    // palette arrays are still untouched at this point.
    if (!rgb) return nullptr;
    if (pixels > 0) readImagePixels(ctx, deviceCode, rgb.get(), x, y, w, h, 1);
    quantizeOctree(rgb.get(), w, h, indices.get(), red, green, blue);
    return indices;
}

ByteBuffer quantisedWindow(PlotContext* ctx, int deviceCode, int x, int y, int w, int h,
                           uint32_t* palette) {
    uint8_t red[256], green[256], blue[256];
    ByteBuffer indices = quantisedWindow(ctx, deviceCode, x, y, w, h, red, green, blue);
    // The three component arrays hold values only after a successful call, so on failure palette
    // is left as the caller had it. Red 0x12, green 0x34 and blue 0x56 pack to 0x123456.
    if (indices)
        for (int i = 0; i < 256; ++i)
            palette[i] = static_cast<uint32_t>(red[i]) << 16 | green[i] << 8 | blue[i];
    return indices;
}

void writePpm(PlotContext* ctx, PlotStream* file, const char* /*fileName*/, int deviceCode, int x,
              int y, int w, int h, int* status) {
    *status = 0;
    streamWrite(file, "P6\n");
    streamInt(file, w);
    streamPut(file, ' ');
    streamInt(file, h);
    streamWrite(file, "\n255\n");
    size_t bytes = 0;
    const ByteBuffer pixels = readWindowRgb(ctx, deviceCode, x, y, w, h, &bytes);
    if (!pixels) {
        *status = -2;
        return;
    }
    // The count is passed because pixel bytes may be zero and would end a C string early. A 2 x 1
    // window writes 6 bytes after the header.
    streamWrite(file, reinterpret_cast<const char*>(pixels.get()), bytes);
}

void writePsRaster(PlotContext* ctx, PlotStream* file, const char* /*fileName*/, int deviceCode,
                   int x, int y, int w, int h, int paperSizeGiven, int paperWidth, int paperHeight,
                   int placementGiven, int originX, int originY, int* status) {
    *status = 0;
    // Distances in 1/20 mm; k turns them into points.
    constexpr double k = 0.1417322835;
    // Paper sizes and origins arrive in 0.1 mm, hence the factor 2 to reach 1/20 mm; the default
    // 3900 is 195 mm.
    const double ox = placementGiven == 1 ? 2.0 * originX : 150.0;
    const double oy = placementGiven == 1 ? 2.0 * originY : 200.0;
    const double aw = paperSizeGiven == 1 ? 2.0 * paperWidth : 3900.0;
    const double ah = paperSizeGiven == 1 ? 2.0 * paperHeight : 5600.0;
    writeLine(file, "%!PS-Adobe-2.0");
    char line[160];
    // The comment keyword goes through %s so that both percent signs survive; in the format itself
    // %% would print just one. Adding 1 before truncating the upper corner keeps the box from
    // cutting off a fraction of a point: the default paper gives 21 28 575 823.
    std::snprintf(line, sizeof line, "%s %d %d %d %d\n", "%%BoundingBox: ", truncateToInt(ox * k),
                  truncateToInt(oy * k), truncateToInt((ox + aw) * k + 1),
                  truncateToInt((oy + ah) * k + 1));
    streamWrite(file, line);
    // "%4.1f" as the C locale writes it, whatever the program's.
    char version[64];
    const int versionLength = formatFixed(version, 4, 10.3, 1);
    std::snprintf(line, sizeof line, "%s %.*s\n", "%%Creator: KALVOT ", versionLength, version);
    streamWrite(file, line);
    // This shift comes before gsave, so the closing grestore undoes the turn and the scaling but
    // not the origin.
    writeNumbersLine(file, {ox * k, oy * k}, " translate ");
    writeLine(file, "/DeviceRGB setcolorspace");
    writeLine(file, "gsave");
    // Landscape images are turned by 90 degrees and keep their aspect ratio.
    const bool landscape = w > h;
    // Turning by 90 degrees makes the image's height extend to the left, so the origin first moves
    // to the paper's right edge; otherwise the image would lie beside the paper area.
    writeNumbersLine(file, {landscape ? aw * k : 0.0, 0.0}, " translate ");
    double s;
    if (landscape) {
        writeLine(file, "90 rotate");
        // s is the paper distance per pixel, and the smaller ratio makes both sides fit. 800 x 600
        // on the default paper gives min(7, 6.5) = 6.5, so the image covers 5200 x 3900 units.
        // Both w and h must be above 0, since they are divisors.
        s = std::min(ah / w, aw / h);
    } else {
        s = std::min(aw / w, ah / h);
    }
    // PostScript paints an image into the unit square, so the scale is the full image size in
    // points.
    writeNumbersLine(file, {w * s * k, h * s * k}, " scale ");
    writeLine(file, "<<");
    writeLine(file, "/ImageType 1");
    std::snprintf(line, sizeof line, "/Width %d\n/Height %d\n", w, h);
    streamWrite(file, line);
    writeLine(file, "/BitsPerComponent 8");
    writeLine(file, "/Decode [0 1 0 1 0 1]");
    // The negative height flips the rows, because the pixels come top row first while PostScript's
    // y axis points up: y = 1 maps to row 0 and y = 0 to row h.
    std::snprintf(line, sizeof line, "/ImageMatrix [%d 0 0 %d 0 %d] \n", w, -h, h);
    streamWrite(file, line);
    // currentfile makes the interpreter take the samples from this same file, so the hexadecimal
    // rows must directly follow the image operator.
    writeLine(file, "/DataSource currentfile /ASCIIHexDecode filter");
    writeLine(file, ">> image");
    size_t bytes = 0;
    const ByteBuffer pixels = readWindowRgb(ctx, deviceCode, x, y, w, h, &bytes);
    if (!pixels) {
        *status = -2;
        return;
    }
    writeHexRows(file, pixels.get(), bytes);
    // The newline closes a short last row, and after a full one it only adds white space, which
    // the filter skips. The > ends the hexadecimal data, so the operators after it are read as
    // program text again.
    streamWrite(file, "\n> grestore showpage\n");
}

void exportImageFile(PlotContext* ctx, PlotStream* file, const char* fileName, int format) {
    // Comes before any pixels are read, so that line segments still pending can reach the image.
    flushPolyline(ctx);
    SessionState& s = ctx->session;
    const int code = s.deviceCode;
    bool imageModeHere = false;
    // Codes above 100 read from the memory raster and need no image mode. A mode that is already
    // active is left alone, here and at the end.
    if (ctx->image.imageModeActive == 0 && code <= 100) {
        int status = 0;
        screenImageMode(ctx, 0, &status);
        if (status != 0) {
            warn(ctx, 53);
            return;
        }
        imageModeHere = true;
    }
    const ImageFileOptions& f = ctx->output.imageFiles;
    const OutputState& o = ctx->output;
    // The whole window is the default; the export window replaces all four values, in the order x,
    // y, width, height. The dump writers are not given this rectangle.
    int x = 0, y = 0, w = s.windowWidth, h = s.windowHeight;
    if (f.exportWindowOn != 0) {
        x = f.exportWindow[0];
        y = f.exportWindow[1];
        w = f.exportWindow[2];
        h = f.exportWindow[3];
    }
    // writePng reports through a long long and the other writers through an int, so their result
    // is copied over to be judged in one place below.
    long long status = 0;
    int writerStatus = 0;
    switch (format) {
    case DumpImage:
        if (code <= 100)
            screenImageFile(ctx, file, fileName, 0, &writerStatus);
        else
            rasterImageFile(ctx, file, fileName, 0, &writerStatus);
        status = writerStatus;
        break;
    case PngImage:
        writePng(ctx, file, nullptr, code, s.hostLittleEndian, x, y, w, h, f.exportWindowOn,
                 ctx->colour.colourTable, 256, ctx->image.imageColourMode, s.colourDepthBits,
                 f.pngTransparency, 0, 0, &status);
        break;
    case PpmImage:
        writePpm(ctx, file, fileName, code, x, y, w, h, &writerStatus);
        status = writerStatus;
        break;
    case BmpImage:
        writeBmp(ctx, file, fileName, code, s.hostLittleEndian, x, y, w, h, f.exportWindowOn,
                 ctx->colour.colourTable, 256, ctx->image.imageColourMode, s.colourDepthBits,
                 f.bmpPixelsPerMetre, &writerStatus);
        status = writerStatus;
        break;
    case PsRasterImage:
        writePsRaster(ctx, file, fileName, code, x, y, w, h, o.paperSizeGiven, o.paperWidth,
                      o.paperHeight, o.psPlacementGiven, o.psOriginX, o.psOriginY, &writerStatus);
        status = writerStatus;
        break;
    case PdfRasterImage:
        // pdfOutputMode arrives as the writer's flags, whose bit 0 deflates the streams.
        writeRasterPdf(ctx, file, code, x, y, w, h, o.paperSizeGiven, o.paperWidth, o.paperHeight,
                       o.pdfOutputMode, &writerStatus);
        status = writerStatus;
        break;
    case GifImage:
        writeGif(ctx, file, fileName, code, s.hostLittleEndian, x, y, w, h, f.exportWindowOn,
                 ctx->colour.colourTable, 256, ctx->image.imageColourMode, s.colourDepthBits,
                 ctx->colour.backgroundIndex, f.gif89a, &writerStatus);
        status = writerStatus;
        break;
    case TiffImage:
        writeTiff(ctx, file, fileName, code, s.hostLittleEndian, x, y, w, h, f.exportWindowOn,
                  ctx->colour.colourTable, 256, ctx->image.imageColourMode, s.colourDepthBits,
                  f.tiffResolution, f.tiffResolutionUnit, s.colourMode, &writerStatus);
        status = writerStatus;
        break;
    default:
        break;
    }
    // The order matters: -1 and -2 mean the same for every format and are caught first, so a PNG
    // status reaches the ZLIB message only with another non-zero value. The dump writers also use
    // 1 for a file error and 2 for lack of memory.
    if (status == -1) {
        warn(ctx, 36);
    } else if (status == -2) {
        warn(ctx, 53);
    } else if (format == DumpImage && (status == 1 || status == 2)) {
        warn(ctx, status == 1 ? 36 : 53);
    } else if (format == PngImage && status != 0) {
        warnMessage(ctx, 126, "ZLIB error");
    }
    // No branch returns once image mode has been entered, so a failed writer also comes through
    // here and the mode is ended.
    if (imageModeHere) {
        int off = 0;
        screenImageMode(ctx, 1, &off);
    }
}

} // namespace kalvot
