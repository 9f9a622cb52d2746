// Fonts and text: the standard font's metrics, face look-up, extents, TextOut alignment
// and background, DrawText layout.
#include "gdi_test_support.h"

#include "platform/font_face.h"

#include <cstring>
#include <cwchar>
#include <cwctype>
#include <string>

using namespace win;

namespace {

// A font for the duration of a test, selected into a context.
class SelectedFont {
public:
    // Takes over the font: the destructor deletes it, so a caller can pass the result of font()
    // straight in. A null font leaves the context as it was, and measurements then come from the
    // font already selected there.
    SelectedFont(HDC dc, HFONT font) : dc_(dc), font_(font) {
        if (font_) previous_ = SelectObject(dc_, font_);
    }
    // Puts the earlier font back before deleting this one, since a font must not be deleted while
    // a context still has it selected. Declare the object after its MemoryDc, so that it is
    // destroyed while the context still exists.
    ~SelectedFont() {
        if (!font_) return;
        SelectObject(dc_, previous_);
        DeleteObject(font_);
    }
    // A copy would restore and delete the same font a second time.
    SelectedFont(const SelectedFont&) = delete;
    SelectedFont& operator=(const SelectedFont&) = delete;

private:
    HDC dc_;
    HFONT font_;
    HGDIOBJ previous_ = nullptr;
};

// The caller owns the result, normally by way of SelectedFont. A negative height asks for that
// many pixels to the em, a positive one for the height of the whole cell. Weight 0 states no
// preference, and the escapement is in tenths of a degree.
HFONT font(const wchar_t* face, int height = -13, int weight = 0, int escapement = 0,
           bool italic = false) {
    return CreateFontW(height, 0, escapement, 0, weight, italic, 0, 0, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY,
                       DEFAULT_PITCH | FF_DONTCARE, face);
}

// Measures with whatever font the context has selected. The check is an EXPECT because ASSERT
// cannot be used in a function that returns a value; the size starts at zero, so a failed call
// does not hand back stray numbers.
SIZE extent(HDC dc, const wchar_t* text) {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32W(dc, text, static_cast<int>(std::wcslen(text)), &size));
    return size;
}

TEST(StandardFont, HasTheDocumentedMetrics) {
    // Liberation Sans, 13 pixels to the em (see the standard font in gdi_objects.cpp).
    MemoryDc m(1, 1);
    // No font has been selected, so these are the metrics of the font a new context starts with.
    // Later tests rely on its height of 15 and ascent of 12 as plain numbers.
    TEXTMETRICW tm;
    ASSERT_TRUE(GetTextMetricsW(m.dc(), &tm));
    EXPECT_EQ(tm.tmHeight, 15);
    EXPECT_EQ(tm.tmAscent, 12);
    EXPECT_EQ(tm.tmDescent, 3);
    // The cell height less the em: 15 - 13 = 2.
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_EQ(tm.tmExternalLeading, 0);
    EXPECT_EQ(tm.tmAveCharWidth, 6);
    EXPECT_EQ(tm.tmWeight, FW_NORMAL);
    TEXTMETRICA ansi;
    ASSERT_TRUE(GetTextMetricsA(m.dc(), &ansi));
    EXPECT_EQ(ansi.tmHeight, 15);
    EXPECT_EQ(ansi.tmAveCharWidth, 6);
}

TEST(StandardFont, IsOneObjectForTheSystemAndGuiFonts) {
    EXPECT_EQ(GetStockObject(SYSTEM_FONT), GetStockObject(DEFAULT_GUI_FONT));
    LOGFONTW lf;
    // GetObjectW returns the number of bytes it stored, so equality with the structure's size
    // shows that the whole LOGFONTW was filled in.
    ASSERT_EQ(GetObjectW(GetStockObject(SYSTEM_FONT), sizeof lf, &lf), static_cast<int>(sizeof lf));
    EXPECT_EQ(lf.lfHeight, -13);
    EXPECT_STREQ(lf.lfFaceName, L"Liberation Sans");
}

