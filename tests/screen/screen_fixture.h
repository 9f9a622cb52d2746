// Plots on graphics windows in the headless presenter, on a display of 1024 x 768 pixels, with
// a scripted session that answers the waits (a wait with nothing scripted fails the test).
#pragma once

#include "devices/engine_hooks.h"
#include "devices/plot_fixture.h"
#include "platform/win.h"
#include "screen/screen_driver.h"
#include "script/script.h"
#include "widgets/screen_services.h"
#include "widgets/widget_probes.h"

#include <string>

class ScreenFixture : public PlotFixture {
protected:
    void SetUp() override {
        PlotFixture::SetUp();
        win::setScreenSize(1024, 768);
    }
    void TearDown() override {
        // A plot left open ends without a wait.
        ctx->session.screenEndMode = 2;
        PlotFixture::TearDown();
    }

    // Opens a plot on the screen device of the keyword whose page ends without a wait (end mode
    // 2) unless another end mode is given.
    bool openScreen(const char* keyword, int endMode = 2) {
        if (!openPlot(keyword)) return false;
        ctx->session.screenEndMode = static_cast<uint8_t>(endMode);
        return true;
    }

    ScreenDriverState* state() const { return ctx->screenDriver; }
    ScreenWindowBlock* windows() const { return ctx->screenDriver->windowBlock; }
    win::HWND window() const { return windows()->currentWindow; }

    static std::wstring titleOf(win::HWND window) { return textOf(window); }
    static win::SIZE clientSize(win::HWND window) {
        win::RECT r{};
        win::GetClientRect(window, &r);
        return {r.right, r.bottom};
    }
    // The window's client pixels after copying its back buffer to it.
    win::Surface shownPixels() {
        kalvot::refreshWindows(ctx);
        return win::script::snapshot(window());
    }

    win::script::Session session;
};
