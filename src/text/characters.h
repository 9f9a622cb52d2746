// One character of a text: drawCharacter maps its code to a glyph of the current alphabet,
// draws it in the current font (stroked glyphs through the pen buffer, or a character of the
// selected hardware font) at the text position, and advances the position by its width and
// gap. The stroked glyphs are read from the current alphabet's tables here.
#pragma once

#include "text/stroked_glyph_records.h"

#include <cstdint>

struct PlotContext;

namespace kalvot {

// Points of the outline buffer of filled glyphs (FontState::outlineX, outlineY).
inline constexpr int glyphOutlineSize = 200;

// The cell of fixed-width text in plot units.
float fixedCell(const PlotContext* ctx);

// Draws one code at (textX, textY) and advances; nothing is drawn while measureOnly is 1,
// but the position advances all the same.
void drawCharacter(PlotContext* ctx, int code);

// 1 when clipCircleOption is on and the centre of a character of the given half width and
// half height at the text position (x, y) lies outside the clip circle, else 0.
int outsideClipCircle(const PlotContext* ctx, float x, float y, float halfWidth, float halfHeight);

// The run at position of the record that starts at word recordStart of the current stroke
// table; position moves past it.
StrokeRun readStrokeRun(const PlotContext* ctx, int recordStart, int* position, float scale);

// The width in plot units of the glyph record of length words at recordStart, its runs' offsets
// scaled by scale. With fixed width the result is the rest of the fixed cell after the position
// has advanced by half the cell's room, which centres the glyph.
float measureStrokedGlyph(PlotContext* ctx, int recordLength, int recordStart, float scale);

// Draws a run of n points of the current coordinate tables (xs: packed words, or x words with
// ys the y words of an unpacked alphabet) at the text position, each point plus (dx, dy) times
// (sx, sy), slanted, sheared and rotated with the text.
void drawStrokedRuns(PlotContext* ctx, const std::int16_t* xs, const std::int16_t* ys, int n,
                     float dx, float dy, float sx, float sy);

// As drawStrokedRuns, and appends the run's points to the outline buffer at *count, with the
// last point before the run repeated after it so that the runs of a glyph form one closed
// outline. False, leaving the buffer and *count as they were, when the points would not fit
// (the run is drawn all the same).
bool addGlyphOutlineRun(PlotContext* ctx, const std::int16_t* xs, const std::int16_t* ys, int n,
                        float dx, float dy, float sx, float sy, int* count);

} // namespace kalvot
