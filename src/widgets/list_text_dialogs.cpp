// The list dialog (dwglis) and the text dialog (dwgtxt): a window of their own holding the
// prompt, a list or a text field, and OK and Cancel buttons, answered in a loop of their own.
#include "kalvot.h"
#include "widgets/allocation.h"
#include "widgets/list_strings.h"
#include "widgets/main_widget.h"
#include "widgets/options.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_procs.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kalvot {

namespace {

constexpr int maxVisibleRows = 12;
// The parent of a dialog's records: they belong to no main widget or container.
constexpr int noParent = -1;

// Line height, character width, default widget width, inner margins and vertical spacing.
struct DialogMetrics {
    int lh, cw, dw, m, t, v;
};

DialogMetrics dialogMetrics(const WidgetState* s) {
    return {s->charHeight,   s->charWidth,    defaultWidthPixels(s),
            s->innerMarginX, s->innerMarginY, s->vSpacing};
}

void applyFont(const WidgetState* s, win::HWND w) {
    if (s->fontMode == 1 && s->currentFont != nullptr)
        win::SendMessageW(w, win::WM_SETFONT, reinterpret_cast<win::WPARAM>(s->currentFont),
                          win::TRUE);
}

// The dialog's window while it is made and answered. It goes when the dialog's call ends, also
// when a failure beneath the routine (for want of memory) or the program's exception from a
// callback that the dialog's loop ran passes through it: nothing of it stays on the screen,
// with records that are gone. Its going then ends no loop and no program.
class DialogWindow {
public:
    explicit DialogWindow(WidgetState* s) : s_(s) {}
    ~DialogWindow() {
        if (window == nullptr || !win::IsWindow(window)) return;
        const uint8_t quiet = s_->quietDestroy, exitOnDestroy = s_->exitOnDestroy;
        s_->quietDestroy = 1;
        s_->exitOnDestroy = 0;
        try {
            win::DestroyWindow(window);
        } catch (...) {
            // Gone as far as it could go; the exception already under way goes on.
        }
        s_->quietDestroy = quiet;
        s_->exitOnDestroy = exitOnDestroy;
    }
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    win::HWND window = nullptr;

private:
    WidgetState* s_;
};

// The dialog's window for `lines` lines of content, centred on the screen, with one static
// line per part of the prompt; false, with the box "Not enough memory", when the window could
// not be made.
bool makeDialogWindow(const WidgetState* s, const DialogMetrics& d, int lines,
                      const std::vector<std::wstring>& prompt, DialogWindow& dialog,
                      const char* routine) {
    const ToolkitStatics& t = toolkitStatics();
    const ScreenMetrics& screen = t.screen;
    int frame = 2 * (d.m + screen.frameWidth);
    // A width in percent of the screen is truncated only once the frame is added.
    int width = s->defaultWidth < 0
                    ? static_cast<int>(static_cast<float>(-s->defaultWidth) *
                                           static_cast<float>(screen.screenWidth) / 100.0f +
                                       static_cast<float>(frame))
                    : d.dw + frame;
    int height = lines * d.lh + 2 * (d.t + screen.frameHeight + screen.captionHeight) + d.v;
    dialog.window = win::CreateWindowExW(
        0, L"MainWidget", s->title, win::WS_OVERLAPPEDWINDOW, (screen.screenWidth - width) / 2,
        (screen.screenHeight - height) / 2, width, height, nullptr, nullptr, t.instance, nullptr);
    if (dialog.window == nullptr) {
        widgetError("Not enough memory", routine);
        return false;
    }
    for (size_t k = 0; k < prompt.size(); ++k) {
        win::HWND line = win::CreateWindowExW(0, L"static", prompt[k].c_str(),
                                              win::WS_CHILD | win::WS_VISIBLE | win::SS_LEFT, d.m,
                                              d.t + static_cast<int>(k) * d.lh, d.dw, d.lh,
                                              dialog.window, nullptr, t.instance, nullptr);
        applyFont(s, line);
    }
    return true;
}

// The three records of an open dialog, after the existing ones. They are set up afresh,
// and when the dialog ends they are removed, and the focus index and the close behaviour of
// the caller's main widget are as they were.
class DialogRecords {
public:
    explicit DialogRecords(WidgetState* s)
        : s_(s), first_(s->recordCount), focus_(s->focusIndex), exit_(s->exitOnDestroy) {}
    ~DialogRecords() {
        for (int i = first_; i < first_ + added_; ++i) {
            s_->windows[i] = nullptr;
            s_->oldProcedures[i] = nullptr;
            s_->records[i].value = 0; // the dialog's own buffer
        }
        s_->recordCount -= added_;
        s_->focusIndex = focus_;
        s_->exitOnDestroy = exit_;
    }
    DialogRecords(const DialogRecords&) = delete;
    DialogRecords& operator=(const DialogRecords&) = delete;

