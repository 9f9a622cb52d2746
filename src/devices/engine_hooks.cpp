// The steps of plot control whose layers have nothing to do yet: no graphics windows, 3-D,
// image or transparency states, or TrueType fonts exist in this build, so each step leaves the
// plot as it is.
#include "devices/engine_hooks.h"

#include "kernel/plot_context.h"

#include <cstring>

namespace kalvot {

void setDeviceScale(PlotContext*) {}

// No screen page to copy: the image writers report "Not enough memory" and write nothing.
void screenImageMode(PlotContext*, int, int* status) {
    *status = 1;
}
void screenReadPixels(PlotContext*, uint8_t* bytes, int, int, int w, int h, int rgb) {
    std::memset(bytes, 0, static_cast<size_t>(w) * static_cast<size_t>(h) * (rgb == 1 ? 3 : 1));
}
void screenWritePixelRow(PlotContext*, const uint8_t*, int, int, int, int) {}
void screenImageFile(PlotContext*, PlotStream*, const char*, int, int* status) {
    *status = 1;
}

void endRenderStates(PlotContext*, int) {}
void freeTrueTypeFont(PlotContext*) {}
void enterLeaveTransparency(PlotContext*, int) {}

} // namespace kalvot
