// What the painted controls show, judged by the pixels of their window's image.
#include "image_builders.h"
#include "test_window.h"

#include "common/temp_dir.h"

using namespace win;
using namespace test_images;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kHighlight = RGB(0, 0, 128);

// A popup without border or caption serves as parent, and the tests put their controls into it.
// The colours are read from the parent's image, so they show what really appears there.
class ControlPainting : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
    }
    // The colours shown inside a control's client rectangle.
    std::vector<COLORREF> coloursIn(HWND control, RECT part = {0, 0, 10000, 10000}) {
        // The image covers the whole parent, so a control's pixel is found by way of the screen:
        // the client origin in screen coordinates, less the corner of the image's own rectangle.
        // The part is clipped to the client area, which is why callers may pass one that is too
        // large. Pixels come row by row, so in a part one row high the index is the distance from
        // its left edge. A part outside the control gives an empty result, on which front() must
        // not be called.
        const Surface image = script::snapshot(main);
        RECT client;
        GetClientRect(control, &client);
        POINT origin{0, 0};
        ClientToScreen(control, &origin);
        const RECT at = windowImageRect(main);
        std::vector<COLORREF> colours;
        for (LONG y = std::max<LONG>(part.top, 0); y < std::min<LONG>(part.bottom, client.bottom);
             ++y)
            for (LONG x = std::max<LONG>(part.left, 0);
                 x < std::min<LONG>(part.right, client.right); ++x)
                colours.push_back(
                    colourOfPixel(image.row(origin.y - at.top + y)[origin.x - at.left + x]));
        return colours;
    }
    static bool has(const std::vector<COLORREF>& colours, COLORREF c) {
        return std::find(colours.begin(), colours.end(), c) != colours.end();
    }
    static int count(const std::vector<COLORREF>& colours, COLORREF c) {
        return static_cast<int>(std::count(colours.begin(), colours.end(), c));
    }
    HWND main = nullptr;
};

} // namespace

// The parent answers WM_CTLCOLORSTATIC with a brush after setting colours in the control's device
// context. Without an answer the control shows black text on the usual grey.
TEST_F(ControlPainting, AStaticTakesTheColoursItsParentGives) {
    HBRUSH green = CreateSolidBrush(kGreen);
    struct Case {
        bool answer;     // the parent sets colours and gives a brush
        int mode;        // background mode the parent sets
        COLORREF ground; // the background shown
    } cases[] = {
        {false, OPAQUE, RGB(192, 192, 192)},
        {true, OPAQUE, kGreen},
        {true, TRANSPARENT, kGreen},
    };
    for (const Case& c : cases) {
        handler() = [&](HWND, UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
            // An empty optional leaves the message to its normal handling, which the first case
            // relies on.
            if (message != WM_CTLCOLORSTATIC || !c.answer) return std::nullopt;
            HDC dc = reinterpret_cast<HDC>(wParam);
            SetTextColor(dc, kRed);
            SetBkColor(dc, kGreen);
            SetBkMode(dc, c.mode);
            return reinterpret_cast<LRESULT>(green);
        };
        HWND label = child(main, L"static", L"Fibres", SS_LEFT, 5, {10, 10, 110, 30});
        const std::vector<COLORREF> shown = coloursIn(label);
        EXPECT_EQ(shown.front(), c.ground);
        EXPECT_EQ(has(shown, kRed), c.answer); // the text in the parent's colour
        EXPECT_EQ(has(shown, RGB(0, 0, 0)), !c.answer);
        DestroyWindow(label);
    }
    // The handler refers to the brush and to the loop's variable, so it is taken away before the
    // brush is deleted and before the function ends.
    handler() = nullptr;
    DeleteObject(green);
}

TEST_F(ControlPainting, TheStaticTextFollowsItsAlignment) {
    // In a control 200 pixels wide, a text of 13 starts at (200 - 13) / 2 = 93 when centred and
    // near 187 at the right. The tolerance of 2 allows for letters that do not fill their cells.
    struct Case {
        DWORD style;
        int firstInk;                                             // where the text starts, roughly
    } cases[] = {{SS_LEFT, 0}, {SS_CENTER, 93}, {SS_RIGHT, 186}}; // "ab" is 13 pixels wide
    for (const Case& c : cases) {
        HWND label = child(main, L"static", L"ab", c.style, 5, {10, 10, 210, 30});
        // A single row through the letters is enough: the index of its first pixel that is not
        // grey is where the text starts.
        const std::vector<COLORREF> shown = coloursIn(label, {0, 10, 200, 11});
        const auto ink = std::find_if(shown.begin(), shown.end(),
                                      [](COLORREF p) { return p != RGB(192, 192, 192); });
        ASSERT_NE(ink, shown.end()) << c.style;
        EXPECT_NEAR(ink - shown.begin(), c.firstInk, 2) << c.style;
        DestroyWindow(label);
    }
}

