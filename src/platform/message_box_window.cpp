// The window of a message box: icon, text and buttons, laid out as the classic message box
// and centred on the screen. A text too tall for the screen is wrapped wider, and when it is
// still too tall it scrolls in a view as high as the screen allows, so that the caption and the
// buttons are always on the screen.
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <optional>

namespace win::detail {

namespace {

constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 8;
constexpr int kWidestText = 420;
constexpr int kButtonsGap = 16; // between the text and the buttons
constexpr int kTextId = 0xFFFF, kTextViewId = 0xFFFE;

const wchar_t* buttonText(int id) {
    switch (id) {
    case IDCANCEL:
        return L"Cancel";
    case IDYES:
        return L"&Yes";
    case IDNO:
        return L"&No";
    default:
        return L"OK";
    }
}

OpenBox* boxOf(HWND hwnd) {
    return reinterpret_cast<OpenBox*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Cancel answers the box when it has that button, or when OK is its only one.
void cancel(OpenBox& box) {
    const std::vector<int> buttons = boxButtons(box.style);
    if (std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end())
        box.answer = IDCANCEL;
    else if (buttons.size() == 1)
        box.answer = buttons.front();
}

// The icon of the style: a red stop sign, a question mark, a yellow warning triangle or a
// blue information mark.
void drawBoxIcon(HDC dc, UINT style, POINT at) {
    const UINT kind = style & 0xF0;
    if (kind == 0) return;
    HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
    COLORREF fill = RGB(255, 255, 255), mark = RGB(0, 0, 0);
    const wchar_t* sign = L"";
    HBRUSH brush = nullptr;
    if (kind == MB_ICONEXCLAMATION) {
        brush = CreateSolidBrush(RGB(255, 255, 0));
        HGDIOBJ previous = SelectObject(dc, brush);
        const POINT triangle[] = {{at.x + 15, at.y + 1}, {at.x + 30, at.y + 29}, {at.x, at.y + 29}};
        Polygon(dc, triangle, 3);
        SelectObject(dc, previous);
        sign = L"!";
    } else {
        if (kind == MB_ICONHAND) {
            fill = RGB(255, 0, 0);
            mark = RGB(255, 255, 255);
            sign = L"X";
        } else if (kind == MB_ICONQUESTION) {
            mark = RGB(0, 0, 128);
            sign = L"?";
        } else {
            fill = RGB(0, 0, 255);
            mark = RGB(255, 255, 255);
            sign = L"i";
        }
        brush = CreateSolidBrush(fill);
        HGDIOBJ previous = SelectObject(dc, brush);
        Ellipse(dc, at.x, at.y, at.x + kIcon - 1, at.y + kIcon - 1);
        SelectObject(dc, previous);
    }
    DeleteObject(brush);
    SelectObject(dc, pen);
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, 0, 0, 0, 0, 0, L"Liberation Sans");
    HGDIOBJ previousFont = SelectObject(dc, font != nullptr ? font : GetStockObject(SYSTEM_FONT));
    SetTextColor(dc, mark);
    SetBkMode(dc, TRANSPARENT);
    RECT r{at.x, at.y + (kind == MB_ICONEXCLAMATION ? 5 : 0), at.x + kIcon - 1, at.y + kIcon - 1};
    DrawTextW(dc, sign, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previousFont);
    if (font != nullptr) DeleteObject(font);
}

// The size of the text wrapped at `width`; unwrapped, its lines as they are, for width 0.
SIZE textSize(const std::wstring& text, int width) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, width, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              (width > 0 ? DT_WORDBREAK : 0) | DT_NOPREFIX | DT_CALCRECT);
    DeleteDC(dc);
    return {r.right + 1, r.bottom};
}

int textLineHeight() {
    return std::max(1, static_cast<int>(textSize(L"X", 0).cy));
}

// The view of a text taller than the box: its scroll bar moves the text inside it.
LRESULT textViewProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND text = GetDlgItem(hwnd, kTextId);
    Window* w = liveWindow(hwnd);
    if (w == nullptr || text == nullptr || (message != WM_VSCROLL && message != WM_MOUSEWHEEL))
        return DefWindowProcW(hwnd, message, wParam, lParam);
    RECT view{}, shown{};
    GetClientRect(hwnd, &view);
    GetWindowRect(text, &shown);
    const int line = textLineHeight();
    WPARAM request = wParam;
    if (message == WM_MOUSEWHEEL)
        request = GET_WHEEL_DELTA_WPARAM(wParam) > 0 ? SB_LINEUP : SB_LINEDOWN;
    const int steps = message == WM_MOUSEWHEEL ? 3 : 1;
    int at = w->verticalBar.pos;
    for (int k = 0; k < steps; ++k) {
        const std::optional<int> next =
            scrolledPosition(w->verticalBar, request, at, line, std::max(line, view.bottom - line));
        if (!next) return 0;
        at = *next;
    }
    SetScrollPos(hwnd, SB_VERT, at, TRUE);
    MoveWindow(text, 0, -at, shown.right - shown.left, shown.bottom - shown.top, TRUE);
    return 0;
}

