// The file type and the two metafile replays on any bytes, written to a file of the target's
// directory and drawn onto a memory raster of RGBA pixels: the type is one of the codes, an
// image's size is not negative, and each replay ends with one of its statuses; then incfil on
// the same file. The replays draw into a window inside the page and into one so far beyond it
// that every point lies at the end of the range of int; the raster's lines are plain, clipped
// or anti-aliased as the input's length chooses.
#include "formats/metafile_replay.h"
#include "fuzz_input.h"
#include "raster/file_type.h"
#include "raster/screen_driver_state.h"
#include "raster_plot.h"

#include <cstdio>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = [] {
        PlotContext* c = openRasterPlot(true);
        ScreenDriverState* s = c->screenDriver;
        s->clipRect[0] = 3;
        s->clipRect[1] = 2;
        s->clipRect[2] = 60;
        s->clipRect[3] = 45;
        return c;
    }();
    ScreenDriverState* s = ctx->screenDriver;
    s->antiAliasOn = size & 1 ? 1 : 0;
    s->clipRectOn = size & 2 ? 1 : 0;
    const std::string name = fuzzDirectory().file("input");
    std::FILE* f = std::fopen(name.c_str(), "wb");
    FUZZ_CHECK(f != nullptr);
    if (size > 0) std::fwrite(data, 1, size, f);
    std::fclose(f);
    int w = -1, h = -1;
    const int type = detectFileType(ctx, name.c_str(), &w, &h);
    FUZZ_CHECK(type >= FileNoLine && type <= FileTiffFiveSamples);
    if (type == FileBmp || type == FileGif || type == FilePng || type == FileTiff ||
        type == FileTiffFiveSamples)
        FUZZ_CHECK(w >= 0 && h >= 0);
    else
        FUZZ_CHECK(w == -1 && h == -1);
    // The GKSMET and the CGM window inside the page, then both beyond it.
    const struct {
        float x, y, w, h;
    } windows[][2] = {{{10.0f, 20.0f, 300.0f, 200.0f}, {-5.0f, 0.0f, 3000.0f, 2000.0f}},
                      {{-1e12f, -1e12f, 3e12f, 2e12f}, {-1e12f, -1e12f, 3e12f, 2e12f}}};
    for (const auto& at : windows) {
        const int gksmet = replayGksmet(ctx, name.c_str(), at[0].x, at[0].y, at[0].w, at[0].h);
        FUZZ_CHECK(gksmet >= ReplayUnreadable && gksmet <= ReplayDone &&
                   gksmet != ReplayCannotOpen && gksmet != ReplayCutShort);
        const int cgm = replayCgm(ctx, name.c_str(), at[1].x, at[1].y, at[1].w, at[1].h);
        FUZZ_CHECK(cgm >= ReplayUnreadable && cgm <= ReplayDone && cgm != ReplayCannotOpen &&
                   cgm != ReplayIncomplete);
    }
    // The same file through incfil, which tells its kind and puts images and metafiles alike
    // into the plot, or warns.
    incfil(name.c_str());
    return 0;
}
