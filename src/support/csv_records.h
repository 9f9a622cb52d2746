// Semicolon-separated records: counting the fields of a line, reading one field and replacing
// one field.
//
// A line is a fixed-length text padded with blanks (code 32); only its trimmed text counts.
// Fields are separated by ';' without quoting, numbered from 1; empty fields count and a final
// ';' adds no field. Read-only texts are string views, texts a routine writes are spans over
// the caller's characters (cut to their length or padded with blanks). Missing fields are
// reported as console lines of the "Input/Output" window.
#pragma once

#include <array>
#include <span>
#include <string_view>

namespace enf {

// Most characters of a field that a reader takes from the line.
inline constexpr std::size_t csvFieldMaxLength = 256;

// k = the number of fields of the first 32000 characters of cdata; 0 for an all-blank line.
void parse_line_csv(std::string_view cdata, int& k);

// car_out = field k with TABs blanked, cut to 256 characters and left-adjusted; f1 = its start
// column. A missing field (k below 1 or past the last) writes a console line and gives a blank
// car_out and ier = 1, f1 unchanged. An all-blank line gives a blank car_out, f1 = 1, ier = 0.
void pickchar_csv(int k, std::string_view cdata, std::span<char> car_out, int& ier, int& f1);
// The same, and whole = the number of characters of field k as it stands in cdata, before it
// is cut (0 for a missing field), so that a caller can tell a field cut to car_out.
void pickchar_csv(int k, std::string_view cdata, std::span<char> car_out, int& ier, int& f1,
                  std::size_t& whole);

// Where the walk over a line's fields stopped for field k: field k as [begin, end) (0-based, end
// at its closing ';' or the trimmed end), or, when the walk ended first, begin = end = the
// position behind the last field's closing ';' or 1 past the trimmed end. blankLine: the line
// has no field at all.
struct FieldWalk {
    bool found;
    bool blankLine;
    std::size_t begin;
    std::size_t end;
};

// The fields of one line found in one pass, so that taking several of them does not walk the
// line again for each: fields 1 to `most` (at most `capacity`) are kept, any other field is
// walked to as pickchar_csv walks. The line's characters must outlive the split.
class CsvFields {
public:
    static constexpr int capacity = 100;

    void split(std::string_view line, int most);
    // Field k of the split line as it stands in the line ([begin, end) of the walk), when the
    // split kept it; false for any other field.
    bool kept(int k, std::string_view& field) const {
        if (k < 1 || k > kept_) return false;
        const auto i = static_cast<std::size_t>(k - 1);
        field = line_.substr(starts_[i], ends_[i] - starts_[i]);
        return true;
    }
    // Field k of the split line into car_out, exactly as pickchar_csv takes it.
    void pick(int k, std::span<char> car_out, int& ier, int& f1, std::size_t& whole) const;

private:
    FieldWalk walk(int k) const;

    std::string_view line_;
    std::array<std::size_t, capacity> starts_{};
    std::array<std::size_t, capacity> ends_{};
    int kept_ = 0;
    // Where the split stopped: the line's end (not found), or the first field not kept.
    FieldWalk end_{false, true, 0, 0};
};

// ncol = the number of ';' plus 1 (a final ';' adds a column); 1 for a non-blank line without
// ';', 0 for an all-blank line.
void count_csv_col(std::string_view cdata, int& ncol);

// Replaces field k of cdata by TAB, the text of car_in and TAB (no leading TAB for field 1).
// car_in has its TABs blanked and is left-adjusted in place; an all-blank car_in is refused
// silently. A missing or empty field k writes a console line. Both refusals give ier = 1 and
// leave cdata unchanged. cdata and car_in are separate texts.
void putchar_csv(int k, std::span<char> cdata, std::span<char> car_in, int& ier);

// k = the number of fields of the first 16384 characters of cdata: blanks and TABs between
// fields are passed over, a ';' met there opens an empty field, and a NUL or CR ends the walk.
void parse_line_csv1(std::string_view cdata, int& k);

} // namespace enf
