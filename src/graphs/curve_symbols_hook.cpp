// The symbol layer is not part of this build: curves carry no symbols.
#include "graphs/curves.h"

namespace kalvot {

void drawCurveSymbols(PlotContext*, const float*, const float*, int) {}

} // namespace kalvot
