/*
 * Writes the picture as an Ipe XML document: a header with style, paper and one page, then path
 * and text objects in the order they are drawn. Lines run through ipeVector, which gathers points
 * in the path opened at the start and writes them as one object when the pen moves, the path fills
 * up or something else has to go out. Colour and line width lie in the output state and are read
 * only when a path is written, so a change to either first flushes the path. Fills and characters
 * flush it too, which keeps the drawing order. The start must come first, since it sets the scale
 * that the header and all later sizes use.
 */
#include "formats/ipe_writer.h"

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
#include "text/standard_fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace kalvot {

namespace {

// The same limit goes to openVectorPath and to appendVectorPoint, and the two must agree. A longer
// line is split into several path objects.
constexpr int pathLimit = 100;

void put(PlotStream* file, std::string_view text) {
    streamWrite(file, text);
}

void putColour(PlotStream* file, int red, int green, int blue) {
    char text[32];
    streamWrite(file, text, static_cast<size_t>(ipeColour(red, green, blue, text, sizeof text)));
}

// "x y" with one decimal each, then the operator ("m" or "l") and a line end.
void putPoint(PlotStream* file, float x, float y, char op) {
    streamDecimals(file, x, 1);
    streamPut(file, ' ');
    streamDecimals(file, y, 1);
    streamPut(file, ' ');
    streamPut(file, op);
    streamPut(file, '\n');
}

// The local date and time as "D:" and fourteen digits.
void putTimestamp(PlotStream* file) {
    const std::tm now = toLocalTime(currentTime(nullptr));
    char text[20] = "D:";
    char* at = text + 2;
    // The sizes 5 and 3 leave room for a terminator after four and two digits, and each field
    // starts on the terminator of the one before. With "D:" the whole takes 17 of the 20 bytes.
    at += formatInt(now.tm_year + 1900, at, 5, 4, 1);
    // tm_mon counts from 0, so a value of 2 is written as "03".
    for (const int field : {now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec})
        at += formatInt(field, at, 3, 2, 1);
    streamWrite(file, text, static_cast<size_t>(at - text));
}

// The paper the plot is drawn on, in points, as the frame of the page: without it Ipe takes its
// own portrait A4 paper and cuts a landscape plot. A rotated page lies with its height along x.
void writeLayout(PlotContext* ctx) {
    const SessionState& s = ctx->session;
    const bool rotated = s.pageRotated == 1;
    const float scale = s.deviceScale;
    // With a scale of 72/254, a page of 2970 by 2100 units is 841.9 by 595.3 points, and 595.3 by
    // 841.9 when rotated.
    const float width = static_cast<float>(rotated ? s.pageHeightUnits : s.pageWidthUnits) * scale;
    const float height = static_cast<float>(rotated ? s.pageWidthUnits : s.pageHeightUnits) * scale;
    PlotStream* file = ctx->output.plotFile;
    // Paper and frame get the same size. The second string also closes the quote of the paper
    // attribute.
    for (const char* attribute : {"<layout paper=\"", "\" origin=\"0 0\" frame=\""}) {
        put(file, attribute);
        streamDecimals(file, width, 1);
        streamPut(file, ' ');
        streamDecimals(file, height, 1);
    }
    put(file, "\"/>\n");
}

void writeHeader(PlotContext* ctx) {
    PlotStream* file = ctx->output.plotFile;
    put(file, "<?xml version=\"1.0\"?>\n<!DOCTYPE ipe SYSTEM \"ipe.dtd\">\n"
              "<ipe version=\"70010\" creator=\"Kalvot ");
    char version[64];
    streamWrite(file, version, static_cast<size_t>(formatVersion(version)));
    put(file, "\">\n<info created=\"");
    putTimestamp(file);
    put(file, "\" modified=\"");
    putTimestamp(file);
    // graphicx supplies the \rotatebox that ipeText writes for turned characters. The style stays
    // open here because the layout belongs inside it.
    put(file, "\"/>\n<preamble>\\usepackage{times,graphicx}</preamble>\n"
              "<ipestyle name=\"basic\">\n");
    writeLayout(ctx);
    // The objects written later name the layer "alpha" declared here. Page and document stay open
    // until ipeVector gets 999.
    put(file, "</ipestyle>\n<page>\n<layer name=\"alpha\"/>\n"
              "<view layers=\"alpha\" active=\"alpha\"/>\n");
}

// The path as a path object of the stroke colour and pen width; one point writes nothing.
void writePath(PlotContext* ctx) {
    // The path is used without a test for null, so callers must have made sure that it is open, as
    // ipeVector does.
    const VectorPath& p = *openVectorPathOf(ctx);
    const OutputState& o = ctx->output;
    if (p.vectorPathCount < 2) return;
    PlotStream* file = o.plotFile;
    put(file, "<path layer=\"alpha\" stroke=\"");
    putColour(file, o.vectorRgb[0], o.vectorRgb[1], o.vectorRgb[2]);
    put(file, "\" pen=\"");
    streamDecimals(file, o.vectorLineWidth, 3);
    put(file, "\">\n");
    for (int i = 0; i < p.vectorPathCount; ++i)
        putPoint(file, p.vectorPathX[i], p.vectorPathY[i], i == 0 ? 'm' : 'l');
    put(file, "</path>\n");
}

// A character of a label in UTF-8, escaped for LaTeX and, where it is XML's too, for XML.
// The character set is the library's: ASCII, and its codes 127 to 186 as the Latin-1 letters;
// other codes are blanks. "#" stays as it is.
void putLabelCharacter(PlotStream* file, int code, bool rotated) {
    if (code >= 127 && code <= 186) {
        // Two bytes in UTF-8; under a rotation they are braced, as the rotated box takes one
        // argument.
        const uint8_t c = latin1OfLibraryCode[code - 127];
        // The lead byte takes the top two bits and the second byte the lower six: 0xE4 becomes
        // 0xC3 0xA4.
        const char bytes[2] = {static_cast<char>(0xC0 | c >> 6),
                               static_cast<char>(0x80 | (c & 0x3F))};
        if (rotated) streamPut(file, '{');
        streamWrite(file, bytes, 2);
        if (rotated) streamPut(file, '}');
        return;
    }
    const char c = code >= 32 && code < 127 ? static_cast<char>(code) : ' ';
    if (c == ' ' && rotated) {
        // The rotated box skips a bare blank in search of its argument and runs into the end
        // of the label: LaTeX stops, and Ipe sets none of the document's labels.
        put(file, "{ }");
        return;
    }
    // The command names need no blank behind them, because a label holds a single character and
    // the closing tag follows at once. "<" and ">" go out as commands, so no bare angle bracket
    // gets into the XML.
    switch (c) {
    case '>':
        put(file, "\\textgreater");
        break;
    case '<':
        put(file, "\\textless");
        break;
    case '\\':
        put(file, "\\textbackslash");
        break;
    case '~':
        put(file, "\\textasciitilde");
        break;
    case '^':
        put(file, "\\textasciicircum");
        break;
    case '&':
        put(file, "\\&amp;");
        break;
    case '{':
    case '}':
    case '$':
    case '%':
    case '_':
        streamPut(file, '\\');
        streamPut(file, c);
        break;
    default:
        streamPut(file, c);
        break;
    }
}

} // namespace

