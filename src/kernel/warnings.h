// The numbered warning channel: plotting routines report, count and carry on.
#pragma once

struct PlotContext;

namespace kalvot {

void warn(PlotContext* ctx, int number);
void warnInt(PlotContext* ctx, int number, int value);
void warnText(PlotContext* ctx, int number, const char* detail);
// Plain format with the caller's text in place of the table text.
void warnMessage(PlotContext* ctx, int number, const char* text);
// The text printed for a number: the table for 1 to 58, the user text above 100, else " ".
const char* warningText(const PlotContext* ctx, int number);
void setUserMessage(PlotContext* ctx, const char* text);
// Opens the warning file when it is required and not open yet.
void openErrorFile(PlotContext* ctx);

// 0 when lo <= value and (value <= hi or hi < lo), else 1 after warning 2.
int checkRange(PlotContext* ctx, int value, int lo, int hi);
// 0 for an allowed date, else 1 after warning 2 with the offending value.
int checkDate(PlotContext* ctx, int day, int month, int year);

} // namespace kalvot
