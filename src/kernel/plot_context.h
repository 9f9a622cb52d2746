// PlotContext: the library's state block, one per process (one per calling thread in
// thread mode), allocated zero-filled on the first library call.
#pragma once

#include "kernel/axis_settings.h"
#include "kernel/axis_system_state.h"
#include "kernel/base_date.h"
#include "kernel/colour_state.h"
#include "kernel/curve_state.h"
#include "kernel/font_state.h"
#include "kernel/image_state.h"
#include "kernel/legend_state.h"
#include "kernel/lighting_state.h"
#include "kernel/map_state.h"
#include "kernel/message_state.h"
#include "kernel/output_state.h"
#include "kernel/pen_state.h"
#include "kernel/plot_options.h"
#include "kernel/session_state.h"
#include "kernel/shield_state.h"
#include "kernel/text_state.h"
#include "kernel/view3d_state.h"

#include <type_traits>

// Blocks hung off the state block, each created on first use by its owner.
struct PdfWriter;
struct WmfState;
struct DepthSortStore;
struct ScreenDriverState;
struct WidgetState;
struct PointGrid;
struct LoadedImage;
struct TrueTypeFont;
struct PlyStore;
namespace kalvot {
class DrawObserver;
struct DeviceOperations;
} // namespace kalvot

struct PlotContext {
    SessionState session;
    MessageState message;
    ColourState colour;
    PenState pen;
    TextState text;
    AxisSettings axisSettings;
    OutputState output;
    AxisSystemState axisSystem;
    View3dState view3d;
    MapState map;
    CurveState curve;
    LegendState legend;
    PlotOptions plotOptions;
    FontState font;
    ShieldState shield;
    BaseDate baseDate;
    ImageState image;
    LightingState lighting;

    PdfWriter* pdfWriter;
    WmfState* wmfState;
    DepthSortStore* depthSortStore;
    ScreenDriverState* screenDriver;
    WidgetState* widgetState;
    PointGrid* pointGrid;
    LoadedImage* loadedImage;
    TrueTypeFont* trueTypeFont;
    PlyStore* plyStore;

    // The operations of the device dorude opened; null before and for a device it refused.
    const kalvot::DeviceOperations* deviceOperations;
    // The open device's own state for the plot (devices/device_state.h); null when it has none.
    void* deviceState;
    // A test's recorder of what the device dispatch draws; null in a real run.
    kalvot::DrawObserver* drawObserver;
};

// The block is made by zero-filled allocation, so it must stay a plain record.
static_assert(std::is_trivial_v<PlotContext> && std::is_standard_layout_v<PlotContext>);

namespace kalvot {

// Block store modes.
enum : int {
    StoreGetOrCreate = 0,
    StoreFree = 1,
    StoreStartThreads = 2,
    StoreEndThreads = 3,
    StoreSlot = 4
};

PlotContext* plotContextStore(int mode, int* status);
PlotContext* currentPlotContext();
void lockLibrary(int leave);
PlotContext* enterRoutine(int lo, int hi, const char* name);
PlotContext* enterRoutineTolerant(const char* name);

} // namespace kalvot
