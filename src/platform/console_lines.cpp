/*
 * Formats console lines and hands each to the installed sink or to standard output. One mutex
 * guards the sink and the writing, so lines from several threads do not mix. ConsoleCapture
 * installs itself as the sink and puts the previous one back when destroyed.
 */
#include "platform/console_lines.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <utility>

namespace rtl {

namespace {

std::mutex sinkMutex;
ConsoleSink currentSink;

void appendInteger(std::string& line, int value) {
    // Widened so that -2147483648 can be negated.
    int64_t v = value;
    line += v < 0 ? " -" : "  ";
    line += std::to_string(v < 0 ? -v : v);
}

} // namespace

std::string formatConsoleLine(std::initializer_list<ConsoleItem> items) {
    // The items "N", 5 and "x" give " N  5 x".
    std::string line = " ";
    bool afterInteger = false;
    for (const ConsoleItem& item : items) {
        if (item.isInteger()) {
            appendInteger(line, item.value());
        } else {
            if (afterInteger) line += ' ';
            line += item.text();
        }
        afterInteger = item.isInteger();
    }
    line += "\r\n";
    return line;
}

void consoleLine(std::initializer_list<ConsoleItem> items) {
    std::string line = formatConsoleLine(items);
    std::lock_guard lock(sinkMutex);
    if (currentSink) {
        // Runs under the mutex, so a sink must not call consoleLine or setConsoleSink.
        currentSink(line);
    } else {
        std::fwrite(line.data(), 1, line.size(), stdout);
        std::fflush(stdout);
    }
}

ConsoleSink setConsoleSink(ConsoleSink sink) {
    std::lock_guard lock(sinkMutex);
    return std::exchange(currentSink, std::move(sink));
}

ConsoleCapture::ConsoleCapture() {
    previous_ = setConsoleSink([this](std::string_view line) {
        raw_ += line;
        if (line.ends_with("\r\n")) line.remove_suffix(2);
        lines_.emplace_back(line);
    });
}

ConsoleCapture::~ConsoleCapture() {
    setConsoleSink(std::move(previous_));
}

} // namespace rtl