TEST(Fonts, AFaceThatIsNotInstalledFailsToLoad) {
    EXPECT_EQ(font(L"No Such Face Kalvot"), nullptr);
    // This name starts with a face that does resolve, so matching on the beginning of a name would
    // not be enough.
    EXPECT_EQ(font(L"Arial Unicode MS"), nullptr);
    LOGFONTA lf{};
    lf.lfHeight = 12;
    std::strcpy(lf.lfFaceName, "Wingdings Kalvot");
    EXPECT_EQ(CreateFontIndirectA(&lf), nullptr);
    // The same structure with a known name must succeed, which ties the failure above to the name
    // and not to the other fields.
    std::strcpy(lf.lfFaceName, "Times");
    HFONT times = CreateFontIndirectA(&lf);
    EXPECT_NE(times, nullptr);
    DeleteObject(times);
}

// The name as a program would ask for it, with the family and the styles it must resolve to.
struct FaceCase {
    const wchar_t* name;
    const char* family;
    bool bold, italic;
};

class FaceNames : public testing::TestWithParam<FaceCase> {};

// Checks the look-up by itself, then the same name through CreateFontW and a context, so that the
// two cannot drift apart.
TEST_P(FaceNames, MapToInstalledFaces) {
    const FaceCase& c = GetParam();
    const font::FaceName resolved = font::resolveFaceName(c.name);
    EXPECT_EQ(resolved.family, c.family);
    EXPECT_EQ(resolved.bold, c.bold);
    EXPECT_EQ(resolved.italic, c.italic);
    HFONT f = font(c.name);
    ASSERT_NE(f, nullptr);
    MemoryDc m(1, 1);
    SelectedFont selected(m.dc(), f);
    TEXTMETRICW tm;
    GetTextMetricsW(m.dc(), &tm);
    // font() passes weight 0 and no italic, so bold and italic can come from the words in the face
    // name alone, as in "Courier New Bold Italic".
    EXPECT_EQ(tm.tmWeight, c.bold ? FW_BOLD : FW_NORMAL);
    EXPECT_EQ(tm.tmItalic != 0, c.italic);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, FaceNames,
    testing::Values(FaceCase{L"Arial", "Liberation Sans", false, false},
                    FaceCase{L"Helvetica", "Liberation Sans", false, false},
                    FaceCase{L"Times New Roman", "Liberation Serif", false, false},
                    FaceCase{L"Times", "Liberation Serif", false, false},
                    FaceCase{L"Courier New", "Liberation Mono", false, false},
                    FaceCase{L"Courier", "Liberation Mono", false, false},
                    FaceCase{L"Arial Bold", "Liberation Sans", true, false},
                    FaceCase{L"Courier New Bold Italic", "Liberation Mono", true, true},
                    FaceCase{L"DejaVu Sans", "DejaVu Sans", false, false},
                    FaceCase{L"", "Liberation Sans", false, false}),
    [](const testing::TestParamInfo<FaceCase>& info) {
        // Test names in GoogleTest must be non-empty, unique and made of letters, digits and
        // underscores. "Times New Roman" becomes Times_New_Roman, and the blank face name becomes
        // "empty".
        std::string name;
        for (const wchar_t* c = info.param.name; *c; ++c)
            name += std::iswalnum(*c) ? static_cast<char>(*c) : '_';
        return name.empty() ? std::string("empty") : name;
    });

TEST(Fonts, ABoldFontIsWiderThanTheRegularOne) {
    MemoryDc m(1, 1);
    const wchar_t* text = L"Epidermal nerve fibre density";
    SIZE regular, bold;
    {
        // The inner block ends the selection before the bold font is selected, so the two
        // measurements differ in weight alone.
        SelectedFont f(m.dc(), font(L"Arial", -16, FW_NORMAL));
        regular = extent(m.dc(), text);
    }
    {
        SelectedFont f(m.dc(), font(L"Arial", -16, FW_BOLD));
        bold = extent(m.dc(), text);
    }
    EXPECT_GT(bold.cx, regular.cx);
    EXPECT_EQ(bold.cy, regular.cy);
}

