/*
 * Writes a plot as an SVG document. The device functions at the end convert lines, polygons and
 * rectangles to device units, while svgText converts its own position. Line points gather in
 * svgVector until the path is full or something else must be written. Stroke and text attributes
 * sit on a g element; svgGroup keeps at most one open and tracks it in the output state. Later
 * elements paint over earlier ones, so rectangles, polygons and text first write out the pending
 * path. Op 1 must come first and op 999 last.
 */
#include "formats/svg_writer.h"

#include "devices/device_operations.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "formats/vector_path.h"
#include "kernel/clock_version.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace kalvot {

namespace {

// A longer polyline becomes several elements, each starting at the last point of the one before,
// so the pieces join.
constexpr int pathLimit = 50;

enum GroupState : uint8_t { NoGroup = 0, StrokeGroup = 1, TextGroup = 2 };

// Family, weight and style of the standard fonts 0 to 34.
struct FontFace {
    const char* family;
    const char* weight;
    const char* style;
};

// The remainders pick the variant within a family: 7 is odd and 7 % 4 is 3, which gives bold
// oblique Helvetica.
FontFace fontFace(int number) {
    static constexpr const char* times = "Times";
    static constexpr const char* helvetica = "Helvetica";
    static constexpr const char* courier = "Courier";
    const bool bold = number % 2 == 1;
    const bool slanted = number % 4 >= 2;
    if (number >= 0 && number <= 3)
        return {times, bold ? "bold" : "normal", slanted ? "italic" : "normal"};
    if (number >= 4 && number <= 11)
        return {helvetica, bold ? "bold" : "normal", slanted ? "oblique" : "normal"};
    if (number >= 18 && number <= 21)
        return {courier, bold ? "bold" : "normal", slanted ? "oblique" : "normal"};
    if (number == 34) return {"Symbol", "normal", "normal"};
    // Numbers outside the ranges above, negative ones included, get plain Times, so the group
    // always has a family name.
    return {times, "normal", "normal"};
}

void put(PlotStream* file, std::string_view text) {
    streamWrite(file, text);
}

// A colour as "#rrggbb".
void putColour(PlotStream* file, const uint8_t rgb[3]) {
    static constexpr char hex[] = "0123456789abcdef";
    char text[7] = {'#'};
    for (int i = 0; i < 3; ++i) {
        text[1 + 2 * i] = hex[rgb[i] >> 4];
        text[2 + 2 * i] = hex[rgb[i] & 15];
    }
    streamWrite(file, text, 7);
}

// The points of a polyline or polygon: " x, y" each, a line end after every fifth but the last.
// Each point is put together in place in the stream's buffer.
void putPoints(PlotStream* file, const float* x, const float* y, int n) {
    // Two formatted numbers plus the four separators: two blanks, the comma and the line end. A
    // further separator needs more room here.
    constexpr size_t pointRoom = 2 * formatDecimalsRoom + 4;
    for (int i = 0; i < n; ++i) {
        char* at = streamRoom(file, pointRoom);
        *at++ = ' ';
        at += formatDecimals(at, x[i], 2);
        *at++ = ',';
        *at++ = ' ';
        at += formatDecimals(at, y[i], 2);
        // With 12 points the breaks follow points 5 and 10; with exactly 5 there is none.
        if (i % 5 == 4 && i != n - 1) *at++ = '\n';
        streamAdvance(file, at);
    }
}

void writeHeader(PlotContext* ctx, float x, float y) {
    PlotStream* file = ctx->output.plotFile;
    put(file, "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
              "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 20010904//EN\"\n"
              "  \"http://www.w3.org/TR/2001/REC-SVG-20010904/DTD/svg10.dtd\">\n"
              "<!-- Created by KALVOT\nVersion: ");
    char version[64];
    streamWrite(file, version, static_cast<size_t>(formatVersion(version)));
    put(file, "\nDate   : ");
    put(file, dateString());
    put(file, " ");
    put(file, timeString());
    put(file, "\n-->\n<svg width=\"");
    // x is the page width less one unit, so 1 restores it and 0.5 rounds: 799 gives 800.5 and is
    // written as 800.
    streamInt(file, truncateToInt(x + 1.5f));
    put(file, "\" height=\"");
    streamInt(file, truncateToInt(y + 1.5f));
    put(file, "\"\n  xmlns=\"http://www.w3.org/2000/svg\"\n"
              "  xmlns:xlink=\"http://www.w3.org/1999/xlink\">\n\n");
}

// The path as a line element (two points) or a polyline element; one point writes nothing.
void writePath(PlotContext* ctx) {
    const VectorPath& p = *openVectorPathOf(ctx);
    const int n = p.vectorPathCount;
    // Returning before svgGroup leaves an open text group alone when there is no line to draw.
    if (n < 2) return;
    PlotStream* file = ctx->output.plotFile;
    svgGroup(ctx, StrokeGroup);
    if (n == 2) {
        put(file, "<line x1=\"");
        streamDecimals(file, p.vectorPathX[0], 2);
        put(file, "\" y1=\"");
        streamDecimals(file, p.vectorPathY[0], 2);
        put(file, "\" x2=\"");
        streamDecimals(file, p.vectorPathX[1], 2);
        put(file, "\" y2=\"");
        streamDecimals(file, p.vectorPathY[1], 2);
        put(file, "\"/>\n");
        return;
    }
    put(file, "<polyline points=\"\n");
    putPoints(file, p.vectorPathX, p.vectorPathY, n);
    put(file, "\"/>\n");
}

} // namespace

