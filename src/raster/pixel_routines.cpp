// The public pixel routines of image mode (wpixel, rpixel, wpixls, rpixls, wpxrow, rpxrow) and
// the bitmap dump of the page (rimage, wimage): on the screens through the screen driver's
// pixel copy, on every other device through the memory raster.
#include "raster/pixel_routines.h"
#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kalvot.h"
#include "kernel/device_services.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "output/plot_stream.h"
#include "raster/bitmap_dump.h"
#include "raster/memory_raster.h"

#include <algorithm>
#include <cstdio>

namespace kalvot {

// The pixel routines below choose between screen and raster through this test, whereas rimage and
// wimage compare deviceCode itself.
bool imageModeOnScreen(const PlotContext* ctx) {
    const ImageState& i = ctx->image;
    // The saved code counts only while transparencyNesting is exactly 1; at any other value
    // deviceCode alone decides.
    return ctx->session.deviceCode < 101 || (i.transparencyNesting == 1 && i.savedDeviceCode < 101);
}

// Works out the part [first, end) of the n pixels that lands on the page, then hands that one run
// to the screen or the raster. With windowWidth 100, x = -3 and n = 10, first is 3 and end is 10,
// so 7 pixels go to columns 0 to 6.
void writeRowCut(PlotContext* ctx, const uint8_t* array, int x, int y, long long n) {
    const SessionState& s = ctx->session;
    if (y < 0 || y >= s.windowHeight || x >= s.windowWidth) return;
    // The arithmetic is 64-bit because negating the smallest int, or subtracting a very negative x
    // from the width, would overflow an int.
    const long long first = std::max(0LL, -static_cast<long long>(x));
    const long long end = std::min(n, static_cast<long long>(s.windowWidth) - x);
    // Catches a row wholly left of the page, such as x = -10 with n = 5 (first 10, end 5), and an
    // n below 1. Past this test the run is no longer than windowWidth, so the casts to int below
    // lose nothing.
    if (first >= end) return;
    const int b = ctx->image.pixelRgbMode == 1 ? 3 : 1;
    const uint8_t* from = array + first * b;
    const int count = static_cast<int>(end - first);
    const int at = static_cast<int>(x + first);
    const int rgb = ctx->image.pixelRgbMode == 1 ? 1 : 0;
    if (imageModeOnScreen(ctx))
        screenWritePixelRow(ctx, from, at, y, count, rgb);
    else
        rasterWriteRow(ctx, from, at, y, count, rgb);
}

namespace {

// The routine's context when image mode is open; null after warning 55 or a wrong level.
PlotContext* enterImageRoutine(const char* name) {
    // Both failures have been dealt with when this returns null, so callers just return.
    PlotContext* ctx = enterRoutine(1, 3, name);
    if (ctx != nullptr && ctx->image.imageModeActive != 1) {
        warn(ctx, 55);
        return nullptr;
    }
    return ctx;
}

int bytesPerPixel(const PlotContext* ctx) {
    return ctx->image.pixelRgbMode == 1 ? 3 : 1;
}

// The rectangle read when it lies wholly inside the page; warning 58 otherwise, and warning 2
// without the array.
void readRect(PlotContext* ctx, uint8_t* array, int x, int y, int w, int h) {
    const SessionState& s = ctx->session;
    // The signs are tested first, so windowWidth - x and windowHeight - y cannot overflow, as x +
    // w could for a large x. The array must have room for w * h bytes, or three times that in RGB
    // mode.
    if (w < 1 || h < 1 || x < 0 || y < 0 || w > s.windowWidth - x || h > s.windowHeight - y) {
        warn(ctx, 58);
        return;
    }
    if (checkArrays(ctx, static_cast<long long>(w) * h, {array}) != 0) return;
    const int rgb = ctx->image.pixelRgbMode == 1 ? 1 : 0;
    if (imageModeOnScreen(ctx))
        screenReadPixels(ctx, array, x, y, w, h, rgb);
    else
        rasterReadRect(ctx, array, x, y, w, h, rgb);
}

// Image mode opened on a screen for a bitmap dump when it is not open; false after warning 53.
bool startScreenCopy(PlotContext* ctx, bool* started) {
    *started = false;
    // Image mode that the caller opened leaves started false, so endScreenCopy does not close it.
    if (ctx->image.imageModeActive == 1) return true;
    int status = 0;
    screenImageMode(ctx, 0, &status);
    if (status != 0) {
        warn(ctx, 53);
        return false;
    }
    *started = true;
    return true;
}

void endScreenCopy(PlotContext* ctx, bool started) {
    if (!started) return;
    int status = 0;
    screenImageMode(ctx, 1, &status);
}

} // namespace

} // namespace kalvot

