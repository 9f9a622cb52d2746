/*
 * Runs a program as a child process and plays the person in front of it. Program sends the child's
 * standard output to a temporary file, and the waiting methods poll that file and the process
 * state. The window functions pass X window ids around: one finds an id by title through xdotool,
 * and others ask the X server about it over a short-lived Connection. Screenshots come from import
 * as PPM bytes, which fromPpm turns into a Surface that matchReference compares with a PNG. A test
 * therefore starts a Program first, then finds its window, then clicks, types or compares.
 */
#include "e2e/x11/x11_harness.h"

#include "platform/png_reader.h"
#include "platform/png_writer.h"
#include "script/image_compare.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace x11test {

namespace {

// The two constants belong together: ten steps of 100 ms make one second. The waiting loops count
// steps instead of reading a clock, so the time a check itself takes comes on top of the given
// seconds.
constexpr auto kStep = std::chrono::milliseconds(100);
constexpr int kStepsPerSecond = 10;

// Inside single quotes the shell has no escape, so a quote in the text closes the string, adds an
// escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// A title as a pattern of xdotool search that matches only itself.
std::string escapedForSearch(const std::string& title) {
    std::string pattern;
    for (char c : title) {
        // Each character with a meaning in a regular expression gets a backslash, so a title
        // ending in "..." ends in "\.\.\." and its dots match dots alone.
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) pattern += '\\';
        pattern += c;
    }
    return pattern;
}

// Standard output of a shell command.
std::string capture(const std::string& command) {
    std::string out;
    // The command's exit status is dropped. A command that fails without output gives an empty
    // string, which callers read as no window or no image.
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[65536];
        size_t n = 0;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        pclose(pipe);
    }
    return out;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return all.str();
}

// A binary PPM (P6) as import writes it.
win::Surface fromPpm(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    in >> magic >> width >> height >> maximum;
    // Takes exactly one whitespace byte after the maximum. Skipping whitespace in general could
    // swallow first pixel bytes that happen to have the value of a space or newline.
    in.get();
    if (magic != "P6" || width <= 0 || height <= 0 || maximum <= 0) return {};
    // Samples above 255 take two bytes, the high one first. Reading *p and stepping by two keeps
    // the high byte: 0x12 0x34 becomes 0x12.
    const int sampleBytes = maximum > 255 ? 2 : 1;
    const size_t start = static_cast<size_t>(in.tellg());
    if (bytes.size() < start + static_cast<size_t>(width) * height * 3 * sampleBytes) return {};
    win::Surface image(width, height, 0);
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + start);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            // Red, green and blue are shifted in from the right, so 255, 128, 0 gives 0xFF8000.
            for (int c = 0; c < 3; ++c, p += sampleBytes) pixel = (pixel << 8) | *p;
            image.row(y)[x] = pixel;
        }
    return image;
}

// A connection of its own to the X server, on which a window that has gone meanwhile is an
// answer, not an error that ends the tests.
class Connection {
public:
    // Xlib has one error handler for the whole process, not one per display. Connections that
    // overlap must therefore end in reverse order, or the wrong handler is put back.
    Connection() : display_(XOpenDisplay(nullptr)) { previous_ = XSetErrorHandler(ignore); }
    ~Connection() {
        if (display_ != nullptr) {
            // Errors of requests still under way arrive here, while ignore is still the handler.
            XSync(display_, False);
            XCloseDisplay(display_);
        }
        XSetErrorHandler(previous_);
    }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Display* display() const { return display_; }

    // The window's ancestor that is a child of the root window: the window itself, or the
    // frame a window manager put around it; None when the window is gone.
    Window topOf(Window window) const {
        // Climbs one parent at a time. A window directly under the root is returned at once; one
        // inside a frame leads to the frame, however many windows lie between them.
        for (;;) {
            Window root = None, parent = None, *children = nullptr;
            unsigned count = 0;
            if (!XQueryTree(display_, window, &root, &parent, &children, &count)) return None;
            if (children != nullptr) XFree(children);
            if (parent == root || parent == None) return window;
            window = parent;
        }
    }

private:
    static int ignore(Display*, XErrorEvent*) { return 0; }
    Display* display_;
    int (*previous_)(Display*, XErrorEvent*) = nullptr;
};