TEST(Fonts, NegativeHeightsGiveTheCharacterHeightPositiveOnesTheCell) {
    MemoryDc m(1, 1);
    TEXTMETRICW tm;
    {
        SelectedFont f(m.dc(), font(L"Arial", -20));
        GetTextMetricsW(m.dc(), &tm);
        // The cell height without the internal leading is the em height, which is what -20 asks
        // for.
        EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    }
    {
        SelectedFont f(m.dc(), font(L"Arial", 20));
        GetTextMetricsW(m.dc(), &tm);
        // A pixel either way is accepted, since ascent and descent are whole pixels and need not
        // add up to exactly the height asked for.
        EXPECT_NEAR(tm.tmHeight, 20, 1);
        EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    }
}

TEST(Extents, AddUpAndAreAsHighAsTheFont) {
    MemoryDc m(1, 1);
    const SIZE ab = extent(m.dc(), L"ab"), a = extent(m.dc(), L"a"), b = extent(m.dc(), L"b");
    // The width of a string is the sum of its characters' widths, so no kerning may be applied
    // between them.
    EXPECT_EQ(ab.cx, a.cx + b.cx);
    EXPECT_EQ(ab.cy, 15);
    EXPECT_EQ(extent(m.dc(), L"").cx, 0);
    SIZE size;
    EXPECT_TRUE(GetTextExtentPoint32A(m.dc(), "\x80", 1, &size)); // the euro sign in 1252
    EXPECT_EQ(size.cx, extent(m.dc(), L"\u20AC").cx);
    // A negative count is an error here, unlike in DrawTextW, where -1 means that the text ends at
    // its terminator.
    EXPECT_FALSE(GetTextExtentPoint32W(m.dc(), L"x", -1, &size));
}

TEST(TextOut, OpaqueBackgroundFillsExactlyTheTextCell) {
    // Of dx just the sign is used: a negative value moves the cell left by half its measured
    // width. dy is added in pixels, and -12 is the standard font's ascent, which lifts the cell so
    // that its baseline meets the reference point.
    struct Case {
        UINT align;
        int dx, dy; // cell's top left relative to the reference point, in cell units
    };
    for (const Case& c : {Case{TA_LEFT | TA_TOP, 0, 0}, Case{TA_LEFT | TA_BASELINE, 0, -12},
                          Case{TA_CENTER | TA_TOP, -1, 0}}) {
        // A fresh bitmap for each alignment, so that the count and the box hold nothing from the
        // case before.
        MemoryDc m(60, 40);
        SetBkColor(m.dc(), 0x000000);
        SetTextAlign(m.dc(), c.align);
        const SIZE size = extent(m.dc(), L"    ");
        TextOutW(m.dc(), 30, 20, L"    ", 4); // blanks: the background alone
        RECT box;
        // Together with the box checked below, a count equal to width times height means that the
        // cell is filled without gaps and nothing outside it was touched.
        EXPECT_EQ(m.changed(&box), size.cx * size.cy) << c.align;
        // The division rounds towards zero: a width of 16 gives 30 - 8 = 22, and a width of 15
        // gives 30 - 7 = 23.
        const int left = 30 + (c.dx < 0 ? -size.cx / 2 : 0);
        EXPECT_EQ(box.left, left) << c.align;
        EXPECT_EQ(box.top, 20 + c.dy) << c.align;
        EXPECT_EQ(box.right - box.left, size.cx);
        EXPECT_EQ(box.bottom - box.top, 15);
    }
}