// With SS_EDITCONTROL the text lies as an edit control's does, two pixels in from the left and
// right edges: a text aligned to an edge moves two pixels in, a centred one stays.
TEST_F(ControlPainting, AStaticAsAnEditControlKeepsItsTextOffItsEdges) {
    struct Case {
        DWORD style;
        int shift; // of the ink, SS_EDITCONTROL against none
    } cases[] = {{SS_LEFT, 2}, {SS_CENTER, 0}, {SS_RIGHT, -2}};
    for (const Case& c : cases) {
        // The first and the end position of the ink, without SS_EDITCONTROL in element 0 and with
        // it in element 1.
        std::pair<long, long> inks[2];
        for (int edit : {0, 1}) {
            HWND label = child(main, L"static", L"ab", c.style | (edit ? SS_EDITCONTROL : 0), 5,
                               {10, 10, 210, 30});
            const std::vector<COLORREF> shown = coloursIn(label, {0, 10, 200, 11});
            // True for a pixel that differs from the grey ground, so it finds ink.
            auto paper = [](COLORREF p) { return p != RGB(192, 192, 192); };
            const auto first = std::find_if(shown.begin(), shown.end(), paper);
            const auto last = std::find_if(shown.rbegin(), shown.rend(), paper);
            ASSERT_NE(first, shown.end()) << c.style;
            // The distance from the reverse iterator to rend() is one more than the index of the
            // last ink pixel, so both values count from the left edge.
            inks[edit] = {first - shown.begin(), shown.rend() - last};
            DestroyWindow(label);
        }
        EXPECT_EQ(inks[1].first - inks[0].first, c.shift) << c.style;
        // Both ends must shift alike; a text that was cut or set wider would move only one of
        // them.
        EXPECT_EQ(inks[1].second - inks[0].second, c.shift) << c.style;
    }
}

TEST_F(ControlPainting, AnOwnerDrawnButtonAsksItsParentToDrawWhatChanged) {
    struct Drawn {
        UINT action, state;
        bool operator==(const Drawn&) const = default;
    };
    // The drawing requests in the order they arrive; the order is part of what is checked.
    std::vector<Drawn> drawn;
    handler() = [&](HWND, UINT message, WPARAM, LPARAM lParam) -> std::optional<LRESULT> {
        if (message == WM_DRAWITEM) {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
            EXPECT_EQ(item->CtlType, ODT_BUTTON);
            EXPECT_NE(item->hDC, nullptr);
            drawn.push_back({item->itemAction, item->itemState});
        }
        return std::nullopt;
    };
    HWND button = child(main, L"button", L"OK", BS_OWNERDRAW, 5, {10, 10, 90, 34});
    SetFocus(button); // waits for the first paint
    paintPending(main);
    // The focus was set before the button had ever been painted. The drawing of the whole button
    // therefore comes first and already has the focus state, and the request for the focus change
    // follows.
    EXPECT_EQ(drawn, (std::vector<Drawn>{{ODA_DRAWENTIRE, ODS_FOCUS}, {ODA_FOCUS, ODS_FOCUS}}));
    drawn.clear();
    // There is no paintPending from here on: a change of state or focus asks the parent to draw
    // within the call itself.
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    SendMessageW(button, BM_SETSTATE, FALSE, 0);
    SetFocus(main);
    // The state tells how the button is after the change. Releasing it is still ODA_SELECT but
    // without ODS_SELECTED, and losing the focus leaves a state of 0.
    EXPECT_EQ(drawn, (std::vector<Drawn>{{ODA_SELECT, ODS_SELECTED | ODS_FOCUS},
                                         {ODA_SELECT, ODS_FOCUS},
                                         {ODA_FOCUS, 0}}));
    handler() = nullptr;
}

