// The message pipeline: a text becomes at most 256 character codes with its accented letters
// composed, is placed by its upper-left corner and the text angle, and each code goes to
// drawCharacter; around it come the background box, the frame, the shield region, index
// mode (raised and lowered text), formula mode and the out-of-page warnings. Texts are
// measured by the same pipeline with nothing drawn. The axis, map and 3-D labels use the
// entry points here.
#pragma once

struct PlotContext;

namespace kalvot {

// Draws text with its upper-left corner at (x, y) in plot units without the origin shift;
// 999/999 continues at the current text position.
void drawMessage(PlotContext* ctx, const char* text, int x, int y);

// The upper-left corner of a text drawn at (x, y): the point itself, or for 999/999 the corner
// of a text that starts at the current text position.
void messageCorner(const PlotContext* ctx, int x, int y, float* cornerX, float* cornerY);

// drawMessage at the given angle and height, both back as they were afterwards; a point
// 999/999 is drawn at 1000/999 (this entry never continues at the text position).
void drawTextWithHeightAngle(PlotContext* ctx, const char* text, int x, int y, int angle,
                             int height);

// The length of text in plot units at the current settings (nlmess): from its start to the
// end of its farthest character without the gap behind it; 0 when it has no codes.
int messageLength(PlotContext* ctx, const char* text);

// The height above the base line, the depth below it and the width (messageLength) of text in
// plot units. In formula mode the height and depth are the formula's own.
void measureText(PlotContext* ctx, const char* text, int* height, int* depth, int* width);

// Moves the text position d plot units along the text.
void advanceTextPosition(PlotContext* ctx, float d);

// Draws value with the given decimals (as formatFloat writes it) at (x, y), as drawMessage.
void drawNumber(PlotContext* ctx, float value, int decimals, int x, int y);

// The character height (height without its range check) and the text angle in degrees (angle):
// the glyph scales are computed anew, and a hardware font follows.
void setCharacterHeight(PlotContext* ctx, int n);
void setTextAngle(PlotContext* ctx, int n);

// The rectangle that the background box, the frame and the shield region of a text take: its
// corner (x, y) and its extent along the text (width) and across it (height), for the text
// drawn with its upper-left corner at (x, y); raised and lowered say whether index mode
// raises or lowers part of it.
struct TextBox {
    int x, y;
    int width, height;
};
TextBox textBoxOf(PlotContext* ctx, const char* text, float x, float y, bool raised, bool lowered);

} // namespace kalvot
