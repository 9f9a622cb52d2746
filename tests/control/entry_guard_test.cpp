// Public routines under allocations of the C++ runtime that fail (operator new, replaced here,
// throws std::bad_alloc as a full memory would): the n-th allocation beneath a routine fails,
// for every n until the routine runs through. Each failure gives the routine's report of no
// memory (warning 53, or the toolkit's box "Not enough memory") and its failure value; no
// exception reaches the caller, and the program goes on: the same routine then runs whole.
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "platform/allocation.h"
#include "widgets/toolkit_fixture.h"

#include <cstdlib>
#include <new>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

namespace {

// The test's thread only: the library's workers allocate as they would.
thread_local long long newCountdown = -1; // allocations still granted; -1 when no fault is set
thread_local bool newFailed = false;
thread_local long long newCalls = 0;

bool newFaultDue() {
    ++newCalls;
    if (newCountdown < 0) return false;
    if (newCountdown-- > 0) return false;
    newFailed = true;
    return true;
}

void* allocate(std::size_t size, std::size_t alignment) {
    if (newFaultDue()) return nullptr;
    if (size == 0) size = 1;
    if (alignment <= alignof(std::max_align_t)) return std::malloc(size);
    void* p = nullptr;
    return posix_memalign(&p, alignment, size) == 0 ? p : nullptr;
}

void* allocateOrThrow(std::size_t size, std::size_t alignment) {
    if (void* p = allocate(size, alignment)) return p;
    throw std::bad_alloc();
}

// The allocation after skip more fails once.
void failNew(long long skip) {
    newCountdown = skip;
    newFailed = false;
}

// Whether the fault was reached; clears it.
bool clearNewFault() {
    newCountdown = -1;
    return newFailed;
}

} // namespace

