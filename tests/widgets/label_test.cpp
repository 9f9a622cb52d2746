// Labels, images, icons, separators and tooltips.
#include "toolkit_fixture.h"
#include "widget_probes.h"

#include "common/temp_dir.h"
#include "kalvot.h"
#include "widgets/fonts.h"
#include "widgets/separator.h"

#include <cstdint>

using namespace kalvot;
namespace script = win::script;

namespace {

using Labels = Toolkit;

// Counts recorded window creations, not windows that exist now, so the number only grows as a test
// goes on. The class name is looked for in the event's caption.
int tooltipsMade() {
    int n = 0;
    for (const auto& e : script::events(script::EventKind::WindowCreated))
        if (e.caption == L"tooltips_class32") ++n;
    return n;
}

// An icon file of one 32-bit image of size x size pixels, all of one colour.
std::string iconFile(int size, uint32_t bgra) {
    // The bytes follow the icon file layout: directory, one entry, a bitmap header, the colour
    // rows and then the mask rows. Every number is stored with its low byte first, which put16 and
    // put32 take care of.
    std::string bytes;
    auto put16 = [&](int v) {
        bytes += static_cast<char>(v & 0xFF), bytes += static_cast<char>(v >> 8);
    };
    // The low half goes first, so 0xFF00FF00 is written as 00 FF 00 FF: blue 0, green 255, red 0,
    // alpha 255, an opaque green.
    auto put32 = [&](uint32_t v) {
        put16(static_cast<int>(v & 0xFFFF));
        put16(static_cast<int>(v >> 16));
    };
    // The mask has one bit for each pixel, and its rows are padded to whole 32-bit words. For size
    // 16 that is (47 / 32) * 4 = 4 bytes a row.
    int maskRow = ((size + 31) / 32) * 4;
    // Header, colours and mask together: for size 16 it is 40 + 1024 + 64 = 1128 bytes. The loop
    // and the append below must write exactly this many after the header.
    uint32_t imageBytes = 40 + 4u * size * size + static_cast<uint32_t>(maskRow * size);
    put16(0), put16(1), put16(1); // ICONDIR
    // Width and height have one byte each here, so a size up to 255 is stored as it is. The two
    // zero bytes are the colour count and a reserved field.
    bytes += static_cast<char>(size), bytes += static_cast<char>(size), bytes += '\0',
        bytes += '\0';
    // The image starts at byte 22, after the 6 bytes of the directory and the 16 bytes of its
    // single entry.
    put16(1), put16(32), put32(imageBytes), put32(22); // ICONDIRENTRY
    // The header gives twice the height, because it counts the colour rows and the mask rows
    // together.
    put32(40), put32(static_cast<uint32_t>(size)), put32(static_cast<uint32_t>(2 * size));
    put16(1), put16(32), put32(0), put32(0), put32(0), put32(0), put32(0), put32(0);
    for (int k = 0; k < size * size; ++k) put32(bgra);
    // Zero mask bits let every pixel of the colour image show.
    bytes.append(static_cast<size_t>(maskRow * size), '\0');
    return bytes;
}

// The style words expected for each justification keyword. They are compared whole, so one
// additional or missing style bit fails the test.
struct Justified {
    const char* justification;
    win::DWORD label, icon, image;
};

// A label's justification changes the lowest bits (0, 1, 2), while a picture's changes the 0x300
// bits (0x100, 0x300, 0x200). The icon and image columns differ from each other only in their last
// byte, 03 against 0E.
const Justified justified[] = {
    {"LEFT", 0x50000000, 0x50000103, 0x5000010E},
    {"CENT", 0x50000001, 0x50000303, 0x5000030E},
    {"RIGH", 0x50000002, 0x50000203, 0x5000020E},
};

TEST_F(Labels, JustificationPicksTheStyles) {
    const unsigned char pixel[3] = {0, 0, 0};
    int main = wgini("VERT");
    for (const Justified& c : justified) {
        // The justification is set before the widgets of each round are created, all in the same
        // main widget, so a setting that stuck from the round before would show up as a wrong
        // style.
        swgjus(c.justification, "LABE");
        EXPECT_EQ(styleOf(window(wglab(main, "text"))), c.label) << c.justification;
        EXPECT_EQ(styleOf(window(wgimg(main, "", pixel, 1, 1))), c.image);
    }
}

// Icon files are read by the platform; without that there is nothing to show.
bool iconsLoad(const TempDir& dir) {
    // The file has to be written under the name i.ico before this is called, since a missing file
    // gives the same null handle as a platform that can't read icons, and the test would be
    // skipped.
    return win::LoadImageW(nullptr, std::filesystem::path(dir.file("i.ico")).wstring().c_str(),
                           win::IMAGE_ICON, 0, 0, win::LR_LOADFROMFILE) != nullptr;
}

TEST_F(Labels, AnImageShowsItsPixels) {
    int main = wgini("VERT");
    // Three bytes a pixel with red first: a red pixel followed by a blue one in a single row.
    const unsigned char pixels[6] = {255, 0, 0, 0, 0, 255};
    int image = wgimg(main, "", pixels, 2, 1);
    // The record keeps the bitmap handle in secondValue. The control must report that same handle,
    // not another bitmap with equal contents.
    auto bitmap = reinterpret_cast<win::HBITMAP>(record(image).secondValue);
    ASSERT_NE(bitmap, nullptr);
    EXPECT_EQ(win::SendMessageW(window(image), win::STM_GETIMAGE, win::IMAGE_BITMAP, 0),
              reinterpret_cast<win::LRESULT>(bitmap));
    win::HDC dc = win::CreateCompatibleDC(nullptr);
    // GetPixel reads from a device context, so the bitmap is selected into one made for the
    // purpose. The earlier object is put back before the context is deleted, which frees the
    // widget's bitmap from it again.
    win::HGDIOBJ old = win::SelectObject(dc, bitmap);
    EXPECT_EQ(win::GetPixel(dc, 0, 0), win::RGB(255, 0, 0));
    EXPECT_EQ(win::GetPixel(dc, 1, 0), win::RGB(0, 0, 255));
    win::SelectObject(dc, old);
    win::DeleteDC(dc);
    EXPECT_EQ(record(image).height, 1);
    // The image was made with an empty text, and an empty text makes no tooltip.
    EXPECT_EQ(tooltipsMade(), 0);
}

TEST_F(Labels, IconsAreAsHighAsTheIconOrTheGivenHeight) {
    TempDir dir;
    dir.write("i.ico", iconFile(16, 0xFF00FF00));
    if (!iconsLoad(dir)) GTEST_SKIP() << "the platform reads no icon files yet";
    int main = wgini("VERT");
    for (const Justified& c : justified) {
        swgjus(c.justification, "LABE");
        EXPECT_EQ(styleOf(window(wgicon(main, "", 0, 0, dir.file("i.ico").c_str()))), c.icon);
    }
    // The loop left the justification at RIGH, so it is set back before the sizes are checked.
    swgjus("LEFT", "LABE");
    // A width and height of 0 ask for the icon's own size, which is 16 here because iconFile was
    // called with 16. The second icon asks for a height of 24 and gets it from the same file.
    int own = wgicon(main, "own size", 0, 0, dir.file("i.ico").c_str());
    int given = wgicon(main, "", 32, 24, dir.file("i.ico").c_str());
    EXPECT_EQ(record(own).height, 16);
    EXPECT_EQ(record(given).height, 24);
    // Only the height comes from the icon; the recorded width is that of the main widget's column.
    EXPECT_EQ(record(own).width, geometryOf(record(main))->width);
    EXPECT_NE(win::SendMessageW(window(own), win::STM_GETIMAGE, win::IMAGE_ICON, 0), 0);
    // Of the five icons made so far only "own size" has a text, hence one tooltip.
    EXPECT_EQ(tooltipsMade(), 1);
    // An icon that can't be loaded must not use up a record: wgicon returns -1 and the count stays
    // as it was before the call.
    int count = state()->recordCount;
    expectBox(L"wgicon", L">>>> Icon could not be loaded!",
              [&] { EXPECT_EQ(wgicon(main, "x", 0, 0, dir.file("missing.ico").c_str()), -1); });
    EXPECT_EQ(state()->recordCount, count);
}

// The push buttons that show a picture: an icon in its own or the given height, styles by the
// button justification, the picture in the button, and the focus on the first of them.
TEST_F(Labels, PictureButtonsShowTheirPictureAndTakeTheFocus) {
    TempDir dir;
    dir.write("i.ico", iconFile(16, 0xFF00FF00));
    if (!iconsLoad(dir)) GTEST_SKIP() << "the platform reads no icon files yet";
    std::string file = dir.file("i.ico");
    int main = wgini("VERT");
    int own = wgpicon(main, "own size", 0, 0, file.c_str());
    int given = wgpicon(main, "", 32, 24, file.c_str());
    EXPECT_EQ(record(own).height, 16);
    EXPECT_EQ(record(given).height, 24);
    EXPECT_NE(win::SendMessageW(window(own), win::BM_GETIMAGE, win::IMAGE_ICON, 0), 0);
    // The record of an icon button doesn't claim a bitmap, while that of the image button below
    // does, because wgpimg has a bitmap built from the pixels.
    EXPECT_FALSE(record(own).ownsBitmap);
    // The second button was created after this one, so the focus must not move on to the newest
    // button.
    EXPECT_EQ(win::GetFocus(), window(own));
    EXPECT_EQ(tooltipsMade(), 1);
    const unsigned char pixel[3] = {0, 0, 0};
    int image = wgpimg(main, "", pixel, 1, 1);
    EXPECT_EQ(win::SendMessageW(window(image), win::BM_GETIMAGE, win::IMAGE_BITMAP, 0),
              record(image).secondValue);
    EXPECT_TRUE(record(image).ownsBitmap);
    const struct {
        const char* justification;
        win::DWORD icon;
    } styles[] = {{"LEFT", 0x50000140}, {"CENT", 0x50000340}, {"RIGH", 0x50000240}};
    for (const auto& c : styles) {
        // Push buttons take their justification from the "BUTT" setting, not from the "LABE" one
        // used for labels, though the 0x300 bits vary in the same way: 0x100, 0x300, 0x200.
        swgjus(c.justification, "BUTT");
        EXPECT_EQ(styleOf(window(wgpicon(main, "", 0, 0, file.c_str()))), c.icon)
            << c.justification;
    }
}

TEST_F(Labels, ImagesWithATextGetATooltip) {
    int main = wgini("VERT");
    const unsigned char pixel[3] = {0, 0, 0};
    // The count is taken before the first tooltip and compared relative to that, so loads made
    // earlier don't matter.
    int loads = win::libraryLoadCount(L"Comctl32.DLL");
    EXPECT_GT(wgimg(main, "tip", pixel, 1, 1), 0);
    EXPECT_EQ(tooltipsMade(), 1);
    EXPECT_EQ(win::libraryLoadCount(L"Comctl32.DLL"), loads + 1); // it stays loaded
    // With the procedure missing, the library is loaded and let go again, so the load count ends
    // where it was. The box appears, but the image is still created and its ID is positive.
    win::failProcedure(L"Comctl32.DLL", "InitCommonControlsEx");
    expectBox(L"wgpicon", L">>>> Error in GetProcAddress!",
              [&] { EXPECT_GT(wgimg(main, "tip", pixel, 1, 1), 0); });
    EXPECT_EQ(win::libraryLoadCount(L"Comctl32.DLL"), loads + 1); // released again
    // Now the library itself can't be loaded. This has to come after the procedure case, which
    // needs a library that loads.
    win::failLibrary(L"Comctl32.DLL");
    expectBox(L"wgpicon", L">>>> Comctl32 could not be loaded!",
              [&] { EXPECT_GT(wgimg(main, "tip", pixel, 1, 1), 0); });
    // Neither of the two failing calls made a tooltip; the one counted is from the first image.
    EXPECT_EQ(tooltipsMade(), 1);
}

TEST_F(Labels, ATextThatCannotBeConvertedLeavesTheLabelEmpty) {
    // The coding is set before any text is passed, so that the strings below are read as UTF-8.
    swgopt("UTF8", "CODI");
    int main = wgini("VERT");
    int label = 0;
    // The byte 0x80 is a continuation byte without a lead byte, so it is not valid UTF-8. The
    // label is created all the same, only without its text.
    expectBox(L"wglab", L">>>> Syntax error in UTF string!", [&] { label = wglab(main, "\x80"); });
    EXPECT_GT(label, 0);
    EXPECT_EQ(win::GetWindowTextLengthW(window(label)), 0);
    // The byte 0xC3 starts a two-byte character that never ends. Unlike the label, the image is
    // refused as a whole and gives -1.
    expectBox(L"wgimg", L">>>> Syntax error in UTF string!", [&] {
        const unsigned char pixel[3] = {0, 0, 0};
        EXPECT_EQ(wgimg(main, "\xC3", pixel, 1, 1), -1);
    });
}

// In a window of a given size a label's or push button's text is fitted as the control shows
// it: "&&" shows one '&', and a single '&' marks the next letter and takes no room. In the
// font chosen '&' is as wide as 'H', so a text with '&' gets the size that the same text with
// 'H' in its place gets in a control a tenth narrower than that text at the size chosen.
TEST_F(Labels, ATextWithAmpersandsIsFittedAsItIsShown) {
    swgwin(10, 10, 600, 400);
    int main = wgini("FORM");
    swgfnt("Arial Bold", 15);
    // Forty ampersands are twenty pairs, and each pair is shown as one '&'. The matching case
    // therefore has twenty letters 'H'.
    const std::string twentyShown(40, '&');
    const struct Case {
        bool button;
        const char* ampersands; // as the control holds it
        std::string letters;    // as it shows it, 'H' for each '&'
    } cases[] = {
        {false, "abcdefghijklmnopq&&rs", "abcdefghijklmnopqHrs"},
        {false, "Tom && Jerry && Co && X", "Tom H Jerry H Co H X"},
        {false, twentyShown.c_str(), std::string(20, 'H')},
        {false, "&abcdefghijklmnopqHrs", "abcdefghijklmnopqHrs"}, // a marked letter
        {true, "Tom && Jerry && Co && X", "Tom H Jerry H Co H X"},
    };
    win::HDC dc = win::GetDC(nullptr);
    // The context gets the font the widgets are created with, since its own default font would
    // give other widths than the controls have.
    win::HGDIOBJ old = win::SelectObject(dc, state()->currentFont);
    auto widthOf = [&](const std::string& text) {
        // Copying char by char into wide characters is enough here because the measured texts are
        // plain ASCII.
        const std::wstring wide(text.begin(), text.end());
        win::SIZE extent{};
        win::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &extent);
        return static_cast<int>(extent.cx);
    };
    // The whole comparison rests on this equality. If the two characters differed in width, the
    // pairs of texts would need different sizes and the results below would mean nothing.
    ASSERT_EQ(widthOf("&"), widthOf("H")) << "'&' and 'H' differ in the font chosen";
    auto fontOf = [&](int id) {
        return reinterpret_cast<win::HFONT>(win::SendMessageW(window(id), win::WM_GETFONT, 0, 0));
    };
    int y = 10, firstSame = 0, firstWidth = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ampersands);
        // Nine tenths of the measured width, rounded down: a text of 205 pixels gets a control of
        // 184. That makes the text too wide at the chosen size, so it has to be fitted.
        const int width = widthOf(c.letters) * 9 / 10;
        swgwin(10, y, width, 20);
        const int shown = c.button ? wgpbut(main, c.ampersands) : wglab(main, c.ampersands);
        // The twin control has the same width and sits 25 pixels lower. With a height of 20 the
        // two don't overlap, and the next case starts 50 pixels down.
        swgwin(10, y + 25, width, 20);
        const int same =
            c.button ? wgpbut(main, c.letters.c_str()) : wglab(main, c.letters.c_str());
        y += 50;
        // The first case's control and width are kept for the check after the loop, which uses the
        // same letters.
        if (firstSame == 0) firstSame = same, firstWidth = width;
        // Without this check the next one could pass for nothing: if no text were fitted, both
        // controls would simply hold the chosen font.
        EXPECT_NE(fontOf(same), state()->currentFont) << "the text with letters is not narrowed";
        // Font handles are compared, so the two controls must hold the very same font and not just
        // fonts of similar size.
        EXPECT_EQ(fontOf(shown), fontOf(same));
    }
    win::SelectObject(dc, old);
    win::ReleaseDC(nullptr, dc);
    // A label that shows its '&' as written is fitted with them.
    swgwin(10, y, firstWidth, 20);
    // At creation the single '&' still counts as a mark and takes no room. The style that shows it
    // as written is added afterwards, so the label has to be fitted a second time.
    const int written = wglab(main, "abcdefghijklmnopq&rs");
    win::SetWindowLongPtrW(window(written), win::GWL_STYLE,
                           win::GetWindowLongPtrW(window(written), win::GWL_STYLE) |
                               win::SS_NOPREFIX);
    // The chosen font is put back in the control and in its record, so that the second fitting
    // starts from the full size and not from the result of the first.
    win::SendMessageW(window(written), win::WM_SETFONT,
                      reinterpret_cast<win::WPARAM>(state()->currentFont), win::TRUE);
    record(written).font = state()->currentFont;
    // Widget IDs count from 1 and records from 0, hence the ID less one.
    fitWidgetText(state(), written - 1);
    EXPECT_EQ(fontOf(written), fontOf(firstSame)); // "abcdefghijklmnopqHrs"
}

