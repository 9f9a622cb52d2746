// "button": push buttons (also owner-drawn), check boxes, radio buttons and group boxes. A
// click, or Space, sends BN_CLICKED; an automatic check box toggles first. A press follows
// the pointer: the button shows pressed only while the pointer is over it, and a release
// elsewhere clicks nothing.
#include "platform/controls.h"

#include "platform/control_drawing.h"
#include "platform/message.h"
#include "platform/window_internal.h"

namespace win::detail {

namespace {

// Runs every kind of button from one procedure and this per-window state. buttonProc offers a
// message to commonControlMessage, makes the state at WM_NCCREATE, paints, then tries
// buttonRequest and buttonInput in turn; what both decline goes to DefWindowProcW. Input and
// requests change the state through setPushed, endPress and clicked, which store the new value
// before they repaint or tell the parent. Messages sent on the way run other code at once, and
// that code may destroy the button, so some handlers look the state up again before going on.
struct ButtonData : ControlData {
    // Holds whatever BM_SETCHECK stored. Painting shows a mark only for BST_CHECKED.
    WPARAM check = BST_UNCHECKED;
    bool pushed = false;   // shown pressed
    bool tracking = false; // a press under way
    bool mouse = false;    // the press is the mouse's (the capture is held)
    bool focused = false;
    WPARAM imageType = IMAGE_BITMAP;
    // The handle as the program passed it. Nothing here frees it; BM_SETIMAGE hands the previous
    // one back to the caller.
    LPARAM image = 0;
};

DWORD styleOf(HWND hwnd) {
    return static_cast<DWORD>(GetWindowLongPtrW(hwnd, GWL_STYLE));
}

// The type bits hold one number, not separate flags, so kinds are compared whole: BS_AUTOCHECKBOX
// is 3, which contains the bits of both BS_DEFPUSHBUTTON (1) and BS_CHECKBOX (2).
DWORD kindOf(HWND hwnd) {
    return styleOf(hwnd) & BS_TYPEMASK;
}

// The kinds with a check to read or set; for the others BM_GETCHECK gives 0 and BM_SETCHECK
// changes nothing.
bool checks(DWORD kind) {
    return kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX || kind == BS_RADIOBUTTON;
}

bool inClient(HWND hwnd, LPARAM lParam) {
    RECT client;
    GetClientRect(hwnd, &client);
    // The macros keep the sign. With the capture held the pointer can be left of the button, and
    // an x of -1 must not be read as 65535.
    return inside(client, {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
}

// An owner-drawn button tells its parent what changed. A change made while the button waits
// to be painted anyway goes into that paint instead.
void drawItem(HWND hwnd, const ButtonData& data, HDC dc, UINT action) {
    DRAWITEMSTRUCT item{};
    item.CtlType = ODT_BUTTON;
    item.CtlID = static_cast<UINT>(GetDlgCtrlID(hwnd));
    item.itemAction = action;
    // The whole state goes with each action, not just the part that changed. Callers update data
    // first, so the parent sees the new state.
    item.itemState = (data.pushed ? ODS_SELECTED : 0) | (data.focused ? ODS_FOCUS : 0) |
                     (IsWindowEnabled(hwnd) ? 0 : ODS_DISABLED);
    item.hwndItem = hwnd;
    item.hDC = dc;
    GetClientRect(hwnd, &item.rcItem);
    SendMessageW(GetParent(hwnd), WM_DRAWITEM, static_cast<WPARAM>(item.CtlID),
                 reinterpret_cast<LPARAM>(&item));
}

void ownerChange(HWND hwnd, const ButtonData& data, UINT action) {
    Window* w = liveWindow(hwnd);
    // Drawing at once makes sense only on a visible window with no paint due; otherwise the change
    // is left to the next WM_PAINT, which reports ODA_DRAWENTIRE.
    if (w == nullptr || w->paintPending || !IsWindowVisible(hwnd)) {
        InvalidateRect(hwnd, nullptr, TRUE);
        return;
    }
    HDC dc = GetDC(hwnd);
    HGDIOBJ font = SelectObject(dc, controlFont(hwnd));
    // Sent so that the parent can set colours in this DC before it draws. The brush it returns is
    // not used: no background is filled on this path.
    SendMessageW(GetParent(hwnd), WM_CTLCOLORBTN, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(hwnd));
    drawItem(hwnd, data, dc, action);
    SelectObject(dc, font);
    ReleaseDC(hwnd, dc);
}

// What changed in the look: pressed state or focus.
void changed(HWND hwnd, const ButtonData& data, UINT action) {
    if (kindOf(hwnd) == BS_OWNERDRAW)
        ownerChange(hwnd, data, action);
    else
        InvalidateRect(hwnd, nullptr, TRUE);
}

void setPushed(HWND hwnd, ButtonData* data, bool pushed) {
    // Mouse moves and key repeats call this again and again; without the test each would repaint
    // the button or send the parent another ODA_SELECT.
    if (data->pushed == pushed) return;
    data->pushed = pushed;
    changed(hwnd, *data, ODA_SELECT);
}

// Ends a press without clicking; callers that want the click call clicked afterwards.
void endPress(HWND hwnd, ButtonData* data) {
    data->tracking = false;
    if (data->mouse) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back to this window at
        // once. That handler tests the flag and so leaves this press alone.
        data->mouse = false;
        // The capture may already belong to another window, which must keep it.
        if (GetCapture() == hwnd) ReleaseCapture();
    }
    setPushed(hwnd, data, false);
}

void clicked(HWND hwnd, ButtonData* data) {
    if (kindOf(hwnd) == BS_AUTOCHECKBOX) {
        // Toggled before the notification, so a parent that asks with BM_GETCHECK while handling
        // the click reads the new value. Any value but BST_CHECKED, BST_INDETERMINATE included,
        // becomes checked.
        data->check = data->check == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED;
        InvalidateRect(hwnd, nullptr, TRUE);
    }
    // Kept last: the parent may destroy the button while handling this, and neither this function
    // nor its callers use data afterwards.
    notifyParent(hwnd, BN_CLICKED);
}

UINT textFormat(DWORD style, UINT fallback) {
    // BS_CENTER is the bits of BS_LEFT and BS_RIGHT together, so masking with it tells all four
    // cases apart. With neither bit set the fallback applies: centred for push buttons, left for
    // check boxes.
    switch (style & BS_CENTER) {
    case BS_LEFT:
        return DT_LEFT;
    case BS_RIGHT:
        return DT_RIGHT;
    case BS_CENTER:
        return DT_CENTER;
    default:
        return fallback;
    }
}

// The text or image of a push button, centred unless aligned by the style.
void drawPushFace(HDC dc, HWND hwnd, const ButtonData& data, RECT area, bool enabled) {
    const DWORD style = styleOf(hwnd);
    const UINT align = textFormat(style, DT_CENTER);
    if (style & (BS_ICON | BS_BITMAP)) {
        const UINT type = (style & BS_ICON) ? IMAGE_ICON : IMAGE_BITMAP;
        // An image of the other type than the style asks for is not drawn, and no text takes its
        // place.
        if (data.imageType != type) return;
        const SIZE size = imageSize(type, data.image);
        // For an area from 4 to 104 and an image 32 wide, x is 4 + 68 / 2 = 38.
        int x = area.left + (area.right - area.left - size.cx) / 2;
        if (align == DT_LEFT) x = area.left;
        if (align == DT_RIGHT) x = area.right - size.cx;
        drawImage(dc, type, data.image, {x, area.top + (area.bottom - area.top - size.cy) / 2});
        return;
    }
    SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
    drawLabel(dc, liveWindow(hwnd)->text, area, align | DT_SINGLELINE | DT_VCENTER, enabled);
}

void paintPushButton(const ControlPainter& painter, HWND hwnd, const ButtonData& data) {
    HDC dc = painter.dc();
    RECT r = painter.client();
    fillSystem(dc, r, COLOR_BTNFACE);
    const bool emphasised = kindOf(hwnd) == BS_DEFPUSHBUTTON || data.focused;
    if (emphasised) { // the default button: a dark frame round the edge
        drawEdge(dc, r, Edge::frame);
        r = insetRect(r, 1, 1);
    }
    drawEdge(dc, r, data.pushed ? Edge::pressed : Edge::raised);
    RECT face = insetRect(r, 2, 2);
    // The content moves one pixel right and down with the press and keeps its size: a face of {3,
    // 3, 72, 20} becomes {4, 4, 73, 21}, and the text then gets {6, 4, 71, 21}.
    if (data.pushed) face = {face.left + 1, face.top + 1, face.right + 1, face.bottom + 1};
    drawPushFace(dc, hwnd, data, {face.left + 2, face.top, face.right - 2, face.bottom},
                 painter.enabled());
    if (data.focused) {
        // Measured from r, not face, so the focus rectangle stays put while the content shifts.
        const RECT focus = insetRect(r, 3, 3);
        DrawFocusRect(dc, &focus);
    }
}

void paintCheck(const ControlPainter& painter, HWND hwnd, const ButtonData& data) {
    HDC dc = painter.dc();
    const RECT& client = painter.client();
    painter.fillBackground();
    const bool radio = kindOf(hwnd) == BS_RADIOBUTTON;
    const int mark = radio ? kRadioSize : kCheckBoxSize;
    const POINT at{0, (client.bottom - mark) / 2};
    if (radio)
        drawRadioButton(dc, at, data.check == BST_CHECKED, painter.enabled(), data.pushed);
    else
        drawCheckBox(dc, at, data.check == BST_CHECKED, painter.enabled(), data.pushed);
    const std::wstring& text = liveWindow(hwnd)->text;
    // The check box size is used for radio buttons too, so the labels of both kinds start at the
    // same x.
    RECT area{kCheckBoxSize + 5, 0, client.right, client.bottom};
    const UINT format = textFormat(styleOf(hwnd), DT_LEFT) | DT_SINGLELINE | DT_VCENTER;
    if (painter.enabled())
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, format);
    else
        drawLabel(dc, text, area, format, false);
    if (data.focused && text.empty()) {
        // Without a text the mark itself shows the focus.
        const RECT focus{std::max<LONG>(at.x - 1, 0), std::max<LONG>(at.y - 1, 0),
                         std::min<LONG>(at.x + mark + 1, client.right),
                         std::min<LONG>(at.y + mark + 1, client.bottom)};
        DrawFocusRect(dc, &focus);
    } else if (data.focused) {
        RECT extent = area;
        // DT_CALCRECT draws nothing and overwrites the rectangle with the text's size, hence the
        // copy of area. The position for the alignment is worked out below.
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent, format | DT_CALCRECT);
        const int height = extent.bottom - extent.top;
        const int top = (client.bottom - height) / 2;
        int left = area.left;
        const int width = extent.right - extent.left;
        // With area from 20 to 120 and a text 40 wide, centred text starts at 50 and right-aligned
        // text at 80. DT_LEFT is 0 and has no bit to test, so it is the starting value.
        if (format & DT_CENTER) left = area.left + (area.right - area.left - width) / 2;
        if (format & DT_RIGHT) left = area.right - width;
        const RECT focus{left - 1, top, std::min<LONG>(left + width + 1, client.right),
                         std::min<LONG>(top + height, client.bottom)};
        DrawFocusRect(dc, &focus);
    }
}

void paintGroupBox(const ControlPainter& painter, HWND hwnd) {
    HDC dc = painter.dc();
    const RECT& client = painter.client();
    painter.fillBackground();
    const std::wstring& text = liveWindow(hwnd)->text;
    const int half = fontHeight(controlFont(hwnd)) / 2;
    // The top edge starts half a text height down, so that it runs through the middle of the
    // caption.
    drawEdge(dc, {client.left, client.top + half, client.right, client.bottom}, Edge::etched);
    if (text.empty()) return;
    RECT extent{8, 0, client.right - 8, client.bottom};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &extent,
              DT_SINGLELINE | DT_CALCRECT);
    // Clears a gap in the frame, two pixels wider than the caption on either side: a text 50 wide
    // ends at 58, so the gap runs from 6 to 60. It must come after the frame and before the text.
    RECT label{6, 0, extent.right + 2, extent.bottom};
    FillRect(dc, &label, painter.brush());
    RECT area{8, 0, client.right - 8, client.bottom};
    if (painter.enabled())
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area, DT_SINGLELINE);
    else
        drawLabel(dc, text, area, DT_SINGLELINE, false);
}

