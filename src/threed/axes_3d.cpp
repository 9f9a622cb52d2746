#include "threed/axes_3d.h"

namespace kalvot {

// The box's axes are not drawn yet: the axis system is set up and its projection holds.
void drawBackPlanes3d(PlotContext*, float, float, float, float, float, float, float, float, float,
                      float, float, float) {}

int drawAxes3d(PlotContext*, float, float, float, float, float, float, float, float, float, float,
               float, float) {
    return 0;
}

} // namespace kalvot
