// A fresh library state and a scripted session of the headless platform for each test,
// with helpers to build controls and to expect the toolkit's error boxes.
#pragma once

#include "kernel/plot_context.h"
#include "script/script.h"
#include "widgets/callbacks.h"
#include "widgets/leaf_widget.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What the callbacks of a test do; the callbacks themselves are plain functions.
inline std::function<void(int)> clickHandler;
inline void callByValue(int id) {
    if (clickHandler) clickHandler(id);
}
inline void callByReference(int* id) {
    if (clickHandler) clickHandler(*id);
}

class Toolkit : public ::testing::Test {
public:
    void SetUp() override {
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        ctx = kalvot::enterRoutine(0, 3, "fixture");
        session = std::make_unique<win::script::Session>();
    }
    void TearDown() override {
        clickHandler = nullptr;
        // Window classes outlive the test: a widget left open keeps no brush of its own in them.
        if (WidgetState* s = ctx->widgetState)
            for (int i = 0; i < s->recordCount; ++i)
                if (s->windows[i] != nullptr && win::IsWindow(s->windows[i]))
                    win::SetClassLongPtrW(s->windows[i], win::GCLP_HBRBACKGROUND,
                                          static_cast<win::LONG_PTR>(win::COLOR_BTNFACE + 1));
        // The session forgets the windows without sending them a message; then the block.
        session.reset();
        if (ctx->widgetState != nullptr) {
            ctx->widgetState->nestingDepth = 0;
            kalvot::freeWidgetState(ctx);
        }
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
    }

    WidgetState* state() { return ctx->widgetState; }
    WidgetRecord& record(int id) { return state()->records[id - 1]; }
    win::HWND window(int id) { return state()->windows[id - 1]; }

    // A control of a toolkit kind made by the shared creation sequence, as the creators of
    // that kind make it; edits get a text buffer and every control but static is
    // subclassed.
    int control(int parent, int type, const wchar_t* cls, win::DWORD style,
                const wchar_t* text = L"") {
        WidgetState* s = kalvot::widgetContext("control");
        if (kalvot::checkLeafParent(s, parent) != 0) return -1;
        int i = kalvot::addLeafRecord(s, parent, type);
        kalvot::createLeafWindow(s, i, cls, text, style, s->charHeight);
        if (std::wstring(cls) == L"edit")
            s->records[i].value = reinterpret_cast<intptr_t>(
                std::calloc(kalvot::textBufferLength + 1, sizeof(wchar_t)));
        if (std::wstring(cls) != L"static") kalvot::subclassControl(s, i);
        return i + 1;
    }
    int edit(int parent, const wchar_t* text = L"") {
        return control(parent, kalvot::TypeText, L"edit", 0x50800080, text);
    }
    int checkBox(int parent, const wchar_t* text) {
        return control(parent, kalvot::TypeCheckBox, L"button", 0x50000003, text);
    }
    // The widget calls clickHandler, in the convention in force.
    void onClick(int id) {
        bool byValue = state()->callbackByValue != 0;
        record(id).callback = byValue ? kalvot::makeCallback(true, &callByValue)
                                      : kalvot::makeCallback(false, &callByReference);
    }
    int dropDown(int parent, std::initializer_list<const wchar_t*> items) {
        int id = control(parent, kalvot::TypeDropDown, L"combobox", 0x50200003);
        for (const wchar_t* item : items)
            win::SendMessageW(window(id), win::CB_ADDSTRING, 0,
                              reinterpret_cast<win::LPARAM>(item));
        return id;
    }
    // Sets a field's text as a program does, without the field taking it in.
    void setQuietly(int id, const wchar_t* text) {
        state()->settingText = 1;
        win::SetWindowTextW(window(id), text);
        state()->settingText = 0;
    }
    const wchar_t* buffer(int id) { return reinterpret_cast<const wchar_t*>(record(id).value); }
    // Whether a GDI object still exists: it can be described, or selected.
    static bool alive(win::HGDIOBJ object) {
        win::BITMAP bm{};
        if (win::GetObjectW(object, sizeof bm, &bm) != 0) return true;
        win::HDC dc = win::CreateCompatibleDC(nullptr);
        win::HGDIOBJ old = win::SelectObject(dc, object);
        if (old != nullptr) win::SelectObject(dc, old);
        win::DeleteDC(dc);
        return old != nullptr;
    }
    bool quitPending() {
        win::MSG msg{};
        return win::PeekMessageW(&msg, nullptr, 0, 0, win::PM_NOREMOVE) &&
               msg.message == win::WM_QUIT;
    }

    // The message boxes shown so far, as caption and text.
    std::vector<std::pair<std::wstring, std::wstring>> boxes() {
        std::vector<std::pair<std::wstring, std::wstring>> all;
        for (const auto& e : win::script::events(win::script::EventKind::MessageBox))
            all.emplace_back(e.caption, e.text);
        return all;
    }
    // Runs call with an answer queued for the one error box it must show.
    template <class F> void expectBox(const wchar_t* caption, const wchar_t* text, F call) {
        size_t before = boxes().size();
        win::script::answerMessageBox();
        call();
        auto all = boxes();
        EXPECT_FALSE(win::script::pending()) << "no box shown";
        win::script::clearActions();
        ASSERT_EQ(all.size(), before + 1);
        EXPECT_EQ(all.back().first, caption);
        EXPECT_EQ(all.back().second, text);
    }

    PlotContext* ctx = nullptr;
    std::unique_ptr<win::script::Session> session;
};
