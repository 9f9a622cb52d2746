// Message boxes, beeps and the file Open and Save dialogs. Each dialog is modal: it runs its
// own loop, which keeps dispatching the messages of the thread's other windows, until it is
// answered (by a person, or by the script).
#pragma once

#include "platform/window.h"

namespace win {

inline constexpr UINT MB_OK = 0x00000000;
inline constexpr UINT MB_OKCANCEL = 0x00000001;
inline constexpr UINT MB_YESNOCANCEL = 0x00000003;
inline constexpr UINT MB_YESNO = 0x00000004;
inline constexpr UINT MB_ICONHAND = 0x00000010;
inline constexpr UINT MB_ICONSTOP = 0x00000010;
inline constexpr UINT MB_ICONQUESTION = 0x00000020;
inline constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
inline constexpr UINT MB_ICONASTERISK = 0x00000040;
inline constexpr UINT MB_ICONINFORMATION = 0x00000040;
inline constexpr UINT MB_DEFBUTTON1 = 0x00000000;
inline constexpr UINT MB_DEFBUTTON2 = 0x00000100;
inline constexpr UINT MB_DEFBUTTON3 = 0x00000200;
inline constexpr UINT MB_TOPMOST = 0x00040000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

// '\n' starts a new line of the text; a null caption shows "Error". With an owner window the
// owner is disabled while the box is open; without one every other window of the thread is,
// as for a task-modal box (the file dialogs do the same).
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
// The same with texts of bytes (UTF-8; other bytes are taken as Latin-1 characters).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
// Sounds a beep on the display's bell (headless: none) and tells the observer: 0xFFFFFFFF the
// simple beep, MB_ICONHAND the stop sound, MB_ICONASTERISK the information sound.
BOOL MessageBeep(UINT type);

inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

inline constexpr DWORD CDERR_INITIALIZATION = 0x0002;
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The open-file block in its 76-byte form.
struct OPENFILENAMEW {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    LPCWSTR lpstrFilter; // pairs of description and pattern, each ended by NUL, then a NUL
    LPWSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPWSTR lpstrFile; // in: initial name; out: the full path chosen
    DWORD nMaxFile;
    LPWSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCWSTR lpstrInitialDir;
    LPCWSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCWSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook; // with OFN_ENABLEHOOK: receives WM_INITDIALOG for a child of the
                            // dialog's frame window
    LPCWSTR lpTemplateName;
};

// Nonzero with the full path in lpstrFile; 0 when cancelled (the buffer is left alone) or
// when the path does not fit. Unless OFN_NOCHANGEDIR, the current directory becomes the
// chosen file's directory.
BOOL GetOpenFileNameW(OPENFILENAMEW* ofn);
BOOL GetSaveFileNameW(OPENFILENAMEW* ofn);
DWORD CommDlgExtendedError();

} // namespace win
