// Reading .ico and .bmp files. Every offset and size taken from the file is checked against
// the bytes there are before it is used; sizes are computed in 64 bits.
#include "platform/images.h"

#include "platform/dib_format.h"
#include "platform/png_chunks.h"
#include "platform/png_reader.h"
#include "platform/regular_files.h"

#include <algorithm>
#include <cstdlib>
#include <ios>
#include <limits>
#include <tuple>

namespace win {

namespace {

// The bound for .bmp files, by area: 4096 x 4096 is exactly 1 << 24 and still passes. Icons are
// bounded by side instead.
constexpr uint64_t largestPixels = uint64_t{1} << 24;
// 64 MiB, the limit readImageFile hands on for icons and bitmaps alike.
constexpr std::streamoff largestFile = std::streamoff{1} << 26;
// Holds for the stored image and for the size asked for, so scaleIcon never allocates more than
// 1024 x 1024 pixels.
constexpr int largestIconSide = 1024;

using dib::BI_BITFIELDS;
using dib::DibHeader;
using dib::readDibHeader;
using dib::readDibPixels;
using dib::rowStride;
using dib::u16;
using dib::u32;

// Packs a pixel as 0x00RRGGBB: red 255, green 128 and blue 0 give 0x00FF8000.
uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// --- Icon files -------------------------------------------------------------------------------

struct IconEntry {
    // What the file's directory claims. It serves to choose an entry; the size of the result comes
    // from the decoded image.
    int width = 0, height = 0, bitCount = 0;
    uint32_t size = 0, offset = 0;
};

// An icon entry stored as a device-independent bitmap: the colours, then a mask of one bit
// per pixel (1 transparent) that counts where the colours bring no opacity of their own.
ImageStatus decodeDibIcon(std::span<const uint8_t> b, IconImage& out) {
    DibHeader h;
    if (const ImageStatus s = readDibHeader(b, 0, h); s != ImageStatus::ok) return s;
    // The header's height counts the colour rows and the mask rows together: a 32 x 32 icon
    // announces 64. An odd or negative height is therefore refused below.
    const int width = h.width, height = h.height / 2;
    if (h.width <= 0 || h.height <= 0 || h.height % 2 != 0) return ImageStatus::badData;
    if (width > largestIconSide || height > largestIconSide) return ImageStatus::tooLarge;
    size_t tableEntries = 0;
    // Up to 8 bits per pixel a colour table follows the header, and a count of 0 means a full one:
    // 16 entries for 4 bits, 256 for 8.
    if (h.bitCount <= 8) tableEntries = h.coloursUsed == 0 ? (1u << h.bitCount) : h.coloursUsed;
    // With a short header the three colour masks follow it, 4 bytes each; from 52 bytes on they
    // are part of the header.
    if (h.compression == BI_BITFIELDS && h.size < 52) tableEntries = 3;
    // For a 40-byte header and 16 colours this is 40 + 4 * 16 = 104.
    const size_t pixelsAt = h.size + 4 * tableEntries;
    ImageStatus s =
        readDibPixels(b, h, h.size, pixelsAt, width, height, false, out.colour, &out.alpha);
    if (s != ImageStatus::ok) return s;
    // The mask begins right after the last colour row, padding included, and has its own stride:
    // 32 pixels take 4 bytes, 33 take 8.
    const size_t maskAt = pixelsAt + rowStride(static_cast<uint64_t>(width), h.bitCount) * height;
    const size_t maskStride = rowStride(static_cast<uint64_t>(width), 1);
    // A single value other than 255 shows that the entry carries real opacity, and then the mask
    // is not consulted.
    const bool ownAlpha = h.bitCount == 32 && std::any_of(out.alpha.begin(), out.alpha.end(),
                                                          [](uint8_t a) { return a != 255; });
    if (ownAlpha) return ImageStatus::ok;
    // Some writers leave the mask out of 32-bit entries; without it everything is opaque.
    if (maskAt > b.size() || (b.size() - maskAt) / maskStride < static_cast<size_t>(height))
        return h.bitCount == 32 ? ImageStatus::ok : ImageStatus::truncated;
    // Mask rows are stored bottom row first, hence height - 1 - y. The highest bit is the leftmost
    // pixel: x = 10 is byte 1, shifted by 5. A set bit clears the opacity; a clear bit leaves it
    // alone.
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = b.data() + maskAt + maskStride * static_cast<size_t>(y);
        for (int x = 0; x < width; ++x)
            if ((row[x / 8] >> (7 - x % 8)) & 1)
                out.alpha[static_cast<size_t>(height - 1 - y) * width + x] = 0;
    }
    return ImageStatus::ok;
}

// Turns the PNG reader's answers into image statuses; those without a counterpart become badData.
// The side limit is passed in, so the reader can refuse a large image itself.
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
    // Needs at least one entry, which decodeIcon makes sure of.
    size_t best = 0;
    // Tuples compare from left to right. For a wanted 40 x 40, entries of 32 and 48 are both 16
    // away; the 48 wins because its second member is 0. The bit count is negated so that more
    // colours score lower.
    auto score = [&](const IconEntry& e) {
        const long long distance = std::abs(e.width - width) + std::abs(e.height - height);
        const int smaller = e.width < width || e.height < height ? 1 : 0;
        return std::make_tuple(distance, smaller, -e.bitCount);
    };
    // A strict comparison, so of equal entries the first in the file is kept.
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
        // The stretch of source rows this row covers. From 48 to 32, row 1 covers 1.5 to 3.0: half
        // of source row 1 and all of row 2.
        const double y0 = static_cast<double>(y) * sh / height,
                     y1 = static_cast<double>(y + 1) * sh / height;
        for (int x = 0; x < width; ++x) {
            const double x0 = static_cast<double>(x) * sw / width,
                         x1 = static_cast<double>(x + 1) * sw / width;
            double r = 0, g = 0, bl = 0, a = 0, area = 0;
            // Adding just under 1 rounds the end up, to take in a partly covered last row; a row
            // with no real overlap is skipped below.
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
                    // Weighting by opacity keeps the hidden colour of transparent pixels out of
                    // the edges. An opaque red pixel averaged with a transparent green one stays
                    // pure red, at opacity 128.
                    r += weight * opacity * ((p >> 16) & 0xFF);
                    g += weight * opacity * ((p >> 8) & 0xFF);
                    bl += weight * opacity * (p & 0xFF);
                    a += weight * opacity;
                    area += weight;
                }
            }
            // Nothing visible under this pixel: it stays at the zeros set above, and the division
            // by a is avoided.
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
    // Reached only by a value that is not one of the enumerators.
    return "unknown status";
}

