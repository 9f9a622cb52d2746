// What the platform shows and does goes to the one observer installed, and nowhere else: a
// run without one keeps nothing.
#include "platform/win.h"
#include "script/script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace win;

namespace {

// Thrown from processExit to get out of exitProcess, so that the test goes on and can check the
// status.
struct ExitStopped {
    int status;
};

// Notes each thing seen as a line; answers every message box with No as it opens.
class Noting final : public Observer {
public:
    // Installs itself and keeps the observer it replaces, which the destructor puts back; such
    // objects must therefore end in the reverse order of their making.
    Noting() : previous_(setObserver(this)) {}
    ~Noting() override { setObserver(previous_); }

    int messageBoxOpened(const void*, std::wstring_view caption, std::wstring_view text,
                         UINT style) override {
        note(L"box " + std::wstring(caption) + L": " + std::wstring(text) + L" " +
             std::to_wstring(style));
        // This becomes the result of MessageBoxW and is then handed to messageBoxClosed, which
        // notes it as 7.
        return IDNO;
    }
    void messageBoxClosed(const void*, int answer) override {
        note(L"answer " + std::to_wstring(answer));
    }
    void beep(UINT type) override { note(L"beep " + std::to_wstring(type)); }
    void windowCreated(HWND, std::wstring_view className, std::wstring_view title, DWORD) override {
        note(L"window " + std::wstring(className) + L" \"" + std::wstring(title) + L"\"");
    }
    void processExit(int status) override {
        note(L"exit " + std::to_wstring(status));
        throw ExitStopped{status};
    }

    // Declared before previous_, whose initializer installs the observer, so the list already
    // exists when the first call can come.
    std::vector<std::wstring> seen;

private:
    void note(std::wstring line) { seen.push_back(std::move(line)); }
    Observer* previous_;
};

TEST(Observer, SeesWindowsBeepsMessageBoxesAndTheEndOfTheProcess) {
    Noting noting;
    HWND window = CreateWindowExW(0, L"static", L"Total", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    MessageBeep(MB_ICONHAND);
    EXPECT_EQ(MessageBoxW(nullptr, L"Keep it?", L"Results", MB_YESNO), IDNO);
    try {
        exitProcess(3);
    } catch (const ExitStopped& stopped) {
        EXPECT_EQ(stopped.status, 3);
    }
    DestroyWindow(window);
    // The numbers are the Windows constants: 16 is MB_ICONHAND, 4 is MB_YESNO and 7 is IDNO.
    // Destroying the window adds no line, as Noting does not take note of it.
    EXPECT_EQ(noting.seen,
              (std::vector<std::wstring>{L"window static \"Total\"", L"beep 16",
                                         L"box Results: Keep it? 4", L"answer 7", L"exit 3"}));
}

TEST(Observer, WithoutOneARunKeepsNothing) {
    { script::Session session; } // the script's journal, emptied at the session's end
    // A precondition: with an observer still installed, the empty journal below would prove
    // nothing.
    ASSERT_EQ(observer(), nullptr);
    // Many rounds of what an observer would be told, so that anything kept per window or beep
    // would show in the journal.
    for (int i = 0; i < 100; ++i) {
        HWND window = CreateWindowExW(0, L"static", L"Line", WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, nullptr, nullptr);
        MessageBeep(MB_ICONASTERISK);
        DestroyWindow(window);
    }
    EXPECT_TRUE(script::journal().empty());
}

} // namespace
