// The widget font: the standard font's metrics and the cache of fonts chosen by swgfnt.
#pragma once

struct WidgetState;

namespace kalvot {

// Line height (character height plus external leading) and average character width of
// the screen's standard font, in pixels.
void standardFontMetrics(int* charHeight, int* charWidth);
// In a main widget of a given size, a label's or push button's text wider than the part of
// its control that shows it (measured as shown: "&&" as one '&', a mnemonic's '&' as none) gets the
// largest size of the widget's font, down to two thirds of the size chosen, at which it fits: such
// windows were laid out in pixels for fonts narrower than those that take their place here.
void fitWidgetText(WidgetState* state, int index);
// Ends the font choice when the outermost main widget has ended: the screen device
// context gets its own font back and is released, and every cached font is deleted.
void releaseFontCache(WidgetState* state);

} // namespace kalvot
