// Opening and closing a plot: metafl chooses the device, dorude opens it with the plot file
// and resets every plotting parameter, kalfin writes the rest of the plot file, closes it
// and prints the end-of-run summary.
#include "control/end_banner.h"
#include "control/plot_defaults.h"
#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "devices/device_state.h"
#include "devices/engine_hooks.h"
#include "draw/pen_layer.h"
#include "formats/pdf_writer.h"
#include "formats/wmf_writer.h"
#include "kalvot.h"
#include "kernel/device_services.h"
#include "kernel/keywords.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/plot_file.h"
#include "output/plot_stream.h"
#include "platform/caller_exception.h"
#include "platform/observer.h"
#include "raster/loaded_image.h"
#include "raster/screen_driver_state.h"
#include "screen/user_callbacks.h"
#include "threed/depth_sort.h"
#include "threed/ply_export.h"
#include "threed/point_grid.h"
#include "widgets/screen_services.h"

#include <cerrno>
#include <cstdio>
#include <exception>

namespace kalvot {

namespace {

// Window option 31: callbacks receive their arguments by value (1) or by reference (0).
constexpr int callbacksByValueOption = 31;

// The page in plot units, the default axis lengths and corner, one page.
void setPageUnits(PlotContext* ctx) {
    SessionState& s = ctx->session;
    s.pageWidthUnits = truncateToInt(s.pageWidth / s.plotScale + 0.5f);
    s.pageHeightUnits = truncateToInt(s.pageHeight / s.plotScale + 0.5f);
    AxisSettings& a = ctx->axisSettings;
    a.defaultAxisLengthX = static_cast<int>((s.pageWidthUnits + 1) * 2 / 3.0 + 0.5);
    a.defaultAxisLengthY = static_cast<int>((s.pageHeightUnits + 1) * 2 / 3.0 + 0.5);
    AxisSystemState& axes = ctx->axisSystem;
    axes.defaultCornerX = (s.pageWidthUnits - a.defaultAxisLengthX) / 2;
    axes.defaultCornerY = s.pageHeightUnits - truncateToInt(0.5f + 300.0f / s.plotScale);
    ctx->output.pageCount = 1;
}

int colourModeByDevice(int code) {
    switch (code) {
    case PdfDevice:
    case EpsDevice:
    case PsDevice:
    case SvgDevice:
    case IpeDevice:
        return 2;
    default:
        return 0;
    }
}

void setWindowGeometry(SessionState& s) {
    s.windowPosX = s.windowPosY = 0;
    if (s.windowGeometryMode == 0) {
        bool landscape = s.pageWidthUnits > s.pageHeightUnits;
        s.windowWidth = landscape ? 853 : 603;
        s.windowHeight = landscape ? 603 : 853;
        return;
    }
    if (s.windowGeometryMode == 1) {
        s.windowPosX = s.userWindowGeometry[0];
        s.windowPosY = s.userWindowGeometry[1];
    }
    s.windowWidth = s.userWindowGeometry[2];
    s.windowHeight = s.userWindowGeometry[3];
}

// Opens the device; false (level 0) when it cannot be opened.
bool openDevice(PlotContext* ctx) {
    SessionState& s = ctx->session;
    selectDevice(ctx);
    if (ctx->deviceOperations == nullptr) {
        warnText(ctx, 36, s.formatKeyword);
        s.plotLevel = 0;
        return false;
    }
    if (s.deviceCode < 101) {
        setDeviceScale(ctx);
        return s.plotLevel != 0;
    }
    openPlotFile(ctx);
    if (s.plotLevel == 0) return false;
    startPlotOutput(ctx);
    if (s.plotLevel != 0) return true;
    // The device's start failed: the file it made is not kept. A file of that name that it
    // did not make (refused, or left alone for a document in memory) stays.
    freeDeviceState(ctx);
    const bool fileMade = ctx->output.plotFile != nullptr;
    closePlotFile(ctx);
    if (fileMade) std::remove(ctx->output.plotFileName);
    return false;
}

void openPlot(PlotContext* ctx) {
    SessionState& s = ctx->session;
    MessageState& m = ctx->message;
    OutputState& o = ctx->output;
    s.plotLevel = 1;
    s.vectorCount = 0;
    m.warningCount = m.nanPointCount = m.outOfScalingCount = 0;
    s.plotClosed = 0;
    ctx->pen.penPointCount = 0;
    ctx->pen.penKeptPoint = 0;
    s.colourMode =
        s.requestedColourMode == 4 ? colourModeByDevice(s.deviceCode) : s.requestedColourMode;
    if (s.deviceCode == 0) {
        s.deviceCode = GksmetDevice;
        copyText(s.formatKeyword, "GKSM", 4);
    }
    s.hostLittleEndian = 1;
    o.windowFontAvailable = 1;
    setPageUnits(ctx);
    o.plotFile = nullptr;
    setWindowGeometry(s);
    s.colourDepthBits = 8;
    if (!openDevice(ctx)) return;
    if (m.errorFileForced != 1 && m.errorFileMode == 0) o.errorStream = stdout;
    setDefaults(ctx);
    if (s.firstColourMode == -1) s.firstColourMode = s.colourMode;
    if (s.deviceCode < 201 && s.colourDepthBits > 8 && s.externalWindowOption == 0 &&
        s.colourMode != s.firstColourMode)
        erasePage(ctx);
    windowOption(ctx, callbacksByValueOption, 1);
}

// Closes the warning file when it is open; warnings go to standard output again.
void closeWarningFile(PlotContext* ctx) {
    MessageState& m = ctx->message;
    OutputState& o = ctx->output;
    if (m.errorFileOpen == 1) {
        if (o.warningStream == o.errorStream) o.warningStream = stdout;
        if (o.errorStream != nullptr && o.errorStream != stdout) std::fclose(o.errorStream);
        o.errorStream = nullptr;
        m.errorFileOpen = 0;
    }
    if (m.warningUnit == 17) {
        m.warningUnit = 6;
        o.warningStream = stdout;
    }
}

void endOfRunSummary(PlotContext* ctx, int bannerMode) {
    MessageState& m = ctx->message;
    bool printed = false;
    if (m.errorFileForced == 1 || m.errorFileMode != 0) {
        if (m.errorFileOpen == 1) bannerMode += 10;
        if (ctx->session.endBannerWanted == 2) {
            openErrorFile(ctx);
            lockLibrary(0);
            printEndBanner(ctx, bannerMode);
            lockLibrary(1);
            printed = true;
        }
        closeWarningFile(ctx);
    }
    if (printed) return;
    if (m.errorFileForced == 1) {
        endOfRunProtocol(ctx, bannerMode);
    } else {
        lockLibrary(0);
        printEndBanner(ctx, bannerMode);
        lockLibrary(1);
    }
}

void closePlot(PlotContext* ctx) {
    SessionState& s = ctx->session;
    int bannerMode = 1;
    std::exception_ptr passing;
    try {
        flushPolyline(ctx);
        endRenderStates(ctx, bannerMode);
        endPlotOutput(ctx, &bannerMode);
    } catch (const win::ObserverUnwind&) {
        throw;
    } catch (const win::CallerException&) {
        // The program's exception from a callback that the page's wait ran: the plot still ends
        // as ever, and then the exception goes on to the program's catch around kalfin.
        passing = std::current_exception();
        bannerMode = 0;
    } catch (...) {
        // An end that cannot have its memory still ends the plot, so that the next one opens:
        // the unfinished file is reported (warning 53) and removed as a file that could not be
        // written whole, and an unfinished PDF document goes with its writer.
        if (ctx->output.plotFile != nullptr)
            streamFail(ctx->output.plotFile, ENOMEM);
        else
            warn(ctx, 53);
        if (ctx->pdfWriter != nullptr && ctx->pdfWriter->documentOpen == 1) freePdfMemory(ctx);
    }
    freeDeviceState(ctx);
    // A plot file that could not be written whole has been reported and removed.
    if (!closePlotFile(ctx)) bannerMode = 0;
    freeTrueTypeFont(ctx);
    s.plotLevel = 0;
    s.plotClosed = 1;
    endOfRunSummary(ctx, bannerMode);
    if (passing) std::rethrow_exception(passing);
    if (s.deviceCode < 101) deliverWindowCallback(ctx);
}

} // namespace

void freeEngineBlocks(PlotContext* ctx) {
    freeDeviceState(ctx);
    freeWmfState(ctx);
    freeScreenDriverState(ctx);
    freeLoadedImage(ctx);
    // tffont selects a font at any level, also before a plot is opened.
    freeTrueTypeFont(ctx);
    int status = 0;
    depthSortControl(ctx, DepthSortFree, 0, &status);
    freePlyStore(ctx);
    const int release = PointGridRelease;
    pointGridControl(ctx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                     &release, &status);
}

} // namespace kalvot

