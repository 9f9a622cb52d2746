// Metafile contexts: the calls made on them recorded in order as Windows metafile records, the
// object table's slots, the header's totals, write failures, and what cannot be recorded.
#include "common/temp_dir.h"
#include "common/wmf_records.h"
#include "gdi_test_support.h"
#include "platform/metafile.h"
#include "platform/sequential_files.h"

#include <cstring>
#include <filesystem>

using namespace win;

namespace {

using R = WmfRecord;

struct Metafile : ::testing::Test {
    TempDir dir;
    std::string name = dir.file("m.wmf");
    void TearDown() override { rtl::clearFileFaults(); }
    // The file of a closed context, walked.
    WmfWalk closed(HDC dc) {
        HMETAFILE m = CloseMetaFile(dc);
        EXPECT_NE(m, nullptr);
        EXPECT_TRUE(DeleteMetaFile(m));
        const WmfWalk w = walkWmf(dir.read("m.wmf"));
        EXPECT_EQ(w.error, "");
        return w;
    }
};

TEST_F(Metafile, RecordsTheCallsInTheirOrder) {
    HDC dc = CreateMetaFileA(name.c_str());
    ASSERT_NE(dc, nullptr);
    SetMapMode(dc, MM_ANISOTROPIC);
    EXPECT_TRUE(SetWindowOrgEx(dc, 0, 0, nullptr));
    EXPECT_TRUE(SetWindowExtEx(dc, 300, 200, nullptr));
    HPEN pen = CreatePen(PS_SOLID, 14, RGB(255, 0, 0));
    SetTextColor(dc, RGB(255, 0, 0));
    SelectObject(dc, pen);
    MoveToEx(dc, 10, 20, nullptr);
    LineTo(dc, 30, -40);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    const RECT r{5, 6, 15, 26};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    const POINT triangle[3] = {{0, 0}, {10, 0}, {5, 8}};
    SelectObject(dc, CreateSolidBrush(RGB(0, 255, 0)));
    Polygon(dc, triangle, 3);
    EXPECT_EQ(SaveDC(dc), 1);
    IntersectClipRect(dc, 1, 2, 101, 52);
    EXPECT_TRUE(RestoreDC(dc, 1));
    SetBkMode(dc, TRANSPARENT);
    TextOutA(dc, 7, 9, "abc", 3);
    const WmfWalk w = closed(dc);
    EXPECT_EQ(w.headerType, 1); // what LibreOffice requires
    EXPECT_EQ(w.headerVersion, 0x0300);
    const std::vector<R> expected = {
        {0x0103, {8}},
        {0x020B, {0, 0}},
        {0x020C, {200, 300}},
        {0x0209, {0xFF, 0}},
        {0x02FA, {0, 14, 0, 0xFF, 0}}, // the pen into slot 0
        {0x012D, {0}},
        {0x0214, {20, 10}},
        {0x0213, {-40, 30}},
        {0x02FC, {0, 0, 0xFF, 0}}, // the blue brush into slot 1
        {0x012D, {1}},
        {0x061D, {0x0021, 0x00F0, 20, 10, 6, 5}},
        {0x02FC, {0, -1, 0xFF, 0}}, // the white stock brush it displaced, slot 2
        {0x012D, {2}},
        {0x01F0, {1}},                                     // the blue brush deleted: slot 1 free
        {0x02FC, {0, static_cast<int16_t>(0xFF00), 0, 0}}, // the green brush takes slot 1
        {0x012D, {1}},
        {0x0324, {3, 0, 0, 10, 0, 5, 8}},
        {0x001E, {}},
        {0x0416, {52, 101, 2, 1}},
        {0x0127, {-1}},
        {0x0102, {TRANSPARENT}},
        {0x0521, {3, 'a' | 'b' << 8, 'c', 9, 7}},
    };
    EXPECT_EQ(w.records, expected);
    EXPECT_EQ(w.objectCount, 3);
    EXPECT_EQ(w.largestRecord, 10u); // the polygon
    DeleteObject(pen);
}

// A stock object gets a slot when first selected and keeps it; deleting it records nothing.
TEST_F(Metafile, StockObjectsKeepTheirSlot) {
    HDC dc = CreateMetaFileA(name.c_str());
    ASSERT_NE(dc, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    for (int i = 0; i < 2; ++i) {
        HGDIOBJ previous = SelectObject(dc, brush);
        SelectObject(dc, previous);
    }
    DeleteObject(GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
    const WmfWalk w = closed(dc);
    const std::vector<R> expected = {
        {0x02FC, {0, 0x0201, 3, 0}},
        {0x012D, {0}},
        {0x02FC, {0, -1, 0xFF, 0}},
        {0x012D, {1}},
        {0x012D, {0}},
        {0x012D, {1}},
        {0x01F0, {0}},
    };
    EXPECT_EQ(w.records, expected);
}

TEST_F(Metafile, FontsAndWideTextAsBytes) {
    HDC dc = CreateMetaFileA(name.c_str());
    ASSERT_NE(dc, nullptr);
    LOGFONTA request{};
    request.lfHeight = 20;
    request.lfEscapement = 300;
    request.lfWeight = FW_BOLD;
    std::strcpy(request.lfFaceName, "Arial");
    HFONT font = CreateFontIndirectA(&request);
    ASSERT_NE(font, nullptr);
    SelectObject(dc, font);
    const wchar_t euro[] = L"\u20ac";
    EXPECT_TRUE(TextOutW(dc, 1, 2, euro, 1));
    // A character without a byte of the ANSI code page is refused, not recorded as another.
    const wchar_t zhe[] = L"\u0416";
    EXPECT_FALSE(TextOutW(dc, 1, 2, zhe, 1));
    // Text is not measured in a metafile.
    SIZE size{};
    TEXTMETRICA metrics{};
    EXPECT_FALSE(GetTextExtentPoint32A(dc, "A", 1, &size));
    EXPECT_FALSE(GetTextMetricsA(dc, &metrics));
    const WmfWalk w = closed(dc);
    ASSERT_EQ(w.records.size(), 3u);
    const R& create = w.records[0];
    EXPECT_EQ(create.function, 0x02FB);
    ASSERT_EQ(create.parameters.size(), 25u);
    EXPECT_EQ(create.parameters[0], 20);
    EXPECT_EQ(create.parameters[2], 300);
    EXPECT_EQ(create.parameters[4], FW_BOLD);
    EXPECT_EQ(create.parameters[9], 'A' | 'r' << 8);
    EXPECT_EQ(w.records[2], (R{0x0521, {1, 0x80, 2, 1}}));
    DeleteObject(font);
}

TEST_F(Metafile, AnExistingFileIsNotWrittenOver) {
    dir.write("m.wmf", "kept");
    EXPECT_EQ(CreateMetaFileA(name.c_str()), nullptr);
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(dir.read("m.wmf"), "kept");
}

// A write that fails anywhere, the header's rewrite included, leaves no file and no handle.
TEST_F(Metafile, AFailedWriteLeavesNoFile) {
    for (const long long budget : {0LL, 40LL, 200000LL - 10}) {
        HDC dc = CreateMetaFileA(name.c_str());
        ASSERT_NE(dc, nullptr);
        rtl::failWritesAfter(budget);
        for (int i = 0; i < 20000; ++i) LineTo(dc, i, i);
        EXPECT_EQ(CloseMetaFile(dc), nullptr) << budget;
        EXPECT_FALSE(std::filesystem::exists(name)) << budget;
        rtl::clearFileFaults();
    }
    // A context deleted without being closed leaves no file either.
    HDC dc = CreateMetaFileA(name.c_str());
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(std::filesystem::exists(name));
}

TEST_F(Metafile, OtherContextsHaveNoWindowExtent) {
    MemoryDc m(4, 4);
    EXPECT_FALSE(SetWindowExtEx(m.dc(), 10, 10, nullptr));
    EXPECT_FALSE(SetWindowOrgEx(m.dc(), 0, 0, nullptr));
    EXPECT_EQ(SetMapMode(m.dc(), MM_ANISOTROPIC), 0);
}

} // namespace