// The attributes give a position relative to the parent, which may be a frame, so the window's own
// corner (0, 0) is translated to root coordinates instead. Width and height stay 0 when the window
// is gone.
Geometry geometryIn(const Connection& c, Window window) {
    Geometry g;
    XWindowAttributes attributes{};
    Window child = None;
    if (c.display() != nullptr && XGetWindowAttributes(c.display(), window, &attributes) &&
        XTranslateCoordinates(c.display(), window, attributes.root, 0, 0, &g.x, &g.y, &child)) {
        g.width = attributes.width;
        g.height = attributes.height;
    }
    return g;
}

} // namespace

Program::Program(const std::string& path, const std::vector<std::string>& arguments,
                 const std::string& directory) {
    char pattern[] = "/tmp/kalvot-output-XXXXXX";
    const int output = mkstemp(pattern);
    outputPath_ = pattern;
    pid_ = fork();
    if (pid_ == 0) {
        // The directory changes before execv, so a relative program path is looked up in the new
        // directory. _exit leaves without running exit handlers or flushing stdio buffers copied
        // from the test process; waitForExit then reports 126 here, or 127 when execv fails.
        if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(126);
        dup2(output, STDOUT_FILENO);
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    // The child has its own copy of the descriptor; the parent reads the file by its path.
    close(output);
    running_ = pid_ > 0;
}

Program::~Program() {
    // Once waitForExit has collected the child, running_ is false and no signal is sent, since the
    // system may have given the pid to another process. Otherwise waitpid after the kill keeps a
    // zombie from staying behind.
    if (running_) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    std::remove(outputPath_.c_str());
}

std::string Program::output() const {
    return readFile(outputPath_);
}

bool Program::hasLine(const std::string& line) const {
    std::istringstream lines(output());
    for (std::string l; std::getline(lines, l);) {
        if (!l.empty() && l.back() == '\r') l.pop_back();
        if (l == line) return true;
    }
    return false;
}

bool Program::waitForLine(const std::string& line, int seconds) const {
    // The bound is inclusive, so the last check comes after the full time: 20 seconds make 201
    // checks, the first without waiting.
    for (int step = 0; step <= seconds * kStepsPerSecond; ++step) {
        if (hasLine(line)) return true;
        // Zeroed so that si_pid differs from pid_ while the child is still running. WNOWAIT below
        // leaves the exit status uncollected, so a later waitForExit can still return it.
        siginfo_t ended{};
        if (!running_ ||
            (waitid(P_PID, static_cast<id_t>(pid_), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 &&
             ended.si_pid == pid_)) {
            // The program ended: what it wrote is complete.
            return hasLine(line);
        }
        std::this_thread::sleep_for(kStep);
    }
    return false;
}

int Program::waitForExit(int seconds) {
    // The status can be collected only once, so a second call after the program has ended gives
    // -2, as does a fork that failed.
    if (!running_) return -2;
    for (int step = 0; step <= seconds * kStepsPerSecond; ++step) {
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_) {
            running_ = false;
            return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
        }
        std::this_thread::sleep_for(kStep);
    }
    return -1;
}

long Program::cpuTicks() const {
    const std::string stat = readFile("/proc/" + std::to_string(pid_) + "/stat");
    // The command name stands in parentheses and may itself hold spaces or parentheses, so the
    // fields are counted from the last one. In "12 (a b) S 1", end + 2 lands on the S, which is
    // field 3.
    const size_t end = stat.rfind(')');
    if (end == std::string::npos) return -1;
    std::istringstream fields(stat.substr(end + 2));
    std::string field;
    long user = 0, system = 0;
    // After the command: state (3), ..., utime (14), stime (15).
    for (int index = 3; index <= 15 && fields >> field; ++index) {
        if (index == 14) user = std::stol(field);
        if (index == 15) system = std::stol(field);
    }
    return user + system;
}

long Program::idleTicks(int seconds) const {
    long before = cpuTicks();
    // Readings of 12, 30, 34 and 34 end the loop after the third second with before at 34. Without
    // a quiet second, before is the reading of the tenth.
    for (int second = 0; second < 10; ++second) {
        std::this_thread::sleep_for(std::chrono::seconds(1));
        const long now = cpuTicks();
        if (now == before) break;
        before = now;
    }
    std::this_thread::sleep_for(std::chrono::seconds(seconds));
    return cpuTicks() - before;
}

unsigned long findWindow(const std::string& title, int seconds) {
    // xdotool's pattern would also match a part of a title; the anchors demand the whole of it.
    const std::string pattern = "^" + escapedForSearch(title) + "$";
    const std::string found = capture("timeout " + std::to_string(seconds) +
                                      " xdotool search --sync --onlyvisible --name " +
                                      shellQuoted(pattern) + " 2>/dev/null");
    // strtoul stops at the line end, so the first of several ids counts. Empty output, as when the
    // time limit strikes, gives 0.
    return std::strtoul(found.c_str(), nullptr, 10);
}

bool xdotool(const std::string& arguments) {
    // The arguments pass through the shell, which splits them into words: "key BackSpace Home
    // Delete" presses three keys. Text with characters special to the shell must come already
    // quoted.
    return std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()) == 0;
}

