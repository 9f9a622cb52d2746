// Public routines under allocations of the C++ runtime that fail (operator new, replaced here,
// throws std::bad_alloc as a full memory would): the n-th allocation beneath a routine fails,
// for every n until the routine runs through. Each failure gives the routine's report of no
// memory (warning 53, or the toolkit's box "Not enough memory") and its failure value; no
// exception reaches the caller, and the program goes on: the same routine then runs whole.
#include "devices/plot_fixture.h"
#include "kalvot.h"
#include "platform/allocation.h"
#include "platform/window_internal.h"
#include "widgets/toolkit_fixture.h"

#include <cstdlib>
#include <functional>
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

// wgini reports a lack of memory as the toolkit's routines do, by the box "Not enough memory"
// captioned "wgini", at the toolkit's first use and inside a main widget already open alike;
// never by warning 53.
TEST_F(ToolkitUnderFailingAllocations, WginiReportsByTheToolkitsBox) {
    for (void (*setUp)() : {noMainWidget, mainAlone}) {
        const RoutineCase c{"wgini", setUp, [] { return static_cast<long long>(wgini("VERT")); },
                            true, -1};
        size_t before = 0;
        checkUnderFailures(
            c,
            [&] {
                restart();
                c.setUp();
                before = boxes().size();
            },
            [&] {
                const auto shown = boxes();
                bool box = false;
                for (size_t i = before; i < shown.size(); ++i)
                    box = box || (shown[i].first == L"wgini" &&
                                  shown[i].second == L">>>> Not enough memory!");
                std::fflush(warnings);
                return box && std::ftell(warnings) == 0;
            },
            [](Kind, long long) {});
    }
}

