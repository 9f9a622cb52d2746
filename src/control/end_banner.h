// The end-of-run summary of kalfin: a framed banner on the warning stream, or the same facts
// in a message box once winini asked for the warning file. bannerMode is 1 when a plot file
// was written, plus 10 when the warning file was open.
#pragma once

struct PlotContext;

namespace kalvot {

void printEndBanner(PlotContext* ctx, int bannerMode);
void endOfRunProtocol(PlotContext* ctx, int bannerMode);

} // namespace kalvot
