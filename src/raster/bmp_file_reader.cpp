// BMP files read into the loaded image or straight onto a device, and images of icon files read
// into an RGB array. Every number is read little-endian; sizes, bit depths, palettes and runs
// are bounded by what the header declares and what the file holds, so a damaged file gives a
// status, never a read or write outside the buffers.
#include "kernel/plot_context.h"
#include "platform/regular_files.h"
#include "raster/bmp_file.h"
#include "raster/image_bytes.h"
#include "raster/loaded_image.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace kalvot {

namespace {

constexpr long long fileHeaderBytes = 14;
constexpr long long infoHeaderBytes = 40;

uint32_t le16(const uint8_t* p) {
    return static_cast<uint32_t>(p[0] | p[1] << 8);
}
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
int32_t les32(const uint8_t* p) {
    return static_cast<int32_t>(le32(p));
}

bool readExactly(std::FILE* file, void* bytes, size_t n) {
    return std::fread(bytes, 1, n, file) == n;
}
bool seekTo(std::FILE* file, long long offset) {
    return offset >= 0 && offset <= LONG_MAX &&
           std::fseek(file, static_cast<long>(offset), SEEK_SET) == 0;
}
// The file's length in bytes, or -1.
long long fileLength(std::FILE* file) {
    if (std::fseek(file, 0, SEEK_END) != 0) return -1;
    return std::ftell(file);
}

// The part of a bitmap info header both files share (its first 40 bytes).
struct InfoHeader {
    uint32_t size;
    int32_t width, height;
    int bits;
    uint32_t compression;
    uint32_t coloursUsed;
};

InfoHeader infoHeaderOf(const uint8_t* b) {
    InfoHeader h;
    h.size = le32(b);
    h.width = les32(b + 4);
    h.height = les32(b + 8);
    h.bits = static_cast<int>(le16(b + 14));
    h.compression = le32(b + 16);
    h.coloursUsed = le32(b + 32);
    return h;
}

// Bytes of a row: whole 32-bit words.
long long rowBytesOf(int bits, long long width) {
    return (bits * width + 31) / 32 * 4;
}

// The palette as read, 2^bits entries at most; indices past its entries take entry 0.
struct Palette {
    uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    int count = 0;
    // The entries the file holds (colours used, or 2^bits when that is 0), of which at most
    // 2^bits are read.
    long long inFile = 0;

    const uint8_t* rgbOf(unsigned index, uint8_t* rgb) const {
        if (static_cast<int>(index) >= count) index = 0;
        rgb[0] = red[index];
        rgb[1] = green[index];
        rgb[2] = blue[index];
        return rgb;
    }
};

// Reads the palette of a file of fewer than 24 bits from the file's position: entries of blue,
// green, red, reserved. False when the file ends first.
bool readPalette(std::FILE* file, int bits, uint32_t coloursUsed, Palette& palette) {
    const long long most = 1LL << bits;
    palette.inFile = coloursUsed == 0 ? most : coloursUsed;
    palette.count = static_cast<int>(std::min(palette.inFile, most));
    uint8_t entries[4 * 256];
    if (!readExactly(file, entries, 4 * static_cast<size_t>(palette.count))) return false;
    for (int i = 0; i < palette.count; ++i) {
        palette.blue[i] = entries[4 * i];
        palette.green[i] = entries[4 * i + 1];
        palette.red[i] = entries[4 * i + 2];
    }
    return true;
}

// Decodes width pixels of one uncompressed row of 1, 4, 8, 24 or 32 bits into RGB triples;
// 32-bit pixels are composited over white by their alpha.
void decodeRow(const uint8_t* row, int bits, int width, const Palette& palette, uint8_t* rgb) {
    for (int i = 0; i < width; ++i) {
        uint8_t* out = rgb + 3 * static_cast<size_t>(i);
        switch (bits) {
        case 32: {
            const uint8_t* p = row + 4 * static_cast<size_t>(i);
            const double a = p[3] / 255.0;
            for (int k = 0; k < 3; ++k)
                out[k] = static_cast<uint8_t>(p[2 - k] * a + 255.0 * (1.0 - a) + 0.5);
            break;
        }
        case 24: {
            const uint8_t* p = row + 3 * static_cast<size_t>(i);
            out[0] = p[2];
            out[1] = p[1];
            out[2] = p[0];
            break;
        }
        case 8:
            palette.rgbOf(row[i], out);
            break;
        case 4:
            palette.rgbOf(i % 2 == 0 ? row[i / 2] >> 4 : row[i / 2] & 15, out);
            break;
        default:
            palette.rgbOf(row[i / 8] >> (7 - i % 8) & 1, out);
            break;
        }
    }
}

// Where the decoded pixels go: rows and runs handed to storeImageRow at the device position of
// the image's top-left corner; pixels outside the image's width and height are dropped.
struct RowSink {
    PlotContext* ctx;
    int device, targetWidth, targetHeight, x, y;
    long long width, height;
    bool topDown;