void* operator new(std::size_t n) {
    return allocateOrThrow(n, 0);
}
void* operator new[](std::size_t n) {
    return allocateOrThrow(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return allocateOrThrow(n, static_cast<std::size_t>(a));
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, 0);
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    return allocate(n, 0);
}
void* operator new(std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t n, std::align_val_t a, const std::nothrow_t&) noexcept {
    return allocate(n, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    std::free(p);
}

namespace {

// The two kinds of allocation beneath a routine: the C++ runtime's (operator new) and the
// system's own blocks (rtl::allocationGranted).
enum class Kind { RuntimeNew, OwnBlock };

void failAllocation(Kind kind, long long skip) {
    if (kind == Kind::RuntimeNew)
        failNew(skip);
    else
        rtl::failAllocation(static_cast<int>(skip));
}

bool clearFault(Kind kind) {
    if (kind == Kind::RuntimeNew) return clearNewFault();
    const bool happened = rtl::allocationFaultHappened();
    rtl::clearAllocationFault();
    return happened;
}

// Runs call, after prepare, with the n-th allocation of a kind beneath it failing, for n = 0, 1,
// ... until a run goes through with no fault reached, for both kinds; failed(kind, n) checks
// what a failing run gave. Returns the number of allocations of both kinds that a whole run
// makes.
template <class Prepare, class Call, class Failed>
long long sweepAllocations(std::initializer_list<Kind> kinds, Prepare prepare, Call call,
                           Failed failed) {
    long long made = 0;
    for (Kind kind : kinds) {
        for (long long skip = 0;; ++skip) {
            prepare();
            failAllocation(kind, skip);
            call();
            if (!clearFault(kind)) {
                made += skip;
                break;
            }
            failed(kind, skip);
            if (::testing::Test::HasFatalFailure()) return made;
        }
    }
    return made;
}

const char* kindName(Kind kind) {
    return kind == Kind::RuntimeNew ? "operator new" : "own block";
}

// A public routine, from a state that setUp makes; its result (0 for routines that return
// nothing) and the one it gives on failure.
struct RoutineCase {
    const char* routine;
    void (*setUp)();
    long long (*call)();
    bool returnsValue;
    long long failure;
    // Whether the system's own blocks fail too (the routines whose own blocks all report).
    bool ownBlocks = false;
};

// Runs c whole, then under each failing allocation, then whole again. prepare makes c's state
// afresh (and marks where the reports begin); reported() tells whether the failure was reported;
// goesOn() checks, after each failure, that the program can go on from where it was left.
template <class Prepare, class Reported, class GoesOn>
void checkUnderFailures(const RoutineCase& c, Prepare prepare, Reported reported, GoesOn goesOn) {
    prepare();
    const long long whole = c.call();
    if (c.returnsValue) EXPECT_NE(whole, c.failure) << c.routine;
    long long result = 0;
    const long long made = sweepAllocations(
        c.ownBlocks ? std::initializer_list<Kind>{Kind::RuntimeNew, Kind::OwnBlock}
                    : std::initializer_list<Kind>{Kind::RuntimeNew},
        prepare, [&] { result = c.call(); },
        [&](Kind kind, long long skip) {
            EXPECT_EQ(result, c.failure) << c.routine << ", " << kindName(kind) << " " << skip;
            EXPECT_TRUE(reported()) << c.routine << ", " << kindName(kind) << " " << skip;
            goesOn(kind, skip);
        });
    EXPECT_GT(made, 0) << c.routine;
    // The program goes on: the routine runs whole again.
    prepare();
    EXPECT_EQ(c.call(), whole) << c.routine;
}

class PlottingUnderFailingAllocations : public PlotFixture {};

std::vector<float> randomPoints(int n, unsigned seed) {
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> v(n);
    for (float& value : v) value = unit(random);
    return v;
}

void noSetUp() {}

// triang's arrays, made before the fault is set: the points copied afresh for each run.
std::vector<float> xs(300), ys(300);
std::vector<int> i1(601), i2(601), i3(601);
void copyPoints() {
    static const std::vector<float> x = randomPoints(300, 3), y = randomPoints(300, 4);
    xs = x;
    ys = y;
}

void openPdfAxes() {
    metafl("PDF");
    dorude();
    graf(0.0f, 10.0f, 0.0f, 2.0f, 0.0f, 10.0f, 0.0f, 2.0f);
}

const RoutineCase plottingCases[] = {
    // The triangulation's working tables.
    {"triang", copyPoints,
     [] {
         return static_cast<long long>(
             triang(xs.data(), ys.data(), 300, i1.data(), i2.data(), i3.data(), 601));
     },
     true, 0, true},
    // An image file read: a PNG file's rows.
    {"ldimg", noSetUp,
     [] {
         static std::vector<short> array(3 * 64 * 64);
         return static_cast<long long>(ldimg(KALVOT_FIXTURES "/raster/png/rgb8.png", array.data(),
                                             static_cast<int>(array.size()), 0));
     },
     true, 0},
    // A plot: a curve drawn into a PDF page, and the plot's end, which writes the page.
    {"curve", openPdfAxes,
     [] {
         const float x[] = {0, 1, 2, 3, 5, 8, 9, 10}, y[] = {1, 3, 2, 5, 4, 8, 6, 9};
         curve(x, y, 8);
         return 0LL;
     },
     false, 0},
    {"kalfin", openPdfAxes,
     [] {
         kalfin();
         return 0LL;
     },
     false, 0},
};

TEST_F(PlottingUnderFailingAllocations, EachFailureGivesWarning53AndTheFailureValue) {
    for (const RoutineCase& c : plottingCases) {
        size_t before = 0;
        checkUnderFailures(
            c,
            [&] {
                if (ctx->session.plotLevel != 0) kalfin();
                resetContext();
                c.setUp();
                if (ctx->output.warningStream == stdout) ctx->output.warningStream = capture;
                before = captured().size();
            },
            [&] {
                return captured().find("Warning  53: Not enough memory", before) !=
                       std::string::npos;
            },
            [&](Kind kind, long long skip) {
                // A plot whose end failed is ended all the same: the next one can open.
                if (std::string_view(c.routine) == "kalfin")
                    EXPECT_EQ(ctx->session.plotLevel, 0) << kindName(kind) << " " << skip;
            });
        if (ctx->session.plotLevel != 0) kalfin();
    }
}

class ToolkitUnderFailingAllocations : public Toolkit {
protected:
    void SetUp() override {
        Toolkit::SetUp();
        warnings = std::tmpfile();
        ctx->output.warningStream = warnings;
    }
    void TearDown() override {
        Toolkit::TearDown();
        std::fclose(warnings);
    }
    // A fresh state and session, whose every message box is answered.
    void restart() {
        TearDown();
        SetUp();
        win::script::answerEveryMessageBox();
    }
    // Warning 53 (a message of a window skipped by the dispatch) or the toolkit's box.
    bool reportedNoMemory(size_t boxesBefore) {
        const auto shown = boxes();
        for (size_t i = boxesBefore; i < shown.size(); ++i)
            if (shown[i].second == L">>>> Not enough memory!") return true;
        std::fflush(warnings);
        std::rewind(warnings);
        std::string all;
        char buffer[512];
        for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, warnings)) > 0;)
            all.append(buffer, n);
        return all.find("Warning  53: Not enough memory") != std::string::npos;
    }
    std::FILE* warnings = nullptr;
};

