#include "support/delimited_records.h"

#include "platform/console_lines.h"
#include "support/number_parsing.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace enf {
namespace {

constexpr char hashSeparator = '#';
constexpr char tabSeparator = '\t';
// Working lengths of the two counters and of the line setchar5 builds: longer texts are cut.
constexpr int countWorkLength1 = 32000;
constexpr int countWorkLength = 16384;
constexpr int setWorkLength = 8192;
// Most characters of a '#' field that pickchar5 takes from the line.
constexpr int hashFieldMaxLength = 256;

constexpr const char* pickcharMessage = " Sub Pickchar Errore: raggiunta la fine della stringa";

// A field or token as [begin, end), 0-based.
struct Span {
    int begin;
    int end;
    int size() const { return end - begin; }
};

std::string_view trimmedLine(ConstFixedText line, int workLength) {
    return line.sub(0, workLength).trimmed();
}

// Field k of a record separated by sep over the whole of line: field 1 begins at position 0,
// field i + 1 right behind the i-th separator, each ends before the next separator or at the
// end; a separator in the last position opens no further field.
std::optional<Span> findField(std::string_view line, char sep, int k) {
    const int n = static_cast<int>(line.size());
    int j = 0;
    for (int field = 1; j < n && field <= k; ++field) {
        const auto next = line.find(sep, static_cast<std::size_t>(j));
        const int end = next == std::string_view::npos ? n : static_cast<int>(next);
        if (field == k) return Span{j, end};
        j = end + 1;
    }
    return std::nullopt;
}

// Token k of line: the k-th longest run of characters for which inToken holds.
template <class InToken>
std::optional<Span> findToken(std::string_view line, int k, InToken inToken) {
    const int n = static_cast<int>(line.size());
    int count = 0;
    for (int j = 0; j < n && count < k;) {
        if (!inToken(line[j])) {
            ++j;
            continue;
        }
        const int begin = j;
        while (j < n && inToken(line[j])) ++j;
        if (++count == k) return Span{begin, j};
    }
    return std::nullopt;
}

bool isBlankOrTab(char c) {
    return c == ' ' || c == '\t';
}

std::string_view part(std::string_view line, Span s) {
    return line.substr(static_cast<std::size_t>(s.begin), static_cast<std::size_t>(s.size()));
}

// car_in with its TABs blanked and left-adjusted in place; false when it is then all blank.
bool prepareNewText(FixedText car_in) {
    car_in.tabsToBlanks();
    car_in.leftAdjust();
    return !car_in.isBlank();
}

} // namespace

void parse_line1(ConstFixedText cdata, int& k) {
    const std::string_view line = trimmedLine(cdata, countWorkLength1);
    const auto tabs = std::count(line.begin(), line.end(), tabSeparator);
    k = line.empty() ? 0 : static_cast<int>(tabs + (line.back() == tabSeparator ? 0 : 1));
}

void parse_line(ConstFixedText cdata, int& k) {
    std::string_view line = trimmedLine(cdata, countWorkLength);
    // A NUL or CR ends the line wherever it stands: in a token it ends that token too.
    line = line.substr(0, std::min(line.find('\0'), line.find('\r')));
    int count = 0;
    for (std::size_t j = 0; j < line.size(); ++j)
        if (!isBlankOrTab(line[j]) && (j == 0 || isBlankOrTab(line[j - 1]))) ++count;
    k = count;
}

void pickchar5(int k, ConstFixedText cdata, FixedText car_out, int& ier, int& f1) {
    ier = 0;
    const std::string_view line = cdata.trimmed();
    if (line.empty()) {
        car_out.fill();
        f1 = 1;
        return;
    }
    const auto field = findField(line, hashSeparator, k);
    if (!field) {
        rtl::consoleLine({" Sub Pickchar5 Errore: raggiunta la fine della stringa"});
        car_out.fill();
        ier = 1;
        return;
    }
    // Cut to 256 first; the TABs then count as the blanks that left-adjusting passes over.
    std::string text(part(line, *field).substr(0, hashFieldMaxLength));
    FixedText work(text);
    work.tabsToBlanks();
    work.leftAdjust();
    car_out.assign(text);
    f1 = field->begin + 1;
}

