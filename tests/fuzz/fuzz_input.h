// Splitting a fuzz input into parameters and text, and the shared set-up of the targets.
#pragma once

#include "common/temp_dir.h"
#include "platform/console_lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A broken property stops the run as a crash does, so that libFuzzer keeps the input.
#define FUZZ_CHECK(condition)                                                                      \
    do {                                                                                           \
        if (!(condition)) {                                                                        \
            std::fprintf(stderr, "%s:%d: property broken: %s\n", __FILE__, __LINE__, #condition);  \
            std::abort();                                                                          \
        }                                                                                          \
    } while (0)

// Reads parameters from the front of a fuzz input; bytes past its end read as 0.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size)
        : text_(reinterpret_cast<const char*>(data), size) {}

    uint8_t byte() { return take<uint8_t>(); }
    template <class T> T take() {
        unsigned char bytes[sizeof(T)] = {};
        const size_t n = std::min(sizeof(T), text_.size());
        std::memcpy(bytes, text_.data(), n);
        text_.remove_prefix(n);
        T value;
        std::memcpy(&value, bytes, sizeof(T));
        return value;
    }
    // The text up to the first LF (all of it without one); the LF is passed over.
    std::string_view line() {
        const size_t lf = text_.find('\n');
        const std::string_view head = text_.substr(0, lf);
        text_.remove_prefix(lf == std::string_view::npos ? text_.size() : lf + 1);
        return head;
    }
    std::string_view rest() const { return text_; }

private:
    std::string_view text_;
};

// Console lines of the routines under test are dropped: writing them would only slow the run.
inline void silenceConsole() {
    rtl::setConsoleSink([](std::string_view) {});
}

// A directory of the target's own for the whole run, removed at its normal end.
inline TempDir& fuzzDirectory(bool enter = false) {
    static TempDir dir(enter);
    return dir;
}

// The lines a reader of a text file must see: split at LF, CR LF or a CR alone (a last line
// without line end counts), TAB expanded to the next multiple of 8 columns.
inline std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    while (!bytes.empty()) {
        const size_t end = std::min(bytes.find('\n'), bytes.find('\r'));
        std::string line;
        for (char c : bytes.substr(0, end)) {
            if (c == '\t')
                line.append(8 - line.size() % 8, ' ');
            else
                line += c;
        }
        lines.push_back(line);
        size_t next = end == std::string_view::npos ? bytes.size() : end + 1;
        if (end != std::string_view::npos && bytes[end] == '\r' && next < bytes.size() &&
            bytes[next] == '\n')
            ++next;
        bytes.remove_prefix(next);
    }
    return lines;
}
