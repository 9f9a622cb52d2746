/*
 * Checks painting from the request to the pixels: how invalid rectangles are gathered, erased and
 * clipped, how children, owned windows and menu bars make up a window's image, and what is stored
 * for windows larger than the screen or when memory runs out. The tests usually fill a window with
 * a known colour, invalidate or move it, have the paint sent, and compare single pixels. Those are
 * read from the image of the top window, so clipping and stacking are tested along with the
 * drawing.
 */
#include "test_window.h"

#include "platform/allocation.h"

#include <climits>

using namespace win;

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kFace = RGB(192, 192, 192);

// Windows takes a system colour index plus one in place of a brush handle; the one added keeps
// index 0 apart from a null brush.
HBRUSH systemBrush(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1));
}

COLORREF colourAt(const Surface& s, int x, int y) {
    return colourOfPixel(s.row(y)[x]);
}

void fillClient(HWND hwnd, COLORREF colour) {
    HDC dc = GetDC(hwnd);
    HBRUSH brush = CreateSolidBrush(colour);
    // Larger than the client areas filled through it, and clipped to them. It reaches client
    // coordinates up to 999 only, so a window whose visible part starts farther out needs a
    // rectangle of its own.
    const RECT everything{-1000, -1000, 1000, 1000};
    FillRect(dc, &everything, brush);
    DeleteObject(brush);
    ReleaseDC(hwnd, dc);
}

// The window's client pixels as its image shows them.
COLORREF clientPixel(HWND hwnd, int x, int y) {
    // Goes from client to screen coordinates and then to the image of the top window, as the image
    // need not start at the client origin: with a menu bar it starts above it.
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    HWND top = hwnd;
    // The style is tested as well because GetParent gives the owner of a popup, and an owned popup
    // has an image of its own.
    while (GetParent(top) != nullptr && (GetWindowLongPtrW(top, GWL_STYLE) & WS_CHILD))
        top = GetParent(top);
    const RECT image = windowImageRect(top);
    return colourAt(windowImage(top), p.x - image.left, p.y - image.top);
}

// Gives each test a visible popup window whose class has the button face colour as its background,
// already painted once so that no first paint is pending. The brush belongs to the window class
// rather than to the window, so TearDown takes it off again while the window still exists, or it
// would reach later tests.
class Painting : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        main = topLevel(L"Main", WS_POPUP | WS_VISIBLE);
        SetClassLongW(main, GCL_HBRBACKGROUND,
                      reinterpret_cast<LONG_PTR>(systemBrush(COLOR_BTNFACE)));
        UpdateWindow(main);
    }
    void TearDown() override {
        SetClassLongW(main, GCL_HBRBACKGROUND, 0);
        PlatformTest::TearDown();
    }
    HWND main = nullptr;
};

} // namespace

TEST_F(Painting, BeginPaintErasesAndClipsToTheUpdateRectangle) {
    struct Case {
        const RECT* invalid;
        BOOL erase;
        RECT expectedPaint;
        COLORREF inside; // at (15, 15)
    };
    // The point (15, 15) lies inside this part and (35, 25) outside it, so one probe shows the
    // erase and the other that nothing beyond was touched.
    static const RECT part{10, 10, 30, 20};
    const Case cases[] = {
        {&part, TRUE, part, kFace},
        {&part, FALSE, part, kBlue},
        {nullptr, TRUE, {0, 0, 400, 300}, kFace},
    };
    for (const Case& c : cases) {
        // A colour other than the background, so that an erase shows: kFace where it happened,
        // kBlue where it did not.
        fillClient(main, kBlue);
        std::optional<PAINTSTRUCT> seen;
        handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
            // WM_ERASEBKGND is passed on too, so the default treatment fills with the class brush
            // during BeginPaint.
            if (message != WM_PAINT) return std::nullopt;
            PAINTSTRUCT ps;
            BeginPaint(hwnd, &ps);
            seen = ps;
            EndPaint(hwnd, &ps);
            return 0;
        };
        InvalidateRect(main, c.invalid, c.erase);
        UpdateWindow(main);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->rcPaint.left, c.expectedPaint.left);
        EXPECT_EQ(seen->rcPaint.top, c.expectedPaint.top);
        EXPECT_EQ(seen->rcPaint.right, c.expectedPaint.right);
        EXPECT_EQ(seen->rcPaint.bottom, c.expectedPaint.bottom);
        // False in each case: either no erase was asked for, or the default treatment has done it.
        EXPECT_FALSE(seen->fErase);
        EXPECT_EQ(clientPixel(main, 15, 15), c.inside);
        EXPECT_EQ(clientPixel(main, 35, 25), c.invalid ? kBlue : c.inside); // outside the part
        EXPECT_EQ(updateRect(main).right, 0);                               // validated
    }
}