TEST_F(Labels, SeparatorsTakeTheirPlaceWithoutAWindow) {
    int main = wgini("VERT");
    int label = wglab(main, "above");
    int horizontal = wgsep(main);
    // Type and style are set between the two wgsep calls, so the first separator shows the
    // defaults and the second the settings. Moved up, these lines would change both.
    swgtyp("VERT", "SEP");
    swgopt("DOUB", "SEPA");
    int vertical = wgsep(main);
    const WidgetState* s = state();
    // A separator has no window; its place, size and look are in a SeparatorGeometry whose address
    // the record keeps in value.
    const auto* h = reinterpret_cast<const SeparatorGeometry*>(record(horizontal).value);
    const auto* v = reinterpret_cast<const SeparatorGeometry*>(record(vertical).value);
    int width = geometryOf(record(main))->width;
    EXPECT_EQ(h->height, s->charHeight / 2);
    EXPECT_EQ(h->width, width);
    EXPECT_EQ(h->orientation, SeparatorHorizontal);
    EXPECT_EQ(h->style, LineStan);
    // Five and a half lines high, worked out in float and then cut to a whole number: a character
    // height of 13 gives 71.5 and so 71.
    EXPECT_EQ(v->height, static_cast<int>(static_cast<float>(s->charHeight) * 5.5f));
    EXPECT_EQ(v->width, width);
    EXPECT_EQ(v->orientation, SeparatorVertical);
    EXPECT_EQ(v->style, LineDoub);
    // Although it has no window, the first separator takes up room in the column: the second
    // starts one vertical spacing below its lower edge.
    EXPECT_EQ(v->y, h->y + h->height + s->vSpacing);
    EXPECT_EQ(window(horizontal), nullptr);
    // A label can't be a parent, and 99 is the ID of no widget here. Both are refused with the
    // same box and -1.
    expectBox(L"wgsep", L">>>> Not allowed parent ID!", [&] { EXPECT_EQ(wgsep(label), -1); });
    expectBox(L"wgsep", L">>>> Not allowed parent ID!", [&] { EXPECT_EQ(wgsep(99), -1); });
}

