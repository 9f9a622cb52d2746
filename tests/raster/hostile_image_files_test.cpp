// Image files that declare more than they hold, read through every road into the image readers
// (ldimg, incfil on a raster and on a vector device, mapimg): sizes beyond the readers' one bound
// are refused before any count or buffer is made of them, a GIF image is clipped to its screen,
// and strips, runs and compressed data are bounded by the file. Each test shows its work bounded
// by counting it: the bytes the roads read, the memory they are granted, the pixels of the rows
// they hand on; the work a file takes is bounded by the file and the page, never by a declared
// size. Each runs in a process of its own (tests/CMakeLists.txt), so that the peak of its memory
// is its own, with a time limit that only guards against a hang.
#include "common/png_files.h"
#include "common/tiff_files.h"
#include "devices/draw_observer.h"
#include "kalvot.h"
#include "platform/allocation.h"
#include "raster/gif_file.h"
#include "raster/loaded_image.h"
#include "raster/png_file.h"
#include "raster/tiff_file.h"
#include "raster_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

using namespace kalvot;

namespace {

std::string le16(uint32_t v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}
std::string le32(uint32_t v) {
    return le16(v & 0xFFFF) + le16(v >> 16);
}

// A BMP file: the 54 bytes of the headers, a palette of `colours` entries and the pixel data.
std::string bmpFile(int32_t width, int32_t height, int bits, uint32_t compression, int colours,
                    const std::string& data) {
    const uint32_t offset = 54 + 4 * static_cast<uint32_t>(colours);
    std::string file = "BM" + le32(offset + static_cast<uint32_t>(data.size())) + le32(0) +
                       le32(offset) + le32(40) + le32(static_cast<uint32_t>(width)) +
                       le32(static_cast<uint32_t>(height)) + le16(1) +
                       le16(static_cast<uint32_t>(bits)) + le32(compression) +
                       le32(static_cast<uint32_t>(data.size())) + le32(2835) + le32(2835) +
                       le32(static_cast<uint32_t>(colours)) + le32(0);
    for (int i = 0; i < colours; ++i) file += i == 1 ? std::string("\0\0\xFF\0", 4) : le32(0);
    return file + data;
}

// A little-endian TIFF file: one directory at byte 8 with the entries (tag, type, count, value)
// and the bytes behind it, which begin at tiffTail(entries).
struct TiffEntry {
    uint16_t tag, type;
    uint32_t count, value;
};
uint32_t tiffTail(size_t entries) {
    return static_cast<uint32_t>(8 + 2 + 12 * entries + 4);
}
std::string tiffFile(const std::vector<TiffEntry>& entries, const std::string& tail) {
    std::string file = "II" + le16(42) + le32(8) + le16(static_cast<uint32_t>(entries.size()));
    for (const TiffEntry& e : entries)
        file += le16(e.tag) + le16(e.type) + le32(e.count) + le32(e.value);
    return file + le32(0) + tail;
}
constexpr uint16_t Short = 3, Long = 4;

// A GIF file with a screen of sw x sh and one image of iw x ih pixels, all of colour index 1
// (red), the first `pixels` of them in the image data: runs of growing length and then of the
// longest string the table holds, so that a few kilobytes hold millions of pixels.
std::string gifFile(int sw, int sh, int iw, int ih, long long pixels, bool interlaced = false) {
    std::string file = "GIF89a" + le16(static_cast<uint32_t>(sw)) +
                       le16(static_cast<uint32_t>(sh)) + "\x80" + std::string(2, '\0');
    file += std::string("\0\0\0\xFF\0\0", 6); // colours 0 black, 1 red
    file += "," + le32(0) + le16(static_cast<uint32_t>(iw)) + le16(static_cast<uint32_t>(ih));
    file += interlaced ? "\x40" : std::string(1, '\0');
    file += '\x02'; // minimum code size: clear code 4, end code 5
    std::string data;
    uint32_t bits = 0;
    int count = 0, width = 3;
    const auto put = [&](int code) {
        bits |= static_cast<uint32_t>(code) << count;
        for (count += width; count >= 8; count -= 8, bits >>= 8)
            data += static_cast<char>(bits & 0xFF);
    };
    put(4);
    put(1); // the first code after a clear code: one pixel
    long long done = 1;
    int next = 6, limit = 8;
    // Code next repeats the previous string and one more pixel, as long as the table grows.
    while (done < pixels && next < 4096) {
        put(next);
        done += next - 6 + 2;
        if (++next == limit && width < 12) {
            ++width;
            limit *= 2;
        }
    }
    while (done < pixels) { // the table is full: its last string, again and again
        put(4095);
        done += 4095 - 6 + 2;
    }
    put(5);
    if (count > 0) data += static_cast<char>(bits & 0xFF);
    for (size_t at = 0; at < data.size(); at += 255) {
        const std::string block = data.substr(at, 255);
        file += static_cast<char>(block.size()) + block;
    }
    return file + std::string(1, '\0') + ";";
}

// A PNG file of w x h grey pixels whose image data inflate to `inflated` zero bytes.
std::string pngOfZeros(uint32_t w, uint32_t h, size_t inflated) {
    z_stream z{};
    deflateInit(&z, 9);
    const std::vector<uint8_t> zeros(1 << 20, 0);
    png_files::Bytes packed;
    std::vector<uint8_t> out(1 << 16);
    size_t left = inflated;
    for (int flush = Z_NO_FLUSH; flush != Z_FINISH;) {
        const size_t n = std::min(left, zeros.size());
        left -= n;
        flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
        z.next_in = const_cast<Bytef*>(zeros.data());
        z.avail_in = static_cast<uInt>(n);
        do {
            z.next_out = out.data();
            z.avail_out = static_cast<uInt>(out.size());
            deflate(&z, flush);
            packed.insert(packed.end(), out.data(), out.data() + out.size() - z.avail_out);
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    const png_files::Bytes file = png_files::pngOf(
        {png_files::header(w, h, 8, 0), png_files::chunk("IDAT", packed), png_files::iend});
    return std::string(file.begin(), file.end());
}

// Makes the file `size` bytes long without writing them (a sparse file: a hole after the bytes
// it holds).
bool extendSparse(const std::string& file, long long size) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0) return false;
    const bool done = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
    ::close(fd);
    return done;
}

// Writes the bytes at the offset of the file, which grows to hold them (with a hole before them
// when it was shorter).
bool writeAt(const std::string& file, long long offset, const std::string& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY);
    if (fd < 0) return false;
    const bool done = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset)) ==
                      static_cast<ssize_t>(bytes.size());
    ::close(fd);
    return done;
}

// A bilevel page in the layout of the TIFF device (little-endian, 13 entries, one uncompressed
// row a strip) of width x height pixels, every row at the same offset behind the directory and
// the rows' offsets, and `row` its first bytes: the file ends with that row, which the caller
// makes whole (a sparse file where it is large).
struct DevicePage {
    std::string head;   // the file up to the row's first bytes, and those
    long long size = 0; // the whole file's bytes
};
DevicePage devicePage(uint32_t width, uint32_t height, const std::string& row) {
    const uint32_t table = tiffTail(13);
    const uint32_t data = height == 1 ? table : table + 4 * height;
    std::string offsets;
    for (uint32_t r = 0; height > 1 && r < height; ++r) offsets += le32(data);
    const std::string page = tiffFile({{254, Long, 1, 0},
                                       {256, Long, 1, width},
                                       {257, Long, 1, height},
                                       {258, Short, 1, 1},
                                       {259, Short, 1, 1},
                                       {262, Short, 1, 1},
                                       {273, Long, height, height == 1 ? data : table},
                                       {277, Short, 1, 1},
                                       {278, Short, 1, 1},
                                       {279, Short, height, 0},
                                       {282, 5, 1, 0},
                                       {283, 5, 1, 0},
                                       {296, Short, 1, 2}},
                                      offsets + row);
    return {page, static_cast<long long>(data) + (width + 7LL) / 8};
}

// The most memory the process has held, in bytes.
long long peakMemory() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// The work of a run, counted: the bytes the process read from files (its read calls' bytes, as
// the kernel counts them) and the bytes of the zeroed blocks the library was granted (its images,
// rasters and buffers), which bound the memory the run held of them.
struct Work {
    long long bytesRead = 0, bytesGranted = 0;
    long long pixelsHandedOn = 0; // of the decoded rows, to any device, as the plot's observer
                                  // sees them (counted)

    static Work sofar() {
        Work w;
        std::ifstream io("/proc/self/io");
        std::string key;
        long long value = 0;
        while (io >> key >> value)
            if (key == "rchar:") w.bytesRead = value;
        w.bytesGranted = rtl::zeroedBytesGranted();
        return w;
    }
    // The work done since the mark.
    static Work since(const Work& mark) {
        const Work now = sofar();
        return {now.bytesRead - mark.bytesRead, now.bytesGranted - mark.bytesGranted};
    }
    Work& operator+=(const Work& w) {
        bytesRead += w.bytesRead;
        bytesGranted += w.bytesGranted;
        pixelsHandedOn += w.pixelsHandedOn;
        return *this;
    }
};
constexpr long long MiB = 1LL << 20;

class HostileImageFiles : public RasterFixture {
protected:
    std::string write(const std::string& name, const std::string& bytes) {
        dir.write(name, bytes);
        return dir.file(name);
    }
    // The warnings since the mark, as their numbers' texts.
    std::string warningsSince(size_t mark) { return captured().substr(mark); }
    static std::string warning(int number) {
        char text[16];
        std::snprintf(text, sizeof text, "Warning %3d:", number);
        return text;
    }

