// A scripted session and a window class that records every message it receives, with an
// optional handler per test.
#pragma once

#include "platform/win.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The parameters are kept as bare values. An lParam that pointed at data during the message may be
// stale when a test reads the record, so compare it or unpack its words, but don't follow it.
struct Received {
    win::HWND hwnd;
    win::UINT message;
    win::WPARAM wParam;
    win::LPARAM lParam;
};

using Handler =
    std::function<std::optional<win::LRESULT>(win::HWND, win::UINT, win::WPARAM, win::LPARAM)>;

inline std::vector<Received>& received() {
    static std::vector<Received> all;
    return all;
}

inline Handler& handler() {
    static Handler current;
    return current;
}

inline win::LRESULT recordingProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam,
                                  win::LPARAM lParam) {
    // The record is made before the handler runs, so messages the handler causes come after it in
    // the list, and one whose handler throws is listed all the same.
    received().push_back({hwnd, message, wParam, lParam});
    // An empty optional passes the message on to DefWindowProcW; a returned 0 counts as an answer
    // and stops here.
    if (handler())
        if (auto result = handler()(hwnd, message, wParam, lParam)) return *result;
    return win::DefWindowProcW(hwnd, message, wParam, lParam);
}

// googletest builds a new fixture for each test, but the list, the handler and the registered
// class outlive it, so SetUp has to reset the first two.
class PlatformTest : public ::testing::Test {
protected:
    void SetUp() override {
        received().clear();
        handler() = nullptr;
        win::WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = recordingProc;
        windowClass.lpszClassName = L"Recording";
        win::RegisterClassW(&windowClass); // once per process; later calls find it
    }
    // The session member is destroyed after this, and by then a handler may hold references to
    // locals of a test body that has ended, so the handler has to go first.
    void TearDown() override { handler() = nullptr; }

    static win::HWND topLevel(const wchar_t* title = L"Main",
                              win::DWORD style = win::WS_OVERLAPPEDWINDOW,
                              win::HWND owner = nullptr, win::HMENU menu = nullptr) {
        // The window spans 10 to 410 across and 20 to 320 down, and stays hidden unless the style
        // has WS_VISIBLE. Expected positions in the tests rest on these numbers.
        return win::CreateWindowExW(0, L"Recording", title, style, 10, 20, 400, 300, owner, menu,
                                    nullptr, nullptr);
    }
    static win::HWND child(win::HWND parent, const wchar_t* className, const wchar_t* text,
                           win::DWORD style, int id, win::RECT r = {10, 10, 110, 40}) {
        // The edges in r are relative to the parent's client area and turn into a width and
        // height: the default is 100 by 30. A child's id travels in the menu parameter.
        return win::CreateWindowExW(0, className, text, win::WS_CHILD | win::WS_VISIBLE | style,
                                    r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                                    reinterpret_cast<win::HMENU>(static_cast<intptr_t>(id)),
                                    nullptr, nullptr);
    }
    // The messages a window received, of the kinds asked for, in order.
    static std::vector<Received> messagesTo(win::HWND hwnd, std::vector<win::UINT> kinds) {
        std::vector<Received> found;
        for (const Received& r : received())
            for (win::UINT kind : kinds)
                if (r.hwnd == hwnd && r.message == kind) found.push_back(r);
        return found;
    }
    static std::vector<Received> commandsTo(win::HWND hwnd) {
        return messagesTo(hwnd, {win::WM_COMMAND});
    }
    // The notification codes the parent received from one control, in order.
    static std::vector<win::WORD> notifications(win::HWND parent, win::HWND control) {
        std::vector<win::WORD> codes;
        // WM_COMMAND carries the control's handle in lParam and the notification code in the high
        // word of wParam; the low word, the id, isn't looked at.
        for (const Received& r : received())
            if (r.hwnd == parent && r.message == win::WM_COMMAND &&
                r.lParam == reinterpret_cast<win::LPARAM>(control))
                codes.push_back(win::HIWORD(r.wParam));
        return codes;
    }
    // Runs a message loop until WM_QUIT; returns its exit code.
    static int runLoop() {
        win::MSG msg;
        while (win::GetMessageW(&msg, nullptr, 0, 0)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
        return static_cast<int>(msg.wParam);
    }
    // Dispatches what is queued, without waiting.
    static void drain() {
        win::MSG msg;
        // PM_REMOVE takes each message off the queue; without it the same one would come back for
        // ever. What the procedures post meanwhile is dispatched too.
        while (win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE)) {
            win::TranslateMessage(&msg);
            win::DispatchMessageW(&msg);
        }
    }
    // A menu bar of two entries: "&File", a pop-up of "&OK" (901), a separator, "&Print"
    // (902, greyed) and "&Quit" (900); and "&Help" (999).
    static win::HMENU sampleMenuBar() {
        win::HMENU bar = win::CreateMenu();
        win::HMENU file = win::CreatePopupMenu();
        win::AppendMenuW(file, win::MF_STRING, 901, L"&OK");
        win::AppendMenuW(file, win::MF_SEPARATOR, 0, nullptr);
        win::AppendMenuW(file, win::MF_STRING | win::MF_GRAYED, 902, L"&Print");
        win::AppendMenuW(file, win::MF_STRING, 900, L"&Quit");
        // With MF_POPUP the id parameter carries the pop-up's handle.
        win::AppendMenuW(bar, win::MF_POPUP, reinterpret_cast<win::UINT_PTR>(file), L"&File");
        win::AppendMenuW(bar, win::MF_STRING, 999, L"&Help");
        return bar;
    }
    static std::wstring textOf(win::HWND hwnd) {
        wchar_t buffer[256];
        win::GetWindowTextW(hwnd, buffer, 256);
        return buffer;
    }

    win::script::Session session;
};