// Op 1 starts the document, 2 draws to x, y, 6 sets the line width from x, 9 writes out the path
// and keeps its end, and 999 finishes. Other codes, such as 3, move to x, y. Ops 9 and 999 ignore
// the coordinates.
void svgVector(PlotContext* ctx, float x, float y, int op) {
    OutputState& o = ctx->output;
    if (op == 1) {
        writeHeader(ctx, x, y);
        o.vectorGroupState = NoGroup;
        o.vectorLineWidth = 1.0f;
        openVectorPath(ctx, pathLimit);
        return;
    }
    VectorPath* path = openVectorPathOf(ctx);
    if (path == nullptr) return;
    VectorPath& p = *path;
    // A draw normally ends here. When the append reports true, the path is written and the default
    // case restarts it at x, y, so the line continues without a gap.
    if (op == 2 && !appendVectorPoint(p, x, y, pathLimit)) return;
    writePath(ctx);
    switch (op) {
    case 999:
        // The group has to be closed before the root element, or the XML would not be well formed.
        svgGroup(ctx, NoGroup);
        put(o.plotFile, "</svg>\n");
        releaseVectorPath(p);
        return;
    case 6:
        // The pending path has already been written at the old width. Closing the group makes the
        // next line open one with the new width.
        svgGroup(ctx, NoGroup);
        o.vectorLineWidth = x;
        [[fallthrough]];
    case 9:
        keepVectorPathEnd(p);
        return;
    default:
        restartVectorPath(p, x, y);
        return;
    }
}

// Moves to the wanted group, closing another kind first; NoGroup just closes. A group of the same
// kind stays open with its old attributes, so callers that change colour, width, font or height
// must close it themselves.
void svgGroup(PlotContext* ctx, int mode) {
    OutputState& o = ctx->output;
    PlotStream* file = o.plotFile;
    if (file == nullptr) return;
    const uint8_t open = o.vectorGroupState;
    if (open != NoGroup && open != mode) {
        put(file, "</g>\n");
        o.vectorGroupState = NoGroup;
    }
    if (mode == NoGroup || o.vectorGroupState == mode) return;
    if (mode == StrokeGroup) {
        put(file, "<g fill=\"none\" stroke=\"");
        putColour(file, o.vectorRgb);
        put(file, "\" stroke-width=\"");
        streamDecimals(file, o.vectorLineWidth, 3);
        put(file, "\">\n");
    } else {
        const int font = ctx->font.psFontNumber;
        const FontFace face = fontFace(font);
        put(file, "<g font-family=\"");
        put(file, face.family);
        put(file, "\" font-weight=\"");
        put(file, face.weight);
        put(file, "\" font-style=\"");
        put(file, face.style);
        put(file, "\"\nfont-size=\"");
        // A height of 36 at scale 1 gives 36 * 22 / 15 = 52.8, written as 53.
        const float size =
            static_cast<float>(ctx->text.charHeight) * 22.0f * ctx->session.deviceScale / 15.0f;
        streamInt(file, truncateToInt(size + 0.5f));
        put(file, "\" stroke=\"none\" fill=\"");
        putColour(file, o.vectorRgb);
        put(file, "\">\n");
        // Remembered so that svgText can tell when the open group has another font.
        o.vectorGroupFont = font;
    }
    o.vectorGroupState = static_cast<uint8_t>(mode);
}

