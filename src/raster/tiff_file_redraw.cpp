// The TIFF device's own files read again for drawing them into the picture: little-endian, one
// uncompressed row a strip, palette (with the ColorMap that becomes the colour table), RGB or
// bilevel; the rows found through the strip offsets the file gives.
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "platform/regular_files.h"
#include "raster/file_type.h"
#include "raster/loaded_image.h"
#include "raster/tiff_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace kalvot {

namespace {

uint32_t little16(const uint8_t* b) {
    return uint32_t{b[0]} | uint32_t{b[1]} << 8;
}
uint32_t little32(const uint8_t* b) {
    return little16(b) | little16(b + 2) << 16;
}

// What the directory says; false when it is not one of the TIFF device's directories. Its
// entries are taken as the image readers take them: a tag given twice from its first entry, a
// single value of any integer type that holds it, a FillOrder that is not one value ignored.
struct DeviceDirectory {
    uint32_t width = 0, height = 0, compression = 1, photometric = 0;
    uint32_t stripCount = 0, stripType = 0, stripOffsets = 0;
    uint32_t mapCount = 0, mapOffset = 0;
    uint32_t entries = 0, next = 0;
    // Entries the device writes one way or not at all: the bits per sample (three for an RGB
    // page), the samples a pixel, the fill order and the samples' format.
    uint32_t samples = 0, fillOrder = 1;
    struct Values {
        uint32_t type = 3, count = 0;
        uint8_t field[4] = {};
    } bitsArray, formatArray;
    bool formatGiven = false;
};

// The bytes of the largest directory the device writes: the entry count, 14 entries and the
// next directory's offset.
constexpr size_t largestDirectory = 2 + 12 * 14 + 4;

// The directory from its bytes (those of the file from its offset on, up to largestDirectory).
bool parseDirectory(std::span<const uint8_t> directory, DeviceDirectory& d) {
    if (directory.size() < 2) return false;
    const uint8_t* at = directory.data();
    d.entries = little16(at);
    if (d.entries != 10 && d.entries != 11 && d.entries != 13 && d.entries != 14) return false;
    if (directory.size() < 2 + 12 * size_t{d.entries} + 4) return false;
    TiffFirstEntries given;
    for (uint32_t i = 0; i < d.entries; ++i) {
        const uint8_t* e = at + 2 + 12 * i;
        const uint32_t tag = little16(e);
        const uint32_t type = little16(e + 2);
        const uint32_t count = little32(e + 4);
        if (!given.first(static_cast<uint16_t>(tag))) continue;
        // A single value; values that take more than the field's four bytes lie at the offset
        // that the whole field holds. An entry that is not one integer value leaves what it
        // would set: the sizes, the compression and the photometric interpretation 0 and the
        // samples UINT32_MAX, which refuse the page; the fill order 1, as libtiff ignores it.
        const auto single = [&](uint32_t& value) {
            uint32_t v = 0;
            if (tiffSingleValue(type, count, e + 8, true, &v)) value = v;
        };
        const uint32_t offset = little32(e + 8);
        DeviceDirectory::Values values{type, count, {e[8], e[9], e[10], e[11]}};
        switch (tag) {
        case 256:
            single(d.width);
            break;
        case 257:
            single(d.height);
            break;
        case 258:
            d.bitsArray = values;
            break;
        case 266:
            single(d.fillOrder);
            break;
        case 277:
            d.samples = UINT32_MAX;
            single(d.samples);
            break;
        case 339:
            d.formatArray = values;
            d.formatGiven = true;
            break;
        case 259:
            d.compression = 0;
            single(d.compression);
            break;
        case 262:
            single(d.photometric);
            break;
        case 273:
            d.stripCount = count;
            d.stripType = type;
            d.stripOffsets = offset;
            break;
        case 320:
            d.mapCount = count;
            d.mapOffset = offset;
            break;
        default:
            break;
        }
    }
    d.next = little32(at + 2 + 12 * d.entries);
    return true;
}

// The directory of a file of the TIFF device: "I" first, the directory where the header points.
bool readDirectory(const uint8_t* file, size_t size, DeviceDirectory& d) {
    if (size < 8 || file[0] != 'I') return false;
    const uint32_t at = little32(file + 4);
    if (at > size) return false;
    return parseDirectory({file + at, std::min(size - at, largestDirectory)}, d);
}

// The same from the open file of size bytes: its header and directory alone are read.
bool readDirectory(std::FILE* file, long long size, DeviceDirectory& d) {
    uint8_t header[8];
    if (size < 8 || std::fread(header, 1, 8, file) != 8 || header[0] != 'I') return false;
    const uint32_t at = little32(header + 4);
    if (at > size) return false;
    uint8_t directory[largestDirectory];
    const size_t n = static_cast<size_t>(std::min<long long>(size - at, largestDirectory));
    if (std::fseek(file, static_cast<long>(at), SEEK_SET) != 0 ||
        std::fread(directory, 1, n, file) != n)
        return false;
    return parseDirectory({directory, n}, d);
}

// The page the directory describes, as the device writes it: its kind and size. 0, or the
// warning: 56 for a directory the device does not write, 53 for a page of more pixels than the
// image readers take (maxImagePixels). Its rows are handed on at 3 bytes a pixel, which the
// file's bits do not bound (a bilevel pixel is one bit of it).
int pageOf(const DeviceDirectory& d, WtiffImage& image) {
    switch (d.photometric) {
    case 1:
        image.kind = WtiffImage::Bilevel;
        break;
    case 2:
        image.kind = WtiffImage::Rgb;
        break;
    case 3:
        image.kind = WtiffImage::Palette;
        break;
    default:
        return 56;
    }
    const bool rgb = image.kind == WtiffImage::Rgb;
    if (d.next != 0 || (rgb && (d.entries == 11 || d.entries == 14))) return 56;
    if (d.width == 0 || d.height == 0 || d.width > 0x7FFFFFFF || d.height > 0x7FFFFFFF ||
        d.compression != 1 || d.stripCount != d.height || d.stripType != 4)
        return 56;
    // Bytes whose bits come in reverse order, or another number of samples than the device's,
    // would be drawn as something the file does not hold.
    if (d.fillOrder != 1 || (d.samples != 0 && d.samples != (rgb ? 3u : 1u))) return 56;
    if (!imageSizeAllowed(d.width, d.height)) return 53;
    image.width = static_cast<int>(d.width);
    image.height = static_cast<int>(d.height);
    image.bytesPerRow = image.kind == WtiffImage::Bilevel ? (size_t{d.width} + 7) / 8
                                                          : size_t{d.width} * (rgb ? 3 : 1);
    return 0;
}

// Whether the first values of a per-sample entry, for the page's samples, are all `expected`, as
// the image readers take such an entry: one value for every sample, else one each (fewer describe
// some samples only), of any integer type, all of them in the file.
bool samplesAre(std::span<const uint8_t> file, const DeviceDirectory::Values& v, uint32_t samples,
                uint32_t expected) {
    if (!tiffIntegerType(v.type) || v.count == 0 || (v.count != 1 && v.count < samples))
        return false;
    const size_t size = tiffTypeSize(v.type);
    const uint8_t* values = v.field;
    if (uint64_t{v.count} * size > 4) {
        const uint32_t offset = little32(v.field);
        if (offset > file.size() || file.size() - offset < uint64_t{v.count} * size) return false;
        values = file.data() + offset;
    }
    for (uint32_t k = 0; k < std::min(v.count, samples); ++k) {
        uint32_t value = 0;
        for (size_t i = 0; i < size; ++i) value |= uint32_t{values[k * size + i]} << 8 * i;
        if (value != expected) return false;
    }
    return true;
}

// Whether the page's rows and a palette page's ColorMap lie inside the file, and its samples are
// the device's bytes (bits).
bool rowsInFile(const DeviceDirectory& d, WtiffImage& image) {
    const size_t size = image.size;
    const uint8_t* file = image.bytes.get();
    // The rows' offsets (the only offset of a one-row image is the value itself).
    image.stripOffsets = d.stripOffsets;
    if (d.height > 1 && (d.stripOffsets > size || (size - d.stripOffsets) / 4 < d.height))
        return false;
    for (uint32_t row = 0; row < d.height; ++row) {
        const uint32_t offset =
            d.height == 1 ? d.stripOffsets : little32(file + d.stripOffsets + 4 * size_t{row});
        if (offset > size || size - offset < image.bytesPerRow) return false;
    }
    // Samples of another kind than the device's unsigned bytes (bits for a bilevel page).
    const uint32_t samples = image.kind == WtiffImage::Rgb ? 3 : 1;
    if (!samplesAre({file, size}, d.bitsArray, samples,
                    image.kind == WtiffImage::Bilevel ? 1 : 8) ||
        (d.formatGiven && !samplesAre({file, size}, d.formatArray, samples, 1)))
        return false;
    return image.kind != WtiffImage::Palette ||
           (d.mapCount == 768 && d.mapOffset <= size && size - d.mapOffset >= 2 * 768);
}

// The ColorMap as the colour table, through myvlt (the routine's name kept for its warnings).
void setColourTableFrom(PlotContext* ctx, const uint8_t* map) {
    float red[256], green[256], blue[256];
    for (int i = 0; i < 256; ++i) {
        red[i] = static_cast<float>(little16(map + 2 * i)) / 65535.0f;
        green[i] = static_cast<float>(little16(map + 512 + 2 * i)) / 65535.0f;
        blue[i] = static_cast<float>(little16(map + 1024 + 2 * i)) / 65535.0f;
    }
    char name[sizeof ctx->message.routineName];
    std::memcpy(name, ctx->message.routineName, sizeof name);
    myvlt(red, green, blue, 256);
    std::memcpy(ctx->message.routineName, name, sizeof name);
}

// One file row: indices or RGB triples as they are, bits as black (0) and white (1).
void decodeRow(const WtiffImage& image, int row, uint8_t* out) {
    const uint8_t* file = image.bytes.get();
    const uint32_t offset =
        image.height == 1 ? image.stripOffsets
                          : little32(file + image.stripOffsets + 4 * static_cast<size_t>(row));
    const uint8_t* bytes = file + offset;
    if (image.kind != WtiffImage::Bilevel) {
        std::memcpy(out, bytes, image.bytesPerRow);
        return;
    }
    for (int i = 0; i < image.width; ++i)
        std::memset(out + 3 * i, (bytes[i / 8] >> (7 - i % 8) & 1) != 0 ? 255 : 0, 3);
}

} // namespace