void putchar5(int k, FixedText cdata, FixedText car_in, int& ier) {
    ier = 0;
    if (!prepareNewText(car_in)) {
        ier = 1;
        return;
    }
    const std::string_view line = cdata.view();
    const auto field = findField(line, hashSeparator, k);
    if (!field || field->size() == 0) {
        rtl::consoleLine({" Sub Putchar5 Errore: raggiunta la fine della stringa"});
        ier = 1;
        return;
    }
    // The rest begins at the '#' that closes field k and runs to the trimmed end.
    const int trimmedEnd = cdata.trimmedLength();
    std::string newLine(line.substr(0, static_cast<std::size_t>(field->begin)));
    if (k > 1) newLine += tabSeparator;
    newLine.append(car_in.trimmed()).append(1, tabSeparator);
    if (field->end < trimmedEnd)
        newLine.append(line.substr(static_cast<std::size_t>(field->end),
                                   static_cast<std::size_t>(trimmedEnd - field->end)));
    cdata.assign(newLine);
}

void setchar5(int k, FixedText cdata, FixedText car_in, int& ier) {
    ier = 0;
    car_in.leftAdjust();
    const std::string_view trimmed = cdata.trimmed();
    const int positions = static_cast<int>(std::count(trimmed.begin(), trimmed.end(), '#'));
    if (positions == 0) {
        rtl::consoleLine({" Sub setchar5: Tentativo di inserire in  una stringa vuota", k,
                          "-c=", car_in.view()});
        rtl::consoleLine({",cdata->", trimmed});
        ier = 1;
        return;
    }
    if (k > positions) {
        rtl::consoleLine({" Sub setchar5: Tentativo di inserire in pos", k, " di una stringa con ",
                          positions, " posizioni"});
        ier = 1;
        return;
    }
    const std::string_view line = cdata.view();
    const auto field = findField(line, hashSeparator, k);
    if (!field) {
        rtl::consoleLine({" Sub setchar5 Errore: raggiunta la fine della stringa"});
        rtl::consoleLine({" NON e' stato effettuato nessun inserimento"});
        ier = 1;
        return;
    }
    // k is at most the number of '#', so field k is closed by a '#' within the trimmed line.
    std::string newLine(line.substr(0, static_cast<std::size_t>(field->begin)));
    newLine.append(car_in.trimmed());
    newLine.append(trimmed.substr(static_cast<std::size_t>(field->end)));
    if (newLine.size() > static_cast<std::size_t>(setWorkLength)) newLine.resize(setWorkLength);
    cdata.assign(newLine);
}

void pickchar3(int k, ConstFixedText cdata, FixedText car, int& ier, int& f1) {
    ier = 0;
    const std::string_view line = cdata.trimmed();
    const auto field = findField(line, tabSeparator, k);
    if (!field) {
        rtl::consoleLine({pickcharMessage});
        car.fill();
        ier = 1;
        return;
    }
    car.assign(part(line, *field));
    f1 = field->begin + 1;
}

void pickchar6(int k, ConstFixedText cdata, FixedText car, int& ier) {
    ier = 0;
    car.fill();
    const std::string_view line = cdata.trimmed();
    if (line.empty()) return;
    const auto field = findField(line, tabSeparator, k);
    if (!field) {
        ier = 1;
        return;
    }
    car.assign(part(line, *field));
}

void pickchar4(int k, ConstFixedText cdata, FixedText car, int& ier) {
    ier = 0;
    const std::string_view line = cdata.trimmed();
    // The field ends at the next TAB; a blank inside it ends its value, and the rest of the
    // field up to that TAB is passed over.
    const auto field = findField(line, tabSeparator, k);
    if (!field) {
        rtl::consoleLine({pickcharMessage});
        car.assign(missingValueText);
        ier = 1;
        return;
    }
    std::string_view value = part(line, *field);
    value = value.substr(0, value.find(' '));
    const bool numeric = !value.empty() && std::none_of(value.begin(), value.end(),
                                                        [](char c) { return is_not_digit(c); });
    car.assign(numeric ? value : missingValueText);
}

void pickchar2(int k, ConstFixedText cdata, FixedText car, int& ier) {
    ier = 0;
    car.fill();
    const std::string_view line = cdata.trimmed();
    if (line.empty()) return;
    const auto token = findToken(line, k, [](char c) { return !isBlankOrTab(c); });
    if (!token) {
        ier = 1;
        return;
    }
    car.assign(part(line, *token));
}

void pickchar(int k, ConstFixedText cdata, FixedText car, int& ier) {
    ier = 0;
    const std::string_view line = cdata.trimmed();
    const auto token = findToken(line, k, [](char c) { return !is_not_digit(c); });
    if (!token) {
        rtl::consoleLine({pickcharMessage});
        car.fill();
        ier = 1;
        return;
    }
    car.assign(part(line, *token));
}

} // namespace enf
