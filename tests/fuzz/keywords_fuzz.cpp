// The kernel's keyword matching and upper-casing on any keyword and list, and the leap years.
// Input: a year (32 bits), an entry count (signed byte), the keyword, LF, the list.
#include "fuzz_input.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"

#include <chrono>
#include <cstdio>
#include <string>

using namespace kalvot;

namespace {

PlotContext* ctx = nullptr;

char upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

// The keyword's first 4 characters before a NUL, upper-cased and padded with blanks.
std::string keyOf(const std::string& keyword) {
    std::string key(keyword.c_str());
    key.resize(4, ' ');
    for (char& c : key) c = upper(c);
    return key;
}

bool entryMatches(const std::string& list, int i, const std::string& key) {
    for (int k = 0; k < 4; ++k)
        if (upper(list[static_cast<size_t>(5 * (i - 1) + k)]) != key[static_cast<size_t>(k)])
            return false;
    return true;
}

void checkMatch(const std::string& keyword, const std::string& list, int count) {
    const int warnings = ctx->message.warningCount;
    const int found = matchKeyword(ctx, list.c_str(), count, keyword.c_str());
    const std::string key = keyOf(keyword);
    FUZZ_CHECK(found >= 0 && found <= std::max(count, 0));
    for (int i = 1; i < (found > 0 ? found : count + 1); ++i)
        FUZZ_CHECK(!entryMatches(list, i, key));
    if (found > 0) FUZZ_CHECK(entryMatches(list, found, key));
    FUZZ_CHECK(ctx->message.warningCount == warnings + (found == 0 ? 1 : 0));
}

void checkUpperCase(const std::string& text) {
    std::string upperCased = text;
    upperCaseText(upperCased.data());
    const size_t end = text.find('\0');
    for (size_t i = 0; i < text.size(); ++i)
        FUZZ_CHECK(upperCased[i] == (i < end ? upper(text[i]) : text[i]));
}

void checkLeapYear(int year) {
    const int leap = isLeapYear(year);
    FUZZ_CHECK(leap == 0 || leap == 1);
    if (year >= -32767 && year <= 32767)
        FUZZ_CHECK((leap == 1) == std::chrono::year(year).is_leap());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ctx = enterRoutine(0, 3, "fuzz");
    ctx->output.warningStream = std::fopen("/dev/null", "w");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int year = input.take<int32_t>();
    const int wanted = input.take<int8_t>();
    const std::string keyword(input.line());
    const std::string list(input.rest());
    // The caller's promise: count entries of 4 characters, 5 apart.
    const int count = std::min(wanted, static_cast<int>((list.size() + 1) / 5));
    checkMatch(keyword, list, count);
    checkUpperCase(keyword);
    checkUpperCase(list);
    checkLeapYear(year);
    return 0;
}
