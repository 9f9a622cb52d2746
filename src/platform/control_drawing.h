// Drawing shared by the built-in controls, menus and dialogs: the classic three-dimensional
// edges, arrows, check and radio marks, labels with mnemonics, and the per-paint set-up of a
// control (its font, its colours asked from the parent).
#pragma once

#include "platform/gdi.h"
#include "platform/paint.h"

#include <optional>
#include <string_view>
#include <vector>

namespace win::detail {

// A memory context holding a font, for measuring text in it.
class MeasuringDc {
public:
    explicit MeasuringDc(HFONT font) : dc_(CreateCompatibleDC(nullptr)) { SelectObject(dc_, font); }
    ~MeasuringDc() { DeleteDC(dc_); }
    MeasuringDc(const MeasuringDc&) = delete;
    MeasuringDc& operator=(const MeasuringDc&) = delete;
    HDC get() const { return dc_; }

private:
    HDC dc_;
};

void fillColour(HDC dc, const RECT& rect, COLORREF colour);
void fillSystem(HDC dc, const RECT& rect, int sysColour);
RECT insetRect(const RECT& rect, int dx, int dy);

enum class Edge {
    raised,  // a button: light above and left, dark below and right, two pixels
    sunken,  // a field: the other way round
    pressed, // a pushed button: a dark line, then a shadow line, all round
    etched,  // a groove: shadow then highlight
    frame,   // one pixel in the window frame colour
};
// Draws the edge inside the rectangle.
void drawEdge(HDC dc, const RECT& rect, Edge edge);

enum class Direction { up, down, left, right };
// A filled triangle centred in the rectangle.
void drawArrow(HDC dc, const RECT& rect, Direction direction, COLORREF colour);

// The box of a check box (13 x 13) and the circle of a radio button (12 x 12) with their
// marks, the top left corner at `at`.
void drawCheckBox(HDC dc, POINT at, bool checked, bool enabled, bool pushed);
void drawRadioButton(HDC dc, POINT at, bool checked, bool enabled, bool pushed);
inline constexpr int kCheckBoxSize = 13;
// The tick alone, 7 x 7.
void drawCheckMark(HDC dc, POINT at, COLORREF colour);
inline constexpr int kRadioSize = 12;

// Between an edit control's client edge and its text, left and right.
inline constexpr int kEditMargin = 2;

// Text with its '&' mnemonic underlined, in the DC's text colour; a disabled text is drawn
// grey and embossed. The background mode is transparent.
void drawLabel(HDC dc, std::wstring_view text, RECT rect, UINT format, bool enabled);

// The font a control draws with: the one given by WM_SETFONT, else the standard font.
HFONT controlFont(HWND hwnd);
// The widths of the first 0, 1, ..., n characters of a text in a font.
std::vector<int> prefixWidths(HFONT font, std::wstring_view text);
int fontHeight(HFONT font);

// Images shown by statics and buttons: an icon or a bitmap, its size, and its drawing.
SIZE imageSize(UINT type, LPARAM image);
void drawImage(HDC dc, UINT type, LPARAM image, POINT at);

// One paint of a control: BeginPaint, the control's font selected, default colours set and
// then the parent asked for its own (WM_CTLCOLOR*, which may set colours on the context and
// returns the background brush).
class ControlPainter {
public:
    explicit ControlPainter(HWND hwnd);
    ~ControlPainter();
    ControlPainter(const ControlPainter&) = delete;
    ControlPainter& operator=(const ControlPainter&) = delete;

    HDC dc() const { return paint_.hdc; }
    const RECT& client() const { return client_; }
    // The background brush from the parent (a real brush or a system colour index + 1).
    HBRUSH brush() const { return brush_; }
    bool enabled() const { return enabled_; }
    // The colours the parent left on the context.
    COLORREF textColour() const;
    COLORREF backgroundColour() const;
    void fillBackground() const;

private:
    HWND hwnd_;
    PAINTSTRUCT paint_{};
    RECT client_{};
    HBRUSH brush_ = nullptr;
    HGDIOBJ previousFont_ = nullptr;
    bool enabled_ = true;
};

} // namespace win::detail

namespace win::detail {

struct ScrollBarState;

// The parts of a scroll bar: arrows at both ends, the thumb, and the track either side of it.
enum class ScrollPart { none, lineUp, pageUp, thumb, pageDown, lineDown };
struct ScrollBarLayout {
    RECT lineUp{}, pageUp{}, thumb{}, pageDown{}, lineDown{};
    bool hasThumb = false;
    int trackStart = 0, trackLength = 0; // along the bar, where the thumb can go
    int thumbLength = 0;
};
// The layout of a bar in `rect` with the thumb at `position` (a value of the bar's range).
ScrollBarLayout scrollBarLayout(const RECT& rect, bool vertical, const ScrollBarState& bar,
                                int position);
ScrollPart scrollBarHit(const ScrollBarLayout& layout, POINT point);
// The position of the range at which a thumb whose leading edge is at `edge` (along the bar)
// stands.
int scrollPositionAt(const ScrollBarLayout& layout, const ScrollBarState& bar, int edge);
// Where a scroll request (the low word of WM_VSCROLL's or WM_HSCROLL's wParam, the thumb's
// position in the high word) moves `at`, a position of the bar's range, by steps of `line`
// and `page`; nothing for a request that moves nothing (SB_ENDSCROLL).
std::optional<int> scrolledPosition(const ScrollBarState& bar, WPARAM request, int at, int line,
                                    int page);
// Draws the bar; `pressed` shows that part held down, and the thumb stands at `position`.
void drawScrollBar(HDC dc, const RECT& rect, bool vertical, const ScrollBarState& bar, bool enabled,
                   ScrollPart pressed, int position);

} // namespace win::detail

namespace win::detail {

// A press on a scroll bar, followed until the button is released: arrows and track send
// their request at once, the thumb follows the pointer with SB_THUMBTRACK and ends with
// SB_THUMBPOSITION; every press ends with SB_ENDSCROLL. `bar` is SB_CTL for a scroll bar
// control (the point in its client coordinates; requests to its parent) or SB_HORZ/SB_VERT
// for a window's own bar (the point in window coordinates; requests to the window).
void trackScrollBar(HWND hwnd, int bar, POINT point);
// While a bar is followed: the part held down, and where its thumb is shown.
ScrollPart pressedScrollPart(HWND hwnd, int bar);
int shownScrollPosition(HWND hwnd, int bar);

} // namespace win::detail
