/*
 * Converts between blank-padded and NUL-terminated text and builds messages by bounded appending.
 * Limits named max count characters without the terminator, so a destination needs max + 1 bytes.
 * Numbers are formatted into a local buffer first, then appended.
 */
#include "kernel/text_routines.h"

#include "kernel/number_format.h"

#include <algorithm>
#include <cstring>

namespace kalvot {

int fromPaddedText(char* dst, const char* src, int max, int len) {
    int n = std::min(max, len);
    if (n < 1) {
        dst[0] = '\0';
        return 0;
    }
    std::memcpy(dst, src, static_cast<size_t>(n));
    dst[n] = '\0';
    return n;
}

int trimBlanks(char* text) {
    int n = trimmedLength(text);
    text[n] = '\0';
    return n;
}

int trimmedLength(const char* text) {
    int n = static_cast<int>(std::strlen(text));
    while (n > 0 && text[n - 1] == ' ') --n;
    return n;
}

// Writes exactly len bytes and no terminator: "AB" with len 5 gives "AB" and three blanks. A null
// src gives all blanks.
int toPaddedText(char* dst, const char* src, int len) {
    if (len < 1) return 0;
    int n = 0;
    if (src != nullptr)
        while (n < len && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
    std::memset(dst + n, ' ', static_cast<size_t>(len - n));
    return len;
}

int copyText(char* dst, const char* src, int max) {
    int n = 0;
    if (src != nullptr)
        while (n < max && src[n] != '\0') {
            dst[n] = src[n];
            ++n;
        }
    dst[n] = '\0';
    return n;
}

// Here max bounds the whole result, not the added part: "abc" plus "defg" with max 5 gives
// "abcde".
int appendText(char* dst, const char* src, int max) {
    int n = static_cast<int>(std::strlen(dst));
    if (src != nullptr)
        for (const char* p = src; *p != '\0' && n < max; ++p) dst[n++] = *p;
    dst[n] = '\0';
    return n;
}

namespace {
// The separating blank counts towards max too, so a nearly full dst may cut the number short.
void appendNumber(char* dst, const char* number, int max) {
    if (dst[0] != '\0') appendText(dst, " ", max);
    appendText(dst, number, max);
}
} // namespace

void appendInt(char* dst, int value, int max) {
    char number[16];
    formatInt(value, number, sizeof number, 0, 0);
    appendNumber(dst, number, max);
}

void appendFloat(char* dst, float value, int decimals, int max) {
    char number[128];
    formatFloat(value, decimals, number, sizeof number, 0);
    appendNumber(dst, number, max);
}

// Positions are 1-based, leaving 0 for not found; an empty part gives 1.
int substringPosition(const char* text, const char* part) {
    const char* p = std::strstr(text, part);
    return p != nullptr ? static_cast<int>(p - text) + 1 : 0;
}

} // namespace kalvot
