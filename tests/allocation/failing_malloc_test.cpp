// Public routines when an allocation of the C library fails (malloc, calloc or realloc, of the
// library, the C++ runtime, FreeType or fontconfig alike): a whole run of a case is counted,
// then the k-th allocation beneath it fails, alone or with every one after it until the run
// returns, for k sampled evenly over that count (every k with KALVOT_SWEEP_EVERY=1, by hand).
// Each run is a process of its own and runs on a thread
// of its own, as a program's first use of the toolkit does, so that what a thread makes at its
// first message is swept too. A run ends with the report "Not enough memory" (the toolkit's
// box, or warning 53; failing from then on, the report cannot be had either), or with what a
// whole run gives where the library made up for the failure, and the program goes on: the case's
// next call goes through whole. A crash of our code (the signal, and the libraries of its stack), a
// wait that no input answers, a run that does not end, or a failure not reported fails the case. A
// crash inside another library that does not survive a failed allocation (fontconfig, Xlib) is
// named, not failed.
//
// By hand: KALVOT_SWEEP_COLD=1 sweeps what a process does once too (fontconfig's start, the
// first fonts), KALVOT_SWEEP_ONLY=k runs the allocation k alone and shows its stack.
#include "failing_malloc.h"

#include "common/temp_dir.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace script = win::script;

