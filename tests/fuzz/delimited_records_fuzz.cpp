// The '#', TAB and token records on any line: counters, readers and editors agree with the
// fields of the line, texts keep their lengths, and refused edits leave the line alone.
// Input: a field number (signed byte), a result length (byte), the line, LF, a new field text.
#include "fuzz_input.h"
#include "support/delimited_records.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace enf;

namespace {

std::string_view trimmed(std::string_view text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The fields of a text split at every sep; a final sep adds no field, an empty text has none.
std::vector<std::string> fieldsOf(std::string_view text, char sep) {
    std::vector<std::string> fields;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == sep) {
            if (i < text.size() || i > begin) fields.emplace_back(text.substr(begin, i - begin));
            begin = i + 1;
        }
    }
    return fields;
}

// Runs of characters for which inToken holds.
template <class InToken> std::vector<std::string> tokensOf(std::string_view text, InToken inToken) {
    std::vector<std::string> tokens;
    std::string token;
    for (char c : text) {
        if (inToken(c)) {
            token += c;
        } else if (!token.empty()) {
            tokens.push_back(token);
            token.clear();
        }
    }
    if (!token.empty()) tokens.push_back(token);
    return tokens;
}

std::string padded(std::string_view text, size_t length) {
    std::string out(text.substr(0, length));
    out.resize(length, ' ');
    return out;
}

// The field of k (from 1) in fields, if there is one.
const std::string* field(const std::vector<std::string>& fields, int k) {
    return k >= 1 && static_cast<size_t>(k) <= fields.size() ? &fields[static_cast<size_t>(k - 1)]
                                                             : nullptr;
}

void checkCounters(const std::string& line) {
    int k = -1;
    parse_line1(line, k);
    FUZZ_CHECK(k == static_cast<int>(
                        fieldsOf(trimmed(std::string_view(line).substr(0, 32000)), '\t').size()));

    std::string_view head = trimmed(std::string_view(line).substr(0, 16384));
    head = head.substr(0, std::min(head.find('\0'), head.find('\r')));
    parse_line(line, k);
    FUZZ_CHECK(
        k == static_cast<int>(tokensOf(head, [](char c) { return c != ' ' && c != '\t'; }).size()));
}

void checkTabReaders(int k, const std::string& line, size_t length) {
    const std::vector<std::string> fields = fieldsOf(trimmed(line), '\t');
    const std::string* f = field(fields, k);
    std::string car(length, '?');
    int ier = -1, f1 = -7;
    pickchar3(k, line, car, ier, f1);
    FUZZ_CHECK(ier == (f ? 0 : 1) && car == padded(f ? *f : "", length));

    pickchar6(k, line, car, ier);
    FUZZ_CHECK(ier == (f || fields.empty() ? 0 : 1) && car == padded(f ? *f : "", length));

    pickchar4(k, line, car, ier);
    std::string value = f ? f->substr(0, f->find(' ')) : "";
    const bool numeric = !value.empty() && std::none_of(value.begin(), value.end(),
                                                        [](char c) { return is_not_digit(c); });
    FUZZ_CHECK(ier == (f ? 0 : 1) && car == padded(numeric ? value : missingValueText, length));
}

void checkTokenReaders(int k, const std::string& line, size_t length) {
    const std::string_view text = trimmed(line);
    const auto words = tokensOf(text, [](char c) { return c != ' ' && c != '\t'; });
    std::string car(length, '?');
    int ier = -1;
    pickchar2(k, line, car, ier);
    const std::string* w = field(words, k);
    FUZZ_CHECK(ier == (w || text.empty() ? 0 : 1) && car == padded(w ? *w : "", length));

    const auto numbers = tokensOf(text, [](char c) { return !is_not_digit(c); });
    const std::string* n = field(numbers, k);
    pickchar(k, line, car, ier);
    FUZZ_CHECK(ier == (n ? 0 : 1) && car == padded(n ? *n : "", length));
}

