// The calendar of date axes: day numbers counted from the base date and back, weekdays,
// stepping whole months for date ticks and labels, and the text of a date label in English,
// German or Spanish.
#pragma once

struct PlotContext;

namespace kalvot {

// Days of a month (1 to 12) of the Gregorian calendar.
int daysInMonth(int month, int year);

// Makes the date day number 0 of date axes. No public routine sets it; false (after warning
// 2) for an invalid date.
bool setBaseDate(PlotContext* ctx, int day, int month, int year);

// The day number of a date: days from the base date (negative before it). 0 for an invalid
// date (warning 2), without a base date (warning 105) and for a date whose day number does
// not fit 32 bits (warning 2 with the year).
int dayNumber(PlotContext* ctx, int day, int month, int year);

// The date of day number n. Without a base date: warning 111, false, and the date is left
// as it was.
bool dateOfDayNumber(PlotContext* ctx, int n, int* day, int* month, int* year);

// Weekday 1 (Monday) to 7 of a date; 0 for an invalid date (warning 2).
int weekdayOf(PlotContext* ctx, int day, int month, int year);

// Month steps of date axes. Codes 1 to 7 step 1, 3, 6, 12, 2, 24 and 48 months.
// The number of whole steps from day number `from` towards `to` (towards 2 from - to when
// to lies below from).
int countDateSteps(PlotContext* ctx, float from, float to, int code);
// The day number `steps` steps from `from`, forwards when to >= from, else backwards;
// nominalDays receives the step's nominal length in days (30, 365, 730 or 1461).
float advanceDateSteps(PlotContext* ctx, float from, float to, int* nominalDays, int steps,
                       int code);

// The label text of a date on axis 1, 2 or 3 by that axis's date settings; the length.
int formatDateLabel(PlotContext* ctx, int day, int month, int year, int axis, char* buffer,
                    int size);

// Joins the non-empty parts (each cut at its length) in order with the separator character
// between two present parts; the length.
int joinDateParts(const char* a, int lengthA, const char* b, int lengthB, const char* c,
                  int lengthC, int separator, char* buffer, int size);

} // namespace kalvot
