#include "formats/cgm_writer.h"

#include "devices/device_operations.h"
#include "devices/device_state.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/clock_version.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "output/output_buffer.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace kalvot {

namespace {

constexpr int polylineLimit = 50;
// The parameter length of a header word that announces a length word.
constexpr int longForm = 31;
// The count byte of a string: 255 would announce the long string form.
constexpr int maxStringCount = 254;

// The writer's state for a plot (the device's state): the polyline buffer of at most 50 points in
// device units, and the point kept by op 9, where the next draw starts.
struct CgmState {
    int32_t cgmPointCount;
    uint16_t cgmPointsX[polylineLimit], cgmPointsY[polylineLimit];
    uint16_t cgmLastX, cgmLastY;
    uint8_t polylineOpen; // between the header and the end of the metafile
};

// The buffer while it is open; null before the header, after the end and without memory.
CgmState* openPolyline(const PlotContext* ctx) {
    CgmState* c = madeDeviceState<CgmState>(ctx);
    return c != nullptr && c->polylineOpen != 0 ? c : nullptr;
}

// The header word of an element.
constexpr uint16_t elementHeader(int elementClass, int id, int length) {
    return static_cast<uint16_t>(elementClass << 12 | id << 5 | length);
}

// The bytes of one element (or of a part of it), gathered before they go into the plot file's
// records. On a little-endian host (hostLittleEndian 1) each word is swapped, so that its high
// byte comes first.
class ElementBytes {
public:
    explicit ElementBytes(const PlotContext* ctx) : swap_(ctx->session.hostLittleEndian == 1) {}
    void word(uint16_t w) {
        if (swap_) {
            bytes_[size_++] = static_cast<char>(w >> 8);
            bytes_[size_++] = static_cast<char>(w & 0xFF);
        } else {
            std::memcpy(bytes_ + size_, &w, 2);
            size_ += 2;
        }
    }
    void byte(int b) { bytes_[size_++] = static_cast<char>(b); }
    void bytes(const char* text, int count) {
        std::memcpy(bytes_ + size_, text, static_cast<size_t>(count));
        size_ += count;
    }
    void write(PlotContext* ctx) { qqsbuf(ctx, bytes_, size_); }

private:
    // The longest element: a string parameter of 254 characters.
    char bytes_[2 + 1 + maxStringCount + 1];
    int size_ = 0;
    bool swap_;
};

// An element without parameters.
void emptyElement(PlotContext* ctx, int elementClass, int id) {
    ElementBytes e(ctx);
    e.word(elementHeader(elementClass, id, 0));
    e.write(ctx);
}

// An element whose one parameter is a string, in the long form.
void stringElement(PlotContext* ctx, int elementClass, int id, const char* text) {
    ElementBytes e(ctx);
    e.word(elementHeader(elementClass, id, longForm));
    e.write(ctx);
    cgmString(ctx, text);
}

// A direct colour: red, green and blue bytes, and a zero byte to an even length.
void directColour(ElementBytes& e, int red, int green, int blue) {
    e.byte(red & 0xFF);
    e.byte(green & 0xFF);
    e.byte(blue & 0xFF);
    e.byte(0);
}

void beginMetafile(PlotContext* ctx) {
    stringElement(ctx, 0, 1, ctx->output.plotFileName);
}

void metafileVersion(PlotContext* ctx) {
    ElementBytes e(ctx);
    e.word(elementHeader(1, 1, 2));
    e.word(static_cast<uint16_t>(ctx->output.cgmVersion));
    e.write(ctx);
}

// Five quoted items: the profile, its edition, the library and its version, the date as
// yyyymmdd, the colour class.
void metafileDescription(PlotContext* ctx) {
    char text[128];
    char* at = text;
    auto put = [&at](std::string_view piece) {
        std::memcpy(at, piece.data(), piece.size());
        at += piece.size();
    };
    put(ctx->output.cgmVersion == 1 ? "\"ProfileId:CALS\"" : "\"ProfileId:WebCGM\"");
    put(",\"ProfileEd:1.0\",\"Source:KALVOT ");
    at += formatDecimals(at, libraryVersion(), 1);
    put("\",\"Date:");
    const std::string_view date = dateString(); // dd.mm.yyyy
    put(date.substr(6, 4));
    put(date.substr(3, 2));
    put(date.substr(0, 2));
    put("\",\"ColourClass:colour\"");
    *at = '\0';
    stringElement(ctx, 1, 2, text);
}

// One entry: the drawing set (-1, 1).
void metafileElementList(PlotContext* ctx) {
    ElementBytes e(ctx);
    e.word(elementHeader(1, 11, 6));
    e.word(1);
    e.word(0xFFFF);
    e.word(1);
    e.write(ctx);
}

// The picture's name: "Picture" and its number, unless the program gave a title.
void beginPicture(PlotContext* ctx) {
    OutputState& o = ctx->output;
    if (o.cgmTitleGiven != 1) {
        char* at = o.metafileTitle;
        std::memcpy(at, "Picture ", 8);
        at = std::to_chars(at + 8, at + sizeof o.metafileTitle - 1, o.cgmPictureCount).ptr;
        *at = '\0';
    }
    stringElement(ctx, 0, 3, o.metafileTitle);
}

// Metric: 0.05 mm per device unit, as the 32-bit float 0.04999998.
void scalingMode(PlotContext* ctx) {
    constexpr uint32_t millimetresPerUnit = 0x3D4CCCC8;
    ElementBytes e(ctx);
    e.word(elementHeader(2, 1, 6));
    e.word(1);
    e.word(static_cast<uint16_t>(millimetresPerUnit >> 16));
    e.word(static_cast<uint16_t>(millimetresPerUnit & 0xFFFF));
    e.write(ctx);
}

// Direct colour.
void colourSelectionMode(PlotContext* ctx) {
    ElementBytes e(ctx);
    e.word(elementHeader(2, 2, 2));
    e.word(1);
    e.write(ctx);
}

// The page in device units, from (0, 0) to (w, h).
void vdcExtent(PlotContext* ctx) {
    const SessionState& s = ctx->session;
    int w = deviceRound(static_cast<float>(s.pageWidthUnits) * s.deviceScale);
    int h = deviceRound(static_cast<float>(s.pageHeightUnits) * s.deviceScale);
    if (s.pageRotated == 1) std::swap(w, h);
    ElementBytes e(ctx);
    e.word(elementHeader(2, 6, 8));
    e.word(0);
    e.word(0);
    e.word(static_cast<uint16_t>(w));
    e.word(static_cast<uint16_t>(h));
    e.write(ctx);
}

// White unless the program gave the colour. Its length counts the pad byte.
void backgroundColour(PlotContext* ctx) {
    OutputState& o = ctx->output;
    if (o.cgmBackgroundGiven != 1)
        o.cgmBackgroundRed = o.cgmBackgroundGreen = o.cgmBackgroundBlue = 255;
    ElementBytes e(ctx);
    e.word(elementHeader(2, 7, 4));
    directColour(e, o.cgmBackgroundRed, o.cgmBackgroundGreen, o.cgmBackgroundBlue);
    e.write(ctx);
}

void beginPictureBody(PlotContext* ctx) {
    emptyElement(ctx, 0, 4);
}

// The points of the buffer, x and y words.
void polyline(PlotContext* ctx, const CgmState& c) {
    ElementBytes e(ctx);
    e.word(elementHeader(4, 1, longForm));
    e.word(static_cast<uint16_t>(4 * c.cgmPointCount));
    e.write(ctx);
    for (int i = 0; i < c.cgmPointCount; ++i) {
        ElementBytes point(ctx);
        point.word(c.cgmPointsX[i]);
        point.word(c.cgmPointsY[i]);
        point.write(ctx);
    }
}

// Direct colour; its length leaves the pad byte out.
void lineColour(PlotContext* ctx, int red, int green, int blue) {
    ElementBytes e(ctx);
    e.word(elementHeader(5, 4, 3));
    directColour(e, red, green, blue);
    e.write(ctx);
}

void endPicture(PlotContext* ctx) {
    emptyElement(ctx, 0, 5);
}

void endMetafile(PlotContext* ctx) {
    emptyElement(ctx, 0, 2);
}

// The buffer of a new metafile, in the state made on first use; none without memory.
void openPolylineBuffer(PlotContext* ctx) {
    CgmState* c = deviceState<CgmState>(ctx);
    if (c == nullptr) return;
    c->cgmLastX = c->cgmLastY = 0;
    c->cgmPointCount = 0;
    c->polylineOpen = 1;
}

} // namespace

