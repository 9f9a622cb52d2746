// The display's colour depth and the formats of bitmap bits. Surfaces always hold colours;
// a bitmap made compatible with a display of fewer bits gives and takes its bits in that
// display's format: 24 bits blue, green, red; 16 bits 5-6-5; 8 bits indices of the system
// palette, whose first and last ten entries are the static colours and whose entries from
// 10 on are those of the palette realized last.
#include "platform/gdi_internal.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace win::gdi {

// Converts between surface pixels and the packed rows of a bitmap. One shared system palette backs
// the 8-bit case: realizing a palette overwrites its middle entries, reading bits searches it for
// an index, and writing bits looks the index up. All three take the palette's mutex, the
// conversions for their whole 8-bit pass, so realizing cannot change entries midway. An index has
// no colour of its own: realizing another palette between a read and a write can change what comes
// back.
const PALETTEENTRY staticPaletteColours[20] = {
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
};

namespace {

std::atomic<int> depth{32};

constexpr int firstFree = 10;
constexpr int lastFree = 245;

struct SystemPalette {
    std::mutex mutex;
    uint32_t pixels[256]; // as surface pixels 0x00RRGGBB
    bool used[256];       // static, or realized
    SystemPalette() { reset(); }
    void reset() {
        for (int i = 0; i < 256; ++i) {
            used[i] = i < firstFree || i > lastFree;
            // Maps the last ten slots onto the second half of the static table: 246 gives 246 -
            // 245 - 1 + 10 = 10, and 255 gives 19. Slots between get -1 and start black and
            // unused.
            const int s = i < firstFree ? i : i > lastFree ? i - lastFree - 1 + firstFree : -1;
            const PALETTEENTRY e = s >= 0 ? staticPaletteColours[s] : PALETTEENTRY{0, 0, 0, 0};
            pixels[i] = static_cast<uint32_t>(e.peRed) << 16 |
                        static_cast<uint32_t>(e.peGreen) << 8 | e.peBlue;
        }
    }
};

SystemPalette& systemPalette() {
    // Allocated on first use and never deleted, so it stays usable by code that runs during static
    // destruction.
    static SystemPalette* palette = new SystemPalette;
    return *palette;
}

// The system palette index showing a pixel: the realized entries first, then the static
// ones, else the nearest colour.
class IndexOfPixel {
public:
    // Keeps a reference to the palette and a cache of earlier answers, so the palette must outlive
    // it and stay unchanged while it is in use.
    explicit IndexOfPixel(const SystemPalette& palette) : palette_(palette) {}
    uint8_t operator()(uint32_t pixel) {
        pixel &= 0x00FFFFFF;
        if (auto it = found_.find(pixel); it != found_.end()) return it->second;
        return found_[pixel] = search(pixel);
    }

private:
    const SystemPalette& palette_;
    std::unordered_map<uint32_t, uint8_t> found_;

    // An exact match among the realized entries wins, lowest index first. Otherwise the smallest
    // sum of squared channel differences over the used slots decides, where a static colour finds
    // itself at distance 0. Ties keep the lowest index, since only a strictly smaller distance
    // replaces the best.
    uint8_t search(uint32_t pixel) const {
        const uint32_t* pixels = palette_.pixels;
        for (int i = firstFree; i <= lastFree; ++i)
            if (palette_.used[i] && pixels[i] == pixel) return static_cast<uint8_t>(i);
        int best = 0;
        long bestDistance = -1;
        for (int i = 0; i < 256; ++i) {
            if (!palette_.used[i]) continue;
            auto channel = [](uint32_t p, int shift) {
                return static_cast<long>((p >> shift) & 0xFF);
            };
            long d = 0;
            for (int shift : {0, 8, 16}) {
                const long c = channel(pixel, shift) - channel(pixels[i], shift);
                d += c * c;
            }
            if (bestDistance < 0 || d < bestDistance) {
                best = i;
                bestDistance = d;
            }
        }
        return static_cast<uint8_t>(best);
    }
};

uint32_t channelsToPixel(int r, int g, int b) {
    return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 |
           static_cast<uint32_t>(b);
}

} // namespace

int displayDepth() {
    return depth.load();
}

void realizeSystemPalette(const GdiPalette& palette) {
    SystemPalette& s = systemPalette();
    std::lock_guard lock(s.mutex);
    // At most 245 - 10 + 1 = 236 entries are taken and the rest ignored, so the static colours at
    // both ends are not overwritten.
    const size_t n = std::min<size_t>(palette.entries.size(), lastFree - firstFree + 1);
    for (size_t i = 0; i < n; ++i) {
        const PALETTEENTRY& e = palette.entries[i];
        s.pixels[firstFree + i] = channelsToPixel(e.peRed, e.peGreen, e.peBlue);
        s.used[firstFree + i] = true;
    }
}

