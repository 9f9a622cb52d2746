// The file type and the two metafile replays on any bytes, written to a file of the target's
// directory and drawn onto a memory raster: the type is one of the codes, an image's size is not
// negative, and each replay ends with one of its statuses; then incfil on the same file.
#include "formats/metafile_replay.h"
#include "fuzz_input.h"
#include "raster/file_type.h"
#include "raster_plot.h"

#include <cstdio>

using namespace kalvot;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlotContext* ctx = openRasterPlot(false);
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
    const int gksmet = replayGksmet(ctx, name.c_str(), 10.0f, 20.0f, 300.0f, 200.0f);
    FUZZ_CHECK(gksmet >= ReplayBadFormat && gksmet <= ReplayDone && gksmet != ReplayCannotOpen);
    const int cgm = replayCgm(ctx, name.c_str(), -5.0f, 0.0f, 3000.0f, 2000.0f);
    FUZZ_CHECK(cgm >= ReplayCutShort && cgm <= ReplayDone && cgm != ReplayCannotOpen &&
               cgm != ReplayIncomplete);
    // The same file through incfil, which tells its kind and puts images and metafiles alike
    // into the plot, or warns.
    incfil(name.c_str());
    return 0;
}
