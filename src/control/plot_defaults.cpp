/*
 * Puts the parameter regions of a plot context back to the values a new plot starts with. One
 * entry routine loads the line style and colour table, sets the warning streams, runs a reset
 * helper for each region, and ends with the screen options, line width and alphabet. Several
 * defaults are computed from the plot scale, the page size in plot units and the default axis
 * lengths and corner, so openPlot must have set these and opened the device first. Choices a
 * program made earlier in the fields reset here are lost.
 */
#include "control/plot_defaults.h"

#include "devices/device_codes.h"
#include "devices/engine_hooks.h"
#include "draw/colour_tables.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace kalvot {

namespace {

// T is deduced from both the array and the value, so the two types must agree exactly: a float
// array needs 0.0f, not 0. The length comes from the array type, so a pointer does not compile.
template <typename T, size_t N> void fill(T (&array)[N], T value) {
    std::fill(std::begin(array), std::end(array), value);
}

// A length of page units in plot units, so that the defaults keep their size on the page.
int pageLength(const PlotContext* ctx, float pageUnits) {
    return roundByPageScale(ctx, pageUnits);
}

void resetSessionDefaults(PlotContext* ctx) {
    SessionState& s = ctx->session;
    s.originShiftX = s.originShiftY = 0;
    // The clip window starts as the whole page, from 0,0 to the page size that setPageUnits worked
    // out.
    s.clipWindow[0] = s.clipWindow[1] = 0;
    s.clipWindow[2] = s.pageWidthUnits;
    s.clipWindow[3] = s.pageHeightUnits;
    s.clipHold = s.axisClipOption = 0;
    // 1 lets the summary appear at kalfin and 0 suppresses it. With a warning file asked for, 2
    // makes endOfRunSummary print the banner before that file is closed.
    s.endBannerWanted = 1;
    s.screenEndMode = 0;
    s.screenEndParameter = 0;
    s.screenEndDelay = 10000;
    s.originAtBottom = 0;
    s.zBufferRasterFactor = 1.5f;
    s.deviceOffsetX = 0.0f;
    s.softwareZBufferAllowed = s.depthSortAllowed = 1;
    ctx->output.replayOption = 0;
}

void resetPenDefaults(PlotContext* ctx) {
    PenState& p = ctx->pen;
    p.lineStyle = 0;
    p.lineWidth = 1;
    p.lineJoin = 2;
    p.lineCap = 2;
    p.miterLimit = 2.0f;
    p.hiddenLineMode = 0;
    p.hiddenLineStage = 0;
    p.dashInGap = 0;
    p.dashElement = 1;
    p.dashColourIndex = 1;
    // The dash state stands at the start of its first element: dashRemaining equals
    // dashPattern[0].
    p.dashPattern[0] = 1;
    p.dashRemaining = 1.0f;
    // Points still gathered are dropped, not drawn; openPlot clears the same two fields before it
    // opens the device.
    p.penPointCount = 0;
    p.penKeptPoint = 0;
    p.symbolAngle = 0.0f;
}

void resetShieldDefaults(PlotContext* ctx) {
    ShieldState& sh = ctx->shield;
    sh.affineTransformOn = 0;
    // A count of 0 is enough to forget the regions; their entries are not touched.
    sh.shieldRegionCount = 0;
    sh.definingShieldClass = 0;
    sh.blankingFill = 0;
    fill(sh.classShieldOn, 0);
}

void resetTextDefaults(PlotContext* ctx) {
    TextState& t = ctx->text;
    float scale = ctx->session.plotScale;
    // Heights are divided by the plot scale to keep their size on the page: a scale of 1 gives 36
    // and 24, a scale of 2 gives 18 and 12.
    t.charHeight = roundToInt(36.0f / scale);
    t.spareTextHeight = roundToInt(24.0f / scale);
    t.textAngle = 0;
    t.measureOnly = 0;
    t.defaultSlant = t.defaultSpacing = 0.0f;
    t.defaultWidthFactor = t.widthFactor = 1.0f;
    t.fixedWidthUnits = 1.4f;
    t.fixedWidth = t.defaultFixedWidth = 0;
    t.fixedWidthFactor = t.defaultFixedWidthFactor = 0.0f;
    t.spacing = t.slant = 0.0f;
    t.texScriptFactor = 1.0f;
    t.indexMode = t.texMode = 0;
    t.texOption = 1;
    t.italicShear = 0;
    t.textFrame = 0;
    t.boxMarginFactor = 1.5f;
    t.indexShiftFactor = 0.6f;
    t.indexHeightFactor = 0.8f;
    t.textAlignH = t.textAlignV = 0;
    t.textBoxColour = -1;
    t.instructionLineWidth = 0.0f;
    // Sine 0 and cosine 1 belong to the textAngle of 0 set above; the three must change together.
    t.textSin = 0.0f;
    t.textCos = 1.0f;
    t.texBaseline = 0.0f;
    t.texInnerBracketSpace = t.texOuterBracketSpace = 0.0f;
    t.texBracketScale = t.texBracketWidthFactor = 1.0f;
    t.texOperatorSpace = 1.0f;
    t.texStyle = t.texLowered = 0;
    t.texBracketsFromSymbols = 0;
    t.raiseChar = '[';
    t.lowerChar = ']';
    t.resetChar = '$';
    t.slashChar = '/';
    t.texEscapeChar = '\\';
    // These calls come last so that the assignments above cannot overwrite what they set; the
    // height passed is the rounded one.
    defaultCharacterHeight(ctx, t.charHeight);
    defaultTextAngle(ctx);
}

void resetFontDefaults(PlotContext* ctx) {
    FontState& f = ctx->font;
    f.currentAlphabet = f.defaultAlphabet = 1;
    f.strokedFontSet = 1;
    f.runOffsetState = 0;
    f.accentMode = 0;
    f.fontKind = 0;
    f.userAlphabetsOn = 0;
    f.filledGlyphs = 0;
    f.texFontOption = 1;
    fill(f.accentChars, 0);
    fill(f.userAlphabet, 0);
    f.characterSet = 0;
    f.italicCotangent = 3.732f;
    f.psFontSwitched = f.psFontSaved = f.psFontVariants = 0;
}

void resetAxisSettings(PlotContext* ctx) {
    AxisSettings& a = ctx->axisSettings;
    // The default lengths are two thirds of the page, from setPageUnits: a page width of 2969
    // units gives 2970 * 2 / 3 = 1980. The third axis takes the Y length too.
    a.axisLength[0] = a.defaultAxisLengthX;
    a.axisLength[1] = a.axisLength[2] = a.defaultAxisLengthY;
    fill(a.axisLineOn, 1);
    fill(a.ticksPerLabel, 2);
    fill(a.labelType, 1);
    fill(a.logAxis, 0);
    fill(a.logLabelForm, 2);
    fill(a.logLabelCentreWhole, 0);
    fill(a.labelDecimals, 1);
    fill(a.autoDecimals, 0);
    fill(a.tickPosition, 0);
    fill(a.labelPlacement, 0);
    fill(a.labelOrientation, 0);
    fill(a.labelAlignment, 0);
    fill(a.labelSelection, 0);
    fill(a.labelDistance, pageLength(ctx, 24.0f));
    fill(a.nameDistance, pageLength(ctx, 30.0f));
    fill(a.namePosition, 0);
    fill(a.labelMode, 0);
    fill(a.dateOrder, 0);
    fill(a.dateLanguage, 0);
    fill(a.dateMonthForm, 0);
    fill(a.dateDayForm, 1);
    fill(a.dateYearForm, 0);
    fill(a.dateStepCode, 0);
    fill(a.dateUpperCase, 0);
    fill(a.dateSeparator, 45);
    fill(a.dateMinorCode, 0);
    a.minorTickLength = pageLength(ctx, 16.0f);
    a.majorTickLength = pageLength(ctx, 24.0f);
    a.userLabelsAlignTwo = a.rightAxisUpward = a.logTicksAnyDecades = a.timeColon = 0;
    a.nameHeight = pageLength(ctx, 36.0f);
    fill(a.userLabelCount, 0);
    // Clearing the first character makes each label an empty string; the bytes behind it keep
    // their old contents.
    for (auto& axis : a.userLabels)
        for (auto& label : axis) label[0] = '\0';
    for (auto& name : a.axisNames) name[0] = '\0';
}

void resetAxisSystemDefaults(PlotContext* ctx) {
    AxisSystemState& a = ctx->axisSystem;
    a.deviceLineWidthOption = a.deviceSolidFillOption = 1;
    a.plyOutputOn = 0;
    a.includeImageOption = 0;
    a.axisSystemKind = 0;
    a.colourBarActive = a.crossedAxes = a.axesSuppressed = a.bottomLeftOnly = 0;
    a.frameThickness = 1;
    a.frameColour = -1;
    a.centringState = 0;
    // The default corner centres the X axis on the page: with a width of 2969 and a length of 1980
    // it is (2969 - 1980) / 2 = 494. Its Y value lies 300 page units above the page's lower edge.
    a.cornerX = a.defaultCornerX;
    a.cornerY = a.defaultCornerY;
    a.crossingGiven = 0;
    a.titlePosition = a.titleHeight = 0;
    a.timeLabelFormat = 0;
    for (auto& title : a.titleLines) title[0] = '\0';
    a.backgroundColour = -1;
    fill(a.xAxisColours, -1);
    fill(a.yAxisColours, -1);
    fill(a.zAxisColours, -1);
    a.sideLevels[0] = a.sideLevels[3] = 4;
    a.sideLevels[1] = a.sideLevels[2] = 2;
    a.titleDistance = 0;
    a.clipMargin = a.activeClipMargin = -1;
    fill(a.autoScaleFlags, 0);
    a.flushAfterEndgrf = 1;
    a.colourBarDistance = a.colourBarWidth = pageLength(ctx, 85.0f);
    a.colourBarShift = 0;
    a.colourBarPosition = 0;
}

// The curve attributes and their cycle; the colours of the cycle come with the colour
// table.
void resetCurveDefaults(PlotContext* ctx) {
    CurveState& c = ctx->curve;
    for (int i = 1; i <= 30; ++i) {
        // Patterns run 0 to 17 and start again: i = 1 gives 0, 18 gives 17, 19 gives 0 and 30
        // gives 11. Line styles repeat after 8, so i = 9 gives 0 and 30 gives 5.
        c.patternCycle[i - 1] = i % 18 == 0 ? 17 : i % 18 - 1;
        c.lineStyleCycle[i - 1] = (i - 1) % 8;
    }
    c.dashCount = 1;
    c.dashAltCount = 0;
    c.curveThickness = 1;
    c.attributeCycleMode = 0;
    c.listOutOfScaling = 1;
    c.symbolNumber = 0;
    c.symbolSize = pageLength(ctx, 36.0f);
    c.symbolColour = -1;
    c.curvesPerAttribute = 1;
    c.symbolFrequency = 0;
    c.curveNumber = c.cycleIndex = c.curvesWithAttributes = c.storeLegendNext = 1;
    c.shadingPattern = c.shadingType = c.shadingDensity = c.hatchAngle = c.crossHatch = 0;
    c.hatchSpacingFactor = 1.0f;
    c.areaOutline = 1;
    // Kept as a float and not rounded, so a scale of 4 gives 2.5.
    c.arcStep = 10.0f / ctx->session.plotScale;
    c.gapMode = 0;
    c.logSubstituteOn = 0;
    c.logSubstitute = 0.0f;
    c.splineOrder = 3;
    c.splinePoints = 200;
    c.curveFilled = c.curveStartFlag = 0;
    c.surfaceMode = c.zBufferShading = 0;
    c.curveOffset = 0.0f;
    c.nanChecking = 0;
    // Runs after the shading fields are zeroed, so that the call has the last word on them.
    setShadingPattern(ctx, 0);
}

void resetPlotOptions(PlotContext* ctx) {
    PlotOptions& p = ctx->plotOptions;
    p.sideColoursOn = 0;
    p.outlineEdge = 0;
    p.colourBarSwitch = 1;
    p.barWidth = 0.75f;
    p.hiddenLineSidesShown = 0;
    p.pieCallbackOn = 0;
    p.outOfPageCheckOff = 0;
}

void resetMapDefaults(PlotContext* ctx) {
    MapState& m = ctx->map;
    m.projectionCode = m.circularClipOn = m.hatchInProgress = m.curveMode = 0;
    m.polarAngleOffset = m.polarClockwise = 0;
    m.mapFrameOption = m.mapFileKind = 0;
    m.mapCurveInterpolation = 1;
    m.mapLabelOption = 0;
    m.conicState = m.southAspect = m.clipLatitudeOff = 0;
    // Half of pi: a colatitude of 90 degrees in radians.
    m.clipColatitude = 1.5707964f;
    m.poleLongitude = m.poleLatitude = 0.0f;
    m.userMapFileMode = 0;
}

void resetView3dDefaults(PlotContext* ctx) {
    View3dState& v = ctx->view3d;
    fill(v.axisScaling3d, 0.0f);
    fill(v.userExtents3d, 0.0f);
    fill(v.boxLengths, 2.0f);
    v.viewMode = 0;
    v.viewTwist = 0.0f;
    v.focusMode = 0;
    fill(v.focusPoint, 0.0f);
    v.halfViewAngle = 0.2449787f;
    v.nearDistance = 1.0f;
    v.farDistance = -1.0f;
    // No angle has both sine and cosine 0, so these are blank entries and not a rotation by 0
    // degrees; objectRotationOn starts at 0 beside them. The zero objectMatrix is likewise paired
    // with objectMatrixOn = 0.
    fill(v.objectSin, 0.0f);
    fill(v.objectCos, 0.0f);
    v.axes3dMode = 0;
    v.planeProjection = 0;
    v.outlineColour = v.otherSideOutlineColour = -1;
    v.clipMode3d = 0;
    v.backPlaneLabelOption = 1;
    v.mapLabelFormat = 0;
    // Only the flags are cleared here and nothing is released. endRenderStates tests them at
    // kalfin to decide what to end, so a mode that is still running must be ended before this
    // reset.
    v.zBufferActive = 0;
    v.depthSortActive = 0;
    v.materialSide = 2;
    v.objectMatrixOn = 0;
    fill(v.objectMatrix, 0.0f);
    v.orthoSize = 0.8f;
    fill(v.objectRotationOn, uint8_t{0});
    v.parallelProjection = 0;
}

void resetImageDefaults(PlotContext* ctx) {
    ImageState& i = ctx->image;
    // imageModeControl refuses to open image mode with warning 54 while imageModeActive is set, so
    // a new plot has to start with 0.
    i.imageModeActive = i.pixelRgbMode = i.imagePlacementOn = i.ownRasterSize = 0;
    i.fillAlpha = 255;
    i.transparencyNesting = i.transparentFillOn = 0;
    i.zBufferImage = i.noContentMask = 0;
    i.rasterMaskColour = -1;
}

void resetLightingDefaults(PlotContext* ctx) {
    LightingState& l = ctx->lighting;
    l.lightingOn = 0;
    fill(l.materialSpecular, 0.0f);
    fill(l.backMaterialSpecular, 0.0f);
    l.materialExponent = l.backMaterialExponent = 0.0f;
    fill(l.materialDiffuse, 0.8f);
    fill(l.backMaterialDiffuse, 0.8f);
    fill(l.materialAmbient, 0.2f);
    fill(l.backMaterialAmbient, 0.2f);
    fill(l.globalAmbient, 0.2f);
    fill(l.lightOn, 0);
    // Must follow the fill, which switches every light off; only the first light starts on.
    l.lightOn[0] = 1;
    for (int n = 0; n < 8; ++n)
        for (int k = 0; k < 3; ++k) {
            l.lightAmbient[n][k] = 0.0f;
            l.lightDiffuse[n][k] = l.lightSpecular[n][k] = 1.0f;
        }
    // With constant 1 and linear and quadratic 0, the usual formula 1 / (c + l*d + q*d*d) gives 1
    // at any distance, so light does not fade.
    fill(l.constantAttenuation, 1.0f);
    fill(l.linearAttenuation, 0.0f);
    fill(l.quadraticAttenuation, 0.0f);
    fill(l.lightPositionMode, 1);
    // All the lights start at the same point, (4, -5, 4); a program that switches on a second one
    // has to move it to light from elsewhere.
    fill(l.lightX, 4.0f);
    fill(l.lightY, -5.0f);
    fill(l.lightZ, 4.0f);
}

void resetImageFileDefaults(PlotContext* ctx) {
    ImageFileOptions& f = ctx->output.imageFiles;
    f.includeWindowOn = 0;
    fill(f.wtiffPosition, 0);
    f.exportWindowOn = 0;
    f.wtiffWindowOn = 0;
}

} // namespace

