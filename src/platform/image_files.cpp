// Reading .ico and .bmp files. Every offset and size taken from the file is checked against
// the bytes there are before it is used; sizes are computed in 64 bits.
#include "platform/images.h"

#include "platform/png_format.h"
#include "platform/png_reader.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <tuple>

namespace win {

namespace {

constexpr uint64_t largestPixels = uint64_t{1} << 24;
constexpr std::streamoff largestFile = std::streamoff{1} << 26;
constexpr int largestIconSide = 1024;

uint16_t u16(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

uint32_t u32(std::span<const uint8_t> b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

int32_t s32(std::span<const uint8_t> b, size_t at) {
    return static_cast<int32_t>(u32(b, at));
}

uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// --- Device-independent bitmaps --------------------------------------------------------------

constexpr uint32_t BI_RGB = 0;
constexpr uint32_t BI_BITFIELDS = 3;

// The header of a device-independent bitmap (BITMAPINFOHEADER and its longer versions).
struct DibHeader {
    uint32_t size = 0; // bytes of the header
    int32_t width = 0;
    int32_t height = 0; // negative: rows from the top
    uint16_t bitCount = 0;
    uint32_t compression = 0;
    uint32_t coloursUsed = 0;
    uint32_t masks[4] = {0, 0, 0, 0}; // red, green, blue, alpha for BI_BITFIELDS
};

ImageStatus readDibHeader(std::span<const uint8_t> b, size_t at, DibHeader& h) {
    if (b.size() < at || b.size() - at < 4) return ImageStatus::truncated;
    h.size = u32(b, at);
    if (h.size < 40) return h.size == 12 ? ImageStatus::unsupported : ImageStatus::badData;
    if (b.size() - at < h.size) return ImageStatus::truncated;
    h.width = s32(b, at + 4);
    h.height = s32(b, at + 8);
    if (u16(b, at + 12) != 1) return ImageStatus::badData; // planes
    h.bitCount = u16(b, at + 14);
    h.compression = u32(b, at + 16);
    h.coloursUsed = u32(b, at + 32);
    if (h.compression == BI_BITFIELDS && h.size >= 52)
        for (int i = 0; i < (h.size >= 56 ? 4 : 3); ++i) h.masks[i] = u32(b, at + 40 + 4 * i);
    return ImageStatus::ok;
}

size_t rowStride(uint64_t width, int bitCount) {
    return static_cast<size_t>((width * static_cast<uint64_t>(bitCount) + 31) / 32 * 4);
}

// A channel by its mask, scaled to 0..255.
uint8_t maskedChannel(uint32_t value, uint32_t mask) {
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t top = mask >> shift;
    return static_cast<uint8_t>(((value & mask) >> shift) * 255 / top);
}

// The pixels of a bitmap whose header is read: colour table at `tableAt` (for up to 8 bits
// per pixel), `rows` rows of `width` pixels at `pixelsAt`. With `alpha`, 32-bit pixels give
// their fourth byte as opacity.
ImageStatus readDibPixels(std::span<const uint8_t> b, const DibHeader& h, size_t tableAt,
                          size_t pixelsAt, int width, int rows, bool topDown, Surface& out,
                          std::vector<uint8_t>* alpha) {
    const int bits = h.bitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return ImageStatus::unsupported;
    if (h.compression != BI_RGB && !(h.compression == BI_BITFIELDS && (bits == 16 || bits == 32)))
        return ImageStatus::unsupported;
    uint32_t masks[4] = {h.masks[0], h.masks[1], h.masks[2], h.masks[3]};
    if (h.compression == BI_BITFIELDS && h.size < 52) { // masks follow a 40-byte header
        if (tableAt > b.size() || b.size() - tableAt < 12) return ImageStatus::truncated;
        for (int i = 0; i < 3; ++i) masks[i] = u32(b, tableAt + 4 * i);
        tableAt += 12;
    } else if (h.compression == BI_RGB && bits == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    std::vector<uint32_t> palette;
    if (bits <= 8) {
        const uint32_t entries = h.coloursUsed == 0 ? (1u << bits) : h.coloursUsed;
        if (entries > 256) return ImageStatus::badData;
        if (tableAt > b.size() || (b.size() - tableAt) / 4 < entries) return ImageStatus::truncated;
        for (uint32_t i = 0; i < entries; ++i) {
            const size_t e = tableAt + 4 * i;
            palette.push_back(rgb(b[e + 2], b[e + 1], b[e]));
        }
    }
    const size_t stride = rowStride(static_cast<uint64_t>(width), bits);
    if (pixelsAt > b.size() || (b.size() - pixelsAt) / stride < static_cast<size_t>(rows))
        return ImageStatus::truncated;
    out = Surface(width, rows, 0);
    if (alpha) alpha->assign(static_cast<size_t>(width) * rows, 255);
    bool anyAlpha = false;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = b.data() + pixelsAt + stride * static_cast<size_t>(y);
        const int outY = topDown ? y : rows - 1 - y;
        uint32_t* pixels = out.row(outY);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            uint8_t opacity = 255;
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                const unsigned index =
                    (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
                if (index >= palette.size()) return ImageStatus::badData;
                pixel = palette[index];
            } else if (bits == 24) {
                const uint8_t* p = row + 3 * static_cast<size_t>(x);
                pixel = rgb(p[2], p[1], p[0]);
            } else if (bits == 16 || h.compression == BI_BITFIELDS) {
                const uint32_t v = bits == 16 ? u16(b, pixelsAt + stride * y + 2 * x)
                                              : u32(b, pixelsAt + stride * y + 4 * x);
                pixel = rgb(maskedChannel(v, masks[0]), maskedChannel(v, masks[1]),
                            maskedChannel(v, masks[2]));
                if (masks[3] != 0) opacity = maskedChannel(v, masks[3]);
            } else {
                const uint8_t* p = row + 4 * static_cast<size_t>(x);
                pixel = rgb(p[2], p[1], p[0]);
                opacity = p[3];
            }
            pixels[x] = pixel;
            if (alpha) {
                (*alpha)[static_cast<size_t>(outY) * width + x] = opacity;
                anyAlpha = anyAlpha || opacity != 0;
            }
        }
    }
    // 32-bit pixels whose fourth byte is zero everywhere carry no opacity at all.
    if (alpha && bits == 32 && !anyAlpha) std::fill(alpha->begin(), alpha->end(), 255);
    return ImageStatus::ok;
}

// --- Icon files -------------------------------------------------------------------------------

struct IconEntry {
    int width = 0, height = 0, bitCount = 0;
    uint32_t size = 0, offset = 0;
};

// An icon entry stored as a device-independent bitmap: the colours, then a mask of one bit
// per pixel (1 transparent) that counts where the colours bring no opacity of their own.
ImageStatus decodeDibIcon(std::span<const uint8_t> b, IconImage& out) {
    DibHeader h;
    if (const ImageStatus s = readDibHeader(b, 0, h); s != ImageStatus::ok) return s;
    const int width = h.width, height = h.height / 2;
    if (h.width <= 0 || h.height <= 0 || h.height % 2 != 0) return ImageStatus::badData;
    if (width > largestIconSide || height > largestIconSide) return ImageStatus::tooLarge;
    size_t tableEntries = 0;
    if (h.bitCount <= 8) tableEntries = h.coloursUsed == 0 ? (1u << h.bitCount) : h.coloursUsed;
    if (h.compression == BI_BITFIELDS && h.size < 52) tableEntries = 3;
    const size_t pixelsAt = h.size + 4 * tableEntries;
    ImageStatus s =
        readDibPixels(b, h, h.size, pixelsAt, width, height, false, out.colour, &out.alpha);
    if (s != ImageStatus::ok) return s;
    const size_t maskAt = pixelsAt + rowStride(static_cast<uint64_t>(width), h.bitCount) * height;
    const size_t maskStride = rowStride(static_cast<uint64_t>(width), 1);
    const bool ownAlpha = h.bitCount == 32 && std::any_of(out.alpha.begin(), out.alpha.end(),
                                                          [](uint8_t a) { return a != 255; });
    if (ownAlpha) return ImageStatus::ok;
    // Some writers leave the mask out of 32-bit entries; without it everything is opaque.
    if (maskAt > b.size() || (b.size() - maskAt) / maskStride < static_cast<size_t>(height))
        return h.bitCount == 32 ? ImageStatus::ok : ImageStatus::truncated;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = b.data() + maskAt + maskStride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                out.alpha[static_cast<size_t>(height - 1 - y) * width + x] = 0;
    }
    return ImageStatus::ok;
}

ImageStatus decodePngIcon(std::span<const uint8_t> b, IconImage& out) {
    switch (decodePng(b, out.colour, &out.alpha, largestIconSide)) {
    case PngStatus::ok:
        break;
    case PngStatus::unsupported:
        return ImageStatus::unsupported;
    case PngStatus::truncated:
        return ImageStatus::truncated;
    case PngStatus::tooLarge:
        return ImageStatus::tooLarge;
    default:
        return ImageStatus::badData;
    }
    return ImageStatus::ok;
}

// The entry to read for a wanted size: the nearest in size (a larger one rather than a
// smaller one at equal distance), then the one with the most colours.
size_t chooseEntry(const std::vector<IconEntry>& entries, int width, int height) {
    size_t best = 0;
    auto score = [&](const IconEntry& e) {
        const long long distance = std::abs(e.width - width) + std::abs(e.height - height);
        const int smaller = e.width < width || e.height < height ? 1 : 0;
        return std::make_tuple(distance, smaller, -e.bitCount);
    };
    for (size_t i = 1; i < entries.size(); ++i)
        if (score(entries[i]) < score(entries[best])) best = i;
    return best;
}

// Area-averaging scaling with the colours weighted by opacity.
IconImage scaleIcon(const IconImage& in, int width, int height) {
    const int sw = in.colour.width, sh = in.colour.height;
    if (sw == width && sh == height) return in;
    IconImage out;
    out.colour = Surface(width, height, 0);
    out.alpha.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        const double y0 = static_cast<double>(y) * sh / height,
                     y1 = static_cast<double>(y + 1) * sh / height;
        for (int x = 0; x < width; ++x) {
            const double x0 = static_cast<double>(x) * sw / width,
                         x1 = static_cast<double>(x + 1) * sw / width;
            double r = 0, g = 0, bl = 0, a = 0, area = 0;
            for (int sy = static_cast<int>(y0); sy < std::min(sh, static_cast<int>(y1 + 0.999999));
                 ++sy) {
                const double wy = std::min<double>(y1, sy + 1) - std::max<double>(y0, sy);
                if (wy <= 0) continue;
                for (int sx = static_cast<int>(x0);
                     sx < std::min(sw, static_cast<int>(x1 + 0.999999)); ++sx) {
                    const double wx = std::min<double>(x1, sx + 1) - std::max<double>(x0, sx);
                    if (wx <= 0) continue;
                    const double weight = wx * wy;
                    const uint32_t p = in.colour.row(sy)[sx];
                    const double opacity = in.alpha[static_cast<size_t>(sy) * sw + sx] / 255.0;
                    r += weight * opacity * ((p >> 16) & 0xFF);
                    g += weight * opacity * ((p >> 8) & 0xFF);
                    bl += weight * opacity * (p & 0xFF);
                    a += weight * opacity;
                    area += weight;
                }
            }
            if (area <= 0 || a <= 0) continue;
            auto channel = [&](double v) {
                return static_cast<uint8_t>(std::clamp(v / a + 0.5, 0.0, 255.0));
            };
            out.colour.row(y)[x] = rgb(channel(r), channel(g), channel(bl));
            out.alpha[static_cast<size_t>(y) * width + x] =
                static_cast<uint8_t>(std::clamp(a / area * 255.0 + 0.5, 0.0, 255.0));
        }
    }
    return out;
}

} // namespace

