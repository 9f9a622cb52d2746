// Steps of plot control that other layers of the engine carry out: the defaults of their
// settings, the screen driver, the 3-D and image states and the TrueType font. Each is an
// empty function in engine_hooks.cpp until its layer defines it.
#pragma once

struct PlotContext;

namespace kalvot {

// The plot defaults, in the order setDefaults calls them; each sends its setting to the
// open device, except the text height and angle, which belong to the stroked default font
// that kalalf chooses at the end (a hardware font of the previous plot is not sent).
void defaultLineStyle(PlotContext* ctx);                   // myline with the pattern {1}
void defaultCharacterHeight(PlotContext* ctx, int height); // the character height
void defaultTextAngle(PlotContext* ctx);                   // the text angle 0
void setShadingPattern(PlotContext* ctx, int pattern);     // pattern 0 to 17 or a code
void resetScreenOptions(PlotContext* ctx);                 // window option 99
void defaultLineWidth(PlotContext* ctx);                   // linwid 1
void defaultAlphabet(PlotContext* ctx);                    // kalalf

// The screen driver: opens a graphics window (codes below 101) and sets the device scale;
// sets a window option (31: callbacks receive their arguments by value when 1).
void setDeviceScale(PlotContext* ctx);
void windowOption(PlotContext* ctx, int code, int value);

// At kalfin: closes open depth-sorted polygons, the z-buffer, image mode and transparency
// groups, and ends the PLY collection (bannerMode 1 discards it).
void endRenderStates(PlotContext* ctx, int bannerMode);
void freeTrueTypeFont(PlotContext* ctx);

// The fill, frame and shield layer, as texts and axis systems use it. Coordinates are plot
// units without the origin shift (the layer adds it).
// Fills the polygon of n points in the current colour by the current shading pattern; the
// arrays are work space.
void fillPolygon(PlotContext* ctx, float* x, float* y, int n);
// Fills the rectangle (x1, y1) to (x2, y2) in a colour value, solid.
void fillRectangle(PlotContext* ctx, float x1, float y1, float x2, float y2, int colour);
// Fills the n-point outline of a glyph in outlineX, outlineY (origin shift included) when
// filled glyphs are on.
void fillGlyphOutline(PlotContext* ctx, int n);
// A frame of |thickness| lines around the rectangle from (x, y) to (x + w - 1, y + h - 1),
// outwards for a positive thickness, rotated by angle degrees about (x, y).
void drawFrame(PlotContext* ctx, int x, int y, int w, int h, int thickness, float angle);
// An elliptic arc around (xc, yc) from startAngle to endAngle degrees, rotated by rotation
// degrees, dashed as the current line (keepDashes 1) or solid, and filled when the current
// shading pattern fills; closeSector 1 closes a partial arc through the centre.
void drawEllipseArc(PlotContext* ctx, int xc, int yc, int r1, int r2, float startAngle,
                    float endAngle, float rotation, int keepDashes, int closeSector);
// Defines the shield region of shlrct: the rectangle (x, y, w, h) rotated by angle degrees.
void shieldRectangle(PlotContext* ctx, int x, int y, int w, int h, float angle);

} // namespace kalvot