namespace {

// --- The run's process --------------------------------------------------------------------

// Where the run's process tells the sweep what it found.
int verdictPipe = -1;

void say(const std::string& line) {
    const std::string text = line + "\n";
    [[maybe_unused]] const ssize_t written = write(verdictPipe, text.data(), text.size());
}

void writeStack(int skip) {
    char line[600];
    void* frames[40];
    const int count = backtrace(frames, 40);
    for (int i = skip; i < count; ++i) {
        Dl_info info{};
        const char* object = "?";
        const char* symbol = "";
        if (dladdr(frames[i], &info) != 0) {
            if (info.dli_fname != nullptr) object = info.dli_fname;
            if (info.dli_sname != nullptr) symbol = info.dli_sname;
        }
        const char* slash = std::strrchr(object, '/');
        const int n =
            std::snprintf(line, sizeof line, "  %s %s +%#lx\n", slash ? slash + 1 : object, symbol,
                          static_cast<unsigned long>(reinterpret_cast<uintptr_t>(frames[i]) -
                                                     reinterpret_cast<uintptr_t>(info.dli_fbase)));
        [[maybe_unused]] const ssize_t written = write(verdictPipe, line, static_cast<size_t>(n));
    }
}

// The stack of the allocation that fails.
void writeFailingStack() {
    const char text[] = "the allocation that fails:\n";
    [[maybe_unused]] const ssize_t written = write(verdictPipe, text, sizeof text - 1);
    writeStack(2);
}

// A crash: the signal and the objects and symbols of the stack, for the sweep to name whose
// code it was (ours, the C++ runtime's, FreeType's, fontconfig's, Xlib's).
void onCrash(int signal) {
    char line[600];
    int n = std::snprintf(line, sizeof line, "crash: signal %d (%s); stack:\n", signal,
                          strsignal(signal));
    [[maybe_unused]] const ssize_t written = write(verdictPipe, line, static_cast<size_t>(n));
    writeStack(1);
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

// What the standard output (the warnings) held from offset on.
std::string outputFrom(long offset) {
    std::fflush(stdout);
    std::ifstream in("output", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string text = all.str();
    return offset < static_cast<long>(text.size()) ? text.substr(static_cast<size_t>(offset)) : "";
}

long outputSize() {
    std::fflush(stdout);
    std::ifstream in("output", std::ios::binary | std::ios::ate);
    return static_cast<long>(in.tellg());
}

// The boxes shown since the first `from`.
std::vector<std::wstring> boxesFrom(size_t from) {
    std::vector<std::wstring> texts;
    const auto shown = script::events(script::EventKind::MessageBox);
    for (size_t i = from; i < shown.size(); ++i) texts.push_back(shown[i].text);
    return texts;
}

// The boxes shown since the first `from`, as the sweep's message tells them.
std::string shownBoxes(size_t from) {
    std::string text = "\nboxes shown:";
    for (const auto& e : script::events(script::EventKind::MessageBox)) {
        if (from > 0) {
            --from;
            continue;
        }
        text += "\n  ";
        for (wchar_t c : e.caption + L": " + e.text) text += static_cast<char>(c);
    }
    return text;
}

size_t boxCount() {
    return script::events(script::EventKind::MessageBox).size();
}

// Runs a step; what ended a wait that got no input, or the process, else empty.
template <class Step> std::string unwoundBy(Step step) {
    try {
        step();
    } catch (const script::Stalled& stalled) {
        return std::string("a wait got no input: ") + stalled.what();
    } catch (const script::ProcessExit& exit) {
        return "the process was ended with status " + std::to_string(exit.status);
    }
    return "";
}

// --- The cases ------------------------------------------------------------------------------

int mainId = 0;

// A main widget of painted widgets and a table, ended by its OK. The OK is chosen twice: a run
// whose first choice was lost to the failure ends by the second.
void buildMainWidget() {
    mainId = wgini("VERT");
    wglab(mainId, "A label to paint");
    const int row = wgbas(mainId, "HORI");
    wgpbut(row, "push");
    wgbut(row, "check", 1);
    wglis(mainId, "a|b|c", 2);
    wgtxt(mainId, "text");
    wgtbl(mainId, 4, 3);
}

void chooseOk() {
    script::chooseMenu({L"&Exit", L"&OK"});
    script::chooseMenu({L"&Exit", L"&OK"});
}

void wholeMainWidget() {
    buildMainWidget();
    chooseOk();
    wgfin();
}

// A PDF page of axes and a curve, in the current directory.
void pdfPlot() {
    metafl("PDF");
    dorude();
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
    const float x[] = {0, 1, 2, 3, 5, 8, 9, 10}, y[] = {1, 3, 2, 5, 4, 8, 6, 9};
    curve(x, y, 8);
    kalfin();
}

void answerDialog() {
    script::answerFileDialog(L"chosen.csv");
}

// dwgfil's answer, kept as it came: the run makes nothing of its own while allocations fail.
char* answer = nullptr;

void chooseFile() {
    answer = dwgfil("Open", "old.csv", "*.csv");
}

std::string takeAnswer() {
    std::string text = answer != nullptr ? answer : "(none)";
    std::free(answer);
    answer = nullptr;
    return text;
}

std::string chosenFile() {
    chooseFile();
    return takeAnswer();
}

struct SweepCase {
    const char* name;
    void (*prepare)();
    void (*run)();
    // The program's next call, made whole; what went wrong, else empty.
    std::string (*again)();
    // Whether the run gave what a whole run gives: a failure that the library made up for
    // (a PDF page written without compression) needs no report.
    bool (*gaveWhole)();
};

// The boxes before the run, the table it made.
size_t boxesBeforeRun = 0;
int tableMade = 0;

bool noBoxShown() {
    return boxCount() == boxesBeforeRun;
}

// A PDF file that begins and ends as one.
bool wholePdf() {
    std::ifstream in("kalvot.pdf", std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    const std::string bytes = all.str();
    return bytes.rfind("%PDF-", 0) == 0 &&
           bytes.find("%%EOF", bytes.size() - 8) != std::string::npos;
}

// The toolkit's next main widget runs whole: no box, and it ends by its OK.
std::string nextMainWidgetRuns() {
    const size_t before = boxCount();
    std::string unwound = unwoundBy(wholeMainWidget);
    if (!unwound.empty()) return "the next main widget: " + unwound;
    if (boxCount() != before) return "the next main widget showed a box";
    return "";
}

const SweepCase cases[] = {
    // A thread's first use of the toolkit, from wgini to wgfin: the thread's message queue is
    // made beneath it.
    {"main widget",
     [] {
         // With scroll bars: a frame around the main widget's window, two windows to make.
         swgtyp("SCRO", "MAIN");
         chooseOk();
     },
     [] {
         buildMainWidget();
         wgfin();
     },
     nextMainWidgetRuns, noBoxShown},
    // wgfin over painted widgets and a table.
    {"wgfin",
     [] {
         buildMainWidget();
         chooseOk();
     },
     wgfin, nextMainWidgetRuns, noBoxShown},
    // A table, then another table in the same main widget and its wgfin.
    {"wgtbl", [] { mainId = wgini("VERT"); }, [] { tableMade = wgtbl(mainId, 6, 4); },
     []() -> std::string {
         const size_t before = boxCount();
         const int table = wgtbl(mainId, 3, 3);
         chooseOk();
         const std::string unwound = unwoundBy(wgfin);
         if (table <= 0) return "the next wgtbl failed";
         if (!unwound.empty()) return "wgfin after the next wgtbl: " + unwound;
         if (boxCount() != before) return "the next wgtbl and wgfin showed a box";
         return "";
     },
     [] { return tableMade > 0 && noBoxShown(); }},
    // A file dialog, answered.
    {"dwgfil", answerDialog, chooseFile,
     []() -> std::string {
         const size_t before = boxCount();
         answerDialog();
         takeAnswer();
         const std::string chosen = chosenFile();
         if (chosen.find("chosen.csv") == std::string::npos)
             return "the next dialog gave " + chosen;
         if (boxCount() != before) return "the next dialog showed a box";
         return "";
     },
     [] { return takeAnswer().find("chosen.csv") != std::string::npos && noBoxShown(); }},
    // A plot.
    {"plot", [] {}, pdfPlot,
     []() -> std::string {
         const long before = outputSize();
         pdfPlot();
         const std::string output = outputFrom(before);
         if (output.find("Warning  ") != std::string::npos)
             return "the next plot warned: " + output;
         return "";
     },
     wholePdf},
};

// The run of case c with the allocation after skip failing (skip < 0: counted only), on a
// thread of its own; says what it found, and returns the process's status.
int runOnThread(const SweepCase& c, long long skip, bool persistent) {
    const std::string prepared = unwoundBy(c.prepare);
    if (!prepared.empty()) {
        say("the case's preparation: " + prepared);
        return 1;
    }
    const size_t boxes = boxCount();
    boxesBeforeRun = boxes;
    const long output = outputSize();
    // From the k-th on every allocation fails until the run returns: the report cannot be had
    // then either, but nothing may crash, and the next call goes through.
    failing_malloc::arm(skip, persistent);
    const std::string unwound = unwoundBy(c.run);
    const failing_malloc::Outcome outcome = failing_malloc::disarm();
    if (skip < 0) {
        say("made " + std::to_string(outcome.made));
        return unwound.empty() && boxCount() == boxes ? 0 : 1;
    }
    // Without the process's state block the library can do nothing: it says so and ends the
    // process, as it is made to.
    if (outcome.failed &&
        outputFrom(output).find(">>>> Not enough memory for global variables!") !=
            std::string::npos &&
        unwound.rfind("the process was ended", 0) == 0)
        return 0;
    if (!unwound.empty()) {
        say(unwound + shownBoxes(boxes));
        return 1;
    }
    if (outcome.failed && !persistent) {
        bool reported = outputFrom(output).find("Not enough memory") != std::string::npos;
        for (const std::wstring& text : boxesFrom(boxes))
            reported = reported || text == L">>>> Not enough memory!";
        if (!reported && !c.gaveWhole()) {
            say("the failure was not reported; the output:\n" + outputFrom(output) +
                shownBoxes(boxes));
            return 1;
        }
    }
    script::clearActions();
    const std::string wrong = c.again();
    if (!wrong.empty()) {
        say(wrong);
        return 1;
    }
    return 0;
}

int runProcess(const SweepCase& c, long long skip, bool persistent) {
    // A crash's stack is taken without loading anything then.
    void* frames[4];
    backtrace(frames, 4);
    for (int signal : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL}) std::signal(signal, onCrash);
    if (std::getenv("KALVOT_SWEEP_ONLY") != nullptr)
        failing_malloc::setFailureHook(writeFailingStack);
    // No run lasts this long: one that does is stuck.
    alarm(60);
    TempDir dir(true);
    const int output = open("output", O_CREAT | O_RDWR | O_TRUNC, 0600);
    std::fflush(stdout);
    dup2(output, STDOUT_FILENO);
    int status = 1;
    {
        script::Session session;
        script::answerEveryMessageBox();
        std::thread([&] { status = runOnThread(c, skip, persistent); }).join();
    }
    std::fflush(stdout);
    return status;
}

struct Verdict {
    bool passed = false;
    std::string text;
    // A crash inside another library than ours, the C library's and the C++ runtime's (one that
    // does not survive a failed allocation itself, such as fontconfig or Xlib): its name.
    std::string theirs;
};

// The library whose code crashed: the first frame of the crash's stack below the handler that
// lies outside the C library and the C++ runtime (what these run on behalf of another library
// is that library's).
std::string crashedLibrary(const std::string& text) {
    const size_t at = text.find("crash: signal");
    if (at == std::string::npos) return "";
    std::istringstream lines(text.substr(at));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line); // the handler
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        std::string object;
        words >> object;
        if (object.rfind("libc.so", 0) == 0 || object.rfind("libstdc++", 0) == 0 ||
            object.rfind("libgcc_s", 0) == 0)
            continue;
        return object.rfind("allocation_tests", 0) == 0 ? "" : object;
    }
    return "";
}

// Runs case c in a process of its own.
Verdict runCase(const SweepCase& c, long long skip, bool persistent = false) {
    int ends[2];
    if (pipe(ends) != 0) return {false, "no pipe", ""};
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        verdictPipe = ends[1];
        _exit(runProcess(c, skip, persistent));
    }
    close(ends[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(ends[0], buffer, sizeof buffer)) > 0;)
        text.append(buffer, static_cast<size_t>(n));
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        text += "the run did not end within a minute";
    return {WIFEXITED(status) && WEXITSTATUS(status) == 0, text, crashedLibrary(text)};
}

