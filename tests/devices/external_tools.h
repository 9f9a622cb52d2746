// Running the outside programs that judge our plot files (found by CMake, installed by
// scripts/install-deps).
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

struct ToolRun {
    int status = -1;
    std::string output; // standard output and standard error
};

// Runs a shell command line; its status and output.
inline ToolRun runTool(const std::string& command) {
    ToolRun run;
    std::FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return run;
    std::array<char, 4096> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.output.append(buffer.data(), n);
    run.status = ::pclose(pipe);
    return run;
}

// The path of a program CMake found, or a failure that says how to get it.
#define REQUIRE_TOOL(path, package)                                                                \
    do {                                                                                           \
        if (std::string(path).empty() || std::string(path).ends_with("NOTFOUND"))                  \
            FAIL() << package << " is missing: scripts/install-deps installs it";                  \
    } while (false)

// A tool's path, or a failure and an empty result from the function.
#define REQUIRE_TOOL_VALUE(path)                                                                   \
    if (std::string(path).empty() || std::string(path).ends_with("NOTFOUND")) {                    \
        ADD_FAILURE() << "a tool is missing: scripts/install-deps installs it";                    \
        return {};                                                                                 \
    }
