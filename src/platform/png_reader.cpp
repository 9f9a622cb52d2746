// PNG reader: walks the chunks with bounds and CRC checks, inflates the IDAT data into
// exactly the expected number of bytes, and undoes the row filters.
#include "platform/png_reader.h"

#include "platform/png_chunks.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <vector>

namespace win {

namespace {

// Bounds on what is read: pixels of one image, bytes of one file.
constexpr uint64_t largestPixels = uint64_t{1} << 24;
constexpr std::streamoff largestFile = std::streamoff{1} << 28;
// Deflate codes at most 258 bytes in 2 bits: fewer compressed bytes than the image's bytes
// over this cannot hold it.
constexpr uint64_t mostDeflateRatio = 1032;

using png::getU32;

struct Header {
    uint32_t width = 0, height = 0;
    int channels = 0; // 3 for RGB, 4 for RGBA
};

PngStatus readHeader(const uint8_t* data, uint32_t length, uint32_t largestSide, Header& h) {
    if (length != 13) return PngStatus::badHeader;
    h.width = getU32(data);
    h.height = getU32(data + 4);
    const uint8_t depth = data[8], colourType = data[9];
    if (h.width == 0 || h.height == 0 || h.width > 0x7FFFFFFF || h.height > 0x7FFFFFFF ||
        data[10] != 0 || data[11] != 0 || data[12] > 1)
        return PngStatus::badHeader;
    if (depth != 8 || (colourType != 2 && colourType != 6) || data[12] != 0)
        return PngStatus::unsupported;
    if (static_cast<uint64_t>(h.width) * h.height > largestPixels || h.width > largestSide ||
        h.height > largestSide)
        return PngStatus::tooLarge;
    h.channels = colourType == 2 ? 3 : 4;
    return PngStatus::ok;
}

PngStatus unfilter(const Header& h, std::vector<uint8_t>& raw, Surface& out,
                   std::vector<uint8_t>* alpha) {
    const size_t bpp = static_cast<size_t>(h.channels);
    const size_t rowBytes = h.width * bpp;
    Surface image(static_cast<int>(h.width), static_cast<int>(h.height), 0);
    std::vector<uint8_t> opacity(alpha ? static_cast<size_t>(h.width) * h.height : 0, 255);
    const uint8_t* previous = nullptr;
    for (uint32_t y = 0; y < h.height; ++y) {
        uint8_t* row = raw.data() + y * (rowBytes + 1);
        const uint8_t filter = row[0];
        uint8_t* cur = row + 1;
        if (filter > 4) return PngStatus::badData;
        for (size_t i = 0; i < rowBytes; ++i) {
            const int a = i >= bpp ? cur[i - bpp] : 0;
            const int b = previous ? previous[i] : 0;
            const int c = previous && i >= bpp ? previous[i - bpp] : 0;
            cur[i] = static_cast<uint8_t>(cur[i] + png::predictor(filter, a, b, c));
        }
        uint32_t* pixels = image.row(static_cast<int>(y));
        for (uint32_t x = 0; x < h.width; ++x) {
            const uint8_t* p = cur + x * bpp;
            pixels[x] = static_cast<uint32_t>(p[0]) << 16 | static_cast<uint32_t>(p[1]) << 8 | p[2];
            if (alpha && bpp == 4) opacity[static_cast<size_t>(y) * h.width + x] = p[3];
        }
        previous = cur;
    }
    out = std::move(image);
    if (alpha) *alpha = std::move(opacity);
    return PngStatus::ok;
}

} // namespace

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
    }
    return "unknown status";
}

PngStatus decodePng(std::span<const uint8_t> bytes, Surface& out, std::vector<uint8_t>* alpha,
                    uint32_t largestSide) {
    png::ChunkReader chunks(bytes);
    if (!chunks.signatureMatches()) return PngStatus::notPng;
    Header header;
    bool haveHeader = false;
    std::vector<uint8_t> packed;
    while (true) {
        png::Chunk chunk;
        switch (chunks.next(chunk)) {
        case png::ChunkStatus::ok:
            break;
        case png::ChunkStatus::truncated:
            return PngStatus::truncated;
        case png::ChunkStatus::tooLong:
            return PngStatus::badData;
        case png::ChunkStatus::badCrc:
            return PngStatus::badCrc;
        }
        if (chunk.is("IHDR")) {
            if (haveHeader) return PngStatus::badHeader;
            if (const PngStatus s =
                    readHeader(chunk.data.data(), static_cast<uint32_t>(chunk.data.size()),
                               largestSide, header);
                s != PngStatus::ok)
                return s;
            haveHeader = true;
        } else if (!haveHeader) {
            return PngStatus::badHeader; // IHDR must come first
        } else if (chunk.is("IDAT")) {
            packed.insert(packed.end(), chunk.data.begin(), chunk.data.end());
        } else if (chunk.is("IEND")) {
            break;
        } else if (chunk.critical() && !chunk.is("PLTE")) {
            return PngStatus::unsupported;
        }
    }
    const uint64_t imageBytes = static_cast<uint64_t>(header.height) *
                                (static_cast<uint64_t>(header.width) * header.channels + 1);
    // The image's buffer is made only for data that can hold it.
    if (packed.empty() || imageBytes / mostDeflateRatio > packed.size()) return PngStatus::badData;
    std::vector<uint8_t> raw(static_cast<size_t>(imageBytes));
    if (!png::inflateExactly(packed, raw)) return PngStatus::badData;
    return unfilter(header, raw, out, alpha);
}

PngStatus readPng(const std::string& path, Surface& out) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return PngStatus::cannotOpen;
    const std::streamoff size = in.tellg();
    if (size < 0) return PngStatus::cannotOpen;
    if (size > largestFile) return PngStatus::tooLarge;
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return PngStatus::cannotOpen;
    return decodePng(bytes, out);
}

} // namespace win