using namespace kalvot;

extern "C" {

void metafl(const char* keyword) {
    PlotContext* ctx = enterRoutine(0, 0, "metafl");
    if (ctx == nullptr) return;
    int code = deviceCodeOfFormat(ctx, keyword);
    if (code == 0) return;
    SessionState& s = ctx->session;
    s.deviceCode = code == 101 ? ScreenWindow : code;
    char key[5];
    copyText(key, keyword, 4);
    upperCaseText(key);
    copyText(s.formatKeyword, key, 4);
    s.formatChosen = 1;
}

void dorude(void) {
    PlotContext* ctx = enterRoutine(0, 0, "dorude");
    if (ctx != nullptr) openPlot(ctx);
}

void kalfin(void) {
    PlotContext* ctx = enterRoutine(1, 3, "kalfin");
    if (ctx != nullptr) closePlot(ctx);
}

void winini(void) {
    PlotContext* ctx = enterRoutine(0, 0, "winini");
    if (ctx != nullptr) ctx->message.errorFileForced = 1;
}

void qqlang(int value) {
    PlotContext* ctx = enterRoutine(1, 3, "qqlang");
    if (ctx != nullptr) windowOption(ctx, callbacksByValueOption, value);
}

void erase(void) {
    PlotContext* ctx = enterRoutine(1, 3, "erase");
    if (ctx != nullptr) erasePage(ctx);
}

void sendbf(void) {
    PlotContext* ctx = enterRoutine(0, 3, "sendbf");
    if (ctx == nullptr || ctx->session.plotLevel == 0) return;
    flushPolyline(ctx);
    if (ctx->session.deviceCode < 201) refreshWindows(ctx);
}

void winupd(void) {
    PlotContext* ctx = enterRoutine(0, 3, "winupd");
    if (ctx != nullptr && ctx->session.deviceCode < 201) refreshWindows(ctx);
}

} // extern "C"