    // The table has room (ensureWidgetCapacity) for the three records.
    int add(int type, intptr_t value) {
        int i = s_->recordCount;
        blankWidgetRecord(s_, noParent, type);
        s_->records[i].value = value;
        s_->recordCount++;
        added_++;
        return i;
    }

private:
    WidgetState* s_;
    int first_;
    int focus_;
    uint8_t exit_;
    int added_ = 0;
};

// The control of record index in the dialog, with the font; subclassed after it takes the
// focus when focus is set.
win::HWND addControl(WidgetState* s, int index, const wchar_t* cls, const wchar_t* text,
                     win::DWORD style, win::RECT r, win::HWND dialog, bool focus) {
    win::HWND w = win::CreateWindowExW(
        0, cls, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, dialog,
        reinterpret_cast<win::HMENU>(static_cast<intptr_t>(controlIdOf(index))),
        toolkitStatics().instance, nullptr);
    s->windows[index] = w;
    s->records[index].width = r.right - r.left;
    s->records[index].height = r.bottom - r.top;
    applyFont(s, w);
    if (focus) {
        win::SetFocus(w);
        s->focusIndex = index;
    }
    subclassControl(s, index);
    return w;
}

// OK and Cancel on the row at y: OK one character in, Cancel one character inside the
// prompt's right edge.
void addButtons(WidgetState* s, DialogRecords& records, const DialogMetrics& d, int y,
                win::HWND dialog, bool focusOk) {
    constexpr win::DWORD style = win::WS_CHILD | win::WS_VISIBLE | win::BS_DEFPUSHBUTTON;
    int h = d.lh * 3 / 2;
    int ok = records.add(TypeDialogOk, 0);
    addControl(s, ok, L"button", L"OK", style, {d.m + d.cw, y, d.m + 9 * d.cw, y + h}, dialog,
               focusOk);
    int cancel = records.add(TypeDialogCancel, 0);
    int x = d.m + d.dw - 9 * d.cw;
    addControl(s, cancel, L"button", L"Cancel", style, {x, y, x + 8 * d.cw, y + h}, dialog, false);
}

// Shows the dialog and dispatches the thread's messages until its window is gone. A quit
// message that arrives while it is still open was meant for a loop outside: it is posted
// again afterwards.
void runDialog(WidgetState* s, win::HWND dialog) {
    win::ShowWindow(dialog, toolkitStatics().showCommand);
    win::UpdateWindow(dialog);
    if (s->dialogPosition == 1)
        win::SetWindowPos(dialog, win::HWND_TOPMOST, 0, 0, 0, 0, win::SWP_NOMOVE | win::SWP_NOSIZE);
    s->dialogOk = 0;
    PassedOnQuit passOn;
    win::MSG msg{};
    for (;;) {
        win::BOOL got = win::GetMessageW(&msg, nullptr, 0, 0);
        if (got < 0) break;
        if (got == 0) {
            if (!win::IsWindow(dialog)) break;
            passOn.take(0);
            continue;
        }
        win::TranslateMessage(&msg);
        win::DispatchMessageW(&msg);
    }
}

} // namespace

} // namespace kalvot

using namespace kalvot;