// Takes device coordinates in points and an operation: 1 starts the document, 2 draws to the
// point, 6 and 9 write the path so far and ignore the point, 999 ends the document, and other
// codes, such as a move, write the path and begin a new one at the point.
void ipeVector(PlotContext* ctx, float x, float y, int op) {
    OutputState& o = ctx->output;
    if (op == 1) {
        writeHeader(ctx);
        o.vectorGroupState = 0;
        o.vectorLineWidth = ctx->session.deviceScale * 2.5f / ctx->session.plotScale;
        openVectorPath(ctx, pathLimit);
        return;
    }
    VectorPath* path = openVectorPathOf(ctx);
    if (path == nullptr) return;
    VectorPath& p = *path;
    // Usually the point is just stored. When appendVectorPoint returns true, control runs on: the
    // path is written and restarted at this same point, so the next piece joins without a gap.
    if (op == 2 && !appendVectorPoint(p, x, y, pathLimit)) return;
    writePath(ctx);
    switch (op) {
    case 999:
        put(o.plotFile, "</page>\n</ipe>\n");
        releaseVectorPath(p);
        return;
    case 6:
    case 9:
        // The last point is kept so that a line can go on after a change of colour or width
        // without a new move.
        keepVectorPathEnd(p);
        return;
    default:
        restartVectorPath(p, x, y);
        return;
    }
}

// The flush must come before the new values are stored, or the lines already drawn would take the
// new colour.
void ipeSetColour(PlotContext* ctx, int red, int green, int blue) {
    ipeVector(ctx, 0.0f, 0.0f, 9);
    uint8_t* rgb = ctx->output.vectorRgb;
    rgb[0] = static_cast<uint8_t>(red);
    rgb[1] = static_cast<uint8_t>(green);
    rgb[2] = static_cast<uint8_t>(blue);
}

