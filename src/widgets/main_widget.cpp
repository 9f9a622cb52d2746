// Main widgets: the window classes, wgini, and realising a main widget (reawgt).
#include "widgets/main_widget.h"

#include "kalvot.h"
#include "kernel/plot_context.h"
#include "platform/allocation.h"
#include "widgets/file_dialog.h"
#include "widgets/fonts.h"
#include "widgets/keyword_lists.h"
#include "widgets/options.h"
#include "widgets/screen_services.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <string_view>

namespace kalvot {

ToolkitStatics& toolkitStatics() {
    static ToolkitStatics statics{};
    return statics;
}

namespace {

void registerClass(const wchar_t* name, win::WNDPROC procedure, win::HINSTANCE instance) {
    win::WNDCLASSW wc{};
    wc.style = win::CS_HREDRAW | win::CS_VREDRAW;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hIcon = win::LoadIconW(nullptr, win::IDI_APPLICATION);
    wc.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<win::HBRUSH>(static_cast<intptr_t>(win::COLOR_BTNFACE + 1));
    wc.lpszClassName = name;
    win::RegisterClassW(&wc);
}

} // namespace

void registerWidgetClasses(WidgetState* s) {
    ToolkitStatics& t = toolkitStatics();
    static bool classesPending = true;
    if (classesPending) {
        t.instance = moduleInstance();
        win::HINSTANCE previous = previousInstance();
        t.showCommand = showCommand();
        if (previous == nullptr) {
            registerClass(L"MainWidget", mainWidgetProc, t.instance);
            registerClass(L"TableWidget", mainWidgetProc, t.instance);
            registerClass(L"DrawWidget", graphicsWindowProc, t.instance);
        }
        classesPending = false;
    }
    // The screen can change between main widgets (a display, or a test's headless screen).
    t.screen = readScreenMetrics();
    if (!s->fileDialogReady) initFileDialog(s, L"", L"");
    // The first main widget of a state block derives the defaults from the standard font.
    if (s->metricsSet) return;
    if (!s->titleSet) s->title[0] = L'\0';
    if (s->fontMode == 0) standardFontMetrics(&s->charHeight, &s->charWidth);
    if (!s->sizeGiven) {
        s->nextWidth = 20 * s->charWidth;
        s->nextHeight = s->charHeight;
    }
    if (!s->positionGiven) s->nextX = s->nextY = 0;
    updateSpacings(s);
    s->innerMarginY = s->vSpacing;
    s->innerMarginX = static_cast<int16_t>(s->hSpacing / 2);
    s->metricsSet = 1;
}

namespace {

// A main widget of a given size grows, when it must, until its client area holds every shown
// control that shows a text or takes input, two pixels off its right and bottom edges: the
// size was given for a frame narrower than the one its window has here. Controls without a
// text (rules, coloured blocks) may be cut by the edge as they were meant to be.
constexpr int edgeMargin = 2;

void holdShownControls(WidgetState* s, int main) {
    win::HWND window = s->clientWindow;
    win::RECT client{};
    win::GetClientRect(window, &client);
    win::POINT origin{0, 0};
    win::ClientToScreen(window, &origin);
    int right = client.right, bottom = client.bottom;
    for (int i = main + 1; i < s->recordCount; ++i) {
        win::HWND w = liveWindow(s, i);
        if (w == nullptr || win::GetParent(w) != window) continue;
        // The window itself is not shown yet: the control's own style tells.
        const auto style = static_cast<win::DWORD>(win::GetWindowLongPtrW(w, win::GWL_STYLE));
        if (!(style & win::WS_VISIBLE)) continue;
        wchar_t name[16] = {};
        win::GetClassNameW(w, name, 16);
        if (std::wstring_view(name) == L"static" && win::GetWindowTextLengthW(w) == 0) continue;
        win::RECT r{};
        win::GetWindowRect(w, &r);
        right = std::max<int>(right, r.right - origin.x + edgeMargin);
        bottom = std::max<int>(bottom, r.bottom - origin.y + edgeMargin);
    }
    if (right == client.right && bottom == client.bottom) return;
    win::RECT frame{};
    win::GetWindowRect(window, &frame);
    win::SetWindowPos(window, nullptr, 0, 0, frame.right - frame.left + right - client.right,
                      frame.bottom - frame.top + bottom - client.bottom,
                      win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_NOACTIVATE);
}

// The scrolling frame as large as the contents and its frame parts, within the screen and on
// it: the contents scroll where the screen is too small for them.
void fitFrameToContents(WidgetState* s) {
    const ToolkitStatics& t = toolkitStatics();
    WidgetGeometry* g = geometryOf(s->records[currentMainIndex(s)]);
    win::HWND frame = s->frameWindow;
    win::RECT r{0, 0, s->extentX, s->extentY};
    win::AdjustWindowRectEx(&r,
                            static_cast<win::DWORD>(win::GetWindowLongPtrW(frame, win::GWL_STYLE)),
                            win::GetMenu(frame) != nullptr, 0);
    const int width = std::min<int>(r.right - r.left, t.screen.screenWidth);
    const int height = std::min<int>(r.bottom - r.top, t.screen.screenHeight);
    if (s->centred) {
        g->x = (t.screen.screenWidth - width) / 2;
        g->y = (t.screen.screenHeight - height) / 2;
    }
    g->x = std::clamp(g->x, 0, t.screen.screenWidth - width);
    g->y = std::clamp(g->y, 0, t.screen.screenHeight - height);
    win::MoveWindow(frame, g->x, g->y, width, height, win::TRUE);
}

} // namespace

void realiseMainWidget(WidgetState* s) {
    const ToolkitStatics& t = toolkitStatics();
    WidgetRecord& m = s->records[currentMainIndex(s)];
    WidgetGeometry* g = geometryOf(m);
    if (m.alignmentOrFixed == 1 && !s->realised && !s->mainScrolling)
        holdShownControls(s, currentMainIndex(s));
    if (m.alignmentOrFixed == 0 && !s->realised) {
        s->extentX += s->innerMarginX;
        s->extentY += s->innerMarginY;
        if (!s->mainScrolling) {
            // The second caption height stands for the menu bar.
            int width = s->extentX + 2 * t.screen.frameWidth;
            int height = s->extentY + 2 * (t.screen.frameHeight + t.screen.captionHeight);
            s->extentX = width;
            s->extentY = height;
            if (s->centred) {
                g->x = (t.screen.screenWidth - width) / 2;
                g->y = (t.screen.screenHeight - height) / 2;
            }
            win::MoveWindow(s->clientWindow, g->x, g->y, width, height, win::TRUE);
        } else {
            win::MoveWindow(s->clientWindow, 0, 0, s->extentX, s->extentY, win::TRUE);
            if (!s->frameSizeGiven) fitFrameToContents(s);
        }
    }
    if (s->mainScrolling && !s->realised) fitFrameScrollBars(s, currentMainIndex(s));
    if (!s->realised) {
        win::ShowWindow(s->clientWindow, t.showCommand);
        win::UpdateWindow(s->clientWindow);
        s->realised = 1;
    }
}

int findMainWidget(const WidgetState* s, win::HWND window) {
    if (window == nullptr) return -1;
    // From the latest record: a closed main widget's entry may name an old window.
    for (int i = s->recordCount - 1; i >= 0; --i) {
        const WidgetRecord& r = s->records[i];
        if (r.type != TypeMain) continue;
        if (s->windows[i] == window ||
            (r.parent != 0 && r.parent == reinterpret_cast<intptr_t>(window)))
            return i;
    }
    return -1;
}

namespace {

// A new main widget's level: the records of a nested main widget that closed earlier at this
// level disappear, and all of them once the toolkit has ended.
void openNestingLevel(WidgetState* s) {
    if (s->toolkitState == ToolkitOpen) {
        int first = s->savedCount[s->nestingDepth - 1];
        freeWidgetData(s, first);
        s->recordCount = first;
        s->nestingDepth++;
        // The nested main widget's first control that takes the focus gets it, as the first
        // main widget's does: the keyboard works in the new window from its start.
        s->focusIndex = 0;
    } else if (s->toolkitState == ToolkitEnded) {
        freeWidgetData(s, 0);
        s->recordCount = 0;
        s->nestingDepth = 1;
    } else {
        s->nestingDepth = 1;
    }
}

// The main widget's record at the end of the records, with its layout (1 vertical,
// 2 horizontal, 3 form) and geometry; returns its index.
int addMainRecord(WidgetState* s, int layout, WidgetGeometry* g) {
    const int depth = s->nestingDepth;
    const int i = s->recordCount;
    WidgetRecord& r = s->records[i];
    r = WidgetRecord{};
    r.type = TypeMain;
    r.depth = static_cast<uint8_t>(depth);
    r.encoding = s->encoding;
    r.secondValue = s->closeOption;
    r.layout = static_cast<uint8_t>(layout == 1   ? LayoutVert
                                    : layout == 2 ? LayoutHori
                                                  : LayoutForm);
    r.value = reinterpret_cast<intptr_t>(g);
    s->windows[i] = nullptr;
    s->oldProcedures[i] = nullptr;
    s->brushes[i] = nullptr;
    if (s->backColourSet) {
        s->backColours[i] = s->backColour;
        s->brushes[i] = win::CreateSolidBrush(s->backColour);
        r.colourFlags = OwnBackColour;
    }
    s->mainIndex[depth - 1] = i;
    s->mainClosed[depth - 1] = 0;
    s->fileMenuExists[depth - 1] = 0;
    registerWidgetClasses(s);
    s->recordCount++;
    s->toolkitState = ToolkitOpen;
    s->drawWidgetPresent = 0;
    return i;
}

// Where the main widget goes and how large it starts: as given by swgpos and swgsiz, a nested
// one down and right of the one outside it, and where its first widget goes.
void placeMainWidget(WidgetState* s, WidgetRecord& r, WidgetGeometry* g) {
    const int depth = s->nestingDepth;
    if (s->positionGiven) {
        g->x = s->nextX;
        g->y = s->nextY;
    } else if (depth > 1) {
        const WidgetGeometry* outer = geometryOf(s->records[s->mainIndex[depth - 2]]);
        g->x = outer->x + s->extentX * 3 / 4;
        g->y = outer->y + s->extentY * 2 / 3;
    }
    if (s->sizeGiven && !s->mainScrolling) {
        g->width = s->nextWidth;
        g->height = s->nextHeight;
        r.alignmentOrFixed = 1;
    } else {
        g->width = defaultWidthPixels(s);
        g->height = s->charHeight;
        r.alignmentOrFixed = 0;
    }
    if (r.layout != LayoutForm) {
        g->nextX = s->innerMarginX;
        g->nextY = s->innerMarginY;
    }
    s->extentX = s->extentY = 0;
}

// The menu bar: "&Exit" with "&OK" and "&Quit" as swgpop chose them, and "&Help". What fails
// beneath it leaves no menu behind.
win::HMENU createMenuBar(const WidgetState* s) {
    win::HMENU bar = win::CreateMenu();
    win::HMENU exitPopup = nullptr;
    try {
        exitPopup = win::CreatePopupMenu();
        if (s->menuOk) win::AppendMenuW(exitPopup, win::MF_STRING, commandOk, L"&OK");
        if (s->menuQuit) win::AppendMenuW(exitPopup, win::MF_STRING, commandQuit, L"&Quit");
        if (s->menuOk || s->menuQuit)
            win::AppendMenuW(bar, win::MF_POPUP, reinterpret_cast<uintptr_t>(exitPopup), L"&Exit");
        else
            win::DestroyMenu(exitPopup);
        if (s->menuHelp) win::AppendMenuW(bar, win::MF_STRING, commandHelp, L"&Help");
    } catch (...) {
        // The bar takes the popup with it when it holds it already.
        win::DestroyMenu(bar);
        if (exitPopup != nullptr) win::DestroyMenu(exitPopup);
        throw;
    }
    return bar;
}

// The main widget's windows, not shown yet: one window, or with scrolling a frame with the
// scroll bars around a client window of the main widget's size. False when a window could not
// be made.
bool createMainWindows(WidgetState* s, int i, WidgetGeometry* g) {
    const ToolkitStatics& t = toolkitStatics();
    const int depth = s->nestingDepth;
    WidgetRecord& r = s->records[i];
    s->realised = 0;
    int width, height;
    // A scrolling frame without a given size starts as a plain main widget's window does;
    // realising the main widget fits it to its contents. (The contents' size, one line of the
    // default width, would leave the frame less than its caption, menu bar and scroll bars.)
    s->frameSizeGiven = s->mainScrolling && s->sizeGiven;
    if (s->sizeGiven) {
        width = s->nextWidth;
        height = s->nextHeight;
    } else {
        width = t.screen.screenWidth * 2 / 3;
        height = t.screen.screenHeight * 2 / 3;
    }
    s->centred = 0;
    if (s->centreOption == 1) {
        g->x = (t.screen.screenWidth - width) / 2;
        g->y = (t.screen.screenHeight - height) / 2;
        s->centred = 1;
    }
    win::DWORD style = win::WS_OVERLAPPED | win::WS_CAPTION | win::WS_SYSMENU |
                       win::WS_MINIMIZEBOX | win::WS_MAXIMIZEBOX;
    if (s->noResize != 1) style |= win::WS_THICKFRAME;
    if (s->mainScrolling) {
        s->frameWindow = win::CreateWindowExW(
            0, L"MainWidget", s->title, style | win::WS_HSCROLL | win::WS_VSCROLL, g->x, g->y,
            width, height, nullptr, s->menuBar, t.instance, nullptr);
        if (s->frameWindow == nullptr) return false;
        s->clientWindow =
            win::CreateWindowExW(0, L"MainWidget", L"", win::WS_CHILD | win::WS_VISIBLE, 0, 0,
                                 g->width, g->height, s->frameWindow, nullptr, t.instance, nullptr);
        if (s->clientWindow == nullptr) return false;
        r.parent = reinterpret_cast<intptr_t>(s->frameWindow);
        win::ShowWindow(s->frameWindow, t.showCommand);
        win::UpdateWindow(s->frameWindow);
    } else {
        s->frameWindow = nullptr;
        s->clientWindow = win::CreateWindowExW(0, L"MainWidget", s->title, style, g->x, g->y, width,
                                               height, nullptr, s->menuBar, t.instance, nullptr);
        if (s->clientWindow == nullptr) return false;
    }
    s->windows[i] = s->clientWindow;
    std::copy(std::begin(s->title), std::end(s->title), s->mainTitles[depth - 1].begin());
    s->helpBefore[depth - 1] = s->helpText;
    if (s->sizeGiven) g->width = s->nextWidth - 2 * (t.screen.frameWidth + s->innerMarginX);
    // The contents of a frame of a given size are as wide as its view beside the vertical
    // scroll bar: they scroll only up and down unless a widget is wider.
    if (s->frameSizeGiven) g->width -= win::GetSystemMetrics(win::SM_CXVSCROLL);
    if ((r.colourFlags & OwnBackColour) && depth == 1)
        win::SetClassLongPtrW(s->clientWindow, win::GCLP_HBRBACKGROUND,
                              reinterpret_cast<intptr_t>(s->brushes[i]));
    return true;
}

// What wgini finds before it opens a main widget.
struct MainWidgetBefore {
    uint8_t toolkitState;
    int nestingDepth;
    win::HWND frameWindow;
    win::HWND clientWindow;
    win::HMENU menuBar;
};

// A main widget whose making failed (for want of memory) is taken away whole: its windows, its
// menu bar, its record and its geometry go, and the toolkit is as it was before wgini, so that
// wgfin waits for no main widget that has no window, and the next wgini starts afresh.
void abandonMainWidget(WidgetState* s, int i, WidgetGeometry* g, const MainWidgetBefore& before) {
    // Its windows go quietly: neither the loop nor the program ends with them.
    const auto quiet = s->quietDestroy;
    const auto exitOnDestroy = s->exitOnDestroy;
    s->quietDestroy = 1;
    s->exitOnDestroy = 0;
    try {
        // A window takes its menu bar with it.
        if (s->frameWindow != before.frameWindow && win::IsWindow(s->frameWindow))
            win::DestroyWindow(s->frameWindow);
        if (s->clientWindow != before.clientWindow && win::IsWindow(s->clientWindow))
            win::DestroyWindow(s->clientWindow);
        if (s->menuBar != before.menuBar && s->menuBar != nullptr) win::DestroyMenu(s->menuBar);
    } catch (...) {
    }
    s->quietDestroy = quiet;
    s->exitOnDestroy = exitOnDestroy;
    if (s->brushes[i] != nullptr) win::DeleteObject(s->brushes[i]);
    s->brushes[i] = nullptr;
    s->windows[i] = nullptr;
    s->records[i] = WidgetRecord{};
    std::free(g);
    s->recordCount = i;
    s->frameWindow = before.frameWindow;
    s->clientWindow = before.clientWindow;
    s->menuBar = before.menuBar;
    s->nestingDepth = before.nestingDepth;
    s->toolkitState = before.toolkitState;
}

} // namespace

} // namespace kalvot