extern "C" {

void wpixel(int x, int y, int colour) {
    using namespace kalvot;
    PlotContext* ctx = enterImageRoutine("wpixel");
    if (ctx == nullptr) return;
    const SessionState& s = ctx->session;
    // The raster writer drops pixels outside by itself; the screen path needs the bounds test
    // below.
    if (!imageModeOnScreen(ctx)) {
        rasterWritePixel(ctx, x, y, colour);
        return;
    }
    if (x < 0 || y < 0 || x >= s.windowWidth || y >= s.windowHeight) return;
    // One pixel through the row writer: an index, or the colour value's red, green, blue.
    if (isExplicitColour(colour)) {
        // Red is the lowest byte of an explicit colour: 0x01FF8000 gives red 0, green 128, blue
        // 255. The value's own form picks the row mode here, not pixelRgbMode.
        const uint8_t rgb[3] = {static_cast<uint8_t>(colour & 0xFF),
                                static_cast<uint8_t>((colour >> 8) & 0xFF),
                                static_cast<uint8_t>((colour >> 16) & 0xFF)};
        screenWritePixelRow(ctx, rgb, x, y, 1, 1);
    } else {
        const uint8_t index = static_cast<uint8_t>(colourIndex(colour));
        screenWritePixelRow(ctx, &index, x, y, 1, 0);
    }
}

void rpixel(int x, int y, int* value) {
    using namespace kalvot;
    PlotContext* ctx = enterImageRoutine("rpixel");
    if (ctx == nullptr) return;
    const SessionState& s = ctx->session;
    // Unlike wpixel, which drops such a pixel silently, this warns and leaves the value untouched.
    if (x < 0 || y < 0 || x >= s.windowWidth || y >= s.windowHeight) {
        warn(ctx, 58);
        return;
    }
    if (checkArrays(ctx, 1, {value}) != 0) return;
    const int rgb = ctx->image.pixelRgbMode == 1 ? 1 : 0;
    if (!imageModeOnScreen(ctx)) {
        rasterReadPixel(ctx, x, y, value, rgb);
        return;
    }
    // Index mode uses only the first byte. In RGB mode the bytes 10, 20, 30 become 0x011E140A, a
    // value that wpixel accepts as it is.
    uint8_t bytes[3] = {};
    screenReadPixels(ctx, bytes, x, y, 1, 1, rgb);
    *value = rgb == 1 ? 0x01000000 | bytes[2] << 16 | bytes[1] << 8 | bytes[0] : bytes[0];
}

void wpixls(const unsigned char* array, int x, int y, int w, int h) {
    using namespace kalvot;
    PlotContext* ctx = enterImageRoutine("wpixls");
    if (ctx == nullptr || w < 1 || h < 1 ||
        checkArrays(ctx, static_cast<long long>(w) * h, {array}) != 0)
        return;
    const size_t rowBytes = static_cast<size_t>(w) * static_cast<size_t>(bytesPerPixel(ctx));
    for (int r = 0; r < h; ++r) {
        // Widened before adding, since y + r can pass the largest int.
        const long long row = static_cast<long long>(y) + r;
        // Rows only increase, so nothing after this one can be on the page; a row above the page
        // is merely skipped, as later ones may still reach it.
        if (row >= ctx->session.windowHeight) break;
        if (row < 0) continue;
        // The source offset follows r, not the page row, so rows cut off at the top still use up
        // their data: with y = -2, page row 0 gets the array's third row.
        writeRowCut(ctx, array + static_cast<size_t>(r) * rowBytes, x, static_cast<int>(row), w);
    }
}

void rpixls(unsigned char* array, int x, int y, int w, int h) {
    using namespace kalvot;
    PlotContext* ctx = enterImageRoutine("rpixls");
    if (ctx == nullptr) return;
    // The rectangle must lie wholly on the page here, while wpixls cuts its rectangle to fit.
    readRect(ctx, array, x, y, w, h);
}

void wpxrow(const unsigned char* array, int x, int y, int n) {
    using namespace kalvot;
    PlotContext* ctx = enterImageRoutine("wpxrow");
    if (ctx == nullptr || n < 1 || checkArrays(ctx, n, {array}) != 0) return;
    writeRowCut(ctx, array, x, y, n);
}

void rpxrow(unsigned char* array, int x, int y, int n) {
    using namespace kalvot;
    PlotContext* ctx = enterImageRoutine("rpxrow");
    if (ctx == nullptr) return;
    // As a rectangle of height 1, an n below 1 gets warning 58, where wpxrow returns silently.
    readRect(ctx, array, x, y, n, 1);
}

void rimage(const char* file) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "rimage");
    if (ctx == nullptr) return;
    const int code = ctx->session.deviceCode;
    if (code >= 101 && code <= 600) {
        warn(ctx, 40);
        return;
    }
    // Comes before the pixels are read, so that line work still held back is in the dump.
    flushPolyline(ctx);
    char name[257];
    // Names beyond 256 characters are cut. Opening, dumping and removing all use this copy, not
    // the caller's string.
    std::snprintf(name, sizeof name, "%s", file);
    // Choosing the name and opening the file share one lock, so no other holder can come between
    // them. The warnings wait until lockLibrary(1) has run, which keeps the early returns from
    // leaving it held.
    lockLibrary(0);
    const int refused = versionedFileName(ctx, name);
    PlotStream* out = refused == 0 ? openPlotStream(ctx, name) : nullptr;
    lockLibrary(1);
    if (refused != 0) {
        warn(ctx, refused);
        return;
    }
    if (out == nullptr) {
        warn(ctx, 36);
        return;
    }
    int status = DumpDone;
    if (code < 101) {
        bool started = false;
        if (!startScreenCopy(ctx, &started)) {
            // The output file is already open at this point, so it is closed and removed; warning
            // 53 has been given.
            closePlotStream(out);
            std::remove(name);
            return;
        }
        screenImageFile(ctx, out, name, 0, &status);
        endScreenCopy(ctx, started);
    } else {
        rasterImageFile(ctx, out, name, 0, &status);
    }
    // A failed write has been reported by the stream, which removed the file; a dump its writer
    // gave up on is not left looking whole either.
    if (closePlotStream(out) == 0 && status != DumpDone) std::remove(name);
    if (status == DumpCannotOpen) warn(ctx, 36);
    if (status == DumpNoMemory) warn(ctx, 51);
}

void wimage(const char* file) {
    using namespace kalvot;
    PlotContext* ctx = enterRoutine(1, 3, "wimage");
    if (ctx == nullptr) return;
    const int code = ctx->session.deviceCode;
    int status = DumpDone;
    if (code < 101) {
        bool started = false;
        if (!startScreenCopy(ctx, &started)) return;
        screenImageFile(ctx, nullptr, file, 1, &status);
        // Runs whatever the status, so image mode opened for the dump does not stay open after a
        // failed one.
        endScreenCopy(ctx, started);
    } else if (code > 600) {
        rasterImageFile(ctx, nullptr, file, 1, &status);
    } else {
        warn(ctx, 40);
        return;
    }
    // Indexed by the dump status: 1 gives warning 36, 3 gives 56. Entry 0 is a filler, and a
    // status outside 1 to 4 gives no warning.
    static constexpr int warnings[] = {0, 36, 51, 56, 40};
    if (status > 0 && status < 5) warn(ctx, warnings[status]);
}

} // extern "C"