TEST_F(Labels, ASeparatorInAPopupMenuIsAMenuSeparator) {
    int main = wgini("VERT");
    WidgetState* s = state();
    // The popup is put together by hand: its record goes in the first free slot, its menu handle
    // in the window slot with the same index, and only then is the count raised so that wgsep
    // finds it as an existing widget.
    int popup = s->recordCount;
    newWidgetRecord(s, main - 1, TypePopup);
    s->windows[popup] = reinterpret_cast<win::HWND>(win::CreatePopupMenu());
    s->recordCount++;
    int id = wgsep(popup + 1);
    // The popup at index popup has the ID popup + 1, so the next record has popup + 2. With index
    // 1, the popup is 2 and the separator 3.
    EXPECT_EQ(id, popup + 2);
    EXPECT_EQ(record(id).type, TypeMenuSeparator);
    auto menu = reinterpret_cast<win::HMENU>(s->windows[popup]);
    ASSERT_EQ(win::GetMenuItemCount(menu), 1);
    EXPECT_NE(win::GetMenuState(menu, 0, win::MF_BYPOSITION) & win::MF_SEPARATOR, 0u);
}

// The lines as painted into the main widget's window, read back pixel by pixel.
struct SeparatorLook {
    const char* style;
    // When set, the separator is made with a blue foreground and a yellow background instead of
    // the default colours.
    bool colours;
    // These are COLORREF values with red in the lowest byte, so 0xFF0000 is blue and 0x00FFFF is
    // yellow.
    win::COLORREF first, second;
    // How many rows below the first line the second one is looked for; 0 means there is no second
    // line to check.
    int offset;
};

