// GIF files read back: the first image of the file decoded row by row into the loaded image or
// onto a device. Outside data are bounded everywhere: colour tables always hold 256 entries
// (those the file does not give are black), every code must be one the table holds, the string
// stack cannot overflow, and data that end before the image does are an error.
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "raster/gif_file.h"
#include "raster/image_bytes.h"
#include "raster/loaded_image.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace kalvot {

namespace {

constexpr int imageSeparator = 0x2C;
constexpr int extensionIntroducer = 0x21;
constexpr int largestCodeWidth = 12;
constexpr int tableCodes = 1 << largestCodeWidth;

struct GifReader {
    std::span<const uint8_t> file;
    size_t inputPos = 0;
    // The current data sub-block: the bytes not yet taken into the bit accumulator.
    size_t blockLeft = 0;
    bool terminatorRead = false;
    uint32_t bits = 0;
    int bitCount = 0;
    int codeWidth = 0;
    int interlacePass = 0;
    int imageWidth = 0, imageHeight = 0;
    // The part of the image on the logical screen, the only part stored or drawn.
    int shownWidth = 0, shownHeight = 0;
    int rowsShown = 0;
    int rowPos = 0;
    int row = 0;
    bool interlaced = false;
    // Every row on the screen is done: the rest of the image data is not decoded.
    bool imageComplete = false;
    int x = 0, y = 0;
    int targetWidth = 0, targetHeight = 0;
    int deviceCode = 0;
    PlotContext* ctx = nullptr;
    uint8_t red[256] = {}, green[256] = {}, blue[256] = {};
    ByteBuffer rowBuffer;
};

// The next byte of the file; -1 at its end.
int gifReadByte(GifReader& r) {
    return r.inputPos < r.file.size() ? r.file[r.inputPos++] : -1;
}

// Little-endian 16 bits; -1 when the file ends.
int gifReadWord(GifReader& r) {
    const int low = gifReadByte(r);
    const int high = gifReadByte(r);
    return low < 0 || high < 0 ? -1 : low | high << 8;
}

// A colour table of 2^(size + 1) entries in place of the one in force; false when the file ends.
bool readColourTable(GifReader& r, int size) {
    std::memset(r.red, 0, sizeof r.red);
    std::memset(r.green, 0, sizeof r.green);
    std::memset(r.blue, 0, sizeof r.blue);
    const int entries = 1 << ((size & 7) + 1);
    if (r.file.size() - r.inputPos < 3 * static_cast<size_t>(entries)) return false;
    for (int i = 0; i < entries; ++i) {
        r.red[i] = r.file[r.inputPos++];
        r.green[i] = r.file[r.inputPos++];
        r.blue[i] = r.file[r.inputPos++];
    }
    return true;
}

// Skips data sub-blocks up to and including their terminator; false when the file ends first.
bool skipSubBlocks(GifReader& r) {
    for (;;) {
        const int n = gifReadByte(r);
        if (n <= 0) return n == 0;
        if (r.file.size() - r.inputPos < static_cast<size_t>(n)) return false;
        r.inputPos += static_cast<size_t>(n);
    }
}

// Begins the next data sub-block and returns its length: 0 for the terminator, -1 at the end of
// the file (also when the file holds less than the block's length).
int gifNextSubBlock(GifReader& r) {
    const int n = gifReadByte(r);
    if (n == 0) r.terminatorRead = true;
    if (n <= 0) return n;
    if (r.file.size() - r.inputPos < static_cast<size_t>(n)) return -1;
    r.blockLeft = static_cast<size_t>(n);
    return n;
}

// The next code of the current width, least significant bit first across sub-blocks; -1 when the
// data end first.
int gifReadCode(GifReader& r) {
    while (r.bitCount < r.codeWidth) {
        if (r.blockLeft == 0 && gifNextSubBlock(r) <= 0) return -1;
        r.bits |= static_cast<uint32_t>(r.file[r.inputPos++]) << r.bitCount;
        --r.blockLeft;
        r.bitCount += 8;
    }
    const int code = static_cast<int>(r.bits & ((1u << r.codeWidth) - 1));
    r.bits >>= r.codeWidth;
    r.bitCount -= r.codeWidth;
    return code;
}

// One decoded index into the row; a full row goes to the row sink and the next row is chosen,
// in the passes of an interlaced image. Only the pixels on the logical screen are kept: the
// image is clipped to it, and once its last row there is done the image is complete.
void gifOutputPixel(GifReader& r, int index) {
    if (r.imageComplete) return;
    if (r.rowPos < r.shownWidth) {
        uint8_t* p = r.rowBuffer.get() + 3 * static_cast<size_t>(r.rowPos);
        // Codes of more than 8 bits name indices past any colour table: black.
        const bool inTable = index < 256;
        p[0] = inTable ? r.red[index] : 0;
        p[1] = inTable ? r.green[index] : 0;
        p[2] = inTable ? r.blue[index] : 0;
    }
    if (++r.rowPos < r.imageWidth) return;
    r.rowPos = 0;
    if (r.row < r.shownHeight) {
        if (r.y + static_cast<long long>(r.row) <= INT32_MAX)
            storeImageRow(r.targetWidth, r.ctx, r.rowBuffer.get(), nullptr, nullptr, r.x,
                          r.y + r.row, r.shownWidth, r.targetHeight, r.deviceCode);
        if (++r.rowsShown == r.shownHeight) r.imageComplete = true;
    }
    if (!r.interlaced) {
        r.row += 1;
    } else {
        static constexpr int firstRow[4] = {0, 4, 2, 1};
        static constexpr int step[4] = {8, 8, 4, 2};
        r.row += step[r.interlacePass];
        while (r.row >= r.imageHeight && r.interlacePass < 3) r.row = firstRow[++r.interlacePass];
    }
    if (r.row >= r.imageHeight) r.imageComplete = true;
}

// The LZW decoder: the image's codes to indices. Each code is checked against the table before
// it is used, so that every string is made of entries stored before it and the stack of one
// string (at most 4096 entries) cannot overflow.
int gifLzwDecode(GifReader& r) {
    const int minimumCodeSize = gifReadByte(r);
    if (minimumCodeSize < 2 || minimumCodeSize > 11) return GifBadData;
    // Indices of up to 11 bits: 16-bit stack and suffixes.
    auto* stack = static_cast<uint16_t*>(rtl::allocateZeroed(tableCodes, sizeof(uint16_t)));
    auto* suffixes = static_cast<uint16_t*>(rtl::allocateZeroed(tableCodes, sizeof(uint16_t)));
    auto* prefixes = static_cast<int*>(rtl::allocateZeroed(tableCodes, sizeof(int)));
    const std::unique_ptr<void, void (*)(void*)> stackOwner(stack, std::free);
    const std::unique_ptr<void, void (*)(void*)> suffixOwner(suffixes, std::free);
    const std::unique_ptr<void, void (*)(void*)> prefixOwner(prefixes, std::free);
    if (stack == nullptr || suffixes == nullptr || prefixes == nullptr) return GifNoMemory;
    const int clear = 1 << minimumCodeSize;
    const int end = clear + 1;
    int next = clear + 2;
    int limit = 2 * clear;
    r.codeWidth = minimumCodeSize + 1;
    // A stream that does not begin with a clear code begins as if it did.
    int oldCode = -1;
    int firstChar = 0;
    while (!r.imageComplete) {
        const int code = gifReadCode(r);
        if (code < 0) break;
        // The end code before the image's last pixel leaves the image short.
        if (code == end) return GifBadData;
        if (code == clear) {
            r.codeWidth = minimumCodeSize + 1;
            limit = 2 * clear;
            next = clear + 2;
            oldCode = -1;
            continue;
        }
        if (oldCode < 0) {
            // The first code after a clear code is a single index.
            if (code > clear) return GifBadData;
            gifOutputPixel(r, code);
            oldCode = firstChar = code;
            continue;
        }
        if (code > next) return GifBadData;
        int depth = 0;
        int c = code;
        if (c == next) {
            stack[depth++] = static_cast<uint16_t>(firstChar);
            c = oldCode;
        }
        while (c > clear) {
            stack[depth++] = suffixes[c];
            c = prefixes[c];
        }
        firstChar = c;
        stack[depth++] = static_cast<uint16_t>(c);
        while (depth > 0) gifOutputPixel(r, stack[--depth]);
        if (next < tableCodes) {
            prefixes[next] = oldCode;
            suffixes[next] = static_cast<uint16_t>(firstChar);
            ++next;
            if (next == limit && r.codeWidth < largestCodeWidth) {
                ++r.codeWidth;
                limit *= 2;
            }
        }
        oldCode = code;
    }
    // The image is complete before the end code is read, or the data ended short of it.
    return r.imageComplete ? GifDone : GifBadData;
}

// The header and the logical screen descriptor: the header's six bytes are not checked; the
// screen must have pixels, no more than the readers' bound, and be followed by its flags.
int readScreen(GifReader& r, int* width, int* height) {
    gifReadWord(r);
    gifReadWord(r);
    gifReadWord(r);
    const int screenWidth = gifReadWord(r);
    const int screenHeight = gifReadWord(r);
    const int packed = gifReadByte(r);
    gifReadByte(r); // background index
    gifReadByte(r); // pixel aspect
    if (packed < 0 || screenWidth <= 0 || screenHeight <= 0) return GifBadData;
    if (!imageSizeAllowed(screenWidth, screenHeight)) return GifNoMemory;
    *width = screenWidth;
    *height = screenHeight;
    return packed;
}

int decodeGif(GifReader& r) {
    int screenWidth = 0, screenHeight = 0;
    const int packed = readScreen(r, &screenWidth, &screenHeight);
    if (packed < 0) return packed;
    if ((packed & 0x80) != 0 && !readColourTable(r, packed)) return GifBadData;
    // Whatever comes before the image separator, extensions included, is skipped.
    int b;
    while ((b = gifReadByte(r)) >= 0 && b != imageSeparator) {
    }
    if (b < 0) return GifBadData;
    gifReadWord(r); // left and top: the image is placed at the top-left corner
    gifReadWord(r);
    r.imageWidth = gifReadWord(r);
    r.imageHeight = gifReadWord(r);
    const int imagePacked = gifReadByte(r);
    if (imagePacked < 0 || r.imageWidth <= 0 || r.imageHeight <= 0) return GifBadData;
    r.interlaced = (imagePacked & 0x40) != 0;
    if ((imagePacked & 0x80) != 0 && !readColourTable(r, imagePacked)) return GifBadData;
    // The image is bounded as the screen is, whatever the device; it is clipped to the screen,
    // as it is shown on it.
    if (!imageSizeAllowed(r.imageWidth, r.imageHeight)) return GifNoMemory;
    r.shownWidth = std::min(r.imageWidth, screenWidth);
    r.shownHeight = std::min(r.imageHeight, screenHeight);
    if (r.deviceCode == 0 && newLoadedImage(r.ctx, screenWidth, screenHeight, false, r.targetWidth,
                                            r.targetHeight) == nullptr)
        return GifNoMemory;
    r.rowBuffer = allocateBytes(3 * static_cast<size_t>(r.shownWidth));
    if (!r.rowBuffer) return GifNoMemory;
    if (const int status = gifLzwDecode(r); status != GifDone) return status;
    if (r.terminatorRead) return GifDone;
    r.inputPos += r.blockLeft; // the rest of the current sub-block
    // An image clipped to the screen leaves the sub-blocks of its rows below it: passed over up
    // to the block terminator.
    if (r.shownHeight < r.imageHeight) return skipSubBlocks(r) ? GifDone : GifBadData;
    // Then the block terminator, perhaps behind an extension.
    b = gifReadByte(r);
    if (b == extensionIntroducer) {
        gifReadByte(r);
        if (!skipSubBlocks(r)) return GifBadData;
        b = gifReadByte(r);
    } else if (b > 0) {
        // A sub-block after the image's last pixel, holding the end code.
        --r.inputPos;
        return skipSubBlocks(r) ? GifDone : GifBadData;
    }
    return b == 0 ? GifDone : GifBadData;
}

} // namespace