    // n RGB pixels of file row r from column c onward.
    void store(long long r, long long c, const uint8_t* rgb, long long n) const {
        if (r < 0 || r >= height || c >= width || n <= 0) return;
        n = std::min(n, width - c);
        const long long row = topDown ? y + r : y + height - 1 - r;
        const long long column = x + c;
        if (row < INT_MIN || row > INT_MAX || column > INT_MAX) return;
        storeImageRow(targetWidth, ctx, rgb, nullptr, nullptr, static_cast<int>(column),
                      static_cast<int>(row), static_cast<int>(n), targetHeight, device);
    }
};

int readUncompressed(std::FILE* file, const InfoHeader& h, const Palette& palette,
                     const RowSink& sink, uint8_t* rgb) {
    const long long rowBytes = rowBytesOf(h.bits, sink.width);
    const ByteBuffer row = allocateBytes(static_cast<size_t>(rowBytes));
    if (!row) return BmpNoMemory;
    for (long long r = 0; r < sink.height; ++r) {
        if (!readExactly(file, row.get(), static_cast<size_t>(rowBytes))) return BmpBadFile;
        decodeRow(row.get(), h.bits, static_cast<int>(sink.width), palette, rgb);
        sink.store(r, 0, rgb, sink.width);
    }
    return BmpDone;
}

// RLE8 (4 = false) or RLE4 data up to the end-of-bitmap escape.
int readRunLengths(std::FILE* file, bool rle4, const Palette& palette, const RowSink& sink,
                   uint8_t* rgb) {
    int refill = 1, position = 0, filled = 0;
    uint8_t buffer[80];
    const auto next = [&] { return rleReadByte(file, &refill, &position, &filled, buffer); };
    // The pixels of a run or an absolute run, bounded by the row's width.
    const auto emit = [&](long long row, long long column, int n, const auto& indexAt) {
        const long long count = std::min<long long>(n, sink.width - column);
        for (long long i = 0; i < count; ++i)
            palette.rgbOf(indexAt(static_cast<int>(i)), rgb + 3 * i);
        sink.store(row, column, rgb, count);
    };
    long long column = 0, row = 0;
    for (;;) {
        const int count = next();
        const int value = next();
        if (count < 0 || value < 0) return BmpBadFile;
        if (count > 0) {
            emit(row, column, count,
                 [&](int i) { return rle4 ? (i % 2 == 0 ? value >> 4 : value & 15) : value; });
            column += count;
            continue;
        }
        switch (value) {
        case 0: // end of line
            column = 0;
            ++row;
            break;
        case 1: // end of bitmap
            return BmpDone;
        case 2: { // delta
            const int dx = next();
            const int dy = next();
            if (dx < 0 || dy < 0) return BmpBadFile;
            column += dx;
            row += dy;
            break;
        }
        default: { // absolute run of value pixels, padded to whole 16-bit words
            const int bytes = rle4 ? (value + 1) / 2 : value;
            uint8_t indices[255];
            for (int i = 0; i < bytes; ++i) {
                const int b = next();
                if (b < 0) return BmpBadFile;
                indices[i] = static_cast<uint8_t>(b);
            }
            if (bytes % 2 == 1 && next() < 0) return BmpBadFile;
            emit(row, column, value, [&](int i) {
                return rle4 ? (i % 2 == 0 ? indices[i / 2] >> 4 : indices[i / 2] & 15) : indices[i];
            });
            column += value;
            break;
        }
        }
    }
}

// Whether the depth and compression are ones the reader decodes: 1, 4, 8 and 24 bits
// uncompressed, RLE8 at 8 bits, RLE4 at 4 bits.
bool decodable(const InfoHeader& h) {
    switch (h.compression) {
    case 0:
        return h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24;
    case 1:
        return h.bits == 8;
    case 2:
        return h.bits == 4;
    default:
        return false;
    }
}

struct Target {
    int device, width, height, x, y;
};

// The file and info headers (their bytes from the start of the file, bmpHeaderBytes when the
// file has them) into h: status 0 when the reader takes them, else its status.
int parseHeaders(std::span<const uint8_t> headers, InfoHeader* h) {
    if (headers.size() < bmpHeaderBytes) return BmpBadFile;
    *h = infoHeaderOf(headers.data() + fileHeaderBytes);
    // Older, shorter headers are not read; longer ones are skipped past.
    if (h->size < infoHeaderBytes || !decodable(*h)) return BmpBadFile;
    if (h->width <= 0 || h->height == 0 || h->height == INT32_MIN) return BmpBadFile;
    if (h->height < 0 && h->compression != 0) return BmpBadFile;
    // A larger image than the image readers hold is refused as not enough memory.
    if (!imageSizeAllowed(h->width, std::abs(static_cast<long long>(h->height))))
        return BmpNoMemory;
    return BmpDone;
}

int decodeBmp(PlotContext* ctx, std::FILE* file, const Target& target) {
    const long long length = fileLength(file);
    uint8_t headers[bmpHeaderBytes];
    if (!seekTo(file, 0) || !readExactly(file, headers, sizeof headers)) return BmpBadFile;
    const uint32_t dataOffset = le32(headers + 10);
    InfoHeader h{};
    if (const int status = parseHeaders(headers, &h); status != BmpDone) return status;
    const bool topDown = h.height < 0;
    const long long width = h.width;
    const long long height = topDown ? -static_cast<long long>(h.height) : h.height;

    Palette palette;
    const long long paletteAt = fileHeaderBytes + h.size;
    if (h.bits < 24 &&
        (!seekTo(file, paletteAt) || !readPalette(file, h.bits, h.coloursUsed, palette)))
        return BmpBadFile;
    // The pixels start at the data offset; an offset inside the headers or the palette read (as
    // some writers leave it 0) means directly behind the palette read.
    const long long paletteEnd = paletteAt + 4LL * palette.count;
    const long long dataAt = dataOffset >= paletteEnd ? dataOffset : paletteEnd;
    if (h.compression == 0 && (length < 0 || dataAt + rowBytesOf(h.bits, width) * height > length))
        return BmpBadFile;
    if (!seekTo(file, dataAt)) return BmpBadFile;
    // Rows the file holds whole cannot fail it: a reading that only checks the file ends here.
    if (target.device == checkOnlyDevice && h.compression == 0) return BmpDone;

    LoadedImage* image = nullptr;
    if (target.device == 0) {
        image = newLoadedImage(ctx, h.width, static_cast<int>(height), false, target.width,
                               target.height);
        if (image == nullptr) return BmpNoMemory;
    }
    const ByteBuffer rgb = allocateBytes(3 * static_cast<size_t>(width));
    int status = BmpNoMemory;
    if (rgb) {
        const RowSink sink{ctx,      target.device, target.width, target.height, target.x,
                           target.y, width,         height,       topDown};
        status = h.compression == 0
                     ? readUncompressed(file, h, palette, sink, rgb.get())
                     : readRunLengths(file, h.compression == 2, palette, sink, rgb.get());
    }
    if (image != nullptr && status != BmpDone) freeLoadedImage(ctx);
    return status;
}

// Opens a regular file for binary reading; null otherwise (a directory holds no bytes to read,
// a pipe may never give any).
std::FILE* openForReading(const char* fileName) {
    return fileName != nullptr ? rtl::openRegularFile(fileName, "rb") : nullptr;
}

} // namespace

