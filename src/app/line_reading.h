// The calculator's reading of a text file line by line into the block's line text stringa:
// each line placed from its first position, the rest of the text blank.
#pragma once

#include "kernel/fixed_text.h"
#include "platform/sequential_files.h"
#include "support/csv_records.h"

#include <string_view>

namespace enf {

class LineReader {
public:
    // Blanks stringa; the reader then keeps track of how much of it a line filled, so that
    // blanking before the next line touches only that part. The fields up to keptFields of
    // each line are found as it is read (see keepFields).
    explicit LineReader(kalvot::FixedText stringa, int keptFields = 0);

    // From now on the unit is read a block at a time: each line is read where it lies in the
    // block, and stringa receives a line only when place() asks for it.
    void readInBlocks() { inBlocks_ = true; }
    // stringa as reading line by line leaves it: the line read last, or blank after the end
    // of the file or a failed read.
    void place();

    // The fields up to `most` of the line read last, and of every line after it, are found in
    // one pass over the line; any other field is walked to when it is taken.
    void keepFields(int most) {
        kept_ = most;
        fields_.split(line(), kept_);
    }

    // Reads the next line of the unit into stringa: 0, -1 at the end of the file, or the file
    // layer's status. A line longer than stringa fills it, and the rest of it is passed over
    // without being kept: fits() then tells that the line did not fit.
    int next(int unit);
    bool fits() const { return fits_; }
    // The line as read, as far as stringa holds it.
    std::string_view line() const { return line_; }
    // The line read last begins after its UTF-8 byte-order mark, when it begins with one: its
    // fields are found again without it. stringa keeps the line as read, mark included.
    void skipByteOrderMark();

    // Field k of the line into field, as pickchar_csv reads it (a missing field blank, with
    // its console line). False when the field's text, without the blanks around it, is longer
    // than field: cut to it, the text would read as another value.
    // Field k of the line as it stands, when it is one of the fields found as the line was read.
    bool keptField(int k, std::string_view& field) const { return fields_.kept(k, field); }

    bool takeField(int k, kalvot::FixedText field) const {
        int ier = 0, f1 = 0;
        size_t whole = 0;
        const size_t room = static_cast<size_t>(field.length());
        fields_.pick(k, {field.data(), room}, ier, f1, whole);
        // Only a field longer than the room can hold more text than fits.
        return whole <= room || fieldFits(static_cast<size_t>(f1 - 1), whole, room);
    }

private:
    // Whether the field of whole characters from start, without the blanks around it, holds
    // at most room characters.
    bool fieldFits(size_t start, size_t whole, size_t room) const;

    kalvot::FixedText text_;
    std::string_view line_;
    rtl::LineBlocks blocks_;
    bool inBlocks_ = false;
    CsvFields fields_;
    int kept_ = 0;
    int filled_ = 0;
    bool fits_ = true;
};

} // namespace enf
