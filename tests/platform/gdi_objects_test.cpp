// GDI objects and device-context state: selection, deletion, saved states, handles.
#include "gdi_test_support.h"

using namespace win;

namespace {

// Each call hands back the object it displaces from the slot of its own kind, so the first three
// reveal what a new context holds. Putting the stock objects back proves that the created ones
// were current and leaves them free to be deleted at the end.
TEST(SelectObject, ReturnsThePreviousObjectStartingWithTheStockOnes) {
    MemoryDc m(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HBRUSH brush = CreateSolidBrush(RGB(0, 255, 0));
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Arial");
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(SelectObject(m.dc(), pen), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m.dc(), brush), GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(SelectObject(m.dc(), font), GetStockObject(SYSTEM_FONT));
    EXPECT_EQ(SelectObject(m.dc(), GetStockObject(BLACK_PEN)), pen);
    EXPECT_EQ(SelectObject(m.dc(), GetStockObject(WHITE_BRUSH)), brush);
    EXPECT_EQ(SelectObject(m.dc(), GetStockObject(SYSTEM_FONT)), font);
    for (HGDIOBJ o : {pen, brush, font}) EXPECT_TRUE(DeleteObject(o));
}

TEST(SelectObject, RefusesDeadHandlesAndSelectsNoBitmapIntoTwoContexts) {
    MemoryDc m(4, 4);
    EXPECT_EQ(SelectObject(m.dc(), nullptr), nullptr);
    EXPECT_EQ(SelectObject(nullptr, GetStockObject(BLACK_PEN)), nullptr);
    HDC other = CreateCompatibleDC(nullptr);
    EXPECT_EQ(SelectObject(other, m.bitmap()), nullptr); // already in m's context
    HBRUSH brush = CreateSolidBrush(0);
    EXPECT_TRUE(DeleteObject(brush));
    // The first delete ends the handle, so deleting it again fails, and so does selecting it on
    // the next line.
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_EQ(SelectObject(m.dc(), brush), nullptr);
    // A bitmap goes only into memory contexts.
    Surface window(2, 2);
    HDC windowDc = createSurfaceDC(&window, {0, 0}, {0, 0, 2, 2});
    HBITMAP bitmap = CreateCompatibleBitmap(windowDc, 2, 2);
    EXPECT_EQ(SelectObject(windowDc, bitmap), nullptr);
    // A successful selection returns the bitmap that was there before, so a result other than null
    // is enough to show success.
    EXPECT_NE(SelectObject(other, bitmap), nullptr);
    DeleteDC(other); // lets go of the bitmap
    HDC third = CreateCompatibleDC(nullptr);
    EXPECT_NE(SelectObject(third, bitmap), nullptr);
    DeleteDC(third);
    DeleteDC(windowDc);
    DeleteObject(bitmap);
    // The handle died with the DeleteDC above, and a second delete must report failure.
    EXPECT_FALSE(DeleteDC(windowDc));
}

// Deleting a selected pen succeeds at once, but the pen goes on drawing for the context that holds
// it. Selecting another pen is what ends it.
TEST(DeleteObject, AnObjectStillSelectedLivesUntilItIsDeselected) {
    MemoryDc m(4, 1);
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(m.dc(), red);
    EXPECT_TRUE(DeleteObject(red));
    MoveToEx(m.dc(), 0, 0, nullptr);
    // The line covers x 0 and 1 because its end point is left out, so (1, 0) is the last pixel
    // that the deleted pen must still paint.
    LineTo(m.dc(), 2, 0);
    EXPECT_EQ(m.at(1, 0), RGB(255, 0, 0));
    SelectObject(m.dc(), GetStockObject(BLACK_PEN));
    EXPECT_EQ(SelectObject(m.dc(), red), nullptr); // gone now
}

TEST(DeleteObject, StockObjectsStay) {
    for (int which : {WHITE_BRUSH, BLACK_BRUSH, HOLLOW_BRUSH, BLACK_PEN, WHITE_PEN, NULL_PEN,
                      SYSTEM_FONT, DEFAULT_GUI_FONT, DEFAULT_PALETTE}) {
        HGDIOBJ o = GetStockObject(which);
        ASSERT_NE(o, nullptr) << which;
        // Deleting a stock object reports success and does nothing: the next line gets the same
        // handle again.
        EXPECT_TRUE(DeleteObject(o));
        EXPECT_EQ(GetStockObject(which), o);
    }
    EXPECT_EQ(GetStockObject(999), nullptr);
}

// The saved states form a stack. Level 1 holds the defaults, level 2 the pen with text colour 9,
// 9, 9, and level 3 text colour 7, 7, 7. A positive level restores that state and drops it with
// those above it; -1 takes the newest.
TEST(SaveDc, RestoresObjectsAndAttributesByLevel) {
    MemoryDc m(4, 4);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
    EXPECT_EQ(SaveDC(m.dc()), 1);
    SelectObject(m.dc(), pen);
    SetTextColor(m.dc(), RGB(9, 9, 9));
    SetBkMode(m.dc(), TRANSPARENT);
    SetROP2(m.dc(), R2_NOT);
    EXPECT_EQ(SaveDC(m.dc()), 2);
    SetTextColor(m.dc(), RGB(7, 7, 7));
    EXPECT_EQ(SaveDC(m.dc()), 3);
    // With three levels saved, 4 is too high and 0 names none. Both refusals must leave the stack
    // as it is, or the -1 that follows would restore the wrong state.
    EXPECT_FALSE(RestoreDC(m.dc(), 4));
    EXPECT_FALSE(RestoreDC(m.dc(), 0));
    EXPECT_TRUE(RestoreDC(m.dc(), -1)); // back to level 3's state
    // The setters serve as readers here, since each returns the value that the restore brought
    // back. The black this one writes is undone by the next restore.
    EXPECT_EQ(SetTextColor(m.dc(), 0), RGB(7, 7, 7));
    EXPECT_TRUE(RestoreDC(m.dc(), 2)); // level 2 and its successors go
    EXPECT_EQ(SetTextColor(m.dc(), 0), RGB(9, 9, 9));
    EXPECT_EQ(SetBkMode(m.dc(), OPAQUE), TRANSPARENT);
    EXPECT_EQ(SetROP2(m.dc(), R2_COPYPEN), R2_NOT);
    EXPECT_TRUE(RestoreDC(m.dc(), 1));
    // Restoring level 1 emptied the stack, so there is no newest state left.
    EXPECT_FALSE(RestoreDC(m.dc(), -1));
    // The black pen returns itself, which shows that level 1 brought it back and that the created
    // pen is no longer current.
    EXPECT_EQ(SelectObject(m.dc(), GetStockObject(BLACK_PEN)), GetStockObject(BLACK_PEN));
    EXPECT_TRUE(DeleteObject(pen));
}

TEST(Attributes, SettersReturnThePreviousValue) {
    MemoryDc m(1, 1);
    EXPECT_EQ(SetTextColor(m.dc(), RGB(1, 1, 1)), 0x000000u);
    EXPECT_EQ(SetBkColor(m.dc(), RGB(2, 2, 2)), 0xFFFFFFu);
    EXPECT_EQ(SetBkMode(m.dc(), TRANSPARENT), OPAQUE);
    // An unknown mode gives 0, which is neither OPAQUE nor TRANSPARENT, so callers can tell it
    // from a previous value.
    EXPECT_EQ(SetBkMode(m.dc(), 7), 0);
    EXPECT_EQ(SetTextAlign(m.dc(), TA_CENTER | TA_BASELINE), TA_LEFT | TA_TOP);
    EXPECT_EQ(SetTextAlign(m.dc(), TA_LEFT), TA_CENTER | TA_BASELINE);
    EXPECT_EQ(SetROP2(m.dc(), 0), 0);
    EXPECT_EQ(GetMapMode(m.dc()), MM_TEXT);
    EXPECT_EQ(SetMapMode(m.dc(), MM_TEXT), MM_TEXT);
}

TEST(Bitmaps, SizesThatCannotBeHadFailAndGetObjectTellsItsSize) {
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 0, 5), nullptr);
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 5, -1), nullptr);
    // A side of 1 << 20 is valid by itself, but the product is 2^40 pixels, which does not fit in
    // 32-bit arithmetic.
    EXPECT_EQ(CreateCompatibleBitmap(nullptr, 1 << 20, 1 << 20), nullptr);
    HBITMAP b = CreateCompatibleBitmap(nullptr, 5, 3);
    // With a null buffer the call copies nothing and returns the size that a buffer would need.
    EXPECT_EQ(GetObjectW(b, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(GetObjectA(b, 0, nullptr), static_cast<int>(sizeof(BITMAP)));
    EXPECT_EQ(GetObjectW(GetStockObject(BLACK_PEN), 0, nullptr), 0);
    const Surface* s = bitmapSurface(b);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->pixels[0], 0u); // a new bitmap is black
    DeleteObject(b);
    EXPECT_EQ(bitmapSurface(b), nullptr);
}

