// The current date and time as texts, and the library's version.
#include "kernel/clock_version.h"

#include "kernel/number_format.h"

namespace kalvot {

namespace {
// Two or four zero-filled digits followed by a separator (none when sep is 0).
char* putField(char* p, int value, int width, char sep) {
    p += formatInt(value, p, width + 1, width, 1);
    if (sep != '\0') *p++ = sep;
    return p;
}
} // namespace

const char* dateString() {
    // Each thread gets its own result buffer.
    thread_local char buffer[11];
    std::tm local = toLocalTime(currentTime(nullptr));
    char* p = putField(buffer, local.tm_mday, 2, '.');
    p = putField(p, local.tm_mon + 1, 2, '.');
    putField(p, local.tm_year + 1900, 4, '\0');
    return buffer;
}

const char* timeString() {
    thread_local char buffer[9];
    std::tm local = toLocalTime(currentTime(nullptr));
    char* p = putField(buffer, local.tm_hour, 2, ':');
    p = putField(p, local.tm_min, 2, ':');
    putField(p, local.tm_sec, 2, '\0');
    return buffer;
}

std::tm toLocalTime(std::time_t t) {
    std::tm local{};
    localtime_r(&t, &local);
    return local;
}

std::time_t currentTime(std::time_t* p) {
    return std::time(p);
}

float libraryVersion() {
    return 10.4f;
}

int libraryPatchLevel() {
    return 2;
}

} // namespace kalvot