TEST_F(Painting, DrawingOutsideTheUpdateRectangleIsClippedAway) {
    fillClient(main, kBlue);
    handler() = [](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        HBRUSH red = CreateSolidBrush(kRed);
        // Far more than the invalid part; the context from BeginPaint has to cut it down.
        const RECT all{0, 0, 400, 300};
        FillRect(dc, &all, red);
        DeleteObject(red);
        EndPaint(hwnd, &ps);
        return 0;
    };
    const RECT part{100, 50, 120, 60};
    InvalidateRect(main, &part, FALSE);
    UpdateWindow(main);
    EXPECT_EQ(clientPixel(main, 100, 50), kRed);
    // Right and bottom edges are exclusive: for {100, 50, 120, 60} the last pixel inside is (119,
    // 59), and x = 120 is already outside.
    EXPECT_EQ(clientPixel(main, 119, 59), kRed);
    EXPECT_EQ(clientPixel(main, 120, 59), kBlue);
    EXPECT_EQ(clientPixel(main, 99, 50), kBlue);
}

TEST_F(Painting, AnEraseLeftUndoneIsReportedByFErase) {
    BOOL erase = FALSE;
    handler() = [&](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Returning 0 says that the background was not erased, so BeginPaint leaves fErase set for
        // the painter to do it.
        if (message == WM_ERASEBKGND) return 0; // not erased
        if (message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        BeginPaint(hwnd, &ps);
        erase = ps.fErase;
        EndPaint(hwnd, &ps);
        return 0;
    };
    InvalidateRect(main, nullptr, TRUE);
    UpdateWindow(main);
    EXPECT_TRUE(erase);
}

TEST_F(Painting, TheBackgroundIsTheClassBrushOfTheMomentOfErasing) {
    for (COLORREF colour : {kRed, kBlue}) {
        HBRUSH brush = CreateSolidBrush(colour);
        // Changed after the window was made: the second round turns blue only if the brush is
        // looked up at each erase.
        SetClassLongW(main, GCL_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
        InvalidateRect(main, nullptr, TRUE);
        UpdateWindow(main);
        EXPECT_EQ(clientPixel(main, 5, 5), colour);
        DeleteObject(brush);
    }
}

TEST_F(Painting, InvalidRectanglesGrowIntoOneUpdateRectangleAndOnePaint) {
    drain();
    received().clear();
    // The update rectangle is the smallest one around a and b: left 10 from a, top 5 and right 60
    // from b, bottom 20 from a. The third lies wholly outside the 400 x 300 client area and must
    // not stretch it.
    const RECT a{10, 10, 20, 20}, b{50, 5, 60, 15}, outside{500, 500, 600, 600};
    InvalidateRect(main, &a, FALSE);
    InvalidateRect(main, &b, FALSE);
    InvalidateRect(main, &outside, FALSE);
    const RECT u = updateRect(main);
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.top, 5);
    EXPECT_EQ(u.right, 60);
    EXPECT_EQ(u.bottom, 20);
    drain();
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 1u);

    InvalidateRect(main, &outside, TRUE); // nothing of the window: no paint
    drain();
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 1u);

    InvalidateRect(main, &a, TRUE);
    // Validating the whole window withdraws the request just made, so the count of paints stays at
    // one.
    ValidateRect(main, nullptr);
    drain();
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 1u);
}