TEST(Pens, ExtCreatePenRefusesWhatIsNotAPen) {
    const LOGBRUSH solid{BS_SOLID, 0, 0};
    EXPECT_EQ(ExtCreatePen(PS_GEOMETRIC, 3, nullptr, 0, nullptr), nullptr);
    // A cosmetic pen is one pixel wide, so width 3 is refused. The geometric pen below may have
    // width 4.
    EXPECT_EQ(ExtCreatePen(PS_COSMETIC | PS_SOLID, 3, &solid, 0, nullptr), nullptr);
    HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_SQUARE | PS_JOIN_BEVEL, 4, &solid, 0, nullptr);
    EXPECT_NE(pen, nullptr);
    DeleteObject(pen);
}

TEST(DeviceCaps, TrueColourDisplayOfTheSetSize) {
    MemoryDc m(1, 1);
    EXPECT_EQ(GetDeviceCaps(m.dc(), BITSPIXEL), 32);
    EXPECT_EQ(GetDeviceCaps(m.dc(), PLANES), 1);
    // The size belongs to no single context: m was made before this call and still reports the new
    // values.
    setDisplaySize(1024, 768);
    EXPECT_EQ(GetDeviceCaps(m.dc(), HORZRES), 1024);
    EXPECT_EQ(GetDeviceCaps(m.dc(), VERTRES), 768);
    setDisplaySize(1280, 1024);
    EXPECT_EQ(GetDeviceCaps(nullptr, HORZRES), 0);
}

