/*
 * Looks option keywords up in fixed-stride key lists, and offers in-place capitalising and a
 * leap-year test.
 */
#include "kernel/keywords.h"

#include "kernel/warnings.h"

namespace kalvot {

int matchKeyword(PlotContext* ctx, const char* list, int count, const char* keyword) {
    char key[4] = {' ', ' ', ' ', ' '};
    if (keyword != nullptr)
        for (int i = 0; i < 4 && keyword[i] != '\0'; ++i) key[i] = upperCaseAscii(keyword[i]);
    for (int i = 1; i <= count; ++i) {
        // Keys start 5 bytes apart, so key 3 begins at byte 10; a shorter key must be blank-padded
        // in the list to match.
        const char* entry = list + 5 * (i - 1);
        bool equal = true;
        for (int k = 0; k < 4 && equal; ++k) equal = upperCaseAscii(entry[k]) == key[k];
        if (equal) return i;
    }
    warnText(ctx, 2, keyword != nullptr ? keyword : "");
    return 0;
}

void upperCaseText(char* text) {
    for (; *text != '\0'; ++text) *text = upperCaseAscii(*text);
}

int isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0) ? 1 : 0;
}

} // namespace kalvot