// Components are scaled from 0 to 255 down to 0 to 1 and clamped: 255, 128, 0 gives "1", about
// 0.502 and "0". The text is cut to size - 1 characters and terminated, and the length without the
// terminator is returned. With a size below 1 nothing is written.
int ipeColour(int red, int green, int blue, char* text, int size) {
    char all[48];
    int length = 0;
    for (const int v : {red, green, blue}) {
        if (length > 0) all[length++] = ' ';
        if (v >= 255)
            all[length++] = '1';
        else if (v <= 0)
            all[length++] = '0';
        else
            length += formatFloat(static_cast<float>(v) / 255.0f, 3, all + length, 16, 0);
    }
    const int n = size < 1 ? 0 : std::min(length, size - 1);
    std::memcpy(text, all, static_cast<size_t>(n));
    if (size >= 1) text[n] = '\0';
    return n;
}

// Fills with the colour passed in and leaves the pen colour in the output state alone. The outline
// returns to its first corner to close the path.
void ipeRect(PlotContext* ctx, float x1, float y1, float x2, float y2, int red, int green,
             int blue) {
    PlotStream* file = ctx->output.plotFile;
    if (file == nullptr) return;
    ipeVector(ctx, 0.0f, 0.0f, 9);
    put(file, "<path layer=\"alpha\" fill=\"");
    putColour(file, red, green, blue);
    put(file, "\">\n");
    putPoint(file, x1, y1, 'm');
    putPoint(file, x1, y2, 'l');
    putPoint(file, x2, y2, 'l');
    putPoint(file, x2, y1, 'l');
    putPoint(file, x1, y1, 'l');
    put(file, "</path>\n");
}

// Fill and stroke both take the current pen colour. At least one point is needed, as the first is
// written again at the end to close the outline.
void ipePolygon(PlotContext* ctx, const float* x, const float* y, int n) {
    PlotStream* file = ctx->output.plotFile;
    if (file == nullptr || n < 1) return;
    ipeVector(ctx, 0.0f, 0.0f, 9);
    const uint8_t* rgb = ctx->output.vectorRgb;
    put(file, "<path layer=\"alpha\" fill=\"");
    putColour(file, rgb[0], rgb[1], rgb[2]);
    put(file, "\" stroke=\"");
    putColour(file, rgb[0], rgb[1], rgb[2]);
    put(file, "\">\n");
    for (int i = 0; i < n; ++i) putPoint(file, x[i], y[i], i == 0 ? 'm' : 'l');
    putPoint(file, x[0], y[0], 'l');
    put(file, "</path>\n");
}

void ipeText(PlotContext* ctx, int code, float x, float y, float w) {
    const OutputState& o = ctx->output;
    PlotStream* file = o.plotFile;
    if (file == nullptr) return;
    const TextState& t = ctx->text;
    const SessionState& s = ctx->session;
    ipeVector(ctx, 0.0f, 0.0f, 9);
    // A character of fixed-width text is centred in its cell.
    const float shift = t.fixedWidth == 1
                            ? (t.fixedWidthFactor * t.fixedWidthUnits * t.widthFactor *
                                   static_cast<float>(t.charHeight - 1) -
                               w) *
                                  0.5f
                            : 0.0f;
    // Plot y runs downwards, so at angle 0 a raise of 10 lowers y by 10 and lifts the character.
    // The shift runs along the baseline: a cell of 20 units and a character of 12 give (20 - 12) /
    // 2 = 4.
    const float raise = t.instructionRaise + t.instructionRaise2;
    const float px = x - raise * t.textSin + shift * t.textCos;
    const float py = y - raise * t.textCos - shift * t.textSin;
    const float scale = s.deviceScale;
    float dx = scale * px, dy = (static_cast<float>(s.pageHeightUnits) - py) * scale;
    if (s.pageRotated == 1) {
        dx = scale * py;
        dy = scale * px;
    }
    put(file, "<text pos=\"");
    streamDecimals(file, dx, 1);
    streamPut(file, ' ');
    streamDecimals(file, dy, 1);
    put(file, "\" type=\"label\" valign=\"baseline\" ");
    // Black is written without a stroke attribute.
    if (o.vectorRgb[0] != 0 || o.vectorRgb[1] != 0 || o.vectorRgb[2] != 0) {
        put(file, "stroke=\"");
        putColour(file, o.vectorRgb[0], o.vectorRgb[1], o.vectorRgb[2]);
        put(file, "\" ");
    }
    const FontState& f = ctx->font;
    // The units are the capital height in thousandths of the font size, and the standard font's
    // value steps in when none is set. With 700 units, a character height of 36 and a scale of
    // 0.2835 the size is 1000 / 700 * 36 * 0.2835, about 14.6 points.
    const int units = f.psFontUnits > 0 ? f.psFontUnits : standardFontCapHeight(f.psFontNumber);
    put(file, "size=\"");
    streamDecimals(
        file, 1000.0f / static_cast<float>(units) * static_cast<float>(t.charHeight) * scale, 1);
    streamPut(file, '"');
    const int angle = t.textAngle;
    if (angle == 0) {
        streamPut(file, '>');
    } else {
        streamPut(file, '\n');
        if (angle == 90 || angle == 180) put(file, "halign=\"right\" ");
        put(file, ">\\rotatebox{");
        streamInt(file, angle);
        streamPut(file, '}');
    }
    // The character is the argument of the \rotatebox written just before, so any angle but 0 asks
    // for the braced forms.
    putLabelCharacter(file, code, angle != 0);
    put(file, "</text>\n");
}

