// The numbered warning channel: plotting routines report, count and carry on.
#pragma once

#include <initializer_list>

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
// A caller's text as a warning line echoes it: at most echoedTextLimit characters, followed by
// "..." when there were more, with control codes (0 to 31 and 127) written as blanks, so that
// a warning stays one line of bounded length whatever the caller passed.
constexpr int echoedTextLimit = 80;
struct EchoedText {
    char text[echoedTextLimit + 4];
};
EchoedText echoedText(const char* text);
// Opens the warning file when it is required and not open yet.
void openErrorFile(PlotContext* ctx);

// 0 when lo <= value and (value <= hi or hi < lo), else 1 after warning 2.
int checkRange(PlotContext* ctx, int value, int lo, int hi);
// 0 for an allowed date, else 1 after warning 2 with the offending value.
int checkDate(PlotContext* ctx, int day, int month, int year);
// Whether a routine that touches count elements of each of the caller's arrays was given them
// all: a count below 1 touches none, so any of them may then be null.
bool arraysGiven(long long count, std::initializer_list<const void*> arrays);
// 0 when arraysGiven, else 1 after warning 2: the answer of every public routine to an array
// (or a place for a result) that it would use and was not given.
int checkArrays(PlotContext* ctx, long long count, std::initializer_list<const void*> arrays);

} // namespace kalvot
