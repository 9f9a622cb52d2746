// The formula typesetter's two-dimensional constructs: fractions, roots with an index, lines
// over and under a group, vectors, and brackets stretched to their contents or enlarged by a
// factor. Each step runs inside the typesetter's main loop on its pass state; those that can
// fail return 1 after their warning, else 0.
#pragma once

#include "text/tex_typesetting.h"

namespace kalvot {

int startFraction(TexPass& p);
void startNumerator(TexPass& p, TexGroup& group);
int endNumerator(TexPass& p, const TexGroup& group);
void startDenominator(TexPass& p, TexGroup& group);
void endDenominator(TexPass& p, const TexGroup& group);

int startRoot(TexPass& p);
void startRootIndex(TexPass& p);
int endRootIndex(TexPass& p);
void endRadicand(TexPass& p, const TexGroup& group);
// The root sign before a radicand of width w, top and depth, seen from (x, y).
void drawRootSign(PlotContext* ctx, float x, float y, float w, float top, float depth, float extra);

// kind: the operator code of "overline", "underline" or "vec".
int startLine(TexPass& p, int kind);
void endLine(TexPass& p, const TexGroup& group);

int leftBracket(TexPass& p);
int rightBracket(TexPass& p);
// "big", "Big", "bigg", "Bigg" and "low": a bracket enlarged by factor.
int bigBracket(TexPass& p, float factor);
// The factor of a bracket size name, or 0 when name is none.
float bracketSizeFactor(const char* name);
// After a bracket's glyph: its height, baseline and spaces come back.
void finishBracket(TexPass& p, int code);

} // namespace kalvot
