#include "app/line_reading.h"

#include "platform/sequential_files.h"
#include "support/csv_records.h"

#include <algorithm>
#include <cstring>

namespace enf {

LineReader::LineReader(kalvot::FixedText stringa) : text_(stringa) {
    text_.fill();
}

int LineReader::next(int unit) {
    // The block's text is blank before every read, as far as the last line filled it.
    std::fill(text_.data(), text_.data() + filled_, kalvot::blankChar);
    filled_ = 0;
    bool longer = false;
    int status = rtl::readLine(unit, read_, static_cast<size_t>(text_.length()), longer);
    fits_ = !longer;
    if (status != rtl::statusOk) return status;
    filled_ = static_cast<int>(read_.size());
    if (filled_ > 0) std::memcpy(text_.data(), read_.data(), read_.size());
    return status;
}

bool LineReader::takeField(int k, kalvot::FixedText field) const {
    const std::string_view all = line();
    int ier = 0, f1 = 0;
    size_t whole = 0;
    pickchar_csv(k, all, {field.data(), static_cast<size_t>(field.length())}, ier, f1, whole);
    const size_t room = static_cast<size_t>(field.length());
    if (whole <= room) return true;
    const std::string_view text = all.substr(static_cast<size_t>(f1 - 1), whole);
    const size_t first = text.find_first_not_of(kalvot::blankChar);
    if (first == std::string_view::npos) return true;
    return text.find_last_not_of(kalvot::blankChar) - first < room;
}

} // namespace enf
