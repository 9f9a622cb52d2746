#include "support/csv_records.h"

#include "kernel/fixed_text.h"
#include "platform/console_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

namespace enf {
namespace {

// Working lengths of the two counting routines: longer lines are cut there.
constexpr std::size_t countWorkLength = 32000;
constexpr std::size_t countWorkLength1 = 16384;

std::size_t trimmedLength(std::string_view text) {
    return static_cast<std::size_t>(kalvot::ConstFixedText(text).trimmedLength());
}

std::string_view trimmed(std::string_view text) {
    return text.substr(0, trimmedLength(text));
}

// Position of the first ';' of line from j on, or npos. Fields are mostly short: the first
// characters are looked at a word of eight at a time (a byte equal to ';' becomes a zero
// byte, whose lowest one is found exactly), the rest (a long field or the blank padding) by
// memchr.
std::size_t nextSemicolon(std::string_view line, std::size_t j) {
    static constexpr std::size_t looked = 32;
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    constexpr std::uint64_t semicolons = ones * static_cast<unsigned char>(';');
    const std::size_t near = std::min(line.size(), j + looked);
    for (std::uint64_t word; j + 8 <= near; j += 8) {
        std::memcpy(&word, line.data() + j, 8);
        const std::uint64_t x = word ^ semicolons;
        const std::uint64_t zero = (x - ones) & ~x & highs;
        if (zero != 0) return j + static_cast<std::size_t>(std::countr_zero(zero)) / 8;
    }
    for (; j < near; ++j)
        if (line[j] == ';') return j;
    if (j >= line.size()) return std::string_view::npos;
    const void* semicolon = std::memchr(line.data() + j, ';', line.size() - j);
    return semicolon ? static_cast<const char*>(semicolon) - line.data() : std::string_view::npos;
}

// The walk over the trimmed text of line: each field in turn is handed to stop as its number and
// [begin, end) until stop returns true, and the walk gives that field, or where it ended. Every
// ';' lies within the trimmed text, so the trimmed end is looked for only behind the last ';',
// where the walk needs it.
template <typename Stop> FieldWalk walkFields(std::string_view line, Stop stop) {
    std::size_t j = 0;
    for (long long field = 1;; ++field) {
        const std::size_t end = nextSemicolon(line, j);
        if (end == std::string_view::npos) {
            const std::size_t n = j + trimmedLength(line.substr(j));
            if (j == n) return {false, n == 0, j, j};
            if (stop(field, j, n)) return {true, false, j, n};
            return {false, false, n + 1, n + 1};
        }
        if (stop(field, j, end)) return {true, false, j, end};
        j = end + 1;
    }
}

FieldWalk walkToField(std::string_view line, int k) {
    return walkFields(line, [k](long long field, std::size_t, std::size_t) { return field == k; });
}

void fillBlanks(std::span<char> text) {
    std::fill(text.begin(), text.end(), ' ');
}

// Field k as the walk found it, into car_out: cut to 256 characters first, then TABs count as
// the blanks that left-adjusting passes over.
void pickWalked(std::string_view cdata, const FieldWalk& walk, std::span<char> car_out, int& ier,
                int& f1, std::size_t& whole) {
    ier = 0;
    whole = 0;
    if (walk.blankLine) {
        fillBlanks(car_out);
        f1 = 1;
        return;
    }
    if (!walk.found) {
        rtl::consoleLine({" Sub Pickchar_csv Errore: raggiunta la fine della stringa"});
        fillBlanks(car_out);
        ier = 1;
        return;
    }
    const std::string_view field =
        cdata.substr(walk.begin, std::min(walk.end - walk.begin, csvFieldMaxLength));
    std::size_t first = 0;
    while (first < field.size() && (field[first] == ' ' || field[first] == '\t')) ++first;
    const std::string_view text = field.substr(first);
    const std::size_t n = std::min(text.size(), car_out.size());
    // copy_n, unlike memcpy, accepts the null pointer of an empty text.
    std::copy_n(text.data(), n, car_out.data());
    if (std::memchr(text.data(), '\t', n) != nullptr)
        std::replace(car_out.begin(), car_out.begin() + n, '\t', ' ');
    std::fill(car_out.begin() + n, car_out.end(), ' ');
    f1 = static_cast<int>(walk.begin + 1);
    whole = walk.end - walk.begin;
}

} // namespace

void parse_line_csv(std::string_view cdata, int& k) {
    const std::string_view line = trimmed(cdata.substr(0, countWorkLength));
    if (line.empty()) {
        k = 0;
        return;
    }
    const auto separators = std::count(line.begin(), line.end(), ';');
    k = static_cast<int>(separators + (line.back() == ';' ? 0 : 1));
}

void pickchar_csv(int k, std::string_view cdata, std::span<char> car_out, int& ier, int& f1) {
    std::size_t whole = 0;
    pickchar_csv(k, cdata, car_out, ier, f1, whole);
}

void pickchar_csv(int k, std::string_view cdata, std::span<char> car_out, int& ier, int& f1,
                  std::size_t& whole) {
    pickWalked(cdata, walkToField(cdata, k), car_out, ier, f1, whole);
}

// The walk of walkToField, keeping the first fields instead of stopping at one.
void CsvFields::split(std::string_view line, int most) {
    line_ = line;
    kept_ = 0;
    most = std::clamp(most, 0, capacity);
    end_ = walkFields(line, [&](long long, std::size_t begin, std::size_t end) {
        if (kept_ == most) return true;
        starts_[static_cast<std::size_t>(kept_)] = begin;
        ends_[static_cast<std::size_t>(kept_++)] = end;
        return false;
    });
}

FieldWalk CsvFields::walk(int k) const {
    if (k >= 1 && k <= kept_) {
        const auto i = static_cast<std::size_t>(k - 1);
        return {true, false, starts_[i], ends_[i]};
    }
    // Past the kept fields: the line ended there, or the split stopped at a field not kept and
    // the line has to be walked.
    return !end_.found && k > 0 ? end_ : walkToField(line_, k);
}

void CsvFields::pick(int k, std::span<char> car_out, int& ier, int& f1, std::size_t& whole) const {
    pickWalked(line_, walk(k), car_out, ier, f1, whole);
}

void count_csv_col(std::string_view cdata, int& ncol) {
    const std::string_view line = trimmed(cdata);
    const auto separators = std::count(line.begin(), line.end(), ';');
    ncol = static_cast<int>(separators > 0 ? separators + 1 : (line.empty() ? 0 : 1));
}

void putchar_csv(int k, std::span<char> cdata, std::span<char> car_in, int& ier) {
    ier = 0;
    std::replace(car_in.begin(), car_in.end(), '\t', ' ');
    const auto firstText =
        std::find_if(car_in.begin(), car_in.end(), [](char c) { return c != ' '; });
    if (firstText == car_in.end()) {
        ier = 1;
        return;
    }
    const auto textEnd = std::copy(firstText, car_in.end(), car_in.begin());
    std::fill(textEnd, car_in.end(), ' ');
    const std::size_t textLength = trimmedLength({car_in.data(), car_in.size()});

    const std::size_t lineLength = trimmedLength({cdata.data(), cdata.size()});
    const FieldWalk walk = walkToField({cdata.data(), cdata.size()}, k);
    if (!walk.found || walk.begin == walk.end) {
        // 1-based start and end of the field examined last; an all-blank line reports 1 and 0.
        const int in1 = static_cast<int>(walk.begin) + 1;
        const int in2 = walk.found || walk.begin == 0 ? in1 - 1 : in1 - 2;
        rtl::consoleLine(
            {" Sub Putchar_csv Errore: raggiunta la fine della stringa. in1=", in1, " in2=", in2});
        ier = 1;
        return;
    }

    // In place: the line before field k stays, the rest from the ';' that closes field k
    // moves behind the new field, then the new field is written and the tail blanked.
    const std::size_t size = cdata.size();
    const std::size_t leadingTab = k > 1 ? 1 : 0;
    const std::size_t restStart = walk.begin + leadingTab + textLength + 1;
    const std::size_t restLength = lineLength - walk.end;
    if (restStart < size)
        std::memmove(cdata.data() + restStart, cdata.data() + walk.end,
                     std::min(restLength, size - restStart));
    std::size_t p = walk.begin;
    auto put = [&](char c) {
        if (p < size) cdata[p] = c;
        ++p;
    };
    if (leadingTab) put('\t');
    for (std::size_t i = 0; i < textLength; ++i) put(car_in[i]);
    put('\t');
    const std::size_t newEnd = std::min(restStart + restLength, size);
    // Beyond the old trimmed length the line is blank already.
    if (newEnd < lineLength) std::fill(cdata.begin() + newEnd, cdata.begin() + lineLength, ' ');
}

void parse_line_csv1(std::string_view cdata, int& k) {
    const std::string_view line = trimmed(cdata.substr(0, countWorkLength1));
    const auto endsWalk = [](char c) { return c == '\0' || c == '\r'; };
    int count = 0;
    std::size_t j = 0;
    while (j < line.size()) {
        const char c = line[j];
        if (endsWalk(c)) break;
        if (c == ' ' || c == '\t') {
            ++j;
            continue;
        }
        ++count;
        std::size_t end = j;
        while (end < line.size() && line[end] != ';' && !endsWalk(line[end])) ++end;
        if (end == line.size() || endsWalk(line[end])) break;
        j = end + 1;
    }
    k = count;
}

} // namespace enf
