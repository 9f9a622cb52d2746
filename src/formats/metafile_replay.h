// The library's own metafiles played back into the current plot: the GKSMET text metafile and
// the binary CGM, each scaled into a window of the page and drawn through the device dispatch.
#pragma once

struct PlotContext;

namespace kalvot {

enum ReplayStatus : int {
    ReplayDone = 0,
    ReplayCannotOpen = -1,
    ReplayIncomplete = -2, // a GKSMET file without its end code (what was read stays drawn)
    ReplayBadFormat = -3,  // a picture without extent: nothing is drawn
    ReplayCutShort = -4,   // a CGM file that ends before END METAFILE
    ReplayUnreadable = -5, // a number or a line the format cannot hold: the replay ends there
};

// Replays a GKSMET file into the window (x, y, w, h) in plot units, keeping its proportions and
// standing on the window's bottom edge.
int replayGksmet(PlotContext* ctx, const char* name, float x, float y, float w, float h);

// Replays the polylines and line colours of a CGM file into the window (x, y, w, h) in plot
// units, keeping its proportions and standing on the window's bottom edge.
int replayCgm(PlotContext* ctx, const char* name, float x, float y, float w, float h);

} // namespace kalvot