void cgmStart(PlotContext* ctx) {
    SessionState& s = ctx->session;
    s.colourDepthBits = 24;
    s.deviceScale = 2.0f * s.plotScale * s.hardwareSizeFactor;
    cgmHeader(ctx, 1);
}

void cgmHeader(PlotContext* ctx, int mode) {
    if (mode != 1) return;
    beginMetafile(ctx);
    metafileVersion(ctx);
    metafileDescription(ctx);
    metafileElementList(ctx);
    ctx->output.cgmPictureCount = 1;
    beginPicture(ctx);
    if (ctx->output.cgmVersion != 1) scalingMode(ctx);
    colourSelectionMode(ctx);
    vdcExtent(ctx);
    backgroundColour(ctx);
    beginPictureBody(ctx);
    cgmPolyline(ctx, 0.0f, 0.0f, 0);
    if (openPolyline(ctx) == nullptr) {
        warn(ctx, 53);
        ctx->session.plotLevel = 0;
    }
}

void cgmPolyline(PlotContext* ctx, float x, float y, int op) {
    if (op == 0) {
        openPolylineBuffer(ctx);
        return;
    }
    CgmState* buffer = openPolyline(ctx);
    if (buffer == nullptr) return;
    CgmState& c = *buffer;
    const auto ix = static_cast<uint16_t>(deviceRound(x));
    const auto iy = static_cast<uint16_t>(deviceRound(y));
    if (op == 2) {
        if (c.cgmPointCount == 0) {
            c.cgmPointsX[0] = c.cgmLastX;
            c.cgmPointsY[0] = c.cgmLastY;
            c.cgmPointCount = 1;
        }
        c.cgmPointsX[c.cgmPointCount] = ix;
        c.cgmPointsY[c.cgmPointCount] = iy;
        if (++c.cgmPointCount < polylineLimit) return;
    }
    if (c.cgmPointCount != 0) polyline(ctx, c);
    if (op == 999) {
        c.polylineOpen = 0;
        c.cgmPointCount = 0;
    } else if (op == 9) {
        if (c.cgmPointCount != 0) {
            c.cgmLastX = c.cgmPointsX[c.cgmPointCount - 1];
            c.cgmLastY = c.cgmPointsY[c.cgmPointCount - 1];
            c.cgmPointCount = 0;
        }
    } else {
        // A full buffer goes on from its last point, a move from the point moved to.
        c.cgmPointsX[0] = ix;
        c.cgmPointsY[0] = iy;
        c.cgmPointCount = 1;
    }
}