TEST(Palettes, NameTheColoursOfPaletteIndices) {
    MemoryDc m(1, 1);
    // LOGPALETTE ends in an array of one entry. The member after it supplies the second, so that
    // the count of 2 covers both.
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } logical{{0x300, 2, {{10, 20, 30, PC_NOCOLLAPSE}}}, {{40, 50, 60, 0}}};
    HPALETTE palette = CreatePalette(&logical.head);
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(SelectPalette(m.dc(), palette, FALSE), GetStockObject(DEFAULT_PALETTE));
    EXPECT_EQ(RealizePalette(m.dc()), 2u);
    // The high byte 1 marks a palette index and the low part picks entry 1, hence 40, 50, 60.
    EXPECT_EQ(SetPixel(m.dc(), 0, 0, 0x01000001), RGB(40, 50, 60));
    const PALETTEENTRY changed{1, 2, 3, 0};
    // Five entries are asked for from index 1, but the palette has two, so one is set. The count
    // must be cut before reading, as `changed` holds a single entry.
    EXPECT_EQ(SetPaletteEntries(palette, 1, 5, &changed), 1u);
    // The new colour applies without realizing the palette again.
    EXPECT_EQ(SetPixel(m.dc(), 0, 0, 0x01000001), RGB(1, 2, 3));
    EXPECT_EQ(SetSystemPaletteUse(m.dc(), SYSPAL_NOSTATIC), SYSPAL_STATIC);
    SelectPalette(m.dc(), GetStockObject(DEFAULT_PALETTE), FALSE);
    DeleteObject(palette);
}

TEST(SysColors, TheClassicLightGreyScheme) {
    struct Case {
        int index;
        COLORREF colour;
    };
    // Indices outside the table give 0, the same value as black, so the result alone does not tell
    // an error from COLOR_WINDOWTEXT.
    for (const Case& c :
         {Case{COLOR_BTNFACE, RGB(192, 192, 192)}, Case{COLOR_BTNSHADOW, RGB(128, 128, 128)},
          Case{COLOR_BTNHIGHLIGHT, RGB(255, 255, 255)}, Case{COLOR_WINDOW, RGB(255, 255, 255)},
          Case{COLOR_WINDOWTEXT, RGB(0, 0, 0)}, Case{COLOR_HIGHLIGHT, RGB(0, 0, 128)},
          Case{COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, Case{COLOR_GRAYTEXT, RGB(128, 128, 128)},
          Case{-1, 0}, Case{99, 0}})
        EXPECT_EQ(GetSysColor(c.index), c.colour) << c.index;
}

} // namespace