    // The roads into the readers: ldimg's size query and a load into an array of that size
    // (when it is small), incfil on a raster of 300 x 200 pixels (the PNG device, drawn row by
    // row; the memory raster, scaled from the loaded image) and on a PDF page (through the page
    // raster). Each returns what it warned.
    std::string throughLdimg(const std::string& file, int mode, bool load) {
        const size_t mark = captured().size();
        int n = 0;
        counted([&] { n = ldimg(file.c_str(), nullptr, 0, mode); });
        if (load && n > 0) {
            std::vector<short> array(static_cast<size_t>(n));
            counted([&] { ldimg(file.c_str(), array.data(), n, mode); });
        }
        EXPECT_EQ(ctx->loadedImage, nullptr);
        return warningsSince(mark);
    }
    std::string throughIncfil(const std::string& file, const char* device, int imageMode) {
        resetContext();
        ctx->message.warningUnit = 6;
        EXPECT_TRUE(openRaster(device, true, 300, 200));
        ctx->axisSystem.includeImageMode = static_cast<uint8_t>(imageMode);
        const size_t mark = captured().size();
        counted([&] { incfil(file.c_str()); });
        const std::string warned = warningsSince(mark);
        EXPECT_EQ(ctx->loadedImage, nullptr);
        counted([&] { kalfin(); });
        const bool pageFile = std::string(device) == "POST" || std::string(device) == "PDF";
        lastPage = pageFile ? takenPlotFile() : std::string();
        return warned;
    }
    // mapimg on a map of degree cells (the image's pixels), on a raster of 300 x 200 pixels.
    std::string throughMapimg(const std::string& file) {
        resetContext();
        ctx->message.warningUnit = 6;
        EXPECT_TRUE(openRaster("VIRT", true, 300, 200));
        grafmp(-180.0f, 180.0f, -180.0f, 90.0f, -90.0f, 90.0f, -90.0f, 30.0f);
        const size_t mark = captured().size();
        counted([&] { mapimg(file.c_str(), 1.0f, 0.0f, 0.0f, -1.0f, -179.5f, 89.5f); });
        const std::string warned = warningsSince(mark);
        EXPECT_EQ(ctx->loadedImage, nullptr);
        kalfin();
        return warned;
    }
    // The work of the library's calls on the roads (the files read, the memory granted, the
    // pixels handed on), summed since everyRoadWarns began, or since the test cleared it.
    Work roadWork;
    // The image readers' rows, seen by the plot's observer while a call runs.
    struct RowCounter final : DrawObserver {
        long long pixels = 0;
        void moveDraw(float, float, int) override {}
        void colour(int) override {}
        void fill(std::span<const float>, std::span<const float>, int) override {}
        void imageRow(int n) override { pixels += std::max(n, 0); }
    };
    template <typename Call> void counted(Call call) {
        RowCounter rows;
        DrawObserver* const before = ctx->drawObserver;
        ctx->drawObserver = &rows;
        const Work mark = Work::sofar();
        call();
        Work work = Work::since(mark);
        ctx->drawObserver = before;
        work.pixelsHandedOn = rows.pixels;
        roadWork += work;
    }
    // The PostScript or PDF file of the last incfil on a page device.
    std::string lastPage;
    // Whether the page file holds an image: the hexadecimal image data of PostScript, an image
    // object of PDF.
    bool pageHoldsImage() const {
        return lastPage.find("/ASCIIHexDecode") != std::string::npos ||
               lastPage.find("/Subtype /Image") != std::string::npos;
    }
    // Every road warns `number` for the file (0: none warns), and the work of the roads is the
    // result (each road opens a raster of its page, 240 KB). Without `large`, ldimg loads the
    // image into an array; a large image is only counted by ldimg (its array would be the
    // program's). On a PostScript and a PDF page, whose raster takes the image's declared size,
    // a file that is refused is given its warning before any raster is made and the page holds
    // no image; a file that is taken holds its image there, unless it is large (its raster would
    // be the declared size, and mapimg would draw a cell for each of its pixels). With `text`,
    // every road's warning says it.
    Work everyRoadWarns(const std::string& file, int number, bool large = false,
                        const char* text = nullptr) {
        roadWork = {};
        const std::string expected = number == 0 ? "<<<< Warning" : warning(number);
        const auto check = [&](const std::string& warned, const char* road) {
            if (number == 0)
                EXPECT_EQ(warned.find(expected), std::string::npos) << road << ": " << warned;
            else
                EXPECT_NE(warned.find(expected), std::string::npos) << road << ": " << warned;
            if (text != nullptr) {
                EXPECT_NE(warned.find(text), std::string::npos) << road << ": " << warned;
            }
        };
        ctx->message.warningUnit = 6;
        // The size query gives the load's answer, of a large image too.
        for (const int mode : {0, -1, 1}) check(throughLdimg(file, mode, !large), "ldimg");
        check(throughIncfil(file, "PNG", 0), "incfil, PNG, rows");
        check(throughIncfil(file, "VIRT", 1), "incfil, raster, scaled");
        if (large && number == 0) return roadWork;
        check(throughMapimg(file), "mapimg");
        for (const char* page : {"POST", "PDF"}) {
            check(throughIncfil(file, page, 0), page);
            EXPECT_EQ(pageHoldsImage(), number == 0) << page;
        }
        return roadWork;
    }
};

// Sizes of 2^31 - 1 pixels a side are refused with warning 53 before any count is made of them
// (3 x 2^62 would overflow), on every road: 70 bytes of BMP, a PNG header, a TIFF directory.
TEST_F(HostileImageFiles, DeclaredSizesBeyondTheBoundAreRefusedOnEveryRoad) {
    constexpr uint32_t huge = 2147483647;
    const std::string files[] = {
        write("huge.bmp", bmpFile(huge, huge, 24, 0, 0, std::string(16, '\0'))),
        write("wide.bmp", bmpFile(huge, 1, 24, 0, 0, std::string(16, '\0'))),
        write("huge.png",
              [&] {
                  const png_files::Bytes png =
                      png_files::pngOf({png_files::header(huge, 1, 8, 2),
                                        png_files::imageData({0, 1, 2, 3}), png_files::iend});
                  return std::string(png.begin(), png.end());
              }()),
        write("huge.tif", tiffFile({{256, Long, 1, huge},
                                    {257, Long, 1, huge},
                                    {262, Short, 1, 1},
                                    {273, Long, 1, tiffTail(5)},
                                    {279, Long, 1, 16}},
                                   std::string(16, '\0'))),
        write("screen.gif", gifFile(65535, 65535, 1, 1, 1)),
        // A screen of one pixel and an image of 10000 x 8192: bounded like a screen.
        write("image.gif", gifFile(1, 1, 10000, 8192, 20000)),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const Work work = everyRoadWarns(file, 53);
        // Nothing decoded, nothing made of the size: the pages' rasters, a few blocks read.
        EXPECT_EQ(work.pixelsHandedOn, 0);
        EXPECT_LT(work.bytesGranted, 4 * MiB);
        EXPECT_LT(work.bytesRead, 1 * MiB);
    }
}

// A GIF image larger than its screen is clipped to the screen: of an image of 8000 x 8000 red
// pixels (64 million, in 26 KB) only the 3 x 2 pixels on the screen are decoded, and the rest
// of the data is passed over. Interlaced, rows 0, 2 and 1 come first (of passes 1, 3 and 4) and
// end it.
TEST_F(HostileImageFiles, GifImageIsClippedToItsScreen) {
    const std::string plain = write("plain.gif", gifFile(3, 2, 8000, 8000, 8000LL * 8000));
    const std::string interlaced = write("interlaced.gif", gifFile(3, 2, 8000, 4, 8000 * 4, true));
    for (const std::string& file : {plain, interlaced}) {
        SCOPED_TRACE(file);
        ctx->message.warningUnit = 6;
        std::vector<short> packed(9, -1);
        ASSERT_EQ(ldimg(file.c_str(), packed.data(), 9, -1), 9);
        const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
        for (int p = 0; p < 6; ++p)
            EXPECT_EQ(std::vector<uint8_t>(bytes + 3 * p, bytes + 3 * p + 3),
                      (std::vector<uint8_t>{255, 0, 0}))
                << p;
        // The rows handed on are those of the screen on each road, and of the 300 x 200 page
        // scaled from them (64 million if the image's rows were).
        const Work work = everyRoadWarns(file, 0);
        EXPECT_GT(work.pixelsHandedOn, 0); // the rows are seen on their way
        EXPECT_LT(work.pixelsHandedOn, 100000);
        EXPECT_LT(work.bytesGranted, 8 * MiB);
        EXPECT_LT(work.bytesRead, 4 * MiB);
    }
}

// A PNG image of 16 x 16 pixels whose image data inflate to 32 MiB (a zlib bomb of 32 KB):
// only the image's rows are inflated, and the data behind them are left.
TEST_F(HostileImageFiles, PngDataBeyondTheRowsAreNotInflated) {
    const std::string file = write("bomb.png", pngOfZeros(16, 16, size_t{32} << 20));
    ASSERT_LT(std::filesystem::file_size(file), 100000u);
    // No memory for the 32 MiB: the file, the rows and the pages.
    const Work work = everyRoadWarns(file, 0);
    EXPECT_LT(work.bytesGranted, 8 * MiB);
    EXPECT_LT(work.pixelsHandedOn, 100000);
    EXPECT_LT(work.bytesRead, 4 * MiB);
    std::vector<short> grey(256, -1);
    ASSERT_EQ(ldimg(file.c_str(), grey.data(), 256, 2), 256);
    EXPECT_EQ(grey, std::vector<short>(256, 0));
}

