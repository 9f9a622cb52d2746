// The operations of a device: each file format, the image devices and the screen fill one
// constant table of them in their own file. dorude picks the table of the device code once
// (selectDevice); the dispatch (device_dispatch.h) calls through it, and so does the plot file
// for the file's name. An operation a device does not have is an empty entry: the dispatch then
// does nothing, or tells its caller that the device did not draw, and the caller keeps to its
// own way (hatching, frames and symbols as vectors, stroked glyphs).
#pragma once

#include "devices/device_dispatch.h"
#include "kernel/plot_context.h"

#include <cstdint>

namespace kalvot {

struct DeviceOperations {
    // Whether the table serves a device code of its family; empty: every code.
    bool (*opens)(int code) = nullptr;
    // Makes the plot file's name (in a buffer of capacity bytes) one the format can carry.
    void (*fileName)(char* name, int capacity) = nullptr;
    // The start of plot output, after the plot file is open (devices from 101 on): the device
    // scale, the colour depth and the file's header; a failure is reported and leaves level 0.
    void (*start)(PlotContext* ctx) = nullptr;
    // Move (pen code 3) or draw (2) to a point in plot units; PDF takes its other path
    // operations this way too (6 line width, 9 miter limit, 16 to 18 clip).
    void (*moveDraw)(PlotContext* ctx, float x, float y, int penCode) = nullptr;
    // A colour value made current; the colour table passed on.
    void (*colour)(PlotContext* ctx, int colour) = nullptr;
    void (*palette)(PlotContext* ctx) = nullptr;
    // The end of plot output at kalfin, before the plot file is closed; a device that wrote no
    // file sets bannerMode to 0.
    void (*end)(PlotContext* ctx, int* bannerMode) = nullptr;
    void (*erase)(PlotContext* ctx) = nullptr;
    // How the device fills a solid polygon; the polygon (plot units without the origin shift,
    // work space) and a rectangle in a colour value filled by the device.
    PolygonFill polygonFill = PolygonFill::None;
    void (*fillPolygon)(PlotContext* ctx, float* x, float* y, int n) = nullptr;
    void (*fillRectangle)(PlotContext* ctx, float x1, float y1, float x2, float y2,
                          int colour) = nullptr;
    // A triangle filled solid by the device in a colour value, already made current (plot units
    // without the origin shift); the polygon fill draws it on a device without one.
    void (*triangle)(PlotContext* ctx, const float x[3], const float y[3], int colour) = nullptr;
    // A symbol and a frame drawn by the device itself; false when it leaves them to vectors.
    bool (*symbol)(PlotContext* ctx, int n, float x, float y, int size) = nullptr;
    bool (*frame)(PlotContext* ctx, int x, int y, int w, int h, int thickness) = nullptr;
    // A line width in plot units; true when the device draws the width itself.
    bool (*lineWidth)(PlotContext* ctx, int width) = nullptr;
    void (*miterLimit)(PlotContext* ctx, float limit) = nullptr;
    // The clip rectangle window (x1, y1, x2, y2 in plot units) set (mode 0) or lifted (mode 1);
    // the pixel devices move its sides inset pixels inwards.
    void (*clip)(PlotContext* ctx, const int window[4], int inset, int mode) = nullptr;
    // The device's standard fonts: the character height n made current, and one character
    // (glyph 32 to 187) at the base point (x, y) of its cell in plot units, w plot units wide.
    void (*fontHeight)(PlotContext* ctx, int n) = nullptr;
    void (*fontCharacter)(PlotContext* ctx, int glyph, float x, float y, float w) = nullptr;
    // Fonts of the window system: one made at a pixel height and angle (degrees) with ten times
    // the pixel width of every library code 32 to 264 into widths (233 entries), status 1 when
    // it cannot be made; one character at a pixel point; ten times a character's pixel width.
    void (*windowFont)(PlotContext* ctx, const char* name, int height, int angle, int16_t* widths,
                       int unicodeFlag, int* status) = nullptr;
    void (*windowCharacter)(PlotContext* ctx, int code, int x, int y, int unicodeFlag) = nullptr;
    int (*windowCharacterWidth)(PlotContext* ctx, int code, int unicodeFlag) = nullptr;
};

// The tables, each defined in its device's own file; the operations it leaves out are empty.
extern const DeviceOperations screenOperations;     // screen/screen_device.cpp
extern const DeviceOperations gksmetOperations;     // formats/gksmet_writer.cpp
extern const DeviceOperations cgmOperations;        // formats/cgm_writer.cpp
extern const DeviceOperations hpglOperations;       // formats/hpgl_writer.cpp
extern const DeviceOperations postScriptOperations; // formats/postscript.cpp
extern const DeviceOperations pdfOperations;        // formats/pdf_writer.cpp
extern const DeviceOperations rasterOperations;     // raster/raster_device.cpp
extern const DeviceOperations javaOperations;       // formats/java_writer.cpp
extern const DeviceOperations svgOperations;        // formats/svg_writer.cpp
extern const DeviceOperations ipeOperations;        // formats/ipe_writer.cpp
extern const DeviceOperations wmfOperations;        // formats/wmf_writer.cpp

// The table of the open device; a device that cannot be opened (or none) has no operations.
inline constexpr DeviceOperations noDevice{};
inline const DeviceOperations& deviceOf(const PlotContext* ctx) {
    return ctx->deviceOperations != nullptr ? *ctx->deviceOperations : noDevice;
}

} // namespace kalvot