// The bits of a bitmap compatible with displays of each depth: the first pixel (a palette
// entry's colour, or red) as the display gives it, and its row length for 3 pixels.
TEST(DisplayDepth, BitmapBitsTakeTheDisplaysFormat) {
    struct Case {
        int depth;
        int rowBytes;
        std::vector<uint8_t> firstPixel;
    };
    // Rows are padded to an even number of bytes: 3 pixels of 24 bits take 9 and become 10, and 3
    // of 8 bits become 4. The 16-bit pixel is 30 << 11 | 8 << 5 | 2 = 0xF102, stored low byte
    // first.
    const Case cases[] = {
        {32, 12, {0x10, 0x20, 0xF0, 0}},
        {24, 10, {0x10, 0x20, 0xF0}},
        {16, 6, {0x02, 0xF1}}, // red 0xF0 >> 3, green 0x20 >> 2, blue 0x10 >> 3
        {8, 4, {11}},          // the palette's entry 1 in the system palette
    };
    struct {
        LOGPALETTE head;
        PALETTEENTRY more[1];
    } logical{{0x300, 2, {{1, 2, 3, PC_NOCOLLAPSE}}}, {{0xF0, 0x20, 0x10, PC_NOCOLLAPSE}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.depth);
        // The depth is set before the context and the bitmap are made, because both are to take
        // their format from it.
        setDisplayDepth(c.depth);
        HDC dc = CreateCompatibleDC(nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), c.depth);
        HBITMAP bitmap = CreateCompatibleBitmap(dc, 3, 2);
        HGDIOBJ previous = SelectObject(dc, bitmap);
        HPALETTE palette = CreatePalette(&logical.head);
        SelectPalette(dc, palette, FALSE);
        // Realizing comes before the pixel is drawn, so that on the 8-bit display entry 1 already
        // has its place in the system palette.
        RealizePalette(dc);
        SetPixel(dc, 0, 0, 0x01000001);
        BITMAP info{};
        ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmBitsPixel, c.depth);
        EXPECT_EQ(info.bmWidthBytes, c.rowBytes);
        std::vector<uint8_t> bits(static_cast<size_t>(c.rowBytes) * 2);
        EXPECT_EQ(GetBitmapBits(bitmap, static_cast<LONG>(bits.size()), bits.data()),
                  static_cast<LONG>(bits.size()));
        EXPECT_TRUE(std::equal(c.firstPixel.begin(), c.firstPixel.end(), bits.begin()));
        // The bits go back to the same colour (16 bits keep 5-6-5 of it).
        SetPixel(dc, 0, 0, 0);
        EXPECT_EQ(SetBitmapBits(bitmap, static_cast<DWORD>(bits.size()), bits.data()),
                  static_cast<LONG>(bits.size()));
        // Widening 5 bits to 8 repeats the top bits below: red 30 gives 30 << 3 | 30 >> 2 = 0xF7.
        // Green 8 and blue 2 have no top bits set and come back as 0x20 and 0x10.
        EXPECT_EQ(GetPixel(dc, 0, 0),
                  c.depth == 16 ? RGB(0xF7, 0x20, 0x10) : RGB(0xF0, 0x20, 0x10));
        SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
        SelectObject(dc, previous);
        DeleteObject(palette);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // The depth outlasts the contexts, and the last case leaves it at 8, so it is put back for the
    // tests that follow.
    setDisplayDepth(32);
}

TEST(DisplayDepth, PaletteDisplaysKeepTheirStaticColoursAroundTheRealizedPalette) {
    setDisplayDepth(8);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 1);
    HGDIOBJ previous = SelectObject(dc, bitmap);
    SetPixel(dc, 0, 0, RGB(0, 0, 0));
    SetPixel(dc, 1, 0, RGB(255, 255, 255));
    SetPixel(dc, 2, 0, RGB(255, 0, 0));
    SetPixel(dc, 3, 0, RGB(250, 5, 5)); // nearest: red
    uint8_t bits[4] = {};
    GetBitmapBits(bitmap, 4, bits);
    // The static colours lie at both ends of the 256 entries: black is the first, white the last,
    // and red is at 249 in the upper group.
    EXPECT_EQ(bits[0], 0);
    EXPECT_EQ(bits[1], 255);
    EXPECT_EQ(bits[2], 249);
    EXPECT_EQ(bits[3], 249);
    SelectObject(dc, previous);
    DeleteObject(bitmap);
    DeleteDC(dc);
    setDisplayDepth(32);
}
