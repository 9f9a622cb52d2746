// incfil: a file put into the current plot, its kind told by its first bytes.
#include "devices/device_codes.h"
#include "draw/frames.h"
#include "draw/pen_layer.h"
#include "formats/image_mode.h"
#include "formats/metafile_replay.h"
#include "kalvot.h"
#include "kernel/plot_context.h"
#include "kernel/warnings.h"
#include "raster/file_type.h"

#include <filesystem>
#include <system_error>

namespace kalvot {

namespace {

bool isImage(int type) {
    return type == FileBmp || type == FileGif || type == FilePng || type == FileTiff ||
           type == FileTiffFiveSamples;
}

// Images go onto the devices that hold pixels or take a raster: screens, PostScript, PDF and the
// image devices.
bool takesImages(int deviceCode) {
    return deviceCode <= 100 || (deviceCode >= 501 && deviceCode <= 700);
}

} // namespace

} // namespace kalvot

using namespace kalvot;

extern "C" void incfil(const char* name) {
    PlotContext* ctx = enterRoutine(1, 3, "incfil");
    if (ctx == nullptr) return;
    // The plot's own file grows with every line drawn again from it: its replay would never
    // reach the end, filling the disk. It is refused as a file that cannot be read.
    std::error_code ignored;
    if (name != nullptr && ctx->output.plotFileName[0] != '\0' &&
        std::filesystem::equivalent(name, ctx->output.plotFileName, ignored)) {
        warn(ctx, 36);
        return;
    }
    int pixelWidth = 0, pixelHeight = 0;
    const int type = detectFileType(ctx, name, &pixelWidth, &pixelHeight);
    if (type == FileCannotOpen) {
        warn(ctx, 36);
        return;
    }
    if (type == FileNoLine || type == FilePrinterR || type == FileHpgl || type == FilePostScript) {
        warn(ctx, 56);
        return;
    }
    const SessionState& s = ctx->session;
    const bool image = isImage(type);
    if (image && !takesImages(s.deviceCode)) {
        warn(ctx, 40);
        return;
    }
    const ImageFileOptions& o = ctx->output.imageFiles;
    int window[4] = {0, 0, s.pageWidthUnits + 1, s.pageHeightUnits + 1};
    if (o.includeWindowOn == 1)
        for (int i = 0; i < 4; ++i) window[i] = o.includeWindow[i];
    const float x = static_cast<float>(window[0]), y = static_cast<float>(window[1]);
    const float w = static_cast<float>(window[2]), h = static_cast<float>(window[3]);
    int status = ReplayDone;
    if (type == FileGksmet || type == FileCgm) {
        flushPolyline(ctx);
        status = type == FileGksmet ? replayGksmet(ctx, name, x, y, w, h)
                                    : replayCgm(ctx, name, x, y, w, h);
        switch (status) {
        case ReplayCannotOpen:
        case ReplayCutShort:
        case ReplayUnreadable:
            warn(ctx, 36);
            break;
        case ReplayIncomplete:
            setUserMessage(ctx, "The GKSMET file is not complete!");
            warn(ctx, 122);
            break;
        case ReplayBadFormat:
            warn(ctx, 56);
            break;
        default:
            break;
        }
    } else {
        // The image routines report their own failures.
        if (includeImageFile(ctx, name, type, window[0], window[1], window[2], window[3],
                             pixelWidth, pixelHeight) != 0)
            return;
    }
    // A file that could not be taken leaves the page as it was; an incomplete one stays drawn.
    if (status != ReplayDone && status != ReplayIncomplete) return;
    const int thickness = ctx->axisSystem.frameThickness;
    if (thickness == 0) return;
    if (image && ctx->axisSystem.includeImageMode == 2 &&
        !(s.deviceCode >= 501 && s.deviceCode <= 600))
        return;
    drawFrame(ctx, window[0], window[1], window[2], window[3], thickness, 0.0f);
}