const char* imageStatusText(ImageStatus status) {
    switch (status) {
    case ImageStatus::ok:
        return "ok";
    case ImageStatus::cannotOpen:
        return "the file cannot be read";
    case ImageStatus::wrongKind:
        return "not a file of this kind";
    case ImageStatus::truncated:
        return "the data end too early";
    case ImageStatus::unsupported:
        return "a kind of image that is not read";
    case ImageStatus::badData:
        return "the image data are damaged";
    case ImageStatus::tooLarge:
        return "the image is too large";
    }
    return "unknown status";
}

ImageStatus decodeIcon(std::span<const uint8_t> b, int width, int height, IconImage& out) {
    if (b.size() < 6) return ImageStatus::truncated;
    if (u16(b, 0) != 0 || u16(b, 2) != 1) return ImageStatus::wrongKind;
    const size_t count = u16(b, 4);
    if (count == 0) return ImageStatus::badData;
    if ((b.size() - 6) / 16 < count) return ImageStatus::truncated;
    std::vector<IconEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * i;
        IconEntry entry;
        entry.width = b[e] == 0 ? 256 : b[e];
        entry.height = b[e + 1] == 0 ? 256 : b[e + 1];
        entry.bitCount = u16(b, e + 6);
        entry.size = u32(b, e + 8);
        entry.offset = u32(b, e + 12);
        if (entry.offset > b.size() || entry.size < 8) return ImageStatus::badData;
        if (b.size() - entry.offset < entry.size) return ImageStatus::truncated;
        entries.push_back(entry);
    }
    const bool ownSize = width <= 0 && height <= 0;
    const IconEntry& chosen = entries[chooseEntry(entries, ownSize ? 32 : std::max(width, 1),
                                                  ownSize ? 32 : std::max(height, 1))];
    const std::span<const uint8_t> data = b.subspan(chosen.offset, chosen.size);
    IconImage image;
    const ImageStatus s =
        std::equal(png::signature.begin(), png::signature.begin() + 4, data.begin())
            ? decodePngIcon(data, image)
            : decodeDibIcon(data, image);
    if (s != ImageStatus::ok) return s;
    const int w = width > 0 ? width : image.colour.width;
    const int h = height > 0 ? height : image.colour.height;
    if (w > largestIconSide || h > largestIconSide) return ImageStatus::tooLarge;
    out = scaleIcon(image, w, h);
    return ImageStatus::ok;
}

ImageStatus decodeBitmapFile(std::span<const uint8_t> b, Surface& out) {
    if (b.size() < 14) return ImageStatus::truncated;
    if (b[0] != 'B' || b[1] != 'M') return ImageStatus::wrongKind;
    const uint32_t pixelsAt = u32(b, 10);
    DibHeader h;
    if (const ImageStatus s = readDibHeader(b, 14, h); s != ImageStatus::ok) return s;
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<int32_t>::min())
        return ImageStatus::badData;
    const int rows = h.height < 0 ? -h.height : h.height;
    if (static_cast<uint64_t>(h.width) * static_cast<uint64_t>(rows) > largestPixels)
        return ImageStatus::tooLarge;
    return readDibPixels(b, h, 14 + h.size, pixelsAt, h.width, rows, h.height < 0, out, nullptr);
}

ImageStatus readImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return ImageStatus::cannotOpen;
    const std::streamoff size = in.tellg();
    if (size < 0) return ImageStatus::cannotOpen;
    if (size > largestFile) return ImageStatus::tooLarge;
    bytes.resize(static_cast<size_t>(size));
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) return ImageStatus::cannotOpen;
    return ImageStatus::ok;
}

} // namespace win
