// A main widget holding a table of many rows, as a person uses it in the headless presenter:
// wgtbl builds it, wgfin shows it, the table's vertical bar pages down ten times and goes back
// to the top, Return on the OK button closes it. For each size the program prints the time of
// every step and the time per row against the smallest size: a flat ratio is a cost linear in
// the rows, a ratio that doubles with the rows a cost that grows with their square. Times are
// the process's processor time, which holds up on a busy machine better than the wall clock.
//
// Usage: table_rows [rows...] (default 2000 4000 8000 16000 32000 64000)
#include "kalvot.h"
#include "script/script.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace {

namespace script = win::script;

constexpr int columns = 3;
constexpr int pagesScrolled = 10;

struct Steps {
    double build = 0, show = 0, scroll = 0, close = 0;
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
    script::run(
        [&] {
            lap(steps.scroll);
            win::SetFocus(win::script::findControl(L"OK"));
        },
        L"the table scrolled");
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

    std::printf("%8s %9s %9s %9s %9s %9s %14s\n", "rows", "build s", "show s", "scroll s",
                "close s", "total s", "per row ratio");
    double firstPerRow = 0;
    for (int rows : sizes) {
        const Steps s = measure(rows);
        const double perRow = s.total() / rows;
        if (firstPerRow == 0) firstPerRow = perRow;
        std::printf("%8d %9.3f %9.3f %9.3f %9.3f %9.3f %14.2f\n", rows, s.build, s.show, s.scroll,
                    s.close, s.total(), perRow / firstPerRow);
        std::fflush(stdout);
    }
    return 0;
}
