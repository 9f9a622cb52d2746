// OutputBuffer: the plot file's line buffer. Text devices (GKSMET, HPGL, PostScript) gather
// the current line of at most 80 characters in it, written with its line end "\n"; CGM
// gathers 80-byte records.
#pragma once

#include "devices/device_utilities.h"
#include "kernel/plot_context.h"

#include <cstring>
#include <string_view>

namespace kalvot {

inline constexpr int outputLineLength = 80;
// Room behind a full line where writers format a short piece in place.
inline constexpr int outputPieceRoom = formatIntegerRoom;

// Allocates the zeroed buffer: 80 characters, line end and terminator, and room behind them
// for a piece formatted in place; false when there is no memory.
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
inline void writeWrappedText(PlotContext* ctx, std::string_view text) {
    writeWrappedText(ctx, text.data(), static_cast<int>(text.size()));
}

// Writes out the current text line with its line end.
void writeOutputLine(PlotContext* ctx);

// Appends one piece of wrapped text that ends in a blank and is at most a line long (a number
// and its blank, a short command): writeWrappedText for writers that make their text piece by
// piece.
inline void writeWrappedPiece(PlotContext* ctx, const char* piece, int length) {
    OutputState& o = ctx->output;
    if (o.outputBuffer == nullptr) return;
    if (o.outputBufferFill + length > o.outputBufferCapacity) writeOutputLine(ctx);
    std::memcpy(o.outputBuffer + o.outputBufferFill, piece, static_cast<size_t>(length));
    o.outputBufferFill += length;
}

// Moves the piece of length bytes that was formatted behind the current line to the start of
// a new line, after writing out the current one.
void wrapFormattedPiece(PlotContext* ctx, int length);

// An integer in decimal and its blank as one piece of wrapped text, formatted in place behind
// the current line.
inline void writeWrappedInt(PlotContext* ctx, int value) {
    OutputState& o = ctx->output;
    if (o.outputBuffer == nullptr) return;
    char* at = o.outputBuffer + o.outputBufferFill;
    int length = formatInteger(at, value);
    at[length++] = ' ';
    if (o.outputBufferFill + length > o.outputBufferCapacity) [[unlikely]]
        return wrapFormattedPiece(ctx, length);
    o.outputBufferFill += length;
}

// Writes what the buffer holds at the end of the plot: a text line with its line end, a CGM
// record padded with blanks.
void writeOutputRest(PlotContext* ctx);

} // namespace kalvot
