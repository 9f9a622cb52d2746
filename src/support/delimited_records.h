// Delimited records besides the ';' records: '#' records, TAB records, token lines separated
// by blanks or TABs, and numeric tokens inside free text.
//
// Lines are fixed-length texts padded with blanks; unless said otherwise only the trimmed line
// counts. Fields and tokens are numbered from 1; a k below 1 is never reached and counts as a
// missing field. ier is 0 on success and 1 for a missing field or a refused edit; readers then
// give a blank text ("99.999" for pickchar4) and editors leave the line unchanged. Texts that a
// routine writes are cut to their length or padded with blanks.
#pragma once

#include "kernel/fixed_text.h"

namespace enf {

using kalvot::ConstFixedText;
using kalvot::FixedText;

// The text of pickchar4 for a missing or unreadable value.
inline constexpr const char* missingValueText = "99.999";

// k = the number of fields of a TAB record (its first 32000 characters): empty fields count, a
// final TAB adds none, an all-blank line has none.
void parse_line1(ConstFixedText cdata, int& k);

// k = the number of tokens of the first 16384 characters: runs of characters other than blank
// and TAB; a NUL or CR ends a token and the line.
void parse_line(ConstFixedText cdata, int& k);

// car_out = field k of a '#' record, read as pickchar_csv reads a ';' field (TABs blanked, cut
// to 256, left-adjusted); f1 = its start column. A missing field writes a console line.
void pickchar5(int k, ConstFixedText cdata, FixedText car_out, int& ier, int& f1);

// Replaces field k of a '#' record by TAB, the text of car_in and TAB (no leading TAB for field
// 1). The fields run over the whole declared length, so the blanks after a final '#' form a
// last field. car_in has its TABs blanked and is left-adjusted in place; an all-blank car_in
// is refused silently, a missing or empty field k with a console line.
void putchar5(int k, FixedText cdata, FixedText car_in, int& ier);

// Puts the trimmed text of car_in into position k of a '#' record (position i is the text
// before the i-th '#'); car_in is left-adjusted in place. A line without '#', a k beyond its
// positions or below 1 is refused with console lines.
void setchar5(int k, FixedText cdata, FixedText car_in, int& ier);

// car = field k of a TAB record, unchanged; f1 = its start column. A missing field, or any
// field of an all-blank line, writes a console line.
void pickchar3(int k, ConstFixedText cdata, FixedText car, int& ier, int& f1);

// car = field k of a TAB record, unchanged. Nothing is written; an all-blank line gives a blank
// car and ier = 0.
void pickchar6(int k, ConstFixedText cdata, FixedText car, int& ier);

// car = the value of field k of a TAB record: its text up to the first blank, when that is
// made of "." "0" to "9" "-" "+" only, else "99.999" (ier stays 0). A missing field, or any
// field of an all-blank line, writes a console line and gives "99.999" and ier = 1.
void pickchar4(int k, ConstFixedText cdata, FixedText car, int& ier);

// car = token k of a line of tokens separated by blanks and TABs. Nothing is written; an
// all-blank line gives a blank car and ier = 0.
void pickchar2(int k, ConstFixedText cdata, FixedText car, int& ier);

// car = numeric token k of a line: the runs of "." "0" to "9" "-" "+". A missing token writes
// a console line.
void pickchar(int k, ConstFixedText cdata, FixedText car, int& ier);

} // namespace enf