long long allocationsOfWholeRun(const SweepCase& c) {
    const Verdict whole = runCase(c, -1);
    EXPECT_TRUE(whole.passed) << c.name << ", whole: " << whole.text;
    long long made = 0;
    std::sscanf(whole.text.c_str(), "made %lld", &made);
    return made;
}

// Runs of each case in CI: a sample spread over the allocations of a whole run, of a single
// failure and of failures from then on.
constexpr long long sampledRuns = 100;
constexpr long long sampledPersistentRuns = 50;

// A case, with the allocation that fails alone or with every one after it.
struct Sweep {
    SweepCase c;
    bool persistent;
};

// What a process does once and keeps (fontconfig's configuration and font lists, the window
// classes, the fonts opened) is done before the runs are made from it, so that the runs sweep
// the routines' own allocations; KALVOT_SWEEP_COLD=1 (by hand) sweeps those too.
class FailingMalloc : public ::testing::TestWithParam<Sweep> {
public:
    static void SetUpTestSuite() {
        if (std::getenv("KALVOT_SWEEP_COLD") != nullptr) return;
        TempDir dir(true);
        script::Session session;
        script::answerEveryMessageBox();
        std::thread([] {
            unwoundBy(wholeMainWidget);
            script::clearActions();
            answerDialog();
            unwoundBy(chosenFile);
            pdfPlot();
        }).join();
    }
};