int readBmpHeader(std::span<const uint8_t> first, int* width, int* height) {
    *width = 0;
    *height = 0;
    InfoHeader h{};
    if (const int status = parseHeaders(first, &h); status != BmpDone) return status;
    *width = h.width;
    *height = h.height < 0 ? -h.height : h.height;
    return BmpDone;
}

int rleReadByte(std::FILE* file, int* refill, int* position, int* filled, uint8_t* buffer) {
    if (*refill != 0 || *position >= *filled) {
        *refill = 0;
        *position = 0;
        *filled = static_cast<int>(std::fread(buffer, 1, 80, file));
        if (*filled == 0) return -1;
    }
    return buffer[(*position)++];
}

void readBmpStream(PlotContext* ctx, std::FILE* file, int deviceCode, int targetWidth,
                   int targetHeight, int x, int y, int* status) {
    *status = decodeBmp(ctx, file, {deviceCode, targetWidth, targetHeight, x, y});
}

void readBmp(PlotContext* ctx, const char* fileName, int deviceCode, int /*unused*/,
             int targetWidth, int targetHeight, int x, int y, int* status) {
    std::FILE* f = openForReading(fileName);
    if (f == nullptr) {
        *status = BmpCannotOpen;
        return;
    }
    readBmpStream(ctx, f, deviceCode, targetWidth, targetHeight, x, y, status);
    std::fclose(f);
}