// The list dialog with the n-th allocation beneath it failing, for every n: a dialog that
// fails leaves no window behind, ends no loop (no WM_QUIT waits), and the next one is answered.
TEST_F(ToolkitUnderFailingAllocations, AListDialogThatFailsLeavesNoWindowBehind) {
    for (long long skip = 0;; ++skip) {
        restart();
        const size_t windowsBefore = win::detail::allWindows().size();
        // A second time for a run whose first click was what failed.
        win::script::click(L"OK");
        win::script::click(L"OK");
        failNew(skip);
        const int result = dwglis("Pick", "one|two|three", 2);
        const bool failed = clearNewFault();
        win::script::clearActions();
        EXPECT_EQ(win::detail::allWindows().size(), windowsBefore) << "allocation " << skip;
        win::MSG msg{};
        EXPECT_FALSE(win::PeekMessageW(&msg, nullptr, win::WM_QUIT, win::WM_QUIT, win::PM_NOREMOVE))
            << "allocation " << skip;
        EXPECT_TRUE(state() == nullptr || state()->recordCount == 0) << "allocation " << skip;
        if (!failed) {
            EXPECT_EQ(result, 2);
            EXPECT_GT(skip, 10);
            break;
        }
        win::script::click(L"OK");
        EXPECT_EQ(dwglis("Pick", "one|two|three", 2), 2) << "allocation " << skip;
        if (::testing::Test::HasFailure()) break;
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

// --- Windows made and destroyed under failing allocations ---------------------------------

namespace {

namespace windows = win::detail;

// The window layer as a test sees it: the windows that exist, the top-level windows in their
// order, the focus and the active window; and whether every child a window names exists, and
// names it as its parent.
struct WindowLayer {
    size_t count = 0;
    std::vector<win::HWND> topLevel;
    win::HWND focus = nullptr;
    win::HWND active = nullptr;
    bool operator==(const WindowLayer&) const = default;
};

WindowLayer windowLayer() {
    return {windows::allWindows().size(), windows::topLevelWindows(), win::GetFocus(),
            win::GetActiveWindow()};
}

bool childrenExist() {
    for (windows::Window* w : windows::allWindows())
        for (win::HWND child : w->children) {
            windows::Window* c = windows::anyWindow(child);
            if (c == nullptr || c->parent != w->handle) return false;
        }
    for (win::HWND h : windows::topLevelWindows())
        if (windows::liveWindow(h) == nullptr) return false;
    return true;
}

// A top-level window that makes its controls as it is created: a button and a combo box.
win::LRESULT panelProc(win::HWND hwnd, win::UINT message, win::WPARAM wParam, win::LPARAM lParam) {
    if (message == win::WM_CREATE) {
        if (win::CreateWindowExW(0, L"button", L"&Go", win::WS_CHILD | win::WS_VISIBLE, 4, 4, 60,
                                 20, hwnd, reinterpret_cast<win::HMENU>(1), nullptr,
                                 nullptr) == nullptr ||
            win::CreateWindowExW(0, L"combobox", L"", win::WS_CHILD | win::WS_VISIBLE, 4, 30, 80,
                                 100, hwnd, reinterpret_cast<win::HMENU>(2), nullptr,
                                 nullptr) == nullptr)
            return -1;
        return 0;
    }
    return win::DefWindowProcW(hwnd, message, wParam, lParam);
}

class WindowsUnderFailingAllocations : public Toolkit {
protected:
    void SetUp() override {
        Toolkit::SetUp();
        win::WNDCLASSW panel{};
        panel.lpfnWndProc = panelProc;
        panel.lpszClassName = L"FailingPanel";
        win::RegisterClassW(&panel); // once per process; later calls find it
        main = win::CreateWindowExW(0, L"FailingPanel", L"Main",
                                    win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 0, 0, 300, 200,
                                    nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(main, nullptr);
        win::SetFocus(win::GetDlgItem(main, 1));
    }
    // A menu bar with a popup, for a window that takes it.
    static win::HMENU menuBar() {
        win::HMENU bar = win::CreateMenu();
        win::HMENU popup = win::CreatePopupMenu();
        win::AppendMenuW(popup, win::MF_STRING, 10, L"&Open");
        win::AppendMenuW(bar, win::MF_POPUP, reinterpret_cast<uintptr_t>(popup), L"&File");
        return bar;
    }
    win::HWND main = nullptr;
};

// Each creation, with the n-th allocation beneath it failing for every n until it goes through:
// it gives no window, or the window whole; one that failed leaves the window layer as it was
// (the same windows, none a child of the one that never was, the focus and the activation
// where they were), and the same creation then goes through.
TEST_F(WindowsUnderFailingAllocations, AFailedCreationLeavesTheWindowsAsTheyWere) {
    struct Case {
        const char* what;
        std::function<win::HWND(win::HMENU)> create;
        bool takesMenu;
    };
    const Case cases[] = {
        {"a combo box",
         [this](win::HMENU) {
             return win::CreateWindowExW(0, L"combobox", L"", win::WS_CHILD | win::WS_VISIBLE, 4,
                                         60, 80, 100, main, reinterpret_cast<win::HMENU>(3),
                                         nullptr, nullptr);
         },
         false},
        {"a shown top-level window with a menu and controls",
         [this](win::HMENU menu) {
             return win::CreateWindowExW(0, L"FailingPanel", L"Second",
                                         win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 20, 20, 300,
                                         200, main, menu, nullptr, nullptr);
         },
         true},
    };
    for (const Case& c : cases) {
        long long skip = 0;
        for (;; ++skip) {
            const WindowLayer before = windowLayer();
            win::HMENU menu = c.takesMenu ? menuBar() : nullptr;
            failNew(skip);
            win::HWND made = nullptr;
            bool thrown = false;
            try {
                made = c.create(menu);
            } catch (const std::bad_alloc&) {
                thrown = true;
            }
            if (!clearNewFault()) {
                ASSERT_NE(made, nullptr) << c.what;
                win::DestroyWindow(made);
                break;
            }
            if (made != nullptr) {
                win::DestroyWindow(made);
                continue;
            }
            EXPECT_TRUE(thrown) << c.what << ", allocation " << skip;
            EXPECT_TRUE(windowLayer() == before) << c.what << ", allocation " << skip;
            EXPECT_TRUE(childrenExist()) << c.what << ", allocation " << skip;
            // The menu stays the caller's.
            if (menu != nullptr) EXPECT_TRUE(win::DestroyMenu(menu)) << c.what;
            // The same creation goes through.
            win::HMENU again = c.takesMenu ? menuBar() : nullptr;
            win::HWND next = c.create(again);
            ASSERT_NE(next, nullptr) << c.what << ", allocation " << skip;
            win::DestroyWindow(next);
            ASSERT_TRUE(windowLayer().count == before.count) << c.what;
            if (::testing::Test::HasFailure()) return;
        }
        EXPECT_GT(skip, 5) << c.what;
    }
}

// Destroying a window with a menu and controls, with the n-th allocation beneath it failing:
// it is destroyed whole, or nothing of it is.
TEST_F(WindowsUnderFailingAllocations, ADestructionEndsWholeOrChangesNothing) {
    for (long long skip = 0;; ++skip) {
        win::HWND second = win::CreateWindowExW(0, L"FailingPanel", L"Second",
                                                win::WS_OVERLAPPEDWINDOW | win::WS_VISIBLE, 20, 20,
                                                300, 200, main, menuBar(), nullptr, nullptr);
        ASSERT_NE(second, nullptr);
        const WindowLayer before = windowLayer();
        failNew(skip);
        bool thrown = false;
        win::BOOL destroyed = win::FALSE;
        try {
            destroyed = win::DestroyWindow(second);
        } catch (const std::bad_alloc&) {
            thrown = true;
        }
        const bool failed = clearNewFault();
        EXPECT_TRUE(childrenExist()) << "allocation " << skip;
        if (thrown) {
            EXPECT_TRUE(windowLayer() == before) << "allocation " << skip;
            EXPECT_TRUE(win::IsWindow(second)) << "allocation " << skip;
            ASSERT_TRUE(win::DestroyWindow(second)) << "allocation " << skip;
        } else {
            EXPECT_TRUE(destroyed) << "allocation " << skip;
        }
        EXPECT_FALSE(win::IsWindow(second)) << "allocation " << skip;
        EXPECT_EQ(windowLayer().count, before.count - 3) << "allocation " << skip;
        if (!failed || ::testing::Test::HasFailure()) break;
    }
}

// The window under the pointer among many children, with the n-th allocation of the index of
// their places failing: the next look finds the child all the same.
TEST_F(WindowsUnderFailingAllocations, AnIndexOfChildrenCutShortIsMadeAgain) {
    std::vector<win::HWND> cells;
    for (int k = 0; k < 40; ++k)
        cells.push_back(win::CreateWindowExW(0, L"static", L"", win::WS_CHILD | win::WS_VISIBLE,
                                             (k % 8) * 30, 60 + (k / 8) * 20, 30, 20, main, nullptr,
                                             nullptr, nullptr));
    win::POINT inCell{15, 65};
    win::ClientToScreen(main, &inCell);
    for (long long skip = 0;; ++skip) {
        // A move makes the index stale, so that the next look makes it again.
        win::MoveWindow(cells[0], static_cast<int>(skip % 2), 60, 30, 20, win::TRUE);
        failNew(skip);
        try {
            win::WindowFromPoint(inCell);
        } catch (const std::bad_alloc&) {
        }
        const bool failed = clearNewFault();
        EXPECT_EQ(win::WindowFromPoint(inCell), cells[0]) << "allocation " << skip;
        if (!failed || ::testing::Test::HasFailure()) break;
    }
}

} // namespace
