// Checks that the calculator makes before it converts a text to a number or opens a file.
#pragma once

#include "kernel/fixed_text.h"

#include <string_view>

namespace enf {

using kalvot::FixedText;

// Status of format_CHECK, and the value of out that asks for quiet mode.
inline constexpr int formatFits = 0;
inline constexpr int formatMismatch = 1;
inline constexpr int formatBadLength = 2;
inline constexpr int formatUnknownOrTooLong = 3;
inline constexpr int formatQuiet = 99;

// Checks in against the format key ("ANY", "FLOAT", "FLOAT+", "FLOAT-", "INTEGER",
// "INTEGER+", "INTEGER-", "CHARACTER:n"). in is left-adjusted and key upper-cased in place.
// out holding 99 on entry silences the console messages of a mismatch.
void format_CHECK(FixedText in, FixedText key, int& out);

// The verdict of format_CHECK with the key "FLOAT" in quiet mode on a left-adjusted text, with
// the character point read as '.' too.
bool fitsFloatKey(std::string_view text, char point = '.');

// Keeps only the first non-blank character of sesso and rewrites "m"/"M" as "0" and "f"/"F"
// as "1"; f1 is 0 for a valid code ("0", "1", or those letters), else 1.
void check_sex(FixedText sesso, int& f1);

// The first unit number from 11 upward that no open file uses.
void get_free_unit(int& unitf);

// The check of an observed ENF or age text on both roads of the calculator: format_CHECK with
// "FLOAT+" in reporting mode, which also refuses a text that holds no digit or holds a "+"
// (the parser would read those as 0), with the same console line as any other mismatch.
// field is left-adjusted in place; the result is format_CHECK's status. A text that was cut
// to fit field (whole false) is refused the same way.
int checkNumericField(FixedText field, bool whole = true);

} // namespace enf
