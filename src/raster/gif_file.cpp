// The GIF writer: header, logical screen descriptor, global colour table, the graphic control
// extension of GIF89a, image descriptor, the LZW-compressed indices in data sub-blocks, trailer.
#include "raster/gif_file.h"

#include "output/plot_stream.h"
#include "platform/allocation.h"
#include "raster/image_bytes.h"
#include "raster/image_export.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace kalvot {

namespace {

constexpr int clearCode = 256;
constexpr int endCode = 257;
constexpr int firstFreeCode = 258;
constexpr int startWidth = 9;
// A table this full is cleared rather than grown to 13-bit codes.
constexpr int fullTable = 4095;
// The encoder's open-addressed string table: a prime number of slots.
constexpr int hashSlots = 5021;
constexpr uint16_t emptySlot = 0xFFFF;

template <typename T> struct FreeArray {
    void operator()(T* p) const { std::free(p); }
};
template <typename T> using Array = std::unique_ptr<T[], FreeArray<T>>;
template <typename T> Array<T> allocateArray(size_t n) {
    return Array<T>(static_cast<T*>(rtl::allocateZeroed(n, sizeof(T))));
}

void putWord(PlotStream* file, int value) {
    const char bytes[2] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF)};
    streamWrite(file, bytes, 2);
}

void writeHeader(PlotStream* file, bool gif89a) {
    streamWrite(file, gif89a ? "GIF89a" : "GIF87a");
}

// A global colour table of 256 entries with 8 bits of colour resolution, not sorted.
void writeLogicalScreenDescriptor(PlotStream* file, int w, int h, int backgroundIndex) {
    putWord(file, w);
    putWord(file, h);
    const char rest[3] = {static_cast<char>(0xF7), static_cast<char>(backgroundIndex & 0xFF), 0};
    streamWrite(file, rest, 3);
}

void writeGlobalColourTable(PlotStream* file, const uint8_t* red, const uint8_t* green,
                            const uint8_t* blue) {
    char table[3 * 256];
    for (int i = 0; i < 256; ++i) {
        table[3 * i] = static_cast<char>(red[i]);
        table[3 * i + 1] = static_cast<char>(green[i]);
        table[3 * i + 2] = static_cast<char>(blue[i]);
    }
    streamWrite(file, table, sizeof table);
}

// No disposal, no delay, the background index transparent.
void writeGraphicControlExtension(PlotStream* file, int backgroundIndex) {
    const char block[8] = {
        0x21, static_cast<char>(0xF9), 4, 1, 0, 0, static_cast<char>(backgroundIndex & 0xFF), 0};
    streamWrite(file, block, 8);
}

// At the screen's top-left corner, no local colour table, not interlaced.
void writeImageDescriptor(PlotStream* file, int w, int h) {
    streamPut(file, 0x2C);
    putWord(file, 0);
    putWord(file, 0);
    putWord(file, w);
    putWord(file, h);
    streamPut(file, 0);
}

void writeTrailer(PlotStream* file) {
    streamPut(file, 0x3B);
}

// Codes packed least significant bit first into bytes, written as data sub-blocks of 255 bytes;
// the last sub-block holds the bytes begun, the image data's terminator follows it.
class GifCodePacker {
public:
    explicit GifCodePacker(PlotStream* file) : file_(file) {}

    // Appends one code of width bits.
    void gifPackCode(int code, int width) {
        while (width >= freeBits_) {
            bytes_[complete_] |=
                static_cast<uint8_t>((code & ((1 << freeBits_) - 1)) << (8 - freeBits_));
            code >>= freeBits_;
            width -= freeBits_;
            freeBits_ = 8;
            bytes_[++complete_] = 0;
            if (complete_ == 255) writeDataSubBlock(255);
        }
        bytes_[complete_] |= static_cast<uint8_t>(code << (8 - freeBits_));
        freeBits_ -= width;
    }
    // The bytes begun (a code that ended on a byte boundary leaves one empty byte begun), then
    // the block terminator.
    void flush() {
        writeDataSubBlock(complete_ + 1);
        streamPut(file_, 0);
    }

private:
    // A length byte and that many bytes; the byte begun after them moves to the front.
    void writeDataSubBlock(int n) {
        streamPut(file_, static_cast<char>(n));
        streamWrite(file_, reinterpret_cast<const char*>(bytes_), static_cast<size_t>(n));
        bytes_[0] = bytes_[complete_];
        complete_ = 0;
    }

