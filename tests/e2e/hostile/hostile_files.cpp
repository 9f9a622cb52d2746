// The calculator's batch road on one file, taken as a person takes it: the frame with its
// "Input/Output" window, the main window, the batch screen, the file dialog, the column
// window and the run, with scripted input in the headless presenter and, unlike the tests, a
// player instead of a session, so that nothing is recorded that a real run would not keep.
// tests/e2e/hostile/hostile_files.sh runs it on hostile files under a limit of the address space;
// it is built with the tests (scripted input is test code) and run by hand, not by ctest.
//
// Usage: hostile_files refused|adjusted FILE.csv
//   refused:  the file choice refuses the file with a message;
//   adjusted: the columns 1, 2 and 3 are chosen as ENF, age and sex and the run ends with
//             its message.
// Each message box is written to standard error as "box: " and its text; console lines go
// to standard output. The program ends as the calculator does, with status 0, once the road
// is through; a road that cannot go on (a window the script needs is missing) ends it with
// status 1.
#include "app/shared_block.h"
#include "io_frame.h"
#include "kernel/plot_context.h"
#include "platform/presenter.h"
#include "script/script.h"
#include "widgets/widget_state.h"

#include <cstdio>
#include <string>
#include <string_view>

namespace {

namespace script = win::script;

// The text of the open message box, written out; then the box is answered.
void reportBox() {
    script::run(
        [] {
            wchar_t text[1024] = {};
            win::GetWindowTextW(script::findControlId(0xFFFF), text, 1024);
            std::string bytes;
            for (const wchar_t* c = text; *c != 0; ++c)
                bytes += *c == L'\n' ? '|' : static_cast<char>(*c);
            std::fprintf(stderr, "box: %s\n", bytes.c_str());
        },
        L"read the message box");
    script::answerMessageBox();
}

// The batch screen's OK, the main window's "&Exit" "&OK", and the frame closed.
void leave() {
    script::click(L"OK");
    script::chooseMenu({L"&Exit", L"&OK"});
    script::closeWindow(L"enf");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 ||
        (std::string_view(argv[1]) != "refused" && std::string_view(argv[1]) != "adjusted")) {
        std::fprintf(stderr, "usage: hostile_files refused|adjusted FILE.csv\n");
        return 2;
    }
    const bool adjusted = std::string_view(argv[1]) == "adjusted";
    const std::string path = argv[2];
    win::setPresenter(nullptr);

    script::click(L"Multiple data from file");
    script::click(L"Select File");
    script::answerFileDialog(std::wstring(path.begin(), path.end()));
    if (!adjusted) {
        reportBox();
        leave();
    } else {
        // The column window's buttons are known once it is built.
        script::run(
            [] {
                const enf::Cbalvetri& b = enf::cbalvetri;
                const WidgetState* s = kalvot::currentPlotContext()->widgetState;
                for (int id : {b.idenf_c[1], b.idage_c[2], b.idsex_c[3]})
                    script::clickId(win::GetDlgCtrlID(s->windows[id - 1]));
                script::click(L"OK");
                reportBox();
                leave();
            },
            L"tick the columns");
    }
    script::Player player(
        [](int status) { std::fprintf(stderr, "the calculator ended: %d\n", status); });
    enf::runEnfProgram();
}