TEST_F(ControlPainting, MarksShowTheCheckState) {
    for (DWORD kind : {BS_AUTOCHECKBOX, BS_RADIOBUTTON})
        for (bool checked : {false, true}) {
            // The text is empty, so black pixels in the middle can only come from the mark.
            HWND box = child(main, L"button", L"", kind, 5, {10, 10, 110, 30});
            SendMessageW(box, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
            // Inside the mark, within its edge: the box is 13 pixels, the circle 12.
            const RECT middle = kind == BS_RADIOBUTTON ? RECT{4, 8, 8, 12} : RECT{3, 6, 10, 13};
            // White must remain in both states: a check or a dot covers only some of the middle.
            // In a control 20 high the 13 pixel box starts at row 3, so the part from 3, 6 to 10,
            // 13 stays three pixels within its edge.
            const std::vector<COLORREF> inside = coloursIn(box, middle);
            EXPECT_EQ(has(inside, RGB(0, 0, 0)), checked) << kind;
            EXPECT_TRUE(has(inside, RGB(255, 255, 255))) << kind;
            DestroyWindow(box);
        }
}

TEST_F(ControlPainting, APressedButtonLooksSunken) {
    HWND button = child(main, L"button", L"Go", BS_PUSHBUTTON, 5, {10, 10, 90, 34});
    // The top left pixel belongs to the button's edge, which is lit while raised and dark while
    // pressed. It must be read before the state changes.
    const COLORREF raised = coloursIn(button, {0, 0, 1, 1}).front();
    SendMessageW(button, BM_SETSTATE, TRUE, 0);
    const COLORREF pressed = coloursIn(button, {0, 0, 1, 1}).front();
    EXPECT_EQ(raised, RGB(255, 255, 255));
    EXPECT_EQ(pressed, RGB(0, 0, 0));
}

TEST_F(ControlPainting, AFieldShowsItsSelectionAndCaretOnlyWithTheFocus) {
    HWND field = child(main, L"edit", L"abcdef", WS_BORDER, 5, {10, 10, 200, 32});
    // The selection is set while the field has no focus, so it is kept without being shown and
    // appears once the focus arrives.
    SendMessageW(field, EM_SETSEL, 1, 4);
    EXPECT_EQ(count(coloursIn(field), kHighlight), 0);
    SetFocus(field);
    EXPECT_GT(count(coloursIn(field), kHighlight), 50);
    // Equal ends select nothing and put the caret behind the last letter.
    SendMessageW(field, EM_SETSEL, 6, 6);
    EXPECT_EQ(count(coloursIn(field), kHighlight), 0);
    // The caret: a line after the text, as high as the font.
    HDC dc = GetDC(field);
    // The text starts two pixels in from the left, so the caret is looked for in the single column
    // at 2 plus the measured width. A height of 30 is more than the field has and is clipped.
    SIZE all{};
    GetTextExtentPoint32W(dc, L"abcdef", 6, &all);
    ReleaseDC(field, dc);
    EXPECT_GE(count(coloursIn(field, {2 + all.cx, 0, 3 + all.cx, 30}), RGB(0, 0, 0)), 12);
    SetFocus(main);
    // The same column is read again, so the caret must have gone together with the focus.
    EXPECT_EQ(count(coloursIn(field, {2 + all.cx, 0, 3 + all.cx, 30}), RGB(0, 0, 0)), 0);
}

TEST_F(ControlPainting, TheSelectedLineOfAListIsHighlightedUnlessTheListSelectsNothing) {
    for (DWORD style : {DWORD{LBS_NOTIFY}, DWORD{LBS_NOTIFY | LBS_NOSEL}}) {
        HWND list = child(main, L"listbox", L"", style, 5, {10, 10, 110, 90});
        for (const wchar_t* item : {L"a", L"b", L"c"})
            SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(list, LB_SETCURSEL, 1, 0);
        // Lines are 16 pixels high, so item 1 lies in rows 16 to 31. That is up to 1600 pixels,
        // and asking for more than 1000 leaves room for the letter and the edges.
        const std::vector<COLORREF> second = coloursIn(list, {0, 16, 100, 32});
        EXPECT_EQ(count(second, kHighlight) > 1000, !(style & LBS_NOSEL));
        // The line above must stay plain in both styles, so the highlight does not spill over.
        EXPECT_EQ(count(coloursIn(list, {0, 0, 100, 16}), kHighlight), 0);
        DestroyWindow(list);
    }
}

TEST_F(ControlPainting, ImagesShowInStaticsAndButtons) {
    TempDir dir;
    // The icon's pixels are given with red in the high byte, as 0x00FF0000, while a COLORREF such
    // as kRed has red in the low byte. The green bitmap below is the same in either order.
    const Bytes file = icoFile({{16, dib32(
                                         16, [](int, int) { return 0x00FF0000u; },
                                         [](int, int) -> uint8_t { return 255; })}});
    dir.write("red.ico", std::string(file.begin(), file.end()));
    // The icon is read from a file, which must be there until the call returns.
    auto icon = reinterpret_cast<LPARAM>(LoadImageW(
        nullptr, (dir.path() / "red.ico").wstring().c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
    ASSERT_NE(icon, 0);
    HBITMAP bitmap = CreateCompatibleBitmap(nullptr, 8, 8);
    *bitmapSurface(bitmap) = Surface(8, 8, 0x0000FF00); // green
    // The centred places follow from the sizes: an image of 16 in a control of 60 x 40 starts at
    // (60 - 16) / 2 = 22 and (40 - 16) / 2 = 12.
    struct Case {
        const wchar_t* className;
        DWORD style;
        UINT message, type;
        LPARAM image;
        COLORREF colour;
        RECT where; // the image's place in a 60 x 40 control
    } cases[] = {
        {L"static", SS_ICON, STM_SETIMAGE, IMAGE_ICON, icon, kRed, {0, 0, 16, 16}},
        {L"static",
         SS_ICON | SS_CENTERIMAGE,
         STM_SETIMAGE,
         IMAGE_ICON,
         icon,
         kRed,
         {22, 12, 38, 28}},
        {L"static",
         SS_BITMAP,
         STM_SETIMAGE,
         IMAGE_BITMAP,
         reinterpret_cast<LPARAM>(bitmap),
         kGreen,
         {0, 0, 8, 8}},
        {L"button", BS_ICON | BS_CENTER, BM_SETIMAGE, IMAGE_ICON, icon, kRed, {22, 12, 38, 28}},
    };
    for (const Case& c : cases) {
        HWND control = child(main, c.className, L"", c.style, 5, {10, 10, 70, 50});
        SendMessageW(control, c.message, c.type, c.image);
        // Every pixel of the image's place must have its colour.
        EXPECT_EQ(count(coloursIn(control, c.where), c.colour),
                  (c.where.right - c.where.left) * (c.where.bottom - c.where.top))
            << c.style;
        // The whole control must give the same count, so no pixel of the image lies outside its
        // place.
        EXPECT_EQ(count(coloursIn(control), c.colour),
                  (c.where.right - c.where.left) * (c.where.bottom - c.where.top))
            << c.style;
        DestroyWindow(control);
    }
    // The images go only after the controls that showed them have been destroyed.
    DestroyIcon(reinterpret_cast<HICON>(icon));
    DeleteObject(bitmap);
}

TEST_F(ControlPainting, TheFocusDotsStayInStepWhenTheScreenEdgeCutsTheWindow) {
    // A focused button and the selected line of a focused list, drawn whole, then drawn again
    // with the window cut by the screen's left edge, its top edge, and both: every pixel kept
    // is the one the whole control showed at that place.
    struct Control {
        const wchar_t* className;
        DWORD style;
    } controls[] = {{L"button", BS_PUSHBUTTON}, {L"listbox", LBS_NOTIFY}};
    // The control lies 10 pixels inside the window, so the edges cut off 3 columns, then 5 rows,
    // then 3 columns and 4 rows. Each of these shifts is odd in total, so alternating dots counted
    // from the cut corner would come out exactly reversed.
    const POINT places[] = {{-13, 20}, {10, -15}, {-13, -14}};
    for (const Control& c : controls) {
        MoveWindow(main, 10, 20, 400, 300, TRUE);
        HWND control = child(main, c.className, L"Go", c.style, 5, {10, 10, 90, 60});
        // The button is sent the list messages too, as both kinds share this loop; they matter
        // only to the list, whose second line gets the selection.
        for (const wchar_t* item : {L"a", L"b", L"c"})
            SendMessageW(control, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
        SendMessageW(control, LB_SETCURSEL, 1, 0);
        SetFocus(control);
        UpdateWindow(control);
        // A copy, because the control's surface changes with the moves below.
        const Surface whole = *windowSurface(control);
        // The full width of 80 shows that the reference picture was not cut itself.
        ASSERT_EQ(whole.width, 80);
        for (const POINT& place : places) {
            MoveWindow(main, place.x, place.y, 400, 300, TRUE);
            // Without this the control might keep pixels drawn at the earlier place, and the dots
            // would not be drawn afresh.
            InvalidateRect(control, nullptr, TRUE);
            UpdateWindow(control);
            POINT at{0, 0};
            ClientToScreen(control, &at);
            // A client origin left of or above the screen has a negative coordinate, whose size is
            // the number of columns or rows cut off; otherwise nothing is cut.
            const int keptLeft = std::max<int>(0, -at.x), keptTop = std::max<int>(0, -at.y);
            const Surface& cut = *windowSurface(control);
            // The sizes are asserted first because the loop below indexes the whole picture by the
            // cut one's size plus the shift.
            ASSERT_EQ(cut.width, whole.width - keptLeft);
            ASSERT_EQ(cut.height, whole.height - keptTop);
            int differing = 0;
            for (int y = 0; y < cut.height; ++y)
                for (int x = 0; x < cut.width; ++x)
                    differing += cut.row(y)[x] != whole.row(y + keptTop)[x + keptLeft];
            EXPECT_EQ(differing, 0) << c.className << " at " << place.x << "," << place.y;
        }
        DestroyWindow(control);
    }
}
