#include "formats/pdf_writer.h"

#include "devices/device_codes.h"
#include "devices/device_operations.h"
#include "devices/device_units.h"
#include "devices/device_utilities.h"
#include "draw/colour_tables.h"
#include "draw/pen_layer.h"
#include "kernel/clock_version.h"
#include "kernel/device_services.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "output/deflate_pool.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "platform/png_chunks.h"
#include "raster/image_export.h"
#include "raster/raster_device.h"
#include "text/standard_fonts.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace kalvot {

namespace {

constexpr int contentStreamSize = 300000; // bytes of drawing per compressed content stream
constexpr int tableStep = 100;            // the object tables grow by this many entries

enum ObjectType : uint8_t {
    OtherObject = 0,
    ContentObject = 1,
    PageObject = 2,
    ImageObject = 3,
    FormObject = 4,
    OutlineObject = 5,
    FontObject = 10, // + the standard font's number
};

enum StreamKind : uint8_t { ContentStream = 1, ImageStream = 5 };

// One line of the document, put together before it is written: a content stream may end
// between two writes, never inside a token.
class Line {
public:
    Line& text(std::string_view t) {
        const size_t n = std::min(t.size(), sizeof buffer_ - fill_);
        std::memcpy(buffer_ + fill_, t.data(), n);
        fill_ += n;
        return *this;
    }
    Line& integer(long long value) {
        fill_ = static_cast<size_t>(std::to_chars(buffer_ + fill_, end(), value).ptr - buffer_);
        return *this;
    }
    Line& number(double value, int decimals) {
        if (end() - (buffer_ + fill_) >= formatDecimalsRoom)
            fill_ += static_cast<size_t>(formatDecimals(buffer_ + fill_, value, decimals));
        return *this;
    }
    // Ten digits, zero-filled: an offset of the cross-reference table.
    Line& offset(uint64_t value) {
        char digits[24];
        const auto n = static_cast<size_t>(std::to_chars(digits, digits + 24, value).ptr - digits);
        for (size_t i = n; i < 10; ++i) buffer_[fill_++] = '0';
        return text({digits, n});
    }
    const char* data() const { return buffer_; }
    size_t size() const { return fill_; }

private:
    char* end() { return buffer_ + sizeof buffer_; }
    char buffer_[256];
    size_t fill_ = 0;
};

uint64_t byteOffset(const PdfWriter* pdf) {
    return streamPosition(pdf->pdfStream) - pdf->documentStart;
}

// Bytes straight into the document, behind every stream that waits for its deflate.
void writeDocumentNow(PdfWriter* pdf, const char* bytes, size_t n) {
    streamWrite(pdf->pdfStream, bytes, n);
}

// The object tables: allocated with room for 100 objects, grown by 100; false without memory.
bool growTables(PdfWriter* pdf, int needed) {
    if (needed < pdf->objectCapacity) return true;
    const int capacity = (needed / tableStep + 1) * tableStep;
    if (!rtl::allocationGranted() || !rtl::allocationGranted()) return false;
    auto* offsets = static_cast<uint64_t*>(
        std::realloc(pdf->objectOffsets, static_cast<size_t>(capacity) * sizeof(uint64_t)));
    if (offsets == nullptr) return false;
    pdf->objectOffsets = offsets;
    auto* types = static_cast<uint8_t*>(std::realloc(pdf->objectTypes, capacity));
    if (types == nullptr) return false;
    pdf->objectTypes = types;
    std::fill(offsets + pdf->objectCapacity, offsets + capacity, 0);
    std::fill(types + pdf->objectCapacity, types + capacity, 0);
    pdf->objectCapacity = capacity;
    return true;
}

void freeTables(PdfWriter* pdf) {
    std::free(pdf->objectOffsets);
    std::free(pdf->objectTypes);
    pdf->objectOffsets = nullptr;
    pdf->objectTypes = nullptr;
    pdf->objectCapacity = 0;
}

// Takes the next object number for an object of a type; false when the tables cannot grow (the
// document is then reported as failed: it could not list its objects).
bool reserveObject(PdfWriter* pdf, uint8_t type) {
    const int n = pdf->nextObject;
    if (!growTables(pdf, n)) {
        streamFail(pdf->pdfStream, ENOMEM);
        return false;
    }
    pdf->objectTypes[n] = type;
    if (type == ContentObject) {
        ++pdf->pageContentCount;
        pdf->lastContentObject = n;
    }
    ++pdf->nextObject;
    return true;
}

// "n 0 obj" of an object reserved earlier, at the current offset.
void writeObjectStart(PdfWriter* pdf, int n) {
    pdf->objectOffsets[n] = byteOffset(pdf);
    Line line;
    line.integer(n).text(" 0 obj\n");
    writeDocumentNow(pdf, line.data(), line.size());
}

void writeStreamEnd(PdfWriter* pdf) {
    writeDocumentNow(pdf, "endstream\nendobj\n", 17);
}

// The object of a deflated content stream: its length and filter with its deflated form (packed),
// or, when it could not be deflated (packed null), its raw bytes.
void writeContentObject(PdfWriter* pdf, int object, const char* raw, size_t size,
                        const uint8_t* packed, size_t packedSize) {
    writeObjectStart(pdf, object);
    Line line;
    if (packed != nullptr) {
        line.text("<< /Length ").integer(static_cast<long long>(packedSize));
        line.text("\n/Filter /FlateDecode\n>>\nstream\n");
        writeDocumentNow(pdf, line.data(), line.size());
        writeDocumentNow(pdf, reinterpret_cast<const char*>(packed), packedSize);
    } else {
        line.text("<< /Length ").integer(static_cast<long long>(size)).text(" >>\nstream\n");
        writeDocumentNow(pdf, line.data(), line.size());
        writeDocumentNow(pdf, raw, size);
    }
    writeStreamEnd(pdf);
}

} // namespace

// The content streams of a page are deflated on the process's deflating workers while the
// drawing goes on, each in pieces as it fills: an ended stream waits here until the document
// reaches it, and the streams are written in the order they ended, so the document's bytes are
// those of deflating each stream in turn. Any other write to the document first writes every
// waiting stream. The streams wait in a ring of as many places as the pool has workers (at most
// 8); each place keeps the room for a deflated form and the zlib stream it had for the streams
// after it, and a written stream's buffer serves the next one: a plot on two CPUs makes two zlib
// streams, however many content streams it fills.
class ContentDeflater {
public:
    ContentDeflater() : pool_(DeflatePool::shared()) {
        limit_ = static_cast<int>(std::clamp(pool_.workers(), 1u, static_cast<unsigned>(slots)));
    }
    ~ContentDeflater() {
        for (int i = 0; i < count_; ++i) {
            Pending& job = pending_[(head_ + i) % limit_];
            const bool open = open_ && i == count_ - 1;
            if (open && job.queued) pool_.grow(job.deflate, job.deflate.size, true);
            if (job.queued) pool_.await(job.deflate);
            if (!open) std::free(job.raw); // the open stream's buffer is the writer's
        }
        for (int i = 0; i < spareCount_; ++i) std::free(spares_[i]);
    }
    ContentDeflater(const ContentDeflater&) = delete;
    ContentDeflater& operator=(const ContentDeflater&) = delete;

    bool empty() const { return count_ == 0; }

    // Before a new content stream takes a buffer: when every place is taken, the oldest stream
    // is written, so that its buffer serves the new one.
    void makeRoom(PdfWriter* pdf) {
        if (count_ == limit_) writeOldest(pdf);
    }

