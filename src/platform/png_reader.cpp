// The PNG reader: IHDR, then the chunks up to IEND (PLTE and tRNS kept, IDAT joined, bKGD read),
// then the rows inflated one at a time, unfiltered, expanded to red, green, blue and opacity and
// handed out, pass by pass for an interlaced image.
#include "platform/png_reader.h"

#include "platform/allocation.h"
#include "platform/png_chunks.h"
#include "platform/regular_files.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ios>
#include <limits>
#include <memory>
#include <new>

namespace win {

namespace png {

namespace {

enum PngColour : uint8_t { Grey = 0, Rgb = 2, Palette = 3, GreyAlpha = 4, Rgba = 6 };

// Deflate codes at most 258 bytes in 2 bits: a stream of n bytes holds at most about 1032 n.
constexpr uint64_t mostDeflateRatio = 1032;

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

struct Adam7Pass {
    int firstColumn, columnStep, firstRow, rowStep;
};
constexpr Adam7Pass adam7[7] = {{0, 8, 0, 8}, {4, 8, 0, 8}, {0, 4, 4, 8}, {2, 4, 0, 4},
                                {0, 2, 2, 4}, {1, 2, 0, 2}, {0, 1, 1, 2}};

// The number of positions first, first + step, ... below size.
int passCount(int size, int first, int step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

struct FreeBytes {
    void operator()(uint8_t* p) const { std::free(p); }
};
using Bytes = std::unique_ptr<uint8_t[], FreeBytes>;

// A zero-filled block of n bytes (at least one), counted as the system's allocations are.
Bytes allocate(size_t n) {
    return Bytes(static_cast<uint8_t*>(rtl::allocateZeroed(n > 0 ? n : 1, 1)));
}

// Reconstructs a filtered row against the previous row (filter types 0 to 4; others leave it).
void unfilterRow(uint8_t filter, uint8_t* row, const uint8_t* previous, size_t length,
                 int bytesPerPixel) {
    if (filter == 0 || filter > 4) return;
    const size_t bpp = static_cast<size_t>(bytesPerPixel);
    for (size_t i = 0; i < length; ++i) {
        const int a = i >= bpp ? row[i - bpp] : 0;
        const int b = previous[i];
        const int c = i >= bpp ? previous[i - bpp] : 0;
        row[i] = static_cast<uint8_t>(row[i] + predictor(filter, a, b, c));
    }
}

// Blends n pixels over the background colour by their opacities; the alpha row stays.
void blendOverBackground(size_t n, uint8_t* rgb, const uint8_t background[3],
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
    // Whether the stream ends here, with no byte after the image's.
    bool endsHere() {
        if (ended_) return true;
        uint8_t extra = 0;
        return next(&extra, 1) && ended_ && !filled_;
    }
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

} // namespace

struct Decoder::State {
    std::span<const uint8_t> file;
    ReadPolicy policy;
    ImageInfo image;
    size_t rowStride = 0; // a filtered row of the full width: its bytes and the filter byte
    uint8_t colourType = 0, bitDepth = 0;
    bool hasAlpha = false; // an alpha channel
    uint8_t background[3] = {0, 0, 0};
    std::span<const uint8_t> palette;      // PLTE data
    std::span<const uint8_t> transparency; // tRNS data kept
    bool paletteIndexOutside = false;      // an index beyond the palette was met
    std::vector<uint8_t> packed;           // the joined IDAT data

    // The filter distance: the bytes of one pixel, at least 1.
    int bytesPerPixel() const { return std::max(1, channelsOf(colourType) * bitDepth / 8); }
    // The bytes of a row of `width` pixels.
    size_t rowBytes(uint64_t width) const {
        return static_cast<size_t>((width * bitDepth * channelsOf(colourType) + 7) / 8);
    }
    PngStatus readHeader(const uint8_t* d);
    PngStatus readLenientHeader();
    PngStatus readStrictChunks(bool headerOnly = false);
    PngStatus readLenientChunks();
    bool readBackground(std::span<const uint8_t> data);
    PngStatus keepChunk(const uint8_t* type, std::span<const uint8_t> data);
    uint64_t filteredImageBytes() const;
    PngStatus decodeRows(const PixelRun& run, int rowLimit);
    PngStatus decodeAdam7(const PixelRun& run);
    PngStatus finish(RowInflater& z, bool everyRow);
};

namespace {

// Expands n pixels of an unfiltered row into red, green, blue and, when there is an alpha row,
// opacities.
class RowExpander {
public:
    explicit RowExpander(Decoder::State& info) : info_(info) {}

    void expand(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        switch (info_.colourType) {
        case Grey:
            expandGrey(row, n, rgb, alpha);
            break;
        case Rgb:
            expandRgb(row, n, rgb, alpha);
            break;
        case Palette:
            expandPalette(row, n, rgb, alpha);
            break;
        case GreyAlpha:
            expandGreyAlpha(row, n, rgb, alpha);
            break;
        default:
            expandRgba(row, n, rgb, alpha);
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

    void expandGrey(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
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

    void expandRgb(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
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

    void expandPalette(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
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

    void expandGreyAlpha(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const size_t step = info_.bitDepth == 16 ? 4 : 2;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = row + step * i;
            std::memset(rgb + 3 * i, s[0], 3);
            if (alpha) alpha[i] = s[step / 2];
        }
    }

    void expandRgba(const uint8_t* row, size_t n, uint8_t* rgb, uint8_t* alpha) {
        const size_t k = info_.bitDepth == 16 ? 2 : 1;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* s = row + 4 * k * i;
            rgb[3 * i] = s[0];
            rgb[3 * i + 1] = s[k];
            rgb[3 * i + 2] = s[2 * k];
            if (alpha) alpha[i] = s[3 * k];
        }
    }

    Decoder::State& info_;
};

// The row buffers of a decode: the filtered row and the previous one, the RGB row and the alpha
// row.
struct RowBuffers {
    Bytes row, previous, rgb, alpha;
};

bool makeRowBuffers(const Decoder::State& s, RowBuffers& b) {
    const size_t pixels = static_cast<size_t>(s.image.width);
    b.row = allocate(s.rowStride);
    b.previous = allocate(s.rowStride);
    b.rgb = allocate(3 * pixels);
    if (s.image.transparency) b.alpha = allocate(pixels);
    return b.row && b.previous && b.rgb && (b.alpha || !s.image.transparency);
}

} // namespace

// Width, height, depth, colour type and methods from IHDR's 13 bytes at d.
PngStatus Decoder::State::readHeader(const uint8_t* d) {
    const uint32_t width = getU32(d), height = getU32(d + 4);
    bitDepth = d[8];
    colourType = d[9];
    const uint8_t compression = d[10], filterMethod = d[11], interlace = d[12];
    if (width == 0 || height == 0 || width > 0x7FFFFFFF || height > 0x7FFFFFFF ||
        !standardDepth(colourType, bitDepth) || interlace > 1 ||
        (policy.strict && (compression != 0 || filterMethod != 0)))
        return PngStatus::badHeader;
    if (static_cast<uint64_t>(width) * height > policy.largestPixels ||
        width > policy.largestSide || height > policy.largestSide)
        return PngStatus::tooLarge;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.interlaced = interlace == 1;
    hasAlpha = colourType == GreyAlpha || colourType == Rgba;
    rowStride = rowBytes(width) + 1;
    return PngStatus::ok;
}

// bKGD: the background colour, or for palette images the index, read once the palette is.
bool Decoder::State::readBackground(std::span<const uint8_t> data) {
    const bool wide = bitDepth == 16;
    switch (colourType) {
    case Palette:
        if (data.empty()) return false;
        background[0] = data[0];
        break;
    case Grey:
    case GreyAlpha:
        if (data.size() < 2) return false;
        std::memset(background, wide ? data[0] : data[1], 3);
        break;
    default:
        if (data.size() < 6) return false;
        for (int k = 0; k < 3; ++k) background[k] = data[2 * k + (wide ? 0 : 1)];
        break;
    }
    image.backgroundPresent = true;
    return true;
}

// A chunk behind IHDR (not IEND): PLTE and tRNS kept, IDAT joined, bKGD read, the others passed
// over.
PngStatus Decoder::State::keepChunk(const uint8_t* type, std::span<const uint8_t> data) {
    auto is = [type](const char* name) { return std::memcmp(type, name, 4) == 0; };
    if (is("IDAT")) {
        packed.insert(packed.end(), data.begin(), data.end());
    } else if (is("PLTE")) {
        if (data.size() % 3 != 0 || data.empty() || data.size() > 768) return PngStatus::badHeader;
        palette = data;
    } else if (is("tRNS")) {
        if (colourType == Grey || colourType == Rgb || colourType == Palette) {
            // A grey sample needs two bytes, an RGB colour six.
            if ((colourType == Grey && data.size() < 2) || (colourType == Rgb && data.size() < 6))
                return PngStatus::badHeader;
            transparency = data;
        }
    } else if (is("bKGD")) {
        if (!readBackground(data)) return PngStatus::badHeader;
    } else if (policy.strict && (type[0] & 0x20) == 0) {
        return PngStatus::unsupported; // a critical chunk not read here
    }
    return PngStatus::ok;
}

PngStatus Decoder::State::readStrictChunks(bool headerOnly) {
    ChunkReader chunks(file);
    if (!chunks.signatureMatches()) return PngStatus::notPng;
    bool haveHeader = false;
    for (;;) {
        Chunk chunk;
        switch (chunks.next(chunk)) {
        case ChunkStatus::ok:
            break;
        case ChunkStatus::truncated:
            return PngStatus::truncated;
        case ChunkStatus::tooLong:
            return PngStatus::badData;
        case ChunkStatus::badCrc:
            return PngStatus::badCrc;
        }
        if (chunk.is("IHDR")) {
            if (haveHeader || chunk.data.size() != 13) return PngStatus::badHeader;
            if (const PngStatus s = readHeader(chunk.data.data()); s != PngStatus::ok) return s;
            if (headerOnly) return PngStatus::ok;
            haveHeader = true;
        } else if (!haveHeader) {
            return PngStatus::badHeader; // IHDR must come first
        } else if (chunk.is("IEND")) {
            return PngStatus::ok;
        } else if (const PngStatus s = keepChunk(chunk.type, chunk.data); s != PngStatus::ok) {
            return s;
        }
    }
}

// A chunk that runs past the end of the file ends the chunks, with the IDAT data it holds; CRCs
// are passed over.
// IHDR at its place behind the signature, which is not looked at.
PngStatus Decoder::State::readLenientHeader() {
    if (file.size() < 33 || getU32(file.data() + 8) != 13 ||
        std::memcmp(file.data() + 12, "IHDR", 4) != 0)
        return PngStatus::badHeader;
    return readHeader(file.data() + 16);
}

PngStatus Decoder::State::readLenientChunks() {
    if (const PngStatus s = readLenientHeader(); s != PngStatus::ok) return s;
    size_t at = 33;
    while (file.size() - at >= 8) {
        const uint32_t length = getU32(file.data() + at);
        const uint8_t* type = file.data() + at + 4;
        at += 8;
        const size_t available = std::min<size_t>(length, file.size() - at);
        const std::span<const uint8_t> data = file.subspan(at, available);
        if (std::memcmp(type, "IEND", 4) == 0) break;
        if (available < length && std::memcmp(type, "IDAT", 4) != 0) break;
        if (const PngStatus s = keepChunk(type, data); s != PngStatus::ok) return s;
        if (available < length) break;
        at += length;
        if (file.size() - at < 4) break; // the CRC
        at += 4;
    }
    return PngStatus::ok;
}

// The filtered bytes of the whole image, as the stream must hold them.
uint64_t Decoder::State::filteredImageBytes() const {
    if (!image.interlaced) return static_cast<uint64_t>(image.height) * rowStride;
    uint64_t total = 0;
    for (const Adam7Pass& pass : adam7) {
        const int columns = passCount(image.width, pass.firstColumn, pass.columnStep);
        const int rows = passCount(image.height, pass.firstRow, pass.rowStep);
        if (columns > 0 && rows > 0)
            total += static_cast<uint64_t>(rows) * (rowBytes(static_cast<uint64_t>(columns)) + 1);
    }
    return total;
}

Decoder::Decoder(std::span<const uint8_t> file, const ReadPolicy& policy) : state_(new State()) {
    state_->file = file;
    state_->policy = policy;
}

Decoder::~Decoder() {
    delete state_;
}

const ImageInfo& Decoder::info() const {
    return state_->image;
}

PngStatus Decoder::readHeader() {
    State& s = *state_;
    return s.policy.strict ? s.readStrictChunks(true) : s.readLenientHeader();
}

PngStatus Decoder::readChunks() {
    State& s = *state_;
    try {
        const PngStatus status = s.policy.strict ? s.readStrictChunks() : s.readLenientChunks();
        if (status != PngStatus::ok) return status;
    } catch (const std::bad_alloc&) {
        return PngStatus::noMemory;
    }
    if (s.colourType == Palette) {
        // A palette image needs its palette, and a bKGD index an entry of it.
        const size_t entry = static_cast<size_t>(s.background[0]) * 3;
        if (s.palette.empty() || (s.image.backgroundPresent && entry + 3 > s.palette.size()))
            return PngStatus::badHeader;
        if (s.image.backgroundPresent) std::memcpy(s.background, s.palette.data() + entry, 3);
    }
    s.image.transparency = s.hasAlpha || !s.transparency.empty();
    // What the compressed data cannot hold is not allocated for; zlib takes 4 GiB at most.
    if (s.packed.empty() || s.packed.size() > std::numeric_limits<uInt>::max() ||
        s.filteredImageBytes() > mostDeflateRatio * s.packed.size() + mostDeflateRatio)
        return PngStatus::badData;
    return PngStatus::ok;
}

PngStatus Decoder::State::decodeRows(const PixelRun& run, int rowLimit) {
    RowInflater z(packed);
    if (!z.start()) return PngStatus::zlibSetUp;
    RowBuffers b;
    if (!makeRowBuffers(*this, b)) return PngStatus::noMemory;
    RowExpander expander(*this);
    const size_t length = rowStride - 1;
    const int bpp = bytesPerPixel();
    const bool blends = policy.blendOverBackground && hasAlpha && image.backgroundPresent;
    const int rows = std::min(image.height, rowLimit);
    int decoded = 0;
    for (int r = 0; r < rows; ++r) {
        if (!z.next(b.row.get(), rowStride))
            return policy.strict ? PngStatus::badData : PngStatus::zlibData;
        if (policy.strict && (!z.filled() || b.row[0] > 4)) return PngStatus::badData;
        uint8_t* samples = b.row.get() + 1;
        unfilterRow(b.row[0], samples, b.previous.get() + 1, length, bpp);
        expander.expand(samples, static_cast<size_t>(image.width), b.rgb.get(), b.alpha.get());
        if (blends)
            blendOverBackground(static_cast<size_t>(image.width), b.rgb.get(), background,
                                b.alpha.get());
        run(r, 0, 1, image.width, b.rgb.get(), b.alpha.get());
        ++decoded;
        std::swap(b.row, b.previous);
        if (z.ended() || !z.filled()) break;
    }
    return finish(z, decoded == rows);
}

PngStatus Decoder::State::decodeAdam7(const PixelRun& run) {
    RowInflater z(packed);
    if (!z.start()) return PngStatus::zlibSetUp;
    RowBuffers b;
    if (!makeRowBuffers(*this, b)) return PngStatus::noMemory;
    RowExpander expander(*this);
    const int bpp = bytesPerPixel();
    const bool blends = policy.blendOverBackground && hasAlpha && image.backgroundPresent;
    bool over = false;
    uint64_t expected = 0, decoded = 0;
    for (const Adam7Pass& pass : adam7) {
        const int columns = passCount(image.width, pass.firstColumn, pass.columnStep);
        const int rows = passCount(image.height, pass.firstRow, pass.rowStep);
        if (columns == 0 || rows == 0) continue; // no data in the stream
        expected += static_cast<uint64_t>(rows);
        const size_t length = rowBytes(static_cast<uint64_t>(columns));
        std::memset(b.previous.get(), 0, rowStride);
        for (int r = 0; r < rows && !over; ++r) {
            if (!z.next(b.row.get(), length + 1))
                return policy.strict ? PngStatus::badData : PngStatus::zlibData;
            if (policy.strict && (!z.filled() || b.row[0] > 4)) return PngStatus::badData;
            uint8_t* samples = b.row.get() + 1;
            unfilterRow(b.row[0], samples, b.previous.get() + 1, length, bpp);
            expander.expand(samples, static_cast<size_t>(columns), b.rgb.get(), b.alpha.get());
            if (blends)
                blendOverBackground(static_cast<size_t>(columns), b.rgb.get(), background,
                                    b.alpha.get());
            run(pass.firstRow + r * pass.rowStep, pass.firstColumn, pass.columnStep, columns,
                b.rgb.get(), b.alpha.get());
            ++decoded;
            std::swap(b.row, b.previous);
            over = z.ended() || !z.filled();
        }
        if (over) break;
    }
    return finish(z, decoded == expected);
}

// The end of a decode: a strict reading wants every row, indices within the palette and the
// stream's end right behind the image's bytes.
PngStatus Decoder::State::finish(RowInflater& z, bool everyRow) {
    if (policy.strict && (!everyRow || paletteIndexOutside || !z.endsHere()))
        return PngStatus::badData;
    const bool ended = z.end();
    if (paletteIndexOutside) return PngStatus::paletteIndex;
    return ended ? PngStatus::ok : PngStatus::zlibEnd;
}

PngStatus Decoder::decode(const PixelRun& run, int rowLimit) {
    return state_->image.interlaced ? state_->decodeAdam7(run) : state_->decodeRows(run, rowLimit);
}

} // namespace png

const char* pngStatusText(PngStatus status) {
    switch (status) {
    case PngStatus::ok:
        return "ok";
    case PngStatus::cannotOpen:
        return "the file cannot be read";
    case PngStatus::notPng:
        return "not a PNG file";
    case PngStatus::truncated:
        return "the data end too early";
    case PngStatus::badCrc:
        return "a chunk CRC does not match";
    case PngStatus::badHeader:
        return "the image header is missing or invalid";
    case PngStatus::unsupported:
        return "a kind of PNG image that is not read";
    case PngStatus::badData:
        return "the image data are damaged";
    case PngStatus::tooLarge:
        return "the image is too large";
    case PngStatus::noMemory:
        return "not enough memory";
    case PngStatus::zlibSetUp:
        return "zlib cannot be set up";
    case PngStatus::zlibData:
        return "the compressed data are damaged";
    case PngStatus::zlibEnd:
        return "zlib cannot be ended";
    case PngStatus::paletteIndex:
        return "an index beyond the palette";
    }
    return "unknown status";
}

namespace {

// Bounds on what the toolkit reads: pixels of one image, bytes of one file.
constexpr uint64_t largestPixels = uint64_t{1} << 24;
constexpr std::streamoff largestFile = std::streamoff{1} << 28;

} // namespace

PngStatus decodePng(std::span<const uint8_t> bytes, Surface& out, std::vector<uint8_t>* alpha,
                    uint32_t largestSide) {
    png::ReadPolicy policy;
    policy.largestPixels = largestPixels;
    policy.largestSide = largestSide;
    png::Decoder decoder(bytes, policy);
    if (const PngStatus s = decoder.readChunks(); s != PngStatus::ok) return s;
    const png::ImageInfo& info = decoder.info();
    Surface image(info.width, info.height, 0);
    std::vector<uint8_t> opacity(alpha ? image.pixels.size() : 0, 255);
    const PngStatus status =
        decoder.decode([&](int y, int x, int step, int n, const uint8_t* rgb, const uint8_t* a) {
            uint32_t* row = image.row(y);
            for (int i = 0; i < n; ++i) {
                const uint8_t* p = rgb + 3 * i;
                row[x + i * step] =
                    static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
                if (alpha && a)
                    opacity[static_cast<size_t>(y) * static_cast<size_t>(info.width) +
                            static_cast<size_t>(x + i * step)] = a[i];
            }
        });
    if (status != PngStatus::ok) return status;
    out = std::move(image);
    if (alpha) *alpha = std::move(opacity);
    return PngStatus::ok;
}

PngStatus readPng(const std::string& path, Surface& out) {
    std::vector<uint8_t> bytes;
    switch (rtl::readRegularFile(path.c_str(), largestFile, bytes)) {
    case rtl::WholeFile::read:
        return decodePng(bytes, out);
    case rtl::WholeFile::tooLarge:
        return PngStatus::tooLarge;
    case rtl::WholeFile::cannotOpen:
        break;
    }
    return PngStatus::cannotOpen;
}

} // namespace win
