// Numbers read from the start of a widget's text, as the value getters read them.
#pragma once

namespace kalvot {

// A decimal integer at the start of text after white space; 0 without digits. Values
// beyond 32 bits stop at the largest one of their sign.
int readInteger(const char* text);
// A decimal number at the start of text after white space: sign, digits with a decimal
// point, an exponent; 0 when nothing can be read.
float readFloat(const char* text);
// Whether text begins, after white space, with a number that readFloat reads.
bool startsWithNumber(const char* text);

} // namespace kalvot
