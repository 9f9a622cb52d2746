// Calendar dates written as 10-character texts dd?mm?yyyy: day in characters 1-2, month in 4-5,
// year in 7-10; characters 3 and 6 are separators of any kind that no routine checks or
// changes. A leading '0' of the day or month is read as a blank.
//
// A field is a number when it holds only digits and blanks, with at most a sign before its
// first digit; blanks are ignored and an all-blank field reads as 0. A date with a field that
// is not a number is an invalid date.
#pragma once

#include "kernel/fixed_text.h"

namespace enf {

using kalvot::ConstFixedText;
using kalvot::FixedText;

// Status of verifica_data.
inline constexpr int dateValid = 0;
inline constexpr int dateInvalid = 1;
inline constexpr int dateLaterThanToday = 2;

// f = 1 when the month is not 1 to 12, the day not within the month, the year below 1900 or a
// field not a number; else 2 when the date lies after today's local date; else 0.
void verifica_data(ConstFixedText gg, ConstFixedText mm, ConstFixedText aa, int& f);

// Leap years: divisible by 4 up to 1581, by the Gregorian rule from 1582 on; none below 4.
bool bisestile(int anno);

// The next and the previous day, in place. The date is not checked ('35/01/2020' becomes
// '36/01/2020'); a date whose fields are not numbers, or whose result does not fit its fields,
// is left unchanged with a console line.
void add_one_day(FixedText d1);
void minus_one_day(FixedText d1);

// Comparisons by year, month and day. An invalid date gets a console line naming the routine,
// and is compared all the same (a field that is not a number counts as 0).
bool dat_eq(ConstFixedText d1, ConstFixedText d2);
bool dat_lt(ConstFixedText d1, ConstFixedText d2);
bool dat_le(ConstFixedText d1, ConstFixedText d2);
bool dat_gt(ConstFixedText d1, ConstFixedText d2);
bool dat_ge(ConstFixedText d1, ConstFixedText d2);
bool data_eq(ConstFixedText d1, ConstFixedText d2);
bool data_lt(ConstFixedText d1, ConstFixedText d2);
bool data_le(ConstFixedText d1, ConstFixedText d2);
bool data_gt(ConstFixedText d1, ConstFixedText d2);
bool data_ge(ConstFixedText d1, ConstFixedText d2);

// The number of days from d2_ to d1_ (negative when d1_ is the earlier date).
int data_diff(ConstFixedText d1_, ConstFixedText d2_);

} // namespace enf