// PNG headers of 2818071 x 19 and 23 x 1574368 pixels (4-bit palette, 53 million and 36 million
// pixels, within the readers' bound) over the few hundred bytes of 256 KiB of zeros deflated,
// which inflate to at most 1032 times their bytes: a file that declares more than it holds,
// refused on every road with warning 123. On a PostScript and a PDF page the page raster would take
// the declared size: it is not made, and nothing is written for the file.
TEST_F(HostileImageFiles, PngHeaderBeyondItsDataMakesNoPageRaster) {
    const png_files::Bytes palette(48, 0x40);
    const auto declaring = [&](uint32_t w, uint32_t h) {
        const png_files::Bytes png = png_files::pngOf(
            {png_files::header(w, h, 4, 3), png_files::chunk("PLTE", palette),
             png_files::imageData(png_files::Bytes(256 * 1024, 0)), png_files::iend});
        return std::string(png.begin(), png.end());
    };
    for (const auto& [name, w, h] :
         {std::tuple{"wide.png", 2818071u, 19u}, std::tuple{"tall.png", 23u, 1574368u}}) {
        SCOPED_TRACE(name);
        const std::string file = write(name, declaring(w, h));
        ASSERT_LT(std::filesystem::file_size(file), 2000u);
        // No page raster (200 MiB and more), no image: the pages' rasters.
        const Work work = everyRoadWarns(file, 123, true);
        EXPECT_LT(work.bytesGranted, 4 * MiB);
        EXPECT_LT(work.bytesRead, 1 * MiB);
    }
}

// Files its reader takes that declare far more pixels than their bytes code: a GIF of 40 bytes
// with a logical screen of 1024 x 1024 and one pixel of image, and an RLE8 BMP of 1024 x 1024 in
// 600 bytes that ends its runs with the end-of-bitmap mark. They are whole pictures whose other
// pixels are the background, taken on every road: on a raster they are drawn as they are, and on
// a PostScript and a PDF page the page raster takes their declared size, its memory that of its
// pixels (4 bytes each) and bounded as they are by the readers' bound (beyond it, warning 53).
TEST_F(HostileImageFiles, PageRasterOfAWholePictureTakesItsDeclaredSize) {
    std::string runs;
    for (int i = 0; i < 100; ++i)
        runs += std::string("\xFF\x01", 2) + std::string("\0\x02\xFF\xFF", 4);
    const std::string files[] = {
        write("screen.gif", gifFile(1024, 1024, 1, 1, 1)),
        write("ended.bmp", bmpFile(1024, 1024, 8, 1, 2, runs + std::string("\0\x01", 2))),
    };
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        ASSERT_LT(std::filesystem::file_size(file), 1024u);
        EXPECT_EQ(throughIncfil(file, "PNG", 0), "");
        for (const char* page : {"POST", "PDF"}) {
            roadWork = {};
            EXPECT_EQ(throughIncfil(file, page, 0), "") << page;
            const Work work = roadWork;
            EXPECT_TRUE(pageHoldsImage()) << page;
            EXPECT_GE(work.bytesGranted, 4 * 1024 * 1024) << page;
            EXPECT_LT(work.bytesGranted, 4 * 1024 * 1024 + 8 * MiB) << page;
        }
    }
}

// TIFF strips that declare more than the file holds end with warning 123 (a damaged file): a
// thousand strips over one 64 KB row, and a strip of 1 GiB. Rows per strip of 1 GiB are the
// whole image in one strip, read as it is.
TEST_F(HostileImageFiles, TiffStripsAreBoundedByTheFile) {
    const auto sameRow = [](uint32_t width) {
        const uint32_t strips = 1000;
        const uint32_t offsets = tiffTail(7), counts = offsets + 4 * strips;
        const uint32_t row = counts + 4 * strips;
        std::string tail;
        for (uint32_t s = 0; s < strips; ++s) tail += le32(row);
        for (uint32_t s = 0; s < strips; ++s) tail += le32(width);
        return tiffFile({{256, Long, 1, width},
                         {257, Long, 1, strips},
                         {258, Short, 1, 8},
                         {262, Short, 1, 1},
                         {273, Long, strips, offsets},
                         {278, Short, 1, 1},
                         {279, Long, strips, counts}},
                        tail + std::string(width, '\x80'));
    };
    // The strips declare 64 MB over the 64 KB row: refused from their tables, which the roads
    // read, with no strip's buffer made.
    const Work wide = everyRoadWarns(write("wide.tif", sameRow(65536)), 123, true);
    EXPECT_LT(wide.bytesRead, 4 * MiB);
    EXPECT_LT(wide.bytesGranted, 4 * MiB);
    everyRoadWarns(write("narrow.tif", sameRow(64)), 123);

    const std::vector<TiffEntry> grey = {
        {256, Short, 1, 4}, {257, Short, 1, 2}, {258, Short, 1, 8}, {262, Short, 1, 1}};
    auto with = [&](std::vector<TiffEntry> more) {
        std::vector<TiffEntry> entries = grey;
        entries.insert(entries.end(), more.begin(), more.end());
        return tiffFile(entries, std::string(8, '\x40'));
    };
    const uint32_t at = tiffTail(grey.size() + 3);
    const Work gib = everyRoadWarns(
        write("gib_strip.tif",
              with({{259, Short, 1, 5}, {273, Long, 1, at}, {279, Long, 1, 1u << 30}})),
        123);
    EXPECT_LT(gib.bytesGranted, 4 * MiB);
    everyRoadWarns(write("gib_rows.tif",
                         with({{273, Long, 1, at}, {278, Long, 1, 1u << 30}, {279, Long, 1, 8}})),
                   0);
}

// A BMP of the largest size the readers take, 8192 x 8192, in RLE8 runs of under 1 KB: without
// the end-of-bitmap mark it is a damaged file (warning 123); with it, its runs and skips are
// drawn and the rest of the image stays black. Either way the work is that of its bytes.
TEST_F(HostileImageFiles, BmpRunLengthsOfTheLargestSize) {
    std::string runs;
    for (int i = 0; i < 100; ++i)
        runs += std::string("\xFF\x01", 2) + std::string("\0\x02\xFF\xFF", 4);
    const std::string open = write("open.bmp", bmpFile(8192, 8192, 8, 1, 2, runs));
    const std::string ended =
        write("ended.bmp", bmpFile(8192, 8192, 8, 1, 2, runs + std::string("\0\x01", 2)));
    ASSERT_LT(std::filesystem::file_size(ended), 1024u);
    // The runs' pixels and the pages' (2^26 if the image's were drawn pixel by pixel), a few
    // blocks read; the roads that load the image make it of its size (3 bytes a pixel, within
    // the readers' bound): the raster scaled from it, and mapimg of the damaged file.
    const long long image = 3LL << 26;
    for (const auto& [file, warning, loads] : {std::tuple{open, 123, 2}, std::tuple{ended, 0, 1}}) {
        SCOPED_TRACE(file);
        const Work work = everyRoadWarns(file, warning, true);
        EXPECT_LT(work.pixelsHandedOn, 200000);
        EXPECT_LT(work.bytesRead, 1 * MiB);
        EXPECT_LT(work.bytesGranted, loads * image + 4 * MiB);
    }
    // One more pixel a side is beyond the bound.
    const Work beyond =
        everyRoadWarns(write("beyond.bmp", bmpFile(8193, 8192, 8, 1, 2, runs)), 53, true);
    EXPECT_EQ(beyond.pixelsHandedOn, 0);
    EXPECT_LT(beyond.bytesGranted, 4 * MiB);
}

// A 1 x 1 grey TIFF of 12 KB whose ImageWidth and ImageLength are LONG values of count 2, or
// SHORT values of count 3: their value fields then hold an offset, 8000, where the values 1 and
// 1 stand, and a reading that took the field as the size would answer 8000 x 8000 pixels. The
// size is read once, by the reader's own parse of the directory, which refuses counts that TIFF
// does not allow for these tags: the size query answers no count, and every road warns 123
// before any raster is made for the file (no page raster of 8000 x 8000, nothing written). The
// same image with count 1 is taken everywhere, and its size query answers 3 elements.
TEST_F(HostileImageFiles, SizeTagsOfAnotherCountAreRefusedByEveryReading) {
    const auto image = [](uint16_t type, uint32_t count) {
        constexpr uint32_t values = 8000, pixel = 12000;
        const uint32_t field = count == 1 ? 1 : values;
        std::string tail(values - tiffTail(6), '\0');
        for (uint32_t k = 0; k < count; ++k) tail += type == Long ? le32(1) : le16(1);
        tail.resize(pixel - tiffTail(6), '\0');
        return tiffFile({{256, type, count, field},
                         {257, type, count, field},
                         {258, Short, 1, 8},
                         {262, Short, 1, 1},
                         {273, Long, 1, pixel},
                         {279, Long, 1, 1}},
                        tail + "\x80");
    };
    ctx->message.warningUnit = 6;
    for (const auto& [name, type, count] :
         {std::tuple{"long2.tif", Long, 2u}, std::tuple{"short3.tif", Short, 3u}}) {
        SCOPED_TRACE(name);
        const std::string file = write(name, image(type, count));
        ASSERT_LT(std::filesystem::file_size(file), 13000u);
        EXPECT_EQ(ldimg(file.c_str(), nullptr, 0, 0), 0);
        // No raster of 8000 x 8000 (256 MB): the pages' rasters.
        const Work work = everyRoadWarns(file, 123);
        EXPECT_LT(work.bytesGranted, 4 * MiB);
        EXPECT_LT(lastPage.size(), 100000u);
    }
    const std::string good = write("count1.tif", image(Short, 1));
    EXPECT_EQ(ldimg(good.c_str(), nullptr, 0, 0), 3);
    everyRoadWarns(good, 0);
}

