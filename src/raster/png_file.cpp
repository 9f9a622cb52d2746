// The PNG writer: signature, IHDR, PLTE (palette images), tRNS (when asked), one IDAT chunk with
// the whole zlib stream of the unfiltered rows (filter type 0), IEND.
#include "raster/png_file.h"

#include "kernel/plot_context.h"
#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "platform/png_chunks.h"
#include "raster/image_bytes.h"
#include "raster/image_export.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace kalvot {

namespace {

enum PngColourType : uint8_t { RgbColour = 2, PaletteColour = 3 };

// Where the pieces of the file go: the plot file, or the memory buffer through the bounded
// append (which stops at the first piece that does not fit whole).
class PngOutput {
public:
    PngOutput(PlotStream* file, uint8_t* memory, long long capacity, bool memoryMode)
        : file_(file), memory_(memory), capacity_(static_cast<size_t>(std::max(capacity, 0LL))),
          memoryMode_(memoryMode) {}

    void put(const uint8_t* bytes, size_t n) {
        if (!memoryMode_) {
            if (file_ != nullptr) streamWrite(file_, reinterpret_cast<const char*>(bytes), n);
            return;
        }
        if (stopped_ || n == 0) return;
        const size_t next =
            appendToBuffer(memory_, capacity_, position_, bytes, static_cast<long long>(n));
        if (next == 0) stopped_ = true;
        position_ = next;
    }
    void putU32(uint32_t v) {
        const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                              static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
        put(b, 4);
    }
    // A chunk of type and data (typeAndData: 4 type bytes, then the data) with its length and
    // the CRC over type and data.
    void chunk(const uint8_t* typeAndData, size_t dataBytes) {
        putU32(static_cast<uint32_t>(dataBytes));
        put(typeAndData, dataBytes + 4);
        putU32(computeCrc32(typeAndData, static_cast<long long>(dataBytes + 4)));
    }
    // The bytes stored (or counted); 0 once a piece did not fit.
    long long count() const { return stopped_ ? 0 : static_cast<long long>(position_); }

private:
    PlotStream* file_;
    uint8_t* memory_;
    size_t capacity_;
    size_t position_ = 0;
    bool memoryMode_;
    bool stopped_ = false;
};

void writeSignature(PngOutput& out) {
    out.put(win::png::signature.data(), win::png::signature.size());
}

// Width, height, bit depth 8, the colour type, deflate, filter method 0, no interlace.
void writeIhdr(PngOutput& out, int w, int h, uint8_t colourType) {
    uint8_t chunk[17] = {'I', 'H', 'D', 'R'};
    const uint32_t size[2] = {static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    for (int i = 0; i < 2; ++i)
        for (int k = 0; k < 4; ++k)
            chunk[4 + 4 * i + k] = static_cast<uint8_t>(size[i] >> (24 - 8 * k));
    chunk[12] = 8;
    chunk[13] = colourType;
    out.chunk(chunk, 13);
}

// The 256 palette entries of the colour table (0x00RRGGBB).
void writePlte(PngOutput& out, const uint32_t* table) {
    uint8_t chunk[4 + 768] = {'P', 'L', 'T', 'E'};
    for (int i = 0; i < 256; ++i) {
        chunk[4 + 3 * i] = static_cast<uint8_t>(table[i] >> 16);
        chunk[5 + 3 * i] = static_cast<uint8_t>(table[i] >> 8);
        chunk[6 + 3 * i] = static_cast<uint8_t>(table[i]);
    }
    out.chunk(chunk, 768);
}

// Palette images: entry 0 fully transparent; RGB images: white (16-bit samples) transparent.
void writeTrns(PngOutput& out, uint8_t colourType) {
    if (colourType == PaletteColour) {
        const uint8_t chunk[5] = {'t', 'R', 'N', 'S', 0};
        out.chunk(chunk, 1);
    } else {
        const uint8_t chunk[10] = {'t', 'R', 'N', 'S', 0, 0xFF, 0, 0xFF, 0, 0xFF};
        out.chunk(chunk, 6);
    }
}

// The zlib stream of the filtered rows, deflated at once into a buffer that holds it whole
// behind the chunk type; returns the status.
int writeIdat(PngOutput& out, const uint8_t* filtered, size_t n) {
    const size_t room = n + n / 100 + 17;
    const ByteBuffer packed = allocateBytes(room);
    if (!packed) return PngNoMemory;
    std::memcpy(packed.get(), "IDAT", 4);
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return PngZlibSetUp;
    z.next_in = const_cast<Bytef*>(filtered);
    z.next_out = packed.get() + 4;
    // zlib counts in 32 bits: an image beyond 4 GiB goes in in parts, finished with the last.
    constexpr size_t most = std::numeric_limits<uInt>::max();
    size_t inLeft = n, outLeft = room - 4;
    int result = Z_OK;
    do {
        const size_t in = std::min(inLeft, most), outRoom = std::min(outLeft, most);
        z.avail_in = static_cast<uInt>(in);
        z.avail_out = static_cast<uInt>(outRoom);
        result = deflate(&z, inLeft <= most ? Z_FINISH : Z_NO_FLUSH);
        inLeft -= in - z.avail_in;
        outLeft -= outRoom - z.avail_out;
    } while (result == Z_OK && (inLeft > 0 || z.avail_out == 0));
    const size_t written = (room - 4) - outLeft;
    const bool ended = result == Z_STREAM_END;
    if (deflateEnd(&z) != Z_OK && ended) return PngWriterEnd;
    if (!ended) return PngZlibData;
    out.putU32(static_cast<uint32_t>(written));
    out.put(packed.get(), written + 4);
    out.putU32(computeCrc32(packed.get(), static_cast<long long>(written + 4)));
    return PngDone;
}

void writeIend(PngOutput& out) {
    const uint8_t chunk[4] = {'I', 'E', 'N', 'D'};
    out.chunk(chunk, 0);
}

} // namespace

void writePng(PlotContext* ctx, PlotStream* file, uint8_t* memory, int deviceCode,
              int /*hostLittleEndian*/, int x, int y, int w, int h, int /*exportWindowOn*/,
              const uint32_t* colourTable, int /*paletteSize*/, int colourMode,
              int /*colourDepthBits*/, int transparency, int memoryMode, long long capacity,
              long long* status) {
    *status = PngDone;
    PngOutput out(file, memory, capacity, memoryMode == 1);
    const bool rgb = colourMode == 1;
    const uint8_t colourType = rgb ? RgbColour : PaletteColour;
    w = std::max(w, 0);
    h = std::max(h, 0);
    const size_t rowLength = static_cast<size_t>(w) * (rgb ? 3 : 1);
    writeSignature(out);
    writeIhdr(out, w, h, colourType);
    // The filtered image: each row a filter byte 0 and the row's indices or triples, read
    // straight into place. A palette image of a device deeper than 8 bits takes the nearest
    // entries of the colour table.
    const size_t filteredBytes = (rowLength + 1) * static_cast<size_t>(h);
    const ByteBuffer filtered = allocateBytes(filteredBytes);
    if (!filtered && filteredBytes > 0) {
        *status = PngNoMemory;
        return;
    }
    for (int row = 0; row < h; ++row)
        readImagePixels(ctx, deviceCode,
                        filtered.get() + static_cast<size_t>(row) * (rowLength + 1) + 1, x, y + row,
                        w, 1, rgb ? 1 : 0);
    if (!rgb) writePlte(out, colourTable);
    if (transparency == 1) writeTrns(out, colourType);
    if (const int result = writeIdat(out, filtered.get(), filteredBytes); result != PngDone) {
        *status = result;
        return;
    }
    writeIend(out);
    if (memoryMode == 1) *status = out.count();
}

} // namespace kalvot
