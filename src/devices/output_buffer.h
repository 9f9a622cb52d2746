// OutputBuffer: the plot file's line buffer. Text devices (GKSMET, HPGL, PostScript) gather
// the current line of at most 80 characters in it, written with its line end "\n"; CGM
// gathers 80-byte records.
#pragma once

struct PlotContext;

namespace kalvot {

inline constexpr int outputLineLength = 80;

// Allocates the 82 zeroed bytes (80 characters, line end, terminator); false when there is
// no memory.
bool allocateOutputBuffer(PlotContext* ctx);
void freeOutputBuffer(PlotContext* ctx);

// Appends count bytes. A text line that the item would overflow is written out first (a CGM
// record is filled up and written); an item longer than a whole line is dropped with warning
// 176 "Internal overflow in qqsbuf".
void qqsbuf(PlotContext* ctx, const char* bytes, int count);

// Appends text broken at blanks: pieces end after a blank or at the end of the text, a piece
// of a lone blank is skipped, and a piece that would make the line longer than 80
// characters starts a new line. Length -1 writes out the current line, even when empty.
void writeWrappedText(PlotContext* ctx, const char* text, int length);

// Writes what the buffer holds at the end of the plot: a text line with its line end, a CGM
// record padded with blanks.
void writeOutputRest(PlotContext* ctx);

} // namespace kalvot
