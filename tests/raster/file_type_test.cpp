/*
 * Checks that detectFileType() tells a file's kind and reports the image's size and header status,
 * and that extractBits16() picks bit fields out of a 16-bit word. Small builders put together BMP,
 * PNG and TIFF files as byte strings from little-endian and big-endian integer helpers, so that a
 * case can vary a single header field. The table test writes each case to a scratch file, runs the
 * detector on it and compares type, width, height and status. The last test compares type and size
 * on files written by netpbm and tiffcp, so the format is not judged by the builders alone.
 */
#include "common/temp_dir.h"
#include "raster/file_type.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace kalvot;

namespace {

// The braces make a string of exactly two characters, so zero bytes survive; a C string would end
// at the first one. 0x0102 becomes 02 01.
std::string le16(unsigned v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}
std::string be16(unsigned v) {
    return {char(v >> 8 & 0xFF), char(v & 0xFF)};
}
// The low half goes first: 0x00010203 becomes 03 02 01 00.
std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}
std::string be32(uint32_t v) {
    return be16(v >> 16) + be16(v & 0xFFFF);
}

// A TIFF file with one directory right after the header, its entries given as (tag, type,
// value, count) with the value left-justified in the value field as the type's size requires,
// and behind them one strip of zeros that holds the image's rows (of one byte for an image
// beyond the readers' bound, which is refused before its strips).
struct Entry {
    unsigned tag, type;
    // A count other than 1 changes only the count field of the entry; tiff() still writes the
    // single value, which a reader then has to take as an offset.
    uint32_t value, count = 1;
};
std::string tiff(bool bigEndian, std::initializer_list<Entry> entries) {
    auto n16 = bigEndian ? be16 : le16;
    auto n32 = bigEndian ? be32 : le32;
    // One bit and one sample are TIFF's own defaults for absent tags. When a tag is repeated, the
    // last value sizes the strip: widths 5 and 9 give rows for 9 columns, enough for the 5 the
    // reader reports. The 64-bit type keeps the products below from wrapping.
    uint64_t width = 0, height = 0, bits = 1, samples = 1;
    for (const Entry& e : entries) {
        if (e.tag == 256) width = e.value;
        if (e.tag == 257) height = e.value;
        if (e.tag == 258) bits = e.value;
        if (e.tag == 277) samples = e.value;
    }
    // Each row is rounded up to whole bytes before it is multiplied by the height: 4 columns of
    // five 16-bit samples are 320 bits or 40 bytes, so 3 rows take 120.
    const uint64_t rows = (bits * width * samples + 7) / 8 * height;
    const uint32_t count = width * height <= (1u << 26) ? static_cast<uint32_t>(rows) : 1;
    std::vector<Entry> all(entries);
    // The strip starts behind the 8-byte header, the 2-byte entry count, 12 bytes an entry and the
    // 4-byte link to the next directory. The 2 added to the size stands for this entry and the
    // next, not yet in the list: two given entries put the strip at 8 + 2 + 48 + 4 = 62.
    all.push_back({273, 4, static_cast<uint32_t>(8 + 2 + 12 * (all.size() + 2) + 4)});
    all.push_back({279, 4, count});
    std::string f = std::string(bigEndian ? "MM" : "II") + n16(42) + n32(8) + n16(all.size());
    for (const Entry& e : all) {
        f += n16(e.tag) + n16(e.type) + n32(e.count);
        // A SHORT fills the first two bytes of the field in either byte order. Written as a 32-bit
        // number, a big-endian 5 would be 00 00 00 05 and read back as 0.
        f += e.type == 3 ? n16(e.value) + n16(0) : n32(e.value);
    }
    // The zero link ends the chain of directories, and the strip follows at the offset computed
    // above.
    return f + n32(0) + std::string(count, '\0');
}

// Only the 54 header bytes are made, without pixel rows, and the size field's 1000 does not match
// them; the top-down case still expects status 0. A negative height passes through the cast as its
// two's complement bits.
std::string bmp(int32_t width, int32_t height, int bits = 24) {
    return "BM" + le32(1000) + le32(0) + le32(54) + le32(40) + le32(static_cast<uint32_t>(width)) +
           le32(static_cast<uint32_t>(height)) + le16(1) + le16(static_cast<unsigned>(bits)) +
           std::string(24, '\0');
}

// The explicit length 5 keeps the zero bytes of the literal, which would otherwise end after 08
// 02. With the 4 checksum bytes, left 0, the file has 33 bytes, so the case cut to 30 loses part
// of the checksum.
std::string png(uint32_t width, uint32_t height) {
    return "\x89PNG\r\n\x1a\n" + be32(13) + "IHDR" + be32(width) + be32(height) +
           std::string("\x08\x02\0\0\0", 5) + be32(0);
}

struct Case {
    const char* what;
    std::string bytes;
    int type, width, height;
    int status = 0; // the reader's status for the image's header
};

} // namespace

