// Exact pixels of the rasteriser where the Windows rules matter.
#include "gdi_test_support.h"

#include <cstring>
#include <vector>

using namespace win;

namespace {

// A line and the picture it leaves. The picture lists the rows from the top with | between them; #
// is a black pixel and . a white one. Later tests also use ? for other colours.
struct LineCase {
    const char* name;
    POINT from, to;
    const char* picture; // 6 x 4
};

class LineToTest : public testing::TestWithParam<LineCase> {};

TEST_P(LineToTest, OmitsTheLastPixel) {
    const LineCase& c = GetParam();
    MemoryDc m(6, 4);
    MoveToEx(m.dc(), c.from.x, c.from.y, nullptr);
    LineTo(m.dc(), c.to.x, c.to.y);
    EXPECT_EQ(m.picture(), c.picture);
    POINT position;
    // MoveToEx hands back the position it replaces, which is the way to read it here. The position
    // is the line's end although that pixel was not drawn, so a following LineTo starts by drawing
    // it.
    MoveToEx(m.dc(), 0, 0, &position);
    EXPECT_EQ(position.x, c.to.x);
    EXPECT_EQ(position.y, c.to.y);
}

// In the shallow case y is 2x / 5 rounded to the nearest row: x 0 to 4 give 0, 0.4, 0.8, 1.2 and
// 1.6, so rows 0, 0, 1, 1 and 2. A line of no length draws nothing. The line from far outside must
// still reach x 0 to 2 in the right row.
INSTANTIATE_TEST_SUITE_P(
    Lines, LineToTest,
    testing::Values(LineCase{"right", {1, 1}, {5, 1}, "......|.####.|......|......"},
                    LineCase{"left", {5, 1}, {1, 1}, "......|..####|......|......"},
                    LineCase{"down", {2, 0}, {2, 3}, "..#...|..#...|..#...|......"},
                    LineCase{"diagonal", {0, 0}, {3, 3}, "#.....|.#....|..#...|......"},
                    LineCase{"shallow", {0, 0}, {5, 2}, "##....|..##..|....#.|......"},
                    LineCase{"point", {2, 2}, {2, 2}, "......|......|......|......"},
                    LineCase{
                        "from far outside", {-1000000, 1}, {3, 1}, "......|###...|......|......"}),
    [](const testing::TestParamInfo<LineCase>& info) {
        // GoogleTest does not accept spaces in the names of parameterised tests, so "from far
        // outside" becomes from_far_outside.
        std::string name = info.param.name;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Polyline, DrawsEveryJointOnceAndLeavesOutTheEnd) {
    MemoryDc m(6, 4);
    SetROP2(m.dc(), R2_NOT); // a pixel drawn twice would come back white
    // The segments draw 4, 3 and 4 pixels, each leaving its end to the next one, which starts
    // there. That makes 11 pixels, with (0, 3) left white as the end of the whole path.
    const POINT path[] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
    ASSERT_TRUE(Polyline(m.dc(), path, 4));
    EXPECT_EQ(m.picture(), "#####.|....#.|....#.|.####.");
    // One point makes no segment, so the call fails.
    EXPECT_FALSE(Polyline(m.dc(), path, 1));
}

TEST(FillRect, ExcludesTheRightAndBottomEdges) {
    MemoryDc m(6, 4);
    const RECT r{1, 1, 4, 3};
    EXPECT_EQ(FillRect(m.dc(), &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 1);
    EXPECT_EQ(m.picture(), "......|.###..|.###..|......");
}

TEST(FillRect, EmptyOrReversedRectanglesFillNothing) {
    MemoryDc m(6, 4);
    // The reversed rectangle has the corners of a 3 x 2 one. It is not put in order first, so it
    // fills nothing.
    const RECT empty{2, 1, 2, 3}, reversed{4, 3, 1, 1};
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    FillRect(m.dc(), &empty, black);
    FillRect(m.dc(), &reversed, black);
    EXPECT_EQ(m.changed(), 0);
}

TEST(FillRect, TakesASystemColourIndexPlusOneAsBrush) {
    MemoryDc m(2, 2);
    const RECT r{0, 0, 1, 1};
    // The index is passed in place of a handle. Adding one keeps system colour 0 from looking like
    // a null brush.
    FillRect(m.dc(), &r, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1)));
    EXPECT_EQ(GetPixel(m.dc(), 0, 0), GetSysColor(COLOR_BTNFACE));
    EXPECT_EQ(GetPixel(m.dc(), 1, 1), 0xFFFFFFu);
}

TEST(Polygon, FillsPixelCentresInsideWithoutRightAndBottomEdges) {
    MemoryDc m(5, 5);
    SelectObject(m.dc(), GetStockObject(NULL_PEN));
    SelectObject(m.dc(), GetStockObject(BLACK_BRUSH));
    // The slanted edge runs where x + y = 4 and pixels on it stay out: row 0 takes x 0 to 3, row 1
    // x 0 to 2, and row 3 just x 0. The null pen matters, since an outline would paint the edges
    // that the fill leaves out.
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    Polygon(m.dc(), triangle, 3);
    EXPECT_EQ(m.picture(), "####.|###..|##...|#....|.....");
}

TEST(Polygon, AlternateRuleLeavesTheDoublyWoundPartEmpty) {
    // Two squares in one path, the inner one wound the same way: with the alternate rule
    // the inner square is a hole.
    MemoryDc m(8, 8);
    SelectObject(m.dc(), GetStockObject(NULL_PEN));
    SelectObject(m.dc(), GetStockObject(BLACK_BRUSH));
    // The step from (0, 0) to (2, 2) and the closing line back lie on each other and cancel out.
    // From inside the inner square a ray crosses two edges, an even number, so the alternate rule
    // leaves it empty; counting windings would give 2 and fill it.
    const POINT path[] = {{0, 0}, {8, 0}, {8, 8}, {0, 8}, {0, 0},
                          {2, 2}, {6, 2}, {6, 6}, {2, 6}, {2, 2}};
    Polygon(m.dc(), path, 10);
    EXPECT_EQ(m.picture(),
              "########|########|##....##|##....##|##....##|##....##|########|########");
}

TEST(Polygon, OutlinesWithThePenOverTheBrush) {
    MemoryDc m(6, 5);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(m.dc(), grey);
    const POINT box[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}};
    Polygon(m.dc(), box, 4);
    // The pen draws on the coordinates themselves, so a box up to 4 is five pixels wide and high.
    // The brush shows in the 3 x 3 pixels inside.
    EXPECT_EQ(m.picture(), "#####.|#???#.|#???#.|#???#.|#####.");
    SelectObject(m.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(grey);
}

TEST(Rectangle, OutlineOnTheBoxAndBrushInside) {
    MemoryDc m(7, 5);
    HBRUSH grey = CreateSolidBrush(RGB(128, 128, 128));
    SelectObject(m.dc(), grey);
    // Unlike a polygon's corners, the right and bottom given here are outside the figure: the
    // outline runs along x 1 and 5 and y 1 and 4.
    Rectangle(m.dc(), 1, 1, 6, 5);
    EXPECT_EQ(m.picture(), ".......|.#####.|.#???#.|.#???#.|.#####.");
    SelectObject(m.dc(), GetStockObject(WHITE_BRUSH));
    DeleteObject(grey);
}

TEST(Rectangle, WithoutPenIsOnePixelSmaller) {
    MemoryDc m(6, 4);
    SelectObject(m.dc(), GetStockObject(NULL_PEN));
    SelectObject(m.dc(), GetStockObject(BLACK_BRUSH));
    // With a pen this box would cover x 1 to 4 and y 1 to 3. Without one the last column and row
    // go as well, which leaves 3 x 2 pixels.
    Rectangle(m.dc(), 1, 1, 5, 4);
    EXPECT_EQ(m.picture(), "......|.###..|.###..|......");
}

TEST(Clipping, ARegionClipsAndRestoreDcBringsTheOldClipBack) {
    MemoryDc m(6, 4);
    HBRUSH black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    const RECT all{0, 0, 6, 4};
    HRGN region = CreateRectRgn(1, 1, 4, 3);
    // The state is saved while there is no clip, so restoring it must also take back the two
    // intersections made later.
    const int saved = SaveDC(m.dc());
    EXPECT_EQ(SelectClipRgn(m.dc(), region), SIMPLEREGION);
    DeleteObject(region); // the context keeps its own copy
    FillRect(m.dc(), &all, black);
    EXPECT_EQ(m.picture(), "......|.###..|.###..|......");
    // The clip can only shrink here. Columns 1 to 3 cut with 3 to 5 leave column 3, and the next
    // cut, from column 5 on, leaves nothing.
    EXPECT_EQ(IntersectClipRect(m.dc(), 3, 0, 6, 4), SIMPLEREGION);
    EXPECT_EQ(IntersectClipRect(m.dc(), 5, 0, 6, 4), NULLREGION);
    EXPECT_EQ(SetPixel(m.dc(), 5, 0, 0), CLR_INVALID);
    EXPECT_TRUE(RestoreDC(m.dc(), saved));
    FillRect(m.dc(), &all, black);
    // The count is taken against black this time: 0 means that the second fill reached every
    // pixel, so no clip was left.
    EXPECT_EQ(m.changed(nullptr, 0x000000), 0);
}

// The clip box: the surface within the drawable area and the clip, in logical units.
TEST(Clipping, TheClipBoxIsWhatDrawingReaches) {
    auto box = [](HDC dc, int kind, RECT expected) {
        // The rectangle starts with values that no case expects, so a call that leaves it
        // unwritten shows up.
        RECT r{9, 9, 9, 9};
        EXPECT_EQ(GetClipBox(dc, &r), kind);
        EXPECT_EQ(
            std::vector<LONG>({r.left, r.top, r.right, r.bottom}),
            std::vector<LONG>({expected.left, expected.top, expected.right, expected.bottom}));
    };
    MemoryDc m(6, 4);
    box(m.dc(), SIMPLEREGION, {0, 0, 6, 4});
    // The clip asks for columns up to 10, but the box stops at the surface's width of 6.
    IntersectClipRect(m.dc(), 1, 2, 10, 3);
    box(m.dc(), SIMPLEREGION, {1, 2, 6, 3});
    IntersectClipRect(m.dc(), 5, 0, 5, 4);
    box(m.dc(), NULLREGION, {0, 0, 0, 0});
    // A client area at (2, 1) whose drawable area reaches past the surface.
    Surface window(8, 6);
    // Seen from the client origin the surface spans x -2 to 6 and y -1 to 5. Cut with the drawable
    // area of x -3 to 4 and y 0 to 9, that leaves -2, 0, 4, 5.
    HDC dc = createSurfaceDC(&window, {2, 1}, {-3, 0, 4, 9});
    box(dc, SIMPLEREGION, {-2, 0, 4, 5});
    DeleteDC(dc);
    RECT r{};
    EXPECT_EQ(GetClipBox(nullptr, &r), ERROR);
}

TEST(Clipping, ClipsLinesShapesAndPixels) {
    MemoryDc m(6, 4);
    IntersectClipRect(m.dc(), 2, 0, 4, 4);
    MoveToEx(m.dc(), 0, 1, nullptr);
    LineTo(m.dc(), 6, 1);
    SelectObject(m.dc(), GetStockObject(BLACK_BRUSH));
    Ellipse(m.dc(), 0, 2, 6, 4);
    SetPixel(m.dc(), 0, 0, 0);
    // Reading follows the clip too: the pixel exists on the surface, yet outside the clip it has
    // no colour to give.
    EXPECT_EQ(GetPixel(m.dc(), 0, 0), CLR_INVALID);
    // A null region removes the clip. The picture then shows that the line, the ellipse and the
    // pixel left everything outside columns 2 and 3 white.
    SelectClipRgn(m.dc(), nullptr);
    EXPECT_EQ(m.picture(), "......|..##..|..##..|..##..");
}

TEST(Rop2, NotInvertsAndDrawingTwiceRestores) {
    MemoryDc m(8, 6, RGB(0x12, 0x34, 0x56));
    EXPECT_EQ(SetROP2(m.dc(), R2_NOT), R2_COPYPEN);
    MoveToEx(m.dc(), 0, 0, nullptr);
    LineTo(m.dc(), 5, 0);
    // Each channel is inverted by itself: 0xFF - 0x12 = 0xED, and likewise 0xCB and 0xA9.
    EXPECT_EQ(GetPixel(m.dc(), 2, 0), RGB(0xED, 0xCB, 0xA9));
    EXPECT_EQ(GetPixel(m.dc(), 5, 0), RGB(0x12, 0x34, 0x56));
    // A rubber band: a hollow rectangle, degenerate ones included, drawn twice.
    SelectObject(m.dc(), GetStockObject(HOLLOW_BRUSH));
    // The second rectangle is one pixel wide and the third one pixel high, so their opposite sides
    // fall together. An outline that drawed such pixels twice would cancel itself, which the check
    // of the first corner catches.
    for (const RECT& r : {RECT{1, 1, 7, 5}, RECT{2, 2, 3, 5}, RECT{1, 3, 6, 4}}) {
        Rectangle(m.dc(), r.left, r.top, r.right, r.bottom);
        EXPECT_EQ(GetPixel(m.dc(), r.left, r.top), RGB(0xED, 0xCB, 0xA9));
        Rectangle(m.dc(), r.left, r.top, r.right, r.bottom);
    }
    MoveToEx(m.dc(), 0, 0, nullptr);
    LineTo(m.dc(), 5, 0);
    EXPECT_EQ(m.changed(nullptr, RGB(0x12, 0x34, 0x56)), 0);
}

TEST(Bitmaps, BitsAreTopDownRowsOfBlueGreenRedUnused) {
    MemoryDc m(3, 2, 0x000000);
    SetPixel(m.dc(), 1, 0, RGB(0x11, 0x22, 0x33));
    SetPixel(m.dc(), 0, 1, RGB(0xAA, 0xBB, 0xCC));
    BITMAP info;
    ASSERT_EQ(GetObjectW(m.bitmap(), sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, 3);
    EXPECT_EQ(info.bmHeight, 2);
    EXPECT_EQ(info.bmWidthBytes, 12);
    EXPECT_EQ(info.bmBitsPixel, 32);
    EXPECT_EQ(info.bmPlanes, 1);
    // The filler 0xEE differs from every expected byte, so bytes that the call does not write are
    // noticed, the unused fourth ones included.
    std::vector<uint8_t> bits(24, 0xEE);
    ASSERT_EQ(GetBitmapBits(m.bitmap(), 24, bits.data()), 24);
    // Pixel (x, y) starts at byte 12 * y + 4 * x: (1, 0) is at 4 and (0, 1) at 12.
    const std::vector<uint8_t> expected = {0,    0,    0,    0, 0x33, 0x22, 0x11, 0, 0, 0, 0, 0,
                                           0xCC, 0xBB, 0xAA, 0, 0,    0,    0,    0, 0, 0, 0, 0};
    EXPECT_EQ(bits, expected);
    bits[8] = 0x01;  // blue of pixel (2, 0)
    // Row 1 starts at 12, pixel 2 is 8 further, and red is the third byte of a pixel: 12 + 8 + 2 =
    // 22.
    bits[22] = 0x02; // red of pixel (2, 1)
    ASSERT_EQ(SetBitmapBits(m.bitmap(), 24, bits.data()), 24);
    EXPECT_EQ(GetPixel(m.dc(), 2, 0), RGB(0, 0, 1));
    EXPECT_EQ(GetPixel(m.dc(), 2, 1), RGB(2, 0, 0));
    // The count is in bytes and may end within a pixel; the return value is what was copied.
    EXPECT_EQ(GetBitmapBits(m.bitmap(), 5, bits.data()), 5); // no more than asked
}

TEST(Pixels, SetPixelReturnsTheColourAndPaletteIndicesResolve) {
    MemoryDc m(2, 2);
    EXPECT_EQ(SetPixel(m.dc(), 1, 1, RGB(1, 2, 3)), RGB(1, 2, 3));
    EXPECT_EQ(GetPixel(m.dc(), 1, 1), RGB(1, 2, 3));
    // Valid coordinates run from 0 to the size less one, so x = 2 is already outside a surface 2
    // wide.
    EXPECT_EQ(GetPixel(m.dc(), 2, 0), CLR_INVALID);
    EXPECT_EQ(GetPixel(m.dc(), -1, 0), CLR_INVALID);
    // Entry 13 of the default palette is red.
    EXPECT_EQ(SetPixel(m.dc(), 0, 0, 0x01000000 | 13), RGB(255, 0, 0));
}

TEST(WidePens, CapsAndWidth) {
    struct Case {
        DWORD caps;
        const char* picture;
    };
    // The pen of width 3 covers rows 1 to 3. Flat caps end with the line and give x 2 to 6. Square
    // caps add half the width, 1.5, at each end, which takes in x 1, 7 and 8.
    const Case cases[] = {
        {PS_ENDCAP_FLAT, "..........|..#####...|..#####...|..#####...|.........."},
        {PS_ENDCAP_SQUARE, "..........|.########.|.########.|.########.|.........."},
    };
    for (const Case& c : cases) {
        MemoryDc m(10, 5);
        const LOGBRUSH black{BS_SOLID, 0, 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | c.caps | PS_JOIN_MITER, 3, &black, 0, nullptr);
        ASSERT_NE(pen, nullptr);
        SelectObject(m.dc(), pen);
        MoveToEx(m.dc(), 2, 2, nullptr);
        LineTo(m.dc(), 7, 2);
        EXPECT_EQ(m.picture(), c.picture) << c.caps;
        SelectObject(m.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(WidePens, RoundCapsCutTheCornersOfWideEnds) {
    MemoryDc m(12, 9);
    // Plain CreatePen gives wide pens round ends, here of radius 3.5 around (4, 4). The pixels (4,
    // 1) and (1, 4) are 3 away and inside; (1, 1) is about 4.2 away and outside.
    HPEN pen = CreatePen(PS_SOLID, 7, 0);
    SelectObject(m.dc(), pen);
    MoveToEx(m.dc(), 4, 4, nullptr);
    LineTo(m.dc(), 7, 4);
    EXPECT_EQ(GetPixel(m.dc(), 4, 1), 0u);        // inside the cap
    EXPECT_EQ(GetPixel(m.dc(), 1, 1), 0xFFFFFFu); // the square corner stays empty
    EXPECT_EQ(GetPixel(m.dc(), 1, 4), 0u);
    SelectObject(m.dc(), GetStockObject(BLACK_PEN));
    DeleteObject(pen);
}

TEST(WidePens, JoinsFillTheOuterCorner) {
    // An L turned through a right angle: a miter join fills the corner square, a bevel
    // join cuts it diagonally.
    struct Case {
        DWORD join;
        COLORREF corner;
    };
    for (const Case& c : {Case{PS_JOIN_MITER, 0}, Case{PS_JOIN_BEVEL, 0xFFFFFF}}) {
        MemoryDc m(12, 12);
        const LOGBRUSH black{BS_SOLID, 0, 0};
        HPEN pen = ExtCreatePen(PS_GEOMETRIC | PS_ENDCAP_FLAT | c.join, 5, &black, 0, nullptr);
        SelectObject(m.dc(), pen);
        // Half the width is 2.5, so the outer edges meet at (10.5, 0.5) and a miter takes in the
        // pixel (10, 1). A bevel cuts from (8, 0.5) to (10.5, 3), along x - y = 7.5, and (10, 1)
        // with its difference of 9 lies beyond the cut.
        const POINT path[] = {{1, 3}, {8, 3}, {8, 10}};
        Polyline(m.dc(), path, 3);
        EXPECT_EQ(GetPixel(m.dc(), 10, 1), c.corner) << c.join;
        EXPECT_EQ(GetPixel(m.dc(), 8, 3), 0u);
        SelectObject(m.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(pen);
    }
}

TEST(DashedPens, AlternateEighteenPixelsOfPenWithSixOfBackground) {
    for (int mode : {OPAQUE, TRANSPARENT}) {
        MemoryDc m(30, 1);
        HPEN dash = CreatePen(PS_DASH, 1, 0);
        SelectObject(m.dc(), dash);
        SetBkMode(m.dc(), mode);
        SetBkColor(m.dc(), RGB(0xC0, 0xC0, 0xC0));
        MoveToEx(m.dc(), 0, 0, nullptr);
        LineTo(m.dc(), 30, 0);
        // The gap takes the background colour in opaque mode and leaves the surface alone in
        // transparent mode. The 30 pixels are 18 of pen, 6 of gap and the first 6 of the next
        // dash.
        const std::string gap = mode == OPAQUE ? "??????" : "......";
        EXPECT_EQ(m.picture(), std::string(18, '#') + gap + std::string(6, '#'));
        SelectObject(m.dc(), GetStockObject(BLACK_PEN));
        DeleteObject(dash);
    }
}

TEST(Ellipse, IsSymmetricInsideItsBoxAndFilled) {
    MemoryDc m(11, 9);
    SelectObject(m.dc(), GetStockObject(BLACK_BRUSH));
    Ellipse(m.dc(), 0, 0, 11, 9);
    RECT box;
    // The box receives the bounds of the changed pixels with right and bottom exclusive, so 11 and
    // 9 mean that the ellipse touches every side.
    m.changed(&box);
    EXPECT_EQ(box.left, 0);
    EXPECT_EQ(box.top, 0);
    EXPECT_EQ(box.right, 11);
    EXPECT_EQ(box.bottom, 9);
    EXPECT_EQ(GetPixel(m.dc(), 0, 0), 0xFFFFFFu);
    EXPECT_EQ(GetPixel(m.dc(), 5, 4), 0u);
    const std::string p = m.picture();
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x)
            EXPECT_EQ(p[y * 12 + x], p[y * 12 + (10 - x)]) << x << "," << y;
}

TEST(ArcAndChord, RunAnticlockwiseFromStartToEnd) {
    // Upper half from the right end to the left end.
    MemoryDc m(11, 11);
    // The last four numbers are points that set the directions from the centre (5, 5): start to
    // the right, end to the left. Anticlockwise on the screen leads over the top, so (5, 0) is
    // drawn and (5, 10) is not.
    Arc(m.dc(), 0, 0, 11, 11, 10, 5, 0, 5);
    EXPECT_EQ(GetPixel(m.dc(), 5, 0), 0u);
    EXPECT_EQ(GetPixel(m.dc(), 5, 10), 0xFFFFFFu);
    MemoryDc c(11, 11);
    SelectObject(c.dc(), GetStockObject(BLACK_BRUSH));
    Chord(c.dc(), 0, 0, 11, 11, 10, 5, 0, 5);
    EXPECT_EQ(GetPixel(c.dc(), 5, 2), 0u);        // filled above the chord
    EXPECT_EQ(GetPixel(c.dc(), 5, 8), 0xFFFFFFu); // nothing below
    MemoryDc full(11, 11);
    Arc(full.dc(), 0, 0, 11, 11, 10, 5, 10, 5); // equal rays: the whole ellipse
    EXPECT_EQ(GetPixel(full.dc(), 5, 10), 0u);
}

TEST(DrawFocusRect, InvertsEveryOtherBorderPixelAndUndoesItself) {
    MemoryDc m(6, 4);
    const RECT r{0, 0, 6, 4};
    DrawFocusRect(m.dc(), &r);
    // The inverted border pixels are those where x + y is even, so the pattern runs on around the
    // corners: (5, 1) is set and (0, 1) is not.
    EXPECT_EQ(m.picture(), "#.#.#.|.....#|#.....|.#.#.#");
    DrawFocusRect(m.dc(), &r);
    EXPECT_EQ(m.changed(), 0);
}

TEST(BitBlt, CopiesClippedRectanglesBetweenContexts) {
    MemoryDc from(4, 4, 0x000000), to(6, 4);
    SetPixel(from.dc(), 3, 3, RGB(255, 255, 255));
    // Source columns 2 and 3 land on 3 and 4, and rows 1 to 3 keep their place. The white source
    // pixel (3, 3) arrives at (4, 3). Column 5 has no source pixel and stays white.
    EXPECT_TRUE(BitBlt(to.dc(), 3, 1, 4, 4, from.dc(), 2, 1, SRCCOPY));
    // Clipped to the destination; source pixels outside the source bitmap leave the
    // destination alone.
    EXPECT_EQ(to.picture(), "......|...##.|...##.|...#..");
    EXPECT_FALSE(BitBlt(to.dc(), 0, 0, 1, 1, from.dc(), 0, 0, 0x00EE0086)); // not SRCCOPY
}

TEST(BitBlt, OverlappingCopyWithinOneBitmap) {
    MemoryDc m(6, 1);
    for (int x = 0; x < 3; ++x) SetPixel(m.dc(), x, 0, RGB(x, 0, 0));
    // Source and destination share pixels 1 and 2. Copying in place from left to right would read
    // values already overwritten and spread the 0 of pixel 0 over all three.
    BitBlt(m.dc(), 1, 0, 3, 1, m.dc(), 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(m.dc(), 1, 0), RGB(0, 0, 0));
    EXPECT_EQ(GetPixel(m.dc(), 2, 0), RGB(1, 0, 0));
    EXPECT_EQ(GetPixel(m.dc(), 3, 0), RGB(2, 0, 0));
}

TEST(SurfaceDc, DrawsAtItsOriginInsideItsClip) {
    Surface window(8, 6, 0xFFFFFF);
    // A client area at (2, 1) of 4 x 3 pixels.
    HDC dc = createSurfaceDC(&window, {2, 1}, {0, 0, 4, 3});
    ASSERT_NE(dc, nullptr);
    // The rectangle reaches past the clip on every side, so the fill covers exactly the 4 x 3
    // pixels of the client area.
    const RECT all{-10, -10, 100, 100};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    SetPixel(dc, 0, 0, RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(dc, 4, 0), CLR_INVALID);
    // The window grows: the same context reaches further.
    EXPECT_TRUE(setSurfaceDCArea(dc, {2, 1}, {0, 0, 5, 3}));
    EXPECT_EQ(SetPixel(dc, 4, 0, RGB(0, 0, 255)), RGB(0, 0, 255));
    DeleteDC(dc);
    // Client pixel (4, 0) is (6, 1) on the surface once the origin (2, 1) is added.
    EXPECT_EQ(window.row(1)[6], 0x0000FFu);
    int black = 0;
    for (uint32_t p : window.pixels) black += p == 0;
    // The fill painted 12 pixels and one of them was then made red. The blue pixel lies outside
    // the filled area, so 11 stay black.
    EXPECT_EQ(black, 11);
    EXPECT_EQ(window.row(1)[2], 0xFF0000u); // surface pixels are 0x00RRGGBB
    EXPECT_EQ(window.row(0)[2], 0xFFFFFFu);
}

} // namespace
