// The PDF writer (device 511 "PDF"): a PDF 1.3 document of pages whose drawing is held in
// content streams (deflated when asked, a new stream begun whenever one holds 300000 bytes),
// the standard Type 1 fonts that texts used, image and form XObjects, page, page-tree, catalog,
// information and outline objects, the cross-reference table and the trailer. The document is
// written to the plot file or built in memory. The same machinery writes a one-page document
// holding only a raster image.
#pragma once

#include <cstddef>
#include <cstdint>

struct PlotContext;

namespace kalvot {
struct PlotStream;
class ContentDeflater;
} // namespace kalvot

// One entry of the document outline.
struct PdfBookmark {
    int32_t level; // 0 to 4
    int32_t page;  // the page it leads to
    char* title;
};

// The writer's state, hung off the context as pdfWriter: made by openPdf (or the first
// bookmark), freed by freePdfWriter.
struct PdfWriter {
    kalvot::PlotStream* pdfStream; // the file, or the memory document
    int32_t pageFirstObject;       // the first object of the current page
    int32_t pageContentCount;      // content streams begun on the current page
    int32_t lastContentObject;
    uint64_t documentStart; // position of pdfStream where the document began
    int32_t nextObject;     // 3 after opening: 1 is the catalog, 2 the page tree
    int32_t objectCapacity;
    int32_t pdfPageWidth, pdfPageHeight; // points
    int32_t textFont, textSize;          // of the open text object; size in tenths of points
    int32_t streamFill, streamCapacity;
    int32_t streamPieceEnd; // the fill at which the open content stream's next piece is deflated
    int32_t fillRgb[3];     // the last fill colour given, -1 after opening
    int32_t imageCount, formCount;
    int32_t imageWidth, imageHeight;
    int32_t pdfPageCount; // the current page, 1 after opening
    int32_t bookmarkCount;
    uint64_t streamStart;    // document offset where the open stream's data began
    uint64_t* objectOffsets; // document offset of each object
    int32_t imageMask;       // 1: the next image shows pure white as transparent
    float clipCorner1[2], clipCorner2[2];
    float lastPoint[2];
    uint8_t* objectTypes; // 0 other, 1 content stream, 2 page, 3 image, 4 form, 5 outline,
                          // 10 + f the font object of standard font f
    uint8_t fontUsed[35]; // 0 unused, 1 used since the last page, 2 its object written
    uint8_t pathOpen;     // a path is open and will be stroked
    uint8_t streamOpen;   // a stream's data are being written
    uint8_t textUsed;     // text was drawn: every later page lists the fonts
    uint8_t compressStream, compressWanted;
    uint8_t textOpen;       // between BT and ET
    uint8_t memoryOverflow; // the memory document could not grow
    uint8_t memoryMode;
    uint8_t rotatePages; // pages carry /Rotate 90
    uint8_t clipOn;      // a clip path is active (inside q)
    char* streamBuffer;  // the data of the open compressed stream
    kalvot::PlotStream* memoryDocument;
    int32_t pathState; // 3 after a move, 2 after a line
    PdfBookmark* bookmarks;
    // The open stream: 1 content, 5 image, and for an image the bytes it holds so far.
    uint8_t streamKind;
    int64_t imageBytes;
    int32_t streamObject; // the object number of the open compressed content stream
    uint8_t documentOpen; // between openPdf and the close (operation 1)
    kalvot::ContentDeflater* deflater;
};

namespace kalvot {

// The start of a PDF plot: colour depth 24, the device scale that fits the page onto the paper
// in points, the page size, the document opened (under the library lock) and, unless the page
// is white, a black page. Failures are reported (168 to 170 from the versioning, 36, 53) and
// leave level 0.
void pdfStart(PlotContext* ctx);

// Opens a document of pages width x height points. flags: bit 0 deflates the streams, flags / 2
// not 0 builds the document in memory (copyPdfToBuffer), else it is written to the file name
// (which becomes the plot file); rotate 1 turns every page by 90 degrees. status: 0, -1 the file
// cannot be created, -2 no memory.
void openPdf(PlotContext* ctx, const char* name, int width, int height, int flags, int rotate,
             int* status);

// The drawing operations; x and y in points.
//  1 close the document                 10 begin an image of x by y pixels
//  2 line to (x, y)                     11 end the image
//  3 move to (x, y)                     12 translate to (x, y)
//  4 new page                           13 turn by 90 degrees
//  5 fill the path (even-odd rule)      14 scale by (x, y) and show the last image
//  6 line width x                       15 white is transparent in the next image (x = 1)
//  7 line join trunc(x + 0.5)           16, 17 the corners of a clip rectangle
//  8 line cap trunc(x + 0.5)            18 clip to the rectangle (x = 0) or lift the clip
//  9 miter limit x (never below 1)
void pdfPrimitive(PlotContext* ctx, float x, float y, int op);

// The colour red, green, blue (0 to 255) for filling (fill 1) or stroking.
void pdfColour(PlotContext* ctx, int red, int green, int blue, int fill);
// A rectangle filled in the fill colour.
void pdfRect(PlotContext* ctx, float x, float y, float w, float h);
// One character of standard font `font` (code 32 to 187), size in tenths of points; matrix holds
// the text matrix (cos, sin, -sin, cos of the angle, then the position) and the horizontal
// scale. Angles 0 and 90 write their exact matrices.
void pdfText(PlotContext* ctx, int code, const float matrix[7], int angle, int font, int size);
// The pixels of the image begun with operation 10: red, green, blue bytes, rows from the top.
// Bytes beyond the image's size are dropped; missing ones are white at its end.
void pdfWriteBytes(PlotContext* ctx, const uint8_t* bytes, int n);

// A form XObject of ready content (length bytes) with the bounding box (x0, y0, w, h), shown
// with its lower-left corner at (posX, posY), scaled to fit destW x destH keeping its shape and
// turned by 90 degrees when rotate is 1. status 0, or 1 when no document is open.
void writePdfForm(PlotContext* ctx, const char* data, int length, float x0, float y0, float w,
                  float h, float posX, float posY, float destW, float destH, int compress,
                  int rotate, int* status);

// Adds an outline entry for the current page. status: 0; 1 level outside 0 to 4; 2 no earlier
// entry for a level above it; 3 or 4 no memory for the entry or its title.
void addPdfBookmark(PlotContext* ctx, const char* title, int level, int* status);
// The memory document. size 0 only reports its length in status; otherwise status is -1 when it
// overflowed, -2 when there is none or it is empty, -3 when size is too small, else its length
// after it was copied into buffer and freed.
void copyPdfToBuffer(PlotContext* ctx, char* buffer, size_t size, long long* status);
// Frees the memory document and the writer.
void freePdfMemory(PlotContext* ctx);

} // namespace kalvot
