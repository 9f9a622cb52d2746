// The character codes of a message: decoding its bytes (one byte a code, or UTF-8 in
// character set 6), encoding codes back to UTF-8, and the composition of accented letters
// from an escape character and a base letter.
#pragma once

struct PlotContext;

namespace kalvot {

// The most codes a message holds.
inline constexpr int maxMessageCodes = 256;

// Decodes the terminated text into at most max codes: each byte a code, or UTF-8 with
// characterSet 6 (overlong forms accepted). Trailing blanks are dropped from the count, so a
// text of blanks gives 0. A text of more than max codes gives -2 and a malformed UTF-8
// sequence -1, each after warning 174 with its own text.
int decodeText(PlotContext* ctx, const char* bytes, int* codes, int max, int characterSet);

// Writes n codes as bytes and a terminating zero into out (capacity bytes): one byte a code
// unless characterSet is 6, else UTF-8 of up to four bytes. The number of bytes written
// without the zero, or -1 after warning 174 when a code needs more than four bytes or the
// bytes do not fit.
int encodeUtf8(PlotContext* ctx, const int* codes, int n, char* out, int capacity,
               int characterSet);

// Replaces each pair of an active accent escape character (accentChars) and a base letter of
// its group by the accented letter of the character set, and a doubled escape character by
// one; count shrinks by one per pair. An escape character followed by anything else stays,
// after warning 18 naming that character. Nothing happens unless accentMode is on, nor in
// the Cyrillic and Greek character sets 4, 5 and 7.
void composeAccents(PlotContext* ctx, int* codes, int* count);

// Removes every blank of the first n bytes of text in place and terminates it; the new
// length.
int removeBlanks(char* text, int n);

} // namespace kalvot