// Owner-drawn: the background from the parent's brush, then the parent draws the rest. A
// focused button's full paint is followed by the focus, so that a parent drawing the focus
// rectangle only on focus changes (by inversion) keeps it in step.
void paintOwnerDrawn(const ControlPainter& painter, HWND hwnd, const ButtonData& data) {
    painter.fillBackground();
    drawItem(hwnd, data, painter.dc(), ODA_DRAWENTIRE);
    if (data.focused) drawItem(hwnd, data, painter.dc(), ODA_FOCUS);
}

void paintButton(HWND hwnd, const ButtonData& data) {
    ControlPainter painter(hwnd);
    if (painter.dc() == nullptr) return;
    switch (kindOf(hwnd)) {
    case BS_OWNERDRAW:
        paintOwnerDrawn(painter, hwnd, data);
        break;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_RADIOBUTTON:
        paintCheck(painter, hwnd, data);
        break;
    case BS_GROUPBOX:
        paintGroupBox(painter, hwnd);
        break;
    // Plain and default push buttons, and any type value not named above, are drawn as push
    // buttons.
    default:
        paintPushButton(painter, hwnd, data);
        break;
    }
}

// The program's requests: the check, the pushed state, a click and the image.
std::optional<LRESULT> buttonRequest(HWND hwnd, ButtonData* data, UINT message, WPARAM wParam,
                                     LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        return checks(kindOf(hwnd)) ? static_cast<LRESULT>(data->check) : 0;
    case BM_SETCHECK:
        if (checks(kindOf(hwnd)) && data->check != wParam) {
            data->check = wParam;
            InvalidateRect(hwnd, nullptr, TRUE);
        }
        return 0;
    case BM_GETSTATE:
        // The values share no bits and can be combined: checked (1), pushed (4) and focused (8)
        // give 13.
        return static_cast<LRESULT>(data->check) | (data->pushed ? BST_PUSHED : 0) |
               (data->focused ? BST_FOCUS : 0);
    case BM_SETSTATE:
        // Changes only the look; no press begins, so a later release does not click.
        setPushed(hwnd, data, wParam != 0);
        return 0;
    case BM_CLICK:
        // Clicks directly, without taking the focus or the capture or showing the button pressed.
        clicked(hwnd, data);
        return 0;
    case BM_SETIMAGE: {
        LPARAM previous = data->image;
        data->image = lParam;
        data->imageType = wParam;
        InvalidateRect(hwnd, nullptr, TRUE);
        return previous;
    }
    case BM_GETIMAGE:
        // Asking for the type that is not stored gives 0, not a handle of the wrong kind.
        return data->imageType == wParam ? data->image : 0;
    default:
        break;
    }
    return std::nullopt;
}