// Files of 2 GiB, sparse (a header of a 4 x 4 image, then a hole): the readers that take a file
// whole (GIF and PNG, and wtiff with the TIFF device's files) refuse a file larger than any
// real file of its kind with warning 53 before reading any of it; the BMP and TIFF readers,
// which read what their headers point to, draw the image from the few bytes they read. The
// memory held stays far below the file's size.
TEST_F(HostileImageFiles, WholeFileReadsAreBoundedBeforeReading) {
    constexpr long long gib2 = 2LL << 30;
    const png_files::Bytes png =
        png_files::pngOf({png_files::header(4, 4, 8, 0),
                          png_files::imageData(png_files::Bytes(20, 0)), png_files::iend});
    const std::string tiff = tiffFile({{256, Short, 1, 4},
                                       {257, Short, 1, 4},
                                       {258, Short, 1, 8},
                                       {262, Short, 1, 1},
                                       {273, Long, 1, tiffTail(6)},
                                       {279, Long, 1, 16}},
                                      std::string(16, '\x40'));
    const std::string refused[] = {
        write("big.gif", gifFile(4, 4, 4, 4, 16)),
        write("big.png", std::string(png.begin(), png.end())),
    };
    const std::string read[] = {
        write("big.tif", tiff),
        write("big.bmp", bmpFile(4, 4, 24, 0, 0, std::string(48, '\x7F'))),
    };
    // Of the 2 GiB, the roads read a few blocks and hold no more than the pages.
    for (const std::string& file : refused) {
        SCOPED_TRACE(file);
        // Whole, the file is read.
        everyRoadWarns(file, 0);
        ASSERT_TRUE(extendSparse(file, gib2));
        const Work work = everyRoadWarns(file, 53);
        EXPECT_LT(work.bytesRead, 16 * MiB);
        EXPECT_LT(work.bytesGranted, 4 * MiB);
    }
    for (const std::string& file : read) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(extendSparse(file, gib2));
        const Work work = everyRoadWarns(file, 0);
        EXPECT_LT(work.bytesRead, 16 * MiB);
        EXPECT_LT(work.bytesGranted, 4 * MiB);
    }

    resetContext();
    ctx->message.warningUnit = 6;
    ASSERT_TRUE(openRaster("PNG", true, 300, 200));
    const size_t mark = captured().size();
    roadWork = {};
    counted([&] { wtiff(read[0].c_str()); });
    EXPECT_NE(warningsSince(mark).find(warning(53)), std::string::npos) << warningsSince(mark);
    EXPECT_LT(roadWork.bytesRead, 1 * MiB);
    EXPECT_LT(roadWork.bytesGranted, 1 * MiB);
    kalfin();
    EXPECT_LT(peakMemory(), 256LL << 20);
}

// Pages in the layout of the TIFF device of more pixels than the image readers take: bilevel,
// one bit a pixel in the file and three bytes in memory, so that a file of 256 MiB (2^31 - 1
// pixels in one row) or of 32 MiB (2^28 pixels, its 8 rows over the same bytes) would have rows
// of 6 GiB and 768 MiB. wtiff refuses them with warning 53 from their directory, before any of
// them is read, and draws nothing; a page of 4096 x 4 draws its rows, and one of just the bound
// (2^24 x 4) is taken.
TEST_F(HostileImageFiles, WtiffPagesBeyondTheBoundDrawNothing) {
    struct Page {
        const char* name;
        uint32_t width, height;
        int warning;
    } const pages[] = {
        {"widest.tif", 2147483647, 1, 53},
        {"eight_rows.tif", 1u << 28, 8, 53},
        {"beyond.tif", (1u << 26) + 1, 1, 53},
        {"small.tif", 4096, 4, 0},
    };
    for (const Page& p : pages) {
        SCOPED_TRACE(p.name);
        // The first four pixels of each row white, the others black.
        const DevicePage page = devicePage(p.width, p.height, "\xF0");
        const std::string file = write(p.name, page.head);
        ASSERT_TRUE(extendSparse(file, page.size));
        for (const char* device : {"PNG", "POST"}) {
            SCOPED_TRACE(device);
            resetContext();
            ctx->message.warningUnit = 6;
            ASSERT_TRUE(openRaster(device, true, 300, 200));
            const size_t mark = captured().size();
            roadWork = {};
            counted([&] { wtiff(file.c_str()); });
            const std::string warned = warningsSince(mark);
            // A page refused is refused from its directory: nothing of its rows read or held.
            if (p.warning != 0) {
                EXPECT_LT(roadWork.bytesRead, 1 * MiB);
                EXPECT_LT(roadWork.bytesGranted, 1 * MiB);
            }
            if (p.warning != 0) {
                EXPECT_NE(warned.find(warning(p.warning)), std::string::npos) << warned;
            } else {
                EXPECT_EQ(warned.find("<<<< Warning"), std::string::npos) << warned;
            }
            if (std::string(device) == "PNG") {
                // White where a row was drawn, else as the page around it.
                for (int y = 0; y < 5; ++y) {
                    const bool drawn = p.warning == 0 && y < static_cast<int>(p.height);
                    EXPECT_EQ(rgbAt(1, y), drawn ? 0xFFFFFFu : rgbAt(5, y)) << y;
                }
            }
            kalfin();
            const std::string plot = takenPlotFile();
            if (std::string(device) == "POST") {
                EXPECT_EQ(plot.find("/ASCIIHexDecode") != std::string::npos, p.warning == 0);
            }
        }
    }
    const DevicePage bound = devicePage(1u << 24, 4, "\xF0");
    const std::string file = write("bound.tif", bound.head);
    ASSERT_TRUE(extendSparse(file, bound.size));
    resetContext();
    ASSERT_TRUE(openRaster("PNG", true, 300, 200));
    WtiffImage image;
    EXPECT_TRUE(wtiffOpen(ctx, file.c_str(), image));
    EXPECT_EQ(image.width, 1 << 24);
    kalfin();
    EXPECT_LT(peakMemory(), 256LL << 20);
}

// TIFF arrays declared far beyond what the image uses, in sparse files: a 4 x 4 grey image of one
// strip whose StripOffsets and StripByteCounts are SHORT arrays of 2^29 - 8 entries (2 GiB), and
// a 4 x 4 8-bit palette image whose ColorMap declares 3 x 2^29 entries (3 GiB). Of the strips only
// the one the rows take is read, of the colour map the 256 entries of each colour the indices
// reach: every road draws the image, in little memory.
TEST_F(HostileImageFiles, TiffArraysAreReadAsFarAsTheImageUsesThem) {
    constexpr uint32_t strips = (1u << 29) - 8;
    const uint32_t pixels = tiffTail(7), offsets = pixels + 16;
    const uint32_t counts = offsets + 2 * strips;
    std::string grey;
    for (int i = 0; i < 16; ++i) grey += static_cast<char>(16 * i);
    const std::string stripFile = write("strips.tif", tiffFile({{256, Short, 1, 4},
                                                                {257, Short, 1, 4},
                                                                {258, Short, 1, 8},
                                                                {262, Short, 1, 1},
                                                                {273, Short, strips, offsets},
                                                                {278, Short, 1, 4},
                                                                {279, Short, strips, counts}},
                                                               grey + le16(pixels)));
    ASSERT_TRUE(writeAt(stripFile, counts, le16(16)));
    ASSERT_TRUE(extendSparse(stripFile, counts + 2LL * strips));

    constexpr uint32_t entries = 1u << 29; // of each colour
    const uint32_t map = pixels + 16;
    const std::string paletteFile = write("palette.tif", tiffFile({{256, Short, 1, 4},
                                                                   {257, Short, 1, 4},
                                                                   {258, Short, 1, 8},
                                                                   {262, Short, 1, 3},
                                                                   {273, Long, 1, pixels},
                                                                   {279, Long, 1, 16},
                                                                   {320, Short, 3 * entries, map}},
                                                                  grey));
    // Index 16 i is red i, green 2 i, blue 3 i (times 16, in the high byte).
    for (long long c = 0; c < 3; ++c) {
        std::string block;
        for (uint32_t k = 0; k < 256; ++k)
            block += le16(k % 16 == 0 ? static_cast<uint32_t>((c + 1) * k) << 8 : 0);
        ASSERT_TRUE(writeAt(paletteFile, map + 2 * c * entries, block));
    }
    ASSERT_TRUE(extendSparse(paletteFile, map + 6LL * entries));

    for (const std::string& file : {stripFile, paletteFile}) {
        SCOPED_TRACE(file);
        // Of the arrays of gigabytes, the roads read a few blocks.
        const Work work = everyRoadWarns(file, 0);
        EXPECT_LT(work.bytesRead, 16 * MiB);
        EXPECT_LT(work.bytesGranted, 4 * MiB);
        std::vector<short> packed(24, -1);
        ASSERT_EQ(ldimg(file.c_str(), packed.data(), 24, -1), 24);
        const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
        for (int i = 0; i < 16; ++i) {
            const std::vector<uint8_t> expected =
                file == stripFile ? std::vector<uint8_t>(3, static_cast<uint8_t>(16 * i))
                                  : std::vector<uint8_t>{static_cast<uint8_t>(16 * i),
                                                         static_cast<uint8_t>(32 * i % 256),
                                                         static_cast<uint8_t>(48 * i % 256)};
            EXPECT_EQ(std::vector<uint8_t>(bytes + 3 * i, bytes + 3 * i + 3), expected) << i;
        }
    }
    EXPECT_LT(peakMemory(), 256LL << 20);
}

