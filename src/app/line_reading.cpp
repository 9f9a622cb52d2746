/*
 * Reads a file line by line and keeps the current line split into fields. next takes a line either
 * directly into text_ or, with inBlocks_ set, from blocks_, and place then copies it into text_.
 * Each change of line_ is followed by a new split, and text_ is kept blank beyond filled_.
 */
#include "app/line_reading.h"

#include "platform/sequential_files.h"

#include <algorithm>

namespace enf {

LineReader::LineReader(kalvot::FixedText stringa, int keptFields)
    : text_(stringa), kept_(keptFields) {
    text_.fill();
}

int LineReader::next(int unit) {
    bool longer = false;
    if (inBlocks_) {
        const int status = blocks_.next(unit, static_cast<size_t>(text_.length()), line_, longer);
        fits_ = !longer;
        // A failed read leaves an empty line, so the split that follows finds no text of the line
        // before.
        if (status != rtl::statusOk) line_ = {};
        fields_.split(line_, kept_);
        return status;
    }
    size_t read = 0;
    const int status =
        rtl::readLine(unit, {text_.data(), static_cast<size_t>(text_.length())}, read, longer);
    fits_ = !longer;
    const int length = status == rtl::statusOk ? static_cast<int>(read) : 0;
    // The rest of the block's text is blank, as far as the last line, or a read that failed
    // on its way, filled it.
    const int written = std::max(filled_, static_cast<int>(read));
    // When a line of 25 characters follows one of 40, only positions 25 to 39 need blanking, not
    // the whole text.
    if (written > length)
        std::fill(text_.data() + length, text_.data() + written, kalvot::blankChar);
    filled_ = length;
    line_ = text_.view().substr(0, static_cast<size_t>(filled_));
    fields_.split(line_, kept_);
    return status;
}

void LineReader::place() {
    // Without blocks the line already stands in text_.
    if (!inBlocks_) return;
    const size_t length = std::min(line_.size(), static_cast<size_t>(text_.length()));
    std::copy_n(line_.data(), length, text_.data());
    const int written = std::max(filled_, static_cast<int>(length));
    std::fill(text_.data() + length, text_.data() + written, kalvot::blankChar);
    filled_ = static_cast<int>(length);
    line_ = text_.view().substr(0, length);
    fields_.split(line_, kept_);
}

void LineReader::skipByteOrderMark() {
    constexpr std::string_view mark = "\xEF\xBB\xBF";
    if (!line_.starts_with(mark)) return;
    line_.remove_prefix(mark.size());
    fields_.split(line_, kept_);
}

bool LineReader::fieldFits(size_t start, size_t whole, size_t room) const {
    const std::string_view text = line().substr(start, whole);
    const size_t first = text.find_first_not_of(kalvot::blankChar);
    if (first == std::string_view::npos) return true;
    // Blanks at either end take no room: in "  123  " the text runs from 2 to 4, and 4 - 2 is
    // below 3, so it fits a room of 3 but not of 2.
    return text.find_last_not_of(kalvot::blankChar) - first < room;
}

} // namespace enf
