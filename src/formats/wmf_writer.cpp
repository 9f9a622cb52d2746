#include "formats/wmf_writer.h"

#include "devices/device_operations.h"
#include "devices/device_units.h"
#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/device_services.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "platform/dialogs.h"
#include "platform/sequential_files.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace kalvot {

namespace {

constexpr int maxNameLength = 256;
constexpr float twipsPerPageUnit = 5.6692914962768555f; // 1440 / 254
constexpr int largestSide = 32700;
constexpr int placeableHeaderSize = 22;
constexpr size_t copyBlockSize = 64 * 1024;

// --- The placeable header ---------------------------------------------------------------------

void put16(uint8_t* at, int value) {
    at[0] = static_cast<uint8_t>(value & 0xFF);
    at[1] = static_cast<uint8_t>((value >> 8) & 0xFF);
}

// The 22 bytes put in front of the recording: the key, the page's bounding box, the units per
// inch, and the exclusive or of the ten words before the checksum.
std::array<uint8_t, placeableHeaderSize> placeableHeader(const WmfState& w) {
    constexpr uint32_t key = 0x9AC6CDD7;
    std::array<uint8_t, placeableHeaderSize> h{};
    put16(h.data(), static_cast<int>(key & 0xFFFF));
    put16(h.data() + 2, static_cast<int>(key >> 16));
    put16(h.data() + 10, w.width);
    put16(h.data() + 12, w.height);
    put16(h.data() + 14, w.lowResolution == 1 ? 254 : 1440);
    int checksum = 0;
    for (int i = 0; i < 20; i += 2) checksum ^= h[static_cast<size_t>(i)] | h[i + 1u] << 8;
    put16(h.data() + 20, checksum);
    return h;
}

bool writeAll(int fd, const uint8_t* bytes, size_t count) {
    while (count > 0) {
        const long n = rtl::writeFile(fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        count -= static_cast<size_t>(n);
    }
    return true;
}

// The header and then the whole metafile into the temporary file; false on a failed read
// (*writeFailed false) or write (true).
bool copyWithHeader(const WmfState& w, int from, int to, uint8_t* block, bool* writeFailed) {
    const auto header = placeableHeader(w);
    *writeFailed = true;
    if (!writeAll(to, header.data(), header.size())) return false;
    for (;;) {
        const ssize_t n = ::read(from, block, copyBlockSize);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *writeFailed = false;
            return false;
        }
        if (n == 0) {
            *writeFailed = false;
            return true;
        }
        if (!writeAll(to, block, static_cast<size_t>(n))) return false;
    }
}

// Puts the placeable header in front of the closed metafile: the header and the file go into a
// new file of a name of its own beside it, which takes the metafile's name only when it is
// complete. On any failure that file is removed, the metafile stays as it was recorded and the
// box says so; a failed write is warning 36 besides.
void addPlaceableHeader(PlotContext* ctx, const WmfState& w) {
    const size_t length = std::strlen(w.fileName);
    constexpr size_t suffixRoom = 48;
    auto* temporary = static_cast<char*>(rtl::allocateZeroed(length + suffixRoom, 1));
    auto* block = static_cast<uint8_t*>(rtl::allocateZeroed(copyBlockSize, 1));
    int from = -1;
    int to = -1;
    bool written = false;
    bool writeFailed = false;
    if (temporary != nullptr && block != nullptr) {
        for (int k = 0; to < 0; ++k) {
            std::snprintf(temporary, length + suffixRoom, "%s.%ld-%d.tmp", w.fileName,
                          static_cast<long>(::getpid()), k);
            to = rtl::openForWriting(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC);
            if (to < 0 && errno != EEXIST) break;
        }
        if (to >= 0) from = ::open(w.fileName, O_RDONLY | O_CLOEXEC);
        if (from >= 0) written = copyWithHeader(w, from, to, block, &writeFailed);
        if (from >= 0) ::close(from);
        if (to >= 0 && ::close(to) != 0 && written) {
            written = false;
            writeFailed = true;
        }
        if (written && rtl::renameFile(temporary, w.fileName) != 0) written = false;
        if (!written && to >= 0) ::unlink(temporary);
    }
    std::free(temporary);
    std::free(block);
    if (written) return;
    if (writeFailed) warnText(ctx, 36, w.fileName);
    win::MessageBoxA(nullptr, "Open error for WMF file", "dorude", win::MB_OK);
}

void releasePolygon(WmfState* w) {
    std::free(w->polygonPoints);
    w->polygonPoints = nullptr;
    w->polygonCount = w->polygonCapacity = 0;
}

// A line of the invisible pen from the page's top left corner to its bottom right, the last
// drawing of the recording. Readers that size the picture by the box of what is drawn (libwmf
// maps that box onto the page of the placeable header) then take the page's box, whatever the
// plot reaches, and draw the plot at the page's aspect; the others draw nothing for it.
void markPageCorners(const WmfState& w) {
    win::HDC dc = w.metafileDc;
    win::HPEN invisible = win::CreatePen(win::PS_NULL, 0, 0);
    win::HGDIOBJ previous = win::SelectObject(dc, invisible);
    win::MoveToEx(dc, 0, 0, nullptr);
    win::LineTo(dc, w.width, w.height);
    win::SelectObject(dc, previous);
    win::DeleteObject(invisible);
}

} // namespace

