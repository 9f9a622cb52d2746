// The kind of a file that is to be put into a plot, told from its first bytes: the library's
// own GKSMET and CGM metafiles, the image files (BMP, GIF, PNG, TIFF) with their pixel size, and
// the printer and PostScript texts that cannot be taken.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

struct PlotContext;

namespace kalvot {

enum FileType : int {
    FileCannotOpen = -1,
    FileNoLine = 0,     // the first text line cannot be read
    FileGksmet = 1,     // any other text
    FileCgm = 2,        // binary CGM beginning with BEGIN METAFILE
    FileBmp = 3,        // "BM"
    FileGif = 4,        // "GIF8"
    FilePrinterR = 5,   // text beginning with "!R!"
    FileHpgl = 6,       // text beginning with " SP1"
    FilePostScript = 7, // text beginning with "%!PS-Adobe"
    FilePng = 8,
    FileTiff = 9,
    FileTiffFiveSamples = 10, // photometric 1, compression 1, 5 samples per pixel
};

// A file open for reading, closed with its owner.
struct ClosesFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using OpenFile = std::unique_ptr<std::FILE, ClosesFile>;

// The file type of the named file. For images, width and height receive the pixel size as the
// image's reader parses it from the header, and imageStatus (when given) the status the reader
// gives that header and what it checks before the pixels (the file's size for the readers that
// read it whole, TIFF's strips): 0 when it takes them, else the reader's negative status (width
// and height are 0 then). The size query, the page raster and the load all take this one answer.
// For other files they are left alone.
int detectFileType(PlotContext* ctx, const char* name, int* width, int* height,
                   int* imageStatus = nullptr);

// The n bits of a 16-bit word that stand at its top after shifting it left by shiftLeft,
// shifted right by shiftRight and or-ed with orValue; the fields of a CGM element header are
// class extractBits16(4, w, 0, 0, 12), id extractBits16(7, w, 4, 0, 9) and parameter length
// extractBits16(5, w, 11, 0, 11).
int extractBits16(int n, int word, int shiftLeft, int orValue, int shiftRight);

} // namespace kalvot
