// The calculator's reading of a text file line by line into the block's line text stringa:
// each line placed from its first position, the rest of the text blank.
#pragma once

#include "kernel/fixed_text.h"

#include <string>
#include <string_view>

namespace enf {

class LineReader {
public:
    // Blanks stringa; the reader then keeps track of how much of it a line filled, so that
    // blanking before the next line touches only that part.
    explicit LineReader(kalvot::FixedText stringa);

    // Reads the next line of the unit into stringa: 0, -1 at the end of the file, or the file
    // layer's status. A line longer than stringa fills it and tells its whole length.
    int next(int unit);
    int length() const { return length_; }
    bool fits() const { return length_ <= text_.length(); }
    // The line as read, as far as stringa holds it.
    std::string_view line() const { return text_.view().substr(0, static_cast<size_t>(held())); }

private:
    int held() const { return length_ < text_.length() ? length_ : text_.length(); }

    kalvot::FixedText text_;
    std::string read_;
    int filled_ = 0;
    int length_ = 0;
};

} // namespace enf
