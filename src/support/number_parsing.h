// Text-to-number parsing of the calculator and its utilities, and one-character digit tests.
//
// The float parsers report nothing: a text they cannot read gives 0, the same as the text 0.
// Their value is a digit-by-digit sum in 64-bit arithmetic, not a correctly rounded decimal
// conversion.
#pragma once

#include "kernel/fixed_text.h"

#include <cstdint>

namespace enf {

using kalvot::ConstFixedText;
using kalvot::FixedText;

// The value of a text of any length (its first 256 characters): TABs and double quotes are
// blanks, "," is a decimal point, one leading "-" is the sign.
double CharToReal(ConstFixedText strin);

// CharToReal of the first 30 characters of the left-adjusted text, as a 32-bit or 64-bit float.
void ascreal(ConstFixedText car, float& rval);
// The value that ascreal gives the text of the digits of whole, a point, and the `decimals`
// digits of fraction (at most 15 on each side), for a reader that took the digits itself.
float plainDecimal(int64_t whole, int64_t fraction, int decimals);
void ascreal8(ConstFixedText car, double& rval);
// The same with every "," deleted first (a thousands separator, never a decimal point).
void ascreal_comma(ConstFixedText car, float& rval);
void ascreal_comma8(ConstFixedText car, double& rval);

// Integer value of at most nine characters. The text is left-adjusted, its leading "-" is
// removed and its points are blanked, in place. A longer text gets a console line.
int CharToDInt(FixedText string);
// Integer value of the whole text; the text is left-adjusted and its leading "-" removed, in
// place. ier is always 0.
int DecimalToDint(FixedText strin, int& ier);

// True for "0" to "9" and ".".
void cifra_si_no(char ch1, bool& risultato);
// True for every character but "." "0" to "9" "-" "+".
bool is_not_digit(char ch);
// True for every character but "." "0" to "9" "-" "+" "*" "/" "(" ")".
bool is_not_digit2(char ch);
// True for "." "0" to "9" "-" "+".
bool is_digit(char ch);

} // namespace enf