TEST(TextOut, TransparentTextDrawsGlyphsInTheTextColourInsideTheCell) {
    MemoryDc m(80, 30);
    SetBkMode(m.dc(), TRANSPARENT);
    SetTextColor(m.dc(), RGB(200, 0, 0));
    TextOutW(m.dc(), 5, 5, L"HIL", 3);
    RECT box;
    ASSERT_GT(m.changed(&box), 0);
    const SIZE size = extent(m.dc(), L"HIL");
    EXPECT_GE(box.left, 5);
    EXPECT_LE(box.right, 5 + size.cx);
    EXPECT_GE(box.top, 5);
    EXPECT_LE(box.bottom, 5 + size.cy);
    // Anti-aliased pixels are mixtures of white and the text colour; the stems of H, I and
    // L are nearly covered.
    int strong = 0;
    for (int y = 0; y < m.height(); ++y)
        for (int x = 0; x < m.width(); ++x) {
            const COLORREF c = m.at(x, y);
            // A COLORREF keeps red in its lowest byte. Mixing white with (200, 0, 0) leaves green
            // equal to blue and red between 200 and 255, so another tint would show up here.
            const int r = c & 0xFF, g = (c >> 8) & 0xFF, b = (c >> 16) & 0xFF;
            EXPECT_EQ(g, b);
            EXPECT_GE(r, 200);
            // Green falls from 255 to 0 as coverage grows, so in a linear mix a value below 64
            // means a pixel about three quarters covered or more.
            strong += g < 64;
        }
    EXPECT_GT(strong, 10);
}

TEST(TextOut, EscapementTurnsTheBaseline) {
    MemoryDc m(60, 120);
    SetBkMode(m.dc(), TRANSPARENT);
    SelectedFont f(m.dc(), font(L"Arial", -16, 0, 900)); // 90 degrees: upwards
    TextOutW(m.dc(), 20, 110, L"Upwards text", 12);
    RECT box;
    ASSERT_GT(m.changed(&box), 0);
    // Twelve characters running upwards make a tall, narrow box; level text would make a wide one.
    EXPECT_GT(box.bottom - box.top, 3 * (box.right - box.left));
    // The text starts at (20, 110) and runs up, with the height of the cell extending to the
    // right. The limits here and below allow one pixel for the smoothed edges.
    EXPECT_LE(box.bottom, 111);
    EXPECT_GE(box.left, 19);
}