TEST_F(Painting, AChildDrawsIntoItsOwnPixelsAtItsPlaceAndOnTopOfItsParent) {
    HWND inner = child(main, L"Recording", L"", WS_BORDER, 5, {20, 30, 60, 50});
    // The child is filled first on purpose: if both drew into the same pixels, the parent's blue
    // would cover its red.
    fillClient(inner, kRed);
    fillClient(main, kBlue); // the parent's drawing does not spoil the child
    struct Probe {
        int x, y;
        COLORREF expected;
    } probes[] = {
        {21, 31, kRed},         {58, 48, kRed},         // inside the border
        {20, 30, RGB(0, 0, 0)}, {59, 49, RGB(0, 0, 0)}, // the border
        {19, 30, kBlue},        {60, 40, kBlue},        // beside the child
    };
    for (const Probe& p : probes) EXPECT_EQ(clientPixel(main, p.x, p.y), p.expected) << p.x;
    RECT client;
    GetClientRect(inner, &client);
    // The child is 60 - 20 = 40 wide, and a border of one pixel on each side leaves 38.
    EXPECT_EQ(client.right, 38); // the border is outside the client area
}

TEST_F(Painting, AChildIsClippedToItsParent) {
    // Only the first 20 x 20 pixels of this child fit into its 400 x 300 parent. The image keeps
    // the parent's size, and its last pixel (399, 299) shows the child's (19, 19).
    HWND inner = child(main, L"Recording", L"", 0, 5, {380, 280, 480, 380});
    fillClient(inner, kRed);
    const Surface image = windowImage(main);
    EXPECT_EQ(image.width, 400);
    EXPECT_EQ(image.height, 300);
    EXPECT_EQ(colourAt(image, 399, 299), kRed);
}

TEST_F(Painting, ContextsAreReleasedOnceAndEndWithTheirWindow) {
    HWND inner = child(main, L"Recording", L"", 0, 5);
    HDC dc = GetDC(inner);
    ASSERT_NE(dc, nullptr);
    // A release that names the wrong window fails and leaves the context held, so the right one
    // still succeeds afterwards, but only once.
    EXPECT_EQ(ReleaseDC(main, dc), 0); // not that window's
    EXPECT_EQ(ReleaseDC(inner, dc), 1);
    EXPECT_EQ(ReleaseDC(inner, dc), 0);

    HDC kept = GetDC(inner);
    DestroyWindow(inner);
    EXPECT_EQ(SetPixel(kept, 0, 0, kRed), CLR_INVALID); // the context went with the window
    EXPECT_EQ(ReleaseDC(inner, kept), 0);
}

TEST_F(Painting, TheScreenContextCoversTheScreen) {
    HDC dc = GetDC(nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 1280);
    // The far corner, to show that the context reaches the last pixel of the screen.
    EXPECT_EQ(SetPixel(dc, 1279, 1023, kRed), kRed);
    EXPECT_EQ(GetPixel(dc, 1279, 1023), kRed);
    EXPECT_EQ(ReleaseDC(nullptr, dc), 1);
}

