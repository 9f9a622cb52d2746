// Case folding of fixed-length texts in place, and one-character classes. Characters are
// single bytes, codes above 127 read as Latin-1. Only the trimmed text is looked at: trailing
// blanks are never touched.
#pragma once

#include "kernel/fixed_text.h"

namespace enf {

using kalvot::FixedText;

// "a" to "z" become "A" to "Z" (in namespace enf, apart from the stream manipulator of std).
void uppercase(FixedText string);
// "A" to "Z" become "a" to "z".
void lowcase(FixedText string);
// As uppercase, and the small vowels with grave or acute accent of Italian become capitals
// without accent; lun receives the trimmed length.
void CaseFold(FixedText string, int& lun);
// uppercase / lowcase of string in place, and the converted text assigned to result (cut to
// its length or padded with blanks).
void fold(FixedText string, FixedText result);
void unfold(FixedText string, FixedText result);
// The character itself when it is "/", "*", "+" or "-", else a blank. ("operator" is a
// keyword of C++, hence the underscore.)
char operator_(char string);
// "U" for "A" to "Z", "L" for "a" to "z" and codes 224 to 255, else "X".
void case_inquiry(char ch1, char& r);

} // namespace enf
