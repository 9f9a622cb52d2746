// Numbered versions of output file names: kalvot.met exists, so kalvot_1.met is used.
#include "kernel/device_services.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include <sys/stat.h>

namespace kalvot {

namespace {

constexpr size_t maxNameLength = 256;

// Whether anything has the name: a file (readable or not), a folder, or a link, even one to a
// missing file, which the plot would otherwise be written through.
bool nameTaken(const char* name) {
    struct stat status;
    return ::lstat(name, &status) == 0;
}

// The file part begins after the last directory separator; both '\' and '/' separate
// directories here.
size_t fileStart(const std::string& name) {
    size_t slash = name.find_last_of("\\/");
    return slash == std::string::npos ? 0 : slash + 1;
}

// The extension begins at the last '.' of the file part; without one it is the run of
// trailing blanks.
size_t extensionStart(const std::string& name, size_t start) {
    size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot >= start) return dot;
    size_t end = name.size();
    while (end > start && name[end - 1] == ' ') --end;
    return end;
}

const char* separatorText(uint8_t option) {
    switch (option) {
    case 0:
        return "_";
    case 1:
        return "-";
    default:
        return "";
    }
}

} // namespace

int versionedFileName(PlotContext* ctx, char* name) {
    if (!nameTaken(name)) return 0;
    OutputState& o = ctx->output;
    if (o.fileExistsPolicy == 1) {
        if (std::remove(name) == 0) return 0;
        setUserMessage(ctx, "Plotfile cannot be deleted");
        return 168;
    }
    if (o.fileExistsPolicy == 2) {
        setUserMessage(ctx, "Plotfile does exist");
        return 169;
    }

    std::string full(name, strnlen(name, maxNameLength));
    size_t start = fileStart(full);
    size_t extStart = extensionStart(full, start);
    std::string base = full.substr(0, extStart);
    std::string extension = full.substr(extStart);
    std::string separator = separatorText(o.versionSeparator);
    // Versions run up to 10^digits - 1; more than 9 digits would never all be taken.
    int digits = o.versionDigits < 9 ? o.versionDigits : 9;
    long long limit = 1;
    for (int i = 0; i < digits; ++i) limit *= 10;

    for (long long k = 1; k < limit; ++k) {
        char number[16];
        formatInt(static_cast<int>(k), number, sizeof number, o.versionZeroFill == 1 ? digits : 0,
                  1);
        size_t suffix = separator.size() + std::strlen(number);
        size_t end = base.size();
        if (o.fileExistsPolicy == 0) {
            // The file's own name, separator and number hold at most 8 characters; the cut
            // never reaches into the directory part.
            size_t limitEnd = start + 8 > suffix ? start + 8 - suffix : start;
            if (limitEnd < start) limitEnd = start;
            if (limitEnd < end) end = limitEnd;
        }
        // The candidate must fit the 256-character name buffer, and stays in its folder: a
        // name that cannot be cut short enough within its file part has no more versions.
        if (end + suffix + extension.size() > maxNameLength) {
            if (start + suffix + extension.size() > maxNameLength) break;
            end = maxNameLength - suffix - extension.size();
        }
        std::string candidate = base.substr(0, end) + separator + number + extension;
        if (!nameTaken(candidate.c_str())) {
            std::memcpy(name, candidate.c_str(), candidate.size() + 1);
            return 0;
        }
    }
    setUserMessage(ctx, "Too many file versions");
    return 170;
}

} // namespace kalvot
