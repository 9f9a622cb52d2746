// The file dialog machinery and dwgfil.
#include "widgets/file_dialog.h"

#include "kalvot.h"
#include "platform/library_loading.h"
#include "platform/metrics.h"
#include "platform/shell.h"
#include "widgets/main_widget.h"
#include "widgets/text_encoding.h"
#include "widgets/widget_state.h"
#include "widgets/win_api.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace kalvot {

namespace {

constexpr int fileNameLength = 256;
constexpr const wchar_t* emptyFilter = L"";

bool endsInDirectorySeparator(const wchar_t* name) {
    size_t n = std::wcslen(name);
    return n > 0 && (name[n - 1] == L'\\' || name[n - 1] == L'/');
}

using FileDialogEntry = win::BOOL (*)(win::OPENFILENAMEW*);

} // namespace

void initFileDialog(WidgetState* s, const wchar_t* filter, const wchar_t* defaultExtension) {
    win::OPENFILENAMEW& b = s->fileDialog;
    b = win::OPENFILENAMEW{};
    b.lStructSize = 76;
    b.hwndOwner = s->clientWindow;
    b.lpstrFilter = filter;
    b.nMaxFile = fileNameLength;
    b.nMaxFileTitle = 320;
    b.lpstrDefExt = defaultExtension;
    s->fileDialogReady = 1;
}

win::BOOL runFileDialog(WidgetState* s, wchar_t* file, win::HWND owner) {
    win::OPENFILENAMEW& b = s->fileDialog;
    b.hwndOwner = owner;
    win::HMODULE library = win::LoadLibraryW(L"COMDLG32.DLL");
    if (library == nullptr) return 0;
    wchar_t saved[fileNameLength + 1] = {};
    win::DWORD savedLength = win::GetCurrentDirectoryW(fileNameLength + 1, saved);
    bool restore = savedLength > 0 && savedLength <= fileNameLength;
    auto entry = reinterpret_cast<FileDialogEntry>(win::GetProcAddress(
        library, s->fileDialogKind == 1 ? "GetSaveFileNameW" : "GetOpenFileNameW"));
    if (entry == nullptr) {
        win::FreeLibrary(library);
        return 0;
    }
    // A directory is where the dialog starts; the dialog still gets a buffer for its answer,
    // and a cancelled dialog leaves the directory's name in it.
    std::wstring directory;
    if (endsInDirectorySeparator(file)) {
        directory = file;
        file[0] = L'\0';
        b.lpstrInitialDir = directory.c_str();
    } else {
        b.lpstrInitialDir = nullptr;
    }
    b.lpstrFile = file;
    // The block keeps no pointer to the answer's buffer or the directory's name, and the
    // current directory is as it was, when the call ends, also when the program's exception
    // from a callback that the dialog's loop ran passes through it.
    struct Lent {
        win::OPENFILENAMEW& b;
        const wchar_t* saved;
        bool restore;
        ~Lent() {
            b.lpstrFile = nullptr;
            b.lpstrInitialDir = nullptr;
            // Naming the directory to the system takes memory: where none is left, the directory
            // stays where the dialog left it, and the failure under way is what is reported.
            if (!restore) return;
            try {
                win::SetCurrentDirectoryW(saved);
            } catch (...) {
            }
        }
    } lent{b, saved, restore};
    win::BOOL chosen = entry(&b);
    if (!chosen && !directory.empty()) copyWide(file, directory.c_str(), fileNameLength);
    return chosen;
}

win::UINT_PTR fileDialogHook(win::HWND dialog, win::UINT message, win::WPARAM, win::LPARAM) {
    if (message != win::WM_INITDIALOG) return 0;
    win::HWND frame = win::GetParent(dialog);
    if (frame == nullptr) return 0;
    win::RECT r{};
    win::GetWindowRect(frame, &r);
    int x = (win::GetSystemMetrics(win::SM_CXSCREEN) - (r.right - r.left)) / 2;
    int y = (win::GetSystemMetrics(win::SM_CYSCREEN) - (r.bottom - r.top)) / 2;
    win::SetWindowPos(frame, win::HWND_TOPMOST, x, y, 0, 0, win::SWP_NOSIZE);
    return 0;
}

Buffer<wchar_t> fileFilter(const WidgetState* s, std::wstring_view mask) {
    std::wstring text;
    if (s->maskOption == 0) {
        text = L"Mask (";
        text += mask;
        text += L")+";
        text += mask;
        text += L"+All Files (*.*)+*.*";
    } else {
        text = mask;
    }
    Buffer<wchar_t> filter = allocateBuffer<wchar_t>(text.size() + 2);
    if (filter == nullptr) return filter;
    std::replace(text.begin(), text.end(), L'+', L'\0');
    std::copy(text.begin(), text.end(), filter.get());
    return filter;
}

} // namespace kalvot

using namespace kalvot;

extern "C" char* dwgfil(const char* title, const char* file, const char* mask) {
    WidgetState* s = widgetContext("dwgfil");
    if (s == nullptr) return nullptr;
    auto wideFile = toWideString(s, s->encoding, file, TextKind::FileName);
    if (!wideFile) return nullptr;
    Buffer<wchar_t> buffer = allocateBuffer<wchar_t>(fileNameLength + 1);
    if (buffer == nullptr) {
        widgetError("Not enough memory", "dwgfil");
        return nullptr;
    }
    copyWide(buffer.get(), wideFile->c_str(), fileNameLength);
    registerWidgetClasses(s);

    // A mask that cannot be converted counts as empty.
    auto wideMask = toWideString(s, s->encoding, mask);
    Buffer<wchar_t> filter = fileFilter(s, wideMask ? *wideMask : std::wstring());
    if (filter == nullptr) {
        widgetError("Not enough memory", "dwgfil");
        return nullptr;
    }
    auto wideTitle = toWideString(s, s->encoding, title);
    win::OPENFILENAMEW& b = s->fileDialog;
    b.lpstrFilter = filter.get();
    b.lpstrTitle = wideTitle ? wideTitle->c_str() : nullptr;
    bool top = s->dialogPosition == 1;
    if (top) {
        b.Flags = win::OFN_EXPLORER | win::OFN_ENABLEHOOK;
        b.lpfnHook = fileDialogHook;
    }
    {
        // The block is set back when the dialog ends, also when the program's exception from a
        // callback that the dialog's loop ran passes through it: a later dialog finds no title
        // or filter that is gone.
        struct Reset {
            win::OPENFILENAMEW& b;
            bool top;
            ~Reset() {
                b.lpstrTitle = nullptr;
                b.lpstrFilter = emptyFilter;
                if (top) {
                    b.Flags = 0;
                    b.lpfnHook = nullptr;
                }
            }
        } reset{b, top};
        win::BOOL chosen = runFileDialog(s, buffer.get(), nullptr);
        s->dialogStatus = chosen ? 0 : 1;
    }

    // The chosen name, or after a cancelled dialog the name given.
    auto name = fromWideString(s, s->encoding, buffer.get(), TextKind::FileName);
    if (!name) return nullptr;
    char* result = newText(*name);
    if (result == nullptr) widgetError("Not enough memory", "dwgfil");
    return result;
}
