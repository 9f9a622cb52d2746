// The program's routines that the library calls, registered from C (tests/c/user_callbacks.c)
// by value and by reference: the window routine after a resize, the pie routine, the projection.
#include "c/user_callbacks.h"
#include "kalvot.h"
#include "platform/caller_exception.h"
#include "screen/screen_fixture.h"
#include "screen/user_callbacks.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using namespace kalvot;

namespace {

class UserCallbacks : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        received = {};
    }
    // Resizes the current window; its client size afterwards.
    win::SIZE resize(int width, int height) {
        win::MoveWindow(window(), 100, 50, width, height, win::TRUE);
        return clientSize(window());
    }
};

} // namespace

TEST_F(UserCallbacks, ByValueAndByReferenceTheRoutinesGetTheSameArguments) {
    for (int byValue : {1, 0}) {
        SCOPED_TRACE(byValue);
        received = {};
        ASSERT_TRUE(openScreen("XWIN"));
        registerProgramRoutines(byValue);
        const win::SIZE client = resize(400, 300);
        win::POINT origin{0, 0};
        win::ClientToScreen(window(), &origin);

        int p[7] = {0, 1, 2, 3, 4, 5, 0};
        forwardPieCallback(ctx, 3, 1.5f, -2.25f, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5], &p[6]);
        EXPECT_EQ(received.pieCalls, 1);
        EXPECT_EQ(received.pieIndex, 3);
        EXPECT_EQ(received.pieValues[0], 1.5f);
        EXPECT_EQ(received.pieValues[1], -2.25f);
        EXPECT_EQ(p[0], 4);
        EXPECT_EQ(p[6], 15);
        EXPECT_EQ(ctx->plotOptions.pieCallbackOn, 1);

        float x = 12.5f, y = 48.0f;
        callProjectionCallback(ctx, &x, &y);
        EXPECT_EQ(received.projectionCalls, 1);
        EXPECT_EQ(x, 25.0f);
        EXPECT_EQ(y, 58.0f);

        EXPECT_EQ(received.windowCalls, 0); // called by kalfin only
        kalfin();
        EXPECT_EQ(received.windowCalls, 1);
        EXPECT_EQ(received.window[0], 1);
        EXPECT_EQ(received.window[1], origin.x);
        // The window's top, its caption and frame, less one.
        EXPECT_NEAR(received.window[2], origin.y, 1);
        EXPECT_EQ(received.window[3], client.cx);
        EXPECT_EQ(received.window[4], client.cy);
    }
}

TEST_F(UserCallbacks, NosiAfterSizeLeavesNoWindowRoutine) {
    ASSERT_TRUE(openScreen("XWIN"));
    registerProgramRoutines(1);
    removeWindowRoutine();
    resize(300, 200);
    kalfin();
    EXPECT_EQ(received.windowCalls, 0);
}

TEST_F(UserCallbacks, AWindowNotResizedCallsNothing) {
    ASSERT_TRUE(openScreen("XWIN"));
    registerProgramRoutines(1);
    kalfin();
    EXPECT_EQ(received.windowCalls, 0);
}

// Registered before dorude, the projection is forgotten by it.
TEST_F(UserCallbacks, DorudeForgetsAProjectionRegisteredBeforeIt) {
    registerProjectionEarly();
    ASSERT_NE(ctx->screenDriver, nullptr);
    EXPECT_NE(ctx->screenDriver->projectionCallback.function, nullptr);
    ASSERT_TRUE(openScreen("XWIN"));
    float x = 1.0f, y = 2.0f;
    callProjectionCallback(ctx, &x, &y);
    EXPECT_EQ(received.projectionCalls, 0);
    EXPECT_EQ(x, 1.0f);
}

TEST_F(UserCallbacks, AnUnknownKeywordRegistersNothing) {
    ASSERT_TRUE(openScreen("XWIN"));
    wincbk([](int, int, int, int, int) {}, "SIZX");
    EXPECT_NE(captured().find("wincbk"), std::string::npos) << captured();
    EXPECT_EQ(ctx->screenDriver->windowCallback.function, nullptr);
    setcbk([](float*, float*) {}, "MYPX");
    EXPECT_NE(captured().find("setcbk"), std::string::npos) << captured();
    EXPECT_EQ(ctx->screenDriver->projectionCallback.function, nullptr);
}

// The pie and window routines belong to an open plot: before dorude they are refused by name.
TEST_F(UserCallbacks, PieAndWindowRoutinesWaitForAnOpenPlot) {
    piecbk([](int, float, float, int*, int*, int*, int*, int*, int*, int*) {});
    wincbk([](int, int, int, int, int) {}, "SIZE");
    EXPECT_NE(captured().find("piecbk"), std::string::npos) << captured();
    EXPECT_NE(captured().find("wincbk"), std::string::npos) << captured();
    EXPECT_EQ(ctx->plotOptions.pieCallbackOn, 0);
    ASSERT_TRUE(openScreen("XWIN"));
    EXPECT_EQ(ctx->screenDriver->windowCallback.function, nullptr);
}

// What a C++ program's own routine throws is the program's: from the window routine that kalfin
// calls it reaches the program's catch around kalfin as thrown, not told as a lack of memory,
// with the plot ended and the next one opening; from the projection it is carried on to the
// guard of the routine that drew.
TEST_F(UserCallbacks, AProgramsOwnExceptionFromItsRoutineReachesItsCatch) {
    ASSERT_TRUE(openScreen("XWIN"));
    wincbk([](int, int, int, int, int) { throw std::runtime_error("mine"); }, "SIZE");
    resize(300, 200);
    std::string caught;
    try {
        kalfin();
    } catch (const std::runtime_error& e) {
        caught = e.what();
    }
    EXPECT_EQ(caught, "mine");
    EXPECT_EQ(ctx->session.plotLevel, 0);
    EXPECT_EQ(captured().find("memory"), std::string::npos) << captured();

    ASSERT_TRUE(openScreen("XWIN"));
    setcbk([](float*, float*) { throw std::runtime_error("mine too"); }, "MYPR");
    float x = 1, y = 2;
    caught.clear();
    try {
        callProjectionCallback(ctx, &x, &y);
    } catch (const win::CallerException& e) {
        try {
            std::rethrow_exception(e.thrown);
        } catch (const std::runtime_error& thrown) {
            caught = thrown.what();
        }
    }
    EXPECT_EQ(caught, "mine too");
    kalfin();
    EXPECT_EQ(ctx->session.plotLevel, 0);
}
