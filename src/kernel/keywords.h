// Option keywords: lists of 4-character keys joined by '+' ("VERT+HORI+FORM", "RED +GREE").
#pragma once

struct PlotContext;

namespace kalvot {

// The 1-based position of keyword (its first 4 characters, upper-cased, blank-padded) in
// the list of count keys, or 0 after warning 2 with the keyword as detail.
int matchKeyword(PlotContext* ctx, const char* list, int count, const char* keyword);
// a to z in capitals, every other byte as it is: how names and keywords are compared regardless
// of case, the same in every locale.
constexpr char upperCaseAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}
// Upper-cases a to z in place; other bytes stay.
void upperCaseText(char* text);
// 1 for a Gregorian leap year, else 0.
int isLeapYear(int year);

} // namespace kalvot