// The temporary Connection lives until the whole return expression is evaluated, so the display
// stays open during the queries.
Geometry geometryOf(unsigned long window) {
    // Asked of the server: xdotool counts a window manager's frame twice.
    return geometryIn(Connection(), window);
}

std::vector<unsigned long> findWindows(const std::string& title) {
    std::vector<unsigned long> found;
    // Without --sync the search returns at once, so an empty result says only that no such window
    // is visible now.
    std::istringstream lines(capture("xdotool search --onlyvisible --name " +
                                     shellQuoted("^" + escapedForSearch(title) + "$") +
                                     " 2>/dev/null"));
    for (std::string line; std::getline(lines, line);)
        if (unsigned long id = std::strtoul(line.c_str(), nullptr, 10)) found.push_back(id);
    return found;
}

Geometry frameOf(unsigned long window) {
    Connection c;
    return c.display() == nullptr ? Geometry{} : geometryIn(c, c.topOf(window));
}

Geometry screenGeometry() {
    Connection c;
    if (c.display() == nullptr) return {};
    const int screen = DefaultScreen(c.display());
    return {0, 0, DisplayWidth(c.display(), screen), DisplayHeight(c.display(), screen)};
}

bool isAbove(unsigned long a, unsigned long b) {
    Connection c;
    if (c.display() == nullptr) return false;
    // Stacking order is defined among siblings, so both windows are first traced to their
    // ancestors directly under the root.
    const Window topA = c.topOf(a), topB = c.topOf(b);
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c.display(), DefaultRootWindow(c.display()), &root, &parent, &children, &count))
        return false;
    // Bottom to top.
    int atA = -1, atB = -1;
    for (unsigned k = 0; k < count; ++k) {
        if (children[k] == topA) atA = static_cast<int>(k);
        if (children[k] == topB) atB = static_cast<int>(k);
    }
    if (children != nullptr) XFree(children);
    // An index of -1 means the window was not among the root's children, and the answer is then
    // false. With b's frame at 0 and a's at 2, a lies above.
    return atA >= 0 && atB >= 0 && atA > atB;
}

bool hasFocus(unsigned long window) {
    Connection c;
    if (c.display() == nullptr) return false;
    Window focus = None;
    int revert = 0;
    XGetInputFocus(c.display(), &focus, &revert);
    // None and PointerRoot are special values, not windows to climb from. Comparing the top
    // ancestors lets focus on a child window or on the frame count too.
    return focus != None && focus != PointerRoot && c.topOf(focus) == c.topOf(window);
}

bool waitFor(const std::function<bool()>& condition, int seconds) {
    for (int step = 0; step <= seconds * kStepsPerSecond; ++step) {
        if (condition()) return true;
        std::this_thread::sleep_for(kStep);
    }
    return false;
}

bool isShown(unsigned long window) {
    Connection c;
    XWindowAttributes attributes{};
    // IsViewable requires every ancestor to be mapped as well, so a window inside an unmapped
    // frame does not count as shown.
    return c.display() != nullptr && XGetWindowAttributes(c.display(), window, &attributes) &&
           attributes.map_state == IsViewable;
}