LRESULT boxProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    OpenBox* box = boxOf(hwnd);
    switch (message) {
    case WM_COMMAND: {
        if (box == nullptr) return 0;
        const int id = LOWORD(wParam);
        const std::vector<int> buttons = boxButtons(box->style);
        if (id == IDCANCEL)
            cancel(*box);
        else if (std::find(buttons.begin(), buttons.end(), id) != buttons.end())
            box->answer = id;
        return 0;
    }
    case WM_MOUSEWHEEL: // from the focused button: a scrolled text follows the wheel
        if (HWND view = GetDlgItem(hwnd, kTextViewId))
            return SendMessageW(view, message, wParam, lParam);
        return 0;
    case WM_CLOSE: // the box's call destroys the window once it is answered
        if (box != nullptr) cancel(*box);
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        RECT client;
        GetClientRect(hwnd, &client);
        fillSystem(dc, client, COLOR_BTNFACE);
        if (box != nullptr) drawBoxIcon(dc, box->style, {kMargin, kMargin});
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Where the text goes: wrapped at `width`, `shown` pixels of its `size.cy` visible.
struct TextPlace {
    SIZE size;
    int shown;
    bool scrolled() const { return shown < size.cy; }
};

// The text wrapped as the classic box does; when the box would be taller than the screen, as
// wide as its longest line where the screen has room for it, and then scrolled in `roomY`.
TextPlace placeText(const std::wstring& text, int roomX, int roomY) {
    SIZE size = textSize(text, kWidestText);
    if (size.cy > roomY) {
        const int widest = std::min(static_cast<int>(textSize(text, 0).cx), roomX);
        if (widest > kWidestText) size = textSize(text, widest);
    }
    return {size, std::min(static_cast<int>(size.cy), std::max(roomY, textLineHeight()))};
}

// The text of the box, at `at` in the box: a static control, inside a view with a vertical
// scroll bar when only part of it is shown.
void createText(HWND box, const std::wstring& text, const TextPlace& place, POINT at) {
    HWND parent = box;
    if (place.scrolled()) {
        parent = CreateWindowExW(0, L"#32770", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL, at.x, at.y,
                                 place.size.cx + GetSystemMetrics(SM_CXVSCROLL), place.shown, box,
                                 reinterpret_cast<HMENU>(static_cast<intptr_t>(kTextViewId)),
                                 nullptr, nullptr);
        SetWindowLongPtrW(parent, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(textViewProc));
        SetScrollRange(parent, SB_VERT, 0, place.size.cy - place.shown, FALSE);
        SetScrollPos(parent, SB_VERT, 0, FALSE);
        at = {0, 0};
    }
    CreateWindowExW(0, L"static", text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, at.x,
                    at.y, place.size.cx, place.size.cy, parent,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(kTextId)), nullptr, nullptr);
}

} // namespace

HWND createMessageBoxWindow(OpenBox& box, HWND owner) {
    const std::vector<int> buttons = boxButtons(box.style);
    const bool icon = (box.style & 0xF0) != 0;
    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frameParts{0, 0, 0, 0};
    AdjustWindowRectEx(&frameParts, style, FALSE, 0);
    const SIZE frame{frameParts.right - frameParts.left, frameParts.bottom - frameParts.top};
    const SIZE screen{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    const int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    const TextPlace text = placeText(
        box.text, screen.cx - frame.cx - textLeft - kMargin - GetSystemMetrics(SM_CXVSCROLL),
        screen.cy - frame.cy - 2 * kMargin - kButtonsGap - kButtonHeight);
    const int textWidth = text.size.cx + (text.scrolled() ? GetSystemMetrics(SM_CXVSCROLL) : 0);
    const int textTop = kMargin + (icon && text.shown < kIcon ? (kIcon - text.shown) / 2 : 0);
    const int contentBottom = std::max(textTop + text.shown, icon ? kMargin + kIcon : 0);
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int buttonsTop = contentBottom + kButtonsGap;
    const int width =
        std::min(std::max({textLeft + textWidth + kMargin, buttonsWidth + 2 * kMargin,
                           static_cast<int>(textSize(box.caption, kWidestText).cx) + 80, 160}),
                 static_cast<int>(screen.cx - frame.cx));
    const int height = buttonsTop + kButtonHeight + kMargin;

    const int frameWidth = width + frame.cx, frameHeight = height + frame.cy;
    const int x = std::max(0, static_cast<int>(screen.cx - frameWidth) / 2);
    const int y = std::max(0, static_cast<int>(screen.cy - frameHeight) / 2);
    HWND hwnd = CreateWindowExW((box.style & MB_TOPMOST) ? WS_EX_TOPMOST : 0, L"#32770",
                                box.caption.c_str(), style, x, y, frameWidth, frameHeight, owner,
                                nullptr, nullptr, nullptr);
    if (hwnd == nullptr) return nullptr;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&box));
    SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(boxProc));
    // A box without Cancel (other than a lone OK) cannot be closed by its close box.
    const bool closable =
        buttons.size() == 1 || std::find(buttons.begin(), buttons.end(), IDCANCEL) != buttons.end();
    if (!closable) EnableMenuItem(GetSystemMenu(hwnd, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);

    createText(hwnd, box.text, text, {textLeft, textTop});
    const int chosen = defaultBoxButton(box.style);
    HWND focus = nullptr;
    int bx = (width - buttonsWidth) / 2;
    for (int id : buttons) {
        const DWORD kind = id == chosen ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
        HWND button =
            CreateWindowExW(0, L"button", buttonText(id), WS_CHILD | WS_VISIBLE | WS_TABSTOP | kind,
                            bx, buttonsTop, kButtonWidth, kButtonHeight, hwnd,
                            reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
        if (id == chosen) focus = button;
        bx += kButtonWidth + kButtonGap;
    }
    ShowWindow(hwnd, SW_SHOW);
    if (focus != nullptr) SetFocus(focus);
    return hwnd;
}

} // namespace win::detail
