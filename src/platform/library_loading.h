// Libraries loaded by name at run time, as tables of the platform's own entry points:
// "COMDLG32.DLL" (GetOpenFileNameW, GetSaveFileNameW, CommDlgExtendedError), "Comctl32.DLL"
// (InitCommonControlsEx) and "ADVAPI32.DLL" (the registry reads, which always fail: Linux
// has no registry). Names are matched without regard to letter case, with or without
// ".DLL". Tests can make a library or one of its entries missing.
#pragma once

#include "platform/window.h"

namespace win {

using FARPROC = void (*)();

HMODULE LoadLibraryW(LPCWSTR name);
HMODULE LoadLibraryA(LPCSTR name);
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);

// COMCTL32: makes the tooltip class "tooltips_class32" available (ICC_WIN95_CLASSES).
inline constexpr DWORD ICC_WIN95_CLASSES = 0x000000FF;
struct INITCOMMONCONTROLSEX {
    DWORD dwSize;
    DWORD dwICC;
};
BOOL InitCommonControlsEx(const INITCOMMONCONTROLSEX* init);

// ADVAPI32.
struct HKEY__;
using HKEY = HKEY__*;
using LSTATUS = LONG;
using REGSAM = DWORD;
inline const HKEY HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(static_cast<ULONG_PTR>(0x80000002));
inline constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
inline constexpr REGSAM KEY_READ = 0x20019;
inline constexpr LSTATUS ERROR_SUCCESS = 0;
inline constexpr LSTATUS ERROR_FILE_NOT_FOUND = 2;
inline constexpr LSTATUS ERROR_INVALID_HANDLE = 6;
LSTATUS RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM access, HKEY* result);
LSTATUS RegQueryValueExA(HKEY key, LPCSTR valueName, DWORD* reserved, DWORD* type, BYTE* data,
                         DWORD* size);
LSTATUS RegCloseKey(HKEY key);

// Fault injection for tests: the library cannot be loaded, or the entry cannot be found.
void failLibrary(LPCWSTR name);
void failProcedure(LPCWSTR library, LPCSTR procedure);
void clearLibraryFaults();
// How many loads of the library are not freed yet.
int libraryLoadCount(LPCWSTR name);

} // namespace win
