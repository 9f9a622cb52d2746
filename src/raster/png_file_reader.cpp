// The PNG reader: every colour type and bit depth of the PNG standard, Adam7 interlacing, tRNS
// transparency and the bKGD background. Outside data are checked before use: the header, every
// chunk's length against the bytes there are, the sizes of PLTE, tRNS and bKGD, and the image's
// size against what its compressed data can hold. Rows are inflated one at a time (the whole
// image only when interlaced) and handed to storeImageRow.
#include "devices/engine_hooks.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "platform/png_chunks.h"
#include "raster/image_bytes.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"

#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <vector>

namespace kalvot {

namespace {

enum PngColour : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// Deflate codes at most 258 bytes in 2 bits: a stream of n bytes holds at most about 1032 n.
constexpr uint64_t mostDeflateRatio = 1032;

struct PngInfo {
    int32_t width = 0, height = 0;
    size_t rowStride = 0; // a filtered row of the full width: its bytes and the filter byte
    uint8_t colourType = 0, bitDepth = 0;
    uint8_t filterMethod = 0, interlaceMethod = 0, compressionMethod = 0;
    bool backgroundPresent = false;
    bool hasAlpha = false;
    uint8_t background[3] = {0, 0, 0};
    std::span<const uint8_t> palette;      // PLTE data
    std::span<const uint8_t> transparency; // tRNS data kept
    bool paletteIndexOutside = false;      // an index beyond the palette was met
};

int channelsOf(uint8_t colourType) {
    switch (colourType) {
    case Grey:
    case Palette:
        return 1;
    case Rgb:
        return 3;
    case GreyAlpha:
        return 2;
    default:
        return 4;
    }
}

// The colour type and bit depth pairs of the PNG standard.
bool standardDepth(uint8_t colourType, uint8_t depth) {
    switch (colourType) {
    case Grey:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16;
    case Palette:
        return depth == 1 || depth == 2 || depth == 4 || depth == 8;
    case Rgb:
    case GreyAlpha:
    case Rgba:
        return depth == 8 || depth == 16;
    default:
        return false;
    }
}

// The filter distance: the bytes of one pixel, at least 1.
int pngBytesPerPixel(const PngInfo& info) {
    return std::max(1, channelsOf(info.colourType) * info.bitDepth / 8);
}

// The bytes of a row of `width` pixels.
size_t pngRowBytes(const PngInfo& info, uint64_t width) {
    return static_cast<size_t>((width * info.bitDepth * channelsOf(info.colourType) + 7) / 8);
}

struct Adam7Pass {
    int firstColumn, columnStep, firstRow, rowStep;
};
constexpr Adam7Pass adam7[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// The number of positions first, first + step, ... below size.
int passCount(int size, int first, int step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

// Reconstructs a filtered row (its filter type byte first) against the previous row.
void pngUnfilterRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t length,
                    int bytesPerPixel) {
    if (filter == 0 || filter > 4) return;
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    for (size_t i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous[i];
        const int c = i >= bpp ? previous[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + win::png::predictor(filter, a, b, c));
    }
}

// Expands n pixels of an unfiltered row into red, green, blue and, when there is an alpha row,
// opacities.
class RowExpander {
public:
    explicit RowExpander(PngInfo& info) : info_(info) {}

    void expand(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        switch (info_.colourType) {
        case Grey:
            pngExpandGrey(row, n, rgb, alpha);
            break;
        case Rgb:
            pngExpandRgb(row, n, rgb, alpha);
            break;
        case Palette:
            pngExpandPalette(row, n, rgb, alpha);
            break;
        case GreyAlpha:
            pngExpandGreyAlpha(row, n, rgb, alpha);
            break;
        default:
            pngExpandRgba(row, n, rgb, alpha);
            break;
        }
    }

private:
    // Sample i of a row of 1, 2, 4 or 8 bits per sample, most significant bits first.
    int sample(const uint8_t* row, size_t i) const {
        const int depth = info_.bitDepth;
        if (depth == 8) return row[i];
        const size_t perByte = static_cast<size_t>(8 / depth);
        const int shift = 8 - depth * static_cast<int>(i % perByte + 1);
        return (row[i / perByte] >> shift) & ((1 << depth) - 1);
    }

    void pngExpandGrey(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const std::span<const uint8_t> t = info_.transparency;
        if (info_.bitDepth == 16) {
            for (size_t i = 0; i < n; ++i) {
                const uint8_t* s = row + 2 * i;
                std::memset(rgb + 3 * i, s[0], 3);
                if (alpha) alpha[i] = t.size() >= 2 && s[0] == t[0] && s[1] == t[1] ? 0 : 255;
            }
            return;
        }
        const int scale = info_.bitDepth == 1   ? 255
                          : info_.bitDepth == 2 ? 85
                          : info_.bitDepth == 4 ? 17
                                                : 1;
        for (size_t i = 0; i < n; ++i) {
            const int v = sample(row, i);
            std::memset(rgb + 3 * i, v * scale, 3);
            if (alpha) alpha[i] = t.size() >= 2 && v == t[1] ? 0 : 255;
        }
    }

    void pngExpandRgb(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const std::span<const uint8_t> t = info_.transparency;
        const bool wide = info_.bitDepth == 16;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = row + (wide ? 6u : 3u) * i;
            for (size_t k = 0; k < 3; ++k) rgb[3 * i + k] = s[wide ? 2 * k : k];
            if (!alpha) continue;
            bool transparent = t.size() >= 6;
            for (size_t k = 0; k < (wide ? 6u : 3u) && transparent; ++k)
                transparent = wide ? s[k] == t[k] : s[k] == t[2 * k + 1];
            alpha[i] = transparent ? 0 : 255;
        }
    }

    void pngExpandPalette(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const std::span<const uint8_t> p = info_.palette, t = info_.transparency;
        for (size_t i = 0; i < n; ++i) {
            const int index = sample(row, i);
            size_t at = static_cast<size_t>(index) * 3;
            if (at + 3 > p.size()) {
                at = 0; // entry 0 stands in; the decode reports it at its end
                info_.paletteIndexOutside = true;
            }
            std::memcpy(rgb + 3 * i, p.data() + at, 3);
            if (alpha) alpha[i] = static_cast<size_t>(index) < t.size() ? t[index] : 255;
        }
    }

    void pngExpandGreyAlpha(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const size_t step = info_.bitDepth == 16 ? 4 : 2;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = row + step * i;
            std::memset(rgb + 3 * i, s[0], 3);
            if (alpha) alpha[i] = s[step / 2];
        }
    }

