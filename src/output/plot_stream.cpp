/*
 * Gathers plot output in a 64 KB block and sends it to a file, or keeps it as a growing document
 * when fd is -1. The inline writers copy while there is room and come here when there is none.
 * streamMakeRoom then empties the block through sendBuffer or enlarges it through growDocument.
 * The first failure stays in error, stops further file writes and is returned by closePlotStream.
 */
#include "output/plot_stream.h"

#include "kernel/warnings.h"
#include "platform/allocation.h"
#include "platform/sequential_files.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace kalvot {

namespace {

// Bytes gathered before one write to the file; a memory document starts this large.
constexpr size_t bufferSize = 64 * 1024;

// Keeps the first error only, so later ones neither replace it nor warn again. A stream without an
// owner fails silently.
void fail(PlotStream* s, int error) {
    if (s->error != 0) return;
    s->error = error;
    if (s->errorReported || s->owner == nullptr) return;
    s->errorReported = true;
    // A file that could not be written is named: the end banner no longer names it.
    if (error != ENOMEM && s->path != nullptr)
        warnText(s->owner, 36, s->path);
    else
        warn(s->owner, error == ENOMEM ? 53 : 36);
}

void writeToFile(PlotStream* s, const char* bytes, size_t count) {
    while (count > 0 && s->error == 0) {
        long n = rtl::writeFile(s->fd, bytes, count);
        if (n < 0 && errno == EINTR) continue;
        // A short write just moves on: 4 of 10 bytes taken leave 6 for the next round. A result of
        // 0 becomes EIO, as the loop would otherwise never end.
        if (n <= 0) {
            fail(s, n < 0 ? errno : EIO);
            return;
        }
        bytes += n;
        count -= static_cast<size_t>(n);
    }
}

void sendBuffer(PlotStream* s) {
    writeToFile(s, s->data, s->fill);
    // Counted even after a failure, so streamPosition goes on as if the bytes had been written.
    s->flushed += s->fill;
    s->fill = 0;
}

bool growDocument(PlotStream* s, size_t count) {
    // Doubles until the free part is large enough: 65000 of 65536 bytes used and 1000 wanted gives
    // 131072. If realloc fails, the old block is still valid and still owned by the stream.
    size_t wanted = s->capacity;
    while (wanted - s->fill < count) wanted *= 2;
    char* grown =
        rtl::allocationGranted() ? static_cast<char*>(std::realloc(s->data, wanted)) : nullptr;
    if (grown == nullptr) return false;
    s->data = grown;
    s->capacity = wanted;
    return true;
}

PlotStream* newStream(PlotContext* owner) {
    auto* s = static_cast<PlotStream*>(rtl::allocateZeroed(1, sizeof(PlotStream)));
    if (s == nullptr) return nullptr;
    s->data = static_cast<char*>(rtl::allocateZeroed(bufferSize, 1));
    if (s->data == nullptr) {
        std::free(s);
        return nullptr;
    }
    s->owner = owner;
    // The zeroed block would leave 0 here, which is a valid descriptor.
    s->fd = -1;
    s->capacity = bufferSize;
    return s;
}

void freeStream(PlotStream* s) {
    std::free(s->data);
    std::free(s->path);
    std::free(s);
}

} // namespace

PlotStream* openPlotStream(PlotContext* owner, const char* path, bool newFile) {
    PlotStream* s = newStream(owner);
    size_t length = std::strlen(path);
    char* copy = s != nullptr ? static_cast<char*>(rtl::allocateZeroed(length + 1, 1)) : nullptr;
    if (copy == nullptr) {
        if (s != nullptr) freeStream(s);
        errno = ENOMEM;
        return nullptr;
    }
    std::memcpy(copy, path, length);
    s->path = copy;
    s->fd =
        rtl::openForWriting(path, O_WRONLY | O_CREAT | (newFile ? O_EXCL : O_TRUNC) | O_CLOEXEC);
    if (s->fd < 0) {
        // Saved because freeing may change errno, which the callers read to tell EEXIST and ENOMEM
        // apart.
        int error = errno;
        freeStream(s);
        errno = error;
        return nullptr;
    }
    return s;
}

PlotStream* openMemoryStream(PlotContext* owner) {
    return newStream(owner);
}

void streamFail(PlotStream* s, int error) {
    fail(s, error);
    if (s->fd < 0) s->fill = 0;
}

void streamMakeRoom(PlotStream* s, size_t count) {
    if (s->fd < 0) {
        if (s->error == 0 && growDocument(s, count)) return;
        fail(s, ENOMEM);
    } else {
        sendBuffer(s);
    }
    // Dropping the contents leaves at least 64 KB free, so callers that write in place without
    // checking for errors stay within the block.
    if (s->error != 0) s->fill = 0;
}

void streamWriteSlow(PlotStream* s, const char* bytes, size_t count) {
    // A block this large skips the copy, but the buffered bytes must go out first to keep the
    // order.
    if (s->fd >= 0 && count >= s->capacity) {
        sendBuffer(s);
        writeToFile(s, bytes, count);
        s->flushed += count;
        return;
    }
    streamMakeRoom(s, count);
    if (count > s->capacity - s->fill) return; // a failed memory document
    std::memcpy(s->data + s->fill, bytes, count);
    s->fill += count;
}

int closePlotStream(PlotStream* s) {
    if (s == nullptr) return 0;
    int error = 0;
    if (s->fd >= 0) {
        sendBuffer(s);
        if (::close(s->fd) != 0 && s->error == 0) fail(s, errno);
        // Needs path, so it comes before freeStream.
        if (s->error != 0) ::unlink(s->path);
    }
    error = s->error;
    freeStream(s);
    return error;
}

std::span<const char> memoryContents(const PlotStream* s) {
    // The view ends with the next write that grows the document, or with closing.
    return {s->data, s->fill};
}

} // namespace kalvot