TEST(FileType, TellsEachKindByItsFirstBytes) {
    // A size of -7 means the detector must leave size and status untouched; 0 x 0 with a negative
    // status means the kind is known but the header is refused. The sizes catch narrow reads:
    // 40000 in a signed 16-bit integer would be -25536, and 65537 cut to 16 bits would be 1. 8193
    // x 8192 is 67117056 pixels, just above 1 << 26.
    const Case cases[] = {
        {"empty", "", FileNoLine, -7, -7},
        {"printer", "!R! RES;\n", FilePrinterR, -7, -7},
        {"HPGL", " SP1;\nPU0,0;\n", FileHpgl, -7, -7},
        {"PostScript", "%!PS-Adobe-3.0\n%%Creator: x\n", FilePostScript, -7, -7},
        {"GKSMET", "      29.7      21.0\n 0.1000000\n", FileGksmet, -7, -7},
        {"other text", "%!PS\n", FileGksmet, -7, -7},
        {"CGM", be16(0x0020 | 6) + std::string("\x05KALVO", 6), FileCgm, -7, -7},
        {"CGM end first", be16(0x0040) + "xyz\n", FileGksmet, -7, -7},
        {"BMP top-down", bmp(300, -200), FileBmp, 300, 200},
        {"BMP cut short", "BM" + le32(1000), FileBmp, 0, 0, -3},
        {"BMP of 16 bits", bmp(300, 200, 16), FileBmp, 0, 0, -3},
        {"BMP beyond the bound", bmp(8193, 8192), FileBmp, 0, 0, -2},
        {"GIF", "GIF89a" + le16(640) + le16(480) + std::string(3, '\0'), FileGif, 640, 480},
        {"GIF without rows", "GIF89a" + le16(640) + le16(0) + std::string(3, '\0'), FileGif, 0, 0,
         -3},
        {"GIF cut short", "GIF89a" + le16(640) + le16(480), FileGif, 0, 0, -3},
        {"GI not GIF", "GIraffe\n", FileGksmet, -7, -7},
        {"PNG", png(70000, 3), FilePng, 70000, 3},
        {"PNG beyond int", png(0x80000000u, 3), FilePng, 0, 0, -7},
        {"PNG beyond the bound", png(70000, 1000), FilePng, 0, 0, -2},
        {"PNG cut short", png(70000, 3).substr(0, 30), FilePng, 0, 0, -7},
        {"TIFF little-endian SHORT", tiff(false, {{256, 3, 40000}, {257, 3, 7}}), FileTiff, 40000,
         7},
        {"TIFF big-endian SHORT", tiff(true, {{256, 3, 33000}, {257, 3, 5}}), FileTiff, 33000, 5},
        {"TIFF big-endian LONG", tiff(true, {{256, 4, 70000}, {257, 4, 9}}), FileTiff, 70000, 9},
        {"TIFF little-endian LONG", tiff(false, {{256, 4, 65537}, {257, 4, 2}}), FileTiff, 65537,
         2},
        {"TIFF five samples",
         tiff(true,
              {{256, 3, 4}, {257, 3, 3}, {258, 3, 16}, {259, 3, 1}, {262, 3, 1}, {277, 3, 5}}),
         FileTiffFiveSamples, 4, 3},
        {"TIFF five samples of 8 bits",
         tiff(true, {{256, 3, 4}, {257, 3, 3}, {258, 3, 8}, {259, 3, 1}, {262, 3, 1}, {277, 3, 5}}),
         FileTiffFiveSamples, 0, 0, -11},
        {"TIFF five samples compressed",
         tiff(false, {{256, 3, 4}, {257, 3, 3}, {259, 3, 5}, {262, 3, 1}, {277, 3, 5}}), FileTiff,
         0, 0, -11},
        // Sizes no reader makes sense of, as libtiff refuses them: more values than one (the
        // value field holds an offset), values that are not integers, a negative value.
        {"TIFF width of 2 LONG values", tiff(false, {{256, 4, 8, 2}, {257, 3, 1}}), FileTiff, 0, 0,
         -3},
        {"TIFF length of 3 SHORT values", tiff(true, {{256, 3, 1}, {257, 3, 8, 3}}), FileTiff, 0, 0,
         -3},
        {"TIFF width of a RATIONAL", tiff(false, {{256, 5, 8}, {257, 3, 1}}), FileTiff, 0, 0, -3},
        {"TIFF width of a negative SSHORT", tiff(false, {{256, 8, 0xFFF9}, {257, 3, 1}}), FileTiff,
         0, 0, -3},
        // Any integer type that holds the size is read, and a size given twice is read from its
        // first entry, as libtiff reads them.
        {"TIFF width of a BYTE", tiff(false, {{256, 1, 7}, {257, 3, 1}}), FileTiff, 7, 1},
        {"TIFF width of an SLONG", tiff(true, {{256, 9, 70000}, {257, 3, 2}}), FileTiff, 70000, 2},
        {"TIFF width given twice", tiff(false, {{256, 3, 5}, {256, 3, 9}, {257, 3, 2}}), FileTiff,
         5, 2},
        {"TIFF length given twice, the second not an integer",
         tiff(true, {{256, 3, 3}, {257, 3, 4}, {257, 5, 8}}), FileTiff, 3, 4},
        {"TIFF without strips",
         "II" + le16(42) + le32(8) + le16(2) + le16(256) + le16(3) + le32(1) + le32(4) + le16(257) +
             le16(3) + le32(1) + le32(4) + le32(0),
         FileTiff, 0, 0, -3},
        {"TIFF beyond the bound", tiff(false, {{256, 4, 8193}, {257, 4, 8192}}), FileTiff, 0, 0,
         -2},
        {"TIFF directory past the end", "II" + le16(42) + le32(5000), FileTiff, 0, 0, -3},
        {"II without 42", "II" + le16(43) + "\n", FileGksmet, -7, -7},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.write("f", c.bytes);
        // The start value matches the table's -7, so an output the detector does not write
        // compares equal and one it wrongly writes shows up.
        int w = -7, h = -7, status = -7;
        EXPECT_EQ(detectFileType(nullptr, dir.file("f").c_str(), &w, &h, &status), c.type);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(h, c.height);
        EXPECT_EQ(status, c.width == -7 ? -7 : c.status);
    }
    int w = 0, h = 0;
    EXPECT_EQ(detectFileType(nullptr, dir.file("missing").c_str(), &w, &h), FileCannotOpen);
}

