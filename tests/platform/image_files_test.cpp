/*
 * Checks that icon and bitmap files are read, scaled and painted correctly, and that damaged ones
 * are refused. Builder functions assemble a file in memory; the fixture writes icons to a
 * temporary directory and loads them through LoadImageW, and the tests then draw the handle on a
 * memory context or look at its pixels. Damaged bytes also go straight to the decoders, which
 * report an exact status where LoadImageW gives just a null handle. Two colour orders are in use:
 * surfaces and builders hold 0x00RRGGBB, while MemoryDc::at returns a COLORREF with red lowest.
 */
#include "gdi_test_support.h"
#include "image_builders.h"
#include "test_window.h"

#include "common/temp_dir.h"
#include "platform/png_writer.h"

#include <string>
#include <vector>

using namespace win;
using namespace test_images;

namespace {

uint32_t green(int, int) {
    return 0x0000FF00;
}
uint8_t opaque(int, int) {
    return 255;
}
// For a 16-pixel icon: columns 0 to 7 are clear, 8 to 11 half opaque, 12 to 15 opaque.
uint8_t leftHalfClear(int x, int) {
    return x < 8 ? 0 : (x < 12 ? 128 : 255);
}
// Opacity zero throughout, as in a 32-bit icon whose fourth byte was never filled in; such an icon
// counts as opaque and not as invisible.
uint8_t allZero(int, int) {
    return 0;
}

// A bitmap file: 24-bit rows from the bottom (height > 0) or the top (height < 0).
Bytes bmpFile24(int width, int height, uint32_t (*colour)(int, int)) {
    Bytes dib;
    // The sign of the height goes into the header unchanged, as it is what tells a reader the
    // order of the rows.
    dibHeader(dib, width, height, 24);
    const int rows = height < 0 ? -height : height;
    for (int r = 0; r < rows; ++r) {
        // The picture row stored at position r. With height 3 the first stored row is y = 2, with
        // height -3 it is y = 0, so both files describe the same picture.
        const int y = height < 0 ? r : rows - 1 - r;
        const size_t start = dib.size();
        for (int x = 0; x < width; ++x) {
            const uint32_t c = colour(x, y);
            dib.push_back(static_cast<uint8_t>(c));
            dib.push_back(static_cast<uint8_t>(c >> 8));
            dib.push_back(static_cast<uint8_t>(c >> 16));
        }
        // Rows are filled up to a multiple of four bytes: two pixels take 6 bytes and are stored
        // in 8.
        padRow(dib, start);
    }
    Bytes b{'B', 'M'};
    put32(b, static_cast<uint32_t>(14 + dib.size()));
    put32(b, 0);
    // The pixels start after the 14-byte file header and the 40-byte information header, at byte
    // 54; there is no palette at 24 bits.
    put32(b, 14 + 40);
    b.insert(b.end(), dib.begin(), dib.end());
    return b;
}

// The left column is red, the rest of the top row blue and everything else white, so a picture
// flipped either way differs from the right one.
uint32_t stripes(int x, int y) {
    return x == 0 ? 0x00FF0000u : (y == 0 ? 0x000000FFu : 0x00FFFFFFu);
}

class Images : public PlatformTest {
protected:
    // Goes through a real file, whose name is the same for each call. Width and height 0 ask for a
    // size found in the file. The result is null if the file is refused, which the tests of damage
    // rely on.
    HICON loadIcon(const Bytes& bytes, int width = 0, int height = 0) {
        dir.write("icon.ico", std::string(bytes.begin(), bytes.end()));
        return static_cast<HICON>(LoadImageW(nullptr,
                                             dir.path().wstring().append(L"/icon.ico").c_str(),
                                             IMAGE_ICON, width, height, LR_LOADFROMFILE));
    }
    static int colourBitmapHeight(HICON icon) {
        ICONINFO info{};
        // -1 cannot equal an expected height, so a failure here, a null icon included, shows up in
        // the caller's comparison.
        if (!GetIconInfo(icon, &info)) return -1;
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        // GetIconInfo hands out bitmaps that belong to the caller, so both are deleted although
        // just the colour one is measured.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return bm.bmHeight;
    }
    TempDir dir;
};

} // namespace

