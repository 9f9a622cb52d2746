#include "formats/image_mode.h"

#include "devices/device_codes.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "devices/engine_hooks.h"
#include "draw/pen_layer.h"
#include "formats/pdf_writer.h"
#include "formats/postscript.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/output_buffer.h"
#include "raster/image_readers.h"
#include "raster/loaded_image.h"
#include "raster/memory_raster.h"
#include "raster/pixel_routines.h"
#include "raster/tiff_file.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>

namespace kalvot {

namespace {

bool isPageFile(int code) {
    return code >= 501 && code <= 600;
}

// While image mode is open on a PostScript or PDF file an image's own raster size stands in for
// the window size; the exchange is made once at the start and once at the end.
void exchangeOwnRasterSize(PlotContext* ctx) {
    ImageState& i = ctx->image;
    SessionState& s = ctx->session;
    std::swap(s.windowWidth, i.ownRasterWidth);
    std::swap(s.windowHeight, i.ownRasterHeight);
}

// Where the page raster (or its part x1..x2, y1..y2) lies on the page, in plot units: its left
// edge, bottom edge and size.
struct RasterPlacement {
    int x1, y1, x2, y2;
    double left, bottom, width, height;
};

// The part of the raster written and its place; false when a z-buffer's raster holds nothing.
bool placeRaster(PlotContext* ctx, RasterPlacement* p) {
    const SessionState& s = ctx->session;
    const ImageState& i = ctx->image;
    const double W = s.pageWidthUnits, H = s.pageHeightUnits;
    const int rw = s.windowWidth - 1, rh = s.windowHeight - 1;
    if (i.zBufferImage == 1) {
        rasterContentBounds(ctx, &p->x1, &p->y1, &p->x2, &p->y2);
        if (p->x2 < p->x1 || p->y2 < p->y1) return false;
        // A raster of one pixel's width or height spans the page all the same.
        const double fx = W / std::max(rw, 1), fy = H / std::max(rh, 1);
        p->left = fx * p->x1;
        p->width = fx * p->x2 - p->left + 1;
        const double top = fy * p->y1;
        p->height = fy * p->y2 - top + 1;
        p->bottom = top + p->height - 1;
        return true;
    }
    p->x1 = p->y1 = 0;
    p->x2 = rw;
    p->y2 = rh;
    if (i.imagePlacementOn == 1) {
        p->left = i.imagePlacement[0];
        p->bottom = static_cast<double>(i.imagePlacement[1]) + i.imagePlacement[3] - 1;
        p->width = i.imagePlacement[2];
        p->height = i.imagePlacement[3];
    } else {
        p->left = 0;
        p->bottom = H;
        p->width = W + 1;
        p->height = H + 1;
    }
    return true;
}

// A page not wider than high, or one that PostScript and PDF keep unturned.
bool portraitPage(const SessionState& s) {
    return s.pageWidthUnits <= s.pageHeightUnits || s.pageRotated == 2;
}

// The raster's rows y1..y2, columns x1..x2, as red, green, blue bytes, one row at a time.
template <typename Sink>
bool forEachRasterRow(PlotContext* ctx, const RasterPlacement& p, Sink sink) {
    const int iw = p.x2 - p.x1 + 1;
    std::unique_ptr<uint8_t, decltype(&std::free)> row(
        static_cast<uint8_t*>(std::calloc(static_cast<size_t>(iw), 3)), &std::free);
    if (row == nullptr) return false;
    for (int y = p.y1; y <= p.y2; ++y) {
        rasterReadRect(ctx, row.get(), p.x1, y, iw, 1, 1);
        sink(row.get(), 3 * iw);
    }
    return true;
}

// The raster as an image object of the PDF document, placed with the image operations.
void writePdfRaster(PlotContext* ctx, const RasterPlacement& p) {
    const SessionState& s = ctx->session;
    const ImageState& i = ctx->image;
    const double sc = s.deviceScale, H = s.pageHeightUnits;
    const int iw = p.x2 - p.x1 + 1, ih = p.y2 - p.y1 + 1;
    const bool masked = i.rasterMaskColour != -1;
    auto op = [ctx](double x, double y, int code) {
        pdfPrimitive(ctx, static_cast<float>(x), static_cast<float>(y), code);
    };
    if (masked) op(1.0, 0.0, 15);
    op(iw + 0.5, ih + 0.5, 10);
    if (!forEachRasterRow(ctx, p, [ctx](const uint8_t* row, int n) { pdfWriteBytes(ctx, row, n); }))
        warn(ctx, 53); // the image is ended short: its missing rows are white
    op(0.0, 0.0, 11);
    if (portraitPage(s)) {
        op(sc * p.left, (H - p.bottom) * sc, 12);
    } else {
        op(sc * p.bottom, sc * p.left, 12);
        op(0.0, 0.0, 13);
    }
    op(sc * p.width, sc * p.height, 14);
    if (masked) op(0.0, 0.0, 15);
}

void writePsNumber(PlotContext* ctx, double value) {
    char text[80];
    int length = formatFixed(text, 0, value, 3);
    text[length++] = ' ';
    writeWrappedText(ctx, text, length);
}

void writePsLine(PlotContext* ctx, std::string_view text) {
    writeWrappedText(ctx, text);
    writeWrappedText(ctx, " ", -1);
}

// The raster as an RGB image of the PostScript page, its bytes in hexadecimal.
void writePsRaster(PlotContext* ctx, const RasterPlacement& p) {
    const SessionState& s = ctx->session;
    const ImageState& i = ctx->image;
    constexpr double pointsPerUnit = 0.1417322835;
    const double sc = s.deviceScale * pointsPerUnit, H = s.pageHeightUnits;
    const int iw = p.x2 - p.x1 + 1, ih = p.y2 - p.y1 + 1;
    const bool portrait = portraitPage(s);
    psPolyline(ctx, 0.0f, 0.0f, 9);
    writeWrappedText(ctx, "/DeviceRGB setcolorspace ");
    writeWrappedText(ctx, "gsave ");
    writePsNumber(ctx, sc * (portrait ? p.left : p.bottom));
    writePsNumber(ctx, portrait ? (H - p.bottom) * sc : sc * p.left);
    writeWrappedText(ctx, "translate ");
    if (!portrait) writeWrappedText(ctx, "90 rotate ");
    writePsNumber(ctx, sc * p.width);
    writePsNumber(ctx, sc * p.height);
    writePsLine(ctx, "scale ");
    writePsLine(ctx, "<< ");
    const bool masked = (i.zBufferImage == 1 && i.noContentMask != 1) || i.rasterMaskColour != -1;
    if (masked) {
        writePsLine(ctx, "/ImageType 4 ");
        writePsLine(ctx, "/MaskColor [255 255 255] ");
    } else {
        writePsLine(ctx, "/ImageType 1 ");
    }
    writeWrappedText(ctx, "/Width ");
    writeWrappedInt(ctx, iw);
    writeWrappedText(ctx, " ", -1);
    writeWrappedText(ctx, "/Height ");
    writeWrappedInt(ctx, ih);
    writeWrappedText(ctx, " ", -1);
    writePsLine(ctx, "/BitsPerComponent 8 ");
    writePsLine(ctx, "/Decode [0 1 0 1 0 1] ");
    // "/ImageMatrix [iw 0 0 -ih 0 ih] ": the image's rows from the top down.
    char matrix[80] = "/ImageMatrix [";
    char* at = matrix + 14;
    at = std::to_chars(at, matrix + 40, iw).ptr;
    at = std::copy_n(" 0 0 ", 5, at);
    at = std::to_chars(at, matrix + 60, -ih).ptr;
    at = std::copy_n(" 0 ", 3, at);
    at = std::to_chars(at, matrix + 76, ih).ptr;
    at = std::copy_n("] ", 2, at);
    writePsLine(ctx, {matrix, static_cast<size_t>(at - matrix)});
    writePsLine(ctx, "/DataSource currentfile /ASCIIHexDecode filter ");
    writePsLine(ctx, ">> image ");
    static constexpr char digits[] = "0123456789ABCDEF";
    const bool read = forEachRasterRow(ctx, p, [ctx](const uint8_t* row, int n) {
        for (int k = 0; k < n; ++k) {
            const char pair[2] = {digits[row[k] >> 4], digits[row[k] & 15]};
            writeWrappedPiece(ctx, pair, 2);
        }
    });
    if (!read) warn(ctx, 53); // the image data end at once
    writeWrappedText(ctx, " ", -1);
    writeWrappedText(ctx, "> grestore ");
}

void setRoutineName(PlotContext* ctx, const char* name) {
    copyText(ctx->message.routineName, name, 8);
}

// The status as the warning of an included image: the reader's, or the crop's (-3 a window
// outside the image; a reader's -3 is a damaged file).
void warnIncludeStatus(PlotContext* ctx, int status, bool cropped) {
    if (status == 0) return;
    setRoutineName(ctx, "incfil");
    if (status != -3 || !cropped) return warnImageReadStatus(ctx, status);
    setUserMessage(ctx, "clipping window is outside of image");
    warn(ctx, 123);
}

} // namespace

int openImageMode(PlotContext* ctx) {
    ImageState& i = ctx->image;
    SessionState& s = ctx->session;
    if (i.imageModeActive == 1) {
        warn(ctx, 54);
        return 1;
    }
    const int code = s.deviceCode;
    const bool screen = imageModeOnScreen(ctx);
    if (!screen && ((code >= 101 && code <= 500) || code >= 701)) {
        warn(ctx, 40);
        return 1;
    }
    flushPolyline(ctx);
    int status = 0;
    if (screen) {
        screenImageMode(ctx, 0, &status);
    } else if (isPageFile(code)) {
        const bool exchanged = i.ownRasterSize == 1 && i.zBufferImage == 0;
        if (exchanged) exchangeOwnRasterSize(ctx);
        status = 1;
        // The raster lies on the white paper: white is its background, the colour its content
        // differs from and the colour a mask leaves out.
        if (imageSizeAllowed(s.windowWidth, s.windowHeight))
            rasterOpen(ctx, s.pageWidthUnits, s.pageHeightUnits, &s.windowWidth, &s.windowHeight, 1,
                       2, RasterRgba, &status);
        if (status == 0) {
            rasterPalette(ctx, ctx->colour.colourTableNumber, ctx->colour.colourTable);
        } else {
            rasterFree(ctx);
            if (exchanged) exchangeOwnRasterSize(ctx);
        }
    }
    if (status != 0) {
        warn(ctx, 53);
        return 1;
    }
    i.imageModeActive = 1;
    return 0;
}

int closeImageMode(PlotContext* ctx) {
    ImageState& i = ctx->image;
    if (i.imageModeActive != 1) {
        warn(ctx, 55);
        return 1;
    }
    flushPolyline(ctx);
    const int code = ctx->session.deviceCode;
    if (imageModeOnScreen(ctx)) {
        int status = 0;
        screenImageMode(ctx, 1, &status);
    } else if (isPageFile(code)) {
        RasterPlacement p{};
        if (placeRaster(ctx, &p)) {
            if (code == PdfDevice)
                writePdfRaster(ctx, p);
            else
                writePsRaster(ctx, p);
        }
        rasterFree(ctx);
        if (i.zBufferImage == 0 && i.ownRasterSize == 1) exchangeOwnRasterSize(ctx);
    }
    i.imageModeActive = 0;
    return 0;
}

int includeImageFile(PlotContext* ctx, const char* file, int type, int x, int y, int width,
                     int height, int pixelWidth, int pixelHeight) {
    ImageState& i = ctx->image;
    SessionState& s = ctx->session;
    const ImageState saved = i;
    i.pixelRgbMode = 1;
    i.imagePlacementOn = 1;
    i.imagePlacement[0] = x;
    i.imagePlacement[1] = y;
    i.imagePlacement[2] = width;
    i.imagePlacement[3] = height;
    i.ownRasterSize = 1;
    i.ownRasterWidth = pixelWidth;
    i.ownRasterHeight = pixelHeight;
    auto restore = [&] {
        i.pixelRgbMode = saved.pixelRgbMode;
        i.imagePlacementOn = saved.imagePlacementOn;
        std::copy(std::begin(saved.imagePlacement), std::end(saved.imagePlacement),
                  i.imagePlacement);
        i.ownRasterSize = saved.ownRasterSize;
        i.ownRasterWidth = saved.ownRasterWidth;
        i.ownRasterHeight = saved.ownRasterHeight;
    };

    // The box in device pixels: its corner and size, exchanged on a rotated page.
    const int code = s.deviceCode;
    const bool pageFile = isPageFile(code);
    const PixelRect box = pixelRectangle(s, static_cast<float>(x), static_cast<float>(y),
                                         static_cast<float>(x) + static_cast<float>(width),
                                         static_cast<float>(y) + static_cast<float>(height));
    const int px = pageFile ? 0 : box.x1, py = pageFile ? 0 : box.y1;
    const float sc = s.deviceScale;
    int scaledW = deviceRound(static_cast<float>(width) * sc);
    int scaledH = deviceRound(static_cast<float>(height) * sc);
    if (s.pageRotated == 1) std::swap(scaledW, scaledH);

    // The page raster of PostScript and PDF takes the size the file declares (within the
    // readers' bound): it is made for a file its reader takes, as every other road takes it. The
    // file is read first with nothing drawn (a target of no pixels), so that one its reader
    // refuses or ends short of its image gets its warning, and no raster is made or written for
    // it.
    if (pageFile) {
        int status = 0;
        readImageFile(ctx, type, file, code, 0, 0, 0, 0, &status);
        if (!imageReadWhole(type, status)) {
            warnIncludeStatus(ctx, status, false);
            restore();
            return status;
        }
    }
    if (openImageMode(ctx) != 0) {
        restore();
        return 1;
    }
    const AxisSystemState& ax = ctx->axisSystem;
    const int32_t* crop = ctx->output.imageFiles.includeCropRect;
    int status = 0;
    bool cropped = false;
    if ((ax.includeImageMode == 0 && ax.includeImageOption == 0) || pageFile) {
        readImageFile(ctx, type, file, code, s.windowWidth, s.windowHeight, px, py, &status);
        if (status == 0 && ax.includeImageOption != 0) {
            cropped = true;
            cropRaster(ctx, crop[0], crop[1], crop[2], crop[3], &status);
            if (status == 0) {
                s.windowWidth = crop[2];
                s.windowHeight = crop[3];
            }
        }
    } else {
        readImageFile(ctx, type, file, 0, s.windowWidth, s.windowHeight, 0, 0, &status);
        if (status == 0 && ax.includeImageOption == 1) {
            cropped = true;
            cropLoadedImage(ctx, crop[0], crop[1], crop[2], crop[3], &status);
        }
        if (status == 0) {
            const LoadedImage* image = ctx->loadedImage;
            if (ax.includeImageMode == 0)
                drawLoadedImageScaled(ctx, code, image->width, image->height, 0, 0, &status);
            else if (ax.includeImageMode == 2)
                drawLoadedImageScaled(ctx, code, s.windowWidth, s.windowHeight, 0, 0, &status);
            else
                drawLoadedImageScaled(ctx, code, scaledW, scaledH, px, py, &status);
        }
        freeLoadedImage(ctx);
    }
    warnIncludeStatus(ctx, status, cropped);
    closeImageMode(ctx);
    restore();
    return status;
}

} // namespace kalvot

extern "C" {

void imgini(void) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "imgini");
    if (ctx != nullptr) kalvot::openImageMode(ctx);
}

void imgfin(void) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "imgfin");
    if (ctx != nullptr) kalvot::closeImageMode(ctx);
}

// A file of the TIFF device drawn back into the picture through image mode: palette files as
// colour indices (their ColorMap becomes the colour table), RGB and bilevel files as red, green,
// blue triples.
void wtiff(const char* file) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "wtiff");
    if (ctx == nullptr) return;
    WtiffImage image;
    if (!wtiffOpen(ctx, file, image)) return;
    ImageState& im = ctx->image;
    const int32_t rgbMode = im.pixelRgbMode;
    if (image.rgbRows()) im.pixelRgbMode = 1;
    if (openImageMode(ctx) == 0) {
        wtiffRows(ctx, image, [ctx](const uint8_t* pixels, int x, int y, int n) {
            writeRowCut(ctx, pixels, x, y, n);
        });
        closeImageMode(ctx);
    }
    im.pixelRgbMode = rgbMode;
}

} // extern "C"