// A '#' field as pickchar5 gives it: cut to 256, TABs blanked, left-adjusted.
std::string hashFieldText(std::string_view f) {
    std::string text(f.substr(0, 256));
    std::replace(text.begin(), text.end(), '\t', ' ');
    return std::string(text.substr(std::min(text.find_first_not_of(' '), text.size())));
}

void checkHashRecords(int k, const std::string& line, const std::string& newText, size_t length) {
    const std::vector<std::string> fields = fieldsOf(trimmed(line), '#');
    const std::string* f = field(fields, k);
    std::string car(length, '?');
    int ier = -1, f1 = -7;
    pickchar5(k, line, car, ier, f1);
    if (fields.empty())
        FUZZ_CHECK(ier == 0 && f1 == 1 && car == padded("", length));
    else
        FUZZ_CHECK(ier == (f ? 0 : 1) && car == padded(f ? hashFieldText(*f) : "", length));

    // The new text, TABs blanked and left-adjusted in place.
    std::string adjusted = newText;
    std::replace(adjusted.begin(), adjusted.end(), '\t', ' ');
    adjusted = padded(adjusted.substr(std::min(adjusted.find_first_not_of(' '), adjusted.size())),
                      newText.size());

    std::string cdata = line, carIn = newText;
    putchar5(k, cdata, carIn, ier);
    FUZZ_CHECK(cdata.size() == line.size() && carIn == adjusted);
    // The fields run over the whole declared length here.
    const std::vector<std::string> whole = fieldsOf(line, '#');
    const std::string* w = field(whole, k);
    if (trimmed(adjusted).empty() || !w || w->empty()) {
        FUZZ_CHECK(ier == 1 && cdata == line);
    } else {
        FUZZ_CHECK(ier == 0);
        // The fields before k stay, then a TAB (not for field 1), the new text, a TAB, and the
        // rest of the trimmed line from the '#' that closed field k.
        size_t begin = 0;
        for (int i = 1; i < k; ++i) begin += whole[static_cast<size_t>(i - 1)].size() + 1;
        const size_t end = begin + w->size();
        const size_t trimmedEnd = trimmed(line).size();
        const std::string expected = line.substr(0, begin) + (k > 1 ? "\t" : "") +
                                     std::string(trimmed(adjusted)) + "\t" +
                                     (end < trimmedEnd ? line.substr(end, trimmedEnd - end) : "");
        FUZZ_CHECK(cdata == padded(expected, line.size()));
    }

    // setchar5: position k is the text before the k-th '#'.
    const std::string_view lineText = trimmed(line);
    const int positions = static_cast<int>(std::count(lineText.begin(), lineText.end(), '#'));
    cdata = line;
    carIn = newText;
    setchar5(k, cdata, carIn, ier);
    std::string leftAdjusted = newText;
    leftAdjusted = padded(
        leftAdjusted.substr(std::min(leftAdjusted.find_first_not_of(' '), leftAdjusted.size())),
        newText.size());
    FUZZ_CHECK(carIn == leftAdjusted);
    if (positions == 0 || k < 1 || k > positions) {
        FUZZ_CHECK(ier == 1 && cdata == line);
        return;
    }
    FUZZ_CHECK(ier == 0 && cdata.size() == line.size());
    size_t begin = 0;
    for (int i = 1; i < k; ++i) begin = line.find('#', begin) + 1;
    const size_t end = line.find('#', begin);
    std::string expected = line.substr(0, begin) + std::string(trimmed(leftAdjusted)) +
                           std::string(lineText.substr(end));
    expected = padded(std::string_view(expected).substr(0, 8192), line.size());
    FUZZ_CHECK(cdata == expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceConsole();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzInput input(data, size);
    const int k = input.take<int8_t>();
    const size_t length = input.byte();
    const std::string line(input.line());
    const std::string newText(input.rest());
    checkCounters(line);
    for (int field : {k, 1, 2}) {
        checkTabReaders(field, line, length);
        checkTokenReaders(field, line, length);
        checkHashRecords(field, line, newText, length);
    }
    return 0;
}