extern "C" {

int dwglis(const char* prompt, const char* list, int selected) {
    WidgetState* s = widgetContext("dwglis");
    if (s == nullptr) return -1;
    // The prompt's lines are separated like the items of a list.
    auto lines = listItems(s, s->encoding, prompt);
    if (!lines) return -1;
    auto items = listItems(s, s->encoding, list);
    if (!items) return -1;
    registerWidgetClasses(s);
    int n = static_cast<int>(items->size());
    if (selected < 1 || selected > n) {
        widgetError("Selected list element out of range", "dwglis");
        selected = 1;
    }
    if (ensureWidgetCapacity(s, 3) != 0) return -1;

    int promptLines = static_cast<int>(lines->size());
    int rows = std::min(n + 1, maxVisibleRows);
    DialogMetrics d = dialogMetrics(s);
    DialogRecords records(s);
    DialogWindow made(s);
    if (!makeDialogWindow(s, d, rows + promptLines + 1, *lines, made, "dwglis")) return -1;
    const win::HWND dialog = made.window;
    int top = d.t + promptLines * d.lh + d.v;
    int index = records.add(TypeList, selected);
    win::HWND listBox = addControl(s, index, L"listbox", L"",
                                   win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER |
                                       win::WS_VSCROLL | win::LBS_NOTIFY,
                                   {d.m, top, d.m + d.dw, top + rows * d.lh}, dialog, false);
    addButtons(s, records, d, top + rows * d.lh, dialog, true);
    for (const std::wstring& item : *items)
        win::SendMessageW(listBox, win::LB_ADDSTRING, 0,
                          reinterpret_cast<win::LPARAM>(item.c_str()));
    win::SendMessageW(listBox, win::LB_SETCURSEL, static_cast<win::WPARAM>(selected - 1), 0);

    runDialog(s, dialog);
    s->dialogStatus = s->dialogOk ? 0 : 1;
    return s->dialogOk ? static_cast<int>(s->records[index].value) : selected;
}

char* dwgtxt(const char* prompt, const char* defaultText) {
    WidgetState* s = widgetContext("dwgtxt");
    if (s == nullptr) return nullptr;
    Buffer<wchar_t> result = allocateBuffer<wchar_t>(textBufferLength + 1);
    if (result == nullptr) {
        widgetError("Not enough memory", "dwgtxt");
        return nullptr;
    }
    auto wideDefault = toWideString(s, s->encoding, defaultText);
    if (!wideDefault) return nullptr;
    copyWide(result.get(), wideDefault->c_str(), textBufferLength);
    auto lines = listItems(s, s->encoding, prompt);
    if (!lines) return nullptr;
    registerWidgetClasses(s);
    // The field's buffer comes before the window, so that a failure leaves no window behind.
    Buffer<wchar_t> field = allocateBuffer<wchar_t>(textBufferLength + 1);
    if (field == nullptr) {
        widgetError("Not enough memory", "dwgtxt");
        return nullptr;
    }
    if (ensureWidgetCapacity(s, 3) != 0) return nullptr;

    {
        int promptLines = static_cast<int>(lines->size());
        DialogMetrics d = dialogMetrics(s);
        DialogRecords records(s);
        DialogWindow made(s);
        if (!makeDialogWindow(s, d, promptLines + 4, *lines, made, "dwgtxt")) return nullptr;
        const win::HWND dialog = made.window;
        int top = d.t + promptLines * d.lh + d.v;
        copyWide(field.get(), result.get(), textBufferLength);
        int index = records.add(TypeDialogText, reinterpret_cast<intptr_t>(field.get()));
        addControl(s, index, L"edit", result.get(),
                   win::WS_CHILD | win::WS_VISIBLE | win::WS_BORDER | win::ES_AUTOHSCROLL,
                   {d.m, top, d.m + d.dw, top + d.lh * 3 / 2}, dialog, true);
        addButtons(s, records, d, top + d.lh * 5 / 2, dialog, false);

        runDialog(s, dialog);
        // OK: the text the field held; cancelled: the default text.
        if (s->dialogOk) copyWide(result.get(), field.get(), textBufferLength);
        s->dialogStatus = s->dialogOk ? 0 : 1;
    }

    auto text = fromWideString(s, s->encoding, result.get());
    if (!text) return nullptr;
    char* copy = newText(*text);
    if (copy == nullptr) widgetError("Not enough memory", "dwgtxt");
    return copy;
}

} // extern "C"
