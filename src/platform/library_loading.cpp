/*
 * Serves run-time library loading from a fixed table of the program's own functions, with no file
 * opened. LoadLibraryW finds a table row by its folded name and counts the load; the handle it
 * returns leads GetProcAddress to that row's entries, and FreeLibrary takes the count down again.
 * A handle gives addresses while its count is above zero. Tests add names to two failure sets,
 * which are consulted at each load and look-up. The registry functions at the end are what the
 * advapi32 row points to, and they report that nothing is found.
 */
#include "platform/library_loading.h"

#include "platform/dialogs.h"
#include "platform/letter_case.h"
#include "platform/window_internal.h"

#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>

namespace win {

namespace {

struct Entry {
    const char* name;
    FARPROC address;
};

// Names stand here folded and without ".dll", the form baseName gives, since findLibrary compares
// them directly.
struct Library {
    const wchar_t* name;
    std::vector<Entry> entries;
    int loads = 0;
};

// The common pointer type hides the real signature, so a caller must cast the address back to the
// function's own type before calling it.
template <typename F> FARPROC entry(F function) {
    return reinterpret_cast<FARPROC>(function);
}

std::vector<Library>& libraries() {
    static std::vector<Library> table = {
        {L"comdlg32",
         {{"GetOpenFileNameW", entry(&GetOpenFileNameW)},
          {"GetSaveFileNameW", entry(&GetSaveFileNameW)},
          {"CommDlgExtendedError", entry(&CommDlgExtendedError)}}},
        {L"comctl32", {{"InitCommonControlsEx", entry(&InitCommonControlsEx)}}},
        {L"advapi32",
         {{"RegOpenKeyExA", entry(&RegOpenKeyExA)},
          {"RegQueryValueExA", entry(&RegQueryValueExA)},
          {"RegCloseKey", entry(&RegCloseKey)}}},
    };
    return table;
}

// Library names are kept in baseName form in both sets; procedure names keep their case, as
// GetProcAddress compares them exactly.
std::set<std::wstring> failedLibraries;
std::set<std::pair<std::wstring, std::string>> failedProcedures;

// The loader's lock: threads plotting at once load and free libraries (the installation
// directory's look-up in the registry); it guards the load counts and the injected failures.
std::mutex loaderMutex;

// The library's name without a ".dll" ending, case-folded.
std::wstring baseName(std::wstring_view name) {
    std::wstring base = detail::foldCase(name);
    // "COMDLG32.DLL" folds to "comdlg32.dll" and is cut to "comdlg32"; a bare ".dll" has nothing
    // before the ending and stays whole.
    if (base.size() > 4 && base.compare(base.size() - 4, 4, L".dll") == 0)
        base.resize(base.size() - 4);
    return base;
}

Library* findLibrary(std::wstring_view name) {
    std::wstring base = baseName(name);
    for (Library& library : libraries())
        if (base == library.name) return &library;
    return nullptr;
}

// A module handle is the library's place in the table plus one.
HMODULE handleOf(const Library* library) {
    // The first row gives 1 and the second 2, so no library gets the null handle that means
    // failure. The table must not be reordered or resized while handles are out.
    return reinterpret_cast<HMODULE>(static_cast<ULONG_PTR>(library - libraries().data() + 1));
}

Library* libraryOf(HMODULE module) {
    auto index = reinterpret_cast<ULONG_PTR>(module);
    if (index == 0 || index > libraries().size()) return nullptr;
    return &libraries()[index - 1];
}

} // namespace

namespace detail {

// Loaded libraries stay loaded, as they would in a process: a caller may keep its handle.
void resetLibraries() {
    std::lock_guard lock(loaderMutex);
    failedLibraries.clear();
    failedProcedures.clear();
}

} // namespace detail

HMODULE LoadLibraryW(LPCWSTR name) {
    if (name == nullptr) return nullptr;
    // The names never change once the table is built, so the look-up can precede the lock; the
    // count and the failure set need it.
    Library* library = findLibrary(name);
    std::lock_guard lock(loaderMutex);
    if (library == nullptr || failedLibraries.count(baseName(name)) != 0) return nullptr;
    ++library->loads;
    return handleOf(library);
}

HMODULE LoadLibraryA(LPCSTR name) {
    if (name == nullptr) return nullptr;
    return LoadLibraryW(detail::fromUtf8(name).c_str());
}

FARPROC GetProcAddress(HMODULE module, LPCSTR name) {
    Library* library = libraryOf(module);
    std::lock_guard lock(loaderMutex);
    // A handle whose loads have all been freed finds nothing until the library is loaded again,
    // which gives the same handle value.
    if (library == nullptr || library->loads == 0 || name == nullptr) return nullptr;
    if (failedProcedures.count({library->name, name}) != 0) return nullptr;
    for (const Entry& e : library->entries)
        if (std::strcmp(e.name, name) == 0) return e.address;
    return nullptr;
}

BOOL FreeLibrary(HMODULE module) {
    Library* library = libraryOf(module);
    std::lock_guard lock(loaderMutex);
    if (library == nullptr || library->loads == 0) return FALSE;
    --library->loads;
    return TRUE;
}

BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init) {
    // The size must match exactly; dwICC is not looked at, so any class selection registers the
    // tooltip class.
    if (init == nullptr || init->dwSize != sizeof(INITCOMMONCONTROLSEX)) return FALSE;
    detail::registerTooltipClass();
    return TRUE;
}

LSTATUS RegOpenKeyExA(HKEY, LPCSTR, DWORD, REGSAM, HKEY* result) {
    if (result != nullptr) *result = nullptr;
    return ERROR_FILE_NOT_FOUND;
}

// No key is ever opened, so every other handle than a root key is invalid.
LSTATUS RegQueryValueExA(HKEY key, LPCSTR, DWORD*, DWORD*, BYTE*, DWORD*) {
    return key == HKEY_LOCAL_MACHINE ? ERROR_FILE_NOT_FOUND : ERROR_INVALID_HANDLE;
}

LSTATUS RegCloseKey(HKEY key) {
    return key == HKEY_LOCAL_MACHINE ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

void failLibrary(LPCWSTR name) {
    std::lock_guard lock(loaderMutex);
    if (name != nullptr) failedLibraries.insert(baseName(name));
}

void failProcedure(LPCWSTR library, LPCSTR procedure) {
    std::lock_guard lock(loaderMutex);
    if (library != nullptr && procedure != nullptr)
        failedProcedures.insert({baseName(library), procedure});
}

void clearLibraryFaults() {
    std::lock_guard lock(loaderMutex);
    failedLibraries.clear();
    failedProcedures.clear();
}

int libraryLoadCount(LPCWSTR name) {
    Library* library = name != nullptr ? findLibrary(name) : nullptr;
    std::lock_guard lock(loaderMutex);
    return library == nullptr ? 0 : library->loads;
}

} // namespace win
