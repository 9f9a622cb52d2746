// The window of a message box: icon, text and buttons, laid out as the classic message box
// and centred on the screen.
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/menu.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <algorithm>

namespace win::detail {

namespace {

constexpr int kMargin = 12;
constexpr int kIcon = 32;
constexpr int kButtonWidth = 75, kButtonHeight = 23, kButtonGap = 8;
constexpr int kWidestText = 420;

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

SIZE textSize(const std::wstring& text) {
    HDC dc = CreateCompatibleDC(nullptr);
    SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
    RECT r{0, 0, kWidestText, 0};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &r,
              DT_WORDBREAK | DT_NOPREFIX | DT_CALCRECT);
    DeleteDC(dc);
    return {r.right + 1, r.bottom};
}

} // namespace

HWND createMessageBoxWindow(OpenBox& box, HWND owner) {
    const std::vector<int> buttons = boxButtons(box.style);
    const bool icon = (box.style & 0xF0) != 0;
    const SIZE text = textSize(box.text);
    const int textLeft = kMargin + (icon ? kIcon + kMargin : 0);
    const int textTop = kMargin + (icon && text.cy < kIcon ? (kIcon - text.cy) / 2 : 0);
    const int contentBottom =
        std::max(textTop + static_cast<int>(text.cy), icon ? kMargin + kIcon : 0);
    const int buttonsWidth =
        static_cast<int>(buttons.size()) * (kButtonWidth + kButtonGap) - kButtonGap;
    const int buttonsTop = contentBottom + 16;
    const int width =
        std::max({textLeft + static_cast<int>(text.cx) + kMargin, buttonsWidth + 2 * kMargin,
                  static_cast<int>(textSize(box.caption).cx) + 80, 160});
    const int height = buttonsTop + kButtonHeight + kMargin;

    const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU;
    RECT frame{0, 0, width, height};
    AdjustWindowRectEx(&frame, style, FALSE, 0);
    const int frameWidth = frame.right - frame.left, frameHeight = frame.bottom - frame.top;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - frameWidth) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - frameHeight) / 2;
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

    CreateWindowExW(0, L"static", box.text.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                    textLeft, textTop, text.cx, text.cy, hwnd,
                    reinterpret_cast<HMENU>(static_cast<intptr_t>(0xFFFF)), nullptr, nullptr);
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