int mainWidget = 0;

void mainWithLabel() {
    mainWidget = wgini("VERT");
    wglab(mainWidget, "A label to paint");
    wgtbl(mainWidget, 4, 3);
    // A second time for a run whose first choice was skipped (its message failed).
    win::script::chooseMenu({L"&Exit", L"&OK"});
    win::script::chooseMenu({L"&Exit", L"&OK"});
}

void mainAlone() {
    mainWidget = wgini("VERT");
}

void noMainWidget() {
    mainWidget = 0;
}

const RoutineCase toolkitCases[] = {
    // A main widget: its record, menu bar and windows.
    {"wgini", noMainWidget, [] { return static_cast<long long>(wgini("VERT")); }, true, -1},
    // A list string's items.
    {"itmcnt", noSetUp, [] { return static_cast<long long>(itmcnt("one|two|three")); }, true, -1},
    // A table.
    {"wgtbl", mainAlone, [] { return static_cast<long long>(wgtbl(mainWidget, 6, 4)); }, true, -1},
    // The event loop: the windows shown and painted (a label, a table), until OK.
    {"wgfin", mainWithLabel,
     [] {
         wgfin();
         return 0LL;
     },
     false, 0},
};

TEST_F(ToolkitUnderFailingAllocations, EachFailureGivesNotEnoughMemoryAndTheFailureValue) {
    for (const RoutineCase& c : toolkitCases) {
        size_t before = 0;
        checkUnderFailures(
            c,
            [&] {
                restart();
                c.setUp();
                before = boxes().size();
            },
            [&] { return reportedNoMemory(before); },
            [&](Kind kind, long long skip) {
                if (c.setUp != mainWithLabel && c.setUp != noMainWidget) return;
                // The toolkit is left as after the main widget (or as before one that could
                // not be made): the next one runs to its OK, with no error, and leaves the
                // toolkit ended.
                const size_t boxesBefore = boxes().size();
                win::script::clearActions();
                mainWithLabel();
                wgfin();
                EXPECT_EQ(boxes().size(), boxesBefore) << kindName(kind) << " " << skip;
                EXPECT_EQ(state()->nestingDepth, 0) << kindName(kind) << " " << skip;
            });
    }
}

// A thread's first message when its queue cannot have memory: the post fails for want of
// memory, and the queue is left as it was: the next message is posted and taken.
TEST(ThreadQueueUnderFailingAllocations, TheNextMessageIsPostedAndTaken) {
    std::thread([] {
        failNew(0);
        bool refused = false;
        try {
            refused = !win::PostMessageW(nullptr, win::WM_USER, 1, 0);
        } catch (const std::bad_alloc&) {
            refused = true;
        }
        EXPECT_TRUE(clearNewFault());
        EXPECT_TRUE(refused);
        EXPECT_TRUE(win::PostMessageW(nullptr, win::WM_USER, 2, 0));
        win::MSG msg{};
        ASSERT_TRUE(win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE));
        EXPECT_EQ(msg.message, win::WM_USER);
        EXPECT_EQ(msg.wParam, 2u);
        EXPECT_FALSE(win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_REMOVE));
    }).join();
}

} // namespace