// Files that the load refuses, whose size query answered a count all the same: 5 x 3 RGB TIFF
// images whose strip lies past the end of the file, at its end or at 2^32 - 1, or whose byte
// count runs past the end; one whose LZW codes overrun; a five-sample file whose strip holds
// more than 5 x 3 pixels; a 1 x 1 PNG padded to one byte beyond the largest PNG file read and a
// 1 x 1 GIF to one byte beyond the largest GIF file read (sparse). The size query refuses each
// with the load's warning; the same images whole are counted and loaded alike.
TEST_F(HostileImageFiles, SizeQueryGivesTheLoadsAnswer) {
    const auto rgb = [](uint32_t offset, uint32_t count, uint32_t compression = 1,
                        char fill = '\x60') {
        return tiffFile({{256, Short, 1, 5},
                         {257, Short, 1, 3},
                         {258, Short, 1, 8},
                         {259, Short, 1, compression},
                         {262, Short, 1, 2},
                         {273, Long, 1, offset},
                         {277, Short, 1, 3},
                         {279, Long, 1, count}},
                        std::string(45, fill));
    };
    const uint32_t end = tiffTail(8) + 45;
    const auto fiveSamples = [](uint32_t count) {
        return tiffFile({{256, Short, 1, 5},
                         {257, Short, 1, 3},
                         {258, Short, 1, 16},
                         {262, Short, 1, 1},
                         {273, Long, 1, tiffTail(7)},
                         {277, Short, 1, 5},
                         {279, Long, 1, count}},
                        std::string(170, '\x11'));
    };
    const png_files::Bytes png = png_files::pngOf(
        {png_files::header(1, 1, 8, 0), png_files::imageData({0, 0x80}), png_files::iend});
    struct Case {
        std::string file;
        int warning;
        long long sparseSize = 0;
    } const cases[] = {
        {write("past.tif", rgb(end + 10, 45)), 123},
        {write("at_end.tif", rgb(end, 45)), 123},
        {write("last_offset.tif", rgb(0xFFFFFFFF, 45)), 123},
        {write("long_count.tif", rgb(tiffTail(8), 46)), 123},
        {write("overrun.tif", rgb(tiffTail(8), 45, 5, '\xFF')), 123},
        {write("five.tif", fiveSamples(170)), 123},
        {write("big.png", std::string(png.begin(), png.end())), 53, pngLargestFile + 1},
        {write("big.gif", gifFile(1, 1, 1, 1, 1)), 53, gifLargestFile + 1},
        {write("rgb.tif", rgb(tiffTail(8), 45)), 0},
        {write("five_whole.tif", fiveSamples(150)), 0},
        {write("small.png", std::string(png.begin(), png.end())), 0},
        {write("small.gif", gifFile(1, 1, 1, 1, 1)), 0},
    };
    ctx->message.warningUnit = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.sparseSize > 0) {
            ASSERT_TRUE(extendSparse(c.file, c.sparseSize));
        }
        const size_t mark = captured().size();
        const int count = ldimg(c.file.c_str(), nullptr, 0, -1);
        const std::string warned = warningsSince(mark);
        if (c.warning != 0) {
            EXPECT_EQ(count, 0);
            EXPECT_NE(warned.find(warning(c.warning)), std::string::npos) << warned;
        } else {
            EXPECT_GT(count, 0);
            EXPECT_EQ(warned, "");
        }
        // incfil and mapimg do not take five-sample files.
        if (c.file.find("five") == std::string::npos) {
            // Of a sparse file of 256 MiB and more, a few blocks read; a file refused is given
            // no image.
            const Work work = everyRoadWarns(c.file, c.warning);
            EXPECT_LT(work.bytesRead, 16 * MiB);
            if (c.warning != 0) {
                EXPECT_LT(work.bytesGranted, 4 * MiB);
            }
        } else {
            for (const int mode : {0, -1, 1}) {
                const std::string all = throughLdimg(c.file, mode, true);
                EXPECT_EQ(all.find(c.warning != 0 ? warning(c.warning) : "<<<< Warning") !=
                              std::string::npos,
                          c.warning != 0)
                    << all;
            }
        }
    }
    EXPECT_EQ(ldimg(cases[8].file.c_str(), nullptr, 0, -1), 23);
    EXPECT_LT(peakMemory(), 256LL << 20);
}

// LZW codes of 9 bits, most significant bit first, as a TIFF strip holds them.
std::string lzwCodes(const std::vector<uint32_t>& codes) {
    std::string bytes;
    uint32_t bits = 0;
    int count = 0;
    for (const uint32_t code : codes) {
        bits = bits << 9 | code;
        for (count += 9; count >= 8; count -= 8) bytes += static_cast<char>(bits >> (count - 8));
    }
    if (count > 0) bytes += static_cast<char>(bits << (8 - count));
    return bytes;
}

// A grey TIFF image of 8-bit samples, one strip of the compression holding `strip`.
std::string greyTiff(uint32_t width, uint32_t height, uint32_t compression,
                     const std::string& strip) {
    return tiffFile({{256, Long, 1, width},
                     {257, Long, 1, height},
                     {258, Short, 1, 8},
                     {259, Short, 1, compression},
                     {262, Short, 1, 1},
                     {273, Long, 1, tiffTail(7)},
                     {279, Long, 1, static_cast<uint32_t>(strip.size())}},
                    strip);
}

// Files that declare far more pixels than they hold, each given one answer by every road (the
// size query, ldimg, incfil on a raster drawn row by row and on one from the loaded image,
// mapimg, incfil on a PostScript and a PDF page). A TIFF strip that holds fewer bytes than its
// rows take, or whose codes end before its rows are full (LZW with or without its End code,
// PackBits), is damaged: warning 123, from the strips' byte counts where they cannot hold the
// rows (8192 x 8192 pixels in a strip of 16 bytes, of 4 bytes of LZW codes without End, of 4
// bytes of PackBits runs), else once the codes are decoded. An RLE bitmap that ends its runs
// early with the end-of-bitmap mark is a whole picture whose other pixels are the background,
// taken by every road, the pages included; one whose data end without it is damaged. The work is
// that of the file's bytes, not of its declared size: what the roads read and the memory they
// are granted stay small, apart from the image the roads that take a picture make of it.
TEST_F(HostileImageFiles, FilesDeclaringMoreThanTheyHoldGetOneAnswerOnEveryRoad) {
    std::vector<uint32_t> literals = {256};
    for (uint32_t k = 0; k < 100; ++k) literals.push_back(k);
    std::vector<uint32_t> ended = literals;
    ended.push_back(257);
    // Of 16 pixels of colour 1 (red) at the start of the bottom row, then the end of the bitmap.
    const std::string runs8 = std::string("\x10\x01", 2), runs4 = std::string("\x10\x11", 2);
    const std::string endOfBitmap("\0\x01", 2);
    struct Case {
        const char* name;
        std::string bytes;
        int warning;
        bool large = false;
    } const cases[] = {
        {"uncompressed.tif", greyTiff(8192, 8192, 1, std::string(16, '\x40')), 123, true},
        {"lzw.tif", greyTiff(8192, 8192, 5, lzwCodes({256, 0, 0})), 123, true},
        {"packbits.tif", greyTiff(8192, 8192, 32773, std::string("\x81\x40\x81\x40", 4)), 123,
         true},
        {"short_rows.tif", greyTiff(16, 16, 1, std::string(100, '\x40')), 123},
        {"lzw_without_end.tif", greyTiff(16, 16, 5, lzwCodes(literals)), 123},
        {"lzw_ended_early.tif", greyTiff(16, 16, 5, lzwCodes(ended)), 123},
        {"packbits_ended_early.tif", greyTiff(16, 16, 32773, '\x63' + std::string(100, '\x40')),
         123},
        {"rle8_ended.bmp", bmpFile(256, 256, 8, 1, 2, runs8 + endOfBitmap), 0},
        {"rle4_ended.bmp", bmpFile(256, 256, 4, 2, 2, runs4 + endOfBitmap), 0},
        {"rle8_largest_ended.bmp", bmpFile(8192, 8192, 8, 1, 2, runs8 + endOfBitmap), 0, true},
        {"rle8_open.bmp", bmpFile(256, 256, 8, 1, 2, runs8), 123},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write(c.name, c.bytes);
        ASSERT_LT(std::filesystem::file_size(file), 300u);
        const Work work = everyRoadWarns(file, c.warning, c.large);
        // Each of the eleven readings reads a few blocks of the file and its page.
        EXPECT_LT(work.bytesRead, 1 * MiB);
        // A refused file is given no image; a large picture one of 3 bytes a pixel a road.
        EXPECT_LT(work.bytesGranted, (c.warning == 0 && c.large ? 2 * 3 * 64 + 16 : 16) * MiB);
        if (c.warning != 0) continue;
        // The pixels the runs give, the rest black: the bottom row in the file comes first.
        const int n = ldimg(file.c_str(), nullptr, 0, -1);
        if (c.large) {
            EXPECT_EQ(n, 3 * 8192 * 8192 / 2);
            continue;
        }
        std::vector<short> packed(static_cast<size_t>(n), -1);
        ASSERT_EQ(ldimg(file.c_str(), packed.data(), n, -1), 3 * 256 * 256 / 2);
        const auto* rgb = reinterpret_cast<const uint8_t*>(packed.data());
        for (int p = 0; p < 256 * 256; ++p) {
            const bool red = p >= 255 * 256 && p < 255 * 256 + 16;
            ASSERT_EQ(std::vector<uint8_t>(rgb + 3 * p, rgb + 3 * p + 3),
                      (std::vector<uint8_t>{uint8_t(red ? 255 : 0), 0, 0}))
                << p;
        }
    }
}