using namespace kalvot;

extern "C" {

int wgini(const char* layout) {
    WidgetState* s = widgetContext("wgini");
    if (s == nullptr || ensureWidgetCapacity(s, 1) != 0) return -1;
    if (s->toolkitState == ToolkitOpen && s->nestingDepth >= maxNesting) {
        widgetError("Too many nested widgets", "wgini");
        return -1;
    }
    // The layout is checked before anything changes, so a bad keyword leaves no trace.
    int n = widgetKeyword(keywords::layouts, 3, layout, "wgini");
    if (n == 0) return -1;
    auto* g = static_cast<WidgetGeometry*>(rtl::allocateZeroed(1, sizeof(WidgetGeometry)));
    if (g == nullptr) {
        widgetError("Not enough memory", "wgini");
        return -1;
    }
    // What a main widget that fails part-way changed is put back (abandonMainWidget).
    const MainWidgetBefore before{s->toolkitState, s->nestingDepth, s->frameWindow, s->clientWindow,
                                  s->menuBar};
    openNestingLevel(s);
    const int i = s->recordCount;
    bool made = false;
    try {
        addMainRecord(s, n, g);
        placeMainWidget(s, s->records[i], g);
        s->menuBar = createMenuBar(s);
        made = createMainWindows(s, i, g);
    } catch (...) {
        abandonMainWidget(s, i, g, before);
        throw;
    }
    if (!made) {
        abandonMainWidget(s, i, g, before);
        widgetError("Not enough memory", "wgini");
        return -1;
    }
    return i + 1;
}

void reawgt(void) {
    WidgetState* s = widgetContext("reawgt");
    if (s == nullptr || checkBetweenWginiWgfin(s) != 0) return;
    realiseMainWidget(s);
}

} // extern "C"