    // A content stream begins in `raw`, a buffer of contentStreamSize bytes, as object `object`.
    // Returns the fill at which its first piece goes to its deflate (INT32_MAX: at its end).
    int32_t begin(PdfWriter* pdf, int object, char* raw) {
        if (count_ == limit_) writeOldest(pdf);
        Pending& job = pending_[(head_ + count_) % limit_];
        ++count_;
        open_ = true;
        job.object = object;
        job.raw = raw;
        job.queued = false;
        job.deflate.raw = reinterpret_cast<const uint8_t*>(raw);
        job.deflate.size = 0;
        job.deflate.ended = false;
        job.deflate.packed = job.packedRoom(contentStreamSize);
        job.deflate.packedRoom = job.packedCapacity;
        if (job.deflate.packed != nullptr && job.own == nullptr)
            job.own.reset(rtl::allocationGranted() ? new (std::nothrow) Deflater : nullptr);
        job.deflate.own = job.own.get();
        return job.deflate.packed != nullptr && job.own != nullptr ? pieceSize : INT32_MAX;
    }

    // The open stream holds `fill` bytes: they go to its deflate. Returns the fill of the next
    // piece.
    int32_t grow(int32_t fill) {
        Pending& job = newest();
        const auto size = static_cast<size_t>(fill);
        if (!job.queued) {
            job.deflate.size = size;
            pool_.submit(job.deflate);
            job.queued = true;
        } else {
            pool_.grow(job.deflate, size, false);
        }
        return fill + pieceSize;
    }

    // The open stream ended with `size` bytes; without memory for its deflated form
    // (outputGranted false) it is written raw.
    void end(size_t size, bool outputGranted) {
        Pending& job = newest();
        open_ = false;
        job.outputGranted = outputGranted && job.deflate.packed != nullptr;
        if (job.queued) {
            pool_.grow(job.deflate, size, true);
        } else if (job.outputGranted) {
            job.deflate.size = size;
            job.deflate.ended = true;
            pool_.submit(job.deflate);
            job.queued = true;
        } else {
            job.deflate.size = size;
        }
    }

    void drain(PdfWriter* pdf) {
        while (count_ > 0) writeOldest(pdf);
    }

    // The buffer of a stream already written, for the next one; null when none is free.
    char* takeSpare() { return spareCount_ > 0 ? spares_[--spareCount_] : nullptr; }

private:
    static constexpr int slots = 8;
    // The bytes of a piece: the deflate of a stream trails its drawing by at most this.
    static constexpr int32_t pieceSize = 16384;

    struct Pending {
        int object = 0;
        char* raw = nullptr;
        bool queued = false;        // handed to the pool
        bool outputGranted = false; // its deflated form is written, not its raw bytes
        DeflateJob deflate;
        std::unique_ptr<uint8_t[]> packed;
        size_t packedCapacity = 0;
        std::unique_ptr<Deflater> own;

        // Room for the deflated form of `size` bytes, kept for the streams after it; null
        // without memory.
        uint8_t* packedRoom(size_t size) {
            const size_t needed = deflatedBound(size);
            if (needed > packedCapacity) {
                packed.reset(rtl::allocationGranted() ? new (std::nothrow) uint8_t[needed]
                                                      : nullptr);
                packedCapacity = packed != nullptr ? needed : 0;
            }
            return packed.get();
        }
    };

    Pending& newest() { return pending_[(head_ + count_ - 1) % limit_]; }

    void writeOldest(PdfWriter* pdf) {
        Pending& job = pending_[head_];
        if (job.queued) pool_.await(job.deflate);
        const bool packed = job.queued && job.outputGranted && job.deflate.packedOk;
        writeContentObject(pdf, job.object, job.raw, job.deflate.size,
                           packed ? job.deflate.packed : nullptr, job.deflate.packedSize);
        if (spareCount_ < slots)
            spares_[spareCount_++] = job.raw;
        else
            std::free(job.raw);
        job.raw = nullptr;
        job.queued = false;
        head_ = (head_ + 1) % limit_;
        --count_;
    }

    DeflatePool& pool_;
    Pending pending_[slots];
    int head_ = 0, count_ = 0, limit_ = 1;
    bool open_ = false; // the newest stream is still being drawn
    char* spares_[slots] = {};
    int spareCount_ = 0;
};

