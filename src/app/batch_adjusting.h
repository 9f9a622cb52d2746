// The batch road's last step: every data line of the chosen .csv file written, with seven
// columns of the reference model appended, to the file ending in "_ADJUSTED.csv".
#pragma once

#include "app/shared_block.h"

#include <string>
#include <string_view>

namespace enf {

// The longest line that the block's line text holds; longer lines are refused.
inline constexpr int longestLine = 4096;

// " ERROR." and 50 blanks, then the lines (each begun by '|'): the batch road's error block.
std::string errorBlock(std::string_view lines);
// The message of a file that uses both decimal separators.
std::string mixedSeparatorsMessage();

// How adjustFile takes the fields of a line: a line whose fields are plain numbers and a sex
// code at once, or every line field by field with each field's checks. Both give the same
// output, messages and block.
enum class LineRoad { PlainAtOnce, FieldByField };

// How a run of adjustFile ended.
enum class RunStop {
    Completed,
    EmptyInput,       // not even a header line
    InputOpenFailed,  // status: the file layer's
    InputReadFailed,  // status
    OutputOpenFailed, // status
    WriteFailed,      // status
    LineTooLong,      // line: its number, the header being line 1
    EnfNotNumeric,
    AgeNotNumeric,
    SexNotCoded,
    MixedSeparators, // the output is closed but not yet deleted
};

struct RunOutcome {
    RunStop stop = RunStop::Completed;
    int status = 0;
    int line = 0;
};

// Reads f_in from its start and writes f_out: the header with the seven column names, then
// each data line with its seven fields, following the columns col_enf, col_age and col_sex,
// the decimal separator settled in comma_def and the reference age and sex of the block. The
// run stops at the first line that fails; both files are closed on every return. Shows
// nothing: ENF_sub_COMPUTE_f reports the outcome.
RunOutcome adjustFile(Cbalvetri& b, LineRoad road = LineRoad::PlainAtOnce);

// The callback step after a complete column choice: preconditions, the run, and its report
// (messages, console lines, the done mark of the batch screen). id is not used.
void ENF_sub_COMPUTE_f(int* id);

} // namespace enf