namespace {

// The IPE device in the dispatch: plot units in points, rows from the bottom; a rotated page is
// turned.

bool turnedIpe(const SessionState& s) {
    return s.pageRotated == 1;
}

void startIpe(PlotContext* ctx) {
    SessionState& s = ctx->session;
    s.colourDepthBits = 24;
    // A plot unit is a tenth of a millimetre, 254 to the inch, and an inch has 72 points, so at
    // factors of 1 a unit is 0.2835 points. This must be set before the header, which writes the
    // paper size with it.
    s.deviceScale = s.plotScale * s.hardwareSizeFactor * 72.0f / 254.0f;
    ipeVector(ctx, 0.0f, 0.0f, 1);
}

void moveDrawIpe(PlotContext* ctx, float x, float y, int penCode) {
    const DevicePoint p = bottomUpPoint(ctx->session, turnedIpe(ctx->session), x, y);
    ipeVector(ctx, p.x, p.y, penCode);
}

void endIpe(PlotContext* ctx, int*) {
    ipeVector(ctx, 0.0f, 0.0f, 999);
}

void fillPolygonIpe(PlotContext* ctx, float* x, float* y, int n) {
    const SessionState& s = ctx->session;
    // The points are converted in the caller's own arrays, which hold device coordinates
    // afterwards.
    polygonToDevice(s, x, y, n,
                    [&](float px, float py) { return bottomUpPoint(s, turnedIpe(s), px, py); });
    ipePolygon(ctx, x, y, n);
}

void fillRectangleIpe(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const PaperRectangle r = bottomUpRectangle(s, turnedIpe(s), x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    // The pen layer's pending line has to reach ipeVector before the rectangle, or it would be
    // drawn over it. ipeRect then flushes the path itself.
    flushPolyline(ctx);
    ipeRect(ctx, scale * r.x1, scale * r.y1, scale * r.x2, scale * r.y2, c.red, c.green, c.blue);
}

// The path so far is written out with the old width; widths of 1 and the thinnest lines are 0.25
// mm wide on the paper.
bool lineWidthIpe(PlotContext* ctx, int width) {
    const SessionState& s = ctx->session;
    // The flush comes first because writePath reads the width only when the path goes out.
    ipeVector(ctx, 0.0f, 0.0f, 9);
    // Dividing by the plot scale keeps this width the same on paper when the plot is scaled: 2.5 *
    // 0.2835 is about 0.709 points.
    const float thinnest = 2.5f * s.deviceScale / s.plotScale;
    const bool native = ctx->axisSystem.deviceLineWidthOption == 1 && width > 1;
    // At a scale of 0.2835 a width of 5 gives 1.417 points, while a width of 2 would give 0.567
    // and is raised to 0.709. The result is still true in that case.
    ctx->output.vectorLineWidth =
        native ? std::max(static_cast<float>(width) * s.deviceScale, thinnest) : thinnest;
    return native;
}

} // namespace

// A const object at namespace scope is local to its source unless declared extern, which lets the
// device dispatch link to this table.
extern const DeviceOperations ipeOperations = {
    .start = startIpe,
    .moveDraw = moveDrawIpe,
    .colour = colourAsRgb<ipeSetColour>,
    .end = endIpe,
    .polygonFill = PolygonFill::DeviceWithinClip,
    .fillPolygon = fillPolygonIpe,
    .fillRectangle = fillRectangleIpe,
    .lineWidth = lineWidthIpe,
    .fontCharacter = ipeText,
};

} // namespace kalvot