void svgColour(PlotContext* ctx, int red, int green, int blue) {
    // The path must go out before the group is closed: the other way round, writing it would
    // reopen a group in the old colour, and later lines would use that.
    svgVector(ctx, 0.0f, 0.0f, 9);
    svgGroup(ctx, NoGroup);
    uint8_t* rgb = ctx->output.vectorRgb;
    rgb[0] = static_cast<uint8_t>(red);
    rgb[1] = static_cast<uint8_t>(green);
    rgb[2] = static_cast<uint8_t>(blue);
}

void svgRect(PlotContext* ctx, float x, float y, float w, float h, int red, int green, int blue) {
    PlotStream* file = ctx->output.plotFile;
    if (file == nullptr) return;
    // The lines drawn before it come first.
    svgVector(ctx, 0.0f, 0.0f, 9);
    svgGroup(ctx, StrokeGroup);
    put(file, "<rect x=\"");
    streamDecimals(file, x, 2);
    put(file, "\" y=\"");
    streamDecimals(file, y, 2);
    put(file, "\" width=\"");
    streamDecimals(file, w, 2);
    put(file, "\" height=\"");
    streamDecimals(file, h, 2);
    put(file, "\"\n fill=\"");
    // A local colour leaves the current one unchanged. The element's own fill and stroke override
    // those of the stroke group around it.
    const uint8_t rgb[3] = {static_cast<uint8_t>(red), static_cast<uint8_t>(green),
                            static_cast<uint8_t>(blue)};
    putColour(file, rgb);
    put(file, "\" stroke=\"none\"/>\n");
}

void svgPolygon(PlotContext* ctx, const float* x, const float* y, int n) {
    PlotStream* file = ctx->output.plotFile;
    if (file == nullptr) return;
    svgVector(ctx, 0.0f, 0.0f, 9);
    // The polygon overrides just the group's fill, so its outline is also stroked in the current
    // colour and line width.
    svgGroup(ctx, StrokeGroup);
    put(file, "<polygon fill=\"");
    putColour(file, ctx->output.vectorRgb);
    put(file, "\" points=\"\n");
    putPoints(file, x, y, n);
    put(file, "\"/>\n");
}

void svgText(PlotContext* ctx, int code, float x, float y, float w) {
    OutputState& o = ctx->output;
    PlotStream* file = o.plotFile;
    if (file == nullptr) return;
    const TextState& t = ctx->text;
    const SessionState& s = ctx->session;
    // The lines drawn before it come first.
    svgVector(ctx, 0.0f, 0.0f, 9);
    if (o.vectorGroupState == StrokeGroup) svgGroup(ctx, NoGroup);
    // svgGroup would keep an open text group whatever its font, so a font change is checked here.
    if (o.vectorGroupState == TextGroup && o.vectorGroupFont != ctx->font.psFontNumber)
        svgGroup(ctx, NoGroup);
    svgGroup(ctx, TextGroup);
    // A character of fixed-width text is centred in its cell.
    const float shift = t.fixedWidth == 1
                            ? (t.fixedWidthFactor * t.fixedWidthUnits * t.widthFactor *
                                   static_cast<float>(t.charHeight - 1) -
                               w) /
                                  2
                            : 0.0f;
    const float raise = t.instructionRaise + t.instructionRaise2;
    // The raise acts at right angles to the baseline, the shift along it, with y growing
    // downwards. At 90 degrees a raise of 5 moves the character 5 left and a shift of 4 moves it 4
    // up.
    const float px = x - raise * t.textSin + shift * t.textCos;
    const float py = y - raise * t.textCos - shift * t.textSin;
    const float scale = s.deviceScale;
    float dx = scale * px, dy = scale * py;
    // A rotated page swaps the axes: with width 2970, scale 0.5 and the point 100, 200, dx is 100
    // and dy is 1435.
    if (s.pageRotated == 1) {
        dx = scale * py;
        dy = (static_cast<float>(s.pageWidthUnits) - px) * scale;
    }
    put(file, "<text x=\"");
    streamDecimals(file, dx, 2);
    put(file, "\" y=\"");
    streamDecimals(file, dy, 2);
    if (t.textAngle == 0) {
        put(file, "\">");
    } else {
        put(file, "\" rotate=\"");
        // SVG turns glyphs clockwise for positive angles, hence the sign. Each element holds one
        // character, so it turns about its own origin.
        streamInt(file, -t.textAngle);
        put(file, "\">");
    }
    // Codes 0 to 31 are written as blanks: XML 1.0 allows none of them but tab and the line
    // ends, which it reads as white space, and the fonts have no glyph for them.
    char c = ' ';
    if (code >= 32 && code < 127)
        c = static_cast<char>(code);
    else if (code >= 127 && code <= 186)
        c = static_cast<char>(latin1OfLibraryCode[code - 127]);
    switch (c) {
    case '&':
        put(file, "&amp;");
        break;
    case '<':
        put(file, "&lt;");
        break;
    case '>':
        put(file, "&gt;");
        break;
    default:
        streamPut(file, c);
        break;
    }
    put(file, "</text>\n");
}

