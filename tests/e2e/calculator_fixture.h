// Scripted runs of the calculator in the headless platform: a fresh library state, shared
// block and scripted session for each test, the console lines captured, and what a person
// sees of a widget read off its window.
#pragma once

#include "app/main_window.h"
#include "app/shared_block.h"
#include "kernel/plot_context.h"
#include "platform/console_lines.h"
#include "script/script.h"
#include "widgets/widget_probes.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

namespace script = win::script;
using enf::cbalvetri;

class Calculator : public ::testing::Test {
public:
    void SetUp() override {
        freeStore();
        session_ = std::make_unique<script::Session>();
        cbalvetri = enf::Cbalvetri{};
        console_ = std::make_unique<rtl::ConsoleCapture>();
    }
    void TearDown() override {
        console_.reset();
        session_.reset();
        if (PlotContext* ctx = kalvot::currentPlotContext(); ctx && ctx->widgetState) {
            ctx->widgetState->nestingDepth = 0;
            kalvot::freeWidgetState(ctx);
        }
        freeStore();
    }

    // --- What the windows show ------------------------------------------------------------

    static WidgetState* state() {
        PlotContext* ctx = kalvot::currentPlotContext();
        return ctx != nullptr ? ctx->widgetState : nullptr;
    }
    // The window of a widget; none for an identifier that names no widget (a creation that
    // failed gave -1).
    static win::HWND window(int id) {
        WidgetState* s = state();
        const bool named = s != nullptr && id >= 1 && id <= static_cast<int>(s->windows.size());
        return named ? s->windows[id - 1] : nullptr;
    }
    static std::wstring text(int id) { return textOf(window(id)); }
    static bool visible(int id) { return (styleOf(window(id)) & win::WS_VISIBLE) != 0; }
    static bool enabled(int id) { return win::IsWindowEnabled(window(id)) != 0; }
    // Place in the client area of the window the widget lies in.
    static win::RECT place(int id) { return placeOf(window(id)); }
    // Whether a label draws the text as written, every character as it stands ('&' too, and no
    // letter underlined as a mnemonic): its window looks the same as with the label showing
    // that text with no mark of a mnemonic taken (SS_NOPREFIX).
    static bool drawsAsWritten(win::HWND label, const std::wstring& written) {
        win::HWND top = label;
        while (win::GetParent(top) != nullptr && (styleOf(top) & win::WS_CHILD) != 0)
            top = win::GetParent(top);
        const win::Surface drawn = script::snapshot(top);
        const std::wstring text = textOf(label);
        const win::LONG_PTR style = win::GetWindowLongPtrW(label, win::GWL_STYLE);
        auto show = [label](win::LONG_PTR withStyle, const std::wstring& shown) {
            win::SetWindowLongPtrW(label, win::GWL_STYLE, withStyle);
            win::SetWindowTextW(label, shown.c_str());
            win::InvalidateRect(label, nullptr, 1);
        };
        show(style | win::SS_NOPREFIX, written);
        const win::Surface asWritten = script::snapshot(top);
        show(style, text);
        return drawn.width == asWritten.width && drawn.pixels == asWritten.pixels;
    }
    static win::COLORREF backColour(int id) { return state()->backColours[id - 1]; }
    static win::COLORREF foreColour(int id) { return state()->foreColours[id - 1]; }
    // The top-level window of a widget, for its title and size.
    static win::HWND topLevel(int id) {
        win::HWND w = window(id);
        while (win::GetParent(w) != nullptr && (styleOf(w) & win::WS_CHILD) != 0)
            w = win::GetParent(w);
        return w;
    }

    const std::vector<std::string>& consoleLines() const { return console_->lines(); }
    std::vector<std::pair<std::wstring, std::wstring>> boxes() const {
        std::vector<std::pair<std::wstring, std::wstring>> all;
        for (const auto& e : script::events(script::EventKind::MessageBox))
            all.emplace_back(e.caption, e.text);
        return all;
    }

    // --- A person's actions, queued -------------------------------------------------------

    // Clicks into the text field whose identifier the block holds when the step runs, and
    // types text over what it holds.
    static void typeInto(const int& field, std::wstring_view typed) {
        script::run([&field] { win::SetFocus(window(field)); }, L"click into a text field");
        script::replaceText(typed);
    }
    // A check of what the screen shows at this point of the script.
    static void check(std::function<void()> step) { script::run(std::move(step), L"a check"); }
    // "&OK" in the "&Exit" menu of the active window.
    static void chooseOk() { script::chooseMenu({L"&Exit", L"&OK"}); }

    // Runs the main routine over the queued actions; all of them are used up.
    static void runMai() {
        enf::mai();
        EXPECT_FALSE(script::pending()) << "actions left over";
    }
    // Runs it expecting the process to end; returns the exit status, -1 when mai returned.
    static int runMaiToExit() {
        try {
            enf::mai();
        } catch (const script::ProcessExit& exit) {
            return exit.status;
        }
        return -1;
    }

private:
    static void freeStore() {
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
    }

    std::unique_ptr<script::Session> session_;
    std::unique_ptr<rtl::ConsoleCapture> console_;
};

} // namespace e2e