// --- The interface ------------------------------------------------------------------------------

void wmfOpen(PlotContext* ctx, const char* fileName, int width, int height, int, int placeable,
             int lowResolution, int* status) {
    *status = 0;
    if (ctx->wmfState == nullptr)
        ctx->wmfState = static_cast<WmfState*>(rtl::allocateZeroed(1, sizeof(WmfState)));
    WmfState* w = ctx->wmfState;
    if (w == nullptr) {
        *status = -2;
        return;
    }
    w->placeableWanted = placeable;
    w->lowResolution = lowResolution;
    w->height = height;
    w->width = width;
    copyText(w->fileName, fileName, maxNameLength);
    w->metafileDc = win::CreateMetaFileA(w->fileName);
    if (w->metafileDc == nullptr) {
        *status = errno == ENOMEM ? -2 : -1;
        freeWmfState(ctx);
        return;
    }
    win::SetMapMode(w->metafileDc, win::MM_ANISOTROPIC);
    win::SetWindowOrgEx(w->metafileDc, 0, 0, nullptr);
    win::SetWindowExtEx(w->metafileDc, width + 20, height + 20, nullptr);
    if (!lendDrawingContext(ctx, w->metafileDc)) {
        *status = -2;
        freeWmfState(ctx);
        return;
    }
    w->penCreated = 0;
}

void wmfColour(PlotContext* ctx, int red, int green, int blue, int width) {
    WmfState* w = ctx->wmfState;
    if (w == nullptr) return;
    w->currentColorref = win::RGB(static_cast<win::BYTE>(red), static_cast<win::BYTE>(green),
                                  static_cast<win::BYTE>(blue));
    win::HPEN pen = win::CreatePen(win::PS_SOLID, width, w->currentColorref);
    win::SetTextColor(w->metafileDc, w->currentColorref);
    win::HGDIOBJ previous = win::SelectObject(w->metafileDc, pen);
    // The platform's own pen of a new context is left alone.
    if (w->penCreated == 1) win::DeleteObject(previous);
    w->pen = pen;
    w->penCreated = 1;
}

void wmfMoveDraw(PlotContext* ctx, int x, int y, int pen) {
    WmfState* w = ctx->wmfState;
    if (w == nullptr) return;
    if (pen == 2)
        win::LineTo(w->metafileDc, x, y);
    else
        win::MoveToEx(w->metafileDc, x, y, nullptr);
}

