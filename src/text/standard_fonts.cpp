#include "text/standard_fonts.h"

#include "devices/device_codes.h"
#include "devices/output_buffer.h"
#include "devices/pdf_writer.h"
#include "devices/postscript.h"
#include "draw/pen_layer.h"
#include "kernel/number_format.h"
#include "kernel/plot_context.h"

#include <cmath>
#include <string>

namespace kalvot {

namespace {

struct StandardFont {
    const char* name;
    int capHeight;
};

constexpr StandardFont standardFonts[standardFontCount] = {
    {"Times-Roman", 683},
    {"Times-Bold", 676},
    {"Times-Italic", 683},
    {"Times-BoldItalic", 699},
    {"Helvetica", 718},
    {"Helvetica-Bold", 718},
    {"Helvetica-Oblique", 718},
    {"Helvetica-BoldOblique", 718},
    {"Helvetica-Narrow", 718},
    {"Helvetica-Narrow-Bold", 718},
    {"Helvetica-Narrow-Oblique", 718},
    {"Helvetica-Narrow-BoldOblique", 718},
    {"NewCenturySchlbk-Roman", 737},
    {"NewCenturySchlbk-Italic", 737},
    {"NewCenturySchlbk-Bold", 737},
    {"NewCenturySchlbk-BoldItalic", 737},
    {"ZapfChancery-MediumItalic", 748},
    {"ZapfDingbats", 685},
    {"Courier", 629},
    {"Courier-Bold", 626},
    {"Courier-Oblique", 629},
    {"Courier-BoldOblique", 626},
    {"AvantGarde-Book", 740},
    {"AvantGarde-Demi", 740},
    {"AvantGarde-BookOblique", 740},
    {"AvantGarde-DemiOblique", 740},
    {"Bookman-Light", 717},
    {"Bookman-LightItalic", 717},
    {"Bookman-Demi", 725},
    {"Bookman-DemiItalic", 732},
    {"Palatino-Roman", 726},
    {"Palatino-Italic", 733},
    {"Palatino-Bold", 720},
    {"Palatino-BoldItalic", 726},
    {"Symbol", 685},
};

int validFont(int number) {
    return number >= 0 && number < standardFontCount ? number : 0;
}

} // namespace

const char* standardFontName(int number) {
    return standardFonts[validFont(number)].name;
}

int standardFontCapHeight(int number) {
    return standardFonts[validFont(number)].capHeight;
}

void hardwareFontCharacter(PlotContext* ctx, int glyph, float x, float y, float w) {
    const TextState& t = ctx->text;
    const FontState& f = ctx->font;
    const SessionState& s = ctx->session;
    const bool pdf = s.deviceCode == PdfDevice;
    if (!pdf && familyOf(s.deviceCode) != DeviceFamily::PostScript) return;
    const float cell = t.fixedWidthFactor * t.fixedWidthUnits * t.widthFactor *
                       static_cast<float>(t.charHeight - 1);
    const float raise = t.instructionRaise + t.instructionRaise2;
    const float sine = t.textSin, cosine = t.textCos;
    float px, py;
    if (pdf) {
        flushPolyline(ctx);
        // PDF shows the character from its base point, shifted into a fixed-width cell.
        const float shift = t.fixedWidth == 1 ? (cell - w) / 2 : 0.0f;
        px = x - raise * sine + shift * cosine;
        py = y - raise * cosine - shift * sine;
    } else {
        // The prolog's c shows the character centred on the point.
        if (t.fixedWidth == 1) w = cell;
        px = x + w / 2 * cosine - raise * sine;
        py = y - w / 2 * sine - raise * cosine;
    }
    // A landscape page lies turned onto the portrait paper.
    int angle = t.textAngle;
    float u = px, v = static_cast<float>(s.pageHeightUnits) - py;
    if (s.pageHeightUnits < s.pageWidthUnits && s.pageRotated != 2) {
        angle += 90;
        u = py;
        v = px;
    }
    const float scale = s.deviceScale;
    if (pdf) {
        const double radians = angle * 3.14159265358979323846 / 180.0;
        const auto c = static_cast<float>(std::cos(radians));
        const auto n = static_cast<float>(std::sin(radians));
        const float matrix[7] = {c, n, -n, c, scale * u, scale * v, t.defaultWidthFactor};
        const int units = f.psFontUnits > 0 ? f.psFontUnits : standardFontCapHeight(f.psFontNumber);
        const auto size = static_cast<int>(static_cast<float>(t.charHeight) * scale * 10.0f *
                                               (1000.0f / static_cast<float>(units)) +
                                           0.5f);
        pdfText(ctx, glyph, matrix, angle, f.psFontNumber, size);
        return;
    }
    flushPolyline(ctx);
    psPolyline(ctx, 0.0f, 0.0f, 9);
    const std::string command =
        std::to_string(glyph) + " " + std::to_string(truncateToInt(scale * u + 0.5f)) + " " +
        std::to_string(truncateToInt(scale * v + 0.5f)) + " " + std::to_string(angle) + " c ";
    writeWrappedText(ctx, command);
}

} // namespace kalvot