TEST_F(Images, AnIconIsDrawnWithItsOpacity) {
    HICON icon = loadIcon(icoFile({{16, dib32(16, green, leftHalfClear)}}));
    ASSERT_NE(icon, nullptr);
    MemoryDc canvas(20, 20, RGB(255, 0, 0));
    // A size of 0 without DI_DEFAULTSIZE draws the icon at its own size, here 16 by 16 from (2,
    // 2).
    ASSERT_TRUE(DrawIconEx(canvas.dc(), 2, 2, icon, 0, 0, 0, nullptr, DI_NORMAL));
    EXPECT_EQ(canvas.at(2, 2), RGB(255, 0, 0));       // transparent
    // Opacity 128 of 255 keeps 127 parts of the red canvas and adds 128 of the icon's green.
    EXPECT_EQ(canvas.at(2 + 8, 2), RGB(127, 128, 0)); // half opaque
    EXPECT_EQ(canvas.at(2 + 15, 2), RGB(0, 255, 0));  // opaque
    EXPECT_EQ(canvas.at(2 + 16, 2), RGB(255, 0, 0));  // beside it
    EXPECT_TRUE(DestroyIcon(icon));
    // A destroyed handle must be recognised and refused rather than drawn.
    EXPECT_FALSE(DrawIcon(canvas.dc(), 0, 0, icon));
}

TEST_F(Images, APalettedIconTakesItsMaskAndAnIconWithoutOpacityIsOpaque) {
    HICON paletted = loadIcon(icoFile({{16, dib4(16)}}));
    ASSERT_NE(paletted, nullptr);
    MemoryDc canvas(16, 16, RGB(0, 255, 0));
    DrawIcon(canvas.dc(), 0, 0, paletted);
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 255, 0)); // masked out
    EXPECT_EQ(canvas.at(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(canvas.at(15, 1), RGB(0, 0, 255));

    HICON flat = loadIcon(icoFile({{16, dib32(16, green, allZero)}}));
    ASSERT_NE(flat, nullptr);
    DrawIcon(canvas.dc(), 0, 0, flat);
    EXPECT_EQ(canvas.at(0, 0), RGB(0, 255, 0));
    // The first icon left this pixel red, so green here proves that the second one was painted
    // over it.
    EXPECT_EQ(canvas.at(5, 5), RGB(0, 255, 0));
}

TEST_F(Images, ThePngEntryOfAnIconIsRead) {
    Surface pixels(8, 8, 0x000000FF); // blue
    const Bytes png = encodePng(pixels);
    // The entry holds the PNG file as it is, with no bitmap header and no AND mask.
    HICON icon = loadIcon(icoFile({{8, png}}));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(colourBitmapHeight(icon), 8);
    MemoryDc canvas(8, 8);
    DrawIcon(canvas.dc(), 0, 0, icon);
    EXPECT_EQ(canvas.at(7, 7), RGB(0, 0, 255));
}

TEST_F(Images, TheEntryNearestTheSizeAskedForIsScaledToIt) {
    // Neither entry is 24 or 32 pixels high, so those results can come about only by scaling.
    const Bytes file = icoFile({{16, dib32(16, green, opaque)}, {48, dib32(48, green, opaque)}});
    struct Case {
        // Size 0 yields the 48-pixel entry although the 16-pixel one comes first. The last case,
        // 64 by 32, shows that the height follows its own argument and not the width.
        int width, height, expectedHeight;
    } cases[] = {{0, 0, 48}, {16, 16, 16}, {24, 24, 24}, {48, 48, 48}, {64, 32, 32}};
    for (const Case& c : cases) {
        HICON icon = loadIcon(file, c.width, c.height);
        ASSERT_NE(icon, nullptr) << c.width;
        EXPECT_EQ(colourBitmapHeight(icon), c.expectedHeight) << c.width;
        DestroyIcon(icon);
    }
    // Reads the file left by the last loadIcon call. LR_DEFAULTSIZE turns the zeros into the
    // system's icon size, 32, instead of a size from the file.
    HICON standard =
        static_cast<HICON>(LoadImageW(nullptr, dir.path().wstring().append(L"/icon.ico").c_str(),
                                      IMAGE_ICON, 0, 0, LR_LOADFROMFILE | LR_DEFAULTSIZE));
    EXPECT_EQ(colourBitmapHeight(standard), 32);
}

TEST_F(Images, TheIconInformationGivesBitmapsTheCallerOwns) {
    HICON icon = loadIcon(icoFile({{16, dib4(16)}}));
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon, &info));
    EXPECT_TRUE(info.fIcon);
    MemoryDc probe(1, 1);
    const Surface* colour = bitmapSurface(info.hbmColor);
    const Surface* mask = bitmapSurface(info.hbmMask);
    ASSERT_NE(colour, nullptr);
    ASSERT_NE(mask, nullptr);
    // In the mask white means transparent and black opaque; dib4 marks just the top row as
    // transparent.
    EXPECT_EQ(mask->row(0)[0], 0x00FFFFFFu); // transparent
    EXPECT_EQ(mask->row(1)[0], 0u);
    EXPECT_EQ(colour->row(1)[0], 0x00FF0000u);
    // Successful deletion shows that these are live objects handed to the caller. The surface
    // pointers above must not be used after this.
    EXPECT_TRUE(DeleteObject(info.hbmColor));
    EXPECT_TRUE(DeleteObject(info.hbmMask));
    EXPECT_FALSE(GetIconInfo(LoadIconW(nullptr, IDI_APPLICATION), &info));
}