void wmfFillRect(PlotContext* ctx, int x, int y, int width, int height, int red, int green,
                 int blue) {
    WmfState* w = ctx->wmfState;
    if (w == nullptr) return;
    win::HBRUSH brush = win::CreateSolidBrush(win::RGB(
        static_cast<win::BYTE>(red), static_cast<win::BYTE>(green), static_cast<win::BYTE>(blue)));
    const win::RECT r{x, y, x + width, y + height};
    win::FillRect(w->metafileDc, &r, brush);
    win::DeleteObject(brush);
}

void wmfPolygon(PlotContext* ctx, int a, int b, int op) {
    WmfState* w = ctx->wmfState;
    if (w == nullptr) return;
    if (op == 1) {
        releasePolygon(w);
        // No points, no block: a polygon of no points draws nothing.
        if (a < 1) return;
        w->polygonPoints =
            static_cast<int32_t*>(rtl::allocateZeroed(2 * static_cast<size_t>(a), sizeof(int32_t)));
        if (w->polygonPoints != nullptr) w->polygonCapacity = a;
        return;
    }
    if (op != 9) {
        if (w->polygonCount >= w->polygonCapacity) return;
        w->polygonPoints[2 * w->polygonCount] = a;
        w->polygonPoints[2 * w->polygonCount + 1] = b;
        ++w->polygonCount;
        return;
    }
    if (w->polygonCount >= 1) {
        win::HDC dc = w->metafileDc;
        win::HBRUSH brush = win::CreateSolidBrush(w->currentColorref);
        win::HGDIOBJ previous = win::SelectObject(dc, brush);
        static_assert(sizeof(win::POINT) == 2 * sizeof(int32_t));
        win::Polygon(dc, reinterpret_cast<const win::POINT*>(w->polygonPoints), w->polygonCount);
        win::SelectObject(dc, previous);
        win::DeleteObject(brush);
    }
    releasePolygon(w);
}

void wmfFillPolygon(PlotContext* ctx, const float* x, const float* y, int n) {
    wmfPolygon(ctx, n, 0, 1);
    const WmfState* w = ctx->wmfState;
    if (n >= 1 && w != nullptr && w->polygonCapacity == 0) {
        warn(ctx, 53);
        return;
    }
    const SessionState& s = ctx->session;
    for (int i = 0; i < n; ++i) {
        const PixelPoint p = devicePixelOf(s, x[i] + static_cast<float>(s.originShiftX),
                                           y[i] + static_cast<float>(s.originShiftY));
        wmfPolygon(ctx, p.x, p.y, 2);
    }
    wmfPolygon(ctx, 0, 0, 9);
}

bool wmfClose(PlotContext* ctx) {
    WmfState* w = ctx->wmfState;
    if (w == nullptr) return true;
    markPageCorners(*w);
    win::HMETAFILE metafile = win::CloseMetaFile(std::exchange(w->metafileDc, nullptr));
    // The window font made on the recording and the last pen go with it.
    lendDrawingContext(ctx, nullptr);
    if (w->penCreated == 1) win::DeleteObject(w->pen);
    const bool whole = metafile != nullptr;
    win::DeleteMetaFile(metafile);
    if (!whole) warnText(ctx, 36, w->fileName);
    if (whole && w->placeableWanted == 1) addPlaceableHeader(ctx, *w);
    freeWmfState(ctx);
    return whole;
}

void freeWmfState(PlotContext* ctx) {
    WmfState* w = ctx->wmfState;
    if (w == nullptr) return;
    if (w->metafileDc != nullptr) {
        lendDrawingContext(ctx, nullptr);
        win::DeleteDC(w->metafileDc); // the unfinished file is removed
        if (w->penCreated == 1) win::DeleteObject(w->pen);
    }
    releasePolygon(w);
    std::free(w);
    ctx->wmfState = nullptr;
}