TEST(FileType, ExtractBits16TakesTheCgmHeaderFields) {
    // In binary 0101 00001000 0011 regroups as 0101, 0000100 and 00011: class 5, element 4, length
    // 3. Bits are counted from the most significant one, and the last argument places the field in
    // the result: 12 + 4, 9 + 7 and 11 + 5 all end at bit 16, so the values come out
    // right-aligned.
    const int word = 0x5083; // LINE COLOUR, 3 bytes
    EXPECT_EQ(extractBits16(4, word, 0, 0, 12), 5);
    EXPECT_EQ(extractBits16(7, word, 4, 0, 9), 4);
    EXPECT_EQ(extractBits16(5, word, 11, 0, 11), 3);
    // Six low bits are set but only five are taken, hence 31 and not 63.
    EXPECT_EQ(extractBits16(5, 0x003F, 11, 0, 11), 31);
    // The fourth argument supplies the bits outside the field: 0x100 is kept and 0xF is merged
    // into its low four bits.
    EXPECT_EQ(extractBits16(4, 0xFFFF, 0, 0x100, 12), 0x10F);
}

// Image files as netpbm writes them report its sizes: BMP, GIF, PNG and TIFF of 37 x 21 pixels,
// TIFF of 40000 columns (a SHORT past 32767) and of 70000 rows (a LONG), the two also turned
// big-endian by libtiff.
TEST(FileType, ReadsTheSizeOfToolsFiles) {
    TempDir dir;
    const std::string netpbm = NETPBM_DIRECTORY, tiffcp = TIFFCP_PROGRAM;
    auto f = [&](const char* name) { return " > " + dir.file(name); };
    const std::string ppm = dir.file("a.ppm");
    // The steps are chained with &&, so the first failing one gives the nonzero status checked
    // below; in a pipe only the last program's status counts. The final redirection silences just
    // the second tiffcp run, whose status still counts.
    const std::string command =
        netpbm + "/ppmmake red 37 21" + f("a.ppm") + " && " + netpbm + "/ppmtobmp " + ppm +
        f("a.bmp") + " && " + netpbm + "/pamtogif " + ppm + f("a.gif") + " && " + netpbm +
        "/pnmtopng " + ppm + f("a.png") + " && " + netpbm + "/pnmtotiff " + ppm + f("a.tif") +
        " && " + netpbm + "/ppmmake red 40000 2 | " + netpbm + "/pnmtotiff" + f("w.tif") + " && " +
        netpbm + "/ppmmake red 2 70000 | " + netpbm + "/pnmtotiff" + f("h.tif") + " && " + tiffcp +
        " -B " + dir.file("w.tif") + " " + dir.file("wb.tif") + " && " + tiffcp + " -B " +
        dir.file("h.tif") + " " + dir.file("hb.tif") + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const struct {
        const char* file;
        int type, width, height;
    } files[] = {{"a.bmp", FileBmp, 37, 21},    {"a.gif", FileGif, 37, 21},
                 {"a.png", FilePng, 37, 21},    {"a.tif", FileTiff, 37, 21},
                 {"w.tif", FileTiff, 40000, 2}, {"wb.tif", FileTiff, 40000, 2},
                 {"h.tif", FileTiff, 2, 70000}, {"hb.tif", FileTiff, 2, 70000}};
    for (const auto& file : files) {
        // Fresh zeros for each file keep a size left from the previous one from passing as this
        // one's.
        int w = 0, h = 0;
        EXPECT_EQ(detectFileType(nullptr, dir.file(file.file).c_str(), &w, &h), file.type)
            << file.file;
        EXPECT_EQ(w, file.width) << file.file;
        EXPECT_EQ(h, file.height) << file.file;
    }
}