void cgmString(PlotContext* ctx, const char* text) {
    int count = static_cast<int>(std::strlen(text));
    if (count > maxStringCount) {
        text += count - maxStringCount;
        count = maxStringCount;
    }
    ElementBytes e(ctx);
    e.word(static_cast<uint16_t>(count + 1));
    e.byte(count);
    e.bytes(text, count);
    if (count % 2 == 0) e.byte(0);
    e.write(ctx);
}

void cgmLineColour(PlotContext* ctx, int red, int green, int blue) {
    cgmPolyline(ctx, 0.0f, 0.0f, 9);
    lineColour(ctx, red, green, blue);
}

void cgmEnd(PlotContext* ctx) {
    cgmPolyline(ctx, 0.0f, 0.0f, 999);
    endPicture(ctx);
    endMetafile(ctx);
}

namespace {

// Device units with rows from the bottom of the page; a rotated page has its axes exchanged.
void moveDrawCgm(PlotContext* ctx, float x, float y, int penCode) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const float d = s.deviceOffsetX;
    if (s.pageRotated == 1)
        cgmPolyline(ctx, (d + y) * scale, x * scale, penCode);
    else
        cgmPolyline(ctx, (d + x) * scale, (static_cast<float>(s.pageHeightUnits) - y) * scale,
                    penCode);
}

// The pen goes home before the end of the picture.
void endCgm(PlotContext* ctx, int*) {
    bufferMove(ctx, 0.0f, 0.0f);
    cgmEnd(ctx);
}

} // namespace

extern const DeviceOperations cgmOperations = {
    .start = cgmStart,
    .moveDraw = moveDrawCgm,
    .colour = colourAsRgb<cgmLineColour>,
    .end = endCgm,
};

} // namespace kalvot