    void pngExpandRgba(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const size_t k = info_.bitDepth == 16 ? 2 : 1;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = row + 4 * k * i;
            rgb[3 * i] = s[0];
            rgb[3 * i + 1] = s[k];
            rgb[3 * i + 2] = s[2 * k];
            if (alpha) alpha[i] = s[3 * k];
        }
    }

    PngInfo& info_;
};

// Blends n pixels over the background colour by their opacities; the alpha row stays.
void compositeOverBackground(size_t n, uint8_t* rgb, const uint8_t background[3],
                             const uint8_t* alpha) {
    for (size_t i = 0; i < n; ++i) {
        const double a = alpha[i] / 255.0;
        for (int k = 0; k < 3; ++k)
            rgb[3 * i + k] =
                static_cast<uint8_t>(rgb[3 * i + k] * a + background[k] * (1.0 - a) + 0.5);
    }
}

// The zlib stream of the joined IDAT data, inflated a row at a time.
class RowInflater {
public:
    explicit RowInflater(std::span<const uint8_t> packed) {
        z_.next_in = const_cast<Bytef*>(packed.data());
        z_.avail_in = static_cast<uInt>(packed.size());
    }
    bool start() { return started_ = inflateInit(&z_) == Z_OK; }
    // Fills the row; false when the data are damaged.
    bool next(uint8_t* row, size_t n) {
        z_.next_out = row;
        z_.avail_out = static_cast<uInt>(n);
        const int result = inflate(&z_, Z_NO_FLUSH);
        filled_ = z_.avail_out == 0;
        ended_ = result == Z_STREAM_END;
        return result != Z_MEM_ERROR && result != Z_DATA_ERROR && result != Z_NEED_DICT;
    }
    bool filled() const { return filled_; }
    bool ended() const { return ended_; }
    // Ends the stream; false when inflateEnd fails.
    bool end() {
        if (!started_) return true;
        started_ = false;
        return inflateEnd(&z_) == Z_OK;
    }
    ~RowInflater() { end(); }

private:
    z_stream z_{};
    bool started_ = false;
    bool filled_ = false;
    bool ended_ = false;
};

