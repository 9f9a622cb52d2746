/*
 * Checks how the platform finds libraries by name and entries within them, counts loads, and
 * simulates missing libraries or entries, along with common control setup, registry reads,
 * starting programs and the current directory. Load counts and injected faults outlast a single
 * call, so the tests pair their loads with frees and clear the faults they set.
 */
#include "test_window.h"

#include "common/temp_dir.h"

#include <filesystem>

using namespace win;

using Libraries = PlatformTest;

TEST_F(Libraries, NamedLibrariesGiveTheirEntries) {
    // The expected address is that of the function linked into the test, so a lookup must yield
    // that very function. The names vary in case, and one has no ".DLL".
    struct Case {
        const wchar_t* library;
        const char* entry;
        FARPROC address;
    } cases[] = {
        {L"COMDLG32.DLL", "GetOpenFileNameW", reinterpret_cast<FARPROC>(&GetOpenFileNameW)},
        {L"comdlg32.dll", "GetSaveFileNameW", reinterpret_cast<FARPROC>(&GetSaveFileNameW)},
        {L"Comctl32.DLL", "InitCommonControlsEx", reinterpret_cast<FARPROC>(&InitCommonControlsEx)},
        {L"ADVAPI32.DLL", "RegOpenKeyExA", reinterpret_cast<FARPROC>(&RegOpenKeyExA)},
        {L"ADVAPI32", "RegQueryValueExA", reinterpret_cast<FARPROC>(&RegQueryValueExA)},
    };
    for (const Case& c : cases) {
        HMODULE module = LoadLibraryW(c.library);
        ASSERT_NE(module, nullptr) << c.entry;
        EXPECT_EQ(GetProcAddress(module, c.entry), c.address) << c.entry;
        EXPECT_EQ(GetProcAddress(module, "NoSuchEntry"), nullptr);
        FreeLibrary(module);
    }
    EXPECT_EQ(LoadLibraryW(L"KERNEL64.DLL"), nullptr);
    HMODULE advapi = LoadLibraryA("ADVAPI32.DLL");
    EXPECT_NE(advapi, nullptr);
    FreeLibrary(advapi);
}

TEST_F(Libraries, LoadsAreCountedUntilFreed) {
    HMODULE first = LoadLibraryW(L"ADVAPI32.DLL");
    HMODULE second = LoadLibraryW(L"advapi32");
    EXPECT_EQ(first, second);
    // Both spellings reach one module, so two loads count 2; the frees take it to 1, then 0, and a
    // third free fails.
    EXPECT_EQ(libraryLoadCount(L"ADVAPI32.DLL"), 2);
    EXPECT_TRUE(FreeLibrary(first));
    EXPECT_TRUE(FreeLibrary(second));
    EXPECT_FALSE(FreeLibrary(second));
    EXPECT_EQ(GetProcAddress(first, "RegOpenKeyExA"), nullptr); // no longer loaded
}

TEST_F(Libraries, FaultsMakeALibraryOrAnEntryMissing) {
    failLibrary(L"Comctl32.DLL");
    EXPECT_EQ(LoadLibraryW(L"Comctl32.DLL"), nullptr);
    failProcedure(L"COMDLG32.DLL", "GetOpenFileNameW");
    HMODULE dialogs = LoadLibraryW(L"COMDLG32.DLL");
    ASSERT_NE(dialogs, nullptr);
    EXPECT_EQ(GetProcAddress(dialogs, "GetOpenFileNameW"), nullptr);
    EXPECT_NE(GetProcAddress(dialogs, "GetSaveFileNameW"), nullptr);
    // The handle in dialogs was obtained while the entry was failing, yet finds it once the faults
    // are cleared: an entry's fault acts at lookup, not at load.
    clearLibraryFaults();
    HMODULE controls = LoadLibraryW(L"Comctl32.DLL");
    EXPECT_NE(controls, nullptr);
    EXPECT_NE(GetProcAddress(dialogs, "GetOpenFileNameW"), nullptr);
    FreeLibrary(controls);
    FreeLibrary(dialogs);
}

TEST_F(Libraries, TheTooltipClassComesWithTheCommonControls) {
    // A size of 4 is less than the structure's two 32-bit fields take, so the call refuses it.
    INITCOMMONCONTROLSEX wrongSize{4, 0xFF};
    EXPECT_FALSE(InitCommonControlsEx(&wrongSize));
    INITCOMMONCONTROLSEX init{sizeof(INITCOMMONCONTROLSEX), ICC_WIN95_CLASSES};
    EXPECT_TRUE(InitCommonControlsEx(&init));
    WNDCLASSW info{};
    EXPECT_TRUE(GetClassInfoW(nullptr, L"tooltips_class32", &info));
}

TEST_F(Libraries, RegistryReadsFail) {
    // Starts as non-null so that the null check below proves the failed open overwrote it.
    HKEY key = reinterpret_cast<HKEY>(static_cast<uintptr_t>(0x1234));
    EXPECT_NE(RegOpenKeyExA(HKEY_LOCAL_MACHINE, "SOFTWARE\\Kalvot", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(key, nullptr);
    BYTE data[132];
    DWORD size = sizeof data;
    EXPECT_NE(RegQueryValueExA(key, "Path", nullptr, nullptr, data, &size), ERROR_SUCCESS);
    EXPECT_NE(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(Libraries, WinExecTellsWhetherTheCommandCouldStart) {
    // WinExec reports success with a value above 31.
    EXPECT_GT(WinExec("true", 1), 31u);
    EXPECT_GT(WinExec("/bin/true --ignored argument", 1), 31u);
    EXPECT_LE(WinExec("kalvot-no-such-program", 1), 31u);
    EXPECT_LE(WinExec("", 1), 31u);
}

TEST_F(Libraries, TheCurrentDirectoryIsReadAndChanged) {
    TempDir dir;
    // The current directory belongs to the whole process, so it is put back before dir is
    // destroyed.
    std::filesystem::path before = std::filesystem::current_path();
    std::wstring target = dir.path().wstring();
    ASSERT_TRUE(SetCurrentDirectoryW(target.c_str()));
    wchar_t buffer[256];
    EXPECT_EQ(GetCurrentDirectoryW(256, buffer), target.size());
    EXPECT_EQ(std::wstring(buffer), target);
    // Success returns the length without the terminator, a short buffer the size including it: 8
    // and 9 for "/tmp/abc".
    EXPECT_EQ(GetCurrentDirectoryW(2, buffer), target.size() + 1); // the room it needs
    EXPECT_FALSE(SetCurrentDirectoryW((target + L"/missing").c_str()));
    std::filesystem::current_path(before);
}
