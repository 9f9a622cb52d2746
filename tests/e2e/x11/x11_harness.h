// Running programs in the X server of the tests (xvfb-run) and using them as a person would:
// xdotool for the pointer and the keys, import for screenshots, /proc for the CPU they use.
#pragma once

#include "platform/surface.h"

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace x11test {

// A program started with its standard output going to a file; ended (killed) when it is
// still running at the end of the test.
class Program {
public:
    Program(const std::string& path, const std::vector<std::string>& arguments = {},
            const std::string& directory = "");
    ~Program();
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    pid_t pid() const { return pid_; }
    std::string output() const;
    // Whether standard output has this line (ended by LF or CR LF).
    bool hasLine(const std::string& line) const;
    // Waits until standard output has this line (true), the program ends, or the time is up.
    bool waitForLine(const std::string& line, int seconds = 20) const;
    // The exit status once the program ends by itself within the time; -1 if it does not,
    // -2 when a signal ended it.
    int waitForExit(int seconds = 20);
    // User and system CPU time used so far, in clock ticks.
    long cpuTicks() const;
    // The clock ticks used in `seconds` of waiting, measured once the program has settled (its
    // processor time stopped growing for a second, or ten seconds have passed: a busy loop
    // never settles, and then the measurement shows it).
    long idleTicks(int seconds) const;

private:
    pid_t pid_ = -1;
    std::string outputPath_;
    bool running_ = false;
};

// The X window with this title (waiting for it to appear), as xdotool finds it.
unsigned long findWindow(const std::string& title, int seconds = 20);
// Runs xdotool with these arguments; false when it fails.
bool xdotool(const std::string& arguments);
// Where the X window lies on the screen and its size: {x, y, width, height}.
struct Geometry {
    int x = 0, y = 0, width = 0, height = 0;
};
Geometry geometryOf(unsigned long window);
// Every visible X window with this title, as xdotool finds them (none when there is none).
std::vector<unsigned long> findWindows(const std::string& title);
// Where the window lies with the frame a window manager put around it (the window itself
// without one).
Geometry frameOf(unsigned long window);
// The size of the screen.
Geometry screenGeometry();
// Whether window a lies above window b (their frames, under a window manager).
bool isAbove(unsigned long a, unsigned long b);
// Whether the keyboard goes to the window (or to the frame a window manager put around it).
bool hasFocus(unsigned long window);
// Waits until the condition holds (true), or the time is up.
bool waitFor(const std::function<bool()>& condition, int seconds = 10);
// Whether the window is still shown.
bool isShown(unsigned long window);
// Whether a window manager manages the screen.
bool windowManagerRuns();
// How many windows that no window manager frames (open menus, dropped lists, tool tips) are
// shown.
int unmanagedWindowsShown();

// The close box of a managed window, as a window manager reports it (WM_DELETE_WINDOW).
void pressCloseBox(unsigned long window);
// The window's pixels as the X server shows them (import -window).
win::Surface screenshot(unsigned long window);

// Compares the screenshot of the window with this title with a reference PNG, taking
// screenshots again for a while until they match (the program may still be painting); an
// empty text when they match, else what differs, with the last screenshot written to the
// temporary directory. With KALVOT_UPDATE_SNAPSHOTS=1 the screenshot becomes the reference.
std::string matchReference(const std::string& title, const std::string& referencePath);

// A click at a point of a window: its place on the screen plus the point. Screens that a
// program builds anew come back at the same place, so the point stays right.
bool clickAt(const Geometry& window, int x, int y);

} // namespace x11test
