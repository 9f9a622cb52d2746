/*
 * Collects plot output in one 80-character buffer and passes it to the plot stream as text lines
 * or, for CGM, as fixed 80-byte records. The writers append at outputBufferFill and call
 * writeOutputLine or writeRecord when the next item does not fit; both set the fill back to 0. The
 * buffer has to be allocated before anything is kept, and writeOutputRest must run before it is
 * freed, or the last partial line is lost.
 */
#include "output/output_buffer.h"

#include "devices/device_codes.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"

#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

bool writesRecords(const PlotContext* ctx) {
    return ctx->session.deviceCode == CgmDevice;
}

} // namespace

void writeOutputLine(PlotContext* ctx) {
    OutputState& o = ctx->output;
    // The fill is at most 80, so these two bytes land at 80 and 81 at the furthest, inside the
    // allocated size. They overwrite whatever was formatted behind the line.
    o.outputBuffer[o.outputBufferFill] = '\n';
    o.outputBuffer[o.outputBufferFill + 1] = '\0';
    if (o.plotFile != nullptr)
        streamWrite(o.plotFile, o.outputBuffer, static_cast<size_t>(o.outputBufferFill) + 1);
    o.outputBufferFill = 0;
}

namespace {

// Sends the full capacity whatever the fill is, so the caller must have filled or padded the
// buffer first.
void writeRecord(PlotContext* ctx) {
    OutputState& o = ctx->output;
    if (o.plotFile != nullptr)
        streamWrite(o.plotFile, o.outputBuffer, static_cast<size_t>(o.outputBufferCapacity));
    o.outputBufferFill = 0;
}

void append(OutputState& o, const char* bytes, int count) {
    std::memcpy(o.outputBuffer + o.outputBufferFill, bytes, static_cast<size_t>(count));
    o.outputBufferFill += count;
}

} // namespace

bool allocateOutputBuffer(PlotContext* ctx) {
    OutputState& o = ctx->output;
    o.outputBuffer =
        static_cast<char*>(rtl::allocateZeroed(outputLineLength + 2 + outputPieceRoom, 1));
    return o.outputBuffer != nullptr;
}

void freeOutputBuffer(PlotContext* ctx) {
    std::free(ctx->output.outputBuffer);
    ctx->output.outputBuffer = nullptr;
}

void qqsbuf(PlotContext* ctx, const char* bytes, int count) {
    OutputState& o = ctx->output;
    if (o.outputBuffer == nullptr || count <= 0) return;
    if (writesRecords(ctx)) {
        // With 70 bytes held and 25 to add, 10 complete the record and 15 begin the next. A record
        // that is exactly full stays here until more bytes or the end of the plot come.
        while (o.outputBufferFill + count > o.outputBufferCapacity) {
            int part = o.outputBufferCapacity - o.outputBufferFill;
            append(o, bytes, part);
            writeRecord(ctx);
            bytes += part;
            count -= part;
        }
        append(o, bytes, count);
        return;
    }
    if (o.outputBufferFill + count > o.outputBufferCapacity) writeOutputLine(ctx);
    if (count > o.outputBufferCapacity) {
        setUserMessage(ctx, "Internal overflow in qqsbuf");
        warn(ctx, 176);
        return;
    }
    append(o, bytes, count);
}

void wrapFormattedPiece(PlotContext* ctx, int length) {
    OutputState& o = ctx->output;
    char piece[outputPieceRoom];
    // The copy comes first because writeOutputLine puts its line end and terminator on the first
    // two bytes of the piece.
    std::memcpy(piece, o.outputBuffer + o.outputBufferFill, static_cast<size_t>(length));
    writeOutputLine(ctx);
    append(o, piece, length);
}

void writeWrappedText(PlotContext* ctx, const char* text, int length) {
    OutputState& o = ctx->output;
    if (o.outputBuffer == nullptr) return;
    if (length == -1) {
        writeOutputLine(ctx);
        return;
    }
    int at = 0;
    while (at < length) {
        int end = at;
        while (end < length && text[end] != ' ') ++end;
        if (end < length) ++end; // the blank belongs to the piece
        int piece = end - at;
        // Of "a  b" the pieces are "a ", a lone blank and "b", so a double blank shrinks to one.
        if (!(piece == 1 && text[at] == ' ')) {
            // A piece longer than a line (no writer passes one) is split at the line length.
            if (piece > o.outputBufferCapacity) {
                piece = o.outputBufferCapacity;
                end = at + piece;
            }
            // The piece's blank counts too: "ab " at fill 78 would make 81 and starts a new line.
            if (o.outputBufferFill + piece > o.outputBufferCapacity) writeOutputLine(ctx);
            append(o, text + at, piece);
        }
        at = end;
    }
}

void writeOutputRest(PlotContext* ctx) {
    OutputState& o = ctx->output;
    if (o.outputBuffer == nullptr || o.outputBufferFill == 0) return;
    if (writesRecords(ctx)) {
        std::memset(o.outputBuffer + o.outputBufferFill, ' ',
                    static_cast<size_t>(o.outputBufferCapacity - o.outputBufferFill));
        writeRecord(ctx);
    } else {
        writeOutputLine(ctx);
    }
}

} // namespace kalvot