namespace {

// --- The byte sink ------------------------------------------------------------------------------

int64_t imageSize(const PdfWriter* pdf) {
    return static_cast<int64_t>(pdf->imageWidth) * pdf->imageHeight * 3;
}

void drainDeflater(PdfWriter* pdf) {
    if (pdf->deflater != nullptr && !pdf->deflater->empty()) pdf->deflater->drain(pdf);
}

// Bytes of the document: into the open compressed stream, or at the end of the document.
void pdfWrite(PdfWriter* pdf, const char* bytes, size_t n);

void pdfWrite(PdfWriter* pdf, std::string_view text) {
    pdfWrite(pdf, text.data(), text.size());
}
void pdfWrite(PdfWriter* pdf, const Line& line) {
    pdfWrite(pdf, line.data(), line.size());
}

// Pixels into the open image stream, at most what the image still lacks.
void pdfWriteBytesTo(PdfWriter* pdf, const uint8_t* bytes, int n) {
    if (pdf->streamOpen == 0 || pdf->streamKind != ImageStream || n < 1) return;
    const auto count = static_cast<size_t>(std::min<int64_t>(n, imageSize(pdf) - pdf->imageBytes));
    pdf->imageBytes += static_cast<int64_t>(count);
    pdfWrite(pdf, reinterpret_cast<const char*>(bytes), count);
}

// --- Objects and streams ------------------------------------------------------------------------

// Begins object n = nextObject of a type at the current offset.
bool beginPdfObject(PdfWriter* pdf, uint8_t type) {
    drainDeflater(pdf);
    const int n = pdf->nextObject;
    if (!reserveObject(pdf, type)) return false;
    writeObjectStart(pdf, n);
    return true;
}

// A buffer of `size` bytes for a compressed stream; null without memory.
char* streamBufferOf(PdfWriter* pdf, size_t size) {
    if (size == contentStreamSize && pdf->deflater != nullptr)
        if (char* spare = pdf->deflater->takeSpare(); spare != nullptr) return spare;
    if (!rtl::allocationGranted()) return nullptr;
    return static_cast<char*>(std::malloc(std::max<size_t>(size, 1)));
}

// A stream whose object could not be begun keeps no buffer: the next stream would take its place.
void dropStreamBuffer(PdfWriter* pdf) {
    std::free(pdf->streamBuffer);
    pdf->streamBuffer = nullptr;
    pdf->compressStream = 0;
}

void openStreamData(PdfWriter* pdf, StreamKind kind) {
    pdf->streamStart = byteOffset(pdf);
    pdf->streamOpen = 1;
    pdf->streamFill = 0;
    pdf->streamKind = kind;
    pdf->streamPieceEnd = INT32_MAX;
}

// Kind 1, phase 1: a content stream. Deflated, it is collected in its buffer and its object is
// written when it ends; otherwise its length goes into the object that follows it.
void beginContentStream(PdfWriter* pdf) {
    pdf->compressStream = 0;
    if (pdf->compressWanted == 1) {
        if (pdf->deflater != nullptr) pdf->deflater->makeRoom(pdf);
        pdf->streamBuffer = streamBufferOf(pdf, contentStreamSize);
        if (pdf->streamBuffer != nullptr) {
            pdf->compressStream = 1;
            pdf->streamCapacity = contentStreamSize;
        }
    }
    int32_t firstPiece = INT32_MAX;
    if (pdf->compressStream == 1) {
        pdf->streamObject = pdf->nextObject;
        if (!reserveObject(pdf, ContentObject)) {
            dropStreamBuffer(pdf);
            return;
        }
        if (pdf->deflater != nullptr)
            firstPiece = pdf->deflater->begin(pdf, pdf->streamObject, pdf->streamBuffer);
    } else {
        if (!beginPdfObject(pdf, ContentObject)) return;
        Line line;
        line.text("<< /Length ").integer(pdf->nextObject).text(" 0 R >>\nstream\n");
        writeDocumentNow(pdf, line.data(), line.size());
    }
    openStreamData(pdf, ContentStream);
    pdf->streamPieceEnd = firstPiece;
}

// Kind 1, phase 2.
void endContentStream(PdfWriter* pdf) {
    if (pdf->streamOpen == 0 || pdf->streamKind != ContentStream) return;
    pdf->streamOpen = 0;
    if (pdf->compressStream == 1) {
        pdf->compressStream = 0;
        char* raw = pdf->streamBuffer;
        pdf->streamBuffer = nullptr;
        const auto size = static_cast<size_t>(pdf->streamFill);
        // The deflated form gets a buffer of its own.
        const bool outputGranted = rtl::allocationGranted();
        if (pdf->deflater != nullptr) {
            pdf->deflater->end(size, outputGranted);
        } else {
            std::vector<uint8_t> packed;
            const bool packedOk =
                outputGranted &&
                win::png::deflateStream({reinterpret_cast<const uint8_t*>(raw), size}, packed);
            writeContentObject(pdf, pdf->streamObject, raw, size,
                               packedOk ? packed.data() : nullptr, packed.size());
            std::free(raw);
        }
        return;
    }
    const uint64_t length = byteOffset(pdf) - pdf->streamStart;
    writeStreamEnd(pdf);
    if (!beginPdfObject(pdf, OtherObject)) return;
    Line line;
    line.integer(static_cast<long long>(length)).text("\nendobj\n");
    writeDocumentNow(pdf, line.data(), line.size());
}

// Kind 5, phase 1: an image XObject of imageWidth x imageHeight RGB pixels.
void beginImageStream(PdfWriter* pdf) {
    pdf->compressStream = 0;
    const int64_t size = imageSize(pdf);
    if (pdf->compressWanted == 1 && size < INT32_MAX) {
        pdf->streamBuffer = streamBufferOf(pdf, static_cast<size_t>(size));
        if (pdf->streamBuffer != nullptr) {
            pdf->compressStream = 1;
            pdf->streamCapacity = static_cast<int32_t>(size);
        }
    }
    if (!beginPdfObject(pdf, ImageObject)) {
        dropStreamBuffer(pdf);
        return;
    }
    ++pdf->imageCount;
    Line line;
    line.text("<< /Type /XObject /Subtype /Image\n   /ColorSpace /DeviceRGB\n");
    if (pdf->imageMask == 1) line.text("   /Mask [255 255 255 255 255 255]\n");
    line.text("   /Width ").integer(pdf->imageWidth).text(" /Height ").integer(pdf->imageHeight);
    line.text(" /BitsPerComponent 8\n");
    if (pdf->compressStream == 0) line.text("   /Length ").integer(size).text("\n>>\nstream\n");
    writeDocumentNow(pdf, line.data(), line.size());
    openStreamData(pdf, ImageStream);
    pdf->imageBytes = 0;
}

// Kind 5, phase 2: the rest of the image white, then its end.
void endImageStream(PdfWriter* pdf) {
    if (pdf->streamOpen == 0 || pdf->streamKind != ImageStream) return;
    static constexpr uint8_t white[256] = {
#define W16 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255
        W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16, W16,
#undef W16
    };
    while (pdf->imageBytes < imageSize(pdf)) {
        const auto n = static_cast<int>(std::min<int64_t>(imageSize(pdf) - pdf->imageBytes, 256));
        pdfWriteBytesTo(pdf, white, n);
    }
    pdf->streamOpen = 0;
    if (pdf->compressStream == 0) {
        writeStreamEnd(pdf);
        return;
    }
    pdf->compressStream = 0;
    const auto size = static_cast<size_t>(pdf->streamFill);
    std::vector<uint8_t> packed;
    const bool packedOk = rtl::allocationGranted() &&
                          win::png::deflateStream(
                              {reinterpret_cast<const uint8_t*>(pdf->streamBuffer), size}, packed);
    Line line;
    if (packedOk) {
        line.text("   /Length ").integer(static_cast<long long>(packed.size()));
        line.text("\n   /Filter /FlateDecode\n>>\nstream\n");
        writeDocumentNow(pdf, line.data(), line.size());
        writeDocumentNow(pdf, reinterpret_cast<const char*>(packed.data()), packed.size());
    } else {
        line.text("   /Length ").integer(static_cast<long long>(size)).text(" >>\nstream\n");
        writeDocumentNow(pdf, line.data(), line.size());
        writeDocumentNow(pdf, pdf->streamBuffer, size);
    }
    writeStreamEnd(pdf);
    std::free(pdf->streamBuffer);
    pdf->streamBuffer = nullptr;
}

void pdfWrite(PdfWriter* pdf, const char* bytes, size_t n) {
    if (pdf->streamOpen == 1 && pdf->compressStream == 1) {
        if (n > static_cast<size_t>(pdf->streamCapacity - pdf->streamFill)) [[unlikely]] {
            // An image's buffer holds the whole image; a full content stream ends and the page
            // goes on in a new one.
            if (pdf->streamKind != ContentStream) return;
            endContentStream(pdf);
            beginContentStream(pdf);
            if (pdf->streamOpen == 0 || pdf->compressStream == 0 ||
                n > static_cast<size_t>(pdf->streamCapacity))
                return pdfWrite(pdf, bytes, n);
        }
        std::memcpy(pdf->streamBuffer + pdf->streamFill, bytes, n);
        pdf->streamFill += static_cast<int32_t>(n);
        if (pdf->streamFill >= pdf->streamPieceEnd) [[unlikely]]
            pdf->streamPieceEnd = pdf->deflater->grow(pdf->streamFill);
        return;
    }
    drainDeflater(pdf);
    writeDocumentNow(pdf, bytes, n);
}

// --- Pages and the end of the document ---------------------------------------------------------

// Kind 2: the objects of the fonts used since the last page.
void writeFonts(PdfWriter* pdf) {
    for (int f = 0; f < standardFontCount; ++f) {
        if (pdf->fontUsed[f] != 1) continue;
        if (!beginPdfObject(pdf, static_cast<uint8_t>(FontObject + f))) return;
        Line line;
        line.text("<< /Type /Font\n/Subtype /Type1\n/BaseFont /").text(standardFontName(f));
        line.text("\n");
        // ZapfDingbats and Symbol keep their own encodings.
        if (f != 17 && f != 34) line.text("/Encoding /WinAnsiEncoding\n");
        line.text(">>\nendobj\n");
        pdfWrite(pdf, line);
        pdf->fontUsed[f] = 2;
    }
}

bool pageHolds(const PdfWriter* pdf, uint8_t type) {
    for (int n = pdf->pageFirstObject; n < pdf->nextObject; ++n)
        if (pdf->objectTypes[n] == type) return true;
    return false;
}

// Kind 3: the page object of the current page.
void writePage(PdfWriter* pdf) {
    if (!beginPdfObject(pdf, PageObject)) return;
    const bool image = pageHolds(pdf, ImageObject);
    Line head;
    head.text("<<\n/Type /Page\n/MediaBox [0 0 ").integer(pdf->pdfPageWidth).text(" ");
    head.integer(pdf->pdfPageHeight).text("]\n/Parent 2 0 R\n");
    if (pdf->rotatePages == 1) head.text("/Rotate 90\n");
    if (pdf->textUsed == 1)
        head.text(image ? "/Resources << /ProcSet [/PDF /Text /ImageC]\n/Font <<\n"
                        : "/Resources << /ProcSet [/PDF /Text]\n/Font <<\n");
    else
        head.text(image ? "/Resources << /ProcSet [/PDF /ImageC]\n"
                        : "/Resources << /ProcSet [/PDF]\n");
    pdfWrite(pdf, head);
    if (pdf->textUsed == 1) {
        // Every font object of the document so far.
        for (int n = 3; n < pdf->nextObject; ++n) {
            if (pdf->objectTypes[n] < FontObject) continue;
            Line line;
            line.text("/F").integer(pdf->objectTypes[n] - FontObject + 1).text(" ");
            pdfWrite(pdf, line.integer(n).text(" 0 R\n"));
        }
        pdfWrite(pdf, ">>\n");
    }
    if (image || pageHolds(pdf, FormObject)) {
        pdfWrite(pdf, "/XObject <<\n");
        int images = 0, forms = 0;
        for (int n = 3; n < pdf->nextObject; ++n) {
            const uint8_t type = pdf->objectTypes[n];
            if (type != ImageObject && type != FormObject) continue;
            const int k = type == ImageObject ? ++images : ++forms;
            if (n < pdf->pageFirstObject) continue;
            Line line;
            line.text(type == ImageObject ? "/Image" : "/Form").integer(k).text(" ");
            pdfWrite(pdf, line.integer(n).text(" 0 R\n"));
        }
        pdfWrite(pdf, ">>\n");
    }
    pdfWrite(pdf, ">>\n");
    if (pdf->pageContentCount == 1) {
        Line line;
        pdfWrite(pdf, line.text("/Contents ").integer(pdf->lastContentObject).text(" 0 R\n"));
    } else {
        pdfWrite(pdf, "/Contents [\n");
        for (int n = pdf->pageFirstObject; n < pdf->nextObject; ++n) {
            if (pdf->objectTypes[n] != ContentObject) continue;
            Line line;
            pdfWrite(pdf, line.integer(n).text(" 0 R\n"));
        }
        pdfWrite(pdf, "]\n");
    }
    pdfWrite(pdf, ">>\nendobj\n");
}

std::vector<int> pageObjects(const PdfWriter* pdf) {
    std::vector<int> pages;
    for (int n = 3; n < pdf->nextObject; ++n)
        if (pdf->objectTypes[n] == PageObject) pages.push_back(n);
    return pages;
}

// A title as a PDF string: "(", ")" and the backslash escaped.
std::string escapedTitle(const char* title) {
    std::string text;
    for (const char* c = title; *c != '\0'; ++c) {
        if (*c == '(' || *c == ')' || *c == '\\') text += '\\';
        text += *c;
    }
    return text;
}

// The outline: its root R = nextObject and bookmark j as object R + j. A bookmark's parent is
// the last earlier one of a smaller level; siblings share their parent; a bookmark's children
// are the run of greater levels right after it, which it counts.
int writePdfOutlines(PdfWriter* pdf, const std::vector<int>& pages) {
    const int n = pdf->bookmarkCount;
    const PdfBookmark* b = pdf->bookmarks; // bookmark j is b[j - 1]
    std::vector<int> parent(n + 1, 0);
    for (int j = 1; j <= n; ++j)
        for (int i = j - 1; i >= 1; --i)
            if (b[i - 1].level < b[j - 1].level) {
                parent[j] = i;
                break;
            }
    auto lastChild = [&](int p) {
        int last = 0;
        for (int i = p + 1; i <= n; ++i)
            if (parent[i] == p) last = i;
        return last;
    };
    const int root = pdf->nextObject;
    if (!beginPdfObject(pdf, OutlineObject)) return root;
    Line line;
    line.text("<< /Type /Outlines\n   /First ").integer(root + 1).text(" 0 R\n");
    line.text("   /Last ").integer(root + lastChild(0)).text(" 0 R\n   /Count ").integer(n);
    pdfWrite(pdf, line.text("\n>>\nendobj\n"));
    for (int j = 1; j <= n; ++j) {
        if (!beginPdfObject(pdf, OutlineObject)) return root;
        pdfWrite(pdf, "<< /Title (");
        pdfWrite(pdf, escapedTitle(b[j - 1].title));
        Line links;
        links.text(")\n   /Parent ").integer(root + parent[j]).text(" 0 R\n");
        for (int i = j - 1; i > parent[j]; --i)
            if (parent[i] == parent[j]) {
                links.text("   /Prev ").integer(root + i).text(" 0 R\n");
                break;
            }
        for (int i = j + 1; i <= n && b[i - 1].level >= b[j - 1].level; ++i)
            if (parent[i] == parent[j]) {
                links.text("   /Next ").integer(root + i).text(" 0 R\n");
                break;
            }
        int children = 0;
        while (j + children < n && b[j + children].level > b[j - 1].level) ++children;
        if (children > 0) {
            links.text("   /First ").integer(root + j + 1).text(" 0 R\n");
            links.text("   /Last ").integer(root + lastChild(j)).text(" 0 R\n");
            links.text("   /Count ").integer(children).text("\n");
        }
        const int page = b[j - 1].page;
        if (page >= 1 && page <= static_cast<int>(pages.size())) {
            links.text("   /Dest [").integer(pages[page - 1]).text(" 0 R /XYZ 0 ");
            links.integer(pdf->pdfPageHeight).text(" 0]\n");
        }
        pdfWrite(pdf, links.text(">>\nendobj\n"));
    }
    return root;
}

// Kind 4: the page tree, the outline, the catalog, the information object, the cross-reference
// table and the trailer.
void writeDocumentEnd(PdfWriter* pdf) {
    drainDeflater(pdf);
    const std::vector<int> pages = pageObjects(pdf);
    pdf->objectOffsets[2] = byteOffset(pdf);
    pdfWrite(pdf, "2 0 obj\n<< /Type /Pages /Kids [\n");
    for (const int page : pages) {
        Line line;
        pdfWrite(pdf, line.integer(page).text(" 0 R\n"));
    }
    Line count;
    count.text("] /Count ").integer(static_cast<long long>(pages.size()));
    pdfWrite(pdf, count.text("\n>>\nendobj\n"));
    const int outlines = pdf->bookmarkCount > 0 ? writePdfOutlines(pdf, pages) : 0;
    pdf->objectOffsets[1] = byteOffset(pdf);
    Line catalog;
    catalog.text("1 0 obj\n<< /Type /Catalog /Pages 2 0 R\n");
    if (outlines != 0) {
        catalog.text("   /Outlines ").integer(outlines).text(" 0 R\n");
        catalog.text("   /PageMode /UseOutlines\n");
    }
    pdfWrite(pdf, catalog.text(">>\nendobj\n"));
    const int information = pdf->nextObject;
    if (beginPdfObject(pdf, OtherObject)) {
        const std::tm now = toLocalTime(currentTime(nullptr));
        char date[16];
        char* at = date;
        at += formatInt(now.tm_year + 1900, at, 5, 4, 1);
        for (const int field : {now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec})
            at += formatInt(field, at, 3, 2, 1);
        Line line;
        line.text("<< /CreationDate (D:").text({date, static_cast<size_t>(at - date)});
        pdfWrite(pdf, line.text(")\n/Producer (KALVOT 10.3)\n>>\nendobj\n"));
    }
    const uint64_t xref = byteOffset(pdf);
    Line head;
    head.text("xref\n0 ").integer(pdf->nextObject).text("\n0000000000 65535 f \n");
    pdfWrite(pdf, head);
    for (int n = 1; n < pdf->nextObject; ++n) {
        Line entry;
        pdfWrite(pdf, entry.offset(pdf->objectOffsets[n]).text(" 00000 n \n"));
    }
    Line trailer;
    trailer.text("trailer\n<< /Size ").integer(pdf->nextObject).text(" /Root 1 0 R /Info ");
    trailer.integer(information).text(" 0 R\n>>\nstartxref\n");
    trailer.integer(static_cast<long long>(xref)).text("\n%%EOF\n");
    pdfWrite(pdf, trailer);
}

void freeBookmarks(PdfWriter* pdf) {
    for (int i = 0; i < pdf->bookmarkCount; ++i) std::free(pdf->bookmarks[i].title);
    std::free(pdf->bookmarks);
    pdf->bookmarks = nullptr;
    pdf->bookmarkCount = 0;
}

// --- Drawing ------------------------------------------------------------------------------------

void closeText(PdfWriter* pdf) {
    if (pdf->textOpen == 0) return;
    pdfWrite(pdf, "ET\n");
    pdf->textOpen = 0;
}

void strokePath(PdfWriter* pdf) {
    if (pdf->pathOpen == 0) return;
    pdfWrite(pdf, "S\n");
    pdf->pathOpen = 0;
    pdf->pathState = 3;
}

// A point of the content: two decimals each, separated by a blank.
char* putPoint(char* at, float x, float y) {
    at += formatDecimals(at, x, 2);
    *at++ = ' ';
    return at + formatDecimals(at, y, 2);
}

// A line to (x, y); the path starts at the last point with "m" after a move.
void lineTo(PdfWriter* pdf, float x, float y) {
    char text[4 * formatDecimalsRoom + 16];
    char* at = text;
    if (pdf->pathState == 3) {
        at = putPoint(at, pdf->lastPoint[0], pdf->lastPoint[1]);
        std::memcpy(at, " m\n", 3);
        at += 3;
    }
    at = putPoint(at, x, y);
    std::memcpy(at, " l\n", 3);
    at += 3;
    pdfWrite(pdf, text, static_cast<size_t>(at - text));
    pdf->lastPoint[0] = x;
    pdf->lastPoint[1] = y;
    pdf->pathOpen = 1;
    pdf->pathState = 2;
}

// A point of the content and its operator, in one write.
void writeLine(PdfWriter* pdf, float x, float y, std::string_view op) {
    char text[2 * formatDecimalsRoom + 16];
    char* at = putPoint(text, x, y);
    at = std::copy(op.begin(), op.end(), at);
    pdfWrite(pdf, text, static_cast<size_t>(at - text));
}

void setClip(PdfWriter* pdf, float mode) {
    if (pdf->clipOn == 1) pdfWrite(pdf, "Q\n");
    pdf->clipOn = 0;
    if (truncateToInt(mode + 0.5f) != 0) return;
    const float* c1 = pdf->clipCorner1;
    const float* c2 = pdf->clipCorner2;
    pdfWrite(pdf, "q\n");
    writeLine(pdf, c1[0], c1[1], " m\n");
    writeLine(pdf, c2[0], c1[1], " l\n");
    writeLine(pdf, c2[0], c2[1], " l\n");
    writeLine(pdf, c1[0], c2[1], " l\n");
    pdfWrite(pdf, "h W n\n");
    pdf->clipOn = 1;
}

// A page ends with every state it opened closed: the clip's "Q" first.
void endPage(PdfWriter* pdf) {
    if (pdf->clipOn == 1) pdfWrite(pdf, "Q\n");
    pdf->clipOn = 0;
    endContentStream(pdf);
    writeFonts(pdf);
    writePage(pdf);
}

void newPage(PdfWriter* pdf) {
    endPage(pdf);
    pdf->pageFirstObject = pdf->nextObject;
    pdf->pageContentCount = 0;
    ++pdf->pdfPageCount;
    beginContentStream(pdf);
}

void closeDocument(PdfWriter* pdf) {
    endPage(pdf);
    writeDocumentEnd(pdf);
    freeBookmarks(pdf);
    freeTables(pdf);
    pdf->documentOpen = 0;
    if (pdf->memoryDocument != nullptr) pdf->memoryOverflow = streamFailed(pdf->memoryDocument);
}

void writeNumberOp(PdfWriter* pdf, double value, int decimals, std::string_view op) {
    Line line;
    pdfWrite(pdf, line.number(value, decimals).text(op));
}

void writeIntegerOp(PdfWriter* pdf, float value, std::string_view op) {
    Line line;
    pdfWrite(pdf, line.integer(truncateToInt(value + 0.5f)).text(op));
}

// The opening of a document on its stream: "%PDF-1.3" and the first content stream with the
// line width, cap and join.
bool startDocument(PdfWriter* pdf, int width, int height, int flags, int rotate) {
    pdf->memoryOverflow = 0;
    pdf->clipOn = 0;
    pdf->compressWanted = pdf->compressStream = static_cast<uint8_t>(flags & 1);
    pdf->memoryMode = flags / 2 != 0 ? 1 : 0;
    pdf->rotatePages = rotate == 1 ? 1 : 0;
    std::fill(pdf->fillRgb, pdf->fillRgb + 3, -1);
    pdf->imageCount = pdf->formCount = 0;
    pdf->pdfPageCount = 1;
    freeTables(pdf);
    if (!growTables(pdf, 2)) return false;
    pdf->nextObject = 3;
    pdf->lastPoint[0] = pdf->lastPoint[1] = 0.0f;
    pdf->pdfPageWidth = width;
    pdf->pdfPageHeight = height;
    pdf->documentStart = streamPosition(pdf->pdfStream);
    pdf->pageFirstObject = 1;
    pdf->pageContentCount = 0;
    pdf->pathOpen = pdf->textUsed = pdf->textOpen = 0;
    pdf->pathState = 3;
    std::fill(std::begin(pdf->fontUsed), std::end(pdf->fontUsed), 0);
    pdf->documentOpen = 1;
    if (pdf->deflater == nullptr && pdf->compressWanted == 1 && rtl::allocationGranted())
        pdf->deflater = new (std::nothrow) ContentDeflater;
    pdfWrite(pdf, "%PDF-1.3\n");
    beginContentStream(pdf);
    pdfWrite(pdf, "0.709 w\n2 J\n2 j\n");
    return true;
}

PdfWriter* newPdfWriter() {
    return static_cast<PdfWriter*>(rtl::allocateZeroed(1, sizeof(PdfWriter)));
}

// Everything a writer holds, and the writer itself.
void releasePdfWriter(PdfWriter* pdf) {
    delete pdf->deflater;
    std::free(pdf->streamBuffer);
    freeTables(pdf);
    freeBookmarks(pdf);
    if (pdf->memoryDocument != nullptr) closePlotStream(pdf->memoryDocument);
    std::free(pdf);
}

// The writer hung off the context, made when missing; null without memory.
PdfWriter* contextWriter(PlotContext* ctx) {
    if (ctx->pdfWriter == nullptr) ctx->pdfWriter = newPdfWriter();
    return ctx->pdfWriter;
}

// The writer of the open document, or null.
PdfWriter* openWriter(PlotContext* ctx) {
    PdfWriter* pdf = ctx->pdfWriter;
    return pdf != nullptr && pdf->documentOpen == 1 ? pdf : nullptr;
}

} // namespace

