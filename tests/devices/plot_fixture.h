// A fresh state block for each test in a temporary directory of its own, with the warnings
// and the end banner captured; a plot still open at the end is closed.
#pragma once

#include "common/temp_dir.h"
#include "devices/device_dispatch.h"
#include "draw/area_fill.h"
#include "kalvot.h"
#include "kernel/fresh_context.h"
#include "text/standard_fonts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include <string>
#include <string_view>
#include <vector>

class PlotFixture : public FreshContext {
protected:
    void TearDown() override {
        if (ctx->session.plotLevel != 0) kalfin();
        FreshContext::TearDown();
    }

    // metafl (unless keyword is null) and dorude; the warnings of the plot are captured too.
    // True when the plot is open.
    bool openPlot(const char* keyword) {
        if (keyword != nullptr) metafl(keyword);
        dorude();
        if (ctx->output.warningStream == stdout) ctx->output.warningStream = capture;
        return ctx->session.plotLevel == 1;
    }

    // The plot file after kalfin; the file is removed, so the next plot of the test gets the same
    // name.
    std::string closedPlotFile() {
        kalfin();
        return takenPlotFile();
    }
    // The plot file written last, read and removed.
    std::string takenPlotFile() {
        const std::string name = ctx->output.plotFileName;
        const std::string file = dir.read(name);
        std::filesystem::remove(dir.path() / name);
        return file;
    }
    // A new state block for the next case of a table; the warnings still go to the capture.
    void resetContext() {
        int status = 0;
        kalvot::plotContextStore(kalvot::StoreFree, &status);
        ctx = kalvot::enterRoutine(0, 3, "fixture");
        ctx->output.warningStream = capture;
    }

    TempDir dir{true};
};

// Selects standard font `number` as psfont does, but with the width of Courier's characters
// for every one.
inline void useStandardFont(PlotContext* ctx, int number) {
    FontState& f = ctx->font;
    f.fontKind = 1;
    f.psFontNumber = number;
    f.psFontUnits = kalvot::standardFontCapHeight(number);
    std::snprintf(f.fontName, sizeof f.fontName, "%s", kalvot::standardFontName(number));
    std::fill(std::begin(f.fontCharWidths), std::end(f.fontCharWidths), 84);
}

// The drawing that the outside readers judge: in colour 1, the page's frame, a line a
// quarter of the page below its top edge and one a quarter of the page right of its left
// edge.
inline void drawTestPage(PlotContext* ctx) {
    const float w = static_cast<float>(ctx->session.pageWidthUnits);
    const float h = static_cast<float>(ctx->session.pageHeightUnits);
    kalvot::setColourDispatch(ctx, 1);
    kalvot::moveDrawDispatch(ctx, 0.0f, 0.0f, 3);
    kalvot::moveDrawDispatch(ctx, w, 0.0f, 2);
    kalvot::moveDrawDispatch(ctx, w, h, 2);
    kalvot::moveDrawDispatch(ctx, 0.0f, h, 2);
    kalvot::moveDrawDispatch(ctx, 0.0f, 0.0f, 2);
    kalvot::moveDrawDispatch(ctx, 0.0f, h / 4, 3);
    kalvot::moveDrawDispatch(ctx, w, h / 4, 2);
    kalvot::moveDrawDispatch(ctx, w / 4, 0.0f, 3);
    kalvot::moveDrawDispatch(ctx, w / 4, h, 2);
}

// The text with the run's dates (dd.mm.yyyy) and times (hh:mm:ss), the creation dates of PDF
// and IPE documents (D:yyyymmddhhmmss) and the date of a CGM file's description (Date:yyyymmdd),
// written as those shapes.
inline std::string withoutClock(std::string text) {
    auto matches = [&text](size_t at, std::string_view shape) {
        if (at + shape.size() > text.size()) return false;
        for (size_t i = 0; i < shape.size(); ++i) {
            const char c = text[at + i];
            if (shape[i] == '9' ? c < '0' || c > '9' : c != shape[i]) return false;
        }
        return true;
    };
    for (size_t at = 0; at < text.size(); ++at) {
        if (matches(at, "99.99.9999"))
            text.replace(at, 10, "dd.mm.yyyy");
        else if (matches(at, "99:99:99"))
            text.replace(at, 8, "hh:mm:ss");
        else if (matches(at, "D:99999999999999"))
            text.replace(at, 16, "D:yyyymmddhhmmss");
        else if (matches(at, "Date:99999999"))
            text.replace(at, 13, "Date:yyyymmdd");
    }
    return text;
}

// The shapes that the outside readers of a vector file judge: a wave of `points` points in red
// with a line `width` units wide, a hatched polygon in blue and a green rectangle.
inline void drawWaveAndAreas(PlotContext* ctx, int points, int width) {
    color("RED");
    linwid(width);
    for (int i = 0; i < points; ++i)
        xdraw(static_cast<float>(200 + i % 2500), 600 + 300 * std::sin(i * 0.01f));
    linwid(1);
    color("BLUE");
    kalvot::setShadingPattern(ctx, 16);
    float x[5] = {300, 900, 1200, 700, 200};
    float y[5] = {1300, 1200, 1600, 1900, 1700};
    kalvot::fillPolygon(ctx, x, y, 5);
    kalvot::fillRectangle(ctx, 1500, 1300, 1800, 1500, 0x0100C000);
}

// The plot the formats are compared on: axes with labels, a hatched area, a curve with symbols
// and a text, in three colours.
inline void drawCrossFormatPlot(PlotContext* ctx) {
    height(40);
    color("GREEN");
    messag("Nerve fibre density", 900, 180);
    color("FORE");
    graf(0.0f, 10.0f, 0.0f, 2.0f, -1.5f, 1.5f, -1.5f, 0.5f);
    color("BLUE");
    kalvot::setShadingPattern(ctx, 4);
    const int ax[] = {900, 1500, 1300, 700}, ay[] = {1300, 1300, 1700, 1700};
    areaf(ax, ay, 4);
    color("RED");
    std::vector<float> x(101), y(101);
    for (int i = 0; i <= 100; ++i) {
        x[i] = 0.1f * static_cast<float>(i);
        y[i] = std::sin(x[i]);
    }
    ctx->curve.symbolNumber = 3;
    ctx->curve.symbolFrequency = 10;
    curve(x.data(), y.data(), 101);
    color("FORE");
    endgrf();
}