int readIconStream(std::FILE* file, uint8_t* rgb, int imageNumber, int* width, int* height) {
    uint8_t header[6];
    if (!seekTo(file, 0) || !readExactly(file, header, sizeof header) || le16(header + 2) != 1)
        return IconBadFile;
    if (imageNumber < 1 || imageNumber > static_cast<int>(le16(header + 4))) return IconNoSuchImage;
    uint8_t entry[16];
    if (!seekTo(file, 6 + 16LL * (imageNumber - 1)) || !readExactly(file, entry, sizeof entry))
        return IconBadFile;
    const int w = entry[0] == 0 ? 256 : entry[0];
    const int ht = entry[1] == 0 ? 256 : entry[1];
    *width = w;
    *height = ht;
    const long long offset = le32(entry + 12);

    uint8_t info[infoHeaderBytes];
    if (!seekTo(file, offset) || !readExactly(file, info, sizeof info)) return IconBadFile;
    const InfoHeader h = infoHeaderOf(info);
    // The header's width must be the directory's, and its height the directory's (colour rows
    // only) or twice it (colour rows and AND mask); images in PNG form have no such header.
    const bool depth = h.bits == 1 || h.bits == 4 || h.bits == 8 || h.bits == 24 || h.bits == 32;
    if (h.size < infoHeaderBytes || h.compression != 0 || !depth || h.width != w ||
        (h.height != ht && h.height != 2 * ht))
        return IconBadFile;
    Palette palette;
    if (h.bits < 24 && !readPalette(file, h.bits, h.coloursUsed, palette)) return IconBadFile;
    const long long rowBytes = rowBytesOf(h.bits, w);
    const long long pixelsAt = offset + h.size + 4 * palette.inFile;
    const ByteBuffer row = allocateBytes(static_cast<size_t>(rowBytes));
    if (!row) return IconNoMemory;
    if (!seekTo(file, pixelsAt)) return IconBadFile;
    for (int r = 0; r < ht; ++r) {
        if (!readExactly(file, row.get(), static_cast<size_t>(rowBytes))) return IconBadFile;
        decodeRow(row.get(), h.bits, w, palette, rgb + 3 * static_cast<size_t>(ht - 1 - r) * w);
    }
    if (h.height == ht || h.bits == 32) return IconDone;
    // The AND mask: a set bit makes its pixel white.
    const long long maskBytes = rowBytesOf(1, w);
    if (!seekTo(file, pixelsAt + rowBytes * ht)) return IconBadFile;
    for (int r = 0; r < ht; ++r) {
        if (!readExactly(file, row.get(), static_cast<size_t>(maskBytes))) return IconBadFile;
        uint8_t* out = rgb + 3 * static_cast<size_t>(ht - 1 - r) * w;
        for (int i = 0; i < w; ++i)
            if (row[i / 8] >> (7 - i % 8) & 1) std::memset(out + 3 * i, 255, 3);
    }
    return IconDone;
}

int readIconFile(const char* fileName, uint8_t* rgb, int /*unused*/, int imageNumber, int* width,
                 int* height) {
    std::FILE* f = openForReading(fileName);
    if (f == nullptr) return IconCannotOpen;
    const int result = readIconStream(f, rgb, imageNumber, width, height);
    std::fclose(f);
    return result;
}

} // namespace kalvot