// --- The interface ------------------------------------------------------------------------------

void pdfStart(PlotContext* ctx) {
    SessionState& s = ctx->session;
    OutputState& o = ctx->output;
    s.colourDepthBits = 24;
    // The paper in points (1/20 mm times 72 / 508).
    const float paperWidth =
        (o.paperSizeGiven == 1 ? 2.0f * o.paperWidth : 3900.0f) * 0.5f * 72.0f / 254.0f;
    const float paperHeight =
        (o.paperSizeGiven == 1 ? 2.0f * o.paperHeight : 5600.0f) * 0.5f * 72.0f / 254.0f;
    const auto w = static_cast<float>(s.pageWidthUnits);
    const auto h = static_cast<float>(s.pageHeightUnits);
    const bool landscape = s.pageWidthUnits > s.pageHeightUnits && s.pageRotated != 2;
    float scale = landscape ? std::min(paperWidth / h, paperHeight / w)
                            : std::min(paperWidth / w, paperHeight / h);
    if (s.keepDeviceScale != 1)
        scale = std::min(scale, s.plotScale * s.hardwareSizeFactor * 72.0f / 254.0f);
    s.deviceScale = scale;
    const auto across = truncateToInt((landscape ? h : w) * scale + 1.0f);
    const auto up = truncateToInt((landscape ? w : h) * scale + 1.0f);
    // A document in memory leaves the files of that name alone.
    const bool inMemory = o.pdfOutputMode / 2 != 0;
    int status = 0;
    int versioned = 0;
    std::string chosen = o.plotFileName;
    lockLibrary(0);
    for (;;) {
        versioned = inMemory ? 0 : versionedFileName(ctx, o.plotFileName);
        if (versioned != 0) break;
        openPdf(ctx, o.plotFileName, across, up, o.pdfOutputMode, landscape ? 1 : 0, &status);
        // Another program created a file of the chosen name first: the next free version.
        if (inMemory || status != -1 || errno != EEXIST) break;
        std::snprintf(o.plotFileName, sizeof o.plotFileName, "%s", chosen.c_str());
    }
    lockLibrary(1);
    if (versioned != 0 || status != 0) {
        warn(ctx, versioned != 0 ? versioned : status == -1 ? 36 : 53);
        s.plotLevel = 0;
        return;
    }
    if (s.colourMode != 2) {
        pdfColour(ctx, 0, 0, 0, 1);
        pdfRect(ctx, 0.0f, 0.0f, static_cast<float>(across), static_cast<float>(up));
    }
}

