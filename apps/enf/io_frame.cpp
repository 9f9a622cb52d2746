#include "io_frame.h"

#include "app/main_window.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/message.h"
#include "platform/observer.h"
#include "platform/presenter.h"
#include "platform/process.h"
#include "platform/sys_colors.h"

#include <cstdio>
#include <string>

namespace enf {

namespace {

constexpr wchar_t frameClass[] = L"EnfFrame";
constexpr wchar_t ioClass[] = L"EnfInputOutput";
// Control identifiers of the "Input/Output" window in the frame and of its list.
constexpr int ioId = 1;
constexpr int linesId = 1;
// Console lines are never wrapped: the list scrolls sideways over lines this wide.
constexpr int widestLine = 2000;
// The window shows the latest lines, so that a run writing lines without end cannot fill the
// memory; standard output gets every line.
constexpr win::LRESULT keptLines = 10000;

IoFrame* theFrame = nullptr;

void registerClass(const wchar_t* name, win::WNDPROC procedure, int background) {
    win::WNDCLASSW c{};
    if (win::GetClassInfoW(nullptr, name, &c)) return;
    c.lpfnWndProc = procedure;
    c.hCursor = win::LoadCursorW(nullptr, win::IDC_ARROW);
    c.hbrBackground = reinterpret_cast<win::HBRUSH>(static_cast<intptr_t>(background + 1));
    c.lpszClassName = name;
    win::RegisterClassW(&c);
}

// Makes child fill the client area of its parent.
void fill(win::HWND parent, win::HWND child) {
    if (child == nullptr) return;
    win::RECT client{};
    win::GetClientRect(parent, &client);
    win::MoveWindow(child, 0, 0, client.right, client.bottom, win::TRUE);
}

} // namespace

IoFrame::IoFrame() {
    registerClass(frameClass, frameProcedure, win::COLOR_BTNFACE);
    registerClass(ioClass, ioProcedure, win::COLOR_WINDOW);
    theFrame = this;
    frame_ = win::CreateWindowExW(0, frameClass, L"enf", win::WS_OVERLAPPEDWINDOW, 20, 20, 1000,
                                  700, nullptr, nullptr, nullptr, nullptr);
    io_ = win::CreateWindowExW(
        0, ioClass, L"Input/Output", win::WS_CHILD | win::WS_VISIBLE | win::WS_CAPTION, 0, 0, 1000,
        700, frame_, reinterpret_cast<win::HMENU>(static_cast<intptr_t>(ioId)), nullptr, nullptr);
    lines_ = win::CreateWindowExW(
        0, L"listbox", L"",
        win::WS_CHILD | win::WS_VISIBLE | win::WS_VSCROLL | win::WS_HSCROLL | win::LBS_NOSEL, 0, 0,
        100, 100, io_, reinterpret_cast<win::HMENU>(static_cast<intptr_t>(linesId)), nullptr,
        nullptr);
    // A fixed-pitch face, so that the columns of the lines stand under one another.
    font_ = win::CreateFontW(-14, 0, 0, 0, win::FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, L"Courier New");
    win::SendMessageW(lines_, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(font_), win::TRUE);
    win::SendMessageW(lines_, win::LB_SETHORIZONTALEXTENT, widestLine, 0);
    fill(frame_, io_);
    fill(io_, lines_);
    win::ShowWindow(frame_, win::SW_SHOWNORMAL);
    previousSink_ = rtl::setConsoleSink([this](std::string_view line) { show(line); });
}

IoFrame::~IoFrame() {
    rtl::setConsoleSink(std::move(previousSink_));
    theFrame = nullptr;
    if (win::IsWindow(frame_)) win::DestroyWindow(frame_);
    if (font_ != nullptr) win::DeleteObject(font_);
}

void IoFrame::show(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fflush(stdout);
    if (line.ends_with("\r\n")) line.remove_suffix(2);
    if (win::Observer* o = win::observer()) o->consoleLine(line);
    if (!win::IsWindow(lines_)) return;
    // The lines are 8-bit texts of the console; each byte is one character.
    std::wstring text;
    for (char c : line) text.push_back(static_cast<unsigned char>(c));
    auto last = win::SendMessageW(lines_, win::LB_ADDSTRING, 0,
                                  reinterpret_cast<win::LPARAM>(text.c_str()));
    if (last >= keptLines) last = win::SendMessageW(lines_, win::LB_DELETESTRING, 0, 0) - 1;
    win::SendMessageW(lines_, win::LB_SETTOPINDEX, static_cast<win::WPARAM>(last), 0);
}

void IoFrame::runUntilClosed() {
    waitingForClose_ = true;
    win::MSG msg{};
    while (win::IsWindow(frame_)) {
        win::BOOL got = win::GetMessageW(&msg, nullptr, 0, 0);
        if (got < 0) break;
        if (got == 0) continue; // a quit left by an earlier loop
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
}

win::LRESULT IoFrame::frameProcedure(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    switch (m) {
    case win::WM_SIZE:
        if (theFrame != nullptr) fill(w, theFrame->io_);
        return 0;
    case win::WM_WINDOWPOSCHANGING:
        // The frame is the program's log. Without a window manager nothing but the program
        // stacks the windows, and the frame, larger than all of them, would cover them for
        // good once clicked: it stays below them. A window manager stacks it as any other.
        if (!win::presenter().screenManaged())
            reinterpret_cast<win::WINDOWPOS*>(b)->flags |= win::SWP_NOZORDER;
        return 0;
    case win::WM_DESTROY:
        // While the calculator runs, closing its frame ends it.
        if (theFrame != nullptr && !theFrame->waitingForClose_) win::exitProcess(0);
        return 0;
    default:
        return win::DefWindowProcW(w, m, a, b);
    }
}

win::LRESULT IoFrame::ioProcedure(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b) {
    if (m == win::WM_SIZE && theFrame != nullptr) {
        fill(w, theFrame->lines_);
        return 0;
    }
    return win::DefWindowProcW(w, m, a, b);
}

void runEnfProgram() {
    IoFrame frame;
    mai();
    frame.runUntilClosed();
    win::exitProcess(0);
}

} // namespace enf
