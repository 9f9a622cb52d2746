// Number-to-text conversion of the calculator's utilities: integers as their decimal digits,
// floating-point values in fixed-point notation with eleven significant digits.
//
// Results are fixed-length texts padded with blanks, given as a span over the caller's
// characters: the produced text is cut to the span's length or padded with blanks.
#pragma once

#include <span>

namespace enf {

// Decimal form of num ("-" before a negative value), left-adjusted in 11 characters.
void DIntToDecimal(std::span<char, 11> result, int num);
// Decimal form of num, left-adjusted in result.
void DIntToChar(std::span<char> result, int num);
// rdata right-adjusted in a 13-character fixed-point field with 11 - n decimals (n the digits
// of its integer part, at least 1 decimal); 13 asterisks when the value does not fit there or
// is not finite.
void Real8ToChar(std::span<char> result, double rdata);
// Real8ToChar of the widened value, left-adjusted; dec_lenmax is accepted and not used.
void Real4ToChar(std::span<char> result, float rdata, int dec_lenmax);
// The first 11 characters of the Real8ToChar field of data.
void DecimalToAscii(double data, std::span<char, 11> c11);

} // namespace enf
