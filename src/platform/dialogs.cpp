// Message boxes and file dialogs: the modal loops, what they answer, and what the observer
// is told of them.
#include "platform/dialogs.h"

#include "platform/dialog_internal.h"
#include "platform/file_names.h"
#include "platform/message.h"
#include "platform/metrics.h"
#include "platform/observer.h"
#include "platform/presenter.h"
#include "platform/threads.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <vector>

namespace win {

namespace detail {

namespace {

std::vector<std::shared_ptr<OpenBox>> boxes;
std::vector<std::shared_ptr<OpenFileDialog>> fileDialogs;
DWORD lastDialogError = 0;

// The windows an open dialog keeps from a person's input, so that nothing but the dialog
// answers to the mouse and the keys: its owner, or for a dialog without an owner every other
// window of the thread (another of them, brought forward by a click, could cover the dialog
// for good on a display where nothing else raises windows, and its answer could never come).
// The holds of the open dialogs, the innermost last.
struct InputHold {
    HWND dialog = nullptr; // once made
    std::vector<HWND> disabled;
};
std::vector<InputHold*> holds;

// Removes an entry from its list of open dialogs, and gives the windows it held their input
// back, when the dialog's call ends (also by an exception). A press being followed (a dropped
// list, a held button or scroll bar, an open menu) ends when a dialog opens: the mouse is the
// dialog's.
template <typename T> class OpenEntry {
public:
    OpenEntry(std::vector<std::shared_ptr<T>>& list, std::shared_ptr<T> entry, HWND owner)
        : list_(list), entry_(std::move(entry)) {
        list_.push_back(entry_);
        if (GetCapture() != nullptr) ReleaseCapture();
        const std::vector<HWND> held =
            owner != nullptr ? std::vector<HWND>{owner} : threadWindows();
        for (HWND h : held)
            if (IsWindowEnabled(h)) {
                EnableWindow(h, FALSE);
                hold_.disabled.push_back(h);
            }
        holds.push_back(&hold_);
    }
    ~OpenEntry() {
        list_.erase(std::remove(list_.begin(), list_.end(), entry_), list_.end());
        holds.erase(std::remove(holds.begin(), holds.end(), &hold_), holds.end());
        for (HWND h : hold_.disabled) EnableWindow(h, TRUE);
    }
    OpenEntry(const OpenEntry&) = delete;
    OpenEntry& operator=(const OpenEntry&) = delete;

    void setWindow(HWND dialog) { hold_.dialog = dialog; }

private:
    // The thread's top-level windows that take activation (pop-up helpers such as menus and
    // tool tips never do).
    static std::vector<HWND> threadWindows() {
        std::vector<HWND> found;
        for (HWND h : topLevelWindows()) {
            Window* w = liveWindow(h);
            if (w != nullptr && !w->destroying && w->thread == GetCurrentThreadId() &&
                !(w->exStyle & WS_EX_NOACTIVATE))
                found.push_back(h);
        }
        return found;
    }

    std::vector<std::shared_ptr<T>>& list_;
    std::shared_ptr<T> entry_;
    InputHold hold_;
};

// The dialog's own loop: dispatches the thread's messages until `done` says it was answered,
// the dialog's window first taking the keys it handles itself. A quit request ends it too;
// it is posted again for the loop outside.
template <typename Done> bool modalLoop(Done done, HWND dialog, const std::wstring& waitingFor) {
    while (!done()) {
        MSG msg;
        if (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(msg.wParam));
                return false;
            }
            if (dialogKey(dialog, msg)) continue;
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        } else {
            waitForInput(waitingFor);
        }
    }
    return true;
}

std::vector<std::wstring> filterList(LPCWSTR filter) {
    std::vector<std::wstring> list;
    for (LPCWSTR p = filter; p != nullptr && *p != L'\0'; p += list.back().size() + 1)
        list.emplace_back(p);
    return list;
}

std::filesystem::path toPath(std::wstring_view text) {
    return std::filesystem::path(filenames::toSystem(text));
}

std::wstring fromPath(const std::filesystem::path& path) {
    return filenames::fromSystem(path.native());
}

// The directory a relative answer starts from: the initial file's directory, else the
// initial directory, else the current one.
std::filesystem::path startDirectory(const OPENFILENAMEW& ofn) {
    if (ofn.lpstrFile != nullptr && ofn.lpstrFile[0] != L'\0') {
        std::filesystem::path initial = toPath(ofn.lpstrFile);
        if (initial.has_parent_path() && initial.is_absolute()) return initial.parent_path();
    }
    if (ofn.lpstrInitialDir != nullptr && ofn.lpstrInitialDir[0] != L'\0')
        return toPath(ofn.lpstrInitialDir);
    std::error_code ignored;
    return std::filesystem::current_path(ignored);
}

BOOL storeChoice(OPENFILENAMEW& ofn, const std::wstring& answer) {
    std::filesystem::path chosen = toPath(answer);
    if (chosen.is_relative()) chosen = startDirectory(ofn) / chosen;
    chosen = chosen.lexically_normal();
    std::wstring full = fromPath(chosen);
    if (ofn.lpstrFile == nullptr) {
        lastDialogError = CDERR_INITIALIZATION;
        return FALSE;
    }
    if (full.size() + 1 > ofn.nMaxFile) {
        lastDialogError = FNERR_BUFFERTOOSMALL;
        return FALSE;
    }
    std::copy(full.begin(), full.end(), ofn.lpstrFile);
    ofn.lpstrFile[full.size()] = L'\0';
    size_t slash = full.find_last_of(L'/');
    size_t nameStart = slash == std::wstring::npos ? 0 : slash + 1;
    size_t dot = full.find_last_of(L'.');
    ofn.nFileOffset = static_cast<WORD>(nameStart);
    ofn.nFileExtension =
        static_cast<WORD>(dot == std::wstring::npos || dot < nameStart ? 0 : dot + 1);
    copyText(std::wstring_view(full).substr(nameStart), ofn.lpstrFileTitle, ofn.nMaxFileTitle);
    if (!(ofn.Flags & OFN_NOCHANGEDIR)) {
        std::error_code ignored;
        std::filesystem::current_path(chosen.parent_path(), ignored);
    }
    return TRUE;
}

// Destroys a dialog's window when its call ends (also by an exception).
struct WindowGuard {
    HWND window;
    // Destroying asks memory before it changes anything: what cannot have it leaves the window,
    // and the unwinding that runs this goes on (a destructor throws nothing).
    ~WindowGuard() {
        try {
            if (IsWindow(window)) DestroyWindow(window);
        } catch (...) {
        }
    }
};

BOOL runFileDialog(OPENFILENAMEW* ofn, bool save) {
    if (ofn == nullptr) return FALSE;
    lastDialogError = 0;
    auto dialog = std::make_shared<OpenFileDialog>();
    dialog->title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : (save ? L"Save As" : L"Open");

    FileDialogSetup setup;
    setup.title = dialog->title;
    setup.filters = filterList(ofn->lpstrFilter);
    if (Observer* o = observer())
        o->fileDialogOpened(dialog.get(), setup.title, save, setup.filters);
    setup.filterIndex = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
    setup.directory = startDirectory(*ofn);
    if (ofn->lpstrFile != nullptr) setup.fileName = fromPath(toPath(ofn->lpstrFile).filename());
    setup.save = save;

    // The owner gets its input back before the dialog's window goes, so that it is active again.
    WindowGuard guard{nullptr};
    OpenEntry<OpenFileDialog> open(fileDialogs, dialog, ofn->hwndOwner);
    HWND frame = createFileDialogWindow(*dialog, setup, ofn->hwndOwner);
    guard.window = frame;
    open.setWindow(frame);
    // The hook's dialog: a child of the visible frame, as explorer-style hooks get.
    HWND inner =
        CreateWindowExW(0, L"#32770", L"", WS_CHILD, 0, 0, 0, 0, frame, nullptr, nullptr, nullptr);
    if ((ofn->Flags & OFN_ENABLEHOOK) && ofn->lpfnHook != nullptr)
        ofn->lpfnHook(inner, WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(ofn));

    bool answered = modalLoop([&] { return dialog->answered; }, frame,
                              L"an answer to the file dialog \"" + dialog->title + L"\"");
    BOOL result = FALSE;
    if (answered && !dialog->cancelled) result = storeChoice(*ofn, dialog->path);
    if (Observer* o = observer())
        o->fileDialogClosed(dialog.get(), result, result ? std::wstring_view(ofn->lpstrFile) : L"");
    return result;
}

} // namespace