// A valid TIFF image whose last strip holds fewer rows than RowsPerStrip (5 rows in strips of
// 2): grey 8-bit samples, uncompressed and in PackBits, read on every road, and five 16-bit
// samples a pixel, read by ldimg in every layout (the other roads do not read five samples, and
// say so). libtiff reads them all without a complaint.
TEST_F(HostileImageFiles, ShortLastStripIsReadOnEveryRoad) {
    // Strips of rows 0-1, 2-3 and 4 of a 3 x 5 image; each strip's bytes, then the offsets and
    // byte counts.
    const auto threeStrips = [](const std::vector<std::string>& strips,
                                std::vector<TiffEntry> entries) {
        const uint32_t tail = tiffTail(entries.size() + 3);
        std::string data, offsets, counts;
        for (const std::string& strip : strips) {
            offsets += le32(tail + static_cast<uint32_t>(data.size()));
            counts += le32(static_cast<uint32_t>(strip.size()));
            data += strip;
        }
        const uint32_t at = tail + static_cast<uint32_t>(data.size());
        entries.push_back({273, Long, 3, at});
        entries.push_back({278, Short, 1, 2});
        entries.push_back({279, Long, 3, at + 12});
        return tiffFile(entries, data + offsets + counts);
    };
    std::string grey;
    for (int p = 0; p < 15; ++p) grey += static_cast<char>(16 * p + 10);
    const std::vector<std::string> rows = {grey.substr(0, 6), grey.substr(6, 6), grey.substr(12)};
    std::vector<std::string> packed;
    for (const std::string& r : rows) packed.push_back(static_cast<char>(r.size() - 1) + r);
    const std::vector<TiffEntry> greyEntries = {
        {256, Short, 1, 3}, {257, Short, 1, 5}, {258, Short, 1, 8}, {262, Short, 1, 1}};
    std::vector<TiffEntry> packBitsEntries = greyEntries;
    packBitsEntries.push_back({259, Short, 1, 32773});
    // Sample k of pixel p is 1000 p + 100 k + 7.
    std::string samples;
    for (int p = 0; p < 15; ++p)
        for (int k = 0; k < 5; ++k) samples += le16(static_cast<uint32_t>(1000 * p + 100 * k + 7));
    const std::string files[] = {
        write("grey.tif", threeStrips(rows, greyEntries)),
        write("packbits.tif", threeStrips(packed, packBitsEntries)),
        write("five.tif",
              threeStrips({samples.substr(0, 60), samples.substr(60, 60), samples.substr(120)},
                          {{256, Short, 1, 3},
                           {257, Short, 1, 5},
                           {258, Short, 1, 16},
                           {262, Short, 1, 1},
                           {277, Short, 1, 5}})),
    };
    ctx->message.warningUnit = 6;
    for (const std::string& file : {files[0], files[1]}) {
        SCOPED_TRACE(file);
        everyRoadWarns(file, 0);
        std::vector<short> values(15, -1);
        ASSERT_EQ(ldimg(file.c_str(), values.data(), 15, 1), 15);
        for (int p = 0; p < 15; ++p) EXPECT_EQ(values[p], 16 * p + 10) << p;
    }
    // Five planes of 16-bit values, one plane a sample, and the high bytes of samples 3, 2, 1.
    const size_t mark = captured().size();
    std::vector<short> planes(75, -1);
    ASSERT_EQ(ldimg(files[2].c_str(), nullptr, 0, 0), 75);
    ASSERT_EQ(ldimg(files[2].c_str(), planes.data(), 75, 0), 75);
    for (int k = 0; k < 5; ++k)
        for (int p = 0; p < 15; ++p) EXPECT_EQ(planes[15 * k + p], 1000 * p + 100 * k + 7) << p;
    for (int k = 1; k <= 5; ++k) {
        std::vector<short> plane(15, -1);
        ASSERT_EQ(ldimg(files[2].c_str(), nullptr, 0, k), 15);
        ASSERT_EQ(ldimg(files[2].c_str(), plane.data(), 15, k), 15);
        for (int p = 0; p < 15; ++p) EXPECT_EQ(plane[p], 1000 * p + 100 * (k - 1) + 7) << p;
    }
    std::vector<short> bytes(23, -1);
    ASSERT_EQ(ldimg(files[2].c_str(), nullptr, 0, -1), 23);
    ASSERT_EQ(ldimg(files[2].c_str(), bytes.data(), 23, -1), 23);
    const auto* high = reinterpret_cast<const uint8_t*>(bytes.data());
    for (int p = 0; p < 15; ++p)
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(high[3 * p + k], (1000 * p + 100 * (2 - k) + 7) >> 8) << p << " " << k;
    EXPECT_EQ(warningsSince(mark), "");
    // As a picture, five samples a pixel are a feature the roads do not read, on each of them,
    // whole or damaged (a last strip of one pixel).
    const std::string damaged =
        write("five_damaged.tif",
              threeStrips({samples.substr(0, 60), samples.substr(60, 60), samples.substr(120, 10)},
                          {{256, Short, 1, 3},
                           {257, Short, 1, 5},
                           {258, Short, 1, 16},
                           {262, Short, 1, 1},
                           {277, Short, 1, 5}}));
    EXPECT_EQ(ldimg(damaged.c_str(), nullptr, 0, 1), 0);
    for (const std::string& file : {files[2], damaged})
        for (const auto& warned :
             {throughIncfil(file, "PNG", 0), throughIncfil(file, "VIRT", 1),
              throughIncfil(file, "POST", 0), throughIncfil(file, "PDF", 0), throughMapimg(file)})
            EXPECT_NE(warned.find("Not supported TIFF feature"), std::string::npos)
                << file << ": " << warned;

    REQUIRE_TOOL(TIFFINFO_PROGRAM, "libtiff-tools");
    const ToolRun run = runTool(std::string(TIFFINFO_PROGRAM) + " -D " + files[0] + " " + files[1] +
                                " " + files[2]);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
}

