// Whether the process has mapped a shared library whose file name contains `name`.
#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

inline bool libraryMapped(std::string_view name) {
    std::ifstream maps("/proc/self/maps");
    const std::string text((std::istreambuf_iterator<char>(maps)),
                           std::istreambuf_iterator<char>());
    return text.find(name) != std::string::npos;
}
