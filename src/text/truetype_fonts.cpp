// Texts in a TrueType font (tffont, font kind 4): each character's glyph outline from the font
// file, flattened, scaled so that the capital A is one character height tall, turned to the text
// angle and drawn (filled when glyph filling is on) as closed contours.
#include "devices/engine_hooks.h"
#include "draw/area_fill.h"
#include "kalvot.h"
#include "kernel/install_directory.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "platform/font_face.h"
#include "platform/regular_files.h"
#include "text/characters.h"
#include "text/font_hooks.h"
#include "text/truetype_reader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace kalvot {

namespace {

// Longest path of a font file that is tried.
constexpr size_t maxFontPath = 256;

bool readable(const std::string& path) {
    if (path.empty() || path.size() > maxFontPath) return false;
    std::FILE* file = rtl::openRegularFile(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::fclose(file);
    return true;
}

// The font file of a name: the name itself, the system's font of that file name, then the
// "fonts" folder of the directory in KALVOT, else of the program's directory, else of the
// installation directory (defaultInstallDirectory). Empty when none can be opened.
std::string findFontFile(const PlotContext* ctx, const std::string& name) {
    if (readable(name)) return name;
    if (std::string system = win::font::systemFontFile(name); readable(system)) return system;
    std::string base;
    if (const char* value = std::getenv("KALVOT")) {
        base = value;
    } else if (ctx->output.programDirectorySet == 1) {
        base.assign(ctx->output.programDirectory,
                    strnlen(ctx->output.programDirectory, sizeof ctx->output.programDirectory));
    } else {
        base = defaultInstallDirectory();
    }
    std::string path = base + "/fonts/" + name;
    return readable(path) ? path : std::string();
}

constexpr const char* tableNames[] = {"cmap", "loca", "head", "maxp", "glyf"};

// A loader's or a glyph's status as its warning.
void warnTrueType(PlotContext* ctx, int status) {
    switch (status) {
    case TrueTypeCannotOpen:
        warn(ctx, 36);
        return;
    case TrueTypeNoMemory:
        warn(ctx, 53);
        return;
    case TrueTypeUnreadable:
        warnMessage(ctx, 119, "TrueType table cannot be read");
        return;
    case TrueTypeNoUnicodeCmap:
        warnMessage(ctx, 183, "No Microsoft encoding found in table cmap");
        return;
    case TrueTypeCmapNotFormat4:
        warnMessage(ctx, 184, "Format should be 4 in table cmap");
        return;
    case TrueTypePointOverflow:
        warnMessage(ctx, 187, "Overflow for contour points");
        return;
    case TrueTypeBadContours:
        warnMessage(ctx, 188, "Bad number of contours");
        return;
    case TrueTypeBadGlyphIndex:
        warnMessage(ctx, 189, "Bad glyph index");
        return;
    default:
        break;
    }
    if (status >= TrueTypeMissingCmap && status < TrueTypeMissingCmap + 5) {
        const std::string text = std::string("Missing table ") + tableNames[status - 11];
        warnMessage(ctx, 185, text.c_str());
    } else if (status >= TrueTypeBadSizeCmap && status <= TrueTypeBadSizeMaxp) {
        const std::string text = std::string("Bad size in table ") + tableNames[status - 21];
        warnMessage(ctx, 186, text.c_str());
    }
}

// Selects the font file of the name; a failure leaves the font as it was.
void selectTrueTypeFont(PlotContext* ctx, const char* name) {
    if (std::strlen(name) > maxFontPath) {
        warn(ctx, 36);
        return;
    }
    const std::string path = findFontFile(ctx, name);
    if (path.empty()) {
        warn(ctx, 36);
        return;
    }
    int status = TrueTypeOk;
    std::unique_ptr<TrueTypeFont> font = loadTrueTypeFont(path.c_str(), &status);
    if (status != TrueTypeOk) {
        warnTrueType(ctx, status);
        return;
    }
    freeTrueTypeFont(ctx);
    ctx->trueTypeFont = font.release();
    FontState& f = ctx->font;
    f.fontKind = 4;
    copyText(f.fontName, path.c_str(), sizeof f.fontName - 1);
}

} // namespace

void drawTrueTypeCharacter(PlotContext* ctx, int code, float x, float y, float* width) {
    const TextState& t = ctx->text;
    const auto h = static_cast<float>(t.charHeight);
    float w = t.fixedWidth != 0 ? fixedCell(ctx) : std::trunc(h / 4);
    *width = w;
    const TrueTypeFont* font = ctx->trueTypeFont;
    if (code == 32 || font == nullptr) return;

    GlyphOutlineTarget counted;
    int status = loadGlyphOutline(*font, code, h, counted);
    if (status != TrueTypeOk) {
        warnTrueType(ctx, status);
        return;
    }
    // A glyph without contours advances as a blank.
    if (counted.pointCount == 0 || counted.contourCount == 0) return;
    const auto points = static_cast<size_t>(counted.pointCount);
    FontArray<float> xs = allocateFontArray<float>(points);
    FontArray<float> ys = allocateFontArray<float>(points);
    FontArray<int> counts = allocateFontArray<int>(static_cast<size_t>(counted.contourCount));
    if (!xs || !ys || !counts) {
        warn(ctx, 53);
        return;
    }
    GlyphOutlineTarget outline{xs.get(), ys.get(), counted.pointCount, counts.get(),
                               counted.contourCount};
    status = loadGlyphOutline(*font, code, h, outline);
    if (status != TrueTypeOk) {
        warnTrueType(ctx, status);
        return;
    }
    const auto [low, high] = std::minmax_element(xs.get(), xs.get() + outline.pointCount);
    const float xmin = *low, xmax = *high;
    if (t.fixedWidth == 0) w = xmax - xmin;
    *width = w;
    if (t.measureOnly != 0) return;

    const float s = t.textSin, c = t.textCos;
    const float raise = t.instructionRaise + t.instructionRaise2;
    const float bx = x - raise * s, by = y - raise * c;
    const float shift = t.fixedWidth != 0 ? ((w - xmax) + 1) / 2 : 0.0f;
    for (int i = 0; i < outline.pointCount; ++i) {
        const float along = xs[i] - xmin + shift, up = ys[i];
        xs[i] = bx + c * along - s * up;
        ys[i] = by - c * up - s * along;
    }
    drawGlyphContours(ctx, xs.get(), ys.get(), counts.get(), outline.contourCount);
}

void freeTrueTypeFont(PlotContext* ctx) {
    delete ctx->trueTypeFont;
    ctx->trueTypeFont = nullptr;
}

} // namespace kalvot

extern "C" void tffont(const char* name) {
    PlotContext* ctx = kalvot::enterRoutineTolerant("tffont");
    if (ctx != nullptr && name != nullptr) kalvot::selectTrueTypeFont(ctx, name);
}