// The bytes of a file built by tiff_files, as the tests here write them.
std::string textOf(const tiff_files::Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The strip as the compression stores it: as it is (1), LZW codes (5), PackBits literals
// (32773).
tiff_files::Bytes compressed(const tiff_files::Bytes& strip, uint32_t compression) {
    if (compression == 5) return tiff_files::lzwEncode(strip);
    if (compression != 32773) return strip;
    tiff_files::Bytes runs;
    for (size_t at = 0; at < strip.size(); at += 128) {
        const size_t n = std::min<size_t>(128, strip.size() - at);
        runs.push_back(static_cast<uint8_t>(n - 1));
        runs.insert(runs.end(), strip.begin() + static_cast<long>(at),
                    strip.begin() + static_cast<long>(at + n));
    }
    return runs;
}

// The image's RGB bytes as ldimg gives them (mode -1), none after a warning.
std::vector<uint8_t> ldimgRgb(const std::string& file) {
    const int n = ldimg(file.c_str(), nullptr, 0, -1);
    if (n <= 0) return {};
    std::vector<short> packed(static_cast<size_t>(n));
    if (ldimg(file.c_str(), packed.data(), n, -1) != n) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(packed.data());
    return std::vector<uint8_t>(bytes, bytes + 3 * (2 * static_cast<size_t>(n) / 3));
}

// Samples the readers do not decode are refused on every road as a feature not supported
// (warning 123 "Not supported TIFF feature"), as tiled, planar and four-sample files are: signed
// integers and floating point (SampleFormat 2 and 3), grey and RGB, uncompressed and LZW, in
// either byte order; samples of different sizes in one pixel; entries that describe some samples
// only; a sample format not known; five samples of that kind; a FillOrder other than 1 and 2.
// SampleFormat 1 given, once or a sample, and FillOrder 1 change nothing; FillOrder 2 (the bits
// of each byte in reverse order) is read right, the bits of the strip's bytes reversed before
// they are decoded, for every compression and for 1-bit and 8-bit samples. Each file gets one
// answer on every road; those taken give their pixels.
TEST_F(HostileImageFiles, SampleKindsAndFillOrdersGetOneAnswerOnEveryRoad) {
    using tiff_files::Bytes;
    using tiff_files::Field;
    constexpr uint32_t W = 10, H = 3;
    // Grey pixel p is 8p + 7; sample k of RGB pixel p is 8p + 7, 250 - 8p, 3p + k; 1-bit pixel
    // (x, y) is white when x + 2y is a multiple of 3.
    Bytes grey, rgb, bilevel((W + 7) / 8 * H), greyRgb, rgbRgb, bilevelRgb;
    for (uint32_t p = 0; p < W * H; ++p) {
        const auto g = static_cast<uint8_t>(8 * p + 7);
        grey.push_back(g);
        greyRgb.insert(greyRgb.end(), {g, g, g});
        for (const uint32_t v : {8 * p + 7, 250 - 8 * p, 3 * p + 1}) {
            rgb.push_back(static_cast<uint8_t>(v));
            rgbRgb.push_back(static_cast<uint8_t>(v));
        }
        const uint32_t x = p % W, y = p / W;
        const bool white = (x + 2 * y) % 3 == 0;
        if (white) bilevel[y * ((W + 7) / 8) + x / 8] |= static_cast<uint8_t>(0x80 >> x % 8);
        bilevelRgb.insert(bilevelRgb.end(), 3, white ? 255 : 0);
    }
    // 16-bit signed grey from -30000 on, 32-bit floats from 0 to 1, little-endian; samples of
    // 8, 8 and 16 bits; five 16-bit samples.
    Bytes signed16, float32, floatRgb, mixed, five;
    const auto put = [](Bytes& out, uint32_t v, int n) {
        for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> 8 * i));
    };
    for (uint32_t p = 0; p < W * H; ++p) {
        put(signed16, static_cast<uint16_t>(-30000 + 2000 * static_cast<int>(p)), 2);
        const auto floatBits = [](float f) {
            uint32_t bits = 0;
            std::memcpy(&bits, &f, 4);
            return bits;
        };
        put(float32, floatBits(static_cast<float>(p) / (W * H - 1)), 4);
        for (int k = 0; k < 3; ++k) put(floatRgb, floatBits(static_cast<float>(k) / 2), 4);
        put(mixed, 8 * p, 1);
        put(mixed, 8 * p, 1);
        put(mixed, 1000 * p, 2);
        for (int k = 0; k < 5; ++k) put(five, 1000 * p + 100 * k, 2);
    }
    // The image's fields, and its strip as the compression stores it, its bits reversed for
    // FillOrder 2 (a field given).
    const auto tiff = [&](std::vector<uint32_t> bits, uint32_t photometric, uint32_t samples,
                          std::vector<Field> more, const Bytes& strip, uint32_t compression = 1,
                          bool little = true) {
        std::vector<Field> fields = {
            {256, 3, {W}},           {257, 3, {H}},           {258, 3, std::move(bits)},
            {259, 3, {compression}}, {262, 3, {photometric}}, {277, 3, {samples}}};
        bool reversed = false;
        for (const Field& f : more) {
            reversed = reversed || (f.tag == 266 && f.values == std::vector<uint32_t>{2});
            fields.push_back(f);
        }
        const Bytes stored = compressed(strip, compression);
        return textOf(tiff_files::tiffOf(
            fields, {reversed ? tiff_files::bitsReversed(stored) : stored}, little));
    };
    const Field fillOrder2 = {266, 3, {2}};
    const uint32_t Lzw = 5, PackBits = 32773;
    struct Case {
        const char* name;
        std::string file;
        Bytes pixels; // RGB of a file taken; none for a file refused
        bool fiveSamples = false;
    } const cases[] = {
        {"signed 16-bit grey", tiff({16}, 1, 1, {{339, 3, {2}}}, signed16), {}},
        {"signed 16-bit grey, LZW", tiff({16}, 1, 1, {{339, 3, {2}}}, signed16, Lzw), {}},
        {"float grey", tiff({32}, 1, 1, {{339, 3, {3}}}, float32), {}},
        {"float grey, LZW, big-endian", tiff({32}, 1, 1, {{339, 3, {3}}}, float32, Lzw, false), {}},
        {"signed RGB", tiff({8, 8, 8}, 2, 3, {{339, 3, {2, 2, 2}}}, rgb), {}},
        {"signed RGB, LZW", tiff({8, 8, 8}, 2, 3, {{339, 3, {2, 2, 2}}}, rgb, Lzw), {}},
        {"float RGB", tiff({32, 32, 32}, 2, 3, {{339, 3, {3, 3, 3}}}, floatRgb), {}},
        {"float RGB, LZW", tiff({32, 32, 32}, 2, 3, {{339, 3, {3, 3, 3}}}, floatRgb, Lzw), {}},
        {"one signed sample of three", tiff({8, 8, 8}, 2, 3, {{339, 3, {1, 1, 2}}}, rgb), {}},
        {"sample format of a LONG", tiff({8}, 1, 1, {{339, 4, {2}}}, grey), {}},
        {"sample format not known", tiff({8}, 1, 1, {{339, 3, {4}}}, grey), {}},
        {"sample format of two samples of three",
         tiff({8, 8, 8}, 2, 3, {{339, 3, {1, 1}}}, rgb),
         {}},
        {"samples of 8, 8 and 16 bits", tiff({8, 8, 16}, 2, 3, {}, mixed), {}},
        {"samples of 16, 8 and 8 bits", tiff({16, 8, 8}, 2, 3, {}, mixed), {}},
        {"bits of two samples of three", tiff({8, 8}, 2, 3, {}, rgb), {}},
        {"fill order 3", tiff({8}, 1, 1, {{266, 3, {3}}}, grey), {}},
        {"five signed samples", tiff({16}, 1, 5, {{339, 3, {2}}}, five), {}, true},
        {"five samples, one of 8 bits", tiff({16, 16, 16, 16, 8}, 1, 5, {}, five), {}, true},
        {"sample format 1 given", tiff({8}, 1, 1, {{339, 3, {1}}}, grey), greyRgb},
        {"sample format 1 a sample, LZW", tiff({8, 8, 8}, 2, 3, {{339, 3, {1, 1, 1}}}, rgb, Lzw),
         rgbRgb},
        {"sample format 1 once for three samples", tiff({8, 8, 8}, 2, 3, {{339, 3, {1}}}, rgb),
         rgbRgb},
        {"fill order 1 given", tiff({8}, 1, 1, {{266, 3, {1}}}, grey), greyRgb},
        {"fill order 2, 1-bit", tiff({1}, 1, 1, {fillOrder2}, bilevel), bilevelRgb},
        {"fill order 2, 1-bit, LZW", tiff({1}, 1, 1, {fillOrder2}, bilevel, Lzw), bilevelRgb},
        {"fill order 2, 8-bit", tiff({8}, 1, 1, {fillOrder2}, grey), greyRgb},
        {"fill order 2, 8-bit, LZW, big-endian", tiff({8}, 1, 1, {fillOrder2}, grey, Lzw, false),
         greyRgb},
        {"fill order 2, RGB, PackBits", tiff({8, 8, 8}, 2, 3, {fillOrder2}, rgb, PackBits), rgbRgb},
    };
    ctx->message.warningUnit = 6;
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = write("kinds" + std::to_string(n++) + ".tif", c.file);
        const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(c.file.data()),
                                             c.file.size());
        const bool taken = !c.pixels.empty();
        int status = 1;
        if (c.fiveSamples)
            readTiffFiveSamplesBytes(bytes, nullptr, 0, 1, &status);
        else
            readTiffBytes(ctx, bytes, 0, 0, 0, 0, 0, &status);
        EXPECT_EQ(status, taken ? TiffDone : TiffNotSupported);
        freeLoadedImage(ctx);
        everyRoadWarns(file, taken ? 0 : 123, false,
                       taken ? nullptr : "Not supported TIFF feature");
        if (taken) {
            EXPECT_EQ(ldimgRgb(file), c.pixels);
        }
    }
}

