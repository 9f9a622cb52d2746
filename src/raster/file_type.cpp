#include "raster/file_type.h"

#include "platform/regular_files.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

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

// A pixel size as the callers take it: 0 for a size that an int cannot hold.
int pixelCount(uint32_t v) {
    return v <= static_cast<uint32_t>(INT_MAX) ? static_cast<int>(v) : 0;
}

// BMP: file size, reserved, data offset, then the header's size, width and height, little-endian
// on any host. A negative height marks rows stored from the top: the image has |height| rows.
void bmpSize(std::FILE* f, int* width, int* height) {
    uint8_t skipped[12];
    if (!readBytes(f, skipped, sizeof skipped)) return;
    readNumber(f, 4, false); // header size
    *width = static_cast<int32_t>(readNumber(f, 4, false));
    const auto h = static_cast<int32_t>(readNumber(f, 4, false));
    *height = h == INT32_MIN ? 0 : std::abs(h);
    if (*width < 0) *width = 0;
}

// GIF: after the version's last two characters, the logical screen's width and height, 16-bit
// little-endian.
void gifSize(std::FILE* f, int* width, int* height) {
    uint8_t version[2];
    if (!readBytes(f, version, sizeof version)) return;
    *width = static_cast<int>(readNumber(f, 2, false));
    *height = static_cast<int>(readNumber(f, 2, false));
}

// PNG: after the signature's last two bytes the IHDR chunk's length and type, then width and
// height, big-endian.
void pngSize(std::FILE* f, int* width, int* height) {
    uint8_t skipped[10];
    if (!readBytes(f, skipped, sizeof skipped)) return;
    *width = pixelCount(readNumber(f, 4, true));
    *height = pixelCount(readNumber(f, 4, true));
}

// The value of a TIFF directory entry of type SHORT or LONG, read in the file's byte order from
// its value field; -1 for other types or no values.
long long tiffEntryValue(const uint8_t entry[12], bool bigEndian) {
    auto number = [&](int at, int size) {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i) v = v << 8 | entry[at + (bigEndian ? i : size - 1 - i)];
        return v;
    };
    const uint32_t type = number(2, 2);
    if (number(4, 4) == 0) return -1;
    if (type == 3) return number(8, 2);
    if (type == 4) return number(8, 4);
    return -1;
}

// TIFF after the byte order and 42: the first directory's width, height, compression,
// photometric interpretation and samples per pixel. Type 10 for uncompressed photometric 1 with
// 5 samples, else 9.
int tiffType(std::FILE* f, bool bigEndian, int* width, int* height) {
    *width = 0;
    *height = 0;
    const uint32_t offset = readNumber(f, 4, bigEndian);
    if (offset > static_cast<uint32_t>(LONG_MAX) ||
        std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0)
        return FileTiff;
    long long compression = 1, photometric = -1, samples = 1;
    const uint32_t count = readNumber(f, 2, bigEndian);
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t entry[12];
        if (!readBytes(f, entry, sizeof entry)) break;
        const uint32_t tag = bigEndian ? (entry[0] << 8 | entry[1]) : (entry[1] << 8 | entry[0]);
        const long long v = tiffEntryValue(entry, bigEndian);
        if (v < 0) continue;
        switch (tag) {
        case 256:
            *width = pixelCount(static_cast<uint32_t>(v));
            break;
        case 257:
            *height = pixelCount(static_cast<uint32_t>(v));
            break;
        case 259:
            compression = v;
            break;
        case 262:
            photometric = v;
            break;
        case 277:
            samples = v;
            break;
        default:
            break;
        }
    }
    return photometric == 1 && compression == 1 && samples == 5 ? FileTiffFiveSamples : FileTiff;
}

// The binary checks on the first bytes; 0 when none matches.
int imageType(std::FILE* f, int* width, int* height) {
    uint8_t b[4] = {};
    if (!readBytes(f, b, 2)) return 0;
    if (b[0] == 'B' && b[1] == 'M') {
        *width = 0;
        *height = 0;
        bmpSize(f, width, height);
        return FileBmp;
    }
    if (b[0] == 'G' && b[1] == 'I') {
        if (!readBytes(f, b + 2, 2) || b[2] != 'F' || b[3] != '8') return 0;
        *width = 0;
        *height = 0;
        gifSize(f, width, height);
        return FileGif;
    }
    if (b[0] == 0x89 && b[1] == 'P') {
        uint8_t sig[4];
        if (!readBytes(f, sig, 4) || std::memcmp(sig, "NG\r\n", 4) != 0) return 0;
        *width = 0;
        *height = 0;
        pngSize(f, width, height);
        return FilePng;
    }
    if ((b[0] == 'I' && b[1] == 'I') || (b[0] == 'M' && b[1] == 'M')) {
        const bool bigEndian = b[0] == 'M';
        if (readNumber(f, 2, bigEndian) != 42) return 0;
        return tiffType(f, bigEndian, width, height);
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

int detectFileType(PlotContext*, const char* name, int* width, int* height) {
    if (name == nullptr) return FileCannotOpen;
    int w = 0, h = 0;
    {
        OpenFile f(rtl::openRegularFile(name, "rb"));
        if (!f) return FileCannotOpen;
        if (const int type = imageType(f.get(), &w, &h); type != 0) {
            *width = w;
            *height = h;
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