bool windowManagerRuns() {
    Connection c;
    XWindowAttributes root{};
    // Only one client at a time may select SubstructureRedirectMask on the root window, and a
    // window manager does so to manage it. all_event_masks combines the selections of all clients,
    // so it shows here.
    return c.display() != nullptr &&
           XGetWindowAttributes(c.display(), DefaultRootWindow(c.display()), &root) &&
           (root.all_event_masks & SubstructureRedirectMask) != 0;
}

int unmanagedWindowsShown() {
    Connection c;
    if (c.display() == nullptr) return 0;
    Window root = None, parent = None, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(c.display(), DefaultRootWindow(c.display()), &root, &parent, &children, &count))
        return 0;
    int shown = 0;
    for (unsigned k = 0; k < count; ++k) {
        XWindowAttributes attributes{};
        // override_redirect tells a window manager to leave the window alone, so such a window
        // keeps its place directly under the root, where this loop looks.
        if (XGetWindowAttributes(c.display(), children[k], &attributes) &&
            attributes.override_redirect && attributes.map_state == IsViewable)
            ++shown;
    }
    if (children != nullptr) XFree(children);
    return shown;
}

// The point is relative to the window: with the window at (44, 56), the point (70, 108) is clicked
// at (114, 164). The geometry is used as given, not asked for again.
bool clickAt(const Geometry& window, int x, int y) {
    return xdotool("mousemove " + std::to_string(window.x + x) + " " +
                   std::to_string(window.y + y) + " click 1");
}

void pressCloseBox(unsigned long window) {
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) return;
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers the event to the client that created the
    // window, whatever events that client selected.
    XSendEvent(display, window, False, NoEventMask, &event);
    XSync(display, False);
    XCloseDisplay(display);
}

win::Surface screenshot(unsigned long window) {
    // import asks for a click on the screen when the window is gone: the time limit ends it.
    return fromPpm(capture("timeout 20 import -window " + std::to_string(window) +
                           " ppm:- 2>/dev/null </dev/null"));
}

std::string matchReference(const std::string& title, const std::string& referencePath) {
    // A program may build a screen anew after an action: the window is looked for each time.
    auto shoot = [&title] { return screenshot(findWindow(title)); };
    if (std::getenv("KALVOT_UPDATE_SNAPSHOTS") != nullptr) {
        // The look has settled once two screenshots a moment apart agree.
        win::Surface previous = shoot();
        for (int step = 0; step < 10 * kStepsPerSecond; ++step) {
            std::this_thread::sleep_for(3 * kStep);
            win::Surface now = shoot();
            // Failed screenshots are empty and would agree with each other, hence the test of the
            // width.
            if (now.width > 0 && now.pixels == previous.pixels) break;
            previous = std::move(now);
        }
        std::filesystem::create_directories(std::filesystem::path(referencePath).parent_path());
        // The comparison below still runs, now against the file just written.
        win::writePng(previous, referencePath);
    }
    win::Surface expected;
    if (win::readPng(referencePath, expected) != win::PngStatus::ok)
        return "no reference image " + referencePath +
               " (KALVOT_UPDATE_SNAPSHOTS=1 writes it from the screenshot)";
    win::Surface shot;
    win::ImageDifference difference;
    for (int step = 0; step <= 10 * kStepsPerSecond; ++step) {
        shot = shoot();
        difference = win::compareImages(shot, expected, 8);
        // The allowance is a thousandth of the reference's pixels, rounded down: 120 for a 400 x
        // 300 image, and 0 below 1000 pixels.
        if (difference.matches(expected.width * expected.height / 1000)) return "";
        std::this_thread::sleep_for(kStep);
    }
    // The name comes from the reference, as in screenshot-widget_window.png, so a later mismatch
    // with a reference of the same file name replaces the picture.
    const std::filesystem::path written =
        std::filesystem::temp_directory_path() /
        ("screenshot-" + std::filesystem::path(referencePath).filename().string());
    win::writePng(shot, written.string());
    std::ostringstream message;
    message << "the screenshot (" << shot.width << " x " << shot.height << ", written to "
            << written.string() << ") differs from " << referencePath << " (" << expected.width
            << " x " << expected.height << "): " << difference.differingPixels
            << " pixels differ, by up to " << difference.largestDifference;
    return message.str();
}

} // namespace x11test
