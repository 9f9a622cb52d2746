#include "raster/file_type.h"

#include "platform/regular_files.h"
#include "raster/bmp_file.h"
#include "raster/gif_file.h"
#include "raster/png_file.h"
#include "raster/tiff_file.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <span>

namespace kalvot {

namespace {

// Reads n bytes; false when the file ends first.
bool readBytes(std::FILE* f, uint8_t* bytes, size_t n) {
    return std::fread(bytes, 1, n, f) == n;
}

// Unsigned numbers of 2 or 4 bytes in the file's byte order (0 when the file ends first).
uint32_t readNumber(std::FILE* f, int size, bool bigEndian) {
    uint8_t b[4] = {};
    if (!readBytes(f, b, static_cast<size_t>(size))) return 0;
    uint32_t v = 0;
    for (int i = 0; i < size; ++i) {
        const int k = bigEndian ? i : size - 1 - i;
        v = v << 8 | b[k];
    }
    return v;
}

// The first n bytes of the file (fewer when it is shorter), read from its start.
std::span<const uint8_t> firstBytes(std::FILE* f, uint8_t* bytes, size_t n) {
    if (std::fseek(f, 0, SEEK_SET) != 0) return {};
    return {bytes, std::fread(bytes, 1, n, f)};
}

// The binary checks on the first bytes; 0 when none matches. The size of an image is its
// reader's: the reader's own parse of its header gives it, with the status the reader gives
// that header. A GIF or PNG file beyond the bound of the whole-file reads of its reader is
// refused as that reader refuses it, before its header is looked at.
int imageType(std::FILE* f, long long fileBytes, int* width, int* height, int* status) {
    uint8_t b[4] = {};
    if (!readBytes(f, b, 2)) return 0;
    uint8_t first[std::max({bmpHeaderBytes, gifHeaderBytes, pngHeaderBytes})];
    if (b[0] == 'B' && b[1] == 'M') {
        *status = readBmpHeader(firstBytes(f, first, bmpHeaderBytes), width, height);
        return FileBmp;
    }
    if (b[0] == 'G' && b[1] == 'I') {
        if (!readBytes(f, b + 2, 2) || b[2] != 'F' || b[3] != '8') return 0;
        *status = fileBytes > gifLargestFile
                      ? GifNoMemory
                      : readGifHeader(firstBytes(f, first, gifHeaderBytes), width, height);
        return FileGif;
    }
    if (b[0] == 0x89 && b[1] == 'P') {
        uint8_t sig[4];
        if (!readBytes(f, sig, 4) || std::memcmp(sig, "NG\r\n", 4) != 0) return 0;
        *status = fileBytes > pngLargestFile
                      ? PngNoMemory
                      : readPngHeader(firstBytes(f, first, pngHeaderBytes), width, height);
        return FilePng;
    }
    if ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')) {
        const bool bigEndian = b[0] == 'M';
        if (readNumber(f, 2, bigEndian) != 42) return 0;
        TiffHeader header;
        *status = readTiffHeader(f, fileBytes, &header);
        *width = header.width;
        *height = header.height;
        return header.fiveSamples ? FileTiffFiveSamples : FileTiff;
    }
    return 0;
}

// Whether the first word of the file is a CGM BEGIN METAFILE header (a lone last byte reads as
// the high byte of a word).
bool beginsCgm(std::FILE* f) {
    uint8_t b[2] = {};
    if (std::fread(b, 1, 2, f) == 0) return false;
    const int word = b[0] << 8 | b[1];
    return extractBits16(4, word, 0, 0, 12) == 0 && extractBits16(7, word, 4, 0, 9) == 1;
}

int textType(std::FILE* f) {
    char line[82];
    if (std::fgets(line, sizeof line, f) == nullptr) return FileNoLine;
    if (std::strncmp(line, "!R!", 3) == 0) return FilePrinterR;
    if (std::strncmp(line, " SP1", 4) == 0) return FileHpgl;
    if (std::strncmp(line, "%!PS-Adobe", 10) == 0) return FilePostScript;
    return FileGksmet;
}

} // namespace

int extractBits16(int n, int word, int shiftLeft, int orValue, int shiftRight) {
    const unsigned mask = (0xFFFFu << (16 - n)) & 0xFFFFu;
    const unsigned shifted = (static_cast<unsigned>(word) & 0xFFFFu) << shiftLeft;
    return static_cast<int>((mask & shifted & 0xFFFFu) >> shiftRight) | orValue;
}

int detectFileType(PlotContext*, const char* name, int* width, int* height, int* imageStatus) {
    if (name == nullptr) return FileCannotOpen;
    int w = 0, h = 0, status = 0;
    {
        long long bytes = 0;
        OpenFile f(rtl::openRegularFile(name, "rb", &bytes));
        if (!f) return FileCannotOpen;
        if (const int type = imageType(f.get(), bytes, &w, &h, &status); type != 0) {
            *width = w;
            *height = h;
            if (imageStatus != nullptr) *imageStatus = status;
            return type;
        }
    }
    {
        OpenFile f(rtl::openRegularFile(name, "rb"));
        if (!f) return FileCannotOpen;
        if (beginsCgm(f.get())) return FileCgm;
    }
    OpenFile f(rtl::openRegularFile(name, "r"));
    if (!f) return FileCannotOpen;
    return textType(f.get());
}

} // namespace kalvot
