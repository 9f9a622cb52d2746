#include "app/line_reading.h"

#include "platform/sequential_files.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace enf {

LineReader::LineReader(kalvot::FixedText stringa) : text_(stringa) {
    text_.fill();
}

int LineReader::next(int unit) {
    // The block's text is blank before every read, as far as the last line filled it.
    std::fill(text_.data(), text_.data() + filled_, kalvot::blankChar);
    filled_ = 0;
    length_ = 0;
    int status = rtl::readLine(unit, read_);
    if (status != rtl::statusOk) return status;
    length_ = static_cast<int>(std::min<size_t>(read_.size(), INT_MAX));
    filled_ = held();
    if (filled_ > 0) std::memcpy(text_.data(), read_.data(), static_cast<size_t>(filled_));
    return status;
}

} // namespace enf