// The row buffers of a decode: the filtered row and the previous one, the RGB row, the alpha
// row and the work row of direct drawing.
struct RowBuffers {
    ByteBuffer row, previous, rgb, alpha, work;
};

bool makeRowBuffers(const PngInfo& info, bool direct, RowBuffers& b) {
    const size_t pixels = static_cast<size_t>(info.width);
    b.row = allocateBytes(info.rowStride);
    b.previous = allocateBytes(info.rowStride);
    b.rgb = allocateBytes(3 * pixels);
    if (info.hasAlpha || !info.transparency.empty()) b.alpha = allocateBytes(pixels);
    const bool blends = direct && b.alpha && !info.backgroundPresent;
    if (blends) b.work = allocateBytes(3 * pixels);
    return b.row && b.previous && b.rgb &&
           (b.alpha || !(info.hasAlpha || !info.transparency.empty())) && (b.work || !blends);
}

struct Target {
    int device, width, height, x, y;
};

int pngDecodeRows(PlotContext* ctx, PngInfo& info, RowInflater& z, const Target& target) {
    RowBuffers b;
    if (!makeRowBuffers(info, target.device != 0, b)) return PngNoMemory;
    RowExpander expander(info);
    const size_t length = info.rowStride - 1;
    const int bpp = pngBytesPerPixel(info);
    const uint8_t* noAlpha = nullptr;
    // The image's rows and no more (data the stream holds beyond them belong to no row), at
    // device rows that an int holds.
    const int rows = static_cast<int>(std::min<long long>(
        info.height, std::numeric_limits<int>::max() - static_cast<long long>(target.y) + 1));
    for (int r = 0; r < rows; ++r) {
        const int y = target.y + r;
        if (!z.next(b.row.get(), info.rowStride)) return PngZlibData;
        uint8_t* samples = b.row.get() + 1;
        pngUnfilterRow(b.row[0], samples, b.previous.get() + 1, length, bpp);
        expander.expand(samples, info.width, b.rgb.get(), b.alpha.get());
        if (info.hasAlpha && info.backgroundPresent)
            compositeOverBackground(info.width, b.rgb.get(), info.background, b.alpha.get());
        storeImageRow(target.width, ctx, b.rgb.get(),
                      info.backgroundPresent ? noAlpha : b.alpha.get(), b.work.get(), target.x, y,
                      info.width, target.height, target.device);
        std::swap(b.row, b.previous);
        if (z.ended() || !z.filled()) break;
    }
    return info.paletteIndexOutside ? PngPaletteIndex : PngDone;
}

int pngDecodeAdam7(PlotContext* ctx, PngInfo& info, RowInflater& z, LoadedImage* image,
                   const Target& target) {
    RowBuffers b;
    if (!makeRowBuffers(info, target.device != 0, b)) return PngNoMemory;
    RowExpander expander(info);
    const int bpp = pngBytesPerPixel(info);
    bool over = false;
    for (const Adam7Pass& pass : adam7) {
        const int columns = passCount(info.width, pass.firstColumn, pass.columnStep);
        const int rows = passCount(info.height, pass.firstRow, pass.rowStep);
        if (columns == 0 || rows == 0) continue; // no data in the stream
        const size_t length = pngRowBytes(info, static_cast<uint64_t>(columns));
        std::memset(b.previous.get(), 0, info.rowStride);
        for (int r = 0; r < rows && !over; ++r) {
            if (!z.next(b.row.get(), length + 1)) return PngZlibData;
            uint8_t* samples = b.row.get() + 1;
            pngUnfilterRow(b.row[0], samples, b.previous.get() + 1, length, bpp);
            expander.expand(samples, columns, b.rgb.get(), b.alpha.get());
            if (info.hasAlpha && info.backgroundPresent)
                compositeOverBackground(columns, b.rgb.get(), info.background, b.alpha.get());
            const size_t imageRow = static_cast<size_t>(pass.firstRow + r * pass.rowStep) *
                                    static_cast<size_t>(info.width);
            for (size_t i = 0; i < static_cast<size_t>(columns); ++i) {
                const size_t at = imageRow + static_cast<size_t>(pass.firstColumn) +
                                  i * static_cast<size_t>(pass.columnStep);
                std::memcpy(image->rgb + 3 * at, b.rgb.get() + 3 * i, 3);
                if (b.alpha && image->alpha) image->alpha[at] = b.alpha[i];
            }
            std::swap(b.row, b.previous);
            over = z.ended() || !z.filled();
        }
        if (over) break;
    }
    if (target.device != 0) {
        const uint8_t* alpha = info.backgroundPresent ? nullptr : image->alpha;
        for (int r = 0; r < image->height; ++r) {
            const size_t at = static_cast<size_t>(r) * static_cast<size_t>(image->width);
            storeImageRow(image->targetWidth, ctx, image->rgb + 3 * at,
                          alpha ? alpha + at : nullptr, b.work.get(), target.x, target.y + r,
                          image->width, image->targetHeight, target.device);
        }
    }
    return info.paletteIndexOutside ? PngPaletteIndex : PngDone;
}