void openPdf(PlotContext* ctx, const char* name, int width, int height, int flags, int rotate,
             int* status) {
    *status = 0;
    PdfWriter* pdf = contextWriter(ctx);
    if (pdf == nullptr) {
        *status = -2;
        return;
    }
    if (flags / 2 != 0) {
        if (pdf->memoryDocument != nullptr) closePlotStream(pdf->memoryDocument);
        pdf->memoryDocument = openMemoryStream(ctx);
        pdf->pdfStream = pdf->memoryDocument;
    } else {
        // The name is a free one: a file made meanwhile by another program is not written over.
        pdf->pdfStream = openPlotStream(ctx, name, true);
        if (pdf->pdfStream != nullptr) ctx->output.plotFile = pdf->pdfStream;
    }
    if (pdf->pdfStream == nullptr) {
        *status = flags / 2 != 0 || errno == ENOMEM ? -2 : -1;
    } else if (!startDocument(pdf, width, height, flags, rotate)) {
        *status = -2;
        pdf->documentOpen = 0;
    }
    if (*status != 0 && pdf->memoryDocument == nullptr && pdf->bookmarkCount == 0) {
        releasePdfWriter(pdf);
        ctx->pdfWriter = nullptr;
    }
}

void pdfPrimitive(PlotContext* ctx, float x, float y, int op) {
    PdfWriter* pdf = openWriter(ctx);
    if (pdf == nullptr) return;
    closeText(pdf);
    if (op == 2) [[likely]]
        return lineTo(pdf, x, y);
    if (op != 5) strokePath(pdf);
    switch (op) {
    case 1:
        closeDocument(pdf);
        // A file is closed by plot control; a memory document stays for copyPdfToBuffer.
        if (pdf->memoryMode == 0) freePdfMemory(ctx);
        break;
    case 3:
        pdf->lastPoint[0] = x;
        pdf->lastPoint[1] = y;
        pdf->pathState = 3;
        break;
    case 4:
        newPage(pdf);
        break;
    case 5:
        pdfWrite(pdf, "h\nf*\n");
        break;
    case 6:
        writeNumberOp(pdf, x, 3, " w\n");
        break;
    case 7:
        writeIntegerOp(pdf, x, " j\n");
        break;
    case 8:
        writeIntegerOp(pdf, x, " J\n");
        break;
    case 9:
        // A miter limit below 1 is not one a reader accepts.
        writeNumberOp(pdf, std::max(x, 1.0f), 3, " M\n");
        break;
    case 10:
        endContentStream(pdf);
        pdf->imageWidth = std::max(truncateToInt(x), 0);
        pdf->imageHeight = std::max(truncateToInt(y), 0);
        beginImageStream(pdf);
        break;
    case 11:
        endImageStream(pdf);
        beginContentStream(pdf);
        pdfWrite(pdf, "q\n");
        break;
    case 12:
        pdfWrite(pdf, "1 0 0 1 ");
        writeLine(pdf, x, y, " cm\n");
        break;
    case 13:
        pdfWrite(pdf, "0 1 -1 0 0 0 cm\n");
        break;
    case 14: {
        Line line;
        line.number(x, 2).text(" 0 0 ").number(y, 2).text(" 0 0 cm\n/Image");
        pdfWrite(pdf, line.integer(pdf->imageCount).text(" Do\nQ\n"));
        break;
    }
    case 15:
        pdf->imageMask = truncateToInt(x + 0.5f);
        break;
    case 16:
        pdf->clipCorner1[0] = x;
        pdf->clipCorner1[1] = y;
        break;
    case 17:
        pdf->clipCorner2[0] = x;
        pdf->clipCorner2[1] = y;
        break;
    case 18:
        setClip(pdf, x);
        break;
    default:
        break;
    }
}

