// Lines of the "Input/Output" window, the console of the calculator and its utilities.
//
// A line is one blank followed by its items without separators: a text item as given (a
// fixed-length field with its trailing blanks, a trimmed text without), an integer item as
// two blanks and its digits (one blank, "-" and the digits when negative), and a text that
// follows an integer after one blank. The line is never wrapped and ends with CR LF.
//
// Lines go to standard output until a sink is installed (the window of the calculator's
// frame, or a test's capture).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace rtl {

class ConsoleItem {
public:
    ConsoleItem(std::string_view text) : text_(text) {}
    ConsoleItem(const char* text) : text_(text) {}
    ConsoleItem(const std::string& text) : text_(text) {}
    ConsoleItem(int value) : isInteger_(true), value_(value) {}
    ConsoleItem(char) = delete; // a character is a one-character text, not a number

    bool isInteger() const { return isInteger_; }
    std::string_view text() const { return text_; }
    int value() const { return value_; }

private:
    std::string_view text_;
    bool isInteger_ = false;
    int value_ = 0;
};

// The line's characters, CR LF included.
std::string formatConsoleLine(std::initializer_list<ConsoleItem> items);
void consoleLine(std::initializer_list<ConsoleItem> items);

// Receives each line with its CR LF. An empty sink restores standard output.
using ConsoleSink = std::function<void(std::string_view line)>;
ConsoleSink setConsoleSink(ConsoleSink sink);

// Collects the console lines written while it lives (without their CR LF).
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    // Every byte written, line ends included.
    const std::string& raw() const { return raw_; }
    void clear() {
        lines_.clear();
        raw_.clear();
    }

private:
    std::vector<std::string> lines_;
    std::string raw_;
    ConsoleSink previous_;
};

} // namespace rtl
