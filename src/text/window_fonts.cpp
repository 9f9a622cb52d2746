// Texts in a font of the window system on graphics windows (winfnt, font kind 2): the font made
// by the screen driver at the text's pixel height and angle with the widths of its characters,
// each character drawn by the driver at its pixel point; the complex stroked font draws what
// the font cannot.
#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "kalvot.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "text/characters.h"
#include "text/font_hooks.h"
#include "text/stroked_fonts.h"

#include <cmath>

namespace kalvot {

namespace {

// The pixel height of the window font for the character height.
int windowFontHeight(const PlotContext* ctx) {
    const float h = static_cast<float>(ctx->text.charHeight);
    const float scale = ctx->session.deviceScale;
    if (h >= 30.0f && scale >= 0.25f) return truncateToInt(12.5f * h * scale / 8.0f + 0.5f);
    return truncateToInt(16.0f * h * scale / 8.0f + 0.5f);
}

void selectWindowFont(PlotContext* ctx, const char* name) {
    const int device = ctx->session.deviceCode;
    if (device >= 101 && device != WmfDevice) {
        warnMessage(ctx, 153, "Window fonts cannot be used");
        return;
    }
    loadComplexFont(ctx);
    FontState& f = ctx->font;
    int status = 0;
    windowFontDispatch(ctx, name, windowFontHeight(ctx), ctx->text.textAngle, f.fontCharWidths,
                       f.characterSet, &status);
    if (status != 0) {
        warnMessage(ctx, 154, "Windows font could not be loaded");
        return;
    }
    if (name != f.fontName) copyText(f.fontName, name, 79);
    f.fontKind = 2;
}

} // namespace

void windowFontCharacter(PlotContext* ctx, int code, float x, float y, float w) {
    const TextState& t = ctx->text;
    const SessionState& s = ctx->session;
    // With fixed width the character sits in the middle of its cell.
    const float shift = t.fixedWidth != 0 ? (fixedCell(ctx) - w) / 2.0f : 0.0f;
    // Window fonts are placed by the top of their cell, BDF fonts and OpenGL outlines by their
    // base line.
    const bool bdf = ctx->font.fontKind == 3;
    float raise = t.instructionRaise + t.instructionRaise2;
    if (s.deviceCode != OpenGlWindow && !bdf) raise += static_cast<float>(t.charHeight);
    const float px = x - raise * t.textSin + shift * t.textCos;
    const float py = y - raise * t.textCos - shift * t.textSin;
    const float scale = s.deviceScale;
    int dx = truncateToInt(px * scale + 0.5f);
    int dy = truncateToInt(py * scale + 0.5f);
    if (s.pageRotated == 1) {
        dx = truncateToInt(py * scale + 0.5f);
        dy = truncateToInt((static_cast<float>(s.pageWidthUnits) - px) * scale + 0.5f);
    }
    if (bdf) {
        drawBdfCharacter(ctx, code, dx, dy);
        return;
    }
    windowCharacterDispatch(ctx, code, dx, dy, ctx->font.characterSet);
}

int windowCharacterWidth(PlotContext* ctx, int code) {
    return windowCharacterWidthDispatch(ctx, code, ctx->font.characterSet);
}

void recreateWindowFont(PlotContext* ctx) {
    if (ctx->output.windowFontAvailable == 1) selectWindowFont(ctx, ctx->font.fontName);
}

} // namespace kalvot

extern "C" void winfnt(const char* name) {
    PlotContext* ctx = kalvot::enterRoutineTolerant("winfnt");
    if (ctx != nullptr && name != nullptr) kalvot::selectWindowFont(ctx, name);
}
