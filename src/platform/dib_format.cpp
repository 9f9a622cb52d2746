// Device-independent bitmaps: the header and the pixels, as .bmp files and icon entries hold
// them. Every offset and size taken from the data is checked against the bytes there are
// before it is used; sizes are computed in 64 bits.
#include "platform/dib_format.h"

namespace win::dib {

namespace {

// Red lands in bits 16 to 23, green in 8 to 15, blue in 0 to 7, and the top byte stays 0; opacity
// travels separately, in the alpha vector of readDibPixels.
uint32_t rgb(uint8_t r, uint8_t g, uint8_t b) {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

} // namespace

// The first test also keeps `b.size() - at` from wrapping below zero. On a failure h may already
// be partly filled, so its fields count only after ok. Width and height are passed on as signed
// values, with no range check here.
ImageStatus readDibHeader(std::span<const uint8_t> b, size_t at, DibHeader& h) {
    if (b.size() < at || b.size() - at < 4) return ImageStatus::truncated;
    h.size = u32(b, at);
    // 40 bytes cover every fixed field read below, the last being the four bytes at offset 32.
    if (h.size < 40) return h.size == 12 ? ImageStatus::unsupported : ImageStatus::badData;
    if (b.size() - at < h.size) return ImageStatus::truncated;
    h.width = s32(b, at + 4);
    h.height = s32(b, at + 8);
    if (u16(b, at + 12) != 1) return ImageStatus::badData; // planes
    h.bitCount = u16(b, at + 14);
    h.compression = u32(b, at + 16);
    h.coloursUsed = u32(b, at + 32);
    // Three masks end at byte 52 and the fourth, for opacity, at 56. In a shorter header they lie
    // outside it, and readDibPixels reads them from tableAt.
    if (h.compression == BI_BITFIELDS && h.size >= 52)
        for (int i = 0; i < (h.size >= 56 ? 4 : 3); ++i) h.masks[i] = u32(b, at + 40 + 4 * i);
    return ImageStatus::ok;
}

// Rows are padded to whole 4-byte units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
// units, so 16 bytes.
size_t rowStride(uint64_t width, int bitCount) {
    return static_cast<size_t>((width * static_cast<uint64_t>(bitCount) + 31) / 32 * 4);
}

namespace {

// A channel by its mask, scaled to 0..255.
uint8_t maskedChannel(uint32_t value, uint32_t mask) {
    // Without this return the loop below would find no set bit to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    const uint32_t top = mask >> shift;
    // With mask 0x03E0 the shift is 5 and top is 31, so a field of 16 gives 16 * 255 / 31 = 131,
    // and 31 gives 255.
    return static_cast<uint8_t>(((value & mask) >> shift) * 255 / top);
}

} // namespace

// The width must be above 0, because the length check divides by the stride. `out` and `alpha` are
// untouched until the lengths are checked, but a bad palette index can still end the call with
// them partly filled. `alpha` may be null.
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
        // A count of 0 means the full palette, 16 entries for 4 bits.
        const uint32_t entries = h.coloursUsed == 0 ? (1u << bits) : h.coloursUsed;
        if (entries > 256) return ImageStatus::badData;
        if (tableAt > b.size() || (b.size() - tableAt) / 4 < entries) return ImageStatus::truncated;
        for (uint32_t i = 0; i < entries; ++i) {
            const size_t e = tableAt + 4 * i;
            // Entries are stored blue, green, red; their fourth byte is skipped.
            palette.push_back(rgb(b[e + 2], b[e + 1], b[e]));
        }
    }
    const size_t stride = rowStride(static_cast<uint64_t>(width), bits);
    // Dividing the bytes left, rather than multiplying rows by stride, cannot overflow.
    if (pixelsAt > b.size() || (b.size() - pixelsAt) / stride < static_cast<size_t>(rows))
        return ImageStatus::truncated;
    out = Surface(width, rows, 0);
    if (alpha) alpha->assign(static_cast<size_t>(width) * rows, 255);
    bool anyAlpha = false;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* row = b.data() + pixelsAt + stride * static_cast<size_t>(y);
        // Bottom-up data stores the lowest row first: with 3 rows, y = 0 goes to row 2.
        const int outY = topDown ? y : rows - 1 - y;
        uint32_t* pixels = out.row(outY);
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            uint8_t opacity = 255;
            if (bits <= 8) {
                const size_t bit = static_cast<size_t>(x) * bits;
                // The leftmost pixel sits in the highest bits: at 4 bits, x = 2 starts at bit 8,
                // so it is row[1] shifted right by 4.
                const unsigned index =
                    (row[bit / 8] >> (8 - bits - static_cast<int>(bit % 8))) & ((1u << bits) - 1);
                // A palette shorter than the bit depth allows leaves indexes with no entry.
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
                // A single nonzero opacity keeps all the values as read, zeros included.
                anyAlpha = anyAlpha || opacity != 0;
            }
        }
    }
    // 32-bit pixels whose fourth byte is zero everywhere carry no opacity at all.
    if (alpha && bits == 32 && !anyAlpha) std::fill(alpha->begin(), alpha->end(), 255);
    return ImageStatus::ok;
}

} // namespace win::dib
