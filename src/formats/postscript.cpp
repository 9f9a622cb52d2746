/*
 * Turns plot drawing into PostScript for the PSCL, EPS and PS devices: a header with the
 * procedures of the prolog, then short operand lists that call them, then a trailer. The dispatch
 * table at the end leads to adapters that bring plot coordinates onto the portrait paper and hand
 * them to the ps functions. Lines gather in a small path buffer kept in the device's state, so
 * whatever changes colour, width or clipping, or paints over them, first writes that path out. The
 * header must come before any drawing, because it defines the procedures and opens the buffer; the
 * trailer closes it.
 */
#include "formats/postscript.h"

#include "devices/device_codes.h"
#include "devices/device_operations.h"
#include "devices/device_state.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/clock_version.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/output_buffer.h"
#include "output/plot_stream.h"
#include "raster/raster_device.h"
#include "text/standard_fonts.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace kalvot {

namespace {

// The prolog's cm: points per device unit of 1/20 mm (72 / 508).
constexpr double pointsPerUnit = 0.1417322835;
// Sizes both coordinate arrays. A longer polyline goes out in pieces that share their joining
// point.
constexpr int pathLimit = 50;

// The writer's state for a plot (the device's state): the path of at most 50 points in device
// integers, and the last point written out, where a draw that follows starts.
struct PostScriptState {
    // 0 when no path is pending. Between calls it stays below pathLimit, since psPolyline writes
    // the path as soon as the array is full.
    int32_t psPointCount;
    int32_t psPointsX[pathLimit], psPointsY[pathLimit];
    int32_t psLastX, psLastY;
    uint8_t pathOpen; // between the header and the end of the document
};

// The path while it is open; null before the header, after the end and without memory.
PostScriptState* openPath(const PlotContext* ctx) {
    // The state outlives a document, so its existence alone does not mean that drawing is allowed;
    // pathOpen decides that.
    PostScriptState* p = madeDeviceState<PostScriptState>(ctx);
    return p != nullptr && p->pathOpen != 0 ? p : nullptr;
}

// The procedures of the prolog, 83 lines.
constexpr std::string_view prolog =
    R"PS(/cm {0.1417322835 mul} def /rgb {255 div} def /lc 1 string def
/u  { /y exch cm def /x exch cm def newpath  x y moveto } def
/d  { /y exch cm def /x exch cm def x y lineto } def
/p  { stroke } def
/e { /b exch rgb def /g exch rgb def
 /r exch rgb def /v exch cm def /w exch cm def /y exch cm def
 /x exch cm def gsave r g b setrgbcolor newpath x y moveto
 w y lineto w v lineto x v lineto closepath fill grestore } def
/f { /b exch rgb def /g exch rgb def
 /r exch rgb def r g b setrgbcolor } def
/clp {/v exch cm def /w exch cm def /y exch cm def
 /x exch cm def newpath x y moveto
 w y lineto w v lineto x v lineto closepath clip } def
/text { /c1 exch def /a exch def /y exch cm def /x exch cm def
 /Name exch def gsave x y moveto x y translate a rotate c1 0 gt
 { Name stringwidth 2 div neg exch 2 div neg exch rmoveto }
 {} ifelse Name show grestore } def /font { /h exch def
 /s exch def s findfont h scalefont setfont } def
/font2 { /h2 exch def /h1 exch def /s exch def s findfont
 [h2 0 0 h1 0 0] makefont setfont } def
/c { /a exch def /y exch cm def /x exch cm def /i exch def
 gsave x y moveto x y translate a rotate lc 0 i put lc
 stringwidth 2 div neg exch 2 div neg exch rmoveto lc show
 grestore } def
/sec { /b exch rgb def /g exch rgb def /r exch rgb def
 /a2 exch def /a exch def /r2 exch cm def /r1 exch cm def
 /y exch cm def /x exch cm def gsave r g b setrgbcolor newpath
 x y r1 a a2 arc x y r2 a2 a arcn closepath fill grestore } def
/tri { /y3 exch cm def /x3 exch cm def /y2 exch cm def
 /x2 exch cm def /y1 exch cm def /x1 exch cm def
 gsave newpath x1 y1 moveto
 x2 y2 lineto x3 y3 lineto closepath fill grestore } def
/Reencsmalldict 12 dict def
/ReEncodeSmall
{ Reencsmalldict begin
  /NewCodesAndNames exch def
  /NewFontName exch def
  /BaseFontName exch def
  /BaseFontDict
  BaseFontName findfont def
  /NewFont BaseFontDict
  maxlength dict def
  BaseFontDict
  { exch dup /FID ne
    { dup /Encoding eq
      { exch dup length array copy
        NewFont 3 1 roll put
      }
      { exch NewFont 3 1 roll put
      } ifelse
      }
      {pop pop} ifelse
    } forall
    NewFont
    /FontName NewFontName put
    NewCodesAndNames aload pop
    NewCodesAndNames
    length 2 idiv
    { NewFont /Encoding get
    3 1 roll put  } repeat
    NewFontName NewFont
    definefont pop end } def
 /GermanVec [ 8#177 /Adieresis
 8#200 /Odieresis 8#201 /Udieresis 8#202 /adieresis
 8#203 /odieresis 8#204 /udieresis 8#205 /germandbls
 8#206 /Aring     8#207 /Oslash    8#210 /AE
 8#211 /aring     8#212 /oslash    8#213 /ae
 8#214 /Ntilde    8#215 /ntilde    8#216 /Ccedilla
 8#217 /ccedilla  8#220 /Edieresis 8#221 /Idieresis
 8#222 /edieresis 8#223 /idieresis 8#224 /Aacute
 8#225 /Eacute    8#226 /Iacute    8#227 /Oacute
 8#230 /Uacute    8#231 /aacute    8#232 /eacute
 8#233 /iacute    8#234 /oacute    8#235 /uacute
 8#236 /Agrave    8#237 /Egrave    8#240 /Igrave
 8#241 /Ograve    8#242 /Ugrave    8#243 /agrave
 8#244 /egrave    8#245 /igrave    8#246 /ograve
 8#247 /ugrave      8#250 /Acircumflex 8#251 /Ecircumflex
 8#252 /Icircumflex 8#253 /Ocircumflex 8#254 /Ucircumflex
 8#255 /acircumflex 8#256 /ecircumflex 8#257 /icircumflex
 8#260 /ocircumflex 8#261 /ucircumflex 8#262 /Atilde
 8#263 /atilde 8#264 /Otilde 8#265 /otilde 8#266 /Yacute
 8#267 /yacute 8#270 /ydieresis
 8#271 /exclamdown 8#272 /questiondown ] def
)PS";

// A square page counts as portrait, and a pageRotated of 2 keeps even a wide page unturned. The
// bounding box, the L or P mark, the black page and the scale all rest on this test and have to
// agree.
bool isLandscape(const SessionState& s) {
    return s.pageWidthUnits > s.pageHeightUnits && s.pageRotated != 2;
}

// Any other mode writes a shorter frame, without the prolog and trailer comments.
bool fullDocument(const PlotContext* ctx) {
    return ctx->session.psDocumentMode == 0;
}

// EPS differs in its first line, in leaving out initgraphics and erasepage, and in having no
// trailer comments.
bool isEps(const PlotContext* ctx) {
    return ctx->session.deviceCode == EpsDevice;
}

// The page origin on the paper in device units.
void pageOrigin(const PlotContext* ctx, int* ox, int* oy) {
    const OutputState& o = ctx->output;
    *ox = o.psPlacementGiven == 1 ? 2 * o.psOriginX : 150;
    *oy = o.psPlacementGiven == 1 ? 2 * o.psOriginY : 200;
}

// Goes straight to the plot file, past the line buffer that the writeWrapped functions use. Only
// the header is written this way; mixing the two during drawing could put output out of order.
void put(PlotStream* file, std::string_view text) {
    streamWrite(file, text);
}

// An integer right-aligned in width characters (more when it needs them).
void putInt(PlotStream* file, long long value, int width = 0) {
    char digits[24];
    // to_chars adds no terminating null, so the length comes from the returned pointer. 24
    // characters hold any 64-bit integer with its sign.
    const int length =
        static_cast<int>(std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
    for (int i = length; i < width; ++i) streamPut(file, ' ');
    streamWrite(file, digits, static_cast<size_t>(length));
}

// formatFixed returns the number of characters it made, which is what gets written; no terminator
// is relied on.
void putFixed(PlotStream* file, double value, int width, int decimals) {
    char text[80];
    streamWrite(file, text, static_cast<size_t>(formatFixed(text, width, value, decimals)));
}

// One corner of the bounding box in points: trunc((extent + origin) cm + 1).
long long boxCorner(int units, float scale, float k, int origin) {
    // The origin is added unscaled because pageSetUp translates before it scales. With 2000 units,
    // scale 1.5, k 1 and origin 150 the extent is 3150, which is 446.46 points, and with the added
    // 1 gives 447, just outside the page edge.
    const float extent = static_cast<float>(units) * scale * k + static_cast<float>(origin);
    return truncateToInt(extent * pointsPerUnit + 1.0);
}

// Must describe the same area that pageSetUp and the drawing use, hence the same origin, scale
// factor and orientation.
void boundingBoxComment(PlotContext* ctx) {
    const SessionState& s = ctx->session;
    PlotStream* file = ctx->output.plotFile;
    const float k = ctx->output.psScaleFactor;
    int ox, oy;
    pageOrigin(ctx, &ox, &oy);
    const bool landscape = isLandscape(s);
    // On a landscape page the page's height runs across the paper and its width runs up it.
    const int across = landscape ? s.pageHeightUnits : s.pageWidthUnits;
    const int up = landscape ? s.pageWidthUnits : s.pageHeightUnits;
    put(file, "%%BoundingBox:  ");
    // The lower-left corner is truncated without the added 1, so it does not move into the page:
    // the default origin 150, 200 becomes 21 28.
    putInt(file, truncateToInt(ox * pointsPerUnit));
    put(file, " ");
    putInt(file, truncateToInt(oy * pointsPerUnit));
    put(file, " ");
    putInt(file, boxCorner(across, s.deviceScale, k, ox));
    put(file, " ");
    putInt(file, boxCorner(up, s.deviceScale, k, oy));
    put(file, "\n");
}

void creatorComment(PlotContext* ctx) {
    PlotStream* file = ctx->output.plotFile;
    char version[64];
    put(file, "%%Creator: KALVOT  ");
    streamWrite(file, version, static_cast<size_t>(formatVersion(version)));
    put(file, isLandscape(ctx->session) ? " L\n" : " P\n");
}

void creationDateComment(PlotContext* ctx) {
    PlotStream* file = ctx->output.plotFile;
    put(file, "%%CreationDate: ");
    put(file, dateString());
    put(file, " , ");
    put(file, timeString());
    put(file, "\n");
}

// The translation to the page origin and the scale.
void pageSetUp(PlotContext* ctx) {
    PlotStream* file = ctx->output.plotFile;
    // The same factor is written for both axes, so the page keeps its shape.
    const float k = ctx->output.psScaleFactor;
    int ox, oy;
    pageOrigin(ctx, &ox, &oy);
    // Uses cm from the prolog, so this can only be written after it. The default origin gives "150
    // cm 200 cm translate", and later coordinates count from there.
    putInt(file, ox, 5);
    put(file, " cm ");
    putInt(file, oy, 5);
    put(file, " cm translate ");
    putFixed(file, k, 10, 6);
    putFixed(file, k, 10, 6);
    put(file, " scale\n");
}

// PSCL, EPS and PS start with a black page unless the colours are reversed; every device but
// EPS otherwise erases the page.
void background(PlotContext* ctx) {
    const SessionState& s = ctx->session;
    PlotStream* file = ctx->output.plotFile;
    const bool blackPage =
        s.deviceCode >= PsclDevice && s.deviceCode <= PsDevice && s.colourMode != 2;
    if (!blackPage) {
        if (!isEps(ctx)) put(file, "erasepage\n");
        return;
    }
    // The page size in device units, rounded to the nearest; psStart must have set deviceScale by
    // now.
    const auto h = truncateToInt(static_cast<float>(s.pageHeightUnits) * s.deviceScale + 0.5f);
    const auto w = truncateToInt(static_cast<float>(s.pageWidthUnits) * s.deviceScale + 0.5f);
    // The operands of e are two opposite corners and a colour. A landscape page with h 2000 and w
    // 3000 gives "0 0 2000 3000 0 0 0 e", turned onto the paper; a portrait page with h 3000 and w
    // 2000 gives "0 3000 2000 0 0 0 0 e".
    put(file, isLandscape(s) ? "0 0 " : "0 ");
    putInt(file, h);
    put(file, " ");
    putInt(file, w);
    put(file, isLandscape(s) ? " 0 0 0 e \n" : " 0 0 0 0 e \n");
}

// The order matters: the comments come first, the prolog before anything that calls its
// procedures, and the page set-up before the background, whose rectangle is measured from the page
// origin.
void writeHeader(PlotContext* ctx) {
    PlotStream* file = ctx->output.plotFile;
    const bool document = fullDocument(ctx);
    put(file, isEps(ctx) ? "%!PS-Adobe-3.0 EPSF-3.0\n" : "%!PS-Adobe-2.0\n");
    boundingBoxComment(ctx);
    creatorComment(ctx);
    creationDateComment(ctx);
    // Promises the page count at the end; writeTrailer supplies it under the same condition.
    if (!isEps(ctx) && document) put(file, "%%Pages: (atend)\n");
    put(file, "%%EndComments\n");
    // Without the document frame no initgraphics follows, so line cap and join can be set here
    // already.
    put(file, document ? "%%BeginProlog\n" : "%%Page: 1 1\n2 setlinecap 2 setlinejoin\n");
    put(file, prolog);
    // initgraphics resets the transformation, so pageSetUp has to come after it.
    if (document && !isEps(ctx)) put(file, "%%EndProlog\n%%Page: 1 1\ninitgraphics\n");
    pageSetUp(ctx);
    // In an EPS document the page set-up stays inside the prolog section, and initgraphics is left
    // out because an embedded file must not reset the graphics state of the page around it.
    if (document && isEps(ctx)) put(file, "%%EndProlog\n%%Page: 1 1\n");
    background(ctx);
    // Set after initgraphics, which would put cap and join back to their defaults. The value 2
    // means projecting square caps and bevelled joins.
    if (document) put(file, "2 setlinecap 2 setlinejoin\n");
}

void writeTrailer(PlotContext* ctx) {
    // Writes the pending path and closes the buffer. It has to precede showpage, or the last lines
    // would miss the page.
    psPolyline(ctx, 0.0f, 0.0f, 999);
    const bool document = fullDocument(ctx);
    writeWrappedText(ctx, document ? "gsave showpage grestore " : "showpage ");
    // What follows answers the "(atend)" of the header, which these cases never wrote.
    if (!document || isEps(ctx)) return;
    writeWrappedText(ctx, nullptr, -1);
    writeWrappedText(ctx, "%%Trailer ");
    writeWrappedText(ctx, nullptr, -1);
    // The count right-aligned in 8 characters; the line buffer drops the blanks of the padding.
    char count[16];
    // The padding loop below needs the number of digits: 12 pages give a length of 2 and so 6
    // blanks. A longer count is written whole, and pages has room for it.
    const int length = static_cast<int>(
        std::to_chars(count, count + sizeof count, ctx->output.pageCount).ptr - count);
    char pages[40] = "%%Pages: ";
    char* end = pages + std::strlen(pages);
    for (int i = length; i < 8; ++i) *end++ = ' ';
    end = std::copy(count, count + length, end);
    *end++ = ' ';
    writeWrappedText(ctx, {pages, static_cast<size_t>(end - pages)});
    writeWrappedText(ctx, nullptr, -1);
    writeWrappedText(ctx, "%%EOF ");
}

// The path: its first point with "u" (new path, move), the others with "d" (line), "p"
// (stroke).
void writePath(PlotContext* ctx) {
    // Callers make sure that the path is open and holds at least one point; neither is checked
    // here.
    const PostScriptState& p = *openPath(ctx);
    writeWrappedInt(ctx, p.psPointsX[0]);
    writeWrappedInt(ctx, p.psPointsY[0]);
    writeWrappedPiece(ctx, "u ", 2);
    // Two points (10, 20) and (30, 40) come out as "10 20 u 30 40 d p". A single point gives only
    // "u" and "p".
    for (int i = 1; i < p.psPointCount; ++i) {
        writeWrappedInt(ctx, p.psPointsX[i]);
        writeWrappedInt(ctx, p.psPointsY[i]);
        writeWrappedPiece(ctx, "d ", 2);
    }
    writeWrappedPiece(ctx, "p ", 2);
}

// The path of a new document, in the state made on first use; none without memory.
void openPathBuffer(PlotContext* ctx) {
    // Also resets the state left by an earlier document. A failure is silent here; psHeader finds
    // it by asking for the path again.
    PostScriptState* p = deviceState<PostScriptState>(ctx);
    if (p == nullptr) return;
    p->psLastX = p->psLastY = 0;
    p->psPointCount = 0;
    p->pathOpen = 1;
}

// Nothing is freed: the state stays with the device for the next document, and until then
// psPolyline ignores its calls.
void releasePathBuffer(PostScriptState& p) {
    p.pathOpen = 0;
    p.psPointCount = 0;
}

} // namespace

// Chooses the scale that fits the page onto the paper, then writes the header, which already needs
// that scale for the bounding box and the background.
void psStart(PlotContext* ctx) {
    SessionState& s = ctx->session;
    const OutputState& o = ctx->output;
    s.colourDepthBits = 24;
    // Doubling brings the given paper size to units of 1/20 mm. The default of 3900 by 5600 units
    // is 195 by 280 mm.
    const float paperWidth = o.paperSizeGiven == 1 ? 2.0f * o.paperWidth : 3900.0f;
    const float paperHeight = o.paperSizeGiven == 1 ? 2.0f * o.paperHeight : 5600.0f;
    const auto w = static_cast<float>(s.pageWidthUnits);
    const auto h = static_cast<float>(s.pageHeightUnits);
    // The tighter direction wins. A portrait page of 2100 by 2970 on the default paper gives the
    // smaller of 1.857 and 1.886, so 1.857; the same page in landscape gives the same result.
    float scale = isLandscape(s) ? std::min(paperWidth / h, paperHeight / w)
                                 : std::min(paperWidth / w, paperHeight / h);
    // Stops a small page from being blown up to fill the paper. With both factors 1 the limit is 2
    // device units per plot unit, so a page of 1000 by 1000 gets 2 and not 3.9.
    if (s.keepDeviceScale != 1) scale = std::min(scale, 2.0f * s.plotScale * s.hardwareSizeFactor);
    s.deviceScale = scale;
    psHeader(ctx, 0);
}

// Flag 1 ends the document; any other value begins one.
void psHeader(PlotContext* ctx, int flag) {
    if (flag == 1) {
        writeTrailer(ctx);
        return;
    }
    writeHeader(ctx);
    psPolyline(ctx, 0.0f, 0.0f, 0);
    // The path is still closed only when its state could not be made. The plot then falls back to
    // level 0, although the header is already in the file.
    if (openPath(ctx) == nullptr) {
        warn(ctx, 53);
        ctx->session.plotLevel = 0;
    }
}

// Op 0 opens the buffer, 2 draws to the point, 9 writes the pending path and keeps the position,
// 999 writes it and closes the buffer; any other op starts a new path at the point. Apart from 0,
// calls without an open buffer do nothing.
void psPolyline(PlotContext* ctx, float x, float y, int op) {
    if (op == 0) {
        openPathBuffer(ctx);
        return;
    }
    PostScriptState* path = openPath(ctx);
    if (path == nullptr) return;
    PostScriptState& p = *path;
    const int ix = deviceRound(x);
    const int iy = deviceRound(y);
    if (op == 2) {
        // After op 9 the path is empty but the pen has not moved, so the draw begins at the
        // remembered point.
        if (p.psPointCount == 0) {
            p.psPointsX[0] = p.psLastX;
            p.psPointsY[0] = p.psLastY;
            p.psPointCount = 1;
        }
        p.psPointsX[p.psPointCount] = ix;
        p.psPointsY[p.psPointCount] = iy;
        // The 50th point falls through: the path is written and the last branch starts the next
        // one at this same point, so the line continues without a gap.
        if (++p.psPointCount < pathLimit) return;
    }
    if (p.psPointCount != 0) writePath(ctx);
    if (op == 999) {
        releasePathBuffer(p);
    } else if (op == 9) {
        // The end point must be saved before the count is cleared, for a later draw to continue
        // from it.
        if (p.psPointCount != 0) {
            p.psLastX = p.psPointsX[p.psPointCount - 1];
            p.psLastY = p.psPointsY[p.psPointCount - 1];
            p.psPointCount = 0;
        }
    } else {
        p.psPointsX[0] = ix;
        p.psPointsY[0] = iy;
        p.psPointCount = 1;
    }
}

// A stroke takes the colour in force when it is executed, so the pending path goes out before the
// change. Components run from 0 to 255; the prolog divides them by 255.
void psColour(PlotContext* ctx, int red, int green, int blue) {
    psPolyline(ctx, 0.0f, 0.0f, 9);
    writeWrappedInt(ctx, red);
    writeWrappedInt(ctx, green);
    writeWrappedInt(ctx, blue);
    writeWrappedPiece(ctx, "f ", 2);
}

// A closed path (u for its first point, d for the others and again for the first), eofill.
void psFillPolygon(PlotContext* ctx, const float* x, const float* y, int n) {
    psPolyline(ctx, 0.0f, 0.0f, 9);
    // Runs one step past the last point to repeat the first: three points give u, d, d, d. The
    // first point is read in any case, so the arrays need at least one.
    for (int i = 0; i <= n; ++i) {
        const int k = i < n ? i : 0;
        writeWrappedInt(ctx, deviceRound(x[k]));
        writeWrappedInt(ctx, deviceRound(y[k]));
        writeWrappedPiece(ctx, i == 0 ? "u " : "d ", 2);
    }
    writeWrappedPiece(ctx, "eofill ", 7);
}

// The prolog's e: x y w v r g b.
void psFillRectangle(PlotContext* ctx, float x1, float y1, float x2, float y2, int red, int green,
                     int blue) {
    // Lines drawn earlier must be written first to lie under the rectangle. The prolog's e saves
    // and restores the graphics state, so the colour given here does not affect later lines.
    psPolyline(ctx, 0.0f, 0.0f, 9);
    for (const float v : {x1, y1, x2, y2}) writeWrappedInt(ctx, deviceRound(v));
    writeWrappedInt(ctx, red);
    writeWrappedInt(ctx, green);
    writeWrappedInt(ctx, blue);
    writeWrappedPiece(ctx, "e ", 2);
}

// The width is in device units, which cm turns into points: 5 gives "5.00 cm setlinewidth", or
// 0.25 mm. The pending path goes out first to be stroked in its old width.
void psLineWidth(PlotContext* ctx, float width) {
    psPolyline(ctx, 0.0f, 0.0f, 9);
    char text[80];
    int length = formatFixed(text, 0, width, 2);
    // Overwrites from the end of the number; the length is passed on explicitly, so no terminator
    // is needed.
    std::memcpy(text + length, " cm ", 4);
    writeWrappedText(ctx, {text, static_cast<size_t>(length) + 4});
    writeWrappedText(ctx, "setlinewidth ");
}

void psMiterLimit(PlotContext* ctx, float limit) {
    psPolyline(ctx, 0.0f, 0.0f, 9);
    char text[80];
    // PostScript rejects a miter limit below 1. The limit is a ratio, so no cm follows it.
    int length = formatFixed(text, 0, std::max(limit, 1.0f), 2);
    std::memcpy(text + length, " setmiterlimit ", 15);
    writeWrappedText(ctx, {text, static_cast<size_t>(length) + 15});
}

namespace {

// The PostScript device in the dispatch: plot units on the paper in device units of 1/20 mm,
// rows from the bottom, a landscape page turned onto the portrait paper.

void moveDrawPostScript(PlotContext* ctx, float x, float y, int penCode) {
    // The pen code passes on as the op of psPolyline, so 2 draws and 3 moves. Rounding to whole
    // device units happens there.
    const DevicePoint p = bottomUpPoint(ctx->session, turnedOntoPortrait(ctx->session), x, y);
    psPolyline(ctx, p.x, p.y, penCode);
}

// The status argument is left untouched.
void endPostScript(PlotContext* ctx, int*) {
    psHeader(ctx, 1);
}

void fillPolygonPostScript(PlotContext* ctx, float* x, float* y, int n) {
    const SessionState& s = ctx->session;
    const bool turned = turnedOntoPortrait(s);
    // Converts the caller's arrays in place, so they hold device coordinates afterwards.
    polygonToDevice(s, x, y, n,
                    [&](float px, float py) { return bottomUpPoint(s, turned, px, py); });
    psFillPolygon(ctx, x, y, n);
}

void fillRectanglePostScript(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const PaperRectangle r = bottomUpRectangle(s, turnedOntoPortrait(s), x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    // bottomUpRectangle leaves the corners unscaled, so the device scale is applied here, before
    // rounding.
    psFillRectangle(ctx, scale * r.x1, scale * r.y1, scale * r.x2, scale * r.y2, c.red, c.green,
                    c.blue);
}

// The prolog's tri: "x1 y1 x2 y2 x3 y3 tri " in device units of the (turned) paper, rows from
// the bottom, in the current colour.
void trianglePostScript(PlotContext* ctx, const float x[3], const float y[3], int) {
    const SessionState& s = ctx->session;
    const bool turned = turnedOntoPortrait(s);
    // The corners are const, so the conversion in place works on copies.
    float xs[3] = {x[0], x[1], x[2]}, ys[3] = {y[0], y[1], y[2]};
    polygonToDevice(s, xs, ys, 3,
                    [&](float px, float py) { return bottomUpPoint(s, turned, px, py); });
    flushPolyline(ctx);
    // Keeps the drawing order: earlier lines are stroked before the triangle covers them.
    psPolyline(ctx, 0.0f, 0.0f, 9);
    constexpr int length = 80;
    char text[length + 1] = "";
    for (int k = 0; k < 3; ++k) {
        appendInt(text, deviceRound(xs[k]), length);
        appendInt(text, deviceRound(ys[k]), length);
    }
    appendText(text, " tri ", length);
    writeWrappedText(ctx, text);
}

// Two device units of 1/20 mm per plot unit keep the width; at least 0.25 mm.
bool lineWidthPostScript(PlotContext* ctx, int width) {
    const bool deviceWidths = ctx->axisSystem.deviceLineWidthOption == 1;
    // Width 1 gives 2 units and is raised to 5, or 0.25 mm; width 10 gives 20 units, or 1 mm.
    // Without device widths the pen stays at 5, and the false result tells the caller that the
    // width was not applied.
    const int units = deviceWidths ? std::max(2 * width, 5) : 5;
    psLineWidth(ctx, ctx->session.hardwareSizeFactor * static_cast<float>(units));
    return deviceWidths;
}

// The clip path reset, and with mode 0 the rectangle in device units of the (turned) page given
// to the prolog's clp.
void clipPostScript(PlotContext* ctx, const int window[4], int, int mode) {
    // Clipping acts when a stroke is executed, so the pending path must go out under the old clip.
    psPolyline(ctx, 0.0f, 0.0f, 9);
    // clip can only narrow the current clip path, so a new rectangle needs this reset first. For a
    // mode other than 0 the reset is the whole job.
    writeWrappedText(ctx, "initclip ");
    if (mode != 0) return;
    const SessionState& s = ctx->session;
    const bool turned = turnedOntoPortrait(s);
    int corners[4];
    for (int k = 0; k < 2; ++k) {
        // window holds two opposite corners as x, y pairs. Turning the page may swap which one is
        // lower, which does not matter to clp.
        const DevicePoint p = bottomUpPoint(s, turned, static_cast<float>(window[2 * k]),
                                            static_cast<float>(window[2 * k + 1]));
        corners[2 * k] = deviceRound(p.x);
        corners[2 * k + 1] = deviceRound(p.y);
    }
    const std::string command = std::to_string(corners[0]) + " " + std::to_string(corners[1]) +
                                " " + std::to_string(corners[2]) + " " +
                                std::to_string(corners[3]) + " clp ";
    writeWrappedText(ctx, command);
}

// The font command of the prolog: "(name) size font", or with a width factor "(name) size
// width font2", sizes in points.
void fontHeightPostScript(PlotContext* ctx, int n) {
    const FontState& f = ctx->font;
    const TextState& t = ctx->text;
    // The constant is two device units in points, and the final division by 2 brings it back to
    // one. With n 40, deviceScale 2 and psFontUnits 1000 the size is 11.34 points; psFontUnits 500
    // would double it.
    const double size = static_cast<double>(n) * ctx->session.deviceScale * 0.28346456692913385 *
                        (1000.0 / f.psFontUnits) / 2.0;
    char number[32];
    std::string command = std::string("(") + f.fontName + ") ";
    formatFloat(static_cast<float>(size), 1, number, sizeof number, 0);
    command += number;
    // The tolerance is far below the spacing of floats near 1, so any factor other than exactly 1
    // takes this branch. A factor of 0.5 on a size of 11.34 gives 11.3 and 5.7, the height first
    // and the width second.
    if (std::fabs(t.defaultWidthFactor - 1.0f) >= 1e-35f) {
        formatFloat(static_cast<float>(size * t.defaultWidthFactor), 1, number, sizeof number, 0);
        command = command + " " + number + " font2 ";
    } else {
        command += " font ";
    }
    // No path is written out first, since choosing a font does not change how lines are stroked.
    writeWrappedText(ctx, command);
}

// The prolog's c shows the character centred on its point: "glyph x y angle c".
void fontCharacterPostScript(PlotContext* ctx, int glyph, float x, float y, float w) {
    // Yields the position on the paper, still unscaled, and the angle. The prolog's c shows the
    // glyph in the current font, so the font must have been selected before.
    const PaperCharacter c = placeStandardCharacter(ctx, x, y, w, true);
    const float scale = ctx->session.deviceScale;
    flushPolyline(ctx);
    psPolyline(ctx, 0.0f, 0.0f, 9);
    // The prolog stores the glyph code in a string of one character, so it has to lie between 0
    // and 255.
    const std::string command =
        std::to_string(glyph) + " " + std::to_string(truncateToInt(scale * c.u + 0.5f)) + " " +
        std::to_string(truncateToInt(scale * c.v + 0.5f)) + " " + std::to_string(c.angle) + " c ";
    writeWrappedText(ctx, command);
}

} // namespace

// The extern gives the constant external linkage, which a const at namespace scope would otherwise
// lack. The designators must keep the order of the members in DeviceOperations.
extern const DeviceOperations postScriptOperations = {
    .start = psStart,
    .moveDraw = moveDrawPostScript,
    .colour = colourAsRgb<psColour>,
    .palette = paletteRaster,
    .end = endPostScript,
    .polygonFill = PolygonFill::Device,
    .fillPolygon = fillPolygonPostScript,
    .fillRectangle = fillRectanglePostScript,
    .triangle = trianglePostScript,
    .lineWidth = lineWidthPostScript,
    .miterLimit = psMiterLimit,
    .clip = clipPostScript,
    .fontHeight = fontHeightPostScript,
    .fontCharacter = fontCharacterPostScript,
};

} // namespace kalvot