// IHDR, which must come first: the size, depth, colour type and methods.
bool readHeader(std::span<const uint8_t> file, PngInfo& info) {
    if (file.size() < 33 || win::png::getU32(file.data() + 8) != 13 ||
        std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return false;
    const uint8_t* d = file.data() + 16;
    const uint32_t width = win::png::getU32(d), height = win::png::getU32(d + 4);
    info.bitDepth = d[8];
    info.colourType = d[9];
    info.compressionMethod = d[10];
    info.filterMethod = d[11];
    info.interlaceMethod = d[12];
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        !standardDepth(info.colourType, info.bitDepth) || info.interlaceMethod > 1)
        return false;
    info.width = static_cast<int32_t>(width);
    info.height = static_cast<int32_t>(height);
    info.hasAlpha = info.colourType == GreyAlpha || info.colourType == Rgba;
    info.rowStride = pngRowBytes(info, width) + 1;
    return true;
}

// bKGD: the background colour, or for palette images the index, read once the palette is.
bool readBackground(std::span<const uint8_t> data, PngInfo& info) {
    const bool wide = info.bitDepth == 16;
    switch (info.colourType) {
    case Palette:
        if (data.empty()) return false;
        info.background[0] = data[0];
        break;
    case Grey:
    case GreyAlpha:
        if (data.size() < 2) return false;
        std::memset(info.background, wide ? data[0] : data[1], 3);
        break;
    default:
        if (data.size() < 6) return false;
        for (int k = 0; k < 3; ++k) info.background[k] = data[2 * k + (wide ? 0 : 1)];
        break;
    }
    info.backgroundPresent = true;
    return true;
}

// The chunks behind IHDR up to IEND (or the end of the bytes): PLTE and tRNS kept, IDAT joined,
// bKGD read, the others skipped. A chunk that runs past the end of the file ends the chunks,
// with the IDAT data it holds.
int readChunks(std::span<const uint8_t> file, PngInfo& info, std::vector<uint8_t>& packed) {
    size_t at = 33;
    while (file.size() - at >= 8) {
        const uint32_t length = win::png::getU32(file.data() + at);
        const uint8_t* type = file.data() + at + 4;
        at += 8;
        const size_t available = std::min<size_t>(length, file.size() - at);
        const std::span<const uint8_t> data = file.subspan(at, available);
        auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
        if (is("IEND")) break;
        if (is("IDAT")) {
            packed.insert(packed.end(), data.begin(), data.end());
        } else if (available < length) {
            break;
        } else if (is("PLTE")) {
            if (length % 3 != 0 || length == 0 || length > 768) return PngBadFile;
            info.palette = data;
        } else if (is("tRNS")) {
            if (info.colourType == Grey || info.colourType == Rgb || info.colourType == Palette) {
                // A grey sample needs two bytes, an RGB colour six.
                if ((info.colourType == Grey && length < 2) ||
                    (info.colourType == Rgb && length < 6))
                    return PngBadFile;
                info.transparency = data;
            }
        } else if (is("bKGD")) {
            if (!readBackground(data, info)) return PngBadFile;
        }
        if (available < length) break;
        at += length;
        if (file.size() - at < 4) break; // the CRC, read and not checked
        at += 4;
    }
    return PngDone;
}