void pdfColour(PlotContext* ctx, int red, int green, int blue, int fill) {
    PdfWriter* pdf = openWriter(ctx);
    if (pdf == nullptr) return;
    strokePath(pdf);
    closeText(pdf);
    if (fill == 1) {
        pdf->fillRgb[0] = red;
        pdf->fillRgb[1] = green;
        pdf->fillRgb[2] = blue;
    }
    Line line;
    for (const int component : {red, green, blue}) {
        if (component <= 0)
            line.text("0 ");
        else if (component >= 255)
            line.text("1 ");
        else
            line.number(component / 255.0, 3).text(" ");
    }
    pdfWrite(pdf, line.text(fill == 1 ? "rg\n" : "RG\n"));
}

void pdfRect(PlotContext* ctx, float x, float y, float w, float h) {
    PdfWriter* pdf = openWriter(ctx);
    if (pdf == nullptr) return;
    // A rectangle is a path of its own, outside any text object.
    strokePath(pdf);
    closeText(pdf);
    Line line;
    line.number(x, 2).text(" ").number(y, 2).text(" ").number(w, 2).text(" ").number(h, 2);
    pdfWrite(pdf, line.text(" re\nf\n"));
}

void pdfText(PlotContext* ctx, int code, const float matrix[7], int angle, int font, int size) {
    PdfWriter* pdf = openWriter(ctx);
    if (pdf == nullptr) return;
    if (font < 0 || font >= standardFontCount) font = 0;
    strokePath(pdf);
    if (pdf->textOpen == 1 && (pdf->textFont != font || pdf->textSize != size)) closeText(pdf);
    pdf->textFont = font;
    pdf->textSize = size;
    pdf->textUsed = 1;
    if (pdf->fontUsed[font] == 0) pdf->fontUsed[font] = 1;
    if (pdf->textOpen == 0) {
        Line line;
        line.text("BT\n/F").integer(font + 1).text(" ").integer(size / 10).text(".");
        line.integer(std::abs(size % 10)).text(" Tf\n");
        pdfWrite(pdf, line.integer(truncateToInt(matrix[6] * 100.0f)).text(" Tz\n"));
        pdf->textOpen = 1;
    }
    Line line;
    if (angle == 0) {
        line.text("1 0 0 1 ");
    } else if (angle == 90) {
        line.text("0 1 -1 0 ");
    } else {
        for (int i = 0; i < 4; ++i) line.number(matrix[i], 4).text(" ");
    }
    line.number(matrix[4], 2).text(" ").number(matrix[5], 2).text(" Tm\n(");
    if (code >= 32 && code < 127 && code != '(' && code != ')' && code != '\\') {
        const char c = static_cast<char>(code);
        line.text({&c, 1});
    } else {
        // Parentheses, the backslash and the accented letters as octal escapes; codes beyond the
        // table are blanks, and so are codes 0 to 31, which name no glyph of the standard fonts'
        // encoding (and a carriage return in a string is read back as a line feed).
        int byte = code == '(' || code == ')' || code == '\\' ? code : 32;
        // The library's codes 127 to 186 in the WinAnsi encoding, whose Latin-1 part they
        // share; 187 is the copyright sign.
        if (code >= 127 && code <= 186) byte = latin1OfLibraryCode[code - 127];
        if (code == 187) byte = 169;
        char octal[8];
        const auto n = static_cast<size_t>(std::to_chars(octal, octal + 8, byte, 8).ptr - octal);
        line.text("\\").text({octal, n});
    }
    pdfWrite(pdf, line.text(") Tj\n"));
}