    PlotStream* file_;
    uint8_t bytes_[256] = {};
    int complete_ = 0;
    int freeBits_ = 8;
};

// The string table of the encoder: code, prefix code and suffix byte of each slot.
struct GifStringTable {
    Array<uint16_t> codes;
    Array<int16_t> prefixes;
    Array<uint8_t> suffixes;

    bool allocate() {
        codes = allocateArray<uint16_t>(hashSlots);
        prefixes = allocateArray<int16_t>(hashSlots);
        suffixes = allocateArray<uint8_t>(hashSlots);
        return codes && prefixes && suffixes;
    }
    void empty() { std::fill_n(codes.get(), hashSlots, emptySlot); }
};

// The indices as LZW codes, the minimum code size 8 first, starting with a clear code.
void writeImageData(PlotStream* file, GifStringTable& table, const uint8_t* indices,
                    size_t pixels) {
    streamPut(file, 8);
    GifCodePacker packer(file);
    int width = startWidth;
    int next = firstFreeCode;
    packer.gifPackCode(clearCode, width);
    table.empty();
    if (pixels > 0) {
        int prefix = indices[0];
        for (size_t i = 1; i < pixels; ++i) {
            const int c = indices[i];
            int h = (c << 4) ^ prefix;
            const int step = h == 0 ? 1 : hashSlots - h;
            bool found = false;
            while (table.codes[h] != emptySlot) {
                if (table.prefixes[h] == prefix && table.suffixes[h] == c) {
                    found = true;
                    break;
                }
                h -= step;
                if (h < 0) h += hashSlots;
            }
            if (found) {
                prefix = table.codes[h];
                continue;
            }
            table.codes[h] = static_cast<uint16_t>(next);
            table.prefixes[h] = static_cast<int16_t>(prefix);
            table.suffixes[h] = static_cast<uint8_t>(c);
            packer.gifPackCode(prefix, width);
            if (next == 1 << width) ++width;
            if (++next == fullTable) {
                packer.gifPackCode(clearCode, width);
                table.empty();
                next = firstFreeCode;
                width = startWidth;
            }
            prefix = c;
        }
        packer.gifPackCode(prefix, width);
    }
    packer.gifPackCode(endCode, width);
    packer.flush();
}

} // namespace

void writeGif(PlotContext* ctx, PlotStream* file, const char* /*fileName*/, int deviceCode,
              int /*hostLittleEndian*/, int x, int y, int w, int h, int /*exportWindowOn*/,
              const uint32_t* colourTable, int /*paletteSize*/, int colourMode, int colourDepthBits,
              int backgroundIndex, int gif89a, int* status) {
    *status = GifDone;
    w = std::clamp(w, 0, 0xFFFF);
    h = std::clamp(h, 0, 0xFFFF);
    const size_t pixels = static_cast<size_t>(w) * static_cast<size_t>(h);
    // Red, green, blue pixels have to be quantised; indices take the colour table.
    const bool quantise = deviceCode <= 100 ? colourDepthBits > 8 : colourMode == 1;
    GifStringTable table;
    if (!table.allocate()) {
        *status = GifNoMemory;
        return;
    }
    writeHeader(file, gif89a == 1);
    writeLogicalScreenDescriptor(file, w, h, backgroundIndex);
    uint8_t red[256], green[256], blue[256];
    ByteBuffer indices = quantise ? quantisedWindow(ctx, deviceCode, x, y, w, h, red, green, blue)
                                  : allocateBytes(pixels);
    if (!indices) {
        *status = GifNoMemory;
        return;
    }
    if (!quantise) {
        if (pixels > 0) readImagePixels(ctx, deviceCode, indices.get(), x, y, w, h, 0);
        for (int i = 0; i < 256; ++i) {
            red[i] = static_cast<uint8_t>(colourTable[i] >> 16);
            green[i] = static_cast<uint8_t>(colourTable[i] >> 8);
            blue[i] = static_cast<uint8_t>(colourTable[i]);
        }
    }
    writeGlobalColourTable(file, red, green, blue);
    if (gif89a == 1) writeGraphicControlExtension(file, backgroundIndex);
    writeImageDescriptor(file, w, h);
    writeImageData(file, table, indices.get(), pixels);
    writeTrailer(file);
}

} // namespace kalvot