bool wtiffOpen(PlotContext* ctx, const char* fileName, WtiffImage& image) {
    const int code = ctx->session.deviceCode;
    if ((code >= 101 && code <= 500) || code > 700) {
        warn(ctx, 40);
        return false;
    }
    long long size = -1;
    const OpenFile file(fileName != nullptr ? rtl::openRegularFile(fileName, "rb", &size)
                                            : nullptr);
    if (!file || size < 0) {
        warn(ctx, 36);
        return false;
    }
    if (size > wtiffLargestFile) {
        warn(ctx, 53);
        return false;
    }
    // The directory first: a file that is not the device's, or a page beyond the bound, is
    // refused before any buffer is made for it.
    DeviceDirectory d;
    const int warning = readDirectory(file.get(), size, d) ? pageOf(d, image) : 56;
    if (warning != 0) {
        warn(ctx, warning);
        return false;
    }
    image.bytes = allocateBytes(static_cast<size_t>(size));
    if (!image.bytes) {
        warn(ctx, 53);
        return false;
    }
    if (std::fseek(file.get(), 0, SEEK_SET) != 0 ||
        std::fread(image.bytes.get(), 1, static_cast<size_t>(size), file.get()) !=
            static_cast<size_t>(size)) {
        warn(ctx, 36);
        return false;
    }
    image.size = static_cast<size_t>(size);
    return wtiffTake(ctx, image);
}