// Entries read as libtiff reads them, on every road, little- and big-endian: a tag given twice is
// read from its first entry ("ignoring later duplicates"), whatever the later one says; a value
// of any integer type that holds it is read; a FillOrder that is not one value (a count of 0 or
// 2) is ignored, the bytes read in the default order; a SampleFormat without values is refused
// (libtiff refuses the file). Each file taken gives ImageMagick's pixels, read through libtiff,
// and each refused one gets the same warning on every road. A first SampleFormat 2 (signed) is
// refused as the reader refuses signed samples.
TEST_F(HostileImageFiles, EntriesAreReadAsLibtiffReadsThemOnEveryRoad) {
    using tiff_files::Bytes;
    using tiff_files::Field;
    constexpr uint32_t W = 10, H = 3;
    // Grey pixel p is 8p + 7; sample k of RGB pixel p is 8p + 7, 250 - 8p, 3p + 1; the five
    // 16-bit samples of pixel p are 1000p + 100k + 50k << 8.
    Bytes grey, rgb, greyRgb, invertedRgb, reversedRgb, five, fiveRgb;
    for (uint32_t p = 0; p < W * H; ++p) grey.push_back(static_cast<uint8_t>(8 * p + 7));
    const Bytes reversedGrey = tiff_files::bitsReversed(grey);
    for (uint32_t p = 0; p < W * H; ++p) {
        greyRgb.insert(greyRgb.end(), 3, grey[p]);
        invertedRgb.insert(invertedRgb.end(), 3, static_cast<uint8_t>(255 - grey[p]));
        reversedRgb.insert(reversedRgb.end(), 3, reversedGrey[p]);
        for (const uint32_t v : {8 * p + 7, 250 - 8 * p, 3 * p + 1})
            rgb.push_back(static_cast<uint8_t>(v));
        for (uint32_t k = 0; k < 5; ++k) {
            const uint32_t v = 1000 * p + 100 * k + (50 * k << 8);
            five.insert(five.end(), {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)});
        }
        // ldimg's mode -1: the high bytes of samples 3, 2 and 1.
        for (const uint32_t k : {2u, 1u, 0u})
            fiveRgb.push_back(static_cast<uint8_t>((1000 * p + 100 * k + (50 * k << 8)) >> 8));
    }
    const Field fillOrder1 = {266, 3, {1}}, fillOrder2 = {266, 3, {2}};
    const Field unsigned1 = {339, 3, {1}}, signed2 = {339, 3, {2}};
    constexpr uint32_t Lzw = 5;
    struct Case {
        const char* name;
        uint32_t photometric, samples; // 1 and 1 grey, 2 and 3 RGB, 1 and 5 five samples
        std::vector<Field> fields;
        const Bytes& strip; // as decoded
        bool reversed;      // its stored bytes' bits reversed (FillOrder 2)
        Bytes pixels;       // of a file taken (ldimg's mode -1); none for one refused
        const char* refusal = nullptr;
        uint32_t compression = 1;
    } const cases[] = {
        {"FillOrder 1 then 2", 1, 1, {fillOrder1, fillOrder2}, grey, false, greyRgb},
        {"FillOrder 1 then 2, LZW",
         1,
         1,
         {fillOrder1, fillOrder2},
         grey,
         false,
         greyRgb,
         nullptr,
         Lzw},
        {"FillOrder 2 then 1", 1, 1, {fillOrder2, fillOrder1}, grey, true, greyRgb},
        {"FillOrder 2 then 1, LZW",
         1,
         1,
         {fillOrder2, fillOrder1},
         grey,
         true,
         greyRgb,
         nullptr,
         Lzw},
        {"FillOrder 2, 2: a count of 2", 1, 1, {{266, 3, {2, 2}}}, grey, true, reversedRgb},
        {"FillOrder 2 of a count of 0", 1, 1, {{266, 3, {2}, 0}}, grey, false, greyRgb},
        {"FillOrder 0 then 2, a count of 0 first",
         1,
         1,
         {{266, 3, {2}, 0}, fillOrder2},
         grey,
         false,
         greyRgb},
        {"FillOrder 2 of a BYTE", 1, 1, {{266, 1, {2}}}, grey, true, greyRgb},
        {"FillOrder 2 of an SSHORT", 1, 1, {{266, 8, {2}}}, grey, true, greyRgb},
        {"SampleFormat 1 then 2", 1, 1, {unsigned1, signed2}, grey, false, greyRgb},
        {"SampleFormat 1 then 2, LZW",
         1,
         1,
         {unsigned1, signed2},
         grey,
         false,
         greyRgb,
         nullptr,
         Lzw},
        {"SampleFormat 2 then 1",
         1,
         1,
         {signed2, unsigned1},
         grey,
         false,
         {},
         "Not supported TIFF feature"},
        {"SampleFormat 1 of a BYTE", 1, 1, {{339, 1, {1}}}, grey, false, greyRgb},
        {"SampleFormat 1 of a LONG", 1, 1, {{339, 4, {1}}}, grey, false, greyRgb},
        {"SampleFormat 1, 1, 1 of BYTEs", 2, 3, {{339, 1, {1, 1, 1}}}, rgb, false, rgb},
        {"SampleFormat of a count of 0",
         1,
         1,
         {{339, 3, {1}, 0}},
         grey,
         false,
         {},
         "Syntax error in image file"},
        {"SampleFormat of a count of 0 then 1",
         1,
         1,
         {{339, 3, {1}, 0}, unsigned1},
         grey,
         false,
         {},
         "Syntax error in image file"},
        {"Photometric 1 then 0", 1, 1, {{262, 3, {0}}}, grey, false, greyRgb},
        {"Photometric 0 then 1", 0, 1, {{262, 3, {1}}}, grey, false, invertedRgb},
        {"Photometric 2 then 1", 2, 3, {{262, 3, {1}}}, rgb, false, rgb},
        {"five samples, FillOrder 1 then 2", 1, 5, {fillOrder1, fillOrder2}, five, false, fiveRgb},
        {"five samples, SampleFormat 1 then 2", 1, 5, {unsigned1, signed2}, five, false, fiveRgb},
    };
    ctx->message.warningUnit = 6;
    std::vector<std::pair<std::string, Bytes>> taken; // the files ImageMagick reads
    std::vector<std::string> refused;                 // the files it refuses
    int n = 0;
    for (const bool little : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (little ? ", little-endian" : ", big-endian"));
            std::vector<Field> fields = {{256, 3, {W}},
                                         {257, 3, {H}},
                                         {258, 3, {c.samples == 5 ? 16u : 8u}},
                                         {259, 3, {c.compression}},
                                         {262, 3, {c.photometric}},
                                         {277, 3, {c.samples}}};
            // The case's fields after those of their tags (a second entry of a tag).
            fields.insert(fields.end(), c.fields.begin(), c.fields.end());
            Bytes strip = c.strip;
            if (c.samples == 5 && !little)
                for (size_t i = 0; i + 1 < strip.size(); i += 2) std::swap(strip[i], strip[i + 1]);
            Bytes stored = compressed(strip, c.compression);
            if (c.reversed) stored = tiff_files::bitsReversed(stored);
            const std::string file = write("entries" + std::to_string(n++) + ".tif",
                                           textOf(tiff_files::tiffOf(fields, {stored}, little)));
            if (c.refusal != nullptr) {
                everyRoadWarns(file, 123, false, c.refusal);
                // libtiff refuses a SampleFormat without values too; it reads signed samples.
                if (std::string(c.refusal) == "Syntax error in image file") refused.push_back(file);
                continue;
            }
            if (c.samples == 5) {
                // Read by ldimg alone: the other roads draw no more than three samples.
                for (const int mode : {0, -1, 1})
                    EXPECT_EQ(throughLdimg(file, mode, true), "") << mode;
            } else {
                everyRoadWarns(file, 0);
                taken.emplace_back(file, c.pixels);
            }
            EXPECT_EQ(ldimgRgb(file), c.pixels);
        }
    }

    REQUIRE_TOOL(CONVERT_PROGRAM, "imagemagick");
    std::string command = CONVERT_PROGRAM;
    for (const auto& [file, pixels] : taken) command += " " + file;
    const ToolRun run = runTool(command + " -depth 8 +adjoin rgb:" + dir.file("magick-%d.rgb"));
    ASSERT_EQ(run.status, 0) << run.output;
    for (size_t i = 0; i < taken.size(); ++i) {
        const std::string magick = dir.read("magick-" + std::to_string(i) + ".rgb");
        EXPECT_EQ(Bytes(magick.begin(), magick.end()), taken[i].second) << taken[i].first;
    }
    for (const std::string& file : refused) {
        const ToolRun refusal = runTool(std::string(CONVERT_PROGRAM) + " " + file + " rgb:-");
        EXPECT_NE(refusal.status, 0) << file;
    }
}

// A TIFF image whose last LZW strip codes RowsPerStrip rows though the image ends sooner (5 rows
// in strips of 2, the last strip coding row 4 and a row of padding): the codes after the strip's
// rows are not read, as PackBits runs after them are not, and the file is taken on every road
// with its pixels, grey and RGB, little- and big-endian. A last strip whose codes end halfway
// through its row is damaged (-12, "Syntax error in image file") on every road. libtiff reads the
// padded files without a complaint.
TEST_F(HostileImageFiles, LzwStripPaddedPastTheImageIsReadOnEveryRoad) {
    using tiff_files::Bytes;
    constexpr uint32_t W = 5, H = 5;
    struct Kind {
        const char* name;
        uint32_t photometric, samples;
    } const kinds[] = {{"grey", 1, 1}, {"rgb", 2, 3}};
    std::vector<std::string> padded;
    ctx->message.warningUnit = 6;
    for (const Kind& kind : kinds) {
        // Sample k of pixel p is 9p + 80k + 4.
        const uint32_t rowBytes = W * kind.samples;
        Bytes pixels, rgb;
        for (uint32_t p = 0; p < W * H; ++p)
            for (uint32_t k = 0; k < kind.samples; ++k)
                pixels.push_back(static_cast<uint8_t>(9 * p + 80 * k + 4));
        for (uint32_t p = 0; p < W * H; ++p)
            for (uint32_t k = 0; k < 3; ++k)
                rgb.push_back(pixels[p * kind.samples + (kind.samples == 3 ? k : 0)]);
        const auto rows = [&](uint32_t first, uint32_t n) {
            return Bytes(pixels.begin() + first * rowBytes,
                         pixels.begin() + (first + n) * rowBytes);
        };
        Bytes lastPadded = rows(4, 1);
        lastPadded.insert(lastPadded.end(), rowBytes, 0xEE);
        const Bytes lastEarly(lastPadded.begin(), lastPadded.begin() + rowBytes / 2);
        for (const bool little : {true, false}) {
            const auto file = [&](const Bytes& last) {
                return tiff_files::tiffOf({{256, 3, {W}},
                                           {257, 3, {H}},
                                           {258, 3, std::vector<uint32_t>(kind.samples, 8)},
                                           {259, 3, {5}},
                                           {262, 3, {kind.photometric}},
                                           {277, 3, {kind.samples}},
                                           {278, 3, {2}}},
                                          {tiff_files::lzwEncode(rows(0, 2)),
                                           tiff_files::lzwEncode(rows(2, 2)),
                                           tiff_files::lzwEncode(last)},
                                          little);
            };
            const std::string name = std::string(kind.name) + (little ? "_le" : "_be");
            SCOPED_TRACE(name);
            const Bytes whole = file(lastPadded), early = file(lastEarly);
            int status = 1;
            readTiffBytes(ctx, whole, 0, 0, 0, 0, 0, &status);
            EXPECT_EQ(status, TiffDone);
            EXPECT_EQ(loadedRgb(), rgb);
            freeLoadedImage(ctx);
            readTiffBytes(ctx, early, 0, 0, 0, 0, 0, &status);
            EXPECT_EQ(status, TiffOverrun);
            EXPECT_EQ(ctx->loadedImage, nullptr);

            padded.push_back(write(name + "_padded.tif", textOf(whole)));
            everyRoadWarns(padded.back(), 0);
            EXPECT_EQ(ldimgRgb(padded.back()), rgb);
            everyRoadWarns(write(name + "_early.tif", textOf(early)), 123, false,
                           "Syntax error in image file");
        }
    }

    REQUIRE_TOOL(TIFFINFO_PROGRAM, "libtiff-tools");
    std::string command = std::string(TIFFINFO_PROGRAM) + " -D";
    for (const std::string& file : padded) command += " " + file;
    const ToolRun run = runTool(command);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Error"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Warning"), std::string::npos) << run.output;
}

} // namespace
