/*
 * Picks the name of the plot file, creates the file under a free version of that name and closes
 * it at the end of the plot. openPlotFile sets up the line buffer before the stream, and a failure
 * of either leaves plotLevel at 0. closePlotFile goes the other way: it empties the line buffer
 * into the stream, closes the stream and then frees the buffer.
 */
#include "output/plot_file.h"

#include "devices/device_codes.h"
#include "devices/device_operations.h"
#include "kernel/device_services.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/output_buffer.h"
#include "output/plot_stream.h"

#include <cerrno>

#include <unistd.h>

namespace kalvot {

namespace {

constexpr int maxNameLength = 256;

// A name in state 1 is saved before versioning can alter it. Later plots, in state 2, start again
// from the saved name and not from the numbered one of the plot before.
void choosePlotFileName(PlotContext* ctx) {
    OutputState& o = ctx->output;
    if (o.userFileNameState == 1) {
        copyText(o.savedPlotFileName, o.plotFileName, maxNameLength);
        o.userFileNameState = 2;
    } else if (o.userFileNameState == 2) {
        copyText(o.plotFileName, o.savedPlotFileName, maxNameLength);
    } else {
        char extension[5];
        fileExtensionOfDevice(ctx->session.deviceCode, extension, 4);
        copyText(o.plotFileName, "kalvot.", maxNameLength);
        appendText(o.plotFileName, extension, maxNameLength);
    }
}

// A format that names something inside the file after the file (Java its class) makes the name
// fit first, and its versions keep to such names: "_" stands for the separator "-".
int versionedPlotFileName(PlotContext* ctx) {
    OutputState& o = ctx->output;
    const auto fitName = deviceOf(ctx).fileName;
    if (fitName == nullptr) return versionedFileName(ctx, o.plotFileName);
    fitName(o.plotFileName, maxNameLength);
    uint8_t separator = o.versionSeparator;
    // The change lasts for this one search; the caller's separator is put back whatever the
    // result.
    if (separator == 1) o.versionSeparator = 0;
    int result = versionedFileName(ctx, o.plotFileName);
    o.versionSeparator = separator;
    return result;
}

// Chooses the free version of the name and creates the file. Another program may create a
// file of the chosen name first: the next free version is chosen then.
int createVersionedPlotFile(PlotContext* ctx, PlotStream** file) {
    OutputState& o = ctx->output;
    char chosen[maxNameLength + 1];
    copyText(chosen, o.plotFileName, maxNameLength);
    for (;;) {
        const int result = versionedPlotFileName(ctx);
        if (result != 0) return result;
        *file = openPlotStream(ctx, o.plotFileName, true);
        // A null file with result 0 tells openPlotFile that creation failed for another reason,
        // which it reads from errno.
        if (*file != nullptr || errno != EEXIST) return 0;
        // Without this the next search would start from the name just lost and could build
        // kalvot_1_1.met instead of kalvot_2.met.
        copyText(o.plotFileName, chosen, maxNameLength);
    }
}

} // namespace

void openPlotFile(PlotContext* ctx) {
    SessionState& s = ctx->session;
    OutputState& o = ctx->output;
    choosePlotFileName(ctx);
    o.outputBufferCapacity = outputLineLength;
    o.outputBufferFill = 0;
    int code = s.deviceCode;
    if (code == VirtualRaster || code == WmfDevice || code == PdfDevice) return;
    // Codes 601 to 700 get a file but no line buffer.
    if ((code < 601 || code > 700) && !allocateOutputBuffer(ctx)) {
        warn(ctx, 53);
        s.plotLevel = 0;
        return;
    }
    lockLibrary(0);
    PlotStream* file = nullptr;
    int result = createVersionedPlotFile(ctx, &file);
    lockLibrary(1);
    if (result != 0 || file == nullptr) {
        // A versioning result comes first, since errno tells something only when a creation was
        // tried.
        warn(ctx, result != 0 ? result : errno == ENOMEM ? 53 : 36);
        freeOutputBuffer(ctx);
        s.plotLevel = 0;
        return;
    }
    o.plotFile = file;
}

bool closePlotFile(PlotContext* ctx) {
    OutputState& o = ctx->output;
    bool whole = true;
    if (o.plotFile != nullptr) {
        writeOutputRest(ctx);
        whole = closePlotStream(o.plotFile) == 0;
        o.plotFile = nullptr;
    }
    freeOutputBuffer(ctx);
    return whole;
}

bool plotFileIsStandardOutput(const PlotContext* ctx) {
    const PlotStream* file = ctx->output.plotFile;
    // POSIX open gives the lowest free descriptor, so a plot file can get number 1 when standard
    // output was closed before.
    return file != nullptr && file->fd == STDOUT_FILENO;
}

} // namespace kalvot
