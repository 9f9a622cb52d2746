// The installation directory on any environment and buffer: the variable's value cut to the
// buffer's size, else the registry (which Linux lacks) and the default directory for "KALVOT",
// else the caller's text; never a byte past the buffer, every loaded library released.
// Input: which name (byte: "KALVOT", "DOVERU" or a name of its own), the size (signed byte),
// registry faults (byte), whether the variable is set (byte), the name's suffix, LF, the
// caller's text, LF, the variable's value.
#include "fuzz_input.h"
#include "kernel/install_directory.h"
#include "platform/library_loading.h"

#include <cstdlib>
#include <memory>
#include <string>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int which = input.byte() % 3;
    const int bufferSize = input.take<int8_t>();
    const int faults = input.byte();
    const bool set = input.byte() % 2 == 0;
    // A name of its own: "KALVOT_" and a suffix without '=' or NUL, so that setenv takes it.
    std::string suffix(input.line());
    std::erase_if(suffix, [](char c) { return c == '=' || c == '\0'; });
    const std::string name = which == 0 ? "KALVOT" : which == 1 ? "DOVERU" : "KALVOT_" + suffix;
    const std::string callers(input.line());
    const std::string value = std::string(input.rest()).c_str(); // an environment value ends at NUL
    const std::string variable = which == 1 ? "KALVOT" : name;

    unsetenv("KALVOT");
    if (set) setenv(variable.c_str(), value.c_str(), 1);
    if (faults & 1) win::failLibrary(L"ADVAPI32.DLL");
    if (faults & 2) win::failProcedure(L"ADVAPI32.DLL", "RegOpenKeyExA");
    const int loads = win::libraryLoadCount(L"ADVAPI32.DLL");

    // Exactly size + 1 bytes (at least one), so that the sanitizer sees a write past them;
    // the caller's text cut to fit.
    const size_t bytes = static_cast<size_t>(std::max(bufferSize, 0)) + 1;
    std::unique_ptr<char[]> buffer(new char[bytes]);
    const std::string start = std::string(callers.c_str()).substr(0, bytes - 1);
    std::memcpy(buffer.get(), start.c_str(), start.size() + 1);
    installDirectory(name.c_str(), buffer.get(), bufferSize);

    const auto cut = [&](const std::string& text) {
        return text.substr(0, static_cast<size_t>(bufferSize));
    };
    std::string expected = start;
    if (bufferSize >= 0) {
        if (set)
            expected = cut(value);
        else if (which == 0)
            expected = cut(defaultInstallDirectory());
    }
    FUZZ_CHECK(buffer.get() == expected);
    FUZZ_CHECK(win::libraryLoadCount(L"ADVAPI32.DLL") == loads);

    unsetenv(variable.c_str());
    win::clearLibraryFaults();
    return 0;
}