void pdfWriteBytes(PlotContext* ctx, const uint8_t* bytes, int n) {
    PdfWriter* pdf = openWriter(ctx);
    if (pdf != nullptr) pdfWriteBytesTo(pdf, bytes, n);
}

void writePdfForm(PlotContext* ctx, const char* data, int length, float x0, float y0, float w,
                  float h, float posX, float posY, float destW, float destH, int compress,
                  int rotate, int* status) {
    PdfWriter* pdf = openWriter(ctx);
    *status = 0;
    if (pdf == nullptr) {
        *status = 1;
        return;
    }
    length = std::max(length, 0);
    closeText(pdf);
    strokePath(pdf);
    endContentStream(pdf);
    if (!beginPdfObject(pdf, FormObject)) return;
    ++pdf->formCount;
    Line head;
    head.text("<< /Type /XObject /Subtype /Form\n   /FormType 1\n   /BBox [");
    head.integer(truncateToInt(x0 + 0.5f)).text(" ");
    head.integer(truncateToInt(y0 + 0.5f)).text(" ");
    head.integer(truncateToInt(x0 + w + 0.5f)).text(" ");
    head.integer(truncateToInt(y0 + h + 0.5f)).text("]\n");
    head.text("   /Matrix [1 0 0 1 0 0]\n   /Resources << /ProcSet [/PDF] >>\n");
    pdfWrite(pdf, head);
    const auto size = static_cast<size_t>(length);
    std::vector<uint8_t> packed;
    const bool packedOk =
        compress != 0 && rtl::allocationGranted() &&
        win::png::deflateStream({reinterpret_cast<const uint8_t*>(data), size}, packed);
    Line line;
    if (packedOk) {
        line.text("   /Length ").integer(static_cast<long long>(packed.size()));
        pdfWrite(pdf, line.text("\n   /Filter /FlateDecode\n>>\nstream\n"));
        pdfWrite(pdf, reinterpret_cast<const char*>(packed.data()), packed.size());
    } else {
        line.text("   /Length ").integer(length);
        pdfWrite(pdf, line.text(compress != 0 ? " >>\nstream\n" : "\n>>\nstream\n"));
        pdfWrite(pdf, data, size);
    }
    writeStreamEnd(pdf);
    beginContentStream(pdf);
    pdfWrite(pdf, "q\n1 0 0 1 ");
    writeLine(pdf, posX - x0, posY - y0 + (rotate == 1 ? destH : 0.0f), " cm\n");
    pdfWrite(pdf, rotate == 1 ? "0 -1 1 0 0 0 cm\n" : "1 0 0 1 0 0 cm\n");
    const float scale = std::min(destW / (rotate == 1 ? h : w), destH / (rotate == 1 ? w : h));
    Line place;
    place.number(scale, 4).text(" 0 0 ").number(scale, 4).text(" 0 0 cm\n/Form");
    pdfWrite(pdf, place.integer(pdf->formCount).text(" Do\nQ\n"));
}

void writeRasterPdf(PlotContext* ctx, PlotStream* stream, int deviceCode, int x, int y, int w,
                    int h, int sizeGiven, int sizeW, int sizeH, int flags, int* status) {
    // Distances in 1/20 mm; k turns them into points.
    constexpr double k = 0.1417322835;
    *status = -2;
    w = std::max(w, 0);
    h = std::max(h, 0);
    const size_t bytes = static_cast<size_t>(w) * static_cast<size_t>(h) * 3;
    auto* pixels = static_cast<uint8_t*>(rtl::allocateZeroed(std::max<size_t>(bytes, 1), 1));
    if (pixels == nullptr) return;
    if (bytes > 0) readImagePixels(ctx, deviceCode, pixels, x, y, w, h, 1);
    PdfWriter* pdf = newPdfWriter();
    if (pdf == nullptr) {
        std::free(pixels);
        return;
    }
    pdf->pdfStream = stream;
    const double paperW = sizeGiven == 1 ? 2.0 * sizeW : 3900.0;
    const double paperH = sizeGiven == 1 ? 2.0 * sizeH : 5600.0;
    const bool landscape = w > h;
    if (startDocument(pdf, truncateToInt(paperW * k + 0.5), truncateToInt(paperH * k + 0.5),
                      flags & 1, landscape ? 1 : 0)) {
        *status = 0;
        endContentStream(pdf);
        pdf->imageWidth = w;
        pdf->imageHeight = h;
        beginImageStream(pdf);
        pdfWriteBytesTo(pdf, pixels, static_cast<int>(std::min<size_t>(bytes, INT32_MAX)));
        endImageStream(pdf);
        beginContentStream(pdf);
        // The image fills the paper area in one direction and keeps its shape.
        const double s = std::min((landscape ? paperH : paperW) / std::max(w, 1),
                                  (landscape ? paperW : paperH) / std::max(h, 1));
        Line place;
        place.text("q\n1 0 0 1 ").number(landscape ? paperW * k : 0.0, 2).text(" 0.00 cm\n");
        if (landscape) place.text("0 1 -1 0 0 0 cm\n");
        place.number(k * s * w, 2).text(" 0 0 ").number(h * s * k, 2).text(" 0 0 cm\n/Image");
        pdfWrite(pdf, place.integer(pdf->imageCount).text(" Do\nQ\n"));
        endContentStream(pdf);
        writePage(pdf);
        writeDocumentEnd(pdf);
    }
    std::free(pixels);
    releasePdfWriter(pdf);
}

