// The classic look shared by the painted controls, menus and dialogs.
#include "platform/control_drawing.h"

#include "platform/controls.h"
#include "platform/gdi_internal.h"
#include "platform/images.h"
#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <array>

namespace win::detail {

// Paints the raised and sunken look of controls out of plain fills and single pixels, and prepares
// the device context for a control's paint. Edges are one-pixel rings in system colours, while
// check boxes, ticks and the radio dot come from character patterns whose letters markColour turns
// into colours. Labels and images have their own drawing and measuring helpers. ControlPainter
// brackets a paint: its constructor begins it, selects the font and settles the colours and brush,
// drawing then goes through its context, and its destructor ends it.
void fillColour(HDC dc, const RECT& rect, COLORREF colour) {
    HBRUSH brush = CreateSolidBrush(colour);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// FillRect accepts a system colour index plus one in place of a brush handle, so nothing is
// created or deleted here. The added one keeps index 0, COLOR_SCROLLBAR, distinct from a null
// brush.
void fillSystem(HDC dc, const RECT& rect, int sysColour) {
    FillRect(dc, &rect, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(sysColour + 1)));
}

// Nothing is clamped: a rectangle 3 wide inset by 2 comes out with its left edge past its right.
// ring tests for an empty rectangle before it draws.
RECT insetRect(const RECT& rect, int dx, int dy) {
    return {rect.left + dx, rect.top + dy, rect.right - dx, rect.bottom - dy};
}

namespace {

// One ring of an edge: the top and left lines in one colour, the bottom and right in another.
void ring(HDC dc, const RECT& r, int topLeft, int bottomRight) {
    // The inner ring of a very small control can have no area left, and the lines below would then
    // fall outside the rectangle.
    if (isEmpty(r)) return;
    // The top and left lines stop one pixel short, which leaves the top right and bottom left
    // corners to the second colour. In a 10 x 10 rectangle at the origin the top line covers x 0
    // to 8, and the right line takes x 9 from y 0 down.
    fillSystem(dc, {r.left, r.top, r.right - 1, r.top + 1}, topLeft);
    fillSystem(dc, {r.left, r.top, r.left + 1, r.bottom - 1}, topLeft);
    fillSystem(dc, {r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
    fillSystem(dc, {r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

// A small picture: one character per pixel, '.' left alone, others looked up in `colours`.
template <size_t N>
void drawPattern(HDC dc, POINT at, const std::array<const char*, N>& rows,
                 COLORREF (*colourOf)(char, const void*), const void* context) {
    // Rows end at their terminating null, so their lengths need not match. The context pointer is
    // passed through untouched and must suit the colour function given with it.
    for (size_t y = 0; y < N; ++y)
        for (size_t x = 0; rows[y][x] != '\0'; ++x)
            if (rows[y][x] != '.')
                SetPixel(dc, at.x + static_cast<int>(x), at.y + static_cast<int>(y),
                         colourOf(rows[y][x], context));
}

struct MarkColours {
    COLORREF inside;
    COLORREF mark;
};

// The context must point to a MarkColours, since the cast checks nothing. Frame letters read the
// system colours at the time of drawing; 'm', like any letter not listed, gives the mark colour.
COLORREF markColour(char c, const void* context) {
    const auto* colours = static_cast<const MarkColours*>(context);
    switch (c) {
    case 's':
        return GetSysColor(COLOR_BTNSHADOW);
    case 'k':
        return GetSysColor(COLOR_3DDKSHADOW);
    case 'w':
        return GetSysColor(COLOR_BTNHIGHLIGHT);
    case 'l':
        return GetSysColor(COLOR_3DLIGHT);
    case 'i':
        return colours->inside;
    default:
        return colours->mark;
    }
}

} // namespace

// Two-pixel edges are an outer ring and a second one inset by a pixel. The etched edge swaps the
// same two colours between its rings, which makes the line look cut in; frame has no inner ring.
void drawEdge(HDC dc, const RECT& rect, Edge edge) {
    switch (edge) {
    case Edge::raised:
        ring(dc, rect, COLOR_BTNHIGHLIGHT, COLOR_3DDKSHADOW);
        ring(dc, insetRect(rect, 1, 1), COLOR_3DLIGHT, COLOR_BTNSHADOW);
        break;
    case Edge::sunken:
        ring(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        ring(dc, insetRect(rect, 1, 1), COLOR_3DDKSHADOW, COLOR_3DLIGHT);
        break;
    case Edge::pressed:
        ring(dc, rect, COLOR_3DDKSHADOW, COLOR_3DDKSHADOW);
        ring(dc, insetRect(rect, 1, 1), COLOR_BTNSHADOW, COLOR_BTNSHADOW);
        break;
    case Edge::etched:
        ring(dc, rect, COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT);
        ring(dc, insetRect(rect, 1, 1), COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW);
        break;
    case Edge::frame:
        ring(dc, rect, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME);
        break;
    }
}

void drawArrow(HDC dc, const RECT& rect, Direction direction, COLORREF colour) {
    const int width = rect.right - rect.left, height = rect.bottom - rect.top;
    const bool vertical = direction == Direction::up || direction == Direction::down;
    // Rows of 7, 5, 3 and 1 pixels for a bar of standard width, smaller in a smaller box.
    const int rows = std::clamp(std::min(width, height) / 3, 1, 4);
    // The halved sizes are reduced by one first, so in an even box the centre is the pixel left of
    // or above the middle: 16 wide gives left + 7.
    const int cx = rect.left + (width - 1) / 2, cy = rect.top + (height - 1) / 2;
    HBRUSH brush = CreateSolidBrush(colour);
    for (int i = 0; i < rows; ++i) {
        // Half the row's length without its centre pixel, so four rows run 3, 2, 1, 0 and are 7,
        // 5, 3 and 1 pixels long.
        const int half = rows - 1 - i; // the widest row first
        // Offset of the row from the centre along the pointing direction. With four rows, down and
        // right run -2, -1, 0, 1 and put the tip last; up and left run 1, 0, -1, -2, so the wide
        // base lies at the far side and the tip still points outwards.
        const int along = (direction == Direction::down || direction == Direction::right)
                              ? i - rows / 2
                              : rows - 1 - i - rows / 2;
        RECT r = vertical ? RECT{cx - half, cy + along, cx + half + 1, cy + along + 1}
                          : RECT{cx + along, cy - half, cx + along + 1, cy + half + 1};
        FillRect(dc, &r, brush);
    }
    DeleteObject(brush);
}

constexpr std::array<const char*, 7> tickRows = {"......m", ".....mm", "m...mmm", "mm.mmm.",
                                                 "mmmmm..", ".mmm...", "..m...."};

// The dots of the pattern are skipped, so whatever background the caller has painted shows around
// the tick.
void drawCheckMark(HDC dc, POINT at, COLORREF colour) {
    const MarkColours colours{colour, colour};
    drawPattern(dc, at, tickRows, markColour, &colours);
}

void drawCheckBox(HDC dc, POINT at, bool checked, bool enabled, bool pushed) {
    static constexpr std::array<const char*, 13> box = {
        "ssssssssssssw", "skkkkkkkkkklw", "skiiiiiiiiilw", "skiiiiiiiiilw", "skiiiiiiiiilw",
        "skiiiiiiiiilw", "skiiiiiiiiilw", "skiiiiiiiiilw", "skiiiiiiiiilw", "skiiiiiiiiilw",
        "skiiiiiiiiilw", "slllllllllllw", "wwwwwwwwwwwww"};
    // Pushing greys only the inside, as disabling does; the mark's colour depends on the enabled
    // state alone.
    const MarkColours colours{GetSysColor(enabled && !pushed ? COLOR_WINDOW : COLOR_BTNFACE),
                              GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)};
    drawPattern(dc, at, box, markColour, &colours);
    // The inside of the box spans pixels 2 to 10, so a 7 x 7 tick at offset 3 covers 3 to 9 and
    // leaves one clear pixel all round.
    if (checked) drawPattern(dc, {at.x + 3, at.y + 3}, tickRows, markColour, &colours);
}

void drawRadioButton(HDC dc, POINT at, bool checked, bool enabled, bool pushed) {
    // The rows of a circle 12 pixels across: its outer ring is shadow above and left and
    // highlight below and right; the ring inside it dark and light; then the inside.
    static constexpr int spans[kRadioSize][2] = {{4, 7},  {2, 9},  {1, 10}, {1, 10},
                                                 {0, 11}, {0, 11}, {0, 11}, {0, 11},
                                                 {1, 10}, {1, 10}, {2, 9},  {4, 7}};
    // Spans are inclusive at both ends. The test of y must come before the table is indexed,
    // because the neighbour checks ask about rows -1 and 12.
    auto inside = [](int x, int y) {
        return y >= 0 && y < kRadioSize && x >= spans[y][0] && x <= spans[y][1];
    };
    // A pixel is on the outer ring when it is in the circle and one of its four direct neighbours
    // is not.
    auto outer = [&](int x, int y) {
        return inside(x, y) &&
               (!inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1));
    };
    const COLORREF fill = GetSysColor(enabled && !pushed ? COLOR_WINDOW : COLOR_BTNFACE);
    for (int y = 0; y < kRadioSize; ++y)
        for (int x = spans[y][0]; x <= spans[y][1]; ++x) {
            // Splits the circle along the diagonal from bottom left to top right; pixels with x +
            // y equal to 11 count as lower right. Pixel (0, 5) is outer with sum 5 and becomes
            // shadow, (1, 5) touches it and becomes dark shadow, and (11, 5) becomes highlight.
            const bool upperLeft = x + y < kRadioSize - 1;
            COLORREF colour = fill;
            if (outer(x, y))
                colour = GetSysColor(upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
            else if (outer(x - 1, y) || outer(x + 1, y) || outer(x, y - 1) || outer(x, y + 1))
                colour = GetSysColor(upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
            SetPixel(dc, at.x + x, at.y + y, colour);
        }
    if (!checked) return;
    static constexpr std::array<const char*, 4> dot = {".mm.", "mmmm", "mmmm", ".mm."};
    const MarkColours colours{fill, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT)};
    drawPattern(dc, {at.x + 4, at.y + 4}, dot, markColour, &colours);
}

void drawLabel(HDC dc, std::wstring_view text, RECT rect, UINT format, bool enabled) {
    const int mode = SetBkMode(dc, TRANSPARENT);
    // The copy gives DrawTextW a valid pointer even for an empty view; the length is passed
    // separately.
    const std::wstring copy(text);
    const int count = static_cast<int>(copy.size());
    if (enabled) {
        DrawTextW(dc, copy.c_str(), count, &rect, format);
    } else {
        // The highlight copy, one pixel down and right, must go first so that the grey text lies
        // on top of it and only its lower right rim shows.
        const COLORREF previous = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
        RECT shifted = {rect.left + 1, rect.top + 1, rect.right + 1, rect.bottom + 1};
        DrawTextW(dc, copy.c_str(), count, &shifted, format);
        SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        DrawTextW(dc, copy.c_str(), count, &rect, format);
        SetTextColor(dc, previous);
    }
    SetBkMode(dc, mode);
}

// The caller does not own the result and must not delete it. A handle with no live window gets the
// stock font as well.
HFONT controlFont(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    if (w != nullptr && w->font != nullptr) return w->font;
    return GetStockObject(DEFAULT_GUI_FONT);
}

// The result has one entry more than the text has characters and starts with 0, so an empty text
// gives {0} and back() is valid for callers. Prefixes are measured whole rather than summed from
// single characters, at the price of one measuring call per character.
std::vector<int> prefixWidths(HFONT font, std::wstring_view text) {
    MeasuringDc dc(font);
    std::vector<int> widths(text.size() + 1, 0);
    const std::wstring copy(text);
    for (size_t n = 1; n <= copy.size(); ++n) {
        SIZE size{};
        GetTextExtentPoint32W(dc.get(), copy.c_str(), static_cast<int>(n), &size);
        widths[n] = size.cx;
    }
    return widths;
}

int fontHeight(HFONT font) {
    MeasuringDc dc(font);
    TEXTMETRICW tm{};
    GetTextMetricsW(dc.get(), &tm);
    return tm.tmHeight;
}

SIZE imageSize(UINT type, LPARAM image) {
    if (image == 0) return {0, 0};
    if (type == IMAGE_ICON) {
        ICONINFO info{};
        if (!GetIconInfo(reinterpret_cast<HICON>(image), &info)) return {0, 0};
        BITMAP bm{};
        GetObjectW(info.hbmColor, sizeof bm, &bm);
        // GetIconInfo creates both bitmaps for the caller, so they have to be deleted here or
        // every size query would leak them.
        DeleteObject(info.hbmColor);
        DeleteObject(info.hbmMask);
        return {bm.bmWidth, bm.bmHeight};
    }
    BITMAP bm{};
    if (GetObjectW(reinterpret_cast<HBITMAP>(image), sizeof bm, &bm) == 0) return {0, 0};
    return {bm.bmWidth, bm.bmHeight};
}

void drawImage(HDC dc, UINT type, LPARAM image, POINT at) {
    if (image == 0) return;
    if (type == IMAGE_ICON) {
        // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size.
        DrawIconEx(dc, at.x, at.y, reinterpret_cast<HICON>(image), 0, 0, 0, nullptr, DI_NORMAL);
        return;
    }
    // Copied straight from the bitmap's pixels: the bitmap may still be selected elsewhere.
    const Surface* pixels = bitmapSurface(reinterpret_cast<HBITMAP>(image));
    HDC handle = gdi::liveDc(dc);
    if (pixels == nullptr || handle == nullptr) return;
    const gdi::Canvas c = gdi::canvasOf(handle);
    if (c.empty()) return;
    for (int y = 0; y < pixels->height; ++y) {
        // Moves the row from the context's coordinates to the surface's, in 64 bits so the sums
        // cannot overflow an int. The clip box is the only limit applied to the write below, which
        // therefore relies on it lying within the surface.
        const long long ty = static_cast<long long>(at.y) + y + c.originY;
        if (ty < c.clipTop || ty >= c.clipBottom) continue;
        for (int x = 0; x < pixels->width; ++x) {
            const long long tx = static_cast<long long>(at.x) + x + c.originX;
            if (tx >= c.clipLeft && tx < c.clipRight)
                c.surface->row(static_cast<int>(ty))[tx] = pixels->row(y)[x];
        }
    }
}

// --- ControlPainter ----------------------------------------------------------------------------

ControlPainter::ControlPainter(HWND hwnd) : hwnd_(hwnd) {
    BeginPaint(hwnd, &paint_);
    GetClientRect(hwnd, &client_);
    enabled_ = IsWindowEnabled(hwnd) != FALSE;
    HDC dc = paint_.hdc;
    if (dc == nullptr) return;
    // The previous font is kept for the destructor, which puts it back before the paint ends.
    previousFont_ = SelectObject(dc, controlFont(hwnd));
    const UINT message = controlColourMessage(hwnd);
    const bool field = message == WM_CTLCOLOREDIT || message == WM_CTLCOLORLISTBOX;
    // Defaults go onto the context before the parent is asked, so colours the parent sets replace
    // them and those it leaves alone stay valid.
    SetTextColor(dc, GetSysColor(message == WM_CTLCOLORBTN ? COLOR_BTNTEXT : COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(field ? COLOR_WINDOW : COLOR_BTNFACE));
    const int defaultColour = message == WM_CTLCOLORSCROLLBAR ? COLOR_SCROLLBAR
                              : field                         ? COLOR_WINDOW
                                                              : COLOR_BTNFACE;
    brush_ = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(defaultColour + 1));
    // With no colour message for this control the parent is not consulted and the default brush
    // stands.
    if (message == 0) return;
    HWND parent = GetParent(hwnd);
    const LRESULT answer = parent != nullptr
                               ? SendMessageW(parent, message, reinterpret_cast<WPARAM>(dc),
                                              reinterpret_cast<LPARAM>(hwnd))
                               : DefWindowProcW(hwnd, message, reinterpret_cast<WPARAM>(dc),
                                                reinterpret_cast<LPARAM>(hwnd));
    // A zero answer means no brush was supplied, so the default stays. A returned brush is only
    // borrowed: the destructor does not delete it.
    if (answer != 0) brush_ = reinterpret_cast<HBRUSH>(answer);
}

ControlPainter::~ControlPainter() {
    if (paint_.hdc != nullptr) {
        // The font goes back while the context is still valid; after EndPaint it may no longer be
        // used.
        SelectObject(paint_.hdc, previousFont_);
        EndPaint(hwnd_, &paint_);
    }
}

// Reads the context at the time of the call, so a colour set since construction, such as the edit
// control's grey for a disabled field, is what comes back.
COLORREF ControlPainter::textColour() const {
    return GetTextColor(paint_.hdc);
}

COLORREF ControlPainter::backgroundColour() const {
    return GetBkColor(paint_.hdc);
}

void ControlPainter::fillBackground() const {
    // FillRect returns 0 when it fails, for instance on a brush handle that is not valid; the
    // button face then keeps the control from staying unpainted.
    if (FillRect(paint_.hdc, &client_, brush_) == 0) fillSystem(paint_.hdc, client_, COLOR_BTNFACE);
}

} // namespace win::detail