TEST(DrawText, MeasuresAndSplitsLinesAtNewLines) {
    MemoryDc m(1, 1);
    RECT r{10, 20, 10, 20};
    // DT_CALCRECT draws nothing and adjusts the rectangle instead. Two lines of 15 pixels give 30,
    // so the bottom moves from 20 to 50, and the width becomes that of the longer line.
    EXPECT_EQ(DrawTextW(m.dc(), L"short\nmuch longer line", -1, &r, DT_CALCRECT), 30);
    EXPECT_EQ(r.bottom, 50);
    EXPECT_EQ(r.right - r.left, extent(m.dc(), L"much longer line").cx);
    RECT single{0, 0, 0, 0};
    DrawTextW(m.dc(), L"&Open file", -1, &single, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(single.right, extent(m.dc(), L"Open file").cx); // the prefix mark takes no room
    EXPECT_EQ(single.bottom, 15);
    RECT crlf{0, 0, 0, 0};
    // A CR LF pair is one break and a lone CR is another, which makes three lines: 3 * 15 = 45.
    EXPECT_EQ(DrawTextW(m.dc(), L"a\r\nb\rc", -1, &crlf, DT_CALCRECT), 45);
}

TEST(DrawText, WordBreakWrapsAtBlanksToTheWidth) {
    MemoryDc m(1, 1);
    // Exactly the width of two words, so a line that just fits must not be broken.
    const int width = extent(m.dc(), L"alpha beta").cx;
    RECT r{0, 0, width, 0};
    // "alpha beta" | "alpha beta" | "alpha"
    EXPECT_EQ(DrawTextW(m.dc(), L"alpha beta alpha beta alpha", -1, &r, DT_CALCRECT | DT_WORDBREAK),
              45);
    // The blank at which a line is broken must not count towards its width, or the result would
    // exceed the rectangle.
    EXPECT_LE(r.right, width);
}

TEST(DrawText, AlignsLeftCentreAndRightInsideTheRectangleAndClips) {
    struct Case {
        UINT format;
        int left; // of the cell, for a 100-pixel rectangle from x = 10
    };
    MemoryDc probe(1, 1);
    const int w = extent(probe.dc(), L"  ").cx;
    for (const Case& c :
         {Case{DT_LEFT, 10}, Case{DT_CENTER, 10 + (100 - w) / 2}, Case{DT_RIGHT, 110 - w}}) {
        MemoryDc m(120, 60);
        SetBkColor(m.dc(), 0);
        RECT r{10, 10, 110, 50};
        // DT_VCENTER takes effect only together with DT_SINGLELINE. The cell's top is then 10 +
        // (40 - 15) / 2 = 22.
        DrawTextW(m.dc(), L"  ", 2, &r, c.format | DT_SINGLELINE | DT_VCENTER);
        RECT box;
        m.changed(&box);
        EXPECT_EQ(box.left, c.left) << c.format;
        EXPECT_EQ(box.top, 10 + (40 - 15) / 2) << c.format;
    }
    MemoryDc m(120, 60);
    SetBkColor(m.dc(), 0);
    // Two pixels wide, far less than the text. The opaque background would run on to the right, so
    // a box ending at exactly 12 shows the clip at work.
    RECT narrow{10, 10, 12, 50};
    DrawTextW(m.dc(), L"wide text", -1, &narrow, DT_LEFT);
    RECT box;
    m.changed(&box);
    EXPECT_EQ(box.right, 12);
}

TEST(DrawText, ARectangleReachingPastTheCoordinateRangeStillClips) {
    // A context whose origin lies inside its surface; the rectangle's left edge moved there
    // passes the largest coordinate, so the rectangle is empty and nothing is drawn.
    Surface window(40, 20, 0xFFFFFF);
    HDC dc = createSurfaceDC(&window, {10, 0}, {-100, -100, 100, 100});
    ASSERT_NE(dc, nullptr);
    SetBkColor(dc, 0);
    // Adding the origin's 10 to INT32_MAX - 5 does not fit in 32 bits. If the sum wrapped to a
    // negative number, the rectangle would seem wide open and the black background would be
    // painted.
    RECT r{INT32_MAX - 5, 0, 20, 20};
    DrawTextW(dc, L"wide text here", -1, &r, DT_RIGHT | DT_SINGLELINE);
    DeleteDC(dc);
    // ASSERT stops at the first wrong pixel instead of reporting up to 800 of them.
    for (uint32_t p : window.pixels) ASSERT_EQ(p, 0xFFFFFFu);
}

TEST(DrawText, UnderlinesThePrefixedCharacter) {
    MemoryDc plain(60, 20), prefixed(60, 20);
    for (HDC dc : {plain.dc(), prefixed.dc()}) SetBkMode(dc, TRANSPARENT);
    RECT r{0, 0, 60, 20};
    // With DT_NOPREFIX the ampersand is drawn as a character; without it, the mark vanishes and
    // the O is underlined.
    DrawTextW(plain.dc(), L"&OK", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
    DrawTextW(prefixed.dc(), L"&OK", -1, &r, DT_SINGLELINE);
    // The underline sits one pixel below the baseline.
    int underline = 0;
    // Row 13 is the ascent of 12 plus one. Comparing with exactly 0 counts fully black pixels and
    // leaves out the smoothed edges of glyphs.
    for (int x = 0; x < 60; ++x) underline += prefixed.at(x, 13) == 0;
    EXPECT_GT(underline, 3);
    EXPECT_NE(plain.picture(), prefixed.picture());
}

} // namespace
