// Texts in one of the 35 standard PostScript fonts (psfont, font kind 1) on PostScript, PDF, SVG
// and IPE output: the font's character widths from its width group, and on PostScript the
// font re-encoded with the German letters and set at the character height.
#include "devices/device_codes.h"
#include "devices/device_dispatch.h"
#include "kalvot.h"
#include "kernel/keywords.h"
#include "kernel/plot_context.h"
#include "kernel/text_routines.h"
#include "kernel/warnings.h"
#include "output/output_buffer.h"
#include "text/font_hooks.h"
#include "text/standard_font_widths.h"
#include "text/standard_fonts.h"
#include "text/stroked_fonts.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kalvot {

namespace {

constexpr int courierWidth = 84;

// The letter whose width each accented code 134 to 186 takes.
constexpr char accentBase[] = "AOAaoaNnCcEIei"
                              "AEIOUaeiouAEIOUaeiouAEIOUaeiou"
                              "AaOoYyy!?";
static_assert(sizeof accentBase - 1 == 186 - 134 + 1);

bool standardFontDevice(int device) {
    return (device >= 501 && device <= 600) || device == SvgDevice || device == IpeDevice;
}

// The font's number by its name, upper and lower case alike (the first 30 characters), or -1.
int findStandardFont(const char* name) {
    char wanted[31];
    copyText(wanted, name, 30);
    for (int k = 0; k < standardFontCount; ++k) {
        const char* standard = standardFontName(k);
        int i = 0;
        while (wanted[i] != '\0' && upperCaseAscii(wanted[i]) == upperCaseAscii(standard[i])) ++i;
        if (wanted[i] == '\0' && standard[i] == '\0') return k;
    }
    return -1;
}

void fillStandardWidths(FontState& f, int group) {
    int16_t* w = f.fontCharWidths;
    const auto width = [w](int code) { return static_cast<int>(w[code - 32]); };
    if (group == 0) {
        for (int c = 32; c <= 187; ++c) w[c - 32] = courierWidth;
        return;
    }
    const uint16_t* words = standardFontWidthWords[group - 1];
    for (int k = 0; k < 51; ++k) {
        w[2 * k] = static_cast<int16_t>(words[k] >> 8);
        w[2 * k + 1] = static_cast<int16_t>(words[k] & 0xff);
    }
    for (int c = 134; c <= 186; ++c) w[c - 32] = static_cast<int16_t>(width(accentBase[c - 134]));
    w[136 - 32] = static_cast<int16_t>(width('A') / 2 + width('E'));
    w[139 - 32] = static_cast<int16_t>(2 * width('a') / 3 + width('e'));
    w[187 - 32] = static_cast<int16_t>(5 * width('C') / 4);
}

// The PostScript font re-encoded with the German letters under "name-German", then set at the
// character height (the prolog's ReEncodeSmall and font).
void writeReEncodedFont(PlotContext* ctx, const char* name) {
    const std::string german = std::string("(") + name + "-German) ";
    writeWrappedText(ctx, std::string("(") + name + ") ");
    writeWrappedText(ctx, german);
    writeWrappedText(ctx, "GermanVec ReEncodeSmall ");
    fontHeightDispatch(ctx, ctx->text.charHeight);
}

} // namespace

void selectStandardFont(PlotContext* ctx, const char* name) {
    const int device = ctx->session.deviceCode;
    if (!standardFontDevice(device)) {
        warnMessage(ctx, 49, "Fileformat is not PostScript");
        return;
    }
    int number = findStandardFont(name);
    if (device == IpeDevice && number > 3) {
        warnMessage(ctx, 49, "Fileformat is not PostScript");
        return;
    }
    if (number < 0) {
        openErrorFile(ctx);
        std::FILE* out = ctx->output.warningStream != nullptr ? ctx->output.warningStream : stdout;
        std::fprintf(out, " <<<< Warning: %s is not a standard font!\n", echoedText(name).text);
        number = 0;
    }
    loadComplexFont(ctx);
    FontState& f = ctx->font;
    const char* standard = standardFontName(number);
    copyText(f.fontName, standard, 80);
    f.psFontNumber = number;
    f.psFontUnits = standardFontCapHeight(number);
    fillStandardWidths(f, standardFontWidthGroup(number));
    if (device == PdfDevice || device == SvgDevice || device == IpeDevice ||
        ctx->text.measureOnly != 0) {
        f.fontKind = 1;
        return;
    }
    appendText(f.fontName, "-German", 80);
    f.fontKind = 1;
    writeReEncodedFont(ctx, standard);
}

} // namespace kalvot

extern "C" void psfont(const char* name) {
    PlotContext* ctx = kalvot::enterRoutine(1, 3, "psfont");
    if (ctx != nullptr && name != nullptr) kalvot::selectStandardFont(ctx, name);
}

extern "C" void X11FNT(const char*, const char*) {
    PlotContext* ctx = kalvot::enterRoutineTolerant("X11FNT");
    if (ctx != nullptr) kalvot::warnMessage(ctx, 154, "X11 fonts cannot be used");
}
