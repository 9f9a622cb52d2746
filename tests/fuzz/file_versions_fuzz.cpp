// File versioning on any name and options, inside a directory of the run's own.
// Input: policy, separator, zero fill, digits (a byte each), the name, LF, then the names of
// the files present, one a line. Names that could leave the directory are not tried.
#include "fuzz_input.h"
#include "kernel/device_services.h"
#include "kernel/plot_context.h"

#include <cstring>
#include <filesystem>
#include <string>

using namespace kalvot;
namespace fs = std::filesystem;

namespace {

// Set once by LLVMFuzzerInitialize and kept for the whole run; each input overwrites the four
// output options it reads.
PlotContext* ctx = nullptr;

// Refuses ".." anywhere, so a harmless "a..b" is skipped too; an empty name passes.
bool staysInside(std::string_view name) {
    return !name.starts_with('/') && name.find("..") == std::string_view::npos;
}

// With the error_code overload a failed lookup reads as absent instead of throwing.
bool exists(const char* name) {
    std::error_code error;
    return fs::exists(name, error);
}

void createFile(std::string_view name) {
    std::error_code error;
    const fs::path path(name);
    if (path.has_parent_path()) fs::create_directories(path.parent_path(), error);
    fuzzDirectory().write(std::string(name), "x");
}

void clearDirectory() {
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(fuzzDirectory().path()))
        fs::remove_all(entry.path(), error);
}

// Keeps the last slash or backslash: "a/b.txt" gives "a/", and a name without either gives an
// empty view.
std::string_view directoryPart(std::string_view name) {
    const size_t slash = name.find_last_of("\\/");
    return slash == std::string_view::npos ? std::string_view() : name.substr(0, slash + 1);
}

// The original must hold at most 256 bytes, so that the copy leaves the last of the 257 as its
// NUL.
void checkVersion(const std::string& original) {
    char name[257] = {};
    std::memcpy(name, original.data(), original.size());
    const bool existed = exists(name);
    const int result = versionedFileName(ctx, name);
    FUZZ_CHECK(result == 0 || result == 168 || result == 169 || result == 170);
    // Has to come before the string below is built, which reads up to the NUL.
    FUZZ_CHECK(std::memchr(name, '\0', sizeof name) != nullptr);
    const std::string now(name);
    const uint8_t policy = ctx->output.fileExistsPolicy;
    // With policy 0 or 3, only an existing file and result 0 go on to the new-version checks.
    if (!existed || policy == 1 || policy == 2 || result != 0) {
        FUZZ_CHECK(now == original);
        if (!existed) FUZZ_CHECK(result == 0);
        if (existed && policy == 2) FUZZ_CHECK(result == 169);
        // Success under policy 1 means that the old file is gone.
        if (existed && policy == 1 && result == 0) FUZZ_CHECK(!exists(name));
        return;
    }
    // A new version: a free name in the same directory.
    FUZZ_CHECK(now != original && !exists(name));
    FUZZ_CHECK(directoryPart(now) == directoryPart(original));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The directory is a static built by the first call, so true counts only here.
    fuzzDirectory(true);
    ctx = enterRoutine(0, 3, "fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    OutputState& o = ctx->output;
    o.fileExistsPolicy = input.byte() % 4;
    o.versionSeparator = input.byte() % 3;
    o.versionZeroFill = input.byte() % 2;
    o.versionDigits = input.byte() % 10;
    const std::string_view line = input.line();
    // Without a NUL, find gives npos and the minimum is 256: a 300-byte line is cut to 256.
    const std::string name(line.substr(0, std::min(line.find('\0'), size_t{256})));
    if (!staysInside(name)) return 0;
    // Refused names count towards the 16 as well.
    for (int files = 0; files < 16 && !input.rest().empty(); ++files) {
        const std::string_view present = input.line();
        if (staysInside(present) && present.find('\0') == std::string_view::npos)
            createFile(present);
    }
    checkVersion(name);
    // Files left behind would make the next input's result depend on this one.
    clearDirectory();
    return 0;
}