void setDefaults(PlotContext* ctx) {
    defaultLineStyle(ctx);
    ctx->colour.currentColour = 0;
    // The table is chosen by deviceCode, so the device must be settled by now; openPlot replaces a
    // code of 0 before it gets here.
    loadColourTable(ctx, ctx->session.deviceCode == PostDevice ? ReversedGreyTable : RainbowTable);

    OutputState& o = ctx->output;
    // openPlot has just set errorStream to stdout when no warning file is asked for, which gives
    // unit 6. Any other value, also null, gives unit 17, the mark by which closeWarningFile turns
    // warnings back to stdout.
    o.warningStream = o.errorStream;
    ctx->message.warningUnit = o.errorStream != stdout ? 17 : 6;

    resetSessionDefaults(ctx);
    resetPenDefaults(ctx);
    resetShieldDefaults(ctx);
    resetTextDefaults(ctx);
    resetFontDefaults(ctx);
    resetAxisSettings(ctx);
    resetAxisSystemDefaults(ctx);
    resetCurveDefaults(ctx);
    resetPlotOptions(ctx);
    resetMapDefaults(ctx);
    resetView3dDefaults(ctx);
    resetImageDefaults(ctx);
    resetLightingDefaults(ctx);
    resetImageFileDefaults(ctx);

    resetScreenOptions(ctx);
    // These two follow the region resets, so that the pen and font resets cannot overwrite what
    // they set.
    defaultLineWidth(ctx);
    defaultAlphabet(ctx);
}

} // namespace kalvot
