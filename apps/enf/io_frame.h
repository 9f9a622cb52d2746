// The frame window of the calculator's process with its scrolling "Input/Output" text
// window: every console line is written to standard output, and the window shows the latest
// 10,000 of them; a scripted test's journal records each line (without its line end).
#pragma once

#include "platform/console_lines.h"
#include "platform/window.h"

namespace enf {

class IoFrame {
public:
    // Creates and shows the frame, and takes over the console lines.
    IoFrame();
    // Gives the console lines back to standard output and destroys what is left.
    ~IoFrame();
    IoFrame(const IoFrame&) = delete;
    IoFrame& operator=(const IoFrame&) = delete;

    win::HWND frame() const { return frame_; }
    // The list of console lines inside the "Input/Output" window.
    win::HWND lines() const { return lines_; }

    // Runs the messages of the thread until the person closes the frame. Closing the frame
    // before this is called ends the process at once with status 0.
    void runUntilClosed();

private:
    void show(std::string_view line);
    static win::LRESULT frameProcedure(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b);
    static win::LRESULT ioProcedure(win::HWND w, win::UINT m, win::WPARAM a, win::LPARAM b);

    win::HWND frame_ = nullptr;
    win::HWND io_ = nullptr;
    win::HWND lines_ = nullptr;
    win::HFONT font_ = nullptr;
    bool waitingForClose_ = false;
    rtl::ConsoleSink previousSink_;
};

// The whole program once a display is known to exist: the frame, the main routine, then the
// frame until the person closes it; the process ends with status 0.
[[noreturn]] void runEnfProgram();

} // namespace enf
