// Terminated texts and blank-padded fields: bridging, bounded copying and appending.
#pragma once

namespace kalvot {

// Copies min(max, len) bytes of a padded field as they are into dst (max + 1 bytes).
int fromPaddedText(char* dst, const char* src, int max, int len);
// Removes the trailing blanks (code 32 only) in place; returns the new length.
int trimBlanks(char* text);
// The length without trailing blanks.
int trimmedLength(const char* text);
// Copies src into the padded field dst of len bytes and fills it up with blanks.
int toPaddedText(char* dst, const char* src, int len);

// Copies at most max characters and always terminates; dst holds max + 1 bytes.
int copyText(char* dst, const char* src, int max);
// Appends while the total length is below max; returns the new length.
int appendText(char* dst, const char* src, int max);
// Appends the number, after one blank when dst is not empty.
void appendInt(char* dst, int value, int max);
void appendFloat(char* dst, float value, int decimals, int max);
// 1-based position of part in text, 0 when absent.
int substringPosition(const char* text, const char* part);

} // namespace kalvot
