// A main widget holding a table of many rows, as a person uses it in the headless presenter:
// wgtbl builds it, wgfin shows it, the table's vertical bar pages down ten times and goes back
// to the top, the pointer moves over the rows at the top, the middle and the bottom of the
// table, Return on the OK button closes it. For each size the program prints the time of every
// step and the time per row against the smallest size: a flat ratio is a cost linear in the rows,
// a ratio that doubles with the rows a cost that grows with their square. The pointer's moves are
// printed apart, as the time of one move: a hit test that looks at every cell makes it grow with
// the rows. Times are the process's processor time, which holds up on a busy machine better than
// the wall clock.
//
// Usage: table_rows [rows...] (default 2000 4000 8000 16000 32000 64000)
#include "kalvot.h"
#include "platform/input.h"
#include "script/script.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

namespace script = win::script;

constexpr int columns = 3;
constexpr int pagesScrolled = 10;
constexpr int pointerMoves = 300;

// Where the pointer hovers: the table's bar at this position (percent) first.
constexpr int hoverPositions[] = {0, 50, 100};
constexpr int hoverCount = 3;

struct Steps {
    double build = 0, show = 0, scroll = 0, close = 0;
    double firstMove[hoverCount] = {}; // the first move after the bar moved
    double hover[hoverCount] = {};     // all the pointer's next moves at one place
    double total() const { return build + show + scroll + close; }
};

double cpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

Steps measure(int rows) {
    Steps steps;
    double mark = cpuSeconds();
    auto lap = [&mark](double& into) {
        const double now = cpuSeconds();
        into = now - mark;
        mark = now;
    };
    int main = wgini("VERT");
    int table = wgtbl(main, rows, columns);
    int ok = wgok(main);
    if (table < 0 || ok < 0) {
        std::fprintf(stderr, "no table of %d rows\n", rows);
        std::exit(1);
    }
    lap(steps.build);
    // The window is shown and painted when the loop first waits for input. Then the table's
    // bar pages down and goes back to the top, each request followed by SB_ENDSCROLL as the
    // bar sends them.
    script::run(
        [&] {
            lap(steps.show);
            const win::HWND grid =
                win::GetDlgItem(win::GetActiveWindow(), kalvot::controlIdOf(table - 1));
            auto scroll = [grid](int request) {
                for (int code : {request, static_cast<int>(win::SB_ENDSCROLL)})
                    win::PostMessageW(grid, win::WM_VSCROLL, win::MAKEWPARAM(code, 0), 0);
            };
            for (int k = 0; k < pagesScrolled; ++k) scroll(win::SB_PAGEDOWN);
            scroll(win::SB_TOP);
        },
        L"the table shown");
    script::run([&] { lap(steps.scroll); }, L"the table scrolled");
    // At each place the bar moves there (not counted), the pointer moves once: that move makes
    // the hit test's index of the moved cells again, the scroll's work, counted apart. Then the
    // pointer moves to and fro over the cells on the screen.
    double unused = 0;
    auto moveThePointer = [&table](int moves) {
        const win::HWND grid =
            win::GetDlgItem(win::GetActiveWindow(), kalvot::controlIdOf(table - 1));
        win::RECT client{};
        win::GetClientRect(grid, &client);
        win::POINT origin{0, 0};
        win::ClientToScreen(grid, &origin);
        const int width = std::max(1, static_cast<int>(client.right));
        const int height = std::max(1, static_cast<int>(client.bottom));
        for (int k = 0; k < moves; ++k)
            win::mouseInput(win::WM_MOUSEMOVE,
                            {origin.x + k * 37 % width, origin.y + k * 13 % height});
    };
    for (int at = 0; at < hoverCount; ++at) {
        script::run(
            [&, at] {
                const win::HWND grid =
                    win::GetDlgItem(win::GetActiveWindow(), kalvot::controlIdOf(table - 1));
                for (int code :
                     {static_cast<int>(win::SB_THUMBPOSITION), static_cast<int>(win::SB_ENDSCROLL)})
                    win::PostMessageW(grid, win::WM_VSCROLL,
                                      win::MAKEWPARAM(code, hoverPositions[at]), 0);
            },
            L"the table's bar moved");
        script::run(
            [&] {
                lap(unused);
                moveThePointer(1);
            },
            L"the pointer's first move");
        script::run(
            [&, at] {
                lap(steps.firstMove[at]);
                moveThePointer(pointerMoves);
            },
            L"the pointer moved");
        script::run([&, at] { lap(steps.hover[at]); }, L"the pointer's moves taken");
    }
    script::run([&] { win::SetFocus(win::script::findControl(L"OK")); }, L"the focus on OK");
    script::pressEnter();
    wgfin();
    lap(steps.close);
    return steps;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<int> sizes;
    for (int k = 1; k < argc; ++k) sizes.push_back(std::atoi(argv[k]));
    if (sizes.empty()) sizes = {2000, 4000, 8000, 16000, 32000, 64000};
    script::Player player([](int status) { std::fprintf(stderr, "ended early: %d\n", status); });
    // The first window of the process loads the fonts: a small table first, not counted.
    measure(10);

    std::printf("%8s %9s %9s %9s %9s %9s %14s %11s %11s %11s %26s\n", "rows", "build s", "show s",
                "scroll s", "close s", "total s", "per row ratio", "top move", "middle move",
                "bottom move", "first moves");
    double firstPerRow = 0;
    for (int rows : sizes) {
        const Steps s = measure(rows);
        const double perRow = s.total() / rows;
        if (firstPerRow == 0) firstPerRow = perRow;
        std::printf("%8d %9.3f %9.3f %9.3f %9.3f %9.3f %14.2f", rows, s.build, s.show, s.scroll,
                    s.close, s.total(), perRow / firstPerRow);
        for (double h : s.hover) std::printf(" %9.1fus", h / pointerMoves * 1e6);
        for (double m : s.firstMove) std::printf(" %6.1fms", m * 1e3);
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
