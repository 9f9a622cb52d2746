// "tooltips_class32": keeps the tools it was given, each with its own copy of the text.
#include "platform/controls.h"

#include "platform/message.h"
#include "platform/window_internal.h"

#include <algorithm>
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

} // namespace

LRESULT tooltipProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) createControlData<TooltipData>(hwnd);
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
            if (Tool* tool = data->find(info))
                data->tools.erase(data->tools.begin() + (tool - data->tools.data()));
        return 0;
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(data->tools.size());
    case TTM_GETTEXTW: {
        if (info == nullptr || !isText(info->lpszText)) return 0;
        Tool* tool = data->find(info);
        size_t room = wParam != 0 ? wParam : 80; // characters, the terminator included
        std::wstring text = tool != nullptr ? tool->text : L"";
        size_t n = std::min(text.size(), room - 1);
        std::copy_n(text.begin(), n, info->lpszText);
        info->lpszText[n] = L'\0';
        return 0;
    }
    case WM_PAINT:
        validateWindow(hwnd);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

void relayToTooltips(UINT, HWND, POINT) {}

} // namespace win::detail