TEST_F(Painting, TheImageOfACaptionedWindowIsItsMenuBarAndClientArea) {
    HMENU bar = CreateMenu();
    AppendMenuW(bar, MF_STRING, 100, L"&File");
    HWND framed = topLevel(L"Framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, nullptr, bar);
    fillClient(framed, kRed);
    const Surface image = windowImage(framed);
    RECT client;
    GetClientRect(framed, &client);
    EXPECT_EQ(image.width, client.right);
    // The caption and the frame are left out; only the height of the menu bar is added to the
    // client area.
    EXPECT_EQ(image.height, client.bottom + GetSystemMetrics(SM_CYMENU));
    EXPECT_EQ(colourAt(image, 0, 0), kFace); // the menu bar
    EXPECT_EQ(colourAt(image, 0, image.height - 1), kRed);
    const RECT where = windowImageRect(framed);
    POINT origin{0, 0};
    ClientToScreen(framed, &origin);
    EXPECT_EQ(where.left, origin.x);
    // The image starts one menu bar above the client origin, and this is the offset clientPixel
    // relies on.
    EXPECT_EQ(where.top, origin.y - GetSystemMetrics(SM_CYMENU));
}

TEST_F(Painting, PendingPaintsAreSentForTheWindowItsChildrenAndWhatItOwns) {
    HWND inner = child(main, L"Recording", L"", 0, 5);
    HWND owned = topLevel(L"Owned", WS_POPUP | WS_VISIBLE, main);
    drain();
    received().clear();
    InvalidateRect(main, nullptr, FALSE);
    InvalidateRect(inner, nullptr, FALSE);
    InvalidateRect(owned, nullptr, FALSE);
    // Called on main alone, without running the loop; the paints of the child and of the owned
    // popup have to come from this call.
    paintPending(main);
    EXPECT_EQ(messagesTo(main, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(messagesTo(inner, {WM_PAINT}).size(), 1u);
    EXPECT_EQ(messagesTo(owned, {WM_PAINT}).size(), 1u);
}

TEST_F(Painting, AWindowLargerThanTheScreenKeepsThePixelsOfWhatCanBeSeenAlone) {
    // Sizes past what a window can have are held at its largest side.
    HWND inner = child(main, L"Recording", L"", 0, 5, {0, 0, 0, 0});
    // The child starts left of and above its parent, so the parent's (0, 0) shows the child's
    // client point (100, 50).
    MoveWindow(inner, -100, -50, INT_MAX, INT_MAX, TRUE);
    RECT place{};
    GetWindowRect(inner, &place);
    EXPECT_EQ(place.right - place.left, maxWindowSide);
    EXPECT_EQ(place.bottom - place.top, maxWindowSide);
    fillClient(inner, kRed);
    // Its pixels are those of the parent's client area that it covers, 400 x 300.
    const Surface* pixels = windowSurface(inner);
    ASSERT_NE(pixels, nullptr);
    // Storage follows what can be seen, not the size of the window, which would need far too much
    // memory at these sides.
    EXPECT_EQ(pixels->width, 400);
    EXPECT_EQ(pixels->height, 300);
    EXPECT_EQ(clientPixel(main, 0, 0), kRed);
    EXPECT_EQ(clientPixel(main, 399, 299), kRed);
    // The image of a window past the screen's edges ends there.
    HWND wide = CreateWindowExW(0, L"Recording", L"", WS_POPUP | WS_VISIBLE, 100, 200, INT_MAX,
                                65536, nullptr, nullptr, nullptr, nullptr);
    const Surface image = windowImage(wide);
    // The window starts at x = 100, so on a screen 1280 wide 1180 columns remain.
    EXPECT_EQ(image.width, GetSystemMetrics(SM_CXSCREEN) - 100);
    EXPECT_EQ(image.height, GetSystemMetrics(SM_CYSCREEN) - 200);
    DestroyWindow(wide);
    // One that starts past the screen's left and top edges keeps the part on the screen alone,
    // and says where in the window it starts.
    HWND behind = CreateWindowExW(0, L"Recording", L"", WS_POPUP | WS_VISIBLE, -30000, -20000,
                                  INT_MAX, INT_MAX, nullptr, nullptr, nullptr, nullptr);
    HDC dc = GetDC(behind);
    HBRUSH blue = CreateSolidBrush(kBlue);
    // fillClient would not reach here: the visible part starts at client point (30000, 20000), far
    // past its 1000.
    const RECT whole{0, 0, maxWindowSide, maxWindowSide};
    FillRect(dc, &whole, blue);
    DeleteObject(blue);
    ReleaseDC(behind, dc);
    POINT origin{};
    const Surface seen = windowImage(behind, &origin);
    EXPECT_EQ(seen.width, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(seen.height, GetSystemMetrics(SM_CYSCREEN));
    // The window's left edge is at -30000, so the screen's column 0 is the window's column 30000.
    EXPECT_EQ(origin.x, 30000);
    EXPECT_EQ(origin.y, 20000);
    EXPECT_EQ(colourAt(seen, 0, 0), kBlue);
    EXPECT_EQ(colourAt(seen, seen.width - 1, seen.height - 1), kBlue);
    // Its right edge is at -40000 + 200 = -39800, so no column is left on the screen.
    MoveWindow(behind, -40000, 0, 200, 100, TRUE); // wholly past the left edge
    EXPECT_EQ(windowImage(behind).width, 0);
    DestroyWindow(behind);
}

// A captioned window with a menu bar smaller than its frame parts has an inverted image
// rectangle: its image is empty, and when it grows again it shows its contents.
TEST_F(Painting, AWindowSmallerThanItsFramePartsHasAnEmptyImageUntilItGrows) {
    // A negative side counts as 0, so a surface can be made from an inverted rectangle without
    // asking for a huge amount of memory.
    EXPECT_EQ(Surface(-15, 40).pixels.size(), 0u);
    EXPECT_EQ(Surface(40, -15).width, 0);
    HWND framed = CreateWindowExW(0, L"Recording", L"Framed", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10,
                                  0, 112, 16, nullptr, CreateMenu(), nullptr, nullptr);
    const RECT place = windowImageRect(framed);
    // Makes sure that the chosen size really gives an inverted rectangle; otherwise the checks
    // below would test an ordinary small window.
    ASSERT_LT(place.bottom, place.top);
    // Starts at a value other than 0, so that the check below shows windowImage writes it for an
    // empty image too.
    POINT origin{1, 1};
    const Surface image = windowImage(framed, &origin);
    EXPECT_EQ(image.width, 0);
    EXPECT_EQ(image.height, 0);
    EXPECT_EQ(origin.x, 0);
    MoveWindow(framed, 10, 0, 200, 150, TRUE);
    fillClient(framed, kRed);
    EXPECT_EQ(clientPixel(framed, 5, 5), kRed);
    DestroyWindow(framed);
}

TEST_F(Painting, WhatAMoveBringsIntoSightIsPaintedAgain) {
    // A child four times as wide as its parent paints its left part red, the rest blue.
    HWND inner = child(main, L"Recording", L"", 0, 5, {0, 0, 1600, 300});
    handler() = [inner](HWND hwnd, UINT message, WPARAM, LPARAM) -> std::optional<LRESULT> {
        // Only the wide child is painted here; the parent's messages go to the default treatment.
        if (hwnd != inner || message != WM_PAINT) return std::nullopt;
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        // In the child's client coordinates. At first its columns 0 to 399 are in sight, all red;
        // after the move to -1000 it is columns 1000 to 1399, all blue.
        const RECT left{0, 0, 800, 300}, right{800, 0, 1600, 300};
        HBRUSH red = CreateSolidBrush(kRed), blue = CreateSolidBrush(kBlue);
        FillRect(dc, &left, red);
        FillRect(dc, &right, blue);
        DeleteObject(red);
        DeleteObject(blue);
        EndPaint(hwnd, &ps);
        return 0;
    };
    paintPending(main);
    EXPECT_EQ(windowSurface(inner)->width, 400);
    EXPECT_EQ(clientPixel(main, 10, 10), kRed);
    // Moved left as a scrolled view moves its contents: the right part comes into sight.
    MoveWindow(inner, -1000, 0, 1600, 300, TRUE);
    paintPending(main);
    // The parent's x = 10 now shows the child's column 1010. The stored pixels covered only the
    // red part, so blue can come only from a new paint.
    EXPECT_EQ(clientPixel(main, 10, 10), kBlue);
    EXPECT_EQ(windowSurface(inner)->width, 400);
}

TEST_F(Painting, PixelsThatCannotBeHadAreReportedAndThePaintDrawsNowhere) {
    // Static so that the lambda can reach it without a capture, and set to 0 apart from that
    // because a static keeps its value if the test is repeated.
    static int reports = 0;
    reports = 0;
    rtl::setNoMemoryReport([] { ++reports; });
    HWND inner = child(main, L"Recording", L"", 0, 5, {0, 0, 200, 100});
    // The fault covers the first drawing, the growth and the pending paint, and is lifted before
    // the results are checked.
    rtl::failAllocation(0, true);
    fillClient(inner, kRed);
    RECT bigger{0, 0, 300, 200};
    MoveWindow(inner, 0, 0, bigger.right, bigger.bottom, TRUE);
    paintPending(main);
    rtl::clearAllocationFault();
    rtl::setNoMemoryReport(nullptr);
    EXPECT_GE(reports, 1);
    // The surface can still be asked for, but it is empty; drawing into it had to be harmless.
    EXPECT_EQ(windowSurface(inner)->width, 0);
    // With memory again, the window is painted as usual.
    fillClient(inner, kRed);
    // The point (250, 150) lies beyond the first size of 200 x 100, so it also shows that the move
    // made without memory took effect.
    EXPECT_EQ(clientPixel(main, 250, 150), kRed);
}
