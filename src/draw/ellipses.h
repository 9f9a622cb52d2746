// Ellipses, circles, elliptic arcs and sectors as polygons through the pen, filled with the
// current shading pattern.
#pragma once

struct PlotContext;

namespace kalvot {

// The arc of the ellipse about (xc, yc) with radii r1 (along x) and r2 (along y), plot units,
// from startAngle to endAngle degrees (counter-clockwise on the page from the x axis; an end
// at or before the start goes round once more), turned by rotation degrees. Its outline is
// drawn when areaOutline is 1, dashed with the current pattern when keepDashes is 1, else
// solid; a partial arc is closed through the centre (a sector) when closeSector is 1 or the
// shading pattern fills, and the area filled with that pattern. A radius below 1 is refused
// with warning 2.
void drawEllipseArc(PlotContext* ctx, int xc, int yc, int r1, int r2, float startAngle,
                    float endAngle, float rotation, int keepDashes, int closeSector);

} // namespace kalvot
