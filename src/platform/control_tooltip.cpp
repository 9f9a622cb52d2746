// "tooltips_class32": keeps the tools it was given, each with its own copy of the text, and
// shows a tool's text in a small yellow window below the pointer while the pointer rests on
// the tool (there is no delay: nothing here waits on time), until the pointer leaves it or
// a button is pressed.
#include "platform/controls.h"

#include "platform/control_drawing.h"
#include "platform/metrics.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace win::detail {

namespace {

struct Tool {
    UINT flags;
    HWND window;
    UINT_PTR id;
    RECT rect;
    std::wstring text;
};

struct TooltipData : ControlData {
    std::vector<Tool> tools;
    int shown = -1; // the tool whose text is up

    Tool* find(const TOOLINFOW* info) {
        for (Tool& tool : tools)
            if (tool.window == info->hwnd && tool.id == info->uId) return &tool;
        return nullptr;
    }
};

// Texts given by callback (LPSTR_TEXTCALLBACKW) are not kept.
bool isText(LPCWSTR text) {
    return text != nullptr && text != reinterpret_cast<LPCWSTR>(-1);
}

constexpr int kPadding = 3;

// The windows of this class by handle, that is in creation order: the pointer's input is
// relayed to these, not looked for among all windows. A handle whose window is gone is
// dropped when next met (handles are never given again).
std::set<uintptr_t>& tooltipWindows() {
    static std::set<uintptr_t> windows;
    return windows;
}

void hide(HWND tip, TooltipData* data) {
    if (data->shown < 0) return;
    data->shown = -1;
    ShowWindow(tip, SW_HIDE);
}

void show(HWND tip, TooltipData* data, int index, POINT screen) {
    if (data->shown == index) return;
    data->shown = index;
    const std::wstring& text = data->tools[static_cast<size_t>(index)].text;
    const std::vector<int> widths = prefixWidths(controlFont(tip), text);
    const int width = widths.back() + 2 * kPadding + 2;
    const int height = fontHeight(controlFont(tip)) + 2 * kPadding;
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int x = std::clamp<int>(screen.x, 0, std::max(0, screenWidth - width));
    SetWindowPos(tip, HWND_TOPMOST, x, screen.y + 21, width, height,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(tip, nullptr, TRUE);
}

void paintTip(HWND tip, const TooltipData& data) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(tip, &ps);
    RECT client;
    GetClientRect(tip, &client);
    fillSystem(dc, client, COLOR_INFOBK);
    drawEdge(dc, client, Edge::frame);
    if (data.shown >= 0) {
        HGDIOBJ font = SelectObject(dc, controlFont(tip));
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        SetBkMode(dc, TRANSPARENT);
        const std::wstring& text = data.tools[static_cast<size_t>(data.shown)].text;
        RECT area = insetRect(client, kPadding + 1, kPadding);
        DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &area,
                  DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, font);
    }
    EndPaint(tip, &ps);
}

} // namespace

// The pointer moved or a button was pressed over `over`: every tool tip shows the tool under
// the pointer or hides.
void relayToTooltips(UINT message, HWND over, POINT screen) {
    auto& tooltips = tooltipWindows();
    const std::vector<uintptr_t> handles(tooltips.begin(), tooltips.end());
    for (uintptr_t handle : handles) {
        countExamined();
        Window* w = anyWindow(reinterpret_cast<HWND>(handle));
        if (w == nullptr) {
            tooltips.erase(handle);
            continue;
        }
        if (w->destroyed || w->destroying) continue;
        auto* data = dynamic_cast<TooltipData*>(w->control.get());
        if (data == nullptr) continue;
        int found = -1;
        if (message == WM_MOUSEMOVE && over != nullptr)
            for (size_t i = 0; i < data->tools.size() && found < 0; ++i) {
                const Tool& tool = data->tools[i];
                POINT p = screen;
                if (tool.window != over || tool.text.empty() || !ScreenToClient(over, &p)) continue;
                if (inside(tool.rect, p)) found = static_cast<int>(i);
            }
        if (found >= 0)
            show(w->handle, data, found, screen);
        else
            hide(w->handle, data);
    }
}

LRESULT tooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        createControlData<TooltipData>(hwnd);
        tooltipWindows().insert(reinterpret_cast<uintptr_t>(hwnd));
    }
    TooltipData* data = controlData<TooltipData>(hwnd);
    auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
    if (data == nullptr) return DefWindowProcW(hwnd, message, wParam, lParam);
    switch (message) {
    case TTM_ADDTOOLW:
        if (info == nullptr) return FALSE;
        data->tools.push_back({info->uFlags, info->hwnd, info->uId, info->rect,
                               isText(info->lpszText) ? info->lpszText : L""});
        return TRUE;
    case TTM_DELTOOLW:
        if (info != nullptr)
            if (Tool* tool = data->find(info)) {
                hide(hwnd, data);
                data->tools.erase(data->tools.begin() + (tool - data->tools.data()));
            }
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(data->tools.size());
    case TTM_GETTEXTW: {
        if (info == nullptr || !isText(info->lpszText)) return 0;
        Tool* tool = data->find(info);
        size_t room = wParam != 0 ? wParam : 80; // characters, the terminator included
        copyText(tool != nullptr ? tool->text : L"", info->lpszText, room);
        return 0;
    }
    case WM_PAINT:
        paintTip(hwnd, *data);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

} // namespace win::detail