std::vector<int> boxButtons(UINT style) {
    switch (style & 0xF) {
    case MB_OKCANCEL:
        return {IDOK, IDCANCEL};
    case MB_YESNOCANCEL:
        return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
        return {IDYES, IDNO};
    default:
        return {IDOK};
    }
}

int defaultBoxButton(UINT style) {
    std::vector<int> buttons = boxButtons(style);
    size_t index = std::min<size_t>((style >> 8) & 0xF, buttons.size() - 1);
    return buttons[index];
}

bool answerMessageBox(int button, std::wstring* error) {
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it) {
        OpenBox& box = **it;
        if (box.answer != 0) continue;
        int answer = button == 0 ? defaultBoxButton(box.style) : button;
        std::vector<int> buttons = boxButtons(box.style);
        if (std::find(buttons.begin(), buttons.end(), answer) == buttons.end()) {
            *error = L"the message box \"" + box.caption + L"\" has no button " +
                     std::to_wstring(answer);
            return false;
        }
        box.answer = answer;
        return true;
    }
    *error = L"the script answers a message box, but none is open";
    return false;
}

bool answerFileDialog(const std::wstring* path, std::wstring* error) {
    for (auto it = fileDialogs.rbegin(); it != fileDialogs.rend(); ++it) {
        OpenFileDialog& dialog = **it;
        if (dialog.answered) continue;
        dialog.answered = true;
        dialog.cancelled = path == nullptr;
        if (path != nullptr) dialog.path = *path;
        return true;
    }
    *error = L"the script answers a file dialog, but none is open";
    return false;
}