// A person's input: the press by the mouse or the space bar, and the focus; a press let go
// over the button clicks it.
std::optional<LRESULT> buttonInput(HWND hwnd, ButtonData* data, UINT message, WPARAM wParam,
                                   LPARAM lParam) {
    switch (message) {
    case WM_LBUTTONDOWN:
        if (kindOf(hwnd) == BS_GROUPBOX) return 0;
        SetFocus(hwnd);
        // SetFocus runs focus handlers before it returns, and one of them may have destroyed this
        // button; the old pointer would then dangle.
        if ((data = controlData<ButtonData>(hwnd)) == nullptr) return 0;
        data->tracking = true;
        data->mouse = true;
        SetCapture(hwnd);
        setPushed(hwnd, data, true);
        return 0;
    case WM_MOUSEMOVE:
        if (data->tracking && data->mouse) setPushed(hwnd, data, inClient(hwnd, lParam));
        return 0;
    case WM_LBUTTONUP: {
        if (!data->tracking || !data->mouse) return 0;
        endPress(hwnd, data);
        // Tested against the release point itself, since endPress has just cleared pushed.
        if (inClient(hwnd, lParam)) clicked(hwnd, data);
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Losing the capture to another window cancels the press without a click. When endPress
        // released it, mouse is already false and nothing is left to do.
        if (data->mouse && reinterpret_cast<HWND>(lParam) != hwnd) {
            data->mouse = false;
            data->tracking = false;
            setPushed(hwnd, data, false);
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && kindOf(hwnd) != BS_GROUPBOX) {
            data->tracking = true;
            setPushed(hwnd, data, true);
            return 0;
        }
        break;
    case WM_KEYUP:
        // Only a press begun here by Space counts: a Space pressed in another window, or one
        // cancelled by a loss of focus, leaves tracking false.
        if (wParam == VK_SPACE && data->tracking && !data->mouse) {
            endPress(hwnd, data);
            clicked(hwnd, data);
            return 0;
        }
        break;
    case WM_SETFOCUS:
        data->focused = true;
        changed(hwnd, *data, ODA_FOCUS);
        return 0;
    case WM_KILLFOCUS:
        data->focused = false;
        // Cancels the press without a click, so letting Space go after the focus has moved does
        // nothing.
        if (data->tracking) endPress(hwnd, data);
        // endPress may have sent an owner-drawn button's parent a message, so the state is looked
        // up again.
        if ((data = controlData<ButtonData>(hwnd)) != nullptr) changed(hwnd, *data, ODA_FOCUS);
        return 0;
    default:
        break;
    }
    return std::nullopt;
}

} // namespace

LRESULT buttonProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (commonControlMessage(hwnd, message, wParam, lParam, &result)) return result;
    if (message == WM_NCCREATE) createControlData<ButtonData>(hwnd);
    ButtonData* data = controlData<ButtonData>(hwnd);
    // Messages that arrive while the window has no state, such as any before WM_NCCREATE, get the
    // default handling.
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        paintButton(hwnd, *data);
        return 0;
    case WM_ENABLE:
        InvalidateRect(hwnd, nullptr, TRUE);
        return 0;
    default:
        break;
    }
    // The test is whether a value is present, not what it is: a result of 0 still counts as
    // handled.
    if (const std::optional<LRESULT> r = buttonRequest(hwnd, data, message, wParam, lParam))
        return *r;
    if (const std::optional<LRESULT> r = buttonInput(hwnd, data, message, wParam, lParam))
        return *r;
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