bool wtiffTake(PlotContext* ctx, WtiffImage& image) {
    DeviceDirectory d;
    int warning = readDirectory(image.bytes.get(), image.size, d) ? pageOf(d, image) : 56;
    if (warning == 0 && !rowsInFile(d, image)) warning = 56;
    if (warning != 0) {
        warn(ctx, warning);
        return false;
    }
    if (image.kind == WtiffImage::Palette) setColourTableFrom(ctx, image.bytes.get() + d.mapOffset);
    return true;
}

bool wtiffRows(PlotContext* ctx, const WtiffImage& image,
               const std::function<void(const uint8_t*, int, int, int)>& row) {
    const ImageFileOptions& f = ctx->output.imageFiles;
    long long x0 = 0, y0 = 0, nx = image.width, ny = image.height;
    if (f.wtiffWindowOn == 1) {
        // A window starting before the image starts at its edge.
        x0 = std::max(0, f.wtiffWindow[0]);
        y0 = std::max(0, f.wtiffWindow[1]);
        nx = f.wtiffWindow[2];
        ny = f.wtiffWindow[3];
    }
    const long long yEnd = std::min<long long>(y0 + ny, image.height);
    if (x0 + nx > image.width) nx = image.width - x0;
    if (nx <= 0 || y0 >= yEnd) return true;
    const size_t pixelBytes = image.rgbRows() ? 3 : 1;
    const ByteBuffer buffer = allocateBytes(static_cast<size_t>(image.width) * pixelBytes);
    if (!buffer) {
        warn(ctx, 53);
        return false;
    }
    for (long long r = y0; r < yEnd; ++r) {
        decodeRow(image, static_cast<int>(r), buffer.get());
        row(buffer.get() + x0 * pixelBytes, f.wtiffPosition[0],
            static_cast<int>(f.wtiffPosition[1] + (r - y0)), static_cast<int>(nx));
    }
    return true;
}

} // namespace kalvot