HWND windowHolding(HWND disabled) {
    for (auto it = holds.rbegin(); it != holds.rend(); ++it) {
        const InputHold& hold = **it;
        if (std::find(hold.disabled.begin(), hold.disabled.end(), disabled) == hold.disabled.end())
            continue;
        if (!IsWindow(hold.dialog)) return nullptr;
        // A dialog held in turn by a dialog opened from it leads on to that one.
        return IsWindowEnabled(hold.dialog) ? hold.dialog : windowHolding(hold.dialog);
    }
    // Held by the program itself: a window it owns that takes input.
    for (HWND other : topLevelWindows()) {
        Window* o = liveWindow(other);
        if (o != nullptr && o->owner == disabled && !o->destroying && (o->style & WS_VISIBLE) &&
            !(o->style & WS_DISABLED) && !(o->exStyle & WS_EX_NOACTIVATE))
            return other;
    }
    return nullptr;
}

std::wstring describeOpenDialogs() {
    std::wstring text;
    for (auto& box : boxes)
        if (box->answer == 0)
            text += L"  message box \"" + box->caption + L"\": \"" + box->text + L"\"\n";
    for (auto& dialog : fileDialogs)
        if (!dialog->answered) text += L"  file dialog \"" + dialog->title + L"\"\n";
    return text;
}

void resetDialogs() {
    boxes.clear();
    fileDialogs.clear();
    holds.clear();
    lastDialogError = 0;
}

} // namespace detail

int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
    auto box = std::make_shared<detail::OpenBox>();
    box->caption = caption != nullptr ? caption : L"Error";
    box->text = text != nullptr ? text : L"";
    box->style = type;

    Observer* o = observer();
    if (o != nullptr) {
        if (const int answer = o->messageBoxOpened(box.get(), box->caption, box->text, type)) {
            o->messageBoxClosed(box.get(), answer);
            return answer;
        }
    }

    detail::WindowGuard guard{nullptr};
    detail::OpenEntry<detail::OpenBox> open(detail::boxes, box, owner);
    HWND window = detail::createMessageBoxWindow(*box, owner);
    guard.window = window;
    open.setWindow(window);
    if (!detail::modalLoop([&] { return box->answer != 0; }, window,
                           L"an answer to the message box \"" + box->caption + L"\": \"" +
                               box->text + L"\""))
        box->answer = detail::defaultBoxButton(type);
    if ((o = observer()) != nullptr) o->messageBoxClosed(box.get(), box->answer);
    return box->answer;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    std::wstring wideCaption = caption != nullptr ? detail::fromUtf8(caption) : L"Error";
    return MessageBoxW(owner, detail::fromUtf8(text != nullptr ? text : "").c_str(),
                       wideCaption.c_str(), type);
}

BOOL MessageBeep(UINT type) {
    if (Observer* o = observer()) o->beep(type);
    presenter().beep(type);
    return TRUE;
}

BOOL GetOpenFileNameW(OPENFILENAMEW* ofn) {
    return detail::runFileDialog(ofn, false);
}

BOOL GetSaveFileNameW(OPENFILENAMEW* ofn) {
    return detail::runFileDialog(ofn, true);
}

DWORD CommDlgExtendedError() {
    return detail::lastDialogError;
}

} // namespace win
