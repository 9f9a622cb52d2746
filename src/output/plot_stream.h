// The plot-file stream: every writer of a plot file writes through it. It keeps a buffer in
// front of the file (or the whole document, in memory mode), the position, and the first
// error: after a failed write nothing more reaches the file, the failure is reported once
// (warning 36 "File error" naming the file, or 53 "Not enough memory" when a memory document
// cannot grow)
// and closing the stream removes the unfinished file.
#pragma once

#include "devices/device_utilities.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

struct PlotContext;

namespace kalvot {

struct PlotStream {
    PlotContext* owner; // the plot the failures are reported to
    int fd;             // -1 in memory mode
    char* data;         // the buffer (file mode) or the document (memory mode)
    size_t fill;
    size_t capacity;
    uint64_t flushed; // bytes before data[0] that have left the buffer
    int error;        // errno of the first failure; 0 none
    bool errorReported;
    char* path; // the file's name, for removing it when it stays unfinished
};

// Creates the file for writing and a stream over it, or returns null: no memory for the
// stream (errno ENOMEM, and no file is made) or the file cannot be created (errno set).
// A new file (newFile true) is only created where no file of the name exists (errno EEXIST
// otherwise), so a name chosen as free is never taken from another program in the meantime.
PlotStream* openPlotStream(PlotContext* owner, const char* path, bool newFile = false);
// A stream that keeps the whole document in memory; null when there is no memory.
PlotStream* openMemoryStream(PlotContext* owner);

// Flushes and closes the file and frees the stream. Returns 0, or the errno of the first
// failure, after which the unfinished file has been removed. A memory stream is freed.
int closePlotStream(PlotStream* stream);

// The memory document as written so far.
std::span<const char> memoryContents(const PlotStream* stream);

// Bytes written so far (the offset of the next byte in the file).
inline uint64_t streamPosition(const PlotStream* stream) {
    return stream->flushed + stream->fill;
}
inline bool streamFailed(const PlotStream* stream) {
    return stream->error != 0;
}

// Records a failure of the writer itself (its own memory ran out): reported as a failed write
// is, and nothing more reaches the file.
void streamFail(PlotStream* stream, int error);

// Makes room for a few bytes (at most the buffer's size) behind the buffered ones: sends the
// buffer to the file, or grows the memory document. After a failure the buffer is reused
// and what it holds is dropped.
void streamMakeRoom(PlotStream* stream, size_t count);
// What does not fit into the buffer.
void streamWriteSlow(PlotStream* stream, const char* bytes, size_t count);

inline void streamWrite(PlotStream* stream, const char* bytes, size_t count) {
    if (count > stream->capacity - stream->fill) return streamWriteSlow(stream, bytes, count);
    std::memcpy(stream->data + stream->fill, bytes, count);
    stream->fill += count;
}
inline void streamWrite(PlotStream* stream, std::string_view text) {
    streamWrite(stream, text.data(), text.size());
}
inline void streamPut(PlotStream* stream, char c) {
    if (stream->fill == stream->capacity) streamMakeRoom(stream, 1);
    stream->data[stream->fill++] = c;
}
// Room for `count` bytes (at most the buffer's size) written in place: where they go. The bytes
// written up to `end` are then taken by streamAdvance.
inline char* streamRoom(PlotStream* stream, size_t count) {
    if (stream->capacity - stream->fill < count) streamMakeRoom(stream, count);
    return stream->data + stream->fill;
}
inline void streamAdvance(PlotStream* stream, const char* end) {
    stream->fill = static_cast<size_t>(end - stream->data);
}

// An integer in decimal, formatted in place in the buffer.
inline void streamInt(PlotStream* stream, long long value) {
    char* at = streamRoom(stream, formatIntegerRoom);
    streamAdvance(stream, at + formatInteger(at, value));
}

// A number with the given decimals (0 to 4), as printf's "%.*f" writes it.
inline void streamDecimals(PlotStream* stream, double value, int decimals) {
    char* at = streamRoom(stream, formatDecimalsRoom);
    streamAdvance(stream, at + formatDecimals(at, value, decimals));
}

} // namespace kalvot
