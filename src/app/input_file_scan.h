// The first reading of a chosen input file: its column names from the header line, and the
// decimal separator that its data lines use.
#pragma once

#include "app/shared_block.h"

namespace enf {

// The column arrays of the block hold this many entries; the three roles need three columns.
inline constexpr int mostColumns = 100;
inline constexpr int fewestColumns = 3;

enum class ScanStop {
    Scanned,
    OpenFailed,     // status: the file layer's
    ReadFailed,     // status
    Empty,          // not even a header line
    LineTooLong,    // line: its number, the header being line 1
    TooManyColumns, // columns: the header's count
    TooFewColumns,  // columns
};

struct ScanOutcome {
    ScanStop stop = ScanStop::Scanned;
    int status = 0;
    int line = 0;
    int columns = 0;
};

// Reads f_in: the header's field count into ng and its fields, cut to 20 characters, into
// col_label (with col_cut 1 where the cut split a character of a field that is UTF-8 up to
// that character's end), a UTF-8 byte-order mark before the first field passed over; then
// every data line's fields up to ng, counting in comma_def and comma_in_change the decimal
// separators of the fields that read as numbers (with ',' taken as the point). A refused header
// leaves ng, col_label and col_cut as they were. The file is closed on every return.
ScanOutcome scanInputFile(Cbalvetri& b);

} // namespace enf