TEST_P(FailingMalloc, EachRunReportsAndTheProgramGoesOn) {
    const SweepCase& c = GetParam().c;
    const bool persistent = GetParam().persistent;
    const char* mode = persistent ? " and on" : "";
    // KALVOT_SWEEP_ONLY=k runs the allocation k alone (by hand, to look at one).
    const char* only = std::getenv("KALVOT_SWEEP_ONLY");
    const long long made = only != nullptr ? std::atoll(only) + 1 : allocationsOfWholeRun(c);
    ASSERT_GT(made, 0) << c.name;
    const bool every = std::getenv("KALVOT_SWEEP_EVERY") != nullptr;
    const long long runs =
        every ? made : std::min(made, persistent ? sampledPersistentRuns : sampledRuns);
    std::printf("%s%s: %lld runs over the %lld allocations of a whole run\n", c.name, mode, runs,
                made);
    int failures = 0;
    for (long long j = 0; j < runs && failures < 5; ++j) {
        const long long skip = only != nullptr ? std::atoll(only) : j * made / runs;
        if (only != nullptr) j = runs;
        const Verdict v = runCase(c, skip, persistent);
        if (!v.theirs.empty()) {
            std::printf("%s, allocation %lld%s of %lld: a crash inside %s\n", c.name, skip, mode,
                        made, v.theirs.c_str());
            continue;
        }
        if (!v.passed) ++failures;
        EXPECT_TRUE(v.passed) << c.name << ", allocation " << skip << mode << " of " << made << ": "
                              << v.text;
    }
}

std::vector<Sweep> sweeps() {
    std::vector<Sweep> all;
    for (bool persistent : {false, true})
        for (const SweepCase& c : cases) all.push_back({c, persistent});
    return all;
}

INSTANTIATE_TEST_SUITE_P(Cases, FailingMalloc, ::testing::ValuesIn(sweeps()),
                         [](const ::testing::TestParamInfo<Sweep>& info) {
                             std::string name = info.param.c.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name + (info.param.persistent ? "_and_on" : "_once");
                         });

} // namespace