// The filtered bytes of the whole image, as the stream must hold them.
uint64_t filteredImageBytes(const PngInfo& info) {
    if (info.interlaceMethod == 0) return static_cast<uint64_t>(info.height) * info.rowStride;
    uint64_t total = 0;
    for (const Adam7Pass& pass : adam7) {
        const int columns = passCount(info.width, pass.firstColumn, pass.columnStep);
        const int rows = passCount(info.height, pass.firstRow, pass.rowStep);
        if (columns > 0 && rows > 0)
            total += static_cast<uint64_t>(rows) *
                     (pngRowBytes(info, static_cast<uint64_t>(columns)) + 1);
    }
    return total;
}

int decodePng(PlotContext* ctx, std::span<const uint8_t> file, const Target& target) {
    PngInfo info;
    std::vector<uint8_t> packed;
    if (!readHeader(file, info)) return PngBadFile;
    try {
        if (const int status = readChunks(file, info, packed); status != PngDone) return status;
    } catch (const std::bad_alloc&) {
        return PngNoMemory;
    }
    if (info.colourType == Palette) {
        // A palette image needs its palette, and a bKGD index an entry of it.
        const size_t entry = static_cast<size_t>(info.background[0]) * 3;
        if (info.palette.empty() || (info.backgroundPresent && entry + 3 > info.palette.size()))
            return PngBadFile;
        if (info.backgroundPresent) std::memcpy(info.background, info.palette.data() + entry, 3);
    }
    // What the compressed data cannot hold is not allocated for; zlib takes 4 GiB at most.
    if (packed.empty() || packed.size() > std::numeric_limits<uInt>::max() ||
        filteredImageBytes(info) > mostDeflateRatio * packed.size() + mostDeflateRatio)
        return PngBadFile;
    LoadedImage* image = nullptr;
    const bool interlaced = info.interlaceMethod != 0;
    if (target.device == 0 || interlaced) {
        image = newLoadedImage(ctx, info.width, info.height,
                               info.hasAlpha || !info.transparency.empty(), target.width,
                               target.height);
        if (image == nullptr) return PngNoMemory;
        image->alphaIgnored = 0;
    }
    RowInflater z(packed);
    int status = PngZlibSetUp;
    if (z.start())
        status = interlaced ? pngDecodeAdam7(ctx, info, z, image, target)
                            : pngDecodeRows(ctx, info, z, target);
    if (!z.end() && status == PngDone) status = PngInflateEnd;
    if (image != nullptr && (status != PngDone || target.device != 0)) freeLoadedImage(ctx);
    return status;
}

} // namespace

void readPngBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                  int targetHeight, int x, int y, int* status) {
    *status = decodePng(ctx, file, {deviceCode, targetWidth, targetHeight, x, y});
}

void readPng(PlotContext* ctx, const char* fileName, int deviceCode, int /*unused*/,
             int targetWidth, int targetHeight, int x, int y, int* status) {
    std::FILE* f = fileName != nullptr ? std::fopen(fileName, "rb") : nullptr;
    if (f == nullptr) {
        *status = PngCannotOpen;
        return;
    }
    // Only a regular file has the size it reports: a directory opens, but its size is no
    // number of bytes to read.
    struct stat info {};
    long size = -1;
    if (::fstat(::fileno(f), &info) == 0 && S_ISREG(info.st_mode) &&
        std::fseek(f, 0, SEEK_END) == 0)
        size = std::ftell(f);
    ByteBuffer bytes = size >= 0 ? allocateBytes(static_cast<size_t>(size)) : nullptr;
    const bool read =
        bytes && std::fseek(f, 0, SEEK_SET) == 0 &&
        std::fread(bytes.get(), 1, static_cast<size_t>(size), f) == static_cast<size_t>(size);
    std::fclose(f);
    if (!read) {
        *status = size >= 0 && !bytes ? PngNoMemory : PngCannotOpen;
        return;
    }
    readPngBytes(ctx, {bytes.get(), static_cast<size_t>(size)}, deviceCode, targetWidth,
                 targetHeight, x, y, status);
}

} // namespace kalvot
