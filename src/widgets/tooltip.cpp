/*
 * Gives a window a tooltip through the common controls library, which is loaded at run time. The
 * library's classes are registered first, since the tooltip window can be created only from a
 * registered class; then the window's client area is added to it as its one tool. If the library
 * or its entry point is missing, a box is shown and the window simply has no tooltip. No handle is
 * kept: the tooltip is a popup owned by the window, and Windows destroys it along with its owner.
 */
#include "widgets/tooltip.h"

#include "widgets/main_widget.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

namespace kalvot {

void addTooltip(win::HWND window, const wchar_t* text) {
    // The library stays loaded once it was needed; the caption names wgpicon whichever
    // routine asked.
    win::HMODULE library = win::LoadLibraryW(L"Comctl32.DLL");
    if (library == nullptr) {
        widgetError("Comctl32 could not be loaded", "wgpicon");
        return;
    }
    auto entry = win::GetProcAddress(library, "InitCommonControlsEx");
    if (entry == nullptr) {
        // No tooltip will use the library on this path, so the reference taken above is given
        // back.
        win::FreeLibrary(library);
        widgetError("Error in GetProcAddress", "wgpicon");
        return;
    }
    using InitCommonControls = win::BOOL (*)(const win::INITCOMMONCONTROLSEX*);
    win::INITCOMMONCONTROLSEX classes{sizeof(win::INITCOMMONCONTROLSEX), 0xFF};
    reinterpret_cast<InitCommonControls>(entry)(&classes);

    win::HINSTANCE instance = toolkitStatics().instance;
    win::HWND tip = win::CreateWindowExW(win::WS_EX_TOPMOST, L"tooltips_class32", nullptr,
                                         win::WS_POPUP | win::TTS_ALWAYSTIP | win::TTS_NOPREFIX,
                                         win::CW_USEDEFAULT, win::CW_USEDEFAULT, win::CW_USEDEFAULT,
                                         win::CW_USEDEFAULT, window, nullptr, instance, nullptr);
    win::SetWindowPos(tip, win::HWND_TOPMOST, 0, 0, 0, 0, 0x13);
    win::TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // With this flag the tooltip control watches the window's mouse messages itself, so no window
    // procedure has to relay them.
    tool.uFlags = win::TTF_SUBCLASS;
    tool.hwnd = window;
    tool.uId = 0;
    // The tool covers the client area as it is at this moment, so the window needs its size before
    // the call.
    win::GetClientRect(window, &tool.rect);
    tool.hinst = instance;
    tool.lpszText = const_cast<wchar_t*>(text);
    win::SendMessageW(tip, win::TTM_ADDTOOLW, 0, reinterpret_cast<win::LPARAM>(&tool));
}

} // namespace kalvot
