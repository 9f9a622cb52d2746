// The widget font: the standard font's metrics and the cache of fonts chosen by swgfnt.
#pragma once

struct WidgetState;

namespace kalvot {

// Line height (character height plus external leading) and average character width of
// the screen's standard font, in pixels.
void standardFontMetrics(int* charHeight, int* charWidth);
// Ends the font choice when the outermost main widget has ended: the screen device
// context gets its own font back and is released, and every cached font is deleted.
void releaseFontCache(WidgetState* state);

} // namespace kalvot
