#include "app/input_file_scan.h"

#include "app/input_validation.h"
#include "app/line_reading.h"
#include "platform/sequential_files.h"
#include "platform/utf8.h"
#include "support/csv_records.h"

#include <algorithm>
#include <string_view>

namespace enf {

namespace {

using kalvot::FixedText;

constexpr int dot = 0;
constexpr int comma = 1;

// A field counts when it passes "FLOAT" quietly with ',' taken as the point; its separators
// are then counted in the field as it stands.
void countSeparators(Cbalvetri& b, FixedText field) {
    const std::string_view text = field.trimmed();
    if (!fitsFloatKey(text, ',')) return;
    for (char c : text) {
        if (c == ',') {
            if (b.comma_def == dot) ++b.comma_in_change;
            b.comma_def = comma;
        } else if (c == '.') {
            if (b.comma_def == comma) ++b.comma_in_change;
            b.comma_def = dot;
        }
    }
}

// Whether the first room characters of a header field end inside a UTF-8 character that the
// field's next bytes complete, every character up to its end being UTF-8: only then was a
// character cut short where the field was cut, rather than a name of the 8-bit code page cut
// after a letter. field: as it stands in the line, its leading blanks and TABs passed over as
// when it is taken.
bool cutInsideUtf8Character(std::string_view field, size_t room) {
    field.remove_prefix(std::min(field.find_first_not_of(" \t"), field.size()));
    if (field.size() <= room) return false;
    size_t end = 0;
    while (end < room) {
        const size_t length = win::detail::utf8CharacterLength(field.substr(end));
        if (length == 0) return false;
        end += length;
    }
    return end > room;
}

class InputScan {
public:
    explicit InputScan(Cbalvetri& b) : b_(b), reader_(b.stringa) {}
    ~InputScan() { rtl::closeUnit(unit_); }

    ScanOutcome run();

private:
    ScanOutcome readHeader();

    Cbalvetri& b_;
    LineReader reader_;
    int unit_ = -1;
};

ScanOutcome InputScan::run() {
    get_free_unit(unit_);
    if (int status = rtl::openUnit(unit_, b_.f_in.trimmed(), rtl::OpenStatus::Old)) {
        unit_ = -1;
        return {ScanStop::OpenFailed, status};
    }
    if (ScanOutcome header = readHeader(); header.stop != ScanStop::Scanned) return header;
    int status;
    for (int line = 2; (status = reader_.next(unit_)) == rtl::statusOk; ++line) {
        if (!reader_.fits()) return {ScanStop::LineTooLong, 0, line};
        // A field longer than ch20 is no number of the file.
        for (int i = 1; i <= b_.ng; ++i)
            if (reader_.takeField(i, b_.ch20)) countSeparators(b_, b_.ch20);
    }
    if (status != rtl::statusEndOfFile) return {ScanStop::ReadFailed, status};
    return {ScanStop::Scanned};
}

ScanOutcome InputScan::readHeader() {
    int status = reader_.next(unit_);
    if (status == rtl::statusEndOfFile) return {ScanStop::Empty};
    if (status != rtl::statusOk) return {ScanStop::ReadFailed, status};
    if (!reader_.fits()) return {ScanStop::LineTooLong, 0, 1};
    // A file saved with a byte-order mark: the mark is no part of the first column's name.
    reader_.skipByteOrderMark();
    int count = 0;
    parse_line_csv(reader_.line(), count);
    if (count > mostColumns) return {ScanStop::TooManyColumns, 0, 0, count};
    if (count < fewestColumns) return {ScanStop::TooFewColumns, 0, 0, count};
    b_.ng = count;
    reader_.keepFields(count);
    for (int i = 1; i <= b_.ng; ++i) {
        reader_.takeField(i, b_.ch20);
        b_.col_label[i] = b_.ch20;
        std::string_view field;
        const bool kept = reader_.keptField(i, field);
        const auto room = static_cast<size_t>(b_.ch20.length());
        b_.col_cut[i] = kept && cutInsideUtf8Character(field, room) ? 1 : 0;
    }
    return {ScanStop::Scanned};
}

} // namespace

ScanOutcome scanInputFile(Cbalvetri& b) {
    return InputScan(b).run();
}

} // namespace enf
