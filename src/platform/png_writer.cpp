// The PNG writer: one function per chunk, each handing out its length, then its type and data
// as one piece, then its CRC.
#include "platform/png_writer.h"

#include "platform/allocation.h"
#include "platform/png_chunks.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

namespace win {

namespace png {

namespace {

using Out = std::function<void(const uint8_t*, size_t)>;

struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;

// A block of n bytes (at least one), zero-filled, counted as the system's allocations are.
Bytes allocate(size_t n) {
    return Bytes(static_cast<uint8_t*>(rtl::allocateZeroed(n > 0 ? n : 1, 1)));
}

void putU32(const Out& out, uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                          static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
    out(b, 4);
}

void putU32(uint8_t* at, uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = static_cast<uint8_t>(v >> (24 - 8 * k));
}

// A chunk whose type and data lie together (typeAndData: 4 type bytes, then the data).
void writeChunk(const Out& out, const uint8_t* typeAndData, size_t dataBytes) {
    putU32(out, static_cast<uint32_t>(dataBytes));
    out(typeAndData, dataBytes + 4);
    putU32(out, crc32({typeAndData, dataBytes + 4}));
}

void writeSignature(const Out& out) {
    out(signature.data(), signature.size());
}

// Width, height, bit depth 8, the colour type, deflate, filter method 0, no interlace.
void writeIhdr(const Out& out, const ImageLayout& layout) {
    uint8_t chunk[17] = {'I', 'H', 'D', 'R'};
    putU32(chunk + 4, layout.width);
    putU32(chunk + 8, layout.height);
    chunk[12] = 8;
    chunk[13] = layout.palette ? 3 : 2;
    writeChunk(out, chunk, 13);
}

// The 256 palette entries of the table (0x00RRGGBB).
void writePlte(const Out& out, const uint32_t* table) {
    uint8_t chunk[4 + 768] = {'P', 'L', 'T', 'E'};
    for (int i = 0; i < 256; ++i) {
        chunk[4 + 3 * i] = static_cast<uint8_t>(table[i] >> 16);
        chunk[5 + 3 * i] = static_cast<uint8_t>(table[i] >> 8);
        chunk[6 + 3 * i] = static_cast<uint8_t>(table[i]);
    }
    writeChunk(out, chunk, 768);
}

// Palette images: entry 0 fully transparent; RGB images: white (16-bit samples) transparent.
void writeTrns(const Out& out, bool palette) {
    if (palette) {
        const uint8_t chunk[5] = {'t', 'R', 'N', 'S', 0};
        writeChunk(out, chunk, 1);
    } else {
        const uint8_t chunk[10] = {'t', 'R', 'N', 'S', 0, 0xFF, 0, 0xFF, 0, 0xFF};
        writeChunk(out, chunk, 6);
    }
}

// Filters row (bytes) against the previous row in place, by the filter of the smallest sum of
// magnitudes; returns its type. bpp: bytes of a pixel.
uint8_t filterAdaptively(uint8_t* row, const uint8_t* previous, size_t bytes, size_t bpp,
                         std::vector<uint8_t>& candidate, std::vector<uint8_t>& best) {
    long bestScore = -1;
    uint8_t bestFilter = 0;
    for (uint8_t filter = 0; filter <= 4; ++filter) {
        long score = 0;
        for (size_t i = 0; i < bytes; ++i) {
            const int a = i >= bpp ? row[i - bpp] : 0, b = previous[i];
            const int c = i >= bpp ? previous[i - bpp] : 0;
            candidate[i] = static_cast<uint8_t>(row[i] - predictor(filter, a, b, c));
            score += std::abs(static_cast<int8_t>(candidate[i]));
        }
        if (bestScore < 0 || score < bestScore) {
            bestScore = score;
            bestFilter = filter;
            best.swap(candidate);
        }
    }
    std::copy(best.begin(), best.begin() + static_cast<std::ptrdiff_t>(bytes), row);
    return bestFilter;
}

// The rows, each its filter type byte and its bytes, into filtered.
void filterRows(const ImageLayout& layout, const std::function<void(int, uint8_t*)>& rows,
                uint8_t* filtered, size_t rowLength) {
    const size_t bpp = layout.palette ? 1 : 3;
    std::vector<uint8_t> previous, current, candidate, best;
    if (layout.adaptiveFilters) {
        previous.assign(rowLength, 0);
        current.resize(rowLength);
        candidate.resize(rowLength);
        best.resize(rowLength);
    }
    for (uint32_t y = 0; y < layout.height; ++y) {
        uint8_t* row = filtered + static_cast<size_t>(y) * (rowLength + 1);
        rows(static_cast<int>(y), row + 1);
        if (!layout.adaptiveFilters) continue;
        std::copy(row + 1, row + 1 + rowLength, current.begin());
        row[0] = filterAdaptively(row + 1, previous.data(), rowLength, bpp, candidate, best);
        previous.swap(current);
    }
}

// The zlib stream of the filtered rows, deflated at once into a buffer that holds it whole behind
// the chunk type, in IDAT chunks of at most idatBytes.
WriteStatus writeIdat(const Out& out, const uint8_t* filtered, size_t n, size_t idatBytes) {
    const size_t room = n + n / 100 + 17;
    const Bytes packed = allocate(room);
    if (!packed) return WriteStatus::noMemory;
    z_stream z{};
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return WriteStatus::zlibSetUp;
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
    if (deflateEnd(&z) != Z_OK && ended) return WriteStatus::zlibEnd;
    if (!ended) return WriteStatus::zlibData;
    if (written <= idatBytes) {
        std::memcpy(packed.get(), "IDAT", 4);
        writeChunk(out, packed.get(), written);
        return WriteStatus::ok;
    }
    std::vector<uint8_t> chunk;
    for (size_t at = 0; at < written; at += idatBytes) {
        const size_t length = std::min(idatBytes, written - at);
        chunk.assign({'I', 'D', 'A', 'T'});
        chunk.insert(chunk.end(), packed.get() + 4 + at, packed.get() + 4 + at + length);
        writeChunk(out, chunk.data(), length);
    }
    return WriteStatus::ok;
}

void writeIend(const Out& out) {
    const uint8_t chunk[4] = {'I', 'E', 'N', 'D'};
    writeChunk(out, chunk, 0);
}

} // namespace

WriteStatus writeImage(const ImageLayout& layout, const std::function<void(int, uint8_t*)>& rows,
                       const Out& out) {
    const size_t rowLength = static_cast<size_t>(layout.width) * (layout.palette ? 1 : 3);
    writeSignature(out);
    writeIhdr(out, layout);
    const size_t filteredBytes = (rowLength + 1) * static_cast<size_t>(layout.height);
    const Bytes filtered = allocate(filteredBytes);
    if (!filtered && filteredBytes > 0) return WriteStatus::noMemory;
    if (filtered) filterRows(layout, rows, filtered.get(), rowLength);
    if (layout.palette) writePlte(out, layout.paletteTable);
    if (layout.transparent) writeTrns(out, layout.palette);
    const WriteStatus status = writeIdat(out, filtered.get(), filteredBytes, layout.idatBytes);
    if (status != WriteStatus::ok) return status;
    writeIend(out);
    return WriteStatus::ok;
}

} // namespace png

std::vector<uint8_t> encodePng(const Surface& surface) {
    std::vector<uint8_t> file;
    if (surface.width <= 0 || surface.height <= 0 ||
        surface.pixels.size() != static_cast<size_t>(surface.width) * surface.height)
        return file;
    png::ImageLayout layout;
    layout.width = static_cast<uint32_t>(surface.width);
    layout.height = static_cast<uint32_t>(surface.height);
    layout.adaptiveFilters = true;
    layout.idatBytes = size_t{1} << 18;
    const auto rows = [&surface](int y, uint8_t* bytes) {
        const uint32_t* row = surface.row(y);
        for (int x = 0; x < surface.width; ++x) {
            bytes[3 * x] = static_cast<uint8_t>(row[x] >> 16);
            bytes[3 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
            bytes[3 * x + 2] = static_cast<uint8_t>(row[x]);
        }
    };
    const auto out = [&file](const uint8_t* bytes, size_t n) {
        const size_t at = file.size();
        file.resize(at + n);
        std::memcpy(file.data() + at, bytes, n);
    };
    if (png::writeImage(layout, rows, out) != png::WriteStatus::ok) return {};
    return file;
}

bool writePng(const Surface& surface, const std::string& path) {
    const std::vector<uint8_t> bytes = encodePng(surface);
    if (bytes.empty()) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
    return std::fclose(file.release()) == 0 && written;
}

} // namespace win
