// TIFF files read back: the first image file directory, then the strips (uncompressed, LZW or
// PackBits, their bits reversed first for FillOrder 2, horizontal differencing undone; samples
// only of unsigned integers of one size) turned row by row into RGB for the loaded image or
// a device; files of five 16-bit samples a pixel into an array. Every value and array is taken
// from the file's bytes in the file's byte order and only where the file holds it; the entries are
// taken as libtiff takes them (a tag given twice from its first entry, a value of any integer type
// that holds it). A file is read where its directory points, never whole: the directory, of its
// arrays no more entries than the image uses, and of each strip no more than its rows can use.
#include "kernel/plot_context.h"
#include "platform/regular_files.h"
#include "raster/image_bytes.h"
#include "raster/loaded_image.h"
#include "raster/tiff_file.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <limits>
#include <new>

namespace kalvot {

namespace {

enum TiffTag : uint16_t {
    ImageWidth = 256,
    ImageLength = 257,
    BitsPerSample = 258,
    Compression = 259,
    Photometric = 262,
    FillOrder = 266,
    StripOffsets = 273,
    SamplesPerPixel = 277,
    RowsPerStrip = 278,
    StripByteCounts = 279,
    PlanarConfiguration = 284,
    Predictor = 317,
    ColorMap = 320,
    SampleFormat = 339,
};
enum TiffCompression : uint32_t { NoCompression = 1, Lzw = 5, PackBits = 32773 };

// Where an array's values lie in the file: found there by the directory, and read only as far as
// the image uses them.
struct TiffArray {
    uint32_t type = 0, count = 0;
    uint64_t at = 0;
};

// The reader's record: what the first directory says of the image. The file is read where the
// directory points, from its bytes in memory or from the open file, never whole; the header's
// parse and the load's are one parse and give one answer.
struct TiffReader {
    std::span<const uint8_t> file;
    std::FILE* stream = nullptr; // else the open file
    uint64_t size = 0;           // the file's bytes
    uint64_t streamAt = 0;       // where the open file stands
    size_t position = 0;         // advanced by every read
    bool fileLittleEndian = true;
    bool pastEnd = false; // a read went beyond the file
    uint32_t width = 0, height = 0;
    uint32_t compression = NoCompression;
    int64_t rowsPerStrip = -1;
    uint32_t samplesPerPixel = 1;
    std::vector<uint32_t> stripOffsets, stripByteCounts; // the entries of the strips used
    uint32_t strips = 0, byteCounts = 0;                 // the two arrays' declared counts
    TiffArray offsetsAt, byteCountsAt, colourMapAt, bitsAt, sampleFormatAt;
    uint32_t planarConfiguration = 1;
    uint32_t photometric = 0;
    uint32_t bitsPerSample = 1; // of the first sample
    uint32_t predictor = 1;
    uint32_t fillOrder = 1;
    bool byteCountsGiven = false, bitsGiven = false, sampleFormatGiven = false;
    // Whether the samples of a pixel are all unsigned integers of the first one's size; the
    // readers decode no other samples.
    bool samplesAlike = true;
    std::vector<uint8_t> colourMap; // the high byte of each value: red, green, blue blocks
    uint32_t colourMapEntries = 0;  // entries per colour (declared, then those read)
};

bool tryResize(std::vector<uint32_t>& v, size_t n) {
    try {
        v.assign(n, 0);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

// n bytes at the position, which they advance; false (and pastEnd) when the file ends first.
bool tiffFetch(TiffReader& r, uint8_t* bytes, size_t n) {
    if (r.position > r.size || r.size - r.position < n) {
        r.pastEnd = true;
        return false;
    }
    if (r.stream == nullptr) {
        std::memcpy(bytes, r.file.data() + r.position, n);
    } else {
        if (r.streamAt != r.position &&
            (r.position > LONG_MAX ||
             std::fseek(r.stream, static_cast<long>(r.position), SEEK_SET) != 0)) {
            r.pastEnd = true;
            return false;
        }
        r.streamAt = r.position;
        if (std::fread(bytes, 1, n, r.stream) != n) {
            r.pastEnd = true;
            return false;
        }
        r.streamAt += n;
    }
    r.position += n;
    return true;
}

// The 16-bit value at the position, in the file's order; 0 (and pastEnd) beyond the file.
uint32_t tiffReadShort(TiffReader& r) {
    uint8_t b[2] = {};
    if (!tiffFetch(r, b, 2)) return 0;
    return r.fileLittleEndian ? uint32_t{b[0]} | uint32_t{b[1]} << 8
                              : uint32_t{b[0]} << 8 | uint32_t{b[1]};
}

uint32_t tiffReadLong(TiffReader& r) {
    const uint32_t first = tiffReadShort(r);
    const uint32_t second = tiffReadShort(r);
    return r.fileLittleEndian ? first | second << 16 : first << 16 | second;
}

// A value of `size` bytes in the file's order.
uint32_t valueAt(const TiffReader& r, const uint8_t* b, size_t size) {
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i) v = v << 8 | b[r.fileLittleEndian ? size - 1 - i : i];
    return v;
}

// Finds the count values of an entry whose value field lies at the position: in the field itself
// when they fit into its 4 bytes, else at the offset it holds. Status 0, or -3 when they are not
// all in the file. Their values are read later, as far as the image uses them.
int locateArray(TiffReader& r, uint32_t type, uint32_t count, TiffArray& array) {
    const uint64_t bytes = uint64_t{count} * tiffTypeSize(type);
    array = {type, count, r.position};
    if (bytes > 4) {
        const uint32_t offset = tiffReadLong(r);
        if (r.pastEnd) return TiffBadFile;
        array.at = offset;
    }
    return array.at > r.size || bytes > r.size - array.at ? TiffBadFile : TiffDone;
}

// Values first to first + n - 1 of the array. Status 0, -3 when they are not in the file, -2
// without memory for them.
int readValues(TiffReader& r, const TiffArray& array, uint64_t first, size_t n,
               std::vector<uint32_t>& values) {
    if (!tryResize(values, n)) return TiffNoMemory;
    const size_t size = tiffTypeSize(array.type);
    r.position = array.at + first * size;
    uint8_t chunk[4096];
    for (size_t done = 0; done < n;) {
        const size_t k = std::min(n - done, sizeof chunk / size);
        if (!tiffFetch(r, chunk, k * size)) return TiffBadFile;
        for (size_t i = 0; i < k; ++i) values[done + i] = valueAt(r, chunk + i * size, size);
        done += k;
    }
    return TiffDone;
}

// The one value of a single-valued entry whose value field lies at the position. Status 0, or -3
// when the field is not in the file; `taken` is false when the entry is not one value of an
// integer type that holds it (tiffSingleValue).
int readSingle(TiffReader& r, uint32_t type, uint32_t count, uint32_t* value, bool* taken) {
    uint8_t field[4] = {};
    if (!tiffFetch(r, field, 4)) return TiffBadFile;
    *taken = tiffSingleValue(type, count, field, r.fileLittleEndian, value);
    return TiffDone;
}

// The values of a per-sample entry for the first `samples` samples of a pixel: one value stands
// for every sample, else each sample has its own. Status 0, -3 or -2 as readValues; `whole` is
// false when the entry has fewer values than the samples but more than one, leaving samples it
// does not describe.
int perSampleValues(TiffReader& r, const TiffArray& array, uint32_t samples,
                    std::vector<uint32_t>& values, bool* whole) {
    *whole = array.count == 1 || array.count >= samples;
    return readValues(r, array, 0, std::min(array.count, samples), values);
}

// What BitsPerSample and SampleFormat say of a pixel's samples: the first sample's size, and
// whether every sample is an unsigned integer (format 1, the default) of that size, the only
// samples the readers decode. Values of no more than five samples are read: neither reader
// takes more. Status 0, -3 or -2.
int readSampleKinds(TiffReader& r) {
    const uint32_t samples = std::min(std::max(r.samplesPerPixel, 1u), 5u);
    std::vector<uint32_t> values;
    bool whole = true;
    if (r.bitsGiven) {
        if (const int s = perSampleValues(r, r.bitsAt, samples, values, &whole); s != TiffDone)
            return s;
        r.bitsPerSample = values[0];
        r.samplesAlike = whole && std::all_of(values.begin(), values.end(),
                                              [&](uint32_t v) { return v == values[0]; });
    }
    if (r.sampleFormatGiven) {
        if (const int s = perSampleValues(r, r.sampleFormatAt, samples, values, &whole);
            s != TiffDone)
            return s;
        r.samplesAlike =
            r.samplesAlike && whole &&
            std::all_of(values.begin(), values.end(), [](uint32_t v) { return v == 1; });
    }
    return TiffDone;
}

// Whether an array entry's type and count are ones the reader can make sense of: integer values,
// at least one, for the bits per sample, the sample format (libtiff refuses a file with none) and
// the colour map (whose values must still fit into 16 bits, readTables), SHORT or LONG values for
// the strips. The single values are checked as they are read (readSingle).
bool arrayAllowed(uint32_t tag, uint32_t type, uint32_t count) {
    switch (tag) {
    case BitsPerSample:
    case SampleFormat:
    case ColorMap:
        return tiffIntegerType(type) && count >= 1;
    case StripOffsets:
    case StripByteCounts:
        return (type == 3 || type == 4) && count >= 1;
    default:
        return true;
    }
}

// A single value the image cannot be read without: -3 unless the entry is one value of an
// integer type that holds it.
int readNeeded(TiffReader& r, uint32_t type, uint32_t count, uint32_t* value) {
    bool taken = false;
    uint32_t v = 0;
    if (const int status = readSingle(r, type, count, &v, &taken); status != TiffDone)
        return status;
    if (!taken) return TiffBadFile;
    *value = v;
    return TiffDone;
}

// The first image file directory into the record; what it leaves out takes its default.
// A tag given twice is read from its first entry, as libtiff reads it. Status 0, -3 (not in the
// file, or an entry the reader can make sense of in no way), -2, or -11 for a palette deeper than
// 8 bits.
int tiffReadIfd(TiffReader& r) {
    if (r.size < 8) return TiffBadFile;
    uint8_t order = 0;
    r.position = 0;
    tiffFetch(r, &order, 1);
    r.fileLittleEndian = order == 'I';
    r.position = 4;
    r.position = tiffReadLong(r);
    const uint32_t entries = tiffReadShort(r);
    if (r.pastEnd) return TiffBadFile;
    const size_t first = r.position;
    TiffFirstEntries given;
    for (uint32_t i = 0; i < entries; ++i) {
        r.position = first + 12 * size_t{i};
        const uint32_t tag = tiffReadShort(r);
        const uint32_t type = tiffReadShort(r);
        const uint32_t count = tiffReadLong(r);
        if (r.pastEnd) return TiffBadFile;
        if (!given.first(static_cast<uint16_t>(tag))) continue;
        if (!arrayAllowed(tag, type, count)) return TiffBadFile;
        int status = TiffDone;
        switch (tag) {
        case ImageWidth:
            status = readNeeded(r, type, count, &r.width);
            break;
        case ImageLength:
            status = readNeeded(r, type, count, &r.height);
            break;
        case RowsPerStrip: {
            uint32_t rows = 0;
            status = readNeeded(r, type, count, &rows);
            r.rowsPerStrip = rows;
            break;
        }
        case BitsPerSample:
            status = locateArray(r, type, count, r.bitsAt);
            r.bitsGiven = true;
            break;
        case SampleFormat:
            status = locateArray(r, type, count, r.sampleFormatAt);
            r.sampleFormatGiven = true;
            break;
        case FillOrder: {
            // An entry that is not one integer value is ignored, the default kept, as libtiff
            // ignores it.
            bool taken = false;
            uint32_t order = 0;
            status = readSingle(r, type, count, &order, &taken);
            if (taken) r.fillOrder = order;
            break;
        }
        case Compression:
            status = readNeeded(r, type, count, &r.compression);
            break;
        case Photometric:
            status = readNeeded(r, type, count, &r.photometric);
            break;
        case SamplesPerPixel:
            status = readNeeded(r, type, count, &r.samplesPerPixel);
            break;
        case PlanarConfiguration:
            status = readNeeded(r, type, count, &r.planarConfiguration);
            break;
        case Predictor:
            status = readNeeded(r, type, count, &r.predictor);
            break;
        case StripOffsets:
            status = locateArray(r, type, count, r.offsetsAt);
            r.strips = count;
            break;
        case StripByteCounts:
            status = locateArray(r, type, count, r.byteCountsAt);
            r.byteCounts = count;
            r.byteCountsGiven = true;
            break;
        case ColorMap:
            status = locateArray(r, type, count, r.colourMapAt);
            r.colourMapEntries = count / 3;
            break;
        default:
            break;
        }
        if (status != TiffDone) return status;
    }
    if (const int status = readSampleKinds(r); status != TiffDone) return status;
    // One uncompressed strip without its byte count holds the whole image: its rows, each of
    // whole bytes.
    if (!r.byteCountsGiven && r.strips == 1 && r.compression == NoCompression) {
        const uint64_t bits = uint64_t{r.bitsPerSample} * r.width * std::max(r.samplesPerPixel, 1u);
        r.byteCounts = 1;
        r.stripByteCounts.assign(
            1, static_cast<uint32_t>(std::min<uint64_t>((bits + 7) / 8 * r.height, 0xFFFFFFFF)));
    }
    if (r.rowsPerStrip <= 0) r.rowsPerStrip = r.height;
    if (r.photometric == 3 && r.bitsPerSample > 8) return TiffNotSupported;
    return TiffDone;
}

// Whether the image's pixels are of a kind the rows are turned into RGB from.
bool pixelsReadable(const TiffReader& r) {
    const uint32_t b = r.bitsPerSample;
    switch (r.photometric) {
    case 0:
    case 1:
        return r.samplesPerPixel == 1 &&
               (b == 1 || b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
    case 2:
        return r.samplesPerPixel == 3 &&
               (b == 2 || b == 4 || b == 8 || b == 16 || b == 24 || b == 32);
    case 3:
        return r.samplesPerPixel == 1 && (b == 2 || b == 4 || b == 8);
    default:
        return false;
    }
}

// Sample k of a row as an 8-bit value: below 8 bits the raw value (most significant bits
// first), from 8 bits on the most significant byte in the file's order.
uint32_t sampleAt(const uint8_t* row, size_t k, uint32_t bits, bool littleEndian) {
    if (bits >= 8) {
        const size_t bytes = bits / 8;
        return row[k * bytes + (littleEndian ? bytes - 1 : 0)];
    }
    const size_t bit = k * bits;
    return static_cast<uint32_t>(row[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
}

// Scales a value of fewer than 8 bits to 0..255.
uint8_t scaled(uint32_t v, uint32_t bits) {
    switch (bits) {
    case 1:
        return static_cast<uint8_t>(v * 255);
    case 2:
        return static_cast<uint8_t>(v * 85);
    case 4:
        return static_cast<uint8_t>(v * 17);
    default:
        return static_cast<uint8_t>(v);
    }
}

// A grey row: each value three times; white is zero with photometric 0.
void tiffUnpackGrey(const TiffReader& r, const uint8_t* row, uint8_t* rgb) {
    for (size_t i = 0; i < r.width; ++i) {
        uint8_t v = scaled(sampleAt(row, i, r.bitsPerSample, r.fileLittleEndian), r.bitsPerSample);
        if (r.photometric == 0) v = static_cast<uint8_t>(255 - v);
        std::memset(rgb + 3 * i, v, 3);
    }
}

void tiffUnpackRgb(const TiffReader& r, const uint8_t* row, uint8_t* rgb) {
    for (size_t k = 0; k < 3 * size_t{r.width}; ++k)
        rgb[k] = scaled(sampleAt(row, k, r.bitsPerSample, r.fileLittleEndian), r.bitsPerSample);
}

// A palette row; an index beyond the colour map takes entry 0 and is remembered.
void tiffUnpackPalette(const TiffReader& r, const uint8_t* row, uint8_t* rgb, bool* beyond) {
    const size_t n = r.colourMapEntries;
    for (size_t i = 0; i < r.width; ++i) {
        size_t index = sampleAt(row, i, r.bitsPerSample, r.fileLittleEndian);
        if (index >= n) {
            index = 0;
            *beyond = true;
        }
        rgb[3 * i] = r.colourMap[index];
        rgb[3 * i + 1] = r.colourMap[n + index];
        rgb[3 * i + 2] = r.colourMap[2 * n + index];
    }
}

// Reverses the bits of each byte: the strip data of FillOrder 2, whose bytes begin with their
// least significant bit, in the order the decoders read.
void reverseBits(std::span<uint8_t> bytes) {
    for (uint8_t& b : bytes) {
        uint32_t v = b;
        v = (v & 0xF0u) >> 4 | (v & 0x0Fu) << 4;
        v = (v & 0xCCu) >> 2 | (v & 0x33u) << 2;
        v = (v & 0xAAu) >> 1 | (v & 0x55u) << 1;
        b = static_cast<uint8_t>(v);
    }
}

// Undoes horizontal differencing of 8-bit samples in each whole row: every byte adds the one
// a pixel before it, the first pixel of a row as it is.
void undoPredictor(uint8_t* data, size_t bytes, size_t rowBytes, size_t samples) {
    for (size_t at = 0; rowBytes > 0 && bytes - at >= rowBytes; at += rowBytes)
        for (size_t i = samples; i < rowBytes; ++i)
            data[at + i] = static_cast<uint8_t>(data[at + i] + data[at + i - samples]);
}

struct Target {
    int device, width, height, x, y;
};

// The compressed bytes that can hold a strip of `bytes` bytes: LZW codes of at most 12 bits a
// byte with a clear code now and then, PackBits runs of at most 2 bytes a byte. Bytes of a strip
// beyond them cannot add to its rows and are not read.
uint64_t compressedBound(uint64_t bytes) {
    return 2 * bytes + 64;
}

// Each strip's rows decoded into RGB and handed on at their image rows. A strip is read into
// `raw` (compressed) or `strip` up to the bytes its rows can take: a compressed row byte takes
// at most 12 bits of LZW codes or 2 bytes of PackBits runs.
int decodeRows(PlotContext* ctx, TiffReader& r, const Target& target, uint64_t rowBytes,
               uint64_t stripRows, uint8_t* rgb, uint8_t* strip, uint8_t* raw) {
    bool beyondMap = false;
    uint64_t row = 0;
    for (size_t s = 0; s < r.stripOffsets.size() && row < r.height; ++s) {
        const uint64_t rows = std::min<uint64_t>(stripRows, r.height - row);
        const uint64_t count = r.stripByteCounts[s];
        const std::span<uint8_t> out(strip, r.compression == NoCompression
                                                ? std::min(count, rows * rowBytes)
                                                : rows * rowBytes);
        r.position = r.stripOffsets[s];
        int produced = 0;
        if (r.compression == NoCompression) {
            produced = static_cast<int>(std::min<uint64_t>(count, out.size()));
            if (!tiffFetch(r, out.data(), static_cast<size_t>(produced))) return TiffBadFile;
            if (r.fillOrder == 2) reverseBits(out.first(static_cast<size_t>(produced)));
        } else {
            const std::span<uint8_t> in(raw,
                                        std::min<uint64_t>(count, compressedBound(out.size())));
            if (!tiffFetch(r, in.data(), in.size())) return TiffBadFile;
            if (r.fillOrder == 2) reverseBits(in);
            produced = r.compression == Lzw ? tiffLzwDecode(in, out) : unpackBits(in, out);
        }
        if (produced < 0) return produced;
        // Codes that end before the strip's rows are full leave rows the file does not hold.
        if (static_cast<uint64_t>(produced) < rows * rowBytes) return TiffOverrun;
        if (r.predictor == 2)
            undoPredictor(out.data(), static_cast<size_t>(produced), rowBytes,
                          r.photometric == 2 ? 3 : 1);
        for (uint64_t k = 0; k < rows; ++k) {
            const uint8_t* bytes = out.data() + k * rowBytes;
            if (r.photometric == 2)
                tiffUnpackRgb(r, bytes, rgb);
            else if (r.photometric == 3)
                tiffUnpackPalette(r, bytes, rgb, &beyondMap);
            else
                tiffUnpackGrey(r, bytes, rgb);
            const int64_t y = int64_t{target.y} + static_cast<int64_t>(row + k);
            if (y > std::numeric_limits<int>::max()) break;
            storeImageRow(target.width, ctx, rgb, nullptr, nullptr, target.x, static_cast<int>(y),
                          static_cast<int>(r.width), target.height, target.device);
        }
        row += rows;
    }
    return beyondMap ? TiffPaletteIndex : TiffDone;
}

// Whether the strips read lie in the file and together take no more bytes than it holds. A file
// holds each strip once; strips declared past its end, or many strips over the same bytes,
// declare more than the file holds, and would take time out of all proportion to it.
bool stripsInFile(const TiffReader& r) {
    uint64_t total = 0;
    for (size_t s = 0; s < r.stripOffsets.size(); ++s) {
        const uint64_t offset = r.stripOffsets[s], count = r.stripByteCounts[s];
        if (offset > r.size || count > r.size - offset) return false;
        total += count;
    }
    return total <= r.size;
}

// The rows of a strip: RowsPerStrip, at most the image's height.
uint64_t stripRowsOf(const TiffReader& r) {
    return std::min<uint64_t>(static_cast<uint64_t>(r.rowsPerStrip), r.height);
}

// The bytes of a row: its samples' bits in whole bytes.
uint64_t rowBytesOf(const TiffReader& r) {
    return (uint64_t{r.bitsPerSample} * r.width * r.samplesPerPixel + 7) / 8;
}

// The strips the image's rows take: ceil(height / RowsPerStrip).
uint64_t stripsOfRows(const TiffReader& r) {
    const uint64_t stripRows = stripRowsOf(r);
    return (r.height + stripRows - 1) / stripRows;
}

// The rows of strip s: RowsPerStrip, or what remains of the image for the last strip.
uint64_t rowsOfStrip(const TiffReader& r, size_t s) {
    const uint64_t stripRows = stripRowsOf(r);
    return std::min<uint64_t>(stripRows, r.height - s * stripRows);
}

// The most bytes a strip of `bytes` compressed bytes decodes to: LZW codes of at least 9 bits,
// the k-th after a Clear a string of at most k bytes (and of at most 4096); PackBits runs of
// two bytes that repeat a byte 128 times.
uint64_t decodedBound(uint32_t compression, uint64_t bytes) {
    if (compression == PackBits) return 128 * (bytes / 2);
    const uint64_t codes = 8 * bytes / 9;
    return std::min(codes * (codes + 1) / 2, codes * 4096);
}

// Whether the strips hold the image's rows: a strip for every RowsPerStrip rows, each with the
// bytes its rows take (uncompressed), or with data that can decode to them. A strip that holds
// less is damaged, whatever reads it: its rows are not made up.
bool stripsHoldTheRows(const TiffReader& r) {
    if (r.stripOffsets.size() < stripsOfRows(r)) return false;
    const uint64_t rowBytes = rowBytesOf(r);
    for (size_t s = 0; s < r.stripOffsets.size(); ++s) {
        const uint64_t needed = rowsOfStrip(r, s) * rowBytes, count = r.stripByteCounts[s];
        if ((r.compression == NoCompression ? count : decodedBound(r.compression, count)) < needed)
            return false;
    }
    return true;
}

// Whether a colour map value of the type is one of 0 to 65535: a LONG beyond them, or a signed
// value below zero, makes no colour (libtiff ignores such a map). Values of any integer type
// are taken, as libtiff takes them.
bool colourMapValue(uint32_t type, uint32_t value) {
    const size_t bits = 8 * tiffTypeSize(type);
    const bool negative = (type == 6 || type == 8 || type == 9) && (value >> (bits - 1) & 1u) != 0;
    return !negative && value <= 0xFFFF;
}

// The arrays of an accepted directory, as far as the image uses them: the offsets and byte
// counts of the strips its rows take (ceil(height / RowsPerStrip): planar data, where each
// sample would have strips of its own, are not read), and of a palette image's colour map the
// 2^bits entries of each colour that its indices reach. Entries declared beyond them are not
// read: memory follows the image, not the counts. Status 0, -3 (also for a colour map value
// that is no 16-bit colour), or -2.
int readTables(TiffReader& r) {
    const size_t strips = static_cast<size_t>(std::min<uint64_t>(r.strips, stripsOfRows(r)));
    if (const int s = readValues(r, r.offsetsAt, 0, strips, r.stripOffsets); s != TiffDone)
        return s;
    if (r.byteCountsGiven) {
        if (const int s = readValues(r, r.byteCountsAt, 0, strips, r.stripByteCounts);
            s != TiffDone)
            return s;
    }
    if (r.photometric != 3) return TiffDone;
    // Red, green and blue blocks of n entries each; the indices reach the first 2^bits of each.
    const uint32_t n = r.colourMapEntries;
    const uint32_t used = std::min(n, 1u << r.bitsPerSample);
    std::vector<uint32_t> values;
    try {
        r.colourMap.assign(3 * size_t{used}, 0);
    } catch (const std::bad_alloc&) {
        return TiffNoMemory;
    }
    for (uint64_t c = 0; c < 3; ++c) {
        if (const int s = readValues(r, r.colourMapAt, c * n, used, values); s != TiffDone)
            return s;
        for (size_t k = 0; k < used; ++k) {
            if (!colourMapValue(r.colourMapAt.type, values[k])) return TiffBadFile;
            r.colourMap[c * used + k] = static_cast<uint8_t>(values[k] >> 8);
        }
    }
    r.colourMapEntries = used;
    return TiffDone;
}

// The strips decoded and handed on row by row. Status as readTiff's.
int decodeStrips(PlotContext* ctx, TiffReader& r, const Target& target) {
    const uint64_t rowBytes = rowBytesOf(r);
    const uint64_t stripRows = stripRowsOf(r);
    uint64_t largest = 0;
    for (const uint32_t count : r.stripByteCounts) largest = std::max<uint64_t>(largest, count);
    const bool compressed = r.compression != NoCompression;
    const ByteBuffer rgb = allocateBytes(3 * size_t{r.width});
    // Uncompressed rows come from the strip's own bytes, which the file holds.
    const ByteBuffer strip =
        allocateBytes(compressed ? stripRows * rowBytes : std::min(largest, stripRows * rowBytes));
    const ByteBuffer raw =
        compressed ? allocateBytes(std::min(largest, compressedBound(stripRows * rowBytes)))
                   : nullptr;
    if (!rgb || !strip || (compressed && !raw)) return TiffNoMemory;
    if (target.device == 0 &&
        newLoadedImage(ctx, static_cast<int>(r.width), static_cast<int>(r.height), false,
                       target.width, target.height) == nullptr)
        return TiffNoMemory;
    const int status =
        decodeRows(ctx, r, target, rowBytes, stripRows, rgb.get(), strip.get(), raw.get());
    // A failed image is no loaded image.
    if (status != TiffDone && target.device == 0) freeLoadedImage(ctx);
    return status;
}

// Whether the general reader takes the image the directory describes: its status for what the
// directory says (0 when it takes it; its pixels are not looked at).
int tiffAccepts(const TiffReader& r) {
    if ((r.compression != NoCompression && r.compression != Lzw && r.compression != PackBits) ||
        r.planarConfiguration == 2 || r.samplesPerPixel > 3 || !pixelsReadable(r) ||
        !r.samplesAlike || (r.fillOrder != 1 && r.fillOrder != 2) ||
        (r.predictor != 1 && r.predictor != 2) || (r.predictor == 2 && r.bitsPerSample != 8))
        return TiffNotSupported;
    if (r.strips == 0 || r.byteCounts < r.strips) return TiffBadFile;
    if (r.photometric == 3 && r.colourMapEntries == 0) return TiffPaletteIndex;
    if (r.width == 0 || r.height == 0) return TiffBadFile;
    // The image readers' one bound, for every device: the width and height bound each buffer.
    if (!imageSizeAllowed(r.width, r.height)) return TiffNoMemory;
    return TiffDone;
}

// What the general reader finds of the file before its pixels, after the directory: whether it
// takes the image, the arrays it uses, the strips in the file. Status 0 or readTiff's.
int generalChecked(TiffReader& r) {
    if (const int status = tiffAccepts(r); status != TiffDone) return status;
    if (const int status = readTables(r); status != TiffDone) return status;
    return stripsInFile(r) && stripsHoldTheRows(r) ? TiffDone : TiffBadFile;
}

// Whether the pixels of a file the general reader takes can still fail it: compressed strips
// (codes that overrun), and palette indices beyond a colour map of fewer than 2^bits entries.
bool pixelsCanFail(const TiffReader& r) {
    return r.compression != NoCompression ||
           (r.photometric == 3 && r.colourMapEntries < (1u << r.bitsPerSample));
}

// Whether the directory is of the five-sample kind (uncompressed, photometric 1, 5 samples).
bool fiveSampleKind(const TiffReader& r) {
    return r.photometric == 1 && r.compression == NoCompression && r.samplesPerPixel == 5;
}

// Whether the five-sample reader takes the directory, as tiffAccepts for the general reader.
int fiveSamplesAccepted(const TiffReader& r) {
    if (r.compression != NoCompression || r.samplesPerPixel != 5 || r.bitsPerSample != 16 ||
        r.planarConfiguration == 2 || !r.samplesAlike || (r.fillOrder != 1 && r.fillOrder != 2))
        return TiffNotSupported;
    if (r.byteCounts < r.strips) return TiffBadFile;
    // The elements are counted from the strips, but the size query counts them from the size:
    // an image without pixels, or beyond the readers' bound, is refused by both alike.
    if (r.width == 0 || r.height == 0) return TiffBadFile;
    if (!imageSizeAllowed(r.width, r.height)) return TiffNoMemory;
    return TiffDone;
}

// Whether each strip holds just the pixels of its rows, 10 bytes a pixel, the last one those of
// the rows that remain. Fewer are rows the file does not hold; more would yield more elements
// than the size gives (the count of ldimg's array). Either way the file is damaged, and refused
// whatever the layout asked for.
bool fiveSampleStripsExact(const TiffReader& r) {
    if (r.stripOffsets.size() < stripsOfRows(r)) return false;
    for (size_t s = 0; s < r.stripOffsets.size(); ++s)
        if (r.stripByteCounts[s] != rowsOfStrip(r, s) * rowBytesOf(r)) return false;
    return true;
}

// What the five-sample reader finds of the file before its pixels, as generalChecked.
int fiveSamplesChecked(TiffReader& r) {
    if (const int status = fiveSamplesAccepted(r); status != TiffDone) return status;
    if (const int status = readTables(r); status != TiffDone) return status;
    return stripsInFile(r) && fiveSampleStripsExact(r) ? TiffDone : TiffBadFile;
}

int readImage(PlotContext* ctx, TiffReader& r, const Target& target) {
    if (const int status = tiffReadIfd(r); status != TiffDone) return status;
    if (const int status = generalChecked(r); status != TiffDone) return status;
    // A reading that only checks the file ends where nothing more can fail it.
    if (target.device == checkOnlyDevice && !pixelsCanFail(r)) return TiffDone;
    return decodeStrips(ctx, r, target);
}

// The next code of width bits, most significant bit first; End of Information after the data.
uint32_t tiffReadCode(std::span<const uint8_t> in, size_t& bit, uint32_t width) {
    if (bit + width > 8 * in.size()) return 257;
    uint32_t code = 0;
    for (uint32_t i = 0; i < width; ++i, ++bit)
        code = code << 1 | (in[bit / 8] >> (7 - bit % 8) & 1u);
    return code;
}

} // namespace

int tiffLzwDecode(std::span<const uint8_t> in, std::span<uint8_t> out) {
    constexpr uint32_t Clear = 256, End = 257, FirstFree = 258, TableSize = 4096;
    uint16_t prefix[TableSize];
    uint8_t suffix[TableSize];
    uint8_t stack[TableSize];
    size_t bit = 0, produced = 0;
    uint32_t width = 9, next = FirstFree;
    int64_t previous = -1; // -1: cleared
    uint8_t previousFirst = 0;
    // Once the strip's rows are full, the codes after them (rows a writer padded the last strip
    // with) are not read.
    while (produced < out.size()) {
        const uint32_t code = tiffReadCode(in, bit, width);
        if (code == End) break;
        if (code == Clear) {
            width = 9;
            next = FirstFree;
            previous = -1;
            continue;
        }
        if (previous < 0) {
            // After Clear: a literal byte.
            if (code > 255) return TiffOverrun;
            out[produced++] = static_cast<uint8_t>(code);
            previous = code;
            previousFirst = static_cast<uint8_t>(code);
            continue;
        }
        if (code > next) return TiffOverrun;
        // The string of the code (of the previous one plus its first byte for the code about
        // to be made), last byte first on the stack.
        size_t depth = 0;
        uint32_t c = code;
        if (code == next) {
            stack[depth++] = previousFirst;
            c = static_cast<uint32_t>(previous);
        }
        while (c >= FirstFree) {
            if (depth >= TableSize) return TiffOverrun;
            stack[depth++] = suffix[c];
            c = prefix[c];
        }
        if (c > 255 || depth >= TableSize) return TiffOverrun;
        stack[depth++] = static_cast<uint8_t>(c);
        const uint8_t first = static_cast<uint8_t>(c);
        // Of a string that passes the rows, the bytes that fill them.
        const size_t end = depth - std::min(depth, out.size() - produced);
        while (depth > end) out[produced++] = stack[--depth];
        if (produced == out.size()) break;
        if (next >= TableSize) return TiffOverrun;
        prefix[next] = static_cast<uint16_t>(previous);
        suffix[next] = first;
        ++next;
        if ((next == 511 || next == 1023 || next == 2047) && width < 12) ++width;
        previous = code;
        previousFirst = first;
    }
    return static_cast<int>(produced);
}

int unpackBits(std::span<const uint8_t> in, std::span<uint8_t> out) {
    size_t i = 0, o = 0;
    while (o < out.size()) {
        if (i >= in.size()) return TiffOverrun;
        const int n = static_cast<int8_t>(in[i++]);
        if (n >= 0) {
            const size_t length = static_cast<size_t>(n) + 1;
            if (length > in.size() - i || length > out.size() - o) return TiffOverrun;
            std::memcpy(out.data() + o, in.data() + i, length);
            i += length;
            o += length;
        } else if (n != -128) {
            const size_t length = static_cast<size_t>(1 - n);
            if (i >= in.size() || length > out.size() - o) return TiffOverrun;
            std::memset(out.data() + o, in[i++], length);
            o += length;
        }
    }
    return static_cast<int>(o);
}

bool tiffIntegerType(uint32_t type) {
    switch (type) {
    case 1: // BYTE
    case 3: // SHORT
    case 4: // LONG
    case 6: // SBYTE
    case 8: // SSHORT
    case 9: // SLONG
        return true;
    default:
        return false;
    }
}

size_t tiffTypeSize(uint32_t type) {
    switch (type) {
    case 4:
    case 9:
    case 13:
        return 4;
    case 1:
    case 2:
    case 6:
    case 7:
        return 1;
    default:
        return 2;
    }
}

bool tiffSingleValue(uint32_t type, uint32_t count, const uint8_t* field, bool littleEndian,
                     uint32_t* value) {
    if (count != 1 || !tiffIntegerType(type)) return false;
    const size_t size = tiffTypeSize(type);
    uint32_t v = 0;
    for (size_t i = 0; i < size; ++i) v = v << 8 | field[littleEndian ? size - 1 - i : i];
    // The signed kinds (6, 8, 9) hold no value of a tag below zero.
    if (type >= 6 && (v >> (8 * size - 1) & 1u) != 0) return false;
    *value = v;
    return true;
}

namespace {

// A reader of the bytes of a file, or of the open file of size bytes.
TiffReader readerOf(std::span<const uint8_t> file) {
    TiffReader r;
    r.file = file;
    r.size = file.size();
    return r;
}
TiffReader readerOf(std::FILE* file, long long size) {
    TiffReader r;
    r.stream = file;
    r.size = size > 0 ? static_cast<uint64_t>(size) : 0;
    r.streamAt = UINT64_MAX; // unknown: the first read seeks
    return r;
}

// A file opened for reading, with its size; closed with its owner.
struct OpenTiff {
    long long size = 0; // before the file, whose opening sets it
    std::FILE* file = nullptr;
    explicit OpenTiff(const char* name)
        : file(name != nullptr ? rtl::openRegularFile(name, "rb", &size) : nullptr) {}
    ~OpenTiff() {
        if (file != nullptr) std::fclose(file);
    }
    OpenTiff(const OpenTiff&) = delete;
    OpenTiff& operator=(const OpenTiff&) = delete;
};

void readFiveSamples(TiffReader& r, uint16_t* array, int size, int selector, int* status) {
    uint8_t order[2] = {};
    r.position = 0;
    if (!tiffFetch(r, order, 2) ||
        !((order[0] == 'I' && order[1] == 'I') || (order[0] == 'M' && order[1] == 'M'))) {
        *status = TiffBadFile;
        return;
    }
    if (const int s = tiffReadIfd(r); s != TiffDone) {
        *status = s;
        return;
    }
    if (const int s = fiveSamplesChecked(r); s != TiffDone) {
        *status = s;
        return;
    }
    if (selector < -1 || selector > 5) {
        *status = TiffNotSupported;
        return;
    }
    // T: the bytes of all strips, 10 a pixel of the image (which the checks keep within the
    // readers' bound).
    const uint64_t total = 10 * uint64_t{r.width} * r.height;
    const uint64_t pixels = total / 10;
    uint64_t elements = pixels;
    if (selector == -1)
        elements = (3 * total / 10) % 2 == 1 ? (3 * total / 10 + 1) / 2 : 3 * total / 20;
    else if (selector == 0)
        elements = total / 2;
    if (size == 0) {
        *status = static_cast<int>(elements);
        return;
    }
    if (static_cast<uint64_t>(std::max(size, 0)) < elements) {
        *status = TiffOverrun;
        return;
    }
    const ByteBuffer data = allocateBytes(static_cast<size_t>(total));
    if (!data) {
        *status = TiffNoMemory;
        return;
    }
    size_t filled = 0;
    for (size_t s = 0; s < r.stripOffsets.size(); ++s) {
        r.position = r.stripOffsets[s];
        const size_t count = r.stripByteCounts[s];
        if (!tiffFetch(r, data.get() + filled, count)) {
            *status = TiffBadFile;
            return;
        }
        filled += count;
    }
    if (r.fillOrder == 2) reverseBits({data.get(), filled});
    // Sample k (0 to 4) of pixel p in host order.
    const auto sample = [&](uint64_t p, int k) -> uint16_t {
        const uint8_t* b = data.get() + 10 * p + 2 * static_cast<size_t>(k);
        return static_cast<uint16_t>(r.fileLittleEndian ? b[0] | b[1] << 8 : b[0] << 8 | b[1]);
    };
    auto* bytes = reinterpret_cast<uint8_t*>(array);
    for (uint64_t p = 0; p < pixels; ++p) {
        if (selector == -1) {
            for (int k = 0; k < 3; ++k)
                bytes[3 * p + k] = static_cast<uint8_t>(sample(p, 2 - k) >> 8);
        } else if (selector == 0) {
            for (int k = 0; k < 5; ++k) array[k * pixels + p] = sample(p, k);
        } else {
            array[p] = sample(p, selector - 1);
        }
    }
    *status = static_cast<int>(elements);
}

} // namespace

int readTiffHeader(std::FILE* file, long long size, TiffHeader* header) {
    *header = TiffHeader{};
    TiffReader r = readerOf(file, size);
    if (const int status = tiffReadIfd(r); status != TiffDone) return status;
    header->fiveSamples = fiveSampleKind(r);
    const int status = header->fiveSamples ? fiveSamplesChecked(r) : generalChecked(r);
    if (status != TiffDone) return status;
    header->width = static_cast<int>(r.width);
    header->height = static_cast<int>(r.height);
    return TiffDone;
}

void readTiffBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                   int targetHeight, int x, int y, int* status) {
    TiffReader r = readerOf(file);
    *status = readImage(ctx, r, {deviceCode, targetWidth, targetHeight, x, y});
}

void readTiff(PlotContext* ctx, const char* fileName, int deviceCode, int /*unused*/,
              int targetWidth, int targetHeight, int x, int y, int* status) {
    const OpenTiff open(fileName);
    if (open.file == nullptr) {
        *status = TiffCannotOpen;
        return;
    }
    TiffReader r = readerOf(open.file, open.size);
    *status = readImage(ctx, r, {deviceCode, targetWidth, targetHeight, x, y});
}

void readTiffFiveSamplesBytes(std::span<const uint8_t> file, uint16_t* array, int size,
                              int selector, int* status) {
    TiffReader r = readerOf(file);
    readFiveSamples(r, array, size, selector, status);
}

void readTiffFiveSamples(const char* fileName, uint16_t* array, int size, int selector,
                         int* status) {
    const OpenTiff open(fileName);
    if (open.file == nullptr) {
        *status = TiffCannotOpen;
        return;
    }
    TiffReader r = readerOf(open.file, open.size);
    readFiveSamples(r, array, size, selector, status);
}

} // namespace kalvot