void wmfStart(PlotContext* ctx) {
    SessionState& s = ctx->session;
    OutputState& o = ctx->output;
    s.colourDepthBits = 24;
    const float factor = s.plotScale * s.hardwareSizeFactor;
    float w = static_cast<float>(s.pageWidthUnits);
    float h = static_cast<float>(s.pageHeightUnits);
    if (s.pageRotated == 1) std::swap(w, h);
    int lowResolution = 0;
    s.deviceScale = factor * twipsPerPageUnit;
    int width = deviceRound(w * s.deviceScale);
    int height = deviceRound(h * s.deviceScale);
    if (width > largestSide || height > largestSide) {
        s.deviceScale = factor;
        width = deviceRound(w * s.deviceScale);
        height = deviceRound(h * s.deviceScale);
        lowResolution = 1;
    }
    int status = 0;
    int versioned = 0;
    char chosen[maxNameLength + 1];
    copyText(chosen, o.plotFileName, maxNameLength);
    lockLibrary(0);
    for (;;) {
        versioned = versionedFileName(ctx, o.plotFileName);
        if (versioned != 0) break;
        wmfOpen(ctx, o.plotFileName, width, height, s.hostLittleEndian, o.wmfOption, lowResolution,
                &status);
        // Another program created a file of the chosen name first: the next free version.
        if (status != -1 || errno != EEXIST) break;
        copyText(o.plotFileName, chosen, maxNameLength);
    }
    lockLibrary(1);
    if (versioned != 0 || status != 0) {
        warn(ctx, versioned != 0 ? versioned : status == -1 ? 36 : 53);
        s.plotLevel = 0;
    }
}

namespace {

void moveDrawWmf(PlotContext* ctx, float x, float y, int penCode) {
    const PixelPoint p = devicePixelOf(ctx->session, x, y);
    wmfMoveDraw(ctx, p.x, p.y, penCode);
}

void colourWmf(PlotContext* ctx, int colour) {
    const DeviceColour c = decodeColour(ctx, colour);
    wmfColour(ctx, c.red, c.green, c.blue, ctx->pen.wmfPenWidth);
}

// The pen goes home before the recording ends; a file not written whole is no plot.
void endWmf(PlotContext* ctx, int* bannerMode) {
    bufferMove(ctx, 0.0f, 0.0f);
    flushPolyline(ctx);
    if (!wmfClose(ctx)) *bannerMode = 0;
}

void fillPolygonWmf(PlotContext* ctx, float* x, float* y, int n) {
    wmfFillPolygon(ctx, x, y, n);
}

void fillRectangleWmf(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    flushPolyline(ctx);
    const PixelRect r = pixelRectangle(ctx->session, x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    wmfFillRect(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, c.red, c.green, c.blue);
}

// Wide lines are the pen's: at least 2.5 plot units wide; the current colour makes the pen anew.
bool lineWidthWmf(PlotContext* ctx, int width) {
    const float scale = ctx->session.deviceScale;
    const bool wide = ctx->axisSystem.deviceLineWidthOption == 1;
    ctx->pen.wmfPenWidth =
        static_cast<int>(scale * (wide && width >= 3 ? static_cast<float>(width) : 2.5f));
    setColourDispatch(ctx, ctx->colour.currentColour);
    return wide;
}

// The clip rectangle goes to the screen driver, which clips the recording.
void clipWmf(PlotContext* ctx, const int window[4], int, int mode) {
    pixelDeviceClip(ctx, window, 0, mode);
}

void windowFontWmf(PlotContext* ctx, const char* name, int height, int angle, int16_t* widths,
                   int unicodeFlag, int* status) {
    createWindowFont(ctx, name, 0, height, angle, widths, unicodeFlag, status);
}

} // namespace

extern const DeviceOperations wmfOperations = {
    .start = wmfStart,
    .moveDraw = moveDrawWmf,
    .colour = colourWmf,
    .end = endWmf,
    .polygonFill = PolygonFill::Device,
    .fillPolygon = fillPolygonWmf,
    .fillRectangle = fillRectangleWmf,
    .lineWidth = lineWidthWmf,
    .clip = clipWmf,
    .windowFont = windowFontWmf,
    .windowCharacter = screenText,
    .windowCharacterWidth = screenTextExtent,
};

} // namespace kalvot