class SeparatorPainting : public Toolkit, public ::testing::WithParamInterface<SeparatorLook> {};

TEST_P(SeparatorPainting, DrawsTheStyle) {
    const SeparatorLook& look = GetParam();
    swgopt(look.style, "SEPA");
    if (look.colours) {
        swgclr(0.0f, 0.0f, 1.0f, "FORE");
        swgclr(1.0f, 1.0f, 0.0f, "BACK");
    }
    int main = wgini("VERT");
    int separator = wgsep(main);
    // The colours are reset after the separator is made and before it is painted. The expected
    // blue and yellow can therefore only come from what the separator kept at its creation.
    swgclr(0, 0, 0, "RESE");
    reawgt();
    const auto* g = reinterpret_cast<const SeparatorGeometry*>(record(separator).value);
    paintSeparators(state(), -1);
    win::HDC dc = win::GetDC(window(main));
    // The line runs through the middle row of the separator's area: with y 20 and height 16 it is
    // row 28. The column is 4 pixels in from the left end.
    int y = g->y + g->height / 2;
    int x = g->x + 4;
    EXPECT_EQ(win::GetPixel(dc, x, y), look.first);
    if (look.offset > 0) {
        EXPECT_EQ(win::GetPixel(dc, x, y + look.offset), look.second);
    }
    // The line stops one pixel short of the full width. With x 10 and width 100, pixel 109 must
    // look like pixel 110, which is already outside.
    EXPECT_EQ(win::GetPixel(dc, g->x + g->width - 1, y), win::GetPixel(dc, g->x + g->width, y))
        << "the last pixel is left out";
    win::ReleaseDC(window(main), dc);
}