void addPdfBookmark(PlotContext* ctx, const char* title, int level, int* status) {
    *status = 0;
    if (level < 0 || level > 4) {
        *status = 1;
        return;
    }
    PdfWriter* pdf = contextWriter(ctx);
    if (pdf == nullptr) {
        *status = 3;
        return;
    }
    for (int above = 0; above < level; ++above) {
        bool found = false;
        for (int i = 0; i < pdf->bookmarkCount && !found; ++i)
            found = pdf->bookmarks[i].level == above;
        if (!found) {
            *status = 2;
            return;
        }
    }
    auto* grown = rtl::allocationGranted()
                      ? static_cast<PdfBookmark*>(std::realloc(
                            pdf->bookmarks, (pdf->bookmarkCount + 1) * sizeof(PdfBookmark)))
                      : nullptr;
    if (grown == nullptr) {
        *status = 3;
        return;
    }
    pdf->bookmarks = grown;
    const char* text = title != nullptr ? title : "";
    const size_t length = std::strlen(text);
    auto* copy = static_cast<char*>(rtl::allocateZeroed(length + 1, 1));
    if (copy == nullptr) {
        *status = 4;
        return;
    }
    std::memcpy(copy, text, length);
    pdf->bookmarks[pdf->bookmarkCount++] = {level, pdf->pdfPageCount, copy};
}

void copyPdfToBuffer(PlotContext* ctx, char* buffer, size_t size, long long* status) {
    PdfWriter* pdf = ctx->pdfWriter;
    // A document still being written is not one yet.
    PlotStream* document = pdf != nullptr && pdf->documentOpen == 0 ? pdf->memoryDocument : nullptr;
    const std::span<const char> bytes =
        document != nullptr ? memoryContents(document) : std::span<const char>{};
    if (size == 0) {
        *status = static_cast<long long>(bytes.size());
        return;
    }
    if (document != nullptr && streamFailed(document)) {
        *status = -1;
    } else if (bytes.empty()) {
        *status = -2;
    } else if (size < bytes.size()) {
        *status = -3;
    } else {
        std::memcpy(buffer, bytes.data(), bytes.size());
        *status = static_cast<long long>(bytes.size());
        freePdfMemory(ctx);
    }
}

void freePdfMemory(PlotContext* ctx) {
    if (ctx->pdfWriter == nullptr) return;
    releasePdfWriter(ctx->pdfWriter);
    ctx->pdfWriter = nullptr;
}

namespace {

// The PDF device in the dispatch: plot units on the paper in points, rows from the bottom, a
// landscape page turned onto the portrait paper.

// Besides moves and draws the PDF operations 6 (line width), 9 (miter limit) and 16 to 18 (clip)
// come this way.
void moveDrawPdf(PlotContext* ctx, float x, float y, int op) {
    const DevicePoint p = bottomUpPoint(ctx->session, turnedOntoPortrait(ctx->session), x, y);
    pdfPrimitive(ctx, p.x, p.y, op);
}

// The stroke and the fill colour.
void colourPdf(PlotContext* ctx, int colour) {
    const DeviceColour c = decodeColour(ctx, colour);
    pdfColour(ctx, c.red, c.green, c.blue, 0);
    pdfColour(ctx, c.red, c.green, c.blue, 1);
}

// A document built in memory writes no file.
void endPdf(PlotContext* ctx, int* bannerMode) {
    pdfPrimitive(ctx, 0.0f, 0.0f, 1);
    if (ctx->output.pdfOutputMode / 2 != 0) *bannerMode = 0;
}

// The polygon as a path: the first point moved to, lines to the others, filled by the even-odd
// rule.
void fillPolygonPdf(PlotContext* ctx, float* x, float* y, int n) {
    const auto shiftX = static_cast<float>(ctx->session.originShiftX);
    const auto shiftY = static_cast<float>(ctx->session.originShiftY);
    for (int i = 0; i < n; ++i) moveDrawPdf(ctx, x[i] + shiftX, y[i] + shiftY, i == 0 ? 3 : 2);
    pdfPrimitive(ctx, 0.0f, 0.0f, 5);
}

// The rectangle filled in its colour; the fill colour of the device is the current colour again
// afterwards, for the solid areas that follow.
void fillRectanglePdf(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour) {
    const SessionState& s = ctx->session;
    const float scale = s.deviceScale;
    const PaperRectangle r = bottomUpRectangle(s, turnedOntoPortrait(s), x1, y1, x2, y2);
    const DeviceColour c = decodeColour(ctx, colour);
    flushPolyline(ctx);
    pdfColour(ctx, c.red, c.green, c.blue, 1);
    pdfRect(ctx, scale * r.x1, scale * r.y1, scale * (r.x2 - r.x1), scale * (r.y2 - r.y1));
    const DeviceColour current = decodeColour(ctx, ctx->colour.currentColour);
    if (current.red != c.red || current.green != c.green || current.blue != c.blue)
        pdfColour(ctx, current.red, current.green, current.blue, 1);
}

// The PostScript width in points, through the dispatch's scale.
bool lineWidthPdf(PlotContext* ctx, int width) {
    const SessionState& s = ctx->session;
    const bool deviceWidths = ctx->axisSystem.deviceLineWidthOption == 1;
    const int units = deviceWidths ? std::max(2 * width, 5) : 5;
    const float points =
        s.hardwareSizeFactor * static_cast<float>(units) * 0.5f * 72.0f / (s.deviceScale * 254.0f);
    moveDrawDispatch(ctx, points, points, 6);
    return deviceWidths;
}

// The ratio, as PDF's M takes it.
void miterLimitPdf(PlotContext* ctx, float limit) {
    pdfPrimitive(ctx, limit, limit, 9);
}

// The clip rectangle's corners, then the clip (x 0) or its end (x not 0).
void clipPdf(PlotContext* ctx, const int window[4], int, int mode) {
    if (mode == 0) {
        moveDrawDispatch(ctx, static_cast<float>(window[0]), static_cast<float>(window[1]), 16);
        moveDrawDispatch(ctx, static_cast<float>(window[2]), static_cast<float>(window[3]), 17);
        moveDrawDispatch(ctx, 0.0f, 0.0f, 18);
    } else {
        const float unit = 1.0f / ctx->session.deviceScale;
        moveDrawDispatch(ctx, unit, unit, 18);
    }
}

// PDF shows the character from its base point, shifted into a fixed-width cell; angles 0 and 90
// write their exact matrices.
void fontCharacterPdf(PlotContext* ctx, int glyph, float x, float y, float w) {
    const TextState& t = ctx->text;
    const FontState& f = ctx->font;
    flushPolyline(ctx);
    const PaperCharacter c = placeStandardCharacter(ctx, x, y, w, false);
    const float scale = ctx->session.deviceScale;
    const double radians = c.angle * 3.14159265358979323846 / 180.0;
    const auto cosine = static_cast<float>(std::cos(radians));
    const auto sine = static_cast<float>(std::sin(radians));
    const float matrix[7] = {
        cosine, sine, -sine, cosine, scale * c.u, scale * c.v, t.defaultWidthFactor};
    const int units = f.psFontUnits > 0 ? f.psFontUnits : standardFontCapHeight(f.psFontNumber);
    const auto size = static_cast<int>(static_cast<float>(t.charHeight) * scale * 10.0f *
                                           (1000.0f / static_cast<float>(units)) +
                                       0.5f);
    pdfText(ctx, glyph, matrix, c.angle, f.psFontNumber, size);
}

} // namespace

extern const DeviceOperations pdfOperations = {
    .start = pdfStart,
    .moveDraw = moveDrawPdf,
    .colour = colourPdf,
    .palette = paletteRaster,
    .end = endPdf,
    .polygonFill = PolygonFill::Device,
    .fillPolygon = fillPolygonPdf,
    .fillRectangle = fillRectanglePdf,
    .lineWidth = lineWidthPdf,
    .miterLimit = miterLimitPdf,
    .clip = clipPdf,
    .fontCharacter = fontCharacterPdf,
};

} // namespace kalvot