// Rounds a row up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, (72 + 15) / 16 = 5
// words, 10 bytes. The product is taken as long long so that a large width does not overflow
// before the division.
int bitmapRowBytes(int width, int bitsPixel) {
    return static_cast<int>((static_cast<long long>(width) * bitsPixel + 15) / 16 * 2);
}

void readBitmapBits(const GdiBitmap& bitmap, uint8_t* bits, size_t size) {
    const Surface& s = bitmap.surface;
    const int bpp = bitmap.bitsPixel;
    const size_t rowBytes = static_cast<size_t>(bitmapRowBytes(s.width, bpp));
    SystemPalette& palette = systemPalette();
    std::unique_lock lock(palette.mutex, std::defer_lock);
    if (bpp == 8) lock.lock();
    IndexOfPixel indexOf(palette);
    // Every row writes the same pixel bytes: the padding stays zero.
    std::vector<uint8_t> row(rowBytes, 0);
    for (int y = 0; y < s.height && static_cast<size_t>(y) * rowBytes < size; ++y) {
        uint8_t* out = bits + static_cast<size_t>(y) * rowBytes;
        // The last row copied may be cut short by the buffer's end, even inside a pixel; the row
        // is built in full first and only the bytes that fit are copied.
        const size_t room = std::min(rowBytes, size - static_cast<size_t>(y) * rowBytes);
        const uint32_t* in = s.row(y);
        for (int x = 0; x < s.width; ++x) {
            const uint32_t p = in[x];
            const uint8_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            switch (bpp) {
            case 8:
                row[x] = indexOf(p);
                break;
            case 16: {
                // The low bits are dropped: (255, 128, 0) gives 31, 32 and 0, so v is 0xFC00,
                // stored low byte first.
                const unsigned v = (r >> 3) << 11 | (g >> 2) << 5 | (b >> 3);
                row[2 * x] = static_cast<uint8_t>(v & 0xFF);
                row[2 * x + 1] = static_cast<uint8_t>(v >> 8);
                break;
            }
            case 24:
                row[3 * x] = b, row[3 * x + 1] = g, row[3 * x + 2] = r;
                break;
            default:
                row[4 * x] = b, row[4 * x + 1] = g, row[4 * x + 2] = r, row[4 * x + 3] = 0;
                break;
            }
        }
        std::memcpy(out, row.data(), room);
    }
}

void writeBitmapBits(GdiBitmap& bitmap, const uint8_t* bits, size_t size) {
    Surface& s = bitmap.surface;
    const int bpp = bitmap.bitsPixel;
    const size_t rowBytes = static_cast<size_t>(bitmapRowBytes(s.width, bpp));
    const size_t pixelBytes = static_cast<size_t>(bpp / 8);
    SystemPalette& palette = systemPalette();
    std::unique_lock lock(palette.mutex, std::defer_lock);
    if (bpp == 8) lock.lock();
    for (int y = 0; y < s.height; ++y) {
        const size_t start = static_cast<size_t>(y) * rowBytes;
        uint32_t* out = s.row(y);
        for (int x = 0; x < s.width; ++x) {
            const size_t at = start + static_cast<size_t>(x) * pixelBytes;
            // Input shorter than the bitmap ends the whole write: pixels not reached keep their
            // former colour, and a partial pixel is not used.
            if (at + pixelBytes > size) return;
            const uint8_t* in = bits + at;
            switch (bpp) {
            case 8:
                out[x] = palette.pixels[in[0]];
                break;
            case 16: {
                const unsigned v = in[0] | in[1] << 8;
                const unsigned r = v >> 11, g = (v >> 5) & 0x3F, b = v & 0x1F;
                // The high bits are repeated in the low ones so that full scale stays full: 31
                // gives 248 | 7 = 255, and 0 stays 0.
                out[x] = channelsToPixel(static_cast<int>(r << 3 | r >> 2),
                                         static_cast<int>(g << 2 | g >> 4),
                                         static_cast<int>(b << 3 | b >> 2));
                break;
            }
            // 24 and 32 bits share the byte order blue, green, red; a fourth byte is stepped over
            // and not read.
            default:
                out[x] = channelsToPixel(in[2], in[1], in[0]);
                break;
            }
        }
    }
}

} // namespace win::gdi

namespace win {

// Values other than 8, 16 and 24 select 32. The reset drops the realized entries, so a palette
// must be realized again afterwards for its colours to be found.
void setDisplayDepth(int bits) {
    gdi::depth = bits == 8 || bits == 16 || bits == 24 ? bits : 32;
    gdi::systemPalette().reset();
}

} // namespace win
