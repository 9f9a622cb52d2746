// PNG files: our writer's output read back exactly and judged by pngcheck; the reader's
// refusals of damaged or unsupported files; image comparison with a tolerance.
#include "common/address_space.h"
#include "common/png_files.h"
#include "common/temp_dir.h"
#include "platform/gdi.h"
#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "script/image_compare.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace win;
using namespace png_files;

namespace {

// Each pixel comes from one step of a linear congruential generator, whose wrap at 32 bits is
// defined for uint32_t. A given seed gives the same image on each run, so a failure can be
// repeated.
Surface noise(int width, int height, uint32_t seed) {
    Surface s(width, height, 0);
    for (uint32_t& p : s.pixels) {
        seed = seed * 1664525u + 1013904223u;
        // The shift drops the low bits, the least random of such a generator, and leaves 24, so
        // the pixel's top byte is zero.
        p = seed >> 8;
    }
    return s;
}

// Red is x * 7, green y * 5 and blue x + y, each masked to a byte so that it wraps instead of
// running into the next channel. Pixel (5, 0) is 0x230005; at x = 37 red would be 259 and becomes
// 3.
Surface gradient(int width, int height) {
    Surface s(width, height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            s.row(y)[x] = static_cast<uint32_t>((x * 7) & 0xFF) << 16 |
                          static_cast<uint32_t>((y * 5) & 0xFF) << 8 |
                          static_cast<uint32_t>((x + y) & 0xFF);
    return s;
}

// One RGB row of two pixels, filter 0.
const Bytes twoPixels = {0, 1, 2, 3, 4, 5, 6};

TEST(PngWriter, WhatItWritesReadsBackExactly) {
    // The images run from a single pixel to 280,000, smooth ones as well as ones that hardly
    // compress. The list's array lives until the loop ends, so the reference stays valid.
    for (const Surface& s : {Surface(1, 1, 0x123456), gradient(3, 2), noise(64, 33, 7),
                             gradient(300, 200), noise(700, 400, 1)}) {
        const Bytes bytes = encodePng(s);
        Surface back;
        ASSERT_EQ(decodePng(bytes, back), PngStatus::ok) << s.width;
        const ImageDifference d = compareImages(s, back, 0);
        EXPECT_TRUE(d.matches()) << s.width;
        EXPECT_EQ(d.largestDifference, 0);
    }
}

TEST(PngWriter, ChunksAreSignatureHeaderDataEnd) {
    // A width of 258 is 0x0102, so a header with the bytes of the width swapped would not match.
    const Bytes bytes = encodePng(gradient(258, 3));
    // The signature takes 8 bytes, the header chunk 25 (length 4, type 4, data 13, CRC 4) and the
    // end chunk 12, having no data. The assertion also stops the test before the slices below
    // could step outside a shorter result.
    ASSERT_GT(bytes.size(), 8u + 25 + 12);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 8),
              (Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(Bytes(bytes.begin() + 8, bytes.begin() + 8 + 25), header(258, 3));
    EXPECT_EQ(Bytes(bytes.end() - 12, bytes.end()), iend);
    // An image without pixels has no PNG form: the result is no bytes at all, not a file with a
    // zero size in its header.
    EXPECT_TRUE(encodePng(Surface()).empty());
}

TEST(PngWriter, PngcheckAcceptsOurFiles) {
    // A missing tool fails the test with a hint, so that the outside check cannot drop out
    // unnoticed.
    ASSERT_EQ(std::system("command -v pngcheck >/dev/null 2>&1"), 0)
        << "pngcheck is not installed: run scripts/install-deps";
    TempDir dir;
    // A drawing as well as raw noise.
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 120, 80);
    // The earlier selection is kept because a bitmap has to leave its device context before it is
    // deleted.
    HGDIOBJ previous = SelectObject(dc, bitmap);
    const RECT all{0, 0, 120, 80};
    // Win32 takes a system colour index plus one in place of a brush handle; the one keeps index 0
    // apart from a null handle.
    FillRect(dc, &all, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    Ellipse(dc, 10, 10, 70, 60);
    TextOutW(dc, 20, 60, L"Kalvot", 6);
    ASSERT_TRUE(writePng(*bitmapSurface(bitmap), dir.file("drawing.png")));
    ASSERT_TRUE(writePng(noise(333, 77, 3), dir.file("noise.png")));
    for (const char* name : {"drawing.png", "noise.png"}) {
        const std::string command = "pngcheck -q " + dir.file(name) + " >/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0) << name;
    }
    Surface back;
    ASSERT_EQ(readPng(dir.file("drawing.png"), back), PngStatus::ok);
    EXPECT_TRUE(compareImages(*bitmapSurface(bitmap), back, 0).matches());
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
}

TEST(PngWriter, ReportsAFileThatCannotBeWritten) {
    // The folder does not exist, so the file cannot be created.
    EXPECT_FALSE(writePng(gradient(2, 2), "/nonexistent-kalvot-dir/x.png"));
}

// The name becomes the suffix of the test's name, so it has to be unique and made of letters,
// digits and underscores.
struct ReaderCase {
    const char* name;
    Bytes bytes;
    PngStatus status;
};

class PngReaderStatus : public testing::TestWithParam<ReaderCase> {};

TEST_P(PngReaderStatus, TellsWhatIsWrong) {
    // The marker pixel shows whether a refusal wrote into the caller's surface.
    Surface out(1, 1, 0xABCDEF);
    // The second decode serves the message and runs only when the comparison fails.
    EXPECT_EQ(decodePng(GetParam().bytes, out), GetParam().status)
        << pngStatusText(decodePng(GetParam().bytes, out));
    if (GetParam().status != PngStatus::ok) {
        EXPECT_EQ(out.pixels[0], 0xABCDEFu); // untouched
    }
}

// The bytes are taken by value, so the caller's stay whole. XOR with a single bit changes the byte
// whatever it held; the index has to lie within the bytes.
Bytes withFlippedByte(Bytes b, size_t at) {
    b[at] ^= 0x40;
    return b;
}

// Two RGBA pixels in a row with the Sub filter: the second is stored as its difference.
Bytes rgbaImage() {
    // The leading 1 is the row's filter byte; the next four bytes are the first pixel and the last
    // four the differences.
    return pngOf({header(2, 1, 8, 6), imageData({1, 10, 20, 30, 255, 40, 50, 60, 0}), iend});
}

// Each case but the good ones breaks one thing. Byte 18 lies in the header's width (8 of
// signature, 4 of length, 4 of type, then the width at 16 to 19), so flipping it spoils the CRC.
// An interlaced row of two pixels is two passes with a filter byte each, 8 bytes in all, so the 7
// of twoPixels are too few. Six palette bytes are two entries, so index 2 is beyond them. The huge
// image has no data either, yet its size is what gets reported.
INSTANTIATE_TEST_SUITE_P(
    Files, PngReaderStatus,
    testing::Values(
        ReaderCase{"rgb", pngOf({header(2, 1), imageData(twoPixels), iend}), PngStatus::ok},
        ReaderCase{"rgba", rgbaImage(), PngStatus::ok},
        ReaderCase{"ancillary_chunk_skipped",
                   pngOf({header(2, 1), chunk("tEXt", {'a', 0, 'b'}), imageData(twoPixels), iend}),
                   PngStatus::ok},
        ReaderCase{"text_file", Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'p', 'n', 'g'},
                   PngStatus::notPng},
        ReaderCase{"signature_only", pngOf({}), PngStatus::truncated},
        ReaderCase{"no_end", pngOf({header(2, 1), imageData(twoPixels)}), PngStatus::truncated},
        ReaderCase{"damaged_header_crc",
                   withFlippedByte(pngOf({header(2, 1), imageData(twoPixels), iend}), 18),
                   PngStatus::badCrc},
        ReaderCase{
            "sixteen_bits",
            pngOf({header(2, 1, 16), imageData({0, 1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9}), iend}),
            PngStatus::ok},
        ReaderCase{"palette",
                   pngOf({header(2, 1, 8, 3), chunk("PLTE", {1, 2, 3, 4, 5, 6}),
                          imageData({0, 0, 1}), iend}),
                   PngStatus::ok},
        ReaderCase{"interlaced",
                   pngOf({header(2, 1, 8, 2, 1), imageData({0, 1, 2, 3, 0, 4, 5, 6}), iend}),
                   PngStatus::ok},
        ReaderCase{"palette_missing", pngOf({header(2, 1, 8, 3), imageData({0, 0, 1}), iend}),
                   PngStatus::badHeader},
        ReaderCase{"index_beyond_the_palette",
                   pngOf({header(2, 1, 8, 3), chunk("PLTE", {1, 2, 3, 4, 5, 6}),
                          imageData({0, 0, 2}), iend}),
                   PngStatus::badData},
        ReaderCase{"depth_no_kind_has", pngOf({header(2, 1, 3), imageData(twoPixels), iend}),
                   PngStatus::badHeader},
        ReaderCase{"interlaced_short", pngOf({header(2, 1, 8, 2, 1), imageData(twoPixels), iend}),
                   PngStatus::badData},
        ReaderCase{"unknown_critical_chunk",
                   pngOf({header(2, 1), chunk("ZZZZ", {}), imageData(twoPixels), iend}),
                   PngStatus::unsupported},
        ReaderCase{"zero_width", pngOf({header(0, 1), imageData(twoPixels), iend}),
                   PngStatus::badHeader},
        ReaderCase{"data_before_header", pngOf({imageData(twoPixels), header(2, 1), iend}),
                   PngStatus::badHeader},
        ReaderCase{"two_headers", pngOf({header(2, 1), header(2, 1), imageData(twoPixels), iend}),
                   PngStatus::badHeader},
        ReaderCase{"huge", pngOf({header(100000, 100000), iend}), PngStatus::tooLarge},
        ReaderCase{"no_data", pngOf({header(2, 1), iend}), PngStatus::badData},
        ReaderCase{"bad_filter", pngOf({header(2, 1), imageData({5, 1, 2, 3, 4, 5, 6}), iend}),
                   PngStatus::badData},
        ReaderCase{"too_few_bytes", pngOf({header(2, 1), imageData({0, 1, 2, 3}), iend}),
                   PngStatus::badData},
        ReaderCase{"too_many_bytes",
                   pngOf({header(2, 1), imageData({0, 1, 2, 3, 4, 5, 6, 7}), iend}),
                   PngStatus::badData},
        ReaderCase{"not_deflate", pngOf({header(2, 1), chunk("IDAT", {1, 2, 3, 4}), iend}),
                   PngStatus::badData}),
    [](const testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(PngReader, KeepsColourAndDropsAlpha) {
    Surface out;
    ASSERT_EQ(decodePng(rgbaImage(), out), PngStatus::ok);
    ASSERT_EQ(out.width, 2);
    EXPECT_EQ(out.pixels[0], 0x0A141Eu);
    // The Sub filter adds the pixel to the left: 10 + 40 = 50 (0x32), 20 + 50 = 70 (0x46), 30 + 60
    // = 90 (0x5A).
    EXPECT_EQ(out.pixels[1], 0x32465Au);
}

// Kinds other than 8-bit RGB read as their pixels: 16-bit samples by their high bytes, palette
// indices through the palette, an interlaced image's passes in their places.
TEST(PngReader, EveryKindReadsAsItsPixels) {
    struct Case {
        const char* name;
        Bytes file;
        uint32_t first, second;
    };
    // The low byte of each 16-bit sample is 9, so taking the wrong half would give 0x090909. The
    // palette indices are 1, 0, which puts the second entry first and tells a lookup from a plain
    // copy of the palette.
    const Case cases[] = {
        {"sixteen bits",
         pngOf({header(2, 1, 16), imageData({0, 1, 9, 2, 9, 3, 9, 4, 9, 5, 9, 6, 9}), iend}),
         0x010203, 0x040506},
        {"palette",
         pngOf({header(2, 1, 8, 3), chunk("PLTE", {1, 2, 3, 4, 5, 6}), imageData({0, 1, 0}), iend}),
         0x040506, 0x010203},
        {"interlaced", pngOf({header(2, 1, 8, 2, 1), imageData({0, 1, 2, 3, 0, 4, 5, 6}), iend}),
         0x010203, 0x040506},
    };
    for (const Case& c : cases) {
        Surface out;
        ASSERT_EQ(decodePng(c.file, out), PngStatus::ok) << c.name;
        ASSERT_EQ(out.width, 2) << c.name;
        EXPECT_EQ(out.pixels[0], c.first) << c.name;
        EXPECT_EQ(out.pixels[1], c.second) << c.name;
    }
}

TEST(PngReader, SurvivesEveryTruncationAndByteFlip) {
    const Bytes good = encodePng(noise(9, 5, 11));
    Surface out;
    // The bound leaves out the whole file, which would decode; n = 0 is the empty input.
    for (size_t n = 0; n < good.size(); ++n)
        EXPECT_NE(decodePng(std::span(good.data(), n), out), PngStatus::ok) << n;
    for (size_t at = 0; at < good.size(); ++at) {
        const PngStatus s = decodePng(withFlippedByte(good, at), out);
        EXPECT_NE(s, PngStatus::ok) << at; // every byte is under the signature or a CRC
    }
}

// A 68-byte file whose header claims 4096 x 4096 RGBA pixels (64 MiB): its few compressed
// bytes cannot hold them, which is found before a buffer for the image is made.
TEST(PngReader, DataThatCannotHoldTheImageAreRefusedBeforeItsBufferIsMade) {
    const Bytes file = pngOf({header(4096, 4096, 8, 6), imageData({0, 0, 0, 0, 0}), iend});
    // The size is 8 + 25 + 23 + 12, which leaves 11 bytes of compressed data in a chunk of 23.
    EXPECT_EQ(file.size(), 68u);
    Surface out;
    EXPECT_EQ(decodePng(file, out), PngStatus::badData);
    if (!addressSpaceCanBeLimited) GTEST_SKIP() << "the address space of a sanitized build";
    // The limit of 16 MiB is a quarter of the image's size, so a decoder that made the buffer
    // first could not get it and would not reach badData.
    EXPECT_TRUE(withinAddressSpace(size_t{16} << 20, [&file] {
        Surface image;
        return decodePng(file, image) == PngStatus::badData;
    }));
}

TEST(PngReader, AMissingFileCannotBeOpened) {
    Surface out;
    EXPECT_EQ(readPng("/nonexistent-kalvot-dir/x.png", out), PngStatus::cannotOpen);
}

TEST(CompareImages, CountsPixelsBeyondTheTolerance) {
    const Surface a = gradient(10, 10);
    Surface b = a;
    // Pixel 5 is in row 0, where green is 0, so the XOR gives exactly 3.
    b.pixels[5] ^= 0x000300; // green off by 3
    // Red goes from 49 to 50. The mask keeps a red of 255 from carrying into the top byte.
    b.pixels[7] = (b.pixels[7] & 0x00FFFF) | ((((b.pixels[7] >> 16) + 1) & 0xFF) << 16);
    struct Case {
        int tolerance;
        long long differing;
    };
    // A difference equal to the tolerance is within it: at 1 the red pixel no longer counts, at 3
    // the green one does not either.
    for (const Case& c : {Case{0, 2}, Case{1, 1}, Case{2, 1}, Case{3, 0}}) {
        const ImageDifference d = compareImages(a, b, c.tolerance);
        EXPECT_TRUE(d.sameSize);
        EXPECT_EQ(d.differingPixels, c.differing) << c.tolerance;
        // The largest difference does not depend on the tolerance, so it is 3 even where no pixel
        // counts as differing.
        EXPECT_EQ(d.largestDifference, 3);
        EXPECT_EQ(d.matches(), c.differing == 0);
    }
    // The argument is the number of differing pixels allowed, and both fit in it.
    EXPECT_TRUE(compareImages(a, b, 0).matches(2));
    // Images of different sizes do not match, even with a tolerance that covers a whole channel
    // and an allowance above their number of pixels.
    const ImageDifference other = compareImages(a, gradient(10, 11), 255);
    EXPECT_FALSE(other.sameSize);
    EXPECT_FALSE(other.matches(1000));
}

} // namespace
