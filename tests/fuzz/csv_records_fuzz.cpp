// The ';' record routines on any line.
// Input: a field number (signed byte, also the fields that a split keeps), a result length
// (byte), the line, LF, a new field text.
#include "fuzz_input.h"
#include "support/csv_records.h"

#include <algorithm>
#include <string>
#include <vector>

using namespace enf;

namespace {

std::string_view trimmed(std::string_view text) {
    return text.substr(0, text.find_last_not_of(' ') + 1);
}

struct Field {
    size_t begin, end; // 0-based, end at the closing ';' or the trimmed end
};

// The fields of a line split at every ';' of its trimmed text; a final ';' adds no field.
std::vector<Field> fieldsOf(std::string_view line) {
    const std::string_view text = trimmed(line);
    std::vector<Field> fields;
    if (text.empty()) return fields;
    size_t begin = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == ';') {
            if (i < text.size() || i > begin) fields.push_back({begin, i});
            begin = i + 1;
        }
    }
    return fields;
}

// What a reader gives for a field: cut to 256, TABs and leading blanks passed over, TABs
// blanked, assigned to the result's length.
std::string pickedText(std::string_view field, size_t length) {
    field = field.substr(0, csvFieldMaxLength);
    field.remove_prefix(std::min(field.find_first_not_of(" \t"), field.size()));
    std::string text(field);
    std::replace(text.begin(), text.end(), '\t', ' ');
    text.resize(length, ' ');
    return text;
}

void checkCounters(std::string_view line) {
    const std::vector<Field> fields = fieldsOf(line.substr(0, 32000));
    int k = -1;
    parse_line_csv(line, k);
    FUZZ_CHECK(k == static_cast<int>(fields.size()));

    const std::string_view text = trimmed(line);
    const auto separators = std::count(text.begin(), text.end(), ';');
    count_csv_col(line, k);
    FUZZ_CHECK(k == (separators > 0 ? separators + 1 : (text.empty() ? 0 : 1)));

    parse_line_csv1(line, k);
    const std::string_view head = trimmed(line.substr(0, 16384));
    FUZZ_CHECK(k >= 0 && k <= std::count(head.begin(), head.end(), ';') + 1);
}

// most: the fields that a split of the line keeps, which take the same text as the walk's.
void checkReader(std::string_view line, size_t length, int most) {
    const std::vector<Field> fields = fieldsOf(line);
    const int count = static_cast<int>(fields.size());
    CsvFields split;
    split.split(line, most);
    for (int k = -1; k <= count + 1; ++k) {
        std::vector<char> out(length, '?'), picked(length, '?');
        int ier = -1, f1 = -7, ier2 = -1, f12 = -7;
        size_t whole = 0, whole2 = 0;
        pickchar_csv(k, line, out, ier, f1, whole);
        split.pick(k, picked, ier2, f12, whole2);
        FUZZ_CHECK(picked == out && ier2 == ier && f12 == f1 && whole2 == whole);
        const std::string_view got(out.data(), out.size());
        if (count == 0) {
            FUZZ_CHECK(ier == 0 && f1 == 1 && got == std::string(length, ' '));
        } else if (k < 1 || k > count) {
            FUZZ_CHECK(ier == 1 && f1 == -7 && got == std::string(length, ' '));
        } else {
            const Field& f = fields[static_cast<size_t>(k - 1)];
            FUZZ_CHECK(ier == 0 && f1 == static_cast<int>(f.begin) + 1);
            FUZZ_CHECK(got == pickedText(line.substr(f.begin, f.end - f.begin), length));
        }
    }
}

void checkEditor(int k, std::string_view line, std::string_view newText) {
    std::string cdata(line), carIn(newText);
    int ier = -1;
    putchar_csv(k, cdata, carIn, ier);
    FUZZ_CHECK(cdata.size() == line.size() && carIn.size() == newText.size());

    std::string blanked(newText);
    std::replace(blanked.begin(), blanked.end(), '\t', ' ');
    const size_t first = blanked.find_first_not_of(' ');
    if (first == std::string::npos) {
        FUZZ_CHECK(ier == 1 && cdata == line && carIn == blanked);
        return;
    }
    std::string adjusted = blanked.substr(first);
    adjusted.resize(blanked.size(), ' ');
    FUZZ_CHECK(carIn == adjusted);

    const std::vector<Field> fields = fieldsOf(line);
    if (k < 1 || k > static_cast<int>(fields.size()) ||
        fields[static_cast<size_t>(k - 1)].begin == fields[static_cast<size_t>(k - 1)].end) {
        FUZZ_CHECK(ier == 1 && cdata == line);
        return;
    }
    const Field& f = fields[static_cast<size_t>(k - 1)];
    std::string expected = std::string(line.substr(0, f.begin)) + (k > 1 ? "\t" : "") +
                           std::string(trimmed(adjusted)) + "\t" +
                           std::string(trimmed(line).substr(f.end));
    expected.resize(line.size(), ' ');
    FUZZ_CHECK(ier == 0 && cdata == expected);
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
    const std::string_view line = input.line();
    const std::string_view newText = input.rest();
    checkCounters(line);
    checkReader(line, length, k);
    checkEditor(k, line, newText);
    return 0;
}
