// Regions of the state block whose fields belong to the plotting subsystems that are not
// built yet. Each keeps its place in the block; its owner gives it fields (in a header of
// its own) when it is built.
#pragma once

struct ColourState {};
struct PenState {};
struct TextState {};
struct AxisSettings {};
struct AxisSystemState {};
struct View3dState {};
struct MapState {};
struct CurveState {};
struct LegendState {};
struct PlotOptions {};
struct FontState {};
struct ShieldState {};
struct BaseDate {};
struct ImageState {};
struct LightingState {};