namespace {

// The SVG device in the dispatch: plot units in device units of the page fitted into the window
// size, rows from the top.

// The header (x, y: the page less one unit), and a black page unless it is white.
void startSvg(PlotContext* ctx) {
    SessionState& s = ctx->session;
    s.colourDepthBits = 24;
    // The scale must be set before anything is drawn, as the coordinate conversions depend on it.
    s.deviceScale = pageFit(s);
    const auto w = static_cast<float>(s.windowWidth), h = static_cast<float>(s.windowHeight);
    svgVector(ctx, w - 1, h - 1, 1);
    if (s.plotLevel != 0 && s.colourMode != 2) svgRect(ctx, 0.0f, 0.0f, w, h, 0, 0, 0);
}

// The pen code serves directly as the op of svgVector.
void moveDrawSvg(PlotContext* ctx, float x, float y, int penCode) {
    const DevicePoint p = topDownPoint(ctx->session, x, y);
    svgVector(ctx, p.x, p.y, penCode);
}

void endSvg(PlotContext* ctx, int*) {
    svgVector(ctx, 0.0f, 0.0f, 999);
}

void fillPolygonSvg(PlotContext* ctx, float* x, float* y, int n) {
    // The conversion overwrites the caller's arrays, which hold device coordinates afterwards.
    toDevicePixels(ctx->session, x, y, n);
    svgPolygon(ctx, x, y, n);
}

void fillRectangleSvg(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const PaperRectangle r = topDownRectangle(ctx->session, x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    // Both corners belong to the rectangle: columns 10 to 19 make a width of 10.
    svgRect(ctx, r.x1, r.y1, r.x2 - r.x1 + 1, r.y2 - r.y1 + 1, c.red, c.green, c.blue);
}

// The document is in device units, so the width of w plot units is w deviceScale, the width the
// pen layer gives the other devices; never thinner than the default line of one unit, so that a
// wide line is never drawn thinner than a thin one.
bool lineWidthSvg(PlotContext* ctx, int width) {
    const bool deviceWidths = ctx->axisSystem.deviceLineWidthOption == 1;
    // At scale 0.3 a width of 5 gives 1.5, while 2 gives 0.6 and is lifted to 1.
    const float units =
        deviceWidths ? std::max(static_cast<float>(width) * ctx->session.deviceScale, 1.0f) : 1.0f;
    svgVector(ctx, units, units, 6);
    return deviceWidths;
}

// A new height closes the text group: the next character opens one of its font.
void fontHeightSvg(PlotContext* ctx, int) {
    svgVector(ctx, 0.0f, 0.0f, 9);
    // svgText compares the font number but not the height, so an open group would keep the old
    // size.
    svgGroup(ctx, NoGroup);
}

} // namespace

// The extern is needed because a const object at namespace scope otherwise has internal linkage.
extern const DeviceOperations svgOperations = {
    .start = startSvg,
    .moveDraw = moveDrawSvg,
    .colour = colourAsRgb<svgColour>,
    .end = endSvg,
    .polygonFill = PolygonFill::DeviceWithinClip,
    .fillPolygon = fillPolygonSvg,
    .fillRectangle = fillRectangleSvg,
    .lineWidth = lineWidthSvg,
    .fontHeight = fontHeightSvg,
    .fontCharacter = svgText,
};

} // namespace kalvot