TEST_F(Images, DamagedIconFilesAreRefused) {
    const Bytes good = icoFile({{16, dib4(16)}});
    // Overwrites bytes of a copy from a given offset, leaving the length alone. The new bytes must
    // lie within the file, as nothing here extends it.
    auto changed = [&](size_t at, std::vector<uint8_t> bytes) {
        Bytes b = good;
        std::copy(bytes.begin(), bytes.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
        return b;
    };
    // Offsets follow from the layout: a 6-byte directory, then a 16-byte entry with the data's
    // length at 14 and position at 18, then the bitmap header at 22. The header's fields are
    // counted from there: width at 4, height at 8, bits at 14, compression at 16, colours used at
    // 32. Numbers are little-endian, so {0x2C, 1} is 300 and {0, 0, 1, 0} is 65536.
    struct Case {
        const char* what;
        Bytes bytes;
        ImageStatus status;
    } cases[] = {
        {"empty", {}, ImageStatus::truncated},
        {"a cursor file", changed(2, {2, 0}), ImageStatus::wrongKind},
        {"no entries", changed(4, {0, 0}), ImageStatus::badData},
        {"more entries than there are", changed(4, {0xFF, 0}), ImageStatus::truncated},
        {"entry beyond the end", changed(18, {0xFF, 0xFF, 0, 0}), ImageStatus::badData},
        {"entry longer than the file", changed(14, {0xFF, 0xFF, 0, 0}), ImageStatus::truncated},
        {"header size 0", changed(22, {0, 0, 0, 0}), ImageStatus::badData},
        {"odd height", changed(22 + 8, {33, 0, 0, 0}), ImageStatus::badData},
        {"negative width", changed(22 + 4, {0xF0, 0xFF, 0xFF, 0xFF}), ImageStatus::badData},
        {"huge width", changed(22 + 4, {0, 0, 1, 0}), ImageStatus::tooLarge},
        {"7 bits a pixel", changed(22 + 14, {7, 0}), ImageStatus::unsupported},
        {"compressed", changed(22 + 16, {1, 0, 0, 0}), ImageStatus::unsupported},
        {"300 colours", changed(22 + 32, {0x2C, 1, 0, 0}), ImageStatus::badData},
        {"pixels cut off", Bytes(good.begin(), good.end() - 100), ImageStatus::truncated},
    };
    for (const Case& c : cases) {
        IconImage image;
        EXPECT_EQ(decodeIcon(c.bytes, 0, 0, image), c.status) << c.what;
        EXPECT_EQ(loadIcon(c.bytes), nullptr) << c.what;
    }
}

// The size of a PNG entry is judged from its header, before its data are read: an entry too
// large for an icon is refused as such, however its data are.
TEST_F(Images, APngEntryTooLargeForAnIconIsRefusedBeforeItsDataAreRead) {
    Bytes png = encodePng(Surface(1100, 1, 0));
    // The file ends with the 12-byte IEND chunk, preceded by the 4-byte CRC of the image data. The
    // change makes that CRC wrong, so a decoder that read the data first would report something
    // other than tooLarge.
    png[png.size() - 12 - 4 - 1] ^= 0x40; // the last byte of the image data, under its CRC
    IconImage image;
    EXPECT_EQ(decodeIcon(icoFile({{0, png}}), 0, 0, image), ImageStatus::tooLarge);
}

TEST_F(Images, EveryCutOfAnIconFileFailsCleanly) {
    Bytes png = encodePng(Surface(4, 4, 0));
    for (const Bytes& file : {icoFile({{16, dib4(16)}}), icoFile({{8, dib32(8, green, opaque)}}),
                              icoFile({{4, png}})}) {
        // Runs from the empty file to one byte short. The last entry's data end with the file, so
        // even a single missing byte must be noticed.
        for (size_t length = 0; length < file.size(); ++length) {
            IconImage image;
            EXPECT_NE(decodeIcon(std::span(file.data(), length), 0, 0, image), ImageStatus::ok)
                << length;
        }
        IconImage image;
        // The uncut file must decode, or the failures above would prove nothing about the cuts.
        EXPECT_EQ(decodeIcon(file, 0, 0, image), ImageStatus::ok);
    }
}

TEST_F(Images, BitmapFilesLoadTopDownOrBottomUp) {
    for (int height : {3, -3}) {
        dir.write("image.bmp", [&] {
            const Bytes b = bmpFile24(2, height, stripes);
            return std::string(b.begin(), b.end());
        }());
        HBITMAP bitmap = static_cast<HBITMAP>(
            LoadImageW(nullptr, dir.path().wstring().append(L"/image.bmp").c_str(), IMAGE_BITMAP, 0,
                       0, LR_LOADFROMFILE));
        ASSERT_NE(bitmap, nullptr) << height;
        BITMAP bm{};
        GetObjectW(bitmap, sizeof bm, &bm);
        EXPECT_EQ(bm.bmWidth, 2);
        // The height is reported as positive for both row orders, and row 0 of the surface is the
        // top row in both.
        EXPECT_EQ(bm.bmHeight, 3);
        const Surface* s = bitmapSurface(bitmap);
        EXPECT_EQ(s->row(0)[0], 0x00FF0000u);
        EXPECT_EQ(s->row(0)[1], 0x000000FFu);
        EXPECT_EQ(s->row(2)[1], 0x00FFFFFFu);
        DeleteObject(bitmap);
    }
}

TEST_F(Images, DamagedBitmapFilesAreRefusedAndMissingFilesFail) {
    const Bytes good = bmpFile24(5, 4, stripes);
    for (size_t length = 0; length < good.size(); ++length) {
        Surface s;
        EXPECT_NE(decodeBitmapFile(std::span(good.data(), length), s), ImageStatus::ok) << length;
    }
    Bytes wrongOffset = good;
    // Changes the low byte of the pixel offset from 54 to 240, past the end of a file of 54 + 4 *
    // 16 = 118 bytes.
    wrongOffset[10] = 0xF0;
    Surface s;
    EXPECT_EQ(decodeBitmapFile(wrongOffset, s), ImageStatus::truncated);
    EXPECT_EQ(LoadImageW(nullptr, L"/no/such/file.bmp", IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE),
              nullptr);
    EXPECT_EQ(LoadImageW(nullptr, L"/no/such/file.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE),
              nullptr);
    // Without LR_LOADFROMFILE the name is a resource number, and there is no module to look it up
    // in.
    EXPECT_EQ(LoadImageW(nullptr, MAKEINTRESOURCEW(1), IMAGE_ICON, 0, 0, 0), nullptr);
}
