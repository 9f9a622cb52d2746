// Closing a main widget: the OK paths return from wgfin with the values read back, the Quit
// paths end the process with status 0.
#include "toolkit_fixture.h"

#include "kalvot.h"

#include <functional>

using namespace kalvot;
namespace script = win::script;

namespace {

// One way of closing. The options step runs before wgini and the action after the text field
// exists, so toolkit settings belong in the first and user input in the second. QuitPaths compares
// readBack with the field's buffer; OkPaths ignores it, so its rows leave the default.
struct ClosePath {
    const char* name;
    std::function<void()> options;
    std::function<void()> action;
    const wchar_t* readBack = L"typed";
};

class OkPaths : public Toolkit, public ::testing::WithParamInterface<ClosePath> {};

TEST_P(OkPaths, ReturnFromWgfinWithTheValuesReadBack) {
    GetParam().options();
    int main = wgini("VERT");
    int field = edit(main);
    // Changes the text in the window after creation, so the buffer can hold "typed" only if
    // closing copies it back.
    script::run([&] { setQuietly(field, L"typed"); });
    GetParam().action();
    wgfin();
    EXPECT_STREQ(buffer(field), L"typed");
    EXPECT_FALSE(win::IsWindow(window(main)));
    EXPECT_EQ(state()->toolkitState, ToolkitEnded);
    EXPECT_EQ(state()->exitOnDestroy, 1);
    EXPECT_FALSE(quitPending());
    EXPECT_TRUE(script::events(script::EventKind::Exit).empty());
}

const ClosePath okPaths[] = {
    {"MenuOk", [] {},
     [] {
         script::chooseMenu({L"&Exit", L"&OK"});
     }},
    {"CloseBoxWithCloseOk", [] { swgopt("OK", "CLOS"); }, [] { script::closeWindow(); }},
    {"Sendok", [] {}, [] { script::run([] { sendok(); }); }},
    {"ScrolledMenuOk", [] { swgtyp("SCRO", "MAIN"); },
     [] {
         script::chooseMenu({L"&Exit", L"&OK"});
     }},
};

INSTANTIATE_TEST_SUITE_P(Closing, OkPaths, ::testing::ValuesIn(okPaths),
                         [](const auto& info) { return std::string(info.param.name); });

class QuitPaths : public Toolkit, public ::testing::WithParamInterface<ClosePath> {};

TEST_P(QuitPaths, EndTheProcessWithStatusZero) {
    GetParam().options();
    int main = wgini("VERT");
    int field = edit(main);
    script::run([&] { setQuietly(field, L"typed"); });
    // Scripted outside the try block: the exit has to come out of wgfin, and one thrown earlier
    // would fail the test as an uncaught exception.
    GetParam().action();
    // A value the exit has to replace, so a wgfin that returns fails the status check too.
    int status = -1;
    try {
        wgfin();
        ADD_FAILURE() << "wgfin returned";
    } catch (const script::ProcessExit& exit) {
        status = exit.status;
    }
    EXPECT_EQ(status, 0);
    // Rows with an empty readBack prove that Quit leaves the buffer alone although the window
    // already holds "typed".
    EXPECT_STREQ(buffer(field), GetParam().readBack);
    ASSERT_EQ(script::events(script::EventKind::Exit).size(), 1u);
}

const ClosePath quitPaths[] = {
    {"MenuQuit", [] {},
     [] {
         script::chooseMenu({L"&Exit", L"&Quit"});
     },
     L""},
    {"CloseBox", [] {}, [] { script::closeWindow(); }, L""},
    // The close that Quit sends reads the values back first when the close box means OK.
    {"MenuQuitWithCloseOk", [] { swgopt("OK", "CLOS"); },
     [] {
         script::chooseMenu({L"&Exit", L"&Quit"});
     },
     L"typed"},
};

INSTANTIATE_TEST_SUITE_P(Closing, QuitPaths, ::testing::ValuesIn(quitPaths),
                         [](const auto& info) { return std::string(info.param.name); });

using Closing = Toolkit;

TEST_F(Closing, HelpShowsItsTextCaptionedWithTheTitle) {
    swgtit("Calculator");
    swghlp("line one|line two");
    int main = wgini("VERT");
    wglab(main, "a");
    script::chooseMenu({L"&Help"});
    // The scripted steps keep the user's order: Help opens the box, this answers it, and then the
    // menu can be used again.
    script::answerMessageBox();
    script::chooseMenu({L"&Exit", L"&OK"});
    wgfin();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, L"Calculator");
    // The bar in the help text has become a line break.
    EXPECT_EQ(boxes()[0].second, L"line one\nline two");
}

} // namespace
