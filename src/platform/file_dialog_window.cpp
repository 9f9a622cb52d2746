// The window of a file dialog: the directory shown, its entries filtered by the chosen
// pattern, the file name field, the list of filters, and the buttons.
#include "platform/control_drawing.h"
#include "platform/controls.h"
#include "platform/dialog_internal.h"
#include "platform/file_names.h"
#include "platform/letter_case.h"
#include "platform/metrics.h"
#include "platform/window_internal.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>

#include <dirent.h>
#include <sys/stat.h>

namespace win::detail {

namespace {

namespace fs = std::filesystem;

// Control identifiers, as the common dialogs number them.
constexpr int kPathLabel = 0x440;
constexpr int kList = 0x460;
constexpr int kFilters = 0x470;
constexpr int kFileName = 0x480;

// A line of the list. The name is kept bare: the "/" that marks a directory is added only to the
// text shown, so joining the name to the directory gives the real path.
struct Entry {
    std::wstring name;
    bool directory = false;
};

// State of one dialog window, reached through the frame's GWLP_USERDATA. createFileDialogWindow
// makes it and WM_NCDESTROY deletes it; the dialog it points to is not owned and must outlive the
// window.
struct FileDialogWindow {
    OpenFileDialog* dialog = nullptr;
    // Pairs of strings: a description at each even index, its pattern right after it.
    std::vector<std::wstring> filters;
    // Counts pairs, not strings.
    int filter = 0;
    fs::path directory;
    std::wstring customPattern; // a pattern typed into the name field
    // Line i of the list box is entries[i]; fill rebuilds both together to keep it so.
    std::vector<Entry> entries;
    HWND pathLabel = nullptr, list = nullptr, name = nullptr, types = nullptr;
};

// Null once WM_NCDESTROY has cleared the slot.
FileDialogWindow* stateOf(HWND hwnd) {
    return reinterpret_cast<FileDialogWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

// Compares characters exactly, so the caller folds the case of both texts first. Only the last '*'
// is remembered: on a mismatch it takes one more character and matching resumes after it. For
// "aab" against "*ab" the star first takes nothing, 'a' matches, 'b' fails on the second 'a', so
// the star takes one 'a' and "ab" then matches.
bool matchesPattern(std::wstring_view name, std::wstring_view pattern) {
    // '*' any run of characters, '?' any one character.
    size_t n = 0, p = 0, star = std::wstring_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == L'?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == L'*') {
            star = p++;
            mark = n;
        } else if (star != std::wstring_view::npos) {
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    // Stars left over match an empty run, so "a*" accepts "a"; anything else left over means the
    // name was too short.
    return p == pattern.size();
}

// A typed pattern wins over the chosen filter. Otherwise filter 1 reads filters[3], the pattern of
// the second pair; without such a pair "*" lets every name through.
std::wstring currentPattern(const FileDialogWindow& s) {
    if (!s.customPattern.empty()) return s.customPattern;
    const size_t at = static_cast<size_t>(s.filter) * 2 + 1;
    return at < s.filters.size() ? s.filters[at] : L"*";
}

std::wstring nameOf(const fs::path& path) {
    return filenames::fromSystem(path.filename().native());
}

// Reads the directory anew and rebuilds entries, list box and path label from it. The child
// windows must exist, and the directory, filter and typed pattern must be set before the call.
void fill(FileDialogWindow& s) {
    s.entries.clear();
    // At the root the parent is the path itself, so no ".." is offered there.
    const fs::path normal = s.directory.lexically_normal();
    if (normal.has_parent_path() && normal.parent_path() != normal)
        s.entries.push_back({L"..", true});
    std::vector<Entry> directories, files;
    const std::wstring pattern = currentPattern(s);
    // The entries as the C library reads them: the C++ library's directory iterator ends the
    // program when it cannot have the memory of its first entry.
    std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(s.directory.c_str()), closedir);
    // Other failures, such as a directory that may not be read, leave the list with at most its
    // ".." line.
    if (listing == nullptr && errno == ENOMEM) throw std::bad_alloc();
    while (listing != nullptr) {
        const dirent* entry = readdir(listing.get());
        if (entry == nullptr) break;
        const fs::path path = s.directory / entry->d_name;
        const std::wstring name = nameOf(path);
        // This also drops the system's own "." and ".."; the ".." line was added above where it
        // applies.
        if (name.empty() || name[0] == L'.') continue; // hidden
        struct stat status {};
        // stat follows links, so a link to a directory can be entered. Where stat fails, as on a
        // dangling link, the entry counts as a file. Directories skip the pattern, or "*.txt"
        // would leave no way to them.
        if (stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
            directories.push_back({name, true});
        else if (matchesFilter(name, pattern))
            files.push_back({name, false});
    }
    // Names that differ only in case fall back to the exact comparison, which gives "A.txt" and
    // "a.txt" a fixed order whatever readdir returns first.
    auto byName = [](const Entry& a, const Entry& b) {
        const std::wstring la = foldCase(a.name), lb = foldCase(b.name);
        return la != lb ? la < lb : a.name < b.name;
    };
    std::sort(directories.begin(), directories.end(), byName);
    std::sort(files.begin(), files.end(), byName);
    s.entries.insert(s.entries.end(), directories.begin(), directories.end());
    s.entries.insert(s.entries.end(), files.begin(), files.end());
    SendMessageW(s.list, LB_RESETCONTENT, 0, 0);
    // Added in the order of entries; the list box is created without a sorting style, which would
    // part its lines from the indexes pickedLine returns.
    for (const Entry& e : s.entries) {
        const std::wstring shown = e.directory ? e.name + L"/" : e.name;
        SendMessageW(s.list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    }
    SetWindowTextW(s.pathLabel, filenames::fromSystem(s.directory.native()).c_str());
}

// Resolving ".." and links keeps the path short: entering ".." from "/home/a" gives "/home", not
// "/home/a/..". If that fails, the path is tidied as text only.
void enter(FileDialogWindow& s, const fs::path& directory) {
    std::error_code error;
    fs::path target = fs::weakly_canonical(directory, error);
    s.directory = error ? directory.lexically_normal() : target;
    // Cleared before fill, which would otherwise filter the new directory by the old typed
    // pattern.
    s.customPattern.clear();
    fill(s);
    SetWindowTextW(s.name, L"");
}

std::wstring windowText(HWND hwnd) {
    Window* w = liveWindow(hwnd);
    return w != nullptr ? w->text : L"";
}

// Only records the result in the dialog; the window itself is not destroyed here.
void answer(FileDialogWindow& s, const fs::path& chosen) {
    s.dialog->path = filenames::fromSystem(chosen.lexically_normal().native());
    s.dialog->cancelled = false;
    s.dialog->answered = true;
}

// The index into entries, or -1 when nothing is selected.
int pickedLine(const FileDialogWindow& s) {
    const auto picked = static_cast<int>(SendMessageW(s.list, LB_GETCURSEL, 0, 0));
    return picked >= 0 && picked < static_cast<int>(s.entries.size()) ? picked : -1;
}

// A double-click or Enter on a line of the list: a directory (".." too) is entered, a file
// is the answer, as if its name were typed and OK pressed.
void openPicked(FileDialogWindow& s) {
    const int picked = pickedLine(s);
    if (picked < 0) return;
    const Entry& entry = s.entries[static_cast<size_t>(picked)];
    // Built before enter is called: enter refills entries, after which the reference to the entry
    // no longer holds.
    const fs::path path = s.directory / filenames::toSystem(entry.name);
    if (entry.directory) {
        enter(s, path);
        return;
    }
    SetWindowTextW(s.name, entry.name.c_str());
    answer(s, path);
}

// OK, or Enter: the line picked in the list when the list has the focus, or a directory
// picked there with no name typed; else a typed directory is entered, a typed pattern filters
// the list, and any other name is the answer.
void accept(FileDialogWindow& s) {
    const int picked = pickedLine(s);
    const std::wstring typed = windowText(s.name);
    // A file that is merely selected while the focus is elsewhere does not count here; the name
    // field decides then.
    if (picked >= 0 && (GetFocus() == s.list ||
                        (typed.empty() && s.entries[static_cast<size_t>(picked)].directory))) {
        openPicked(s);
        return;
    }
    if (typed.empty()) return;
    if (typed.find_first_of(L"*?") != std::wstring::npos) {
        s.customPattern = typed;
        fill(s);
        SendMessageW(s.name, EM_SETSEL, 0, -1); // what is typed next replaces the pattern
        return;
    }
    fs::path chosen = fs::path(filenames::toSystem(typed));
    // An absolute path typed by the user stands as it is; a relative one counts from the directory
    // shown, not from the working directory of the process.
    if (chosen.is_relative()) chosen = s.directory / chosen;
    std::error_code error;
    // The overload with an error code does not throw; a path that cannot be examined counts as no
    // directory and becomes the answer, so a name that does not exist yet can be given.
    if (fs::is_directory(chosen, error)) {
        enter(s, chosen);
        return;
    }
    answer(s, chosen);
}

LRESULT fileDialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    FileDialogWindow* s = stateOf(hwnd);
    switch (message) {
    case WM_COMMAND: {
        if (s == nullptr) return 0;
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (id == IDOK) {
            accept(*s);
        } else if (id == IDCANCEL) {
            s->dialog->cancelled = true;
            s->dialog->answered = true;
        } else if (id == kList && code == LBN_DBLCLK) {
            openPicked(*s);
        } else if (id == kList && code == LBN_SELCHANGE) {
            const int picked = static_cast<int>(SendMessageW(s->list, LB_GETCURSEL, 0, 0));
            // Selecting a directory leaves the name field alone, so a name already typed survives
            // browsing.
            if (picked >= 0 && !s->entries[static_cast<size_t>(picked)].directory)
                SetWindowTextW(s->name, s->entries[static_cast<size_t>(picked)].name.c_str());
        } else if (id == kFilters && code == CBN_SELCHANGE) {
            s->filter = static_cast<int>(SendMessageW(s->types, CB_GETCURSEL, 0, 0));
            // A typed pattern would override the filter just chosen.
            s->customPattern.clear();
            fill(*s);
        }
        return 0;
    }
    // Closing only marks the dialog as cancelled. Passing the message to DefWindowProcW would
    // destroy the window, and the state with it, at once.
    case WM_CLOSE:
        if (s != nullptr) {
            s->dialog->cancelled = true;
            s->dialog->answered = true;
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT client;
        GetClientRect(hwnd, &client);
        fillSystem(reinterpret_cast<HDC>(wParam), client, COLOR_BTNFACE);
        return 1;
    }
    case WM_NCDESTROY:
        // The slot is cleared before the delete so that stateOf cannot return a freed state.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
        delete s;
        return 0;
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

// Takes the edges of the rectangle, not its size, and passes the identifier in the menu argument,
// where child windows carry it.
HWND control(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id,
             RECT r) {
    return CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                           r.right - r.left, r.bottom - r.top, parent,
                           reinterpret_cast<HMENU>(static_cast<intptr_t>(id)), nullptr, nullptr);
}

} // namespace

// True when one of the patterns, parted by ';', fits the name, whatever the case. For "*.c; *.h"
// the second piece is " *.h", whose leading blank is removed; empty pieces match nothing.
bool matchesFilter(std::wstring_view name, std::wstring_view patterns) {
    const std::wstring n = foldCase(name);
    size_t start = 0;
    // At the last piece end is the length, so start becomes length + 1 and the loop stops.
    while (start <= patterns.size()) {
        size_t end = patterns.find(L';', start);
        if (end == std::wstring_view::npos) end = patterns.size();
        std::wstring pattern = foldCase(patterns.substr(start, end - start));
        pattern.erase(0, pattern.find_first_not_of(L' '));
        // "*.*" stands for every file, also those without a dot.
        if (pattern == L"*.*" || pattern == L"*" ||
            (!pattern.empty() && matchesPattern(n, pattern)))
            return true;
        start = end + 1;
    }
    return false;
}

HWND createFileDialogWindow(OpenFileDialog& dialog, const FileDialogSetup& setup, HWND owner) {
    constexpr int width = 600, height = 440;
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND frame =
        CreateWindowExW(0, L"#32770", setup.title.c_str(), WS_POPUP | WS_CAPTION | WS_SYSMENU, x, y,
                        width, height, owner, nullptr, nullptr, nullptr);
    if (frame == nullptr) return nullptr;
    auto state = std::make_unique<FileDialogWindow>();
    state->dialog = &dialog;
    state->filters = setup.filters;
    // Four strings make two filters, so the index is held to 0 or 1; with no filters it is 0.
    state->filter = std::clamp(setup.filterIndex, 0,
                               std::max(0, static_cast<int>(setup.filters.size() / 2) - 1));
    state->directory = setup.directory;
    // Taken before release() empties the pointer; from there on the window owns the state.
    FileDialogWindow& s = *state;
    // The state is stored before the procedure is replaced, so that fileDialogProc finds it from
    // its first message on, including those the child windows cause.
    SetWindowLongPtrW(frame, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state.release()));
    SetWindowLongPtrW(frame, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(fileDialogProc));

    RECT client;
    GetClientRect(frame, &client);
    const int right = client.right - 10, buttonLeft = right - 84;
    const int bottom = client.bottom;
    control(frame, L"static", L"Look in:", SS_LEFT, 0xFFFF, {10, 12, 80, 30});
    s.pathLabel =
        control(frame, L"static", L"", SS_LEFT | SS_NOPREFIX, kPathLabel, {80, 12, right, 30});
    s.list = control(frame, L"listbox", L"",
                     WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY | LBS_DISABLENOSCROLL, kList,
                     {10, 36, right, bottom - 80});
    control(frame, L"static", L"File &name:", SS_LEFT, 0xFFFF, {10, bottom - 66, 100, bottom - 48});
    s.name =
        control(frame, L"edit", setup.fileName.c_str(), WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL,
                kFileName, {104, bottom - 70, buttonLeft - 12, bottom - 48});
    control(frame, L"static", L"Files of &type:", SS_LEFT, 0xFFFF,
            {10, bottom - 34, 100, bottom - 16});
    // The height of a combo box includes its dropped list, hence six lines of 22 pixels.
    s.types = control(frame, L"combobox", L"", WS_BORDER | WS_TABSTOP | CBS_DROPDOWNLIST, kFilters,
                      {104, bottom - 38, buttonLeft - 12, bottom - 38 + 22 * 6});
    // Steps over the patterns, so that the line chosen in the box is the index of its pair.
    for (size_t i = 0; i < setup.filters.size(); i += 2)
        SendMessageW(s.types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(setup.filters[i].c_str()));
    SendMessageW(s.types, CB_SETCURSEL, static_cast<WPARAM>(s.filter), 0);
    control(frame, L"button", setup.save ? L"&Save" : L"&Open", WS_TABSTOP | BS_DEFPUSHBUTTON, IDOK,
            {buttonLeft, bottom - 71, right, bottom - 47});
    control(frame, L"button", L"Cancel", WS_TABSTOP | BS_PUSHBUTTON, IDCANCEL,
            {buttonLeft, bottom - 39, right, bottom - 15});
    // Needs the list and the path label made above.
    fill(s);
    ShowWindow(frame, SW_SHOW);
    SetFocus(s.name);
    // Selects the whole proposed name, so that typing replaces it.
    SendMessageW(s.name, EM_SETSEL, 0, -1);
    return frame;
}

} // namespace win::detail
