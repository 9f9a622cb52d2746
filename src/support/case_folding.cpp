/*
 * Changes the case of single-byte texts in place: one shared loop applies a per-character change,
 * and the routines differ only in the change they hand it.
 */
#include "support/case_folding.h"

namespace enf {

namespace {

// Where plain char is signed, byte 224 reads as -32; without this cast the accented cases and the
// test against 224 would not match.
unsigned char code(char c) {
    return static_cast<unsigned char>(c);
}

bool isSmallLetter(char c) {
    return c >= 'a' && c <= 'z';
}
bool isCapitalLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

// The capital without accent of an accented small vowel of Italian, or 0.
char unaccentedCapital(char c) {
    switch (code(c)) {
    case 224:
        return 'A';
    case 232:
    case 233:
        return 'E';
    case 236:
        return 'I';
    case 242:
        return 'O';
    case 249:
        return 'U';
    default:
        return 0;
    }
}

template <class Change> void changeTrimmed(FixedText string, Change change) {
    // The length can be taken once, since no change passed here turns a character into a blank.
    int n = string.trimmedLength();
    for (int i = 0; i < n; ++i) string[i] = change(string[i]);
}

char toCapital(char c) {
    // 'a' is 97, and 97 - 32 = 65 is 'A'.
    return isSmallLetter(c) ? static_cast<char>(c - 32) : c;
}
char toSmall(char c) {
    return isCapitalLetter(c) ? static_cast<char>(c + 32) : c;
}

} // namespace

void uppercase(FixedText string) {
    changeTrimmed(string, toCapital);
}

void lowcase(FixedText string) {
    changeTrimmed(string, toSmall);
}

void CaseFold(FixedText string, int& lun) {
    lun = string.trimmedLength();
    changeTrimmed(string, [](char c) {
        char capital = unaccentedCapital(c);
        // 0 means no accented vowel: 232 gives 'E', while 'b' goes on to toCapital.
        return capital != 0 ? capital : toCapital(c);
    });
}

void fold(FixedText string, FixedText result) {
    uppercase(string);
    result.assign(string.view());
}

void unfold(FixedText string, FixedText result) {
    lowcase(string);
    result.assign(string.view());
}

char operator_(char string) {
    return string == '/' || string == '*' || string == '+' || string == '-' ? string : ' ';
}

void case_inquiry(char ch1, char& r) {
    r = 'X';
    if (isCapitalLetter(ch1)) r = 'U';
    // Accented capitals such as 200 lie below 224 and keep the 'X'.
    if (isSmallLetter(ch1) || code(ch1) >= 224) r = 'L';
}

} // namespace enf