ImageStatus decodeIcon(std::span<const uint8_t> b, int width, int height, IconImage& out) {
    if (b.size() < 6) return ImageStatus::truncated;
    if (u16(b, 0) != 0 || u16(b, 2) != 1) return ImageStatus::wrongKind;
    const size_t count = u16(b, 4);
    if (count == 0) return ImageStatus::badData;
    // The whole directory, 16 bytes an entry after the 6-byte header, must be there before the
    // loop reads it.
    if ((b.size() - 6) / 16 < count) return ImageStatus::truncated;
    std::vector<IconEntry> entries;
    for (size_t i = 0; i < count; ++i) {
        const size_t e = 6 + 16 * i;
        IconEntry entry;
        // One byte cannot hold 256, so the format writes it as 0.
        entry.width = b[e] == 0 ? 256 : b[e];
        entry.height = b[e + 1] == 0 ? 256 : b[e + 1];
        entry.bitCount = u16(b, e + 6);
        entry.size = u32(b, e + 8);
        entry.offset = u32(b, e + 12);
        // The offset is tested first, so the subtraction below cannot wrap. At least 8 bytes also
        // guarantee the 4 that the signature test reads. One bad entry refuses the file, even if
        // another would be chosen.
        if (entry.offset > b.size() || entry.size < 8) return ImageStatus::badData;
        if (b.size() - entry.offset < entry.size) return ImageStatus::truncated;
        entries.push_back(entry);
    }
    const bool ownSize = width <= 0 && height <= 0;
    const IconEntry& chosen = entries[chooseEntry(entries, ownSize ? 32 : std::max(width, 1),
                                                  ownSize ? 32 : std::max(height, 1))];
    const std::span<const uint8_t> data = b.subspan(chosen.offset, chosen.size);
    // Decoded into a local, so out is untouched on failure.
    IconImage image;
    const ImageStatus s =
        std::equal(png::signature.begin(), png::signature.begin() + 4, data.begin())
            ? decodePngIcon(data, image)
            : decodeDibIcon(data, image);
    if (s != ImageStatus::ok) return s;
    // A side given as 0 keeps the decoded size, independently of the other side.
    const int w = width > 0 ? width : image.colour.width;
    const int h = height > 0 ? height : image.colour.height;
    if (w > largestIconSide || h > largestIconSide) return ImageStatus::tooLarge;
    out = scaleIcon(image, w, h);
    return ImageStatus::ok;
}

ImageStatus decodeBitmapFile(std::span<const uint8_t> b, Surface& out) {
    if (b.size() < 14) return ImageStatus::truncated;
    if (b[0] != 'B' || b[1] != 'M') return ImageStatus::wrongKind;
    // Counted from the start of the file, unlike in an icon entry, where the place is worked out
    // from the header.
    const uint32_t pixelsAt = u32(b, 10);
    DibHeader h;
    if (const ImageStatus s = readDibHeader(b, 14, h); s != ImageStatus::ok) return s;
    // The smallest int32_t has no positive counterpart, so it must go before the negation below.
    if (h.width <= 0 || h.height == 0 || h.height == std::numeric_limits<int32_t>::min())
        return ImageStatus::badData;
    const int rows = h.height < 0 ? -h.height : h.height;
    if (static_cast<uint64_t>(h.width) * static_cast<uint64_t>(rows) > largestPixels)
        return ImageStatus::tooLarge;
    // A negative height means the top row is stored first. The null pointer says that no opacity
    // is wanted.
    return readDibPixels(b, h, 14 + h.size, pixelsAt, h.width, rows, h.height < 0, out, nullptr);
}

ImageStatus readImageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // bytes may be used only after ok; a missing or unreadable file ends as cannotOpen.
    switch (rtl::readRegularFile(path.c_str(), largestFile, bytes)) {
    case rtl::WholeFile::read:
        return ImageStatus::ok;
    case rtl::WholeFile::tooLarge:
        return ImageStatus::tooLarge;
    case rtl::WholeFile::cannotOpen:
        break;
    }
    return ImageStatus::cannotOpen;
}

} // namespace win
