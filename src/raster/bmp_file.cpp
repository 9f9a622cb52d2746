// BMP files of the page: the file header, the 40-byte info header, the palette of 8-bit files
// and the pixel rows from the bottom row up, each padded to whole 32-bit words.
#include "raster/bmp_file.h"

#include "kernel/plot_context.h"
#include "output/plot_stream.h"
#include "raster/image_bytes.h"
#include "raster/image_export.h"

#include <algorithm>

namespace kalvot {

namespace {

constexpr uint32_t headersBytes = 54;

struct BmpLayout {
    uint32_t width, height;
    uint32_t bits;           // 8 or 24
    uint32_t paletteEntries; // 0 for 24 bits
    uint32_t rowBytes;

    uint32_t dataOffset() const { return headersBytes + 4 * paletteEntries; }
    uint32_t imageBytes() const { return rowBytes * height; }
};

void putLe16(PlotStream* file, uint32_t v) {
    const char bytes[2] = {static_cast<char>(v & 255), static_cast<char>(v >> 8 & 255)};
    streamWrite(file, bytes, 2);
}
void putLe32(PlotStream* file, uint32_t v) {
    const char bytes[4] = {static_cast<char>(v & 255), static_cast<char>(v >> 8 & 255),
                           static_cast<char>(v >> 16 & 255), static_cast<char>(v >> 24 & 255)};
    streamWrite(file, bytes, 4);
}

void writeFileHeader(PlotStream* file, const BmpLayout& layout) {
    streamWrite(file, "BM");
    putLe32(file, layout.imageBytes() + layout.dataOffset());
    putLe16(file, 0);
    putLe16(file, 0);
    putLe32(file, layout.dataOffset());
}

void writeInfoHeader(PlotStream* file, const BmpLayout& layout, uint32_t pixelsPerMetre) {
    putLe32(file, 40);
    putLe32(file, layout.width);
    putLe32(file, layout.height); // positive: rows bottom-up
    putLe16(file, 1);             // planes
    putLe16(file, layout.bits);
    putLe32(file, 0); // no compression
    putLe32(file, layout.imageBytes());
    putLe32(file, pixelsPerMetre);
    putLe32(file, pixelsPerMetre);
    putLe32(file, layout.paletteEntries); // colours used
    putLe32(file, layout.paletteEntries); // important colours
}

// Entries of blue, green, red and a zero byte.
void writePalette(PlotStream* file, const uint8_t* red, const uint8_t* green, const uint8_t* blue,
                  uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        const char entry[4] = {static_cast<char>(blue[i]), static_cast<char>(green[i]),
                               static_cast<char>(red[i]), 0};
        streamWrite(file, entry, 4);
    }
}

// The rows of the top-down pixels from the last up to the first, RGB turned into BGR.
void writePixelRows(PlotStream* file, uint8_t* pixels, const BmpLayout& layout) {
    const size_t bytesPerPixel = layout.bits / 8;
    const size_t rowLength = bytesPerPixel * layout.width;
    if (bytesPerPixel == 3)
        for (size_t i = 0; i < rowLength * layout.height; i += 3)
            std::swap(pixels[i], pixels[i + 2]);
    static constexpr char padding[3] = {};
    for (uint32_t r = layout.height; r-- > 0;) {
        streamWrite(file, reinterpret_cast<const char*>(pixels) + r * rowLength, rowLength);
        streamWrite(file, padding, layout.rowBytes - rowLength);
    }
}

} // namespace

void writeBmp(PlotContext* ctx, PlotStream* file, const char* /*fileName*/, int deviceCode,
              int /*hostLittleEndian*/, int x, int y, int w, int h, int /*exportWindowOn*/,
              const uint32_t* colourTable, int paletteSize, int colourMode, int colourDepthBits,
              int pixelsPerMetre, int* status) {
    *status = BmpDone;
    w = std::max(w, 0);
    h = std::max(h, 0);
    const bool rgb = colourMode == 1;
    BmpLayout layout;
    layout.width = static_cast<uint32_t>(w);
    layout.height = static_cast<uint32_t>(h);
    layout.bits = rgb ? 24 : 8;
    layout.paletteEntries = rgb ? 0 : static_cast<uint32_t>(std::clamp(paletteSize, 0, 256));
    layout.rowBytes = (layout.bits / 8 * layout.width + 3) / 4 * 4;
    writeFileHeader(file, layout);
    writeInfoHeader(file, layout, static_cast<uint32_t>(pixelsPerMetre));

    const size_t pixelCount = static_cast<size_t>(layout.width) * layout.height;
    uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    ByteBuffer pixels;
    if (rgb || colourDepthBits < 9) {
        // RGB triples, or the colour indices of the colour table.
        pixels = allocateBytes(pixelCount * (rgb ? 3 : 1));
        if (pixels && pixelCount > 0)
            readImagePixels(ctx, deviceCode, pixels.get(), x, y, w, h, rgb ? 1 : 0);
        for (int i = 0; i < 256; ++i) {
            red[i] = static_cast<uint8_t>(colourTable[i] >> 16);
            green[i] = static_cast<uint8_t>(colourTable[i] >> 8);
            blue[i] = static_cast<uint8_t>(colourTable[i]);
        }
    } else {
        // A deeper device: its RGB pixels quantised to a palette of their own.
        pixels = quantisedWindow(ctx, deviceCode, x, y, w, h, red, green, blue);
    }
    if (!pixels) {
        *status = BmpNoMemory;
        return;
    }
    if (!rgb) writePalette(file, red, green, blue, layout.paletteEntries);
    writePixelRows(file, pixels.get(), layout);
}

} // namespace kalvot