// STAN has its second line directly below the first and takes the foreground colour for the first
// and the background colour for the second. DOUB has two black lines with one row between them,
// and SING has a single line, so its second colour is not read.
const SeparatorLook looks[] = {
    {"STAN", false, 0x646464, 0xFAFAFA, 1},
    {"STAN", true, 0xFF0000, 0x00FFFF, 1},
    {"DOUB", false, 0x000000, 0x000000, 2},
    {"SING", false, 0x000000, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Labels, SeparatorPainting, ::testing::ValuesIn(looks));

TEST_F(Labels, ADashedSeparatorShowsTheButtonFaceInItsGaps) {
    swgopt("DASH", "SEPA");
    int main = wgini("VERT");
    int separator = wgsep(main);
    reawgt();
    const auto* g = reinterpret_cast<const SeparatorGeometry*>(record(separator).value);
    // Here the separator is named by its record index, where the test of the styles passes -1.
    paintSeparators(state(), separator - 1);
    win::HDC dc = win::GetDC(window(main));
    int y = g->y + g->height / 2;
    int black = 0, face = 0;
    // The loop leaves out the last pixel, which the line doesn't reach.
    for (int x = g->x; x < g->x + g->width - 1; ++x) {
        win::COLORREF c = win::GetPixel(dc, x, y);
        black += c == 0;
        face += c == win::GetSysColor(win::COLOR_BTNFACE);
    }
    win::ReleaseDC(window(main), dc);
    EXPECT_GT(black, 0);
    EXPECT_GT(face, 0);
    // The two counts must add up to every pixel looked at, 99 for a width of 100, so no third
    // colour may occur in the line or its gaps.
    EXPECT_EQ(black + face, g->width - 1);
}

} // namespace
