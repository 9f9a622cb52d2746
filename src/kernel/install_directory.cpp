/*
 * Finds the directory that holds the library's data by trying sources in turn and stopping at the
 * first that answers. installDirectory drives the search: an environment variable ends it at once,
 * and only the name "KALVOT" goes on to registryInstallPath and then to defaultInstallDirectory.
 * That last step weighs the configured path against one derived from the loaded binary, using the
 * presence of a "fonts" folder as the test. Nothing is cached, so each call searches again.
 */
#include "kernel/install_directory.h"

#include "kernel/text_routines.h"
#include "platform/library_loading.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include <dlfcn.h>
#include <sys/stat.h>

#ifndef KALVOT_INSTALL_DIRECTORY
#error "KALVOT_INSTALL_DIRECTORY names the directory the build installs KALVOT's data to"
#endif
#ifndef KALVOT_DATA_FROM_LIBRARY
#error "KALVOT_DATA_FROM_LIBRARY is the path from the library's directory to its data"
#endif

namespace kalvot {
namespace {

constexpr int registryValueBytes = 132;
// Registry value types that hold a text.
constexpr win::DWORD registryText = 1;
constexpr win::DWORD registryExpandableText = 2;

using RegOpenKeyExAFunction = decltype(&win::RegOpenKeyExA);
using RegQueryValueExAFunction = decltype(&win::RegQueryValueExA);
using RegCloseKeyFunction = decltype(&win::RegCloseKey);

// The text of a value of length bytes, which need not be terminated.
void copyRegistryText(char* buffer, int size, const win::BYTE* data, win::DWORD length) {
    // The scan stops at the first NUL or after n bytes, so an unterminated value is never read
    // past its end. The terminator goes to buffer[copied], which is why the buffer needs size + 1
    // bytes: 19 characters with size 10 give 10 characters and a NUL at index 10.
    const char* text = reinterpret_cast<const char*>(data);
    const int n = static_cast<int>(std::min<win::DWORD>(length, registryValueBytes));
    const int end = static_cast<int>(std::find(text, text + n, '\0') - text);
    const int copied = std::min(end, size);
    std::memcpy(buffer, text, static_cast<size_t>(copied));
    buffer[copied] = '\0';
}

// stat follows symbolic links, so a link to a directory counts too; a path that can't be examined
// counts as having no fonts.
bool holdsFonts(const std::string& directory) {
    struct stat status;
    return ::stat((directory + "/fonts").c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// The data directory beside the file this code was loaded from (the shared library, or a program
// linked to the library's code): its directory followed by KALVOT_DATA_FROM_LIBRARY.
std::string dataDirectoryBesideLibrary() {
    // The address of a function defined in this source file makes dladdr report the binary that
    // contains this code.
    Dl_info info{};
    if (::dladdr(reinterpret_cast<const void*>(&defaultInstallDirectory), &info) == 0 ||
        info.dli_fname == nullptr)
        return {};
    const std::string file = info.dli_fname;
    const size_t slash = file.rfind('/');
    if (slash == std::string::npos) return {};
    // The slash is kept, so "/opt/lib/libk.so" gives "/opt/lib/" followed by the relative data
    // path.
    return file.substr(0, slash + 1) + KALVOT_DATA_FROM_LIBRARY;
}

} // namespace

std::string chooseInstallDirectory(const std::string& configured,
                                   const std::string& besideLibrary) {
    // When neither directory has fonts, configured is still returned, so the result doesn't depend
    // on a usable directory existing.
    return !holdsFonts(configured) && !besideLibrary.empty() && holdsFonts(besideLibrary)
               ? besideLibrary
               : configured;
}

std::string defaultInstallDirectory() {
    return chooseInstallDirectory(KALVOT_INSTALL_DIRECTORY, dataDirectoryBesideLibrary());
}

int registryInstallPath(char* buffer, int size) {
    if (buffer == nullptr || size < 0) return 1;
    win::HMODULE advapi = win::LoadLibraryA("ADVAPI32.DLL");
    if (advapi == nullptr) return 1;
    auto openKey =
        reinterpret_cast<RegOpenKeyExAFunction>(win::GetProcAddress(advapi, "RegOpenKeyExA"));
    auto queryValue =
        reinterpret_cast<RegQueryValueExAFunction>(win::GetProcAddress(advapi, "RegQueryValueExA"));
    auto closeKey =
        reinterpret_cast<RegCloseKeyFunction>(win::GetProcAddress(advapi, "RegCloseKey"));
    // Stays 1 until a text has been copied, so every failure leaves the buffer as it was and lets
    // installDirectory fall back.
    int result = 1;
    win::HKEY key = nullptr;
    if (openKey != nullptr && queryValue != nullptr && closeKey != nullptr &&
        openKey(win::HKEY_LOCAL_MACHINE, "SOFTWARE\\Kalvot", 0, win::KEY_QUERY_VALUE, &key) ==
            win::ERROR_SUCCESS) {
        win::BYTE data[registryValueBytes];
        // Passes in the capacity of data and comes back as the number of bytes stored, which
        // bounds the copy.
        win::DWORD length = sizeof data;
        win::DWORD type = 0;
        // A value that does not fit counts as not found; only a text is a path.
        if (queryValue(key, "Path", nullptr, &type, data, &length) == win::ERROR_SUCCESS &&
            (type == registryText || type == registryExpandableText)) {
            copyRegistryText(buffer, size, data, length);
            result = 0;
        }
        closeKey(key);
    }
    win::FreeLibrary(advapi);
    return result;
}

void installDirectory(const char* name, char* buffer, int size) {
    if (name == nullptr || buffer == nullptr || size < 0) return;
    const bool programDirectory = std::strcmp(name, "DOVERU") == 0;
    // A variable that is set but empty also ends the search, since only a null result moves on.
    if (const char* value = std::getenv(programDirectory ? "KALVOT" : name)) {
        copyText(buffer, value, size);
        return;
    }
    // "DOVERU": the buffer keeps the directory the program chose itself.
    if (std::strcmp(name, "KALVOT") != 0) return;
    if (registryInstallPath(buffer, size) != 0)
        copyText(buffer, defaultInstallDirectory().c_str(), size);
}

} // namespace kalvot