int readGifHeader(std::span<const uint8_t> first, int* width, int* height) {
    *width = 0;
    *height = 0;
    GifReader reader;
    reader.file = first;
    int w = 0, h = 0;
    const int packed = readScreen(reader, &w, &h);
    if (packed < 0) return packed;
    *width = w;
    *height = h;
    return GifDone;
}

void readGifBytes(PlotContext* ctx, std::span<const uint8_t> file, int deviceCode, int targetWidth,
                  int targetHeight, int x, int y, int* status) {
    GifReader reader;
    reader.file = file;
    reader.ctx = ctx;
    reader.deviceCode = deviceCode;
    reader.targetWidth = targetWidth;
    reader.targetHeight = targetHeight;
    reader.x = x;
    reader.y = y;
    *status = decodeGif(reader);
    if (*status != GifDone && deviceCode == 0) freeLoadedImage(ctx);
}

void readGif(PlotContext* ctx, const char* fileName, int deviceCode, int /*unused*/,
             int targetWidth, int targetHeight, int x, int y, int* status) {
    size_t size = 0;
    const ByteBuffer bytes = readFileBytes(fileName, gifLargestFile, &size, status);
    if (bytes)
        readGifBytes(ctx, {bytes.get(), size}, deviceCode, targetWidth, targetHeight, x, y, status);
}

} // namespace kalvot
