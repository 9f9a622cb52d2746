#include "platform/shell.h"

#include "platform/file_names.h"
#include "platform/window_internal.h"

#include <filesystem>
#include <new>
#include <string>
#include <string_view>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace win {

namespace {

// The program the command line starts: its first word, found as a path or along PATH.
bool programExists(const std::string& commandLine) {
    size_t start = commandLine.find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    size_t end = commandLine.find_first_of(" \t", start);
    std::string program = commandLine.substr(start, end - start);
    if (program.size() >= 2 && (program.front() == '"' || program.front() == '\'') &&
        program.back() == program.front())
        program = program.substr(1, program.size() - 2);
    if (program.find('/') != std::string::npos) return access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "/usr/bin:/bin";
    for (size_t pos = 0; pos <= dirs.size();) {
        size_t colon = std::min(dirs.find(':', pos), dirs.size());
        std::filesystem::path dir(colon == pos ? std::string_view(".")
                                               : dirs.substr(pos, colon - pos));
        if (access((dir / program).c_str(), X_OK) == 0) return true;
        pos = colon + 1;
    }
    return false;
}

} // namespace

UINT WinExec(LPCSTR commandLine, UINT) {
    constexpr UINT started = 33;
    constexpr UINT notFound = 2;
    if (commandLine == nullptr || !programExists(commandLine)) return notFound;
    // The shell puts the command in the background and ends at once, so nothing is left
    // to wait for.
    std::string script = "(";
    script += commandLine;
    script += "\n) >/dev/null 2>&1 &";
    const char* argv[] = {"sh", "-c", script.c_str(), nullptr};
    pid_t shell = 0;
    if (posix_spawn(&shell, "/bin/sh", nullptr, nullptr, const_cast<char**>(argv), environ) != 0)
        return notFound;
    int status = 0;
    waitpid(shell, &status, 0);
    return started;
}

DWORD GetCurrentDirectoryW(DWORD bufferLength, LPWSTR buffer) {
    std::error_code error;
    std::filesystem::path current = std::filesystem::current_path(error);
    // Memory that could not be had is reported as such beneath the routine, not as no directory.
    if (error == std::errc::not_enough_memory) throw std::bad_alloc();
    if (error) return 0;
    std::wstring text = filenames::fromSystem(current.native());
    if (buffer == nullptr || text.size() + 1 > bufferLength)
        return static_cast<DWORD>(text.size() + 1);
    std::copy(text.begin(), text.end(), buffer);
    buffer[text.size()] = L'\0';
    return static_cast<DWORD>(text.size());
}

BOOL SetCurrentDirectoryW(LPCWSTR path) {
    if (path == nullptr) return FALSE;
    return chdir(filenames::toSystem(path).c_str()) == 0 ? TRUE : FALSE;
}

} // namespace win
