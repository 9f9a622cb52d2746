// The calculator's colours by small integer codes: each routine sets the background or the
// text colour of the widgets created next. A code outside the table changes nothing and is
// reported on the console.
#pragma once

namespace enf {

// Codes 1 to 26 are background colours; 99 returns every widget colour to the toolkit's
// defaults.
void Back_color(int& color);
// Codes 1 to 11 are text colours.
void Char_color(int& color);

// Back_color and Char_color for a code given by value, as the screens write their codes.
inline void background(int code) {
    Back_color(code);
}
inline void textColour(int code) {
    Char_color(code);
}

} // namespace enf
